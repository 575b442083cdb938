// The camera step of the viewer and the standard orientations.
#include "viewer/OcctViewer.h"

#include <Graphic3d_Camera.hxx>
#include <StdSelect_ViewerSelector3d.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
  //! Largest mouse-look pitch: 89 degrees.
  const double THE_MAX_PITCH = 1.5533430342749532;

  //! Largest zoom delta taken from one request: far beyond any wheel, and
  //! small enough to truncate to an int.
  const double THE_MAX_ZOOM_DELTA = 1.0e4;

  bool isSet(double theValue) { return std::abs(theValue) > DBL_MIN; }

  //! Pixel size of the view's window; false without a window or with an empty one
  //! (every pixel-based operation divides by it).
  bool windowPixels(const Handle(V3d_View)& theView, int& theWidth, int& theHeight)
  {
    theWidth = theHeight = 0;
    if (theView->Window().IsNull())
    {
      return false;
    }
    theView->Window()->Size(theWidth, theHeight);
    return theWidth > 0 && theHeight > 0;
  }

  //! Largest extent of the scene box; 0.001 for an empty or flat scene.
  double sceneSize(const Handle(V3d_View)& theView)
  {
    const Bnd_Box aBox = theView->View()->MinMaxValues(false);
    if (aBox.IsVoid())
    {
      return 0.001;
    }
    const gp_XYZ aSize = aBox.CornerMax().XYZ() - aBox.CornerMin().XYZ();
    const double anExtent = std::max(aSize.X(), std::max(aSize.Y(), aSize.Z()));
    return anExtent > 0.0 ? anExtent : 0.001;
  }

  void turnCamera(const Handle(Graphic3d_Camera)& theCamera, const gp_Ax1& theAxis, double theAngle)
  {
    gp_Trsf aTrsf;
    aTrsf.SetRotation(theAxis, theAngle);
    theCamera->Transform(aTrsf);
  }
}

void OcctViewer::setViewOrientation(const Handle(Graphic3d_Camera)& theCamera, OcctVKey theKey)
{
  // V points from the centre towards the eye.
  gp_XYZ aV, anUp;
  const double aSqrt2_4 = std::sqrt(2.0) / 4.0, aSqrt3_2 = std::sqrt(3.0) / 2.0;
  switch (theKey)
  {
  case OcctVKey_ViewLeft:
    aV.SetCoord(-1.0, 0.0, 0.0);
    anUp.SetCoord(0.0, 1.0, 0.0);
    break;
  case OcctVKey_ViewRight:
    aV.SetCoord(1.0, 0.0, 0.0);
    anUp.SetCoord(0.0, 1.0, 0.0);
    break;
  case OcctVKey_ViewTop:
    aV.SetCoord(0.0, 1.0, 0.0);
    anUp.SetCoord(0.0, 0.0, -1.0);
    break;
  case OcctVKey_ViewBottom:
    aV.SetCoord(0.0, -1.0, 0.0);
    anUp.SetCoord(0.0, 0.0, 1.0);
    break;
  case OcctVKey_ViewFront:
    aV.SetCoord(0.0, 0.0, 1.0);
    anUp.SetCoord(0.0, 1.0, 0.0);
    break;
  case OcctVKey_ViewBack:
    aV.SetCoord(0.0, 0.0, -1.0);
    anUp.SetCoord(0.0, 1.0, 0.0);
    break;
  case OcctVKey_ViewIso1:
    aV.SetCoord(1.0, 1.0, 1.0);
    anUp.SetCoord(-aSqrt2_4, aSqrt3_2, -aSqrt2_4);
    break;
  case OcctVKey_ViewIso2:
    aV.SetCoord(-1.0, 1.0, -1.0);
    anUp.SetCoord(aSqrt2_4, aSqrt3_2, aSqrt2_4);
    break;
  default:
    return;
  }
  if (theCamera.IsNull())
  {
    return;
  }
  // SetDirection would keep the old centre: place eye and centre together.
  const double aDistance = theCamera->Distance();
  theCamera->SetEyeAndCenter(gp_Pnt(aV.Normalized() * aDistance), gp::Origin());
  theCamera->SetUp(gp_Dir(anUp));
  theCamera->OrthogonalizeUp();
}

//! What the parts of one camera step share: the request buffer, the
//! frame's time step, the key motion of this frame and the window's pixels.
struct OcctViewer::CameraStep
{
  OcctViewInputBuffer& Req;
  double Now = 0.0;
  double Dt = 0.0;
  double Forward = 0.0, Side = 0.0, Vertical = 0.0, Yaw = 0.0, Pitch = 0.0, Roll = 0.0;
  bool IsFirstPerson = false;
  bool HasPixels = false;
  int WinW = 0, WinH = 0;

  explicit CameraStep(OcctViewInputBuffer& theReq)
  : Req(theReq)
  {
  }

  //! Adds the motion of the held navigation keys, each for the part of the
  //! frame it was held: walking forward and back add up, of the other pairs
  //! the later key wins; theSpeedFactor scales walking and sliding sideways.
  //! Every key is read each frame, so that a tap is consumed even when it
  //! moves nothing.
  void AddHeldKeys(OcctVKeySet& theKeys, double theSpeedFactor)
  {
    struct KeyMotion
    {
      OcctVKey Key;
      double CameraStep::*Field;
      double Sign;
      bool IsScaled; //!< by theSpeedFactor
      bool IsAdded;  //!< to the field's value, else replacing it
    };
    const KeyMotion THE_MOTIONS[] = {
      {OcctVKey_NavForward, &CameraStep::Forward, 1.0, true, true},
      {OcctVKey_NavBackward, &CameraStep::Forward, -1.0, true, true},
      {OcctVKey_NavSlideLeft, &CameraStep::Side, -1.0, true, false},
      {OcctVKey_NavSlideRight, &CameraStep::Side, 1.0, true, false},
      {OcctVKey_NavSlideUp, &CameraStep::Vertical, 1.0, false, false},
      {OcctVKey_NavSlideDown, &CameraStep::Vertical, -1.0, false, false},
      {OcctVKey_NavRollCCW, &CameraStep::Roll, -1.0, false, false},
      {OcctVKey_NavRollCW, &CameraStep::Roll, 1.0, false, false},
      {OcctVKey_NavYawLeft, &CameraStep::Yaw, 1.0, false, false},
      {OcctVKey_NavYawRight, &CameraStep::Yaw, -1.0, false, false},
      {OcctVKey_NavPitchUp, &CameraStep::Pitch, -1.0, false, false},
      {OcctVKey_NavPitchDown, &CameraStep::Pitch, 1.0, false, false},
    };
    for (const KeyMotion& aMotion : THE_MOTIONS)
    {
      double aHold = 0.0;
      if (!theKeys.HoldDuration(aMotion.Key, Now, aHold))
      {
        continue;
      }
      const double aTime = std::min(Dt, aHold);
      const double aDelta = aMotion.Sign * (aMotion.IsScaled ? aTime * theSpeedFactor : aTime);
      double& aField = this->*aMotion.Field;
      aField = aMotion.IsAdded ? aField + aDelta : aDelta;
    }
  }

  //! Pixels dragged since the drag started; NaN from the GUI moves nothing.
  bool DragOffset(gp_XY& theOffset) const
  {
    theOffset.SetCoord(Req.rotationTarget.x() - Req.rotationStart.x(), Req.rotationTarget.y() - Req.rotationStart.y());
    return std::isfinite(theOffset.X()) && std::isfinite(theOffset.Y());
  }
};

void OcctViewer::viewerCameraActions()
{
  if (view.IsNull())
  {
    return;
  }
  CameraStep aStep(viewInput.frameBuffer);
  cameraPresetAndFit(aStep);
  cameraThrust(aStep);
  cameraKeyMotion(aStep);
  aStep.HasPixels = windowPixels(view, aStep.WinW, aStep.WinH);
  cameraPan(aStep);
  cameraTwist(aStep);
  if (navigation.navigationMode != 0)
  {
    navigation.isOrbitStarted = false;
  }
  if (aStep.IsFirstPerson)
  {
    cameraFirstPersonLook(aStep);
  }
  else if (navigation.navigationMode == 0)
  {
    cameraOrbit(aStep);
  }
  cameraZoom(aStep);
}

void OcctViewer::cameraPresetAndFit(CameraStep& theStep)
{
  OcctViewInputBuffer& aReq = theStep.Req;
  // Orientation, always followed by a fit (of the selection when there is one).
  if (aReq.toSetViewPreset)
  {
    setViewOrientation(view->Camera(), OcctVKey(aReq.viewPresetKey));
    aReq.fitToSelection = true;
    aReq.toSetViewPreset = false;
    aReq.toFitAll = true;
  }
  if (aReq.toFitAll)
  {
    if (!context.IsNull())
    {
      context->FitAllAuto(view, navigation.fitTopMargin, aReq.fitToSelection);
    }
    view->Invalidate();
    aReq.toFitAll = false;
    aReq.fitToSelection = false;
  }
}

void OcctViewer::cameraThrust(CameraStep& theStep)
{
  // A clock set back (tests, a reset) gives no negative motion.
  theStep.Now = viewInput.Time();
  theStep.Dt = std::max(0.0, theStep.Now - viewInput.prevFrameTime);
  viewInput.prevFrameTime = theStep.Now;

  const float aThrust = viewInput.thrust.load();
  if (std::isfinite(aThrust) && std::abs(aThrust) > DBL_MIN)
  {
    // The first frame only arms: dt since an arbitrary earlier frame would jump.
    if (viewInput.isThrustArmed)
    {
      theStep.Forward = theStep.Dt * double(aThrust);
    }
    viewInput.isThrustArmed = true;
    viewInput.isCameraMoved = true;
  }
  else
  {
    viewInput.isThrustArmed = false;
  }
}

void OcctViewer::cameraKeyMotion(CameraStep& theStep)
{
  const int aMode = navigation.navigationMode;
  theStep.IsFirstPerson = aMode == 1 || aMode == 2;
  const double aSpeedFactor = theStep.IsFirstPerson && viewInput.keys.IsHeld(OcctVKey_Shift) ? 3.0 : 1.0;

  theStep.AddHeldKeys(viewInput.keys, aSpeedFactor);

  const OcctViewInputBuffer& aReq = theStep.Req;
  const float aSpeed = viewInput.walkSpeed.load();
  const bool hasTranslation = isSet(theStep.Forward) || isSet(theStep.Side) || isSet(theStep.Vertical);
  if (!(hasTranslation || isSet(theStep.Yaw) || isSet(theStep.Pitch) || isSet(theStep.Roll)) || !std::isfinite(aSpeed)
      || (!theStep.IsFirstPerson && (aReq.toRotate || aReq.toStartRotation)))
  {
    return;
  }

  const Handle(Graphic3d_Camera)& aCam = view->Camera();
  const double aStepSize = sceneSize(view) * double(aSpeed);
  const gp_Dir aDir = aCam->Direction();
  const gp_Dir anUp = aCam->OrthogonalizedUp();
  const gp_Dir aRight = aDir.Crossed(anUp);
  if (hasTranslation)
  {
    gp_Trsf aMove;
    aMove.SetTranslation(
      (gp_Vec(aDir) * theStep.Forward + gp_Vec(aRight) * theStep.Side + gp_Vec(anUp) * theStep.Vertical) * aStepSize);
    aCam->Transform(aMove);
  }
  if (aMode == 0)
  {
    if (isSet(theStep.Yaw))
    {
      turnCamera(aCam, gp_Ax1(aCam->Eye(), anUp), theStep.Yaw * 0.5);
    }
    if (isSet(theStep.Pitch))
    {
      turnCamera(aCam, gp_Ax1(aCam->Eye(), aRight), theStep.Pitch * 0.5);
    }
  }
  if (isSet(theStep.Roll))
  {
    turnCamera(aCam, gp_Ax1(aCam->Center(), aCam->Direction()), theStep.Roll * 0.5);
  }
  viewInput.isCameraMoved = true;
  view->Invalidate();
}

void OcctViewer::cameraPan(const CameraStep& theStep)
{
  const OcctViewInputBuffer& aReq = theStep.Req;
  if (aReq.toPan && navigation.navigationMode != 2 && theStep.HasPixels)
  {
    view->Pan(aReq.panDelta.x(), aReq.panDelta.y(), 1.0, true);
    view->Invalidate();
  }
}

void OcctViewer::cameraTwist(const CameraStep& theStep)
{
  // Twist about the view axis through the centre. A camera turned
  // counter-clockwise (as the user looks) turns the image clockwise.
  const OcctViewInputBuffer& aReq = theStep.Req;
  if (aReq.toRotateZ && navigation.navigationMode != 2 && std::isfinite(aReq.zRotationAngle))
  {
    const Handle(Graphic3d_Camera)& aCam = view->Camera();
    turnCamera(aCam, gp_Ax1(aCam->Center(), aCam->Direction()), -aReq.zRotationAngle);
    view->Invalidate();
  }
}

void OcctViewer::cameraFirstPersonLook(CameraStep& theStep)
{
  OcctViewInputBuffer& aReq = theStep.Req;
  const Handle(Graphic3d_Camera)& aCam = view->Camera();
  const bool hasKeyLook = isSet(theStep.Yaw) || isSet(theStep.Pitch);
  if (hasKeyLook && navigation.navigationMode == 1)
  {
    aReq.toStartRotation = true;
    aReq.rotationTarget = aReq.rotationStart;
  }
  if (aReq.toStartRotation)
  {
    // Angles of the frame (Z = up, X = look) in the yaw-pitch-roll sequence.
    gp_Trsf aFrame;
    aFrame.SetDisplacement(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()),
                           gp_Ax3(gp::Origin(), aCam->OrthogonalizedUp(), aCam->Direction()));
    double aRollIgnored = 0.0;
    aFrame.GetRotation().GetEulerAngles(gp_YawPitchRoll, navigation.firstPersonYaw, navigation.firstPersonPitch,
                                        aRollIgnored);
  }
  if (hasKeyLook)
  {
    navigation.firstPersonYaw += theStep.Yaw;
    navigation.firstPersonPitch += theStep.Pitch;
    aReq.toRotate = true;
  }
  gp_XY aDrag;
  if (aReq.toRotate && theStep.HasPixels && theStep.DragOffset(aDrag))
  {
    const double aYawNew = -aDrag.X() / theStep.WinW * (M_PI * 0.5) + navigation.firstPersonYaw;
    const double aPitchNew = std::min(
      THE_MAX_PITCH, std::max(-THE_MAX_PITCH, -aDrag.Y() / theStep.WinH * (-M_PI * 0.5) + navigation.firstPersonPitch));
    gp_Quaternion aRot;
    aRot.SetEulerAngles(gp_YawPitchRoll, aYawNew, aPitchNew, 0.0);
    const gp_Vec anUpNew = aRot.Multiply(gp_Vec(0.0, 0.0, 1.0));
    const gp_Vec aLook = aRot.Multiply(gp_Vec(1.0, 0.0, 0.0));
    aCam->SetUp(gp_Dir(anUpNew));
    // Not SetCenter(eye + look * distance): in 7.6 it does nothing when the
    // distance stays the same, which it does here.
    aCam->SetDirectionFromEye(gp_Dir(aLook));
    aCam->OrthogonalizeUp();
    view->Invalidate();
  }
}

void OcctViewer::cameraOrbit(CameraStep& theStep)
{
  const OcctViewInputBuffer& aReq = theStep.Req;
  const int aCenterMode = navigation.rotationCenterMode;
  const bool isKnownCenter = aCenterMode >= 0 && aCenterMode <= 4;
  const gp_Pnt& aCenter = navigation.rotationCenter;
  const auto startOrbit = [&]()
  {
    pickRotationCenter(aReq, theStep.HasPixels, theStep.WinW, theStep.WinH);
    view->Rotate(0.0, 0.0, 0.0, aCenter.X(), aCenter.Y(), aCenter.Z(), true);
    navigation.isOrbitStarted = true;
  };
  if (aReq.toStartRotation)
  {
    if (isKnownCenter)
    {
      startOrbit();
    }
    view->Invalidate();
  }
  gp_XY aDrag;
  if (aReq.toRotate && isKnownCenter && theStep.HasPixels && theStep.DragOffset(aDrag))
  {
    // The view turns from the camera saved when the drag started: without
    // one (a drag begun in another mode) it would jump to a stale camera.
    if (!navigation.isOrbitStarted)
    {
      startOrbit();
    }
    double aViewW = 0.0, aViewH = 0.0;
    view->Size(aViewW, aViewH);
    const int aPixW = view->Convert(aViewW);
    const int aPixH = view->Convert(aViewH);
    if (aPixW > 0 && aPixH > 0)
    {
      view->Rotate(aDrag.X() * M_PI / aPixW, -aDrag.Y() * M_PI / aPixH, 0.0, aCenter.X(), aCenter.Y(), aCenter.Z(),
                   false);
      view->Invalidate();
    }
  }
}

void OcctViewer::cameraZoom(CameraStep& theStep)
{
  OcctViewInputBuffer& aReq = theStep.Req;
  for (const ZoomParameters& aZoom : aReq.zoomSteps)
  {
    // A NaN or infinite delta would give SetZoom(0) (an exception) or a NaN camera.
    if (!std::isfinite(aZoom.delta))
    {
      continue;
    }
    const double aDelta = std::min(THE_MAX_ZOOM_DELTA, std::max(-THE_MAX_ZOOM_DELTA, aZoom.delta));
    if (aZoom.x >= 0 && aZoom.y >= 0)
    {
      if (!theStep.HasPixels)
      {
        continue;
      }
      const int aSteps = int(aDelta);
      view->StartZoomAtPoint(aZoom.x, aZoom.y);
      view->ZoomAtPoint(0, 0, aSteps, aSteps);
    }
    else
    {
      const double aFactor = 1.0 + std::abs(aDelta) / 100.0;
      view->SetZoom(aDelta > 0.0 ? aFactor : 1.0 / aFactor, true);
    }
    view->Invalidate();
  }
  aReq.zoomSteps.clear();
}

void OcctViewer::pickRotationCenter(const OcctViewInputBuffer& theReq, bool theHasPixels, int theWidth, int theHeight)
{
  switch (navigation.rotationCenterMode)
  {
  case 0:
  {
    if (!context.IsNull())
    {
      navigation.rotationCenter = context->GravityPoint(view);
    }
    break;
  }
  case 1:
  case 2:
  {
    navigation.lastPickedIndex = -1;
    if (context.IsNull() || !theHasPixels)
    {
      break;
    }
    const bool isAtDrag = navigation.rotationCenterMode == 1;
    const double aX = isAtDrag ? theReq.rotationStart.x() : theWidth / 2;
    const double aY = isAtDrag ? theReq.rotationStart.y() : theHeight / 2;
    if (!std::isfinite(aX) || !std::isfinite(aY) || std::abs(aX) > INT_MAX || std::abs(aY) > INT_MAX)
    {
      break;
    }
    // Picking clips at the camera's depth range, which may predate a
    // camera change earlier in this step.
    view->AutoZFit();
    const Handle(StdSelect_ViewerSelector3d)& aSelector = context->MainSelector();
    aSelector->Pick(int(aX), int(aY), view);
    // Nothing under the cursor keeps the previous centre.
    if (aSelector->NbPicked() > 0)
    {
      navigation.rotationCenter = aSelector->PickedPoint(1);
      navigation.lastPickedIndex = 1;
    }
    break;
  }
  case 3:
  {
    navigation.rotationCenter = view->Camera()->Center();
    break;
  }
  case 4:
  {
    const Bnd_Box aBox = view->View()->MinMaxValues(false);
    navigation.rotationCenter =
      aBox.IsVoid() ? gp::Origin() : gp_Pnt((aBox.CornerMin().XYZ() + aBox.CornerMax().XYZ()) * 0.5);
    break;
  }
  default:
    break;
  }
}
