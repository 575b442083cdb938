#include "viewer/ClipPlanePrs.h"

#include "meshprs/MeshPrsArrays.h"
#include "viewer/ArrowOwner.h"

#include <GeomLProp_SLProps.hxx>
#include <Geom_Plane.hxx>
#include <Graphic3d_ArrayOfQuadrangles.hxx>
#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_ArrayOfTriangles.hxx>
#include <Graphic3d_AspectFillArea3d.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_Group.hxx>
#include <Graphic3d_SequenceOfHClipPlane.hxx>
#include <Prs3d_Arrow.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_PlaneAspect.hxx>
#include <Prs3d_Presentation.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <Select3D_SensitiveSegment.hxx>
#include <Select3D_SensitiveTriangle.hxx>
#include <SelectMgr_Selection.hxx>
#include <gp_Ax1.hxx>

IMPLEMENT_STANDARD_RTTIEXT(ClipPlanePrs, AIS_Plane)

namespace
{
  //! Sizes of the shaded arrows relative to the arrow length.
  const double THE_TUBE_RADIUS = 0.02;
  const double THE_CONE_RADIUS = 0.05;
  const double THE_CONE_LENGTH = 1.0 / 4.5;
  const int THE_NB_FACETS = 30;

  //! A plastered fill aspect of one colour.
  Handle(Graphic3d_AspectFillArea3d) arrowAspect(const Quantity_Color& theColor)
  {
    Handle(Prs3d_ShadingAspect) anAspect = new Prs3d_ShadingAspect();
    // The material first: setting it afterwards would replace the colour.
    anAspect->SetMaterial(Graphic3d_NameOfMaterial_Plastered);
    anAspect->SetColor(theColor);
    return anAspect->Aspect();
  }

  //! A shaded arrow from theAxis' origin along its direction; a zero length
  //! (plane of size 0) gives no triangles at all, and nothing is added.
  void addShadedArrow(const Handle(Graphic3d_Group)& theGroup, const gp_Ax1& theAxis, double theLength)
  {
    Handle(Graphic3d_ArrayOfTriangles) aTris =
      Prs3d_Arrow::DrawShaded(theAxis, THE_TUBE_RADIUS * theLength, theLength, THE_CONE_RADIUS * theLength,
                              THE_CONE_LENGTH * theLength, THE_NB_FACETS);
    if (!aTris.IsNull())
    {
      theGroup->AddPrimitiveArray(aTris);
    }
  }
}

ClipPlanePrs::ClipPlanePrs()
: AIS_Plane(new Geom_Plane(gp_Pnt(0.0, 0.0, 0.0), gp_Dir(1.0, 0.0, 0.0)), false),
  myArrowBase(0.0, 0.0, 0.0),
  myArrowTip(0.0, 0.0, 0.0)
{
  SetInfiniteState(true);

  // An own plane aspect from the start: OCCT keeps the sizes of a plane
  // aspect that is not the object's own only until the object is displayed,
  // when the context's default replaces it, so a size set before the first
  // display would be lost.
  myDrawer->SetPlaneAspect(new Prs3d_PlaneAspect());

  // The section must never cut its own presentation.
  Handle(Graphic3d_SequenceOfHClipPlane) aNoPlanes = new Graphic3d_SequenceOfHClipPlane();
  aNoPlanes->SetOverrideGlobal(true);
  SetClipPlanes(aNoPlanes);
}

ClipPlanePrs::~ClipPlanePrs() = default;

void ClipPlanePrs::halfSizes(double& theHX, double& theHY) const
{
  theHX = 0.0;
  theHY = 0.0;
  const Handle(Prs3d_PlaneAspect)& anAspect = myDrawer->PlaneAspect();
  if (!anAspect.IsNull())
  {
    theHX = anAspect->PlaneXLength() / 2.0;
    theHY = anAspect->PlaneYLength() / 2.0;
  }
}

void ClipPlanePrs::Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& thePrs,
                           const Standard_Integer)
{
  thePrs->Clear();
  if (!myIsPlaneOn)
  {
    return;
  }

  double aHX = 0.0, aHY = 0.0;
  halfSizes(aHX, aHY);
  const Handle(Geom_Plane)& aSurf = Component();
  GeomLProp_SLProps aProps(aSurf, 0.0, 0.0, 2, 0.001);
  const gp_Dir aNorm = aProps.IsNormalDefined() ? aProps.Normal() : aSurf->Position().Direction();
  const gp_Vec aNormVec(aNorm);

  // Plane body, moved a little along -n so that it lies just behind the cut.
  const gp_Vec aShift = aNormVec * (-0.0001 * (aHX + aHY));
  Handle(Graphic3d_Group) aBodyGroup = thePrs->NewGroup();
  aBodyGroup->SetGroupPrimitivesAspect(myDrawer->ShadingAspect()->Aspect());
  const Handle(Graphic3d_ArrayOfQuadrangles) aQuad = MeshPrsArrays::Allocate<Graphic3d_ArrayOfQuadrangles>(
    "the clipping plane", 1, "quadrangle", 4, 0, Graphic3d_ArrayFlags_None);
  if (!aQuad.IsNull())
  {
    aQuad->AddVertex(aSurf->Value(-aHX, aHY).Translated(aShift));
    aQuad->AddVertex(aSurf->Value(aHX, aHY).Translated(aShift));
    aQuad->AddVertex(aSurf->Value(aHX, -aHY).Translated(aShift));
    aQuad->AddVertex(aSurf->Value(-aHX, -aHY).Translated(aShift));
    aBodyGroup->AddPrimitiveArray(aQuad);
  }

  const gp_Pnt aP0 = aSurf->Value(0.0, 0.0);
  const double aJ = 0.1 * (aHX + aHY);
  const gp_Pnt aTail = aP0.Translated(-aJ * aNormVec);
  const gp_Pnt aHead = aP0.Translated(aJ * aNormVec);

  // Light-blue arrow on the discarded side; its outline is drawn in the
  // body group as well as in its own.
  Handle(Graphic3d_Group) aBlueGroup = thePrs->NewGroup();
  aBlueGroup->SetGroupPrimitivesAspect(arrowAspect(Quantity_Color(196.0, 1.0, 0.651, Quantity_TOC_HLS)));
  addShadedArrow(aBlueGroup, gp_Ax1(aP0, aNorm.Reversed()), aJ);
  if (aJ > 0.0)
  {
    Prs3d_Arrow::Draw(aBodyGroup, aTail, aNorm.Reversed(), 0.0, aJ);
    Prs3d_Arrow::Draw(aBlueGroup, aTail, aNorm.Reversed(), 0.0, aJ);
  }
  myArrowBase = aP0;
  myArrowTip = aTail;

  // Black arrow on the kept side: the one the user clicks to flip.
  Handle(Graphic3d_Group) aBlackGroup = thePrs->NewGroup();
  aBlackGroup->SetGroupPrimitivesAspect(arrowAspect(Quantity_NOC_BLACK));
  addShadedArrow(aBlackGroup, gp_Ax1(aP0, aNorm), aJ);
  if (aJ > 0.0)
  {
    Prs3d_Arrow::Draw(aBlackGroup, aHead, aNorm, 0.0, aJ);
  }

  // Dashed normal, leaving the arrows free. A copy of the drawer's line
  // aspect: the drawer itself is shared with the plane's other uses.
  Handle(Graphic3d_Group) aLineGroup = thePrs->NewGroup();
  const Handle(Prs3d_LineAspect)& aDrawerLine = myDrawer->LineAspect();
  Handle(Graphic3d_AspectLine3d) aLineAspect =
    !aDrawerLine.IsNull() ? new Graphic3d_AspectLine3d(*aDrawerLine->Aspect()) : new Graphic3d_AspectLine3d();
  Handle(Prs3d_LineAspect) aDashed = new Prs3d_LineAspect(aLineAspect);
  aDashed->SetTypeOfLine(Aspect_TOL_DASH);
  aDashed->SetColor(Quantity_NOC_LIGHTSKYBLUE1);
  aDashed->SetWidth(1.0);
  aLineGroup->SetGroupPrimitivesAspect(aDashed->Aspect());
  const Handle(Graphic3d_ArrayOfSegments) aSegments = MeshPrsArrays::Allocate<Graphic3d_ArrayOfSegments>(
    "the clipping plane", 2, "segments", 4, 0, Graphic3d_ArrayFlags_None);
  if (!aSegments.IsNull())
  {
    aSegments->AddVertex(aP0.Translated(20.0 * aJ * aNormVec));
    aSegments->AddVertex(aHead);
    aSegments->AddVertex(aTail);
    aSegments->AddVertex(aP0.Translated(-20.0 * aJ * aNormVec));
    aLineGroup->AddPrimitiveArray(aSegments);
  }

  SetInfiniteState(true);
}

void ClipPlanePrs::ComputeSelection(const Handle(SelectMgr_Selection)& theSelection, const Standard_Integer)
{
  theSelection->Clear();
  Handle(SelectMgr_EntityOwner) aPlaneOwner = new SelectMgr_EntityOwner(this, 10);
  Handle(ArrowOwner) anArrowOwner = new ArrowOwner(this, 10);

  double aHX = 0.0, aHY = 0.0;
  halfSizes(aHX, aHY);
  const Handle(Geom_Plane)& aSurf = Component();
  const gp_Pnt aC1 = aSurf->Value(-aHX, aHY);
  const gp_Pnt aC2 = aSurf->Value(aHX, aHY);
  const gp_Pnt aC3 = aSurf->Value(aHX, -aHY);
  const gp_Pnt aC4 = aSurf->Value(-aHX, -aHY);

  // The black arrow is the light-blue one mirrored about the base.
  const gp_Pnt aBlackTip = myArrowBase.XYZ() * 2.0 - myArrowTip.XYZ();
  theSelection->Add(new Select3D_SensitiveSegment(aPlaneOwner, myArrowBase, myArrowTip));
  theSelection->Add(new Select3D_SensitiveTriangle(aPlaneOwner, aC1, aC2, aC3, Select3D_TOS_INTERIOR));
  theSelection->Add(new Select3D_SensitiveTriangle(aPlaneOwner, aC1, aC3, aC4, Select3D_TOS_INTERIOR));
  theSelection->Add(new Select3D_SensitiveSegment(anArrowOwner, myArrowBase, aBlackTip));
}
