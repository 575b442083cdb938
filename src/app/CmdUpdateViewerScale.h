#ifndef VMX_APP_CMDUPDATEVIEWERSCALE_H
#define VMX_APP_CMDUPDATEVIEWERSCALE_H

#include "app/CmdBase.h"

//! Adapts the viewer to the scale of the screen showing the controller's
//! window: the scale service, the viewer's screen scale factor, the picking
//! tolerance and the text resolution. When the scale changed, QML bindings
//! that read the scale service are evaluated anew and the view is redrawn.
//! GUI thread; the OCCT objects change under the controller mutex.
class CmdUpdateViewerScale : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdUpdateViewerScale, CmdBase)
public:
  explicit CmdUpdateViewerScale(Corvisto* theController);

protected:
  //! Always 0 (1 without controller).
  CmdResult perform() override;
};

DEFINE_STANDARD_HANDLE(CmdUpdateViewerScale, CmdBase)

#endif
