#include "viewer/OcctTrihedron.h"

#include <Font_NameOfFont.hxx>
#include <Graphic3d_TransformPers.hxx>
#include <Prs3d_ShadingAspect.hxx>

IMPLEMENT_STANDARD_RTTIEXT(OcctTrihedron, V3d_Trihedron)

namespace
{
  //! Dimmer ambient light on an aspect's front material.
  void setAmbient(const Handle(Prs3d_ShadingAspect)& theAspect, double theFactor)
  {
    Graphic3d_MaterialAspect aMat = theAspect->Aspect()->FrontMaterial();
    const Quantity_Color& aColor = aMat.Color();
    aMat.SetAmbientColor(Quantity_Color(aColor.Red() * theFactor, aColor.Green() * theFactor, aColor.Blue() * theFactor,
                                        Quantity_TOC_RGB));
    theAspect->Aspect()->SetFrontMaterial(aMat);
  }
}

OcctTrihedron::OcctTrihedron(const Handle(Prs3d_TextAspect)& theTextAspect)
{
  // The font shared with the statistics overlay; a sans-serif face is present
  // on every desktop, unlike a named one.
  theTextAspect->Aspect()->SetFont(Font_NOF_SANS_SERIF);
  theTextAspect->SetHeight(8.0);
  for (Handle(Prs3d_TextAspect)& anAspect : myTextAspects)
  {
    anAspect = theTextAspect;
  }
  invalidate();

  for (const Handle(Prs3d_ShadingAspect)& anArrow : myArrowShadingAspects)
  {
    setAmbient(anArrow, 0.6);
  }
  setAmbient(mySphereShadingAspect, 0.6);

  SetArrowsColor(Quantity_NOC_BLACK, Quantity_NOC_BLACK, Quantity_NOC_BLACK);
  SetNbFacets(1);
  // A shaded arrow of one facet has no area and the axes would not show at
  // all: draw them as lines, as thin as the single facet meant them to be.
  SetWireframe(true);
}

OcctTrihedron::~OcctTrihedron() = default;

void OcctTrihedron::Place(const Handle(V3d_View)& theView, double theScale)
{
  if (!isShown)
  {
    Erase();
    return;
  }

  // SetPosition would reset the offset: the corner and offset are written
  // straight into the transformation persistence after the scale.
  SetScale(0.12 * theScale);
  const Handle(Graphic3d_TransformPers) aPers = TransformPersistence();
  aPers->SetCorner2d(Aspect_TOTP_RIGHT_LOWER);
  aPers->SetOffset2d(Graphic3d_Vec2i(int(double(offsetX) * theScale) + int(Scale() * 800.0), int(Scale() * 550.0)));
  if (theView.IsNull())
  {
    return;
  }
  Display(theView);
  if (!myStructure.IsNull())
  {
    myStructure->SetZLayer(zLayer);
  }
}
