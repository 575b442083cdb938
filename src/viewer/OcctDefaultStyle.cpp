#include "viewer/OcctDefaultStyle.h"

#include <Prs3d_ArrowAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <cmath>

IMPLEMENT_STANDARD_RTTIEXT(OcctDefaultStyle, Prs3d_Drawer)

namespace
{
  //! Smallest change of a colour-scale bound worth rebuilding the texture
  //! coordinates for.
  const double THE_COLOR_RANGE_STEP = 0.00078125;
}

OcctDefaultStyle::OcctDefaultStyle()
: textureFormats(new TColStd_HPackedMapOfInteger(1)),
  freeNodesAspect(new Graphic3d_AspectMarker3d(Aspect_TOM_PLUS, Quantity_NOC_RED, 1.0)),
  material(Graphic3d_NOM_PLASTER)
{
  meshParameters.Angle = 0.1;
  meshParameters.Deflection = 0.001;
  meshParameters.MinSize = 1e-7;
  meshParameters.InParallel = false;
  meshParameters.Relative = false;
  meshParameters.AdjustMinSize = false;
  meshParameters.InternalVerticesMode = true;
  meshParameters.ControlSurfaceDeflection = true;

  Handle(Prs3d_ShadingAspect) aShading = new Prs3d_ShadingAspect();
  aShading->Aspect()->SetInteriorColor(Quantity_NOC_GRAY80);
  aShading->Aspect()->SetBackInteriorColor(Quantity_NOC_GRAY80);
  SetShadingAspect(aShading);

  SetIsoOnTriangulation(true);
  SetFaceBoundaryAspect(new Prs3d_LineAspect(Quantity_NOC_BLACK, Aspect_TOL_SOLID, 1.0));

  Handle(Prs3d_ArrowAspect) anArrow = new Prs3d_ArrowAspect();
  anArrow->Aspect()->SetWidth(2.0f);
  anArrow->SetLength(3.0);
  SetArrowAspect(anArrow);
}

OcctDefaultStyle::~OcctDefaultStyle() = default;

Handle(OcctDefaultStyle) OcctDefaultStyle::FromChain(const Handle(Prs3d_Drawer)& theDrawer)
{
  for (Handle(Prs3d_Drawer) aDrawer = theDrawer; !aDrawer.IsNull(); aDrawer = aDrawer->Link())
  {
    if (Handle(OcctDefaultStyle) aStyle = Handle(OcctDefaultStyle)::DownCast(aDrawer))
    {
      return aStyle;
    }
  }
  return Handle(OcctDefaultStyle)();
}

void OcctDefaultStyle::SetFreeNodesStyle(MarkerStyle theStyle)
{
  switch (theStyle)
  {
  case MarkerStyle_Plus:
    freeNodesAspect->SetType(Aspect_TOM_PLUS);
    freeNodesAspect->SetScale(1.0f);
    break;
  case MarkerStyle_Point:
    freeNodesAspect->SetType(Aspect_TOM_POINT);
    freeNodesAspect->SetScale(1.0f);
    break;
  default:
    break;
  }
  freeNodesStyle = theStyle;
}

bool OcctDefaultStyle::SetColorScaleRange(double theFrom, double theTo, bool theIsInversed)
{
  // Written so that NaN fails as well.
  if (!(0.0 <= theFrom && theFrom <= theTo && theTo <= 1.0) || colorScaleProperty.IsNull())
  {
    return false;
  }

  const double aLower = theIsInversed ? 1.0 - theTo : theFrom;
  const double anUpper = theIsInversed ? 1.0 - theFrom : theTo;
  MeshData_Property& aMapping = *colorScaleProperty;
  if (std::abs(aLower - aMapping.ColorRangeLower) < THE_COLOR_RANGE_STEP
      && std::abs(anUpper - aMapping.ColorRangeUpper) < THE_COLOR_RANGE_STEP && theIsInversed == aMapping.IsInverted)
  {
    return false;
  }
  aMapping.ColorRangeLower = aLower;
  aMapping.ColorRangeUpper = anUpper;
  aMapping.IsInverted = theIsInversed;
  return true;
}
