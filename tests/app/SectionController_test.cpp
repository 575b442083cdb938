#include "app/PointerInput.h"
#include "app/SectionController.h"
#include "services/PersistentSettings.h"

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

// The section plane on a viewer without a display, with a host of its own: a
// box away from the origin plus the walk marker, which sits at the origin in
// world terms.
namespace
{
  //! Box corners: its centre is (10, 15, 25).
  const gp_Pnt THE_MIN(5.0, 5.0, 5.0);
  const gp_Pnt THE_MAX(15.0, 25.0, 45.0);

  class FakeHost : public SectionControllerHost
  {
  public:
    PersistentSettings* HostSettings() const override { return nullptr; }
    const opencascade::handle<CadDocument>& HostDocument() const override { return Document; }
    void AdjustMaterial() override { ++NbAdjustments; }
    void InvalidateView() override {}

    opencascade::handle<CadDocument> Document = new CadDocument(CadDocument::CreateXCAFApp());
    int NbAdjustments = 0;
  };

  //! A viewer without a display and its section plane.
  class HeadlessViewer : public OcctViewer
  {
  public:
    HeadlessViewer()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
      view->SetClipPlanes(clipPlanes);
    }

    //! The presentation update as the controller runs it: the plane's step first.
    void viewerUpdatePresentations() override
    {
      Section.RefreshCapping();
      OcctViewer::viewerUpdatePresentations();
    }

    void AddBoxToDocument(const TopoDS_Shape& theShape) { Host.Document->ShapeTool()->AddShape(theShape, false); }
    bool IsRefreshPending() const { return Section.State().cappingRefreshPending; }

    QRecursiveMutex Mutex;
    FakeHost Host;
    SectionController Section{*this, Mutex, Host};
  };

  class SectionControllerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      myBox = BRepPrimAPI_MakeBox(THE_MIN, THE_MAX).Shape();
      myViewer.reset(new HeadlessViewer());
      myViewer->context->Display(new AIS_Shape(myBox), 1, 0, false);
      // Walk mode shows the screen-centre marker.
      myViewer->navigation.navigationMode = PointerInput::UiNavigateMode_FirstPersonWalk;
      myViewer->viewerUpdatePresentations();
      ASSERT_FALSE(myViewer->walkMarker.IsNull());
      ASSERT_TRUE(myViewer->context->IsDisplayed(myViewer->walkMarker));
    }

    const opencascade::handle<Graphic3d_ClipPlane>& Plane() const { return myViewer->clipPlanes->First(); }
    gp_Pln Pln() const { return Plane()->ToPlane(); }
    bool IsPrsShown() const { return myViewer->context->IsDisplayed(myViewer->Section.State().planePrs); }
    SectionController& Section() { return myViewer->Section; }

    TopoDS_Shape myBox;
    std::unique_ptr<HeadlessViewer> myViewer;
  };

  void expectXYZ(const gp_XYZ& theActual, const gp_XYZ& theExpected, const char* theWhat)
  {
    EXPECT_NEAR(theActual.X(), theExpected.X(), 1e-6) << theWhat;
    EXPECT_NEAR(theActual.Y(), theExpected.Y(), 1e-6) << theWhat;
    EXPECT_NEAR(theActual.Z(), theExpected.Z(), 1e-6) << theWhat;
  }
}

TEST_F(SectionControllerTest, NormalGoesThroughTheCentreOfTheModelNotOfTheMarkers)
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
    Section().SetNormal("OFF", 1, false);
    EXPECT_EQ(Section().SetNormal(aCase.Name, aCase.Direction, false), 0.0);
    EXPECT_TRUE(Plane()->IsOn());
    expectXYZ(Pln().Axis().Direction().XYZ(), aCase.Normal, "normal");
    // Through the centre: the signed distance of the centre is zero.
    EXPECT_NEAR(Pln().Distance(gp_Pnt(10.0, 15.0, 25.0)), 0.0, 1e-6);
    EXPECT_TRUE(IsPrsShown());
    EXPECT_TRUE(Section().State().planePrs->IsPlaneOn());
    EXPECT_EQ(Section().NormalName(), QString(aCase.Name));
  }
}

TEST_F(SectionControllerTest, FlipKeepsTheLocationAndNegatesThePosition)
{
  Section().SetNormal("DX", 1, false);
  Section().SetPosition(0.5);
  const gp_Pnt aBefore = Pln().Location();
  EXPECT_NEAR(aBefore.X(), 10.0 + 0.5 * 10.0 / 2.0, 1e-6);

  EXPECT_DOUBLE_EQ(Section().SetNormal("DX", -1, true), -0.5);
  expectXYZ(Pln().Axis().Direction().XYZ(), gp_XYZ(-1.0, 0.0, 0.0), "flipped normal");
  EXPECT_NEAR(Pln().Distance(aBefore), 0.0, 1e-9);
  EXPECT_EQ(Section().State().flipDirection, -1);

  // The same direction again is no flip: the position stays.
  EXPECT_DOUBLE_EQ(Section().SetNormal("DX", -1, false), -0.5);
  // Another axis starts over in the centre.
  EXPECT_DOUBLE_EQ(Section().SetNormal("DY", 1, false), 0.0);
}

TEST_F(SectionControllerTest, PositionIsClampedToTheBoxForEitherDirection)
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
    Section().SetNormal("OFF", 1, false);
    Section().SetNormal(aCase.Name, aCase.Direction, false);
    Section().SetPosition(aCase.Position);
    EXPECT_DOUBLE_EQ(Section().State().position, std::max(-1.0, std::min(1.0, aCase.Position)));
    const gp_XYZ aNormal = Pln().Axis().Direction().XYZ();
    const double anAlong =
      Pln().Location().XYZ().Dot(gp_XYZ(std::abs(aNormal.X()), std::abs(aNormal.Y()), std::abs(aNormal.Z())));
    EXPECT_NEAR(anAlong, aCase.Expected, 1e-6);
    // The quad is as large as the largest side of the box.
    EXPECT_NEAR(Section().State().planePrs->Attributes()->PlaneAspect()->PlaneXLength(), 40.0, 1e-6);
  }
}

TEST_F(SectionControllerTest, NotFinitePositionsAreIgnored)
{
  Section().SetNormal("DY", 1, false);
  Section().SetPosition(0.25);
  const Graphic3d_ClipPlane::Equation aBefore = Plane()->GetEquation();
  for (double aBad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()})
  {
    Section().SetPosition(aBad);
    EXPECT_DOUBLE_EQ(Section().State().position, 0.25);
    const Graphic3d_ClipPlane::Equation anAfter = Plane()->GetEquation();
    for (int anIndex = 0; anIndex < 4; ++anIndex)
    {
      EXPECT_TRUE(std::isfinite(anAfter[anIndex]));
      EXPECT_DOUBLE_EQ(anAfter[anIndex], aBefore[anIndex]);
    }
  }
}

TEST_F(SectionControllerTest, OffHidesThePlaneAndKeepsItsEquation)
{
  Section().SetNormal("DZ", 1, false);
  Section().SetPosition(0.5);
  const Graphic3d_ClipPlane::Equation aBefore = Plane()->GetEquation();
  EXPECT_DOUBLE_EQ(Section().SetNormal("OFF", 1, false), 0.5);
  EXPECT_EQ(Section().NormalName(), QString("OFF"));
  EXPECT_FALSE(Plane()->IsOn());
  EXPECT_FALSE(IsPrsShown());
  EXPECT_DOUBLE_EQ(Plane()->GetEquation()[3], aBefore[3]);

  Section().ShowHelpers(true);
  EXPECT_TRUE(IsPrsShown());
  Section().ShowHelpers(false);
  EXPECT_FALSE(IsPrsShown());
}

TEST_F(SectionControllerTest, TurningTheCappedPlaneOnGivesItTheStyleMaterial)
{
  myViewer->defaultStyle->material = Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Gold);
  ASSERT_TRUE(Plane()->IsCapping());
  ASSERT_FALSE(Plane()->CappingMaterial().IsEqual(myViewer->defaultStyle->material));
  Section().SetNormal("DX", 1, false);
  EXPECT_TRUE(Plane()->CappingMaterial().IsEqual(myViewer->defaultStyle->material));
  EXPECT_TRUE(Section().IsCappingOn());

  Section().SetCapping(false);
  EXPECT_FALSE(Section().IsCappingOn());
  EXPECT_FALSE(Plane()->IsCapping());
  EXPECT_EQ(myViewer->Host.NbAdjustments, 1) << "the default material follows the capping";
}

// Presentations re-evaluate capping once per change of the capping state, and
// only when the document has content (asking it walks the whole document).
TEST_F(SectionControllerTest, CappingIsReevaluatedOncePerChangeWithContent)
{
  struct Case
  {
    bool HasShapes;
    bool ClosedAfterOn;
  };
  for (const Case& aCase : {Case{false, false}, Case{true, true}})
  {
    SCOPED_TRACE(aCase.HasShapes ? "with shapes" : "empty document");
    HeadlessViewer aViewer;
    if (aCase.HasShapes)
    {
      aViewer.AddBoxToDocument(myBox);
    }
    aViewer.context->Display(new AIS_Shape(myBox), 1, 0, false);
    aViewer.viewerUpdatePresentations();

    aViewer.Section.SetNormal("DX", 1, false);
    aViewer.viewerUpdatePresentations();
    EXPECT_EQ(aViewer.defaultStyle->isClosed, aCase.ClosedAfterOn);
    EXPECT_FALSE(aViewer.IsRefreshPending());

    // No change, no second refresh: a flag set by hand stays.
    aViewer.defaultStyle->isClosed = !aCase.ClosedAfterOn;
    aViewer.viewerUpdatePresentations();
    EXPECT_EQ(aViewer.defaultStyle->isClosed, !aCase.ClosedAfterOn);

    aViewer.defaultStyle->isClosed = true;
    aViewer.Section.SetNormal("OFF", 1, false);
    aViewer.viewerUpdatePresentations();
    EXPECT_EQ(aViewer.defaultStyle->isClosed, !aCase.HasShapes);
  }
}
