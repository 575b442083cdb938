#include "viewer/ClipPlanePrs.h"

#include "support/PrsInspect.h"
#include "support/ViewerTestKit.h"
#include "viewer/ArrowOwner.h"

#include <Geom_Plane.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_Buffer.hxx>
#include <Graphic3d_SequenceOfHClipPlane.hxx>
#include <OpenGl_Group.hxx>
#include <OpenGl_PrimitiveArray.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <PrsMgr_Presentation.hxx>
#include <Select3D_SensitiveSegment.hxx>
#include <Select3D_SensitiveTriangle.hxx>
#include <SelectMgr_Selection.hxx>
#include <SelectMgr_SensitiveEntity.hxx>

#include <gtest/gtest.h>

#include <vector>

namespace
{
  //! The presentation of theObject in theMode; null when it was not computed.
  Handle(PrsMgr_Presentation) presentation(PrsMgr_PresentableObject& theObject, int theMode)
  {
    for (PrsMgr_Presentations::Iterator aPrsIt(theObject.Presentations()); aPrsIt.More(); aPrsIt.Next())
    {
      if (aPrsIt.Value()->Mode() == theMode)
      {
        return aPrsIt.Value();
      }
    }
    return Handle(PrsMgr_Presentation)();
  }

  //! The vertex positions of every array of one group, array by array.
  std::vector<std::vector<gp_Pnt>> groupVertices(const Handle(Graphic3d_Group)& theGroup)
  {
    std::vector<std::vector<gp_Pnt>> aResult;
    const Handle(OpenGl_Group) aGlGroup = Handle(OpenGl_Group)::DownCast(theGroup);
    for (const OpenGl_ElementNode* aNode = aGlGroup.IsNull() ? nullptr : aGlGroup->FirstNode(); aNode != nullptr;
         aNode = aNode->next)
    {
      const OpenGl_PrimitiveArray* aPrim = dynamic_cast<const OpenGl_PrimitiveArray*>(aNode->elem);
      if (aPrim == nullptr || aPrim->Attributes().IsNull())
      {
        continue;
      }
      const Handle(Graphic3d_Buffer)& anAttribs = aPrim->Attributes();
      Standard_Integer anIndex = -1;
      Standard_Size aStride = 0;
      const Standard_Byte* aData = anAttribs->AttributeData(Graphic3d_TOA_POS, anIndex, aStride);
      std::vector<gp_Pnt> aPoints;
      for (Standard_Integer i = 0; aData != nullptr && i < anAttribs->NbElements; ++i)
      {
        const Graphic3d_Vec3& aPos = *reinterpret_cast<const Graphic3d_Vec3*>(aData + aStride * i);
        aPoints.emplace_back(aPos.x(), aPos.y(), aPos.z());
      }
      aResult.push_back(aPoints);
    }
    return aResult;
  }

  //! The section plane as the controller shows it: through theOrigin with
  //! normal theNormal, sized, on, displayed in mode 1 with selection mode 0.
  struct ShownPlane
  {
    ViewerTestKit::Scene<> Scene;
    Handle(ClipPlanePrs) Prs = new ClipPlanePrs();

    ShownPlane(const gp_Pnt& theOrigin, const gp_Dir& theNormal, double theSize)
    {
      Prs->SetComponent(new Geom_Plane(theOrigin, theNormal));
      Prs->SetSize(theSize);
      Prs->SetPlaneOn(true);
      Scene.Ctx->Display(Prs, 1, 0, false);
    }

    std::vector<PrsInspect::Group> Groups() { return PrsInspect::Groups(*Prs, 1); }
  };

  void expectPoint(const gp_Pnt& theExpected, const gp_Pnt& theActual)
  {
    EXPECT_NEAR(theExpected.X(), theActual.X(), 1e-4);
    EXPECT_NEAR(theExpected.Y(), theActual.Y(), 1e-4);
    EXPECT_NEAR(theExpected.Z(), theActual.Z(), 1e-4);
  }
}

TEST(ClipPlanePrs, NewObjectIsOffInfiniteAndExemptFromTheSection)
{
  EXPECT_STREQ("ClipPlanePrs", ClipPlanePrs::get_type_descriptor()->Name());
  EXPECT_EQ(STANDARD_TYPE(AIS_Plane), ClipPlanePrs::get_type_descriptor()->Parent());
  EXPECT_STREQ("ArrowOwner", ArrowOwner::get_type_descriptor()->Name());
  EXPECT_EQ(STANDARD_TYPE(SelectMgr_EntityOwner), ArrowOwner::get_type_descriptor()->Parent());

  ViewerTestKit::Scene<> aScene;
  Handle(ClipPlanePrs) aPrs = new ClipPlanePrs();
  EXPECT_FALSE(aPrs->IsPlaneOn());
  EXPECT_TRUE(aPrs->IsInfinite());
  const gp_Ax1 anAxis = aPrs->Component()->Axis();
  expectPoint(gp_Pnt(0, 0, 0), anAxis.Location());
  EXPECT_TRUE(anAxis.Direction().IsEqual(gp::DX(), 1e-12));
  expectPoint(gp_Pnt(0, 0, 0), aPrs->ArrowBase());
  expectPoint(gp_Pnt(0, 0, 0), aPrs->ArrowTip());

  // An empty sequence overriding the view's: the section never cuts it.
  const Handle(Graphic3d_SequenceOfHClipPlane)& aPlanes = aPrs->ClipPlanes();
  ASSERT_FALSE(aPlanes.IsNull());
  EXPECT_TRUE(aPlanes->IsEmpty());
  EXPECT_TRUE(aPlanes->ToOverrideGlobal());

  // Off: the presentation is computed but holds nothing.
  aScene.Ctx->Display(aPrs, 1, 0, false);
  ASSERT_FALSE(presentation(*aPrs, 1).IsNull());
  EXPECT_TRUE(PrsInspect::Groups(*aPrs, 1).empty());
}

TEST(ClipPlanePrs, DrawsQuadArrowsAndDashedNormal)
{
  ShownPlane aShown(gp_Pnt(0, 0, 5), gp::DZ(), 200.0);
  const Handle(Prs3d_LineAspect) aDrawerLine = aShown.Prs->Attributes()->LineAspect();
  ASSERT_FALSE(aDrawerLine.IsNull());
  const Aspect_TypeOfLine aLineType = aDrawerLine->Aspect()->Type();
  const Quantity_Color aLineColor = aDrawerLine->Aspect()->Color();
  const float aLineWidth = aDrawerLine->Aspect()->Width();
  aShown.Scene.Ctx->Redisplay(aShown.Prs, false);

  const Handle(PrsMgr_Presentation) aPrs = presentation(*aShown.Prs, 1);
  ASSERT_FALSE(aPrs.IsNull());
  const std::vector<PrsInspect::Group> aGroups = aShown.Groups();
  ASSERT_EQ(4u, aGroups.size());
  std::vector<std::vector<std::vector<gp_Pnt>>> aVertices;
  for (Graphic3d_SequenceOfGroup::Iterator aGroupIt(aPrs->Groups()); aGroupIt.More(); aGroupIt.Next())
  {
    aVertices.push_back(groupVertices(aGroupIt.Value()));
  }

  // Plane body: the drawer's fill aspect, the quad 0.02 behind the plane,
  // then the outline of the light-blue arrow.
  EXPECT_EQ(aShown.Prs->Attributes()->ShadingAspect()->Aspect(), aGroups[0].Aspect);
  ASSERT_EQ(2u, aVertices[0].size());
  ASSERT_EQ(4u, aVertices[0][0].size());
  const gp_Pnt aCorners[4] = {gp_Pnt(-100, 100, 4.98), gp_Pnt(100, 100, 4.98), gp_Pnt(100, -100, 4.98),
                              gp_Pnt(-100, -100, 4.98)};
  for (int i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    expectPoint(aCorners[i], aVertices[0][0][i]);
  }
  EXPECT_EQ(Graphic3d_TOPA_SEGMENTS, aGroups[0].Arrays[1].Type);

  // The arrows: 20 long, light-blue down to z = -15, black up to z = 25.
  struct ArrowCase
  {
    const char* Name;
    double Sign;
    std::array<double, 3> Srgb;
  };
  const ArrowCase anArrows[] = {{"light-blue", -1.0, {0.349, 0.826, 1.0}}, {"black", 1.0, {0.0, 0.0, 0.0}}};
  for (int anArrow = 0; anArrow < 2; ++anArrow)
  {
    SCOPED_TRACE(anArrows[anArrow].Name);
    const PrsInspect::Group& aGroup = aGroups[1 + anArrow];
    ASSERT_FALSE(aGroup.Aspect.IsNull());
    const std::array<double, 3> aColor = ViewerTestKit::Srgb(aGroup.Aspect->InteriorColor());
    for (int c = 0; c < 3; ++c)
    {
      EXPECT_NEAR(anArrows[anArrow].Srgb[c], aColor[c], 0.002);
    }
    EXPECT_EQ(Graphic3d_NameOfMaterial_Plastered, aGroup.Aspect->FrontMaterial().Name());
    ASSERT_EQ(2u, aGroup.Arrays.size());
    EXPECT_EQ(Graphic3d_TOPA_TRIANGLES, aGroup.Arrays[0].Type);
    EXPECT_EQ(Graphic3d_TOPA_SEGMENTS, aGroup.Arrays[1].Type);
    double aMinZ = 1e9, aMaxZ = -1e9;
    for (const std::vector<gp_Pnt>& anArray : aVertices[1 + anArrow])
    {
      for (const gp_Pnt& aPoint : anArray)
      {
        aMinZ = std::min(aMinZ, aPoint.Z());
        aMaxZ = std::max(aMaxZ, aPoint.Z());
      }
    }
    EXPECT_NEAR(anArrows[anArrow].Sign < 0 ? -15.0 : 5.0, aMinZ, 1e-4);
    EXPECT_NEAR(anArrows[anArrow].Sign < 0 ? 5.0 : 25.0, aMaxZ, 1e-4);
  }

  // Dashed normal out to 400 from the plane, leaving the arrows free.
  const PrsInspect::Group& aLine = aGroups[3];
  ASSERT_FALSE(aLine.Aspect.IsNull());
  EXPECT_EQ(Aspect_TOL_DASH, aLine.Aspect->LineType());
  EXPECT_TRUE(aLine.Aspect->Color().IsEqual(Quantity_NOC_LIGHTSKYBLUE1));
  EXPECT_FLOAT_EQ(1.0f, aLine.Aspect->LineWidth());
  ASSERT_EQ(1u, aVertices[3].size());
  ASSERT_EQ(4u, aVertices[3][0].size());
  const double aLineZ[4] = {405.0, 25.0, -15.0, -395.0};
  for (int i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    expectPoint(gp_Pnt(0, 0, aLineZ[i]), aVertices[3][0][i]);
  }

  // The drawer's own line aspect is left as it was.
  EXPECT_EQ(aDrawerLine, aShown.Prs->Attributes()->LineAspect());
  EXPECT_NE(aDrawerLine->Aspect(), aLine.Aspect);
  EXPECT_EQ(aLineType, aDrawerLine->Aspect()->Type());
  EXPECT_TRUE(aLineColor.IsEqual(aDrawerLine->Aspect()->Color()));
  EXPECT_FLOAT_EQ(aLineWidth, aDrawerLine->Aspect()->Width());

  expectPoint(gp_Pnt(0, 0, 5), aShown.Prs->ArrowBase());
  expectPoint(gp_Pnt(0, 0, -15), aShown.Prs->ArrowTip());
  EXPECT_TRUE(aShown.Prs->IsInfinite());
}

TEST(ClipPlanePrs, SelectionHoldsArrowsAndQuadWithTheirOwners)
{
  ShownPlane aShown(gp_Pnt(0, 0, 5), gp::DZ(), 200.0);
  const Handle(SelectMgr_Selection) aSel = aShown.Prs->Selection(0);
  ASSERT_FALSE(aSel.IsNull());
  ASSERT_EQ(4, aSel->Entities().Length());
  std::vector<Handle(Select3D_SensitiveEntity)> anEntities;
  for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(aSel->Entities()); anIter.More();
       anIter.Next())
  {
    anEntities.push_back(anIter.Value()->BaseSensitive());
  }

  const Handle(Select3D_SensitiveSegment) aBlue = Handle(Select3D_SensitiveSegment)::DownCast(anEntities[0]);
  const Handle(Select3D_SensitiveTriangle) aTri1 = Handle(Select3D_SensitiveTriangle)::DownCast(anEntities[1]);
  const Handle(Select3D_SensitiveTriangle) aTri2 = Handle(Select3D_SensitiveTriangle)::DownCast(anEntities[2]);
  const Handle(Select3D_SensitiveSegment) aBlack = Handle(Select3D_SensitiveSegment)::DownCast(anEntities[3]);
  ASSERT_FALSE(aBlue.IsNull());
  ASSERT_FALSE(aTri1.IsNull());
  ASSERT_FALSE(aTri2.IsNull());
  ASSERT_FALSE(aBlack.IsNull());

  // One plane owner for the light-blue arrow and the quad, the arrow owner
  // for the black arrow; both of this object, priority 10.
  const Handle(SelectMgr_EntityOwner) aPlaneOwner = aBlue->OwnerId();
  EXPECT_EQ(aPlaneOwner, aTri1->OwnerId());
  EXPECT_EQ(aPlaneOwner, aTri2->OwnerId());
  EXPECT_FALSE(aPlaneOwner->IsKind(STANDARD_TYPE(ArrowOwner)));
  EXPECT_TRUE(aBlack->OwnerId()->IsKind(ArrowOwner::get_type_descriptor()));
  for (const Handle(SelectMgr_EntityOwner)& anOwner : {aPlaneOwner, aBlack->OwnerId()})
  {
    EXPECT_EQ(10, anOwner->Priority());
    EXPECT_EQ(aShown.Prs, anOwner->Selectable());
  }

  expectPoint(gp_Pnt(0, 0, 5), aBlue->StartPoint());
  expectPoint(gp_Pnt(0, 0, -15), aBlue->EndPoint());
  expectPoint(gp_Pnt(0, 0, 5), aBlack->StartPoint());
  expectPoint(gp_Pnt(0, 0, 25), aBlack->EndPoint());

  // The quad without the shift, split along c1-c3, both interior-sensitive.
  gp_Pnt aP[3];
  aTri1->Points3D(aP[0], aP[1], aP[2]);
  expectPoint(gp_Pnt(-100, 100, 5), aP[0]);
  expectPoint(gp_Pnt(100, 100, 5), aP[1]);
  expectPoint(gp_Pnt(100, -100, 5), aP[2]);
  aTri2->Points3D(aP[0], aP[1], aP[2]);
  expectPoint(gp_Pnt(-100, 100, 5), aP[0]);
  expectPoint(gp_Pnt(100, -100, 5), aP[1]);
  expectPoint(gp_Pnt(-100, -100, 5), aP[2]);
}

TEST(ClipPlanePrs, SwitchedOffAfterDrawingClearsButSelectionKeepsLastPoints)
{
  ShownPlane aShown(gp_Pnt(0, 0, 5), gp::DZ(), 200.0);
  ASSERT_FALSE(aShown.Groups().empty());

  aShown.Prs->SetPlaneOn(false);
  aShown.Scene.Ctx->Redisplay(aShown.Prs, false);
  aShown.Scene.Ctx->RecomputeSelectionOnly(aShown.Prs);
  EXPECT_TRUE(aShown.Groups().empty());

  const Handle(SelectMgr_Selection) aSel = aShown.Prs->Selection(0);
  ASSERT_EQ(4, aSel->Entities().Length());
  const Handle(Select3D_SensitiveSegment) aBlack =
    Handle(Select3D_SensitiveSegment)::DownCast(aSel->Entities().Value(3)->BaseSensitive());
  ASSERT_FALSE(aBlack.IsNull());
  expectPoint(gp_Pnt(0, 0, 25), aBlack->EndPoint());
  expectPoint(gp_Pnt(0, 0, -15), aShown.Prs->ArrowTip());
}

TEST(ClipPlanePrs, SizeZeroDrawsWithoutShadedArrows)
{
  // A void or flat scene sizes the plane to 0: the arrows have no length.
  std::unique_ptr<ShownPlane> aShown;
  ASSERT_NO_THROW(aShown.reset(new ShownPlane(gp_Pnt(1, 2, 3), gp::DY(), 0.0)));
  const std::vector<PrsInspect::Group> aGroups = aShown->Groups();
  ASSERT_EQ(4u, aGroups.size());
  EXPECT_EQ(0, aGroups[1].Count(Graphic3d_TOPA_TRIANGLES));
  EXPECT_EQ(0, aGroups[2].Count(Graphic3d_TOPA_TRIANGLES));
  expectPoint(gp_Pnt(1, 2, 3), aShown->Prs->ArrowTip());
  EXPECT_EQ(4, aShown->Prs->Selection(0)->Entities().Length());
}
