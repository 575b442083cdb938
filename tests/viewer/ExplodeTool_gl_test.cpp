#include "viewer/ExplodeTool.h"

#include "support/SectionGlKit.h"

#include <Graphic3d_SequenceOfHClipPlane.hxx>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
  //! A unit box part centred at (theX, 0, 0).
  Handle(CafShapePrs) unitBoxAt(SectionGlKit::Scene& theScene, double theX)
  {
    return theScene.AddPart(SectionGlKit::Scene::Box(gp_Pnt(theX - 0.5, -0.5, -0.5), 1.0));
  }

  void expectVec(const gp_Vec& theExpected, const gp_Vec& theActual)
  {
    EXPECT_NEAR(theExpected.X(), theActual.X(), 1e-6);
    EXPECT_NEAR(theExpected.Y(), theActual.Y(), 1e-6);
    EXPECT_NEAR(theExpected.Z(), theActual.Z(), 1e-6);
  }

  //! The part's offset; the null vector when it has no location at all.
  gp_Vec offsetOf(const Handle(CafShapePrs)& thePrs)
  {
    return thePrs->LocalTransformationGeom().IsNull() ? gp_Vec() : thePrs->LocalTransformation().TranslationPart();
  }

  const double THE_NAN = std::numeric_limits<double>::quiet_NaN();
  const double THE_INF = std::numeric_limits<double>::infinity();

  std::unique_ptr<SectionGlKit::Scene> openScene()
  {
    return std::unique_ptr<SectionGlKit::Scene>(new SectionGlKit::Scene());
  }
}

TEST(ExplodeToolGl, VectorsLocationsAndStateFromOneFactor)
{
  struct Case
  {
    const char* Name;
    std::vector<double> Centres; //!< x of each unit box
    double Factor;
    bool IsComputed;
    std::vector<double> Vectors; //!< x of each part's vector, when computed
    std::vector<double> Offsets; //!< x of each part's offset; NaN: no location at all
  };
  const Case aCases[] = {
    {"two boxes", {-1.0, 1.0}, 0.5, true, {-3.0, 3.0}, {-1.5, 1.5}},
    {"two boxes, full", {-1.0, 1.0}, 1.0, true, {-3.0, 3.0}, {-3.0, 3.0}},
    {"lone centred part", {0.0}, 0.5, true, {0.0}, {0.0}},
    {"lone part off the origin", {4.0}, 0.5, true, {0.0}, {0.0}},
    {"factor 0 on a fresh tool", {-1.0, 1.0}, 0.0, false, {}, {THE_NAN, THE_NAN}},
    {"below the reset factor", {-1.0, 1.0}, 0.0005, false, {}, {THE_NAN, THE_NAN}},
    {"empty scene", {}, 0.5, false, {}, {}},
    {"NaN factor", {-1.0, 1.0}, THE_NAN, false, {}, {THE_NAN, THE_NAN}},
    {"infinite factor", {-1.0, 1.0}, THE_INF, false, {}, {THE_NAN, THE_NAN}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    std::unique_ptr<SectionGlKit::Scene> aScene;
    ASSERT_NO_THROW(aScene = openScene());
    std::vector<Handle(CafShapePrs)> aParts;
    for (double aCentre : aCase.Centres)
    {
      aParts.push_back(unitBoxAt(*aScene, aCentre));
    }
    ExplodeTool aTool(&aScene->Viewer);
    aTool.apply(aScene->Gl->View, aScene->Ctx, aCase.Factor);

    EXPECT_EQ(aCase.IsComputed, aTool.IsComputed());
    EXPECT_EQ(int(aCase.Vectors.size()), aTool.Vectors().Extent());
    for (size_t i = 0; i < aParts.size(); ++i)
    {
      SCOPED_TRACE(i);
      if (i < aCase.Vectors.size())
      {
        const gp_Vec* aVector = aTool.Vectors().Seek(aParts[i]);
        ASSERT_NE(nullptr, aVector);
        expectVec(gp_Vec(aCase.Vectors[i], 0, 0), *aVector);
      }
      if (std::isnan(aCase.Offsets[i]))
      {
        EXPECT_TRUE(aParts[i]->LocalTransformationGeom().IsNull());
      }
      else
      {
        expectVec(gp_Vec(aCase.Offsets[i], 0, 0), offsetOf(aParts[i]));
      }
    }
  }
}

TEST(ExplodeToolGl, SmallFactorPutsMovedPartsBack)
{
  std::unique_ptr<SectionGlKit::Scene> aScene;
  ASSERT_NO_THROW(aScene = openScene());
  const Handle(CafShapePrs) aLeft = unitBoxAt(*aScene, -1.0);
  const Handle(CafShapePrs) aRight = unitBoxAt(*aScene, 1.0);
  aScene->Section->SetOn(true);
  ExplodeTool aTool(&aScene->Viewer);
  aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
  ASSERT_TRUE(aTool.IsComputed());
  ASSERT_FALSE(aLeft->ClipPlanes().IsNull());

  // Non-finite factors leave the explode as it is.
  aTool.apply(aScene->Gl->View, aScene->Ctx, THE_NAN);
  aTool.apply(aScene->Gl->View, aScene->Ctx, -THE_INF);
  EXPECT_TRUE(aTool.IsComputed());
  expectVec(gp_Vec(-1.5, 0, 0), offsetOf(aLeft));

  aTool.apply(aScene->Gl->View, aScene->Ctx, 0.0005);
  EXPECT_FALSE(aTool.IsComputed());
  EXPECT_TRUE(aTool.Vectors().IsEmpty());
  for (const Handle(CafShapePrs)& aPart : {aLeft, aRight})
  {
    EXPECT_TRUE(aPart->LocalTransformationGeom().IsNull());
    EXPECT_TRUE(aPart->ClipPlanes().IsNull());
  }

  // The next factor computes again.
  aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
  EXPECT_TRUE(aTool.IsComputed());
  expectVec(gp_Vec(1.5, 0, 0), offsetOf(aRight));
}

TEST(ExplodeToolGl, NothingWithoutViewOrContextAndEmptySceneRetries)
{
  std::unique_ptr<SectionGlKit::Scene> aScene;
  ASSERT_NO_THROW(aScene = openScene());
  ExplodeTool aTool(&aScene->Viewer);
  aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
  EXPECT_FALSE(aTool.IsComputed());

  const Handle(CafShapePrs) aLeft = unitBoxAt(*aScene, -1.0);
  unitBoxAt(*aScene, 1.0);
  aTool.apply(Handle(OcctView)(), aScene->Ctx, 0.5);
  aTool.apply(aScene->Gl->View, Handle(AIS_InteractiveContext)(), 0.5);
  EXPECT_FALSE(aTool.IsComputed());
  EXPECT_TRUE(aLeft->LocalTransformationGeom().IsNull());

  aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
  EXPECT_TRUE(aTool.IsComputed());
  expectVec(gp_Vec(-1.5, 0, 0), offsetOf(aLeft));
}

TEST(ExplodeToolGl, NewModelAfterClearingIsExplodedByTheNextFactor)
{
  std::unique_ptr<SectionGlKit::Scene> aScene;
  ASSERT_NO_THROW(aScene = openScene());
  const Handle(CafShapePrs) anOld = unitBoxAt(*aScene, -1.0);
  unitBoxAt(*aScene, 1.0);
  ExplodeTool aTool(&aScene->Viewer);
  aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
  ASSERT_TRUE(aTool.IsComputed());

  // Another model replaces the scene while exploded.
  aScene->Ctx->ClearDocument();
  const Handle(CafShapePrs) aNewLeft = unitBoxAt(*aScene, -2.0);
  const Handle(CafShapePrs) aNewRight = unitBoxAt(*aScene, 2.0);
  aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);

  EXPECT_TRUE(aTool.IsComputed());
  EXPECT_EQ(2, aTool.Vectors().Extent());
  EXPECT_FALSE(aTool.Vectors().IsBound(anOld));
  expectVec(gp_Vec(-3.0, 0, 0), offsetOf(aNewLeft));
  expectVec(gp_Vec(3.0, 0, 0), offsetOf(aNewRight));
  EXPECT_TRUE(anOld->LocalTransformationGeom().IsNull());
}

TEST(ExplodeToolGl, EachPartCarriesTheSectionShiftedWithIt)
{
  std::unique_ptr<SectionGlKit::Scene> aScene;
  ASSERT_NO_THROW(aScene = openScene());
  const Handle(CafShapePrs) aLeft = unitBoxAt(*aScene, -1.0);
  const Handle(CafShapePrs) aRight = unitBoxAt(*aScene, 1.0);
  const std::pair<Handle(CafShapePrs), double> aParts[] = {{aLeft, -1.5}, {aRight, 1.5}};
  ExplodeTool aTool(&aScene->Viewer);

  //! Checks every part's copy: at the section's x shifted by the part's
  //! offset, with the section's flags, overriding the view's planes.
  const auto expectCopies = [&](double theSectionX, bool theIsOn, bool theIsCapping)
  {
    for (const auto& aPart : aParts)
    {
      const Handle(Graphic3d_SequenceOfHClipPlane)& aPlanes = aPart.first->ClipPlanes();
      ASSERT_FALSE(aPlanes.IsNull());
      ASSERT_EQ(1, aPlanes->Size());
      EXPECT_TRUE(aPlanes->ToOverrideGlobal());
      const Handle(Graphic3d_ClipPlane)& aCopy = aPlanes->First();
      ASSERT_FALSE(aCopy.IsNull());
      EXPECT_NE(aScene->Section, aCopy);
      const Graphic3d_Vec4d& anEq = aCopy->GetEquation();
      EXPECT_NEAR(1.0, anEq.x(), 1e-9);
      EXPECT_NEAR(-(theSectionX + aPart.second), anEq.w(), 1e-9);
      EXPECT_EQ(theIsOn, aCopy->IsOn());
      EXPECT_EQ(theIsCapping, aCopy->IsCapping());
    }
  };

  {
    SCOPED_TRACE("section on when exploding");
    aScene->Section->SetEquation(gp_Pln(gp_Pnt(0.25, 0, 0), gp::DX()));
    aScene->Section->SetOn(true);
    aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
    expectCopies(0.25, true, true);
  }
  {
    SCOPED_TRACE("section moved, capping off");
    aScene->Section->SetEquation(gp_Pln(gp_Pnt(-0.75, 0, 0), gp::DX()));
    aScene->Section->SetCapping(false);
    aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
    expectCopies(-0.75, true, false);
  }
  {
    SCOPED_TRACE("section off: no part stays cut");
    aScene->Section->SetOn(false);
    aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
    expectCopies(-0.75, false, false);
  }
  {
    SCOPED_TRACE("reset");
    aTool.apply(aScene->Gl->View, aScene->Ctx, 0.0);
    EXPECT_TRUE(aLeft->ClipPlanes().IsNull());
    EXPECT_TRUE(aRight->ClipPlanes().IsNull());
  }
  {
    SCOPED_TRACE("section off when exploding, switched on later");
    aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
    EXPECT_TRUE(aLeft->ClipPlanes().IsNull());
    aScene->Section->SetOn(true);
    aScene->Section->SetCapping(true);
    aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);
    expectCopies(-0.75, true, true);
  }
}

TEST(ExplodeToolGl, MovedPartShowsItsCappedCut)
{
  std::unique_ptr<SectionGlKit::Scene> aScene;
  ASSERT_NO_THROW(aScene = openScene());
  unitBoxAt(*aScene, -1.0);
  unitBoxAt(*aScene, 1.0);
  // The section halves the left box; the right one lies wholly on the kept side.
  aScene->Section->SetEquation(gp_Pln(gp_Pnt(-1.0, 0, 0), gp::DX()));
  aScene->Section->SetCappingColor(Quantity_NOC_GREEN);
  aScene->Section->SetOn(true);
  ExplodeTool aTool(&aScene->Viewer);
  aTool.apply(aScene->Gl->View, aScene->Ctx, 0.5);

  // Looking along +X into the cut of the left box, now at x = -2.5; with the
  // section left at x = -1 the whole left box would be cut away and the red
  // right box would show.
  aScene->LookAt(gp::Origin(), gp::DX(), gp::DZ());
  aScene->Render();
  EXPECT_EQ(SectionGlKit::Hue_Green, SectionGlKit::HueOf(aScene->ColorAt(gp_Pnt(-2.5, 0.2, 0.1))));
}
