#ifndef VMX_APP_CMDDISPLAYMODE_H
#define VMX_APP_CMDDISPLAYMODE_H

#include "app/CmdBase.h"
#include "app/Corvisto.h"

//! Switches every presentation of the interactive context to one display
//! style. DisplayMode_NB (or any value outside 0 to 6) changes nothing but
//! still refreshes the controller's display-mode mask. Runs on the GUI thread
//! after a frame, and on the render thread when the context is created.
class CmdDisplayMode : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdDisplayMode, CmdBase)
public:
  CmdDisplayMode(Corvisto* theController, OcctDisplayMode theMode);

  OcctDisplayMode Mode() const { return myMode; }

protected:
  //! 1 without a controller or context; else 0.
  CmdResult perform() override;

private:
  OcctDisplayMode myMode;
};

DEFINE_STANDARD_HANDLE(CmdDisplayMode, CmdBase)

#endif
