#ifndef VMX_VIEWER_OCCTVIEW_H
#define VMX_VIEWER_OCCTVIEW_H

#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

//! The one view of the viewer: orthographic, without immediate update.
class OcctView : public V3d_View
{
  DEFINE_STANDARD_RTTIEXT(OcctView, V3d_View)
public:
  explicit OcctView(const opencascade::handle<V3d_Viewer>& theViewer, V3d_TypeOfView theType = V3d_ORTHOGRAPHIC);
  ~OcctView() override;
};

DEFINE_STANDARD_HANDLE(OcctView, V3d_View)

#endif
