#include "viewer/OcctViewer.h"

#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Aspect_NeutralWindow.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Standard_Failure.hxx>
#include <Xw_Window.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <unistd.h>

namespace
{
  const int THE_WIDTH = 640;
  const int THE_HEIGHT = 480;

  //! The box of the scene: 10 x 20 x 30 away from the origin, so the scene size is 30.
  const gp_Pnt THE_BOX_MIN(5.0, -3.0, 7.0);
  const double THE_SCENE_SIZE = 30.0;

  //! A display connection; a busy X server refuses now and then, so retry
  //! for about a second before failing.
  Handle(Aspect_DisplayConnection) openDisplay()
  {
    for (int anAttempt = 0;; ++anAttempt)
    {
      try
      {
        return new Aspect_DisplayConnection();
      }
      catch (const Standard_Failure&)
      {
        if (anAttempt >= 50)
        {
          throw;
        }
        usleep(20000);
      }
    }
  }

  gp_XYZ rotated(const gp_XYZ& thePnt, const gp_Ax1& theAxis, double theAngle)
  {
    gp_Trsf aTrsf;
    aTrsf.SetRotation(theAxis, theAngle);
    gp_XYZ aPnt = thePnt;
    aTrsf.Transforms(aPnt);
    return aPnt;
  }

  void expectNear(const gp_XYZ& theExpected, const gp_XYZ& theActual, double theTol, const char* theWhat)
  {
    EXPECT_NEAR(0.0, (theExpected - theActual).Modulus(), theTol)
      << theWhat << ": expected (" << theExpected.X() << ", " << theExpected.Y() << ", " << theExpected.Z()
      << "), got (" << theActual.X() << ", " << theActual.Y() << ", " << theActual.Z() << ")";
  }

  //! Eye, centre and up of a camera at one moment.
  struct CameraState
  {
    gp_XYZ Eye, Center, Up;
    double Scale;

    explicit CameraState(const Handle(Graphic3d_Camera)& theCam)
    : Eye(theCam->Eye().XYZ()),
      Center(theCam->Center().XYZ()),
      Up(theCam->Up().XYZ()),
      Scale(theCam->Scale())
    {
    }

    gp_XYZ Dir() const { return (Center - Eye).Normalized(); }
    gp_XYZ Right() const { return Dir().Crossed(Up).Normalized(); }
    bool IsFinite() const
    {
      for (const gp_XYZ& aXyz : {Eye, Center, Up})
      {
        if (!std::isfinite(aXyz.X()) || !std::isfinite(aXyz.Y()) || !std::isfinite(aXyz.Z()))
        {
          return false;
        }
      }
      return std::isfinite(Scale);
    }
  };

  void expectSameCamera(const CameraState& theExpected, const CameraState& theActual, double theTol = 1e-9)
  {
    expectNear(theExpected.Eye, theActual.Eye, theTol, "eye");
    expectNear(theExpected.Center, theActual.Center, theTol, "centre");
    expectNear(theExpected.Up, theActual.Up, theTol, "up");
    EXPECT_NEAR(theExpected.Scale, theActual.Scale, theTol * theExpected.Scale);
  }

  //! The viewer set up as the item does it, with an own-context driver and a
  //! virtual 640 x 480 window, showing the box; the iso camera fits it.
  class OcctViewerNavigationGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_NO_THROW(myDisplay = openDisplay());
      myViewer.reset(new OcctViewer());
      myViewer->createV3dViewer(new OpenGl_GraphicDriver(myDisplay, true));
      myViewer->createAisContext();
      myViewer->view = new OcctView(myViewer->viewer);
      Handle(Xw_Window) aWindow = new Xw_Window(myDisplay, "vmx_navigation_gl_test", 0, 0, THE_WIDTH, THE_HEIGHT);
      aWindow->SetVirtual(true);
      myViewer->view->SetWindow(aWindow);

      myBox = new AIS_Shape(BRepPrimAPI_MakeBox(THE_BOX_MIN, 10.0, 20.0, 30.0).Shape());
      myViewer->context->Display(myBox, AIS_Shaded, 0, false);
      view()->SetProj(V3d_XposYnegZpos);
      view()->Redraw(); // gives the camera the window's aspect, which picking uses
      view()->FitAll(0.01, false);
      frame(0.0); // the clock's first reading
    }

    void TearDown() override
    {
      if (myViewer && !myViewer->view.IsNull())
      {
        myViewer->view->Remove();
      }
      myViewer.reset();
    }

    const Handle(OcctView)& view() const { return myViewer->view; }
    Handle(Graphic3d_Camera) cam() const { return myViewer->view->Camera(); }
    OcctViewInputBuffer& req() { return myViewer->viewInput.frameBuffer; }
    OcctVKeySet& keys() { return myViewer->viewInput.keys; }

    //! One camera step at clock time theTime, then the item's end-of-frame
    //! clearing of the one-shot drag requests.
    void frame(double theTime)
    {
      myViewer->viewInput.timer.Reset(theTime);
      myViewer->viewerCameraActions();
    }

    void endDrag()
    {
      req().toStartRotation = false;
      req().toRotate = false;
      req().toPan = false;
      req().toRotateZ = false;
    }

    //! Window pixel (y down) of a world point, unrounded.
    gp_XY pixelOf(const gp_XYZ& thePnt) const
    {
      const gp_Pnt aNdc = cam()->Project(gp_Pnt(thePnt));
      return gp_XY((aNdc.X() + 1.0) * 0.5 * THE_WIDTH, (1.0 - aNdc.Y()) * 0.5 * THE_HEIGHT);
    }

    //! A world point seen at a window pixel (on the plane through the camera centre).
    gp_XYZ worldAt(double theX, double theY) const
    {
      const gp_Pnt aCenterNdc = cam()->Project(cam()->Center());
      return cam()
        ->UnProject(gp_Pnt(2.0 * theX / THE_WIDTH - 1.0, 1.0 - 2.0 * theY / THE_HEIGHT, aCenterNdc.Z()))
        .XYZ();
    }

    gp_XYZ boxCenter() const { return THE_BOX_MIN.XYZ() + gp_XYZ(5.0, 10.0, 15.0); }

    Handle(Aspect_DisplayConnection) myDisplay;
    std::unique_ptr<OcctViewer> myViewer;
    Handle(AIS_Shape) myBox;
  };
}

TEST_F(OcctViewerNavigationGl, HeldKeysMoveByModeAndShift)
{
  // Held 2 s over frames at 0, 1 and 2: 2 s of motion at 0.1 scene size per second.
  struct Case
  {
    int Mode;
    OcctVKey Key;
    bool Shift;
    gp_XYZ Seconds; //!< expected seconds of motion along (direction, right, up)
  };
  const Case aCases[] = {
    {2, OcctVKey_NavForward, false, gp_XYZ(2, 0, 0)},
    {2, OcctVKey_NavForward, true, gp_XYZ(6, 0, 0)},
    {1, OcctVKey_NavForward, true, gp_XYZ(6, 0, 0)},
    {0, OcctVKey_NavForward, true, gp_XYZ(2, 0, 0)}, // Shift does nothing in orbit
    {2, OcctVKey_NavBackward, false, gp_XYZ(-2, 0, 0)},
    {2, OcctVKey_NavSlideLeft, true, gp_XYZ(0, -6, 0)},
    {0, OcctVKey_NavSlideRight, false, gp_XYZ(0, 2, 0)},
    {2, OcctVKey_NavSlideUp, true, gp_XYZ(0, 0, 2)}, // vertical ignores Shift
    {1, OcctVKey_NavSlideDown, false, gp_XYZ(0, 0, -2)},
  };
  double aTime = 10.0;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << "mode " << aCase.Mode << " key " << aCase.Key << " shift " << aCase.Shift);
    myViewer->navigation.navigationMode = aCase.Mode;
    frame(aTime);
    const CameraState aBefore(cam());
    if (aCase.Shift)
    {
      keys().KeyDown(OcctVKey_Shift, aTime);
    }
    keys().KeyDown(aCase.Key, aTime);
    myViewer->viewInput.isCameraMoved = false;
    frame(aTime + 1.0);
    EXPECT_TRUE(myViewer->viewInput.isCameraMoved);
    frame(aTime + 2.0);
    keys().Reset();

    const CameraState anAfter(cam());
    const gp_XYZ aMove =
      (aBefore.Dir() * aCase.Seconds.X() + aBefore.Right() * aCase.Seconds.Y() + aBefore.Up * aCase.Seconds.Z())
      * (0.1 * THE_SCENE_SIZE);
    expectNear(aBefore.Eye + aMove, anAfter.Eye, 1e-6, "eye");
    expectNear(aBefore.Center + aMove, anAfter.Center, 1e-6, "centre");
    expectNear(aBefore.Up, anAfter.Up, 1e-9, "up");
    aTime += 10.0;
  }

  // With nothing held, nothing moves and the mark stays clear.
  myViewer->viewInput.isCameraMoved = false;
  const CameraState aBefore(cam());
  frame(aTime);
  EXPECT_FALSE(myViewer->viewInput.isCameraMoved);
  expectSameCamera(aBefore, CameraState(cam()));
}

TEST_F(OcctViewerNavigationGl, TapMovesOnce)
{
  myViewer->navigation.navigationMode = 2;
  frame(1.0);
  const CameraState aBefore(cam());
  keys().KeyDown(OcctVKey_NavForward, 1.2);
  keys().KeyUp(OcctVKey_NavForward, 1.25);
  frame(2.0);
  const CameraState aTapped(cam());
  expectNear(aBefore.Eye + aBefore.Dir() * (0.05 * 0.1 * THE_SCENE_SIZE), aTapped.Eye, 1e-6, "eye after the tap");
  frame(3.0);
  expectSameCamera(aTapped, CameraState(cam()));
}

TEST_F(OcctViewerNavigationGl, RotationKeysTurnAboutEyeOrCentre)
{
  enum Pivot
  {
    AtEye,
    AtCenter
  };
  enum Axis
  {
    AlongUp,
    AlongRight,
    AlongDir
  };
  struct Case
  {
    const char* Name;
    int Mode;
    std::vector<OcctVKey> Keys;
    Pivot Through;
    Axis Along;
    double Angle; //!< radians after 1 s
  };
  const Case aCases[] = {
    {"yaw left", 0, {OcctVKey_NavYawLeft}, AtEye, AlongUp, 0.5},
    {"yaw right", 0, {OcctVKey_NavYawRight}, AtEye, AlongUp, -0.5},
    {"both yaws: right wins", 0, {OcctVKey_NavYawLeft, OcctVKey_NavYawRight}, AtEye, AlongUp, -0.5},
    {"pitch up", 0, {OcctVKey_NavPitchUp}, AtEye, AlongRight, -0.5},
    {"pitch down", 0, {OcctVKey_NavPitchDown}, AtEye, AlongRight, 0.5},
    {"roll ccw", 0, {OcctVKey_NavRollCCW}, AtCenter, AlongDir, -0.5},
    {"roll cw", 0, {OcctVKey_NavRollCW}, AtCenter, AlongDir, 0.5},
    {"roll cw in walk mode", 2, {OcctVKey_NavRollCW}, AtCenter, AlongDir, 0.5},
  };
  double aTime = 10.0;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    myViewer->navigation.navigationMode = aCase.Mode;
    frame(aTime);
    const CameraState aBefore(cam());
    for (OcctVKey aKey : aCase.Keys)
    {
      keys().KeyDown(aKey, aTime);
    }
    frame(aTime + 1.0);
    keys().Reset();

    const gp_XYZ aPivot = aCase.Through == AtEye ? aBefore.Eye : aBefore.Center;
    const gp_XYZ aDir = aCase.Along == AlongUp      ? aBefore.Up
                        : aCase.Along == AlongRight ? aBefore.Right()
                                                    : aBefore.Dir();
    const gp_Ax1 anAxis{gp_Pnt(aPivot), gp_Dir(aDir)};
    const CameraState anAfter(cam());
    expectNear(rotated(aBefore.Eye, anAxis, aCase.Angle), anAfter.Eye, 1e-6, "eye");
    expectNear(rotated(aBefore.Center, anAxis, aCase.Angle), anAfter.Center, 1e-6, "centre");
    expectNear(rotated(aBefore.Up, gp_Ax1(gp::Origin(), gp_Dir(aDir)), aCase.Angle), anAfter.Up, 1e-9, "up");
    aTime += 10.0;
  }
}

TEST_F(OcctViewerNavigationGl, OrbitKeysWaitWhileDragging)
{
  const struct
  {
    int Mode;
    bool IsStart, IsRotating;
    bool IsMoved;
  } aCases[] = {
    {0, false, true, false},
    {0, true, false, false},
    {2, false, true, true},
  };
  double aTime = 10.0;
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << "mode " << aCase.Mode << " start " << aCase.IsStart << " rotating "
                                    << aCase.IsRotating);
    myViewer->navigation.navigationMode = aCase.Mode;
    // A drag that stays where it started: no rotation of its own.
    req().rotationStart = req().rotationTarget = Graphic3d_Vec2d(320.0, 240.0);
    frame(aTime);
    const gp_XYZ anEye = cam()->Eye().XYZ();
    keys().KeyDown(OcctVKey_NavForward, aTime);
    req().toStartRotation = aCase.IsStart;
    req().toRotate = aCase.IsRotating;
    frame(aTime + 1.0);
    endDrag();
    keys().Reset();
    const gp_XYZ aStep = cam()->Eye().XYZ() - anEye;
    if (aCase.IsMoved)
    {
      EXPECT_NEAR(0.1 * THE_SCENE_SIZE, aStep.Modulus(), 1e-6);
    }
    else
    {
      EXPECT_NEAR(0.0, aStep.Modulus(), 1e-9);
    }
    aTime += 10.0;
  }
}

TEST_F(OcctViewerNavigationGl, ThrustArmsThenMoves)
{
  myViewer->navigation.navigationMode = 1;
  frame(1.0);
  const CameraState aBefore(cam());

  myViewer->viewInput.thrust = 0.5f;
  myViewer->viewInput.isCameraMoved = false;
  frame(3.0); // arms only: the 2 s since the last frame are not flown
  EXPECT_TRUE(myViewer->viewInput.isThrustArmed);
  EXPECT_TRUE(myViewer->viewInput.isCameraMoved);
  expectSameCamera(aBefore, CameraState(cam()));

  frame(3.4);
  expectNear(aBefore.Eye + aBefore.Dir() * (0.4 * 0.5 * 0.1 * THE_SCENE_SIZE), cam()->Eye().XYZ(), 1e-6, "eye");

  myViewer->viewInput.thrust = 0.0f;
  myViewer->viewInput.isCameraMoved = false;
  const CameraState aStopped(cam());
  frame(5.0);
  EXPECT_FALSE(myViewer->viewInput.isThrustArmed);
  EXPECT_FALSE(myViewer->viewInput.isCameraMoved);
  expectSameCamera(aStopped, CameraState(cam()));

  // Turned on again later: the first frame arms again instead of jumping.
  myViewer->viewInput.thrust = 0.5f;
  frame(50.0);
  expectSameCamera(aStopped, CameraState(cam()));
}

TEST_F(OcctViewerNavigationGl, PresetsMatchStandardOrientations)
{
  const struct
  {
    OcctVKey Key;
    V3d_TypeOfOrientation Peer;
  } aCases[] = {
    {OcctVKey_ViewLeft, V3d_Xneg},         {OcctVKey_ViewRight, V3d_Xpos},        {OcctVKey_ViewTop, V3d_Ypos},
    {OcctVKey_ViewBottom, V3d_Yneg},       {OcctVKey_ViewFront, V3d_Zpos},        {OcctVKey_ViewBack, V3d_Zneg},
    {OcctVKey_ViewIso1, V3d_XposYposZpos}, {OcctVKey_ViewIso2, V3d_XnegYposZneg},
  };
  // An arbitrary camera, panned away from the origin and zoomed.
  Handle(Graphic3d_Camera) aStart = new Graphic3d_Camera(cam());
  aStart->SetEyeAndCenter(gp_Pnt(30.0, 40.0, 50.0), gp_Pnt(1.0, 2.0, 3.0));
  aStart->SetUp(gp::DZ());
  aStart->OrthogonalizeUp();
  aStart->SetScale(123.0);
  const Handle(Graphic3d_Camera) aSaved = new Graphic3d_Camera(cam());
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << "key " << aCase.Key);
    cam()->Copy(aStart);
    view()->SetProj(aCase.Peer, true);
    const gp_XYZ aPeerDir = cam()->Direction().XYZ();
    gp_XYZ aPeerUp = cam()->Up().XYZ();
    if (aCase.Key == OcctVKey_ViewBottom)
    {
      // The peer looks up from below with -Z up; ours keeps +Z.
      expectNear(gp_XYZ(0, 0, -1), aPeerUp, 1e-9, "peer up");
      aPeerUp.Reverse();
    }

    Handle(Graphic3d_Camera) aCam = new Graphic3d_Camera(aStart);
    OcctViewer::setViewOrientation(aCam, aCase.Key);
    expectNear(aPeerDir, aCam->Direction().XYZ(), 1e-9, "direction");
    expectNear(aPeerUp, aCam->Up().XYZ(), 1e-9, "up");
    expectNear(gp_XYZ(0, 0, 0), aCam->Center().XYZ(), 1e-9, "centre");
    EXPECT_NEAR(aStart->Distance(), aCam->Distance(), 1e-9);
    EXPECT_NEAR(123.0, aCam->Scale(), 1e-9);
  }
  cam()->Copy(aSaved);

  // Other codes leave the camera alone.
  for (int aCode : {0, 70, 75, 84, 102, 500})
  {
    Handle(Graphic3d_Camera) aCam = new Graphic3d_Camera(aStart);
    OcctViewer::setViewOrientation(aCam, OcctVKey(aCode));
    expectSameCamera(CameraState(aStart), CameraState(aCam));
  }
}

TEST_F(OcctViewerNavigationGl, PresetRequestFitsSelectionOrAll)
{
  Handle(AIS_Shape) aFar = new AIS_Shape(BRepPrimAPI_MakeBox(gp_Pnt(200.0, 200.0, 200.0), 4.0, 4.0, 4.0).Shape());
  myViewer->context->Display(aFar, AIS_Shaded, 0, false);
  const gp_XYZ aFarCenter(202.0, 202.0, 202.0);
  const auto isInView = [&](const gp_XYZ& thePnt)
  {
    const gp_XY aPixel = pixelOf(thePnt);
    return aPixel.X() >= 0.0 && aPixel.X() <= THE_WIDTH && aPixel.Y() >= 0.0 && aPixel.Y() <= THE_HEIGHT;
  };

  for (bool isFarSelected : {false, true})
  {
    SCOPED_TRACE(isFarSelected ? "far box selected" : "nothing selected");
    if (isFarSelected)
    {
      myViewer->context->SetSelected(aFar, false);
    }
    // Start somewhere that shows neither box.
    cam()->SetEyeAndCenter(gp_Pnt(-1000.0, 0.0, 0.0), gp_Pnt(-1100.0, 0.0, 0.0));
    cam()->SetScale(1.0);
    req().toSetViewPreset = true;
    req().viewPresetKey = OcctVKey_ViewFront;
    frame(1.0);
    EXPECT_FALSE(req().toSetViewPreset);
    EXPECT_FALSE(req().toFitAll);
    EXPECT_FALSE(req().fitToSelection);
    expectNear(gp_XYZ(0, 0, -1), cam()->Direction().XYZ(), 1e-9, "direction");
    expectNear(gp_XYZ(0, 1, 0), cam()->Up().XYZ(), 1e-9, "up");
    EXPECT_TRUE(isInView(aFarCenter));
    EXPECT_EQ(!isFarSelected, isInView(boxCenter()));
    if (isFarSelected)
    {
      // The 4-unit box fills the view's height.
      EXPECT_GT(std::abs(pixelOf(aFarCenter + gp_XYZ(0, 2, 0)).Y() - pixelOf(aFarCenter - gp_XYZ(0, 2, 0)).Y()),
                0.8 * THE_HEIGHT);
    }
  }
}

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

TEST_F(OcctViewerNavigationGl, FirstPersonLook)
{
  // Level camera looking along +Y with Z up.
  const auto levelCamera = [&]()
  {
    cam()->SetEyeAndCenter(gp_Pnt(0.0, -100.0, 0.0), gp::Origin());
    cam()->SetUp(gp::DZ());
    cam()->OrthogonalizeUp();
  };

  // Flight: the yaw key turns 1 rad per second of holding, about world Z.
  myViewer->navigation.navigationMode = 1;
  levelCamera();
  frame(10.0);
  keys().KeyDown(OcctVKey_NavYawLeft, 10.0);
  frame(11.0);
  keys().Reset();
  endDrag();
  expectNear(gp_XYZ(0.0, -100.0, 0.0), cam()->Eye().XYZ(), 1e-9, "eye");
  expectNear(gp_XYZ(std::cos(M_PI_2 + 1.0), std::sin(M_PI_2 + 1.0), 0.0), cam()->Direction().XYZ(), 1e-9, "direction");

  // Walk: mouse-look over the full window height stops at 89 degrees of pitch.
  myViewer->navigation.navigationMode = 2;
  const double aMaxPitch = 89.0 * M_PI / 180.0;
  const struct
  {
    double FromY, ToY;
    double DirZ;
  } aDrags[] = {
    {480.0, 0.0, std::sin(aMaxPitch)},    // up: look up
    {0.0, 480.0, -std::sin(aMaxPitch)},   // down
    {240.0, 120.0, std::sin(M_PI / 8.0)}, // a quarter of the height: 22.5 degrees
  };
  for (const auto& aDrag : aDrags)
  {
    SCOPED_TRACE(testing::Message() << "drag from y " << aDrag.FromY << " to " << aDrag.ToY);
    levelCamera();
    req().toStartRotation = true;
    req().rotationStart = Graphic3d_Vec2d(320.0, aDrag.FromY);
    req().toRotate = true;
    req().rotationTarget = Graphic3d_Vec2d(320.0, aDrag.ToY);
    frame(20.0);
    endDrag();
    EXPECT_NEAR(aDrag.DirZ, cam()->Direction().Z(), 1e-9);
    EXPECT_NEAR(0.0, cam()->Direction().X(), 1e-9);
    EXPECT_GT(cam()->Up().Z(), 0.0);
    expectNear(gp_XYZ(0.0, -100.0, 0.0), cam()->Eye().XYZ(), 1e-9, "eye");
  }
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
