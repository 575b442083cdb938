// Camera navigation by the pointer: zoom, pan, twist and orbit drags, and
// input that must move nothing.

#include "viewer/OcctViewer.h"

#include "support/NavigationGlFixture.h"

#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Aspect_NeutralWindow.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Xw_Window.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace NavigationGlFixture;

TEST_F(OcctViewerNavigationGl, ZoomAtCentreAndAtPixel)
{
  struct Case
  {
    std::vector<ZoomParameters> Steps;
    double ScaleRatio; //!< new scale / old scale
  };
  const Case aCases[] = {
    {{ZoomParameters(-1, -1, 50.0)}, 1.0 / 1.5},
    {{ZoomParameters(-1, -1, -50.0)}, 1.5},
    {{ZoomParameters(-1, 5, 50.0)}, 1.0 / 1.5}, // one negative coordinate: at the centre
    {{ZoomParameters(-1, -1, 50.0), ZoomParameters(-1, -1, 50.0)}, 1.0 / 2.25},
    {{ZoomParameters(100, 100, 50.0)}, 0.5},
    {{ZoomParameters(500, 60, -50.0)}, 2.0},
    {{ZoomParameters(100, 100, 50.9)}, 0.5}, // truncated to 50
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << "first step (" << aCase.Steps[0].x << ", " << aCase.Steps[0].y << ", "
                                    << aCase.Steps[0].delta << ") of " << aCase.Steps.size());
    view()->FitAll(0.01, false);
    const double aScale = cam()->Scale();
    const ZoomParameters& aFirst = aCase.Steps.front();
    const bool isAtPixel = aFirst.x >= 0 && aFirst.y >= 0;
    const gp_XY aPixel = isAtPixel ? gp_XY(aFirst.x, aFirst.y) : gp_XY(THE_WIDTH / 2, THE_HEIGHT / 2);
    const gp_XYZ aFixed = worldAt(aPixel.X(), aPixel.Y());
    req().zoomSteps = aCase.Steps;
    frame(1.0);
    EXPECT_TRUE(req().zoomSteps.empty());
    EXPECT_NEAR(aCase.ScaleRatio, cam()->Scale() / aScale, 1e-6);
    // The point under the zoom's pixel stays there (about one pixel of rounding).
    const gp_XY anAfter = pixelOf(aFixed);
    EXPECT_NEAR(aPixel.X(), anAfter.X(), 1.0);
    EXPECT_NEAR(aPixel.Y(), anAfter.Y(), 1.0);
  }
}

TEST_F(OcctViewerNavigationGl, BadZoomDeltas)
{
  const double aNan = std::numeric_limits<double>::quiet_NaN();
  const double anInf = std::numeric_limits<double>::infinity();
  struct Case
  {
    ZoomParameters Step;
    double MinRatio, MaxRatio; //!< bounds of new scale / old scale
  };
  const Case aCases[] = {
    {ZoomParameters(-1, -1, aNan), 1.0, 1.0},
    {ZoomParameters(-1, -1, anInf), 1.0, 1.0},
    {ZoomParameters(-1, -1, -anInf), 1.0, 1.0},
    {ZoomParameters(100, 100, aNan), 1.0, 1.0},
    {ZoomParameters(100, 100, anInf), 1.0, 1.0},
    // Huge deltas are clamped to 1e4: at most x101 at the centre, x201 at a pixel.
    {ZoomParameters(-1, -1, 1e300), 1.0 / 101.0 - 1e-9, 1.0 / 101.0 + 1e-9},
    {ZoomParameters(-1, -1, -1e300), 101.0 - 1e-6, 101.0 + 1e-6},
    {ZoomParameters(100, 100, 1e300), 1e-6, 1.0 / 100.0},
    {ZoomParameters(100, 100, -3e9), 100.0, 1e6},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << "(" << aCase.Step.x << ", " << aCase.Step.y << ", " << aCase.Step.delta << ")");
    view()->FitAll(0.01, false);
    const double aScale = cam()->Scale();
    req().zoomSteps = {aCase.Step};
    EXPECT_NO_THROW(frame(1.0));
    const CameraState anAfter(cam());
    EXPECT_TRUE(anAfter.IsFinite());
    EXPECT_GE(anAfter.Scale / aScale, aCase.MinRatio);
    EXPECT_LE(anAfter.Scale / aScale, aCase.MaxRatio);
  }
}

TEST_F(OcctViewerNavigationGl, PanAndTwistMoveTheImage)
{
  // A point off the view centre: on the box, right of and above the centre.
  const gp_XYZ aPnt = worldAt(THE_WIDTH * 0.75, THE_HEIGHT * 0.25);

  const gp_XY aBefore = pixelOf(aPnt);
  req().toPan = true;
  req().panDelta = Graphic3d_Vec2i(10, 20);
  frame(1.0);
  endDrag();
  const gp_XY aPanned = pixelOf(aPnt);
  EXPECT_NEAR(aBefore.X() + 10.0, aPanned.X(), 0.5);
  EXPECT_NEAR(aBefore.Y() - 20.0, aPanned.Y(), 0.5); // 20 up
  const gp_XY aCentreNow = pixelOf(cam()->Center().XYZ());

  // Twist 0.1 rad: the image turns clockwise about the camera centre, which
  // on screen (y down) is an increasing angle.
  const gp_XY anArm = aPanned - aCentreNow;
  req().toRotateZ = true;
  req().zRotationAngle = 0.1;
  frame(2.0);
  endDrag();
  const gp_XY aTwisted = pixelOf(aPnt) - aCentreNow;
  EXPECT_NEAR(anArm.Modulus(), aTwisted.Modulus(), 1e-6);
  EXPECT_NEAR(std::atan2(anArm.Y(), anArm.X()) + 0.1, std::atan2(aTwisted.Y(), aTwisted.X()), 1e-9);

  // Walk mode takes neither.
  myViewer->navigation.navigationMode = 2;
  const CameraState aWalk(cam());
  req().toPan = true;
  req().toRotateZ = true;
  frame(3.0);
  endDrag();
  expectSameCamera(aWalk, CameraState(cam()));
}

TEST_F(OcctViewerNavigationGl, OrbitCentreModes)
{
  const gp_XYZ aBoxCentre = boxCenter();
  const gp_XYZ anOldCentre(1.0, 2.0, 3.0);
  const struct
  {
    int Mode;
    const char* Expected;
  } aCases[] = {
    {0, "gravity point"}, {2, "picked at the window centre"},
    {3, "camera centre"}, {4, "scene box centre"},
    {5, "unchanged"},     {-1, "unchanged"},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Expected);
    view()->FitAll(0.01, false);
    myViewer->navigation.rotationCenterMode = aCase.Mode;
    myViewer->navigation.rotationCenter = gp_Pnt(anOldCentre);
    const gp_XYZ aGravity = myViewer->context->GravityPoint(view()).XYZ();
    const CameraState aBefore(cam());
    req().toStartRotation = true;
    req().rotationStart = Graphic3d_Vec2d(10.0, 10.0);
    frame(1.0);
    endDrag();
    const gp_XYZ aCentre = myViewer->navigation.rotationCenter.XYZ();
    switch (aCase.Mode)
    {
    case 0:
      expectNear(aGravity, aCentre, 1e-9, "centre");
      break;
    case 2:
    {
      // On the box surface, seen at the window centre.
      const gp_XY aPixel = pixelOf(aCentre);
      EXPECT_NEAR(THE_WIDTH / 2, aPixel.X(), 1.0);
      EXPECT_NEAR(THE_HEIGHT / 2, aPixel.Y(), 1.0);
      EXPECT_EQ(1, myViewer->navigation.lastPickedIndex);
      for (int aCoord = 1; aCoord <= 3; ++aCoord)
      {
        EXPECT_NEAR(aBoxCentre.Coord(aCoord), aCentre.Coord(aCoord), 15.0 + 1e-6);
      }
      break;
    }
    case 3:
      expectNear(aBefore.Center, aCentre, 1e-9, "centre");
      break;
    case 4:
      expectNear(aBoxCentre, aCentre, 1e-6, "centre");
      break;
    default:
      expectNear(anOldCentre, aCentre, 0.0, "centre");
      break;
    }
    // Starting a drag does not move the camera.
    expectSameCamera(aBefore, CameraState(cam()));
  }
}

TEST_F(OcctViewerNavigationGl, OrbitAboutPickedPoint)
{
  myViewer->navigation.rotationCenterMode = 1;
  const Graphic3d_Vec2d aStart(THE_WIDTH * 0.5, THE_HEIGHT * 0.5);
  req().toStartRotation = true;
  req().rotationStart = aStart;
  frame(1.0);
  endDrag();
  ASSERT_EQ(1, myViewer->navigation.lastPickedIndex);
  const gp_XYZ aPicked = myViewer->navigation.rotationCenter.XYZ();
  const gp_XYZ aDirBefore = cam()->Direction().XYZ();
  // Seen where the drag started (within OCCT's half-pixel convention).
  const gp_XY aPickedPixel = pixelOf(aPicked);
  EXPECT_NEAR(aStart.x(), aPickedPixel.X(), 1.0);
  EXPECT_NEAR(aStart.y(), aPickedPixel.Y(), 1.0);

  for (const Graphic3d_Vec2d& aTarget : {Graphic3d_Vec2d(380.0, 200.0), Graphic3d_Vec2d(150.0, 400.0)})
  {
    req().toRotate = true;
    req().rotationTarget = aTarget;
    frame(2.0);
    endDrag();
    const gp_XY aPixel = pixelOf(aPicked);
    EXPECT_NEAR(aPickedPixel.X(), aPixel.X(), 1e-4);
    EXPECT_NEAR(aPickedPixel.Y(), aPixel.Y(), 1e-4);
    EXPECT_LT(cam()->Direction().XYZ().Dot(aDirBefore), 0.99);
  }

  // Nothing under a new drag's start: the centre stays.
  req().toStartRotation = true;
  req().rotationStart = Graphic3d_Vec2d(2.0, 2.0);
  frame(3.0);
  endDrag();
  EXPECT_EQ(-1, myViewer->navigation.lastPickedIndex);
  expectNear(aPicked, myViewer->navigation.rotationCenter.XYZ(), 0.0, "centre");
}

TEST_F(OcctViewerNavigationGl, OrbitDragAcrossTheWidthIsHalfATurn)
{
  myViewer->navigation.rotationCenterMode = 3;
  const CameraState aBefore(cam());
  req().toStartRotation = true;
  req().rotationStart = Graphic3d_Vec2d(0.0, 240.0);
  frame(1.0);
  endDrag();
  req().toRotate = true;
  req().rotationTarget = Graphic3d_Vec2d(THE_WIDTH, 240.0);
  frame(2.0);
  endDrag();
  const CameraState anAfter(cam());
  expectNear(aBefore.Center, anAfter.Center, 1e-6, "centre");
  expectNear(aBefore.Dir().Reversed(), anAfter.Dir(), 1e-6, "direction");
  expectNear(aBefore.Up, anAfter.Up, 1e-6, "up");
}

TEST_F(OcctViewerNavigationGl, EmptyWindowGivesNoNaN)
{
  // A window of 0 x 0 pixels (a minimised item) on the same native window.
  std::unique_ptr<OcctViewer> aViewer(new OcctViewer());
  aViewer->createV3dViewer(new OpenGl_GraphicDriver(myDisplay, true));
  aViewer->createAisContext();
  aViewer->view = new OcctView(aViewer->viewer);
  Handle(Xw_Window) aNative = new Xw_Window(myDisplay, "vmx_navigation_gl_test_empty", 0, 0, 64, 64);
  aNative->SetVirtual(true);
  Handle(Aspect_NeutralWindow) anEmpty = new Aspect_NeutralWindow();
  anEmpty->SetNativeHandle(aNative->NativeHandle());
  anEmpty->SetSize(0, 0);
  aViewer->view->SetWindow(anEmpty);
  aViewer->context->Display(new AIS_Shape(BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape()), AIS_Shaded, 0, false);
  aViewer->view->FitAll(0.01, false);

  OcctViewInputBuffer& aReq = aViewer->viewInput.frameBuffer;
  for (int aMode : {0, 2})
  {
    SCOPED_TRACE(testing::Message() << "mode " << aMode);
    aViewer->navigation.navigationMode = aMode;
    aViewer->navigation.rotationCenterMode = 1;
    const CameraState aBefore(aViewer->view->Camera());
    aReq.toPan = true;
    aReq.panDelta = Graphic3d_Vec2i(10, 10);
    aReq.toStartRotation = true;
    aReq.rotationStart = Graphic3d_Vec2d(5.0, 5.0);
    aReq.toRotate = true;
    aReq.rotationTarget = Graphic3d_Vec2d(50.0, 70.0);
    aReq.zoomSteps = {ZoomParameters(3, 3, 50.0)};
    aViewer->viewInput.timer.Reset(1.0 + aMode);
    EXPECT_NO_THROW(aViewer->viewerCameraActions());
    const CameraState anAfter(aViewer->view->Camera());
    EXPECT_TRUE(anAfter.IsFinite());
    expectNear(aBefore.Eye, anAfter.Eye, 1e-9, "eye");
    expectNear(aBefore.Center, anAfter.Center, 1e-9, "centre");
  }
  aViewer->view->Remove();
}

TEST_F(OcctViewerNavigationGl, NonFiniteDragsAndTwistsMoveNothing)
{
  const double aNan = std::numeric_limits<double>::quiet_NaN();
  const double anInf = std::numeric_limits<double>::infinity();
  for (int aMode : {0, 1, 2})
  {
    for (double aBad : {aNan, anInf})
    {
      SCOPED_TRACE(testing::Message() << "mode " << aMode << " value " << aBad);
      myViewer->navigation.navigationMode = aMode;
      myViewer->navigation.rotationCenterMode = 3;
      const CameraState aBefore(cam());
      req().toStartRotation = true;
      req().rotationStart = Graphic3d_Vec2d(100.0, 100.0);
      req().toRotate = true;
      req().rotationTarget = Graphic3d_Vec2d(aBad, 200.0);
      req().toRotateZ = true;
      req().zRotationAngle = aBad;
      EXPECT_NO_THROW(frame(1.0));
      endDrag();
      const CameraState anAfter(cam());
      EXPECT_TRUE(anAfter.IsFinite());
      expectSameCamera(aBefore, anAfter, 1e-9);
    }
  }
}
