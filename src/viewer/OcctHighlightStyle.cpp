#include "viewer/OcctHighlightStyle.h"

#include <Prs3d_IsoAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>

IMPLEMENT_STANDARD_RTTIEXT(OcctHighlightStyle, Prs3d_Drawer)

OcctHighlightStyle::OcctHighlightStyle(const opencascade::handle<OcctDefaultStyle>& theDefaultStyle, bool theIsDynamic)
{
  SetDisplayMode(-1);
  // Set directly: the aspects that SetZLayer re-derives do not exist yet.
  myZLayer = theIsDynamic ? Graphic3d_ZLayerId_Top : Graphic3d_ZLayerId_UNKNOWN;
  Link(theDefaultStyle);
  myBasicColor.ChangeRGB() =
    theIsDynamic ? Quantity_Color(196.0, 1.0, 0.651, Quantity_TOC_HLS) : Quantity_Color(Quantity_NOC_GRAY80);

  Handle(Graphic3d_AspectFillArea3d) aFill =
    new Graphic3d_AspectFillArea3d(Aspect_IS_SOLID, Quantity_NOC_WHITE, Quantity_NOC_WHITE, Aspect_TOL_SOLID, 1.0,
                                   Graphic3d_NOM_PLASTIC, Graphic3d_NOM_PLASTIC);
  Handle(Prs3d_ShadingAspect) aShading = new Prs3d_ShadingAspect(aFill);
  SetShadingAspect(aShading);
  SetFaceBoundaryDraw(false);

  Handle(Prs3d_LineAspect) aLine = new Prs3d_LineAspect(Quantity_NOC_WHITE, Aspect_TOL_SOLID, 1.0);
  SetLineAspect(aLine);
  SetWireAspect(aLine);
  SetFreeBoundaryAspect(aLine);
  SetUnFreeBoundaryAspect(aLine);

  Handle(Prs3d_IsoAspect) anIso = new Prs3d_IsoAspect(Quantity_NOC_WHITE, Aspect_TOL_SOLID, 1.0, 1);
  SetUIsoAspect(anIso);
  SetVIsoAspect(anIso);

  if (theIsDynamic)
  {
    SetBasicFillAreaAspect(aFill);
  }
  updateAttributes();
}

OcctHighlightStyle::~OcctHighlightStyle() = default;

void OcctHighlightStyle::SetZLayer(const Graphic3d_ZLayerId theLayer)
{
  if (theLayer == myZLayer)
  {
    return;
  }
  myZLayer = theLayer;
  updateAttributes();
}

void OcctHighlightStyle::updateAttributes()
{
  const float anAlpha = myZLayer == Graphic3d_ZLayerId_Topmost ? 0.7f : 0.4f;
  myBasicColor.SetAlpha(anAlpha);
  const Quantity_Color& aColor = myBasicColor.GetRGB();

  Graphic3d_MaterialAspect aMaterial(Graphic3d_NOM_PLASTIC);
  aMaterial.SetColor(aColor);
  aMaterial.SetTransparency(1.0f - anAlpha);

  const Handle(Graphic3d_AspectFillArea3d)& aFill = ShadingAspect()->Aspect();
  aFill->SetFrontMaterial(aMaterial);
  aFill->SetBackMaterial(aMaterial);
  aFill->SetInteriorColor(aColor);
  aFill->SetEdgeColor(aColor);

  LineAspect()->SetColor(aColor);
  UIsoAspect()->SetColor(aColor);
}
