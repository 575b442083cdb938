// Camera navigation by keys: held and tapped keys, rotation, thrust, the
// standard orientations and the first-person look.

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
