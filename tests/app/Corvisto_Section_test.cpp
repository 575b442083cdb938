#include "app/Corvisto.h"

#include "support/AppTestEnvironment.h"

#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_PlaneAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The section plane on a viewer without a display: a box away from the
// origin plus the walk marker, which sits at the origin in world terms.
namespace
{
  //! Box corners: its centre is (10, 15, 25).
  const gp_Pnt THE_MIN(5.0, 5.0, 5.0);
  const gp_Pnt THE_MAX(15.0, 25.0, 45.0);

  class HeadlessController : public Corvisto
  {
  public:
    HeadlessController()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
      view->SetClipPlanes(clipPlanes);
    }

    void AddBoxToDocument(const TopoDS_Shape& theShape) { myDocument->ShapeTool()->AddShape(theShape, false); }
    bool IsRefreshPending() const { return mySection.cappingRefreshPending; }
  };

  class CorvistoSection : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"section"});
      myBox = BRepPrimAPI_MakeBox(THE_MIN, THE_MAX).Shape();
      myController.reset(new HeadlessController());
      myController->context->Display(new AIS_Shape(myBox), 1, 0, false);
      // Walk mode shows the screen-centre marker.
      myController->navigation.navigationMode = PointerInput::UiNavigateMode_FirstPersonWalk;
      myController->viewerUpdatePresentations();
      ASSERT_FALSE(myController->walkMarker.IsNull());
      ASSERT_TRUE(myController->context->IsDisplayed(myController->walkMarker));
    }

    const opencascade::handle<Graphic3d_ClipPlane>& Plane() const { return myController->clipPlanes->First(); }
    gp_Pln Pln() const { return Plane()->ToPlane(); }
    bool IsPrsShown() const { return myController->context->IsDisplayed(myController->SectionPlanePrs()); }

    TopoDS_Shape myBox;
    std::unique_ptr<HeadlessController> myController;
  };

  void expectXYZ(const gp_XYZ& theActual, const gp_XYZ& theExpected, const char* theWhat)
  {
    EXPECT_NEAR(theActual.X(), theExpected.X(), 1e-6) << theWhat;
    EXPECT_NEAR(theActual.Y(), theExpected.Y(), 1e-6) << theWhat;
    EXPECT_NEAR(theActual.Z(), theExpected.Z(), 1e-6) << theWhat;
  }
}

TEST_F(CorvistoSection, NormalGoesThroughTheCentreOfTheModelNotOfTheMarkers)
{
  struct Case
  {
    const char* Name;
    int Direction;
    gp_XYZ Normal;
  };
  const Case THE_CASES[] = {
    {"DX", 1, gp_XYZ(1.0, 0.0, 0.0)},  {"DY", 1, gp_XYZ(0.0, 1.0, 0.0)},           {"DZ", -1, gp_XYZ(0.0, 0.0, -1.0)},
    {"DZ", 0, gp_XYZ(0.0, 0.0, -1.0)}, {"no such axis", 1, gp_XYZ(1.0, 0.0, 0.0)},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    // Off first: every case starts from a plane that is not on.
    myController->setClipPlaneNormal("OFF", 1);
    EXPECT_EQ(myController->setClipPlaneNormal(aCase.Name, aCase.Direction), 0.0);
    EXPECT_TRUE(Plane()->IsOn());
    expectXYZ(Pln().Axis().Direction().XYZ(), aCase.Normal, "normal");
    // Through the centre: the signed distance of the centre is zero.
    EXPECT_NEAR(Pln().Distance(gp_Pnt(10.0, 15.0, 25.0)), 0.0, 1e-6);
    EXPECT_TRUE(IsPrsShown());
    EXPECT_TRUE(myController->SectionPlanePrs()->IsPlaneOn());
    EXPECT_EQ(myController->clipPlaneNormal(), QString(aCase.Name));
  }
}

TEST_F(CorvistoSection, FlipKeepsTheLocationAndNegatesThePosition)
{
  myController->setClipPlaneNormal("DX", 1);
  myController->setClipPlanePosition(0.5);
  const gp_Pnt aBefore = Pln().Location();
  EXPECT_NEAR(aBefore.X(), 10.0 + 0.5 * 10.0 / 2.0, 1e-6);

  EXPECT_DOUBLE_EQ(myController->setClipPlaneNormal("DX", -1, true), -0.5);
  expectXYZ(Pln().Axis().Direction().XYZ(), gp_XYZ(-1.0, 0.0, 0.0), "flipped normal");
  EXPECT_NEAR(Pln().Distance(aBefore), 0.0, 1e-9);
  EXPECT_EQ(myController->Section().flipDirection, -1);

  // The same direction again is no flip: the position stays.
  EXPECT_DOUBLE_EQ(myController->setClipPlaneNormal("DX", -1), -0.5);
  // Another axis starts over in the centre.
  EXPECT_DOUBLE_EQ(myController->setClipPlaneNormal("DY", 1), 0.0);
}

TEST_F(CorvistoSection, PositionIsClampedToTheBoxForEitherDirection)
{
  struct Case
  {
    const char* Name;
    int Direction;
    double Position;
    double Expected; // coordinate along the axis
  };
  const Case THE_CASES[] = {
    {"DX", 1, 1.5, 15.0}, {"DX", -1, 1.5, 15.0}, {"DY", 1, -7.0, 5.0}, {"DZ", -1, 1.0, 45.0}, {"DZ", 1, -0.5, 15.0},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::string(aCase.Name) + " " + std::to_string(aCase.Direction) + " "
                 + std::to_string(aCase.Position));
    myController->setClipPlaneNormal("OFF", 1);
    myController->setClipPlaneNormal(aCase.Name, aCase.Direction);
    myController->setClipPlanePosition(aCase.Position);
    EXPECT_DOUBLE_EQ(myController->Section().position, std::max(-1.0, std::min(1.0, aCase.Position)));
    const gp_XYZ aNormal = Pln().Axis().Direction().XYZ();
    const double anAlong =
      Pln().Location().XYZ().Dot(gp_XYZ(std::abs(aNormal.X()), std::abs(aNormal.Y()), std::abs(aNormal.Z())));
    EXPECT_NEAR(anAlong, aCase.Expected, 1e-6);
    // The quad is as large as the largest side of the box.
    EXPECT_NEAR(myController->SectionPlanePrs()->Attributes()->PlaneAspect()->PlaneXLength(), 40.0, 1e-6);
  }
}

TEST_F(CorvistoSection, NotFinitePositionsAreIgnored)
{
  myController->setClipPlaneNormal("DY", 1);
  myController->setClipPlanePosition(0.25);
  const Graphic3d_ClipPlane::Equation aBefore = Plane()->GetEquation();
  for (double aBad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()})
  {
    myController->setClipPlanePosition(aBad);
    EXPECT_DOUBLE_EQ(myController->Section().position, 0.25);
    const Graphic3d_ClipPlane::Equation anAfter = Plane()->GetEquation();
    for (int anIndex = 0; anIndex < 4; ++anIndex)
    {
      EXPECT_TRUE(std::isfinite(anAfter[anIndex]));
      EXPECT_DOUBLE_EQ(anAfter[anIndex], aBefore[anIndex]);
    }
  }
}

TEST_F(CorvistoSection, OffHidesThePlaneAndKeepsItsEquation)
{
  myController->setClipPlaneNormal("DZ", 1);
  myController->setClipPlanePosition(0.5);
  const Graphic3d_ClipPlane::Equation aBefore = Plane()->GetEquation();
  EXPECT_DOUBLE_EQ(myController->setClipPlaneNormal("OFF", 1), 0.5);
  EXPECT_EQ(myController->clipPlaneNormal(), QString("OFF"));
  EXPECT_FALSE(Plane()->IsOn());
  EXPECT_FALSE(IsPrsShown());
  EXPECT_DOUBLE_EQ(Plane()->GetEquation()[3], aBefore[3]);

  myController->showClipHelpers(true);
  EXPECT_TRUE(IsPrsShown());
  myController->showClipHelpers(false);
  EXPECT_FALSE(IsPrsShown());
}

TEST_F(CorvistoSection, TurningTheCappedPlaneOnGivesItTheStyleMaterial)
{
  myController->defaultStyle->material = Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Gold);
  ASSERT_TRUE(Plane()->IsCapping());
  ASSERT_FALSE(Plane()->CappingMaterial().IsEqual(myController->defaultStyle->material));
  myController->setClipPlaneNormal("DX", 1);
  EXPECT_TRUE(Plane()->CappingMaterial().IsEqual(myController->defaultStyle->material));
  EXPECT_TRUE(myController->isClipPlaneCappingOn());

  myController->SetClipPlaneCapping(false);
  EXPECT_FALSE(myController->isClipPlaneCappingOn());
  EXPECT_FALSE(Plane()->IsCapping());
}

// Presentations re-evaluate capping once per change of the capping state, and
// only when the document has content (asking it walks the whole document).
TEST_F(CorvistoSection, CappingIsReevaluatedOncePerChangeWithContent)
{
  struct Case
  {
    bool HasShapes;
    bool ClosedAfterOn;
  };
  for (const Case& aCase : {Case{false, false}, Case{true, true}})
  {
    SCOPED_TRACE(aCase.HasShapes ? "with shapes" : "empty document");
    HeadlessController aController;
    if (aCase.HasShapes)
    {
      aController.AddBoxToDocument(myBox);
    }
    aController.context->Display(new AIS_Shape(myBox), 1, 0, false);
    aController.viewerUpdatePresentations();

    aController.setClipPlaneNormal("DX", 1);
    aController.viewerUpdatePresentations();
    EXPECT_EQ(aController.defaultStyle->isClosed, aCase.ClosedAfterOn);
    EXPECT_FALSE(aController.IsRefreshPending());

    // No change, no second refresh: a flag set by hand stays.
    aController.defaultStyle->isClosed = !aCase.ClosedAfterOn;
    aController.viewerUpdatePresentations();
    EXPECT_EQ(aController.defaultStyle->isClosed, !aCase.ClosedAfterOn);

    aController.defaultStyle->isClosed = true;
    aController.setClipPlaneNormal("OFF", 1);
    aController.viewerUpdatePresentations();
    EXPECT_EQ(aController.defaultStyle->isClosed, !aCase.HasShapes);
  }
}

TEST_F(CorvistoSection, HidingTheModelMakesItsMaterialTransparentWhileCapped)
{
  myController->setClipPlaneNormal("DX", 1);
  myController->SetClipPlaneHideModel(true);
  EXPECT_TRUE(myController->defaultStyle->isCappingOnly);
  EXPECT_TRUE(myController->IsRefreshPending());
  EXPECT_FLOAT_EQ(myController->defaultStyle->ShadingAspect()->Material(Aspect_TOFM_FRONT_SIDE).Transparency(), 1.0f);
  EXPECT_LT(myController->defaultStyle->material.Transparency(), 1.0f) << "the base material keeps its own";

  myController->SetClipPlaneHideModel(false);
  EXPECT_LT(myController->defaultStyle->ShadingAspect()->Material(Aspect_TOFM_FRONT_SIDE).Transparency(), 1.0f);
}
