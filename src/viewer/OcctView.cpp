#include "viewer/OcctView.h"

IMPLEMENT_STANDARD_RTTIEXT(OcctView, V3d_View)

OcctView::OcctView(const Handle(V3d_Viewer)& theViewer, V3d_TypeOfView theType)
: V3d_View(theViewer, theType)
{
  SetImmediateUpdate(false);
}

OcctView::~OcctView() = default;
