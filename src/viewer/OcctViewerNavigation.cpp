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

  bool isSet(double theValue)
  {
    return std::abs(theValue) > DBL_MIN;
  }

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
    case OcctVKey_ViewLeft:   aV.SetCoord(-1.0, 0.0, 0.0); anUp.SetCoord(0.0, 1.0, 0.0);  break;
    case OcctVKey_ViewRight:  aV.SetCoord(1.0, 0.0, 0.0);  anUp.SetCoord(0.0, 1.0, 0.0);  break;
    case OcctVKey_ViewTop:    aV.SetCoord(0.0, 1.0, 0.0);  anUp.SetCoord(0.0, 0.0, -1.0); break;
    case OcctVKey_ViewBottom: aV.SetCoord(0.0, -1.0, 0.0); anUp.SetCoord(0.0, 0.0, 1.0);  break;
    case OcctVKey_ViewFront:  aV.SetCoord(0.0, 0.0, 1.0);  anUp.SetCoord(0.0, 1.0, 0.0);  break;
    case OcctVKey_ViewBack:   aV.SetCoord(0.0, 0.0, -1.0); anUp.SetCoord(0.0, 1.0, 0.0);  break;
    case OcctVKey_ViewIso1:   aV.SetCoord(1.0, 1.0, 1.0);  anUp.SetCoord(-aSqrt2_4, aSqrt3_2, -aSqrt2_4); break;
    case OcctVKey_ViewIso2:   aV.SetCoord(-1.0, 1.0, -1.0); anUp.SetCoord(aSqrt2_4, aSqrt3_2, aSqrt2_4); break;
    default: return;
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

void OcctViewer::viewerCameraActions()
{
  if (view.IsNull())
  {
    return;
  }
  OcctViewInputBuffer& aReq = viewInput.frameBuffer;
  const Handle(Graphic3d_Camera)& aCam = view->Camera();

  // Orientation, always followed by a fit (of the selection when there is one).
  if (aReq.toSetViewPreset)
  {
    setViewOrientation(aCam, OcctVKey(aReq.viewPresetKey));
    aReq.fitToSelection  = true;
    aReq.toSetViewPreset = false;
    aReq.toFitAll        = true;
  }
  if (aReq.toFitAll)
  {
    if (!context.IsNull())
    {
      context->FitAllAuto(view, fitTopMargin, aReq.fitToSelection);
    }
    view->Invalidate();
    aReq.toFitAll       = false;
    aReq.fitToSelection = false;
  }

  // A clock set back (tests, a reset) gives no negative motion.
  const double aNow = viewInput.Time();
  const double aDt  = std::max(0.0, aNow - viewInput.prevFrameTime);
  viewInput.prevFrameTime = aNow;

  double aForward = 0.0, aSide = 0.0, aVertical = 0.0, aYaw = 0.0, aPitch = 0.0, aRoll = 0.0;
  const float aThrust = viewInput.thrust.load();
  if (std::isfinite(aThrust) && std::abs(aThrust) > DBL_MIN)
  {
    // The first frame only arms: dt since an arbitrary earlier frame would jump.
    if (viewInput.isThrustArmed)
    {
      aForward = aDt * double(aThrust);
    }
    viewInput.isThrustArmed = true;
    viewInput.isCameraMoved = true;
  }
  else
  {
    viewInput.isThrustArmed = false;
  }

  const bool isFirstPerson = navigationMode == 1 || navigationMode == 2;
  const double aSpeedFactor = isFirstPerson && viewInput.keys.IsHeld(OcctVKey_Shift) ? 3.0 : 1.0;

  // Every key is read each frame, so that a tap is consumed even when it moves nothing.
  const auto heldFor = [&](OcctVKey theKey, double& theTime)
  {
    double aHold = 0.0;
    if (!viewInput.keys.HoldDuration(theKey, aNow, aHold))
    {
      return false;
    }
    theTime = std::min(aDt, aHold);
    return true;
  };
  double aTime = 0.0;
  if (heldFor(OcctVKey_NavForward, aTime))    { aForward += aTime * aSpeedFactor; }
  if (heldFor(OcctVKey_NavBackward, aTime))   { aForward -= aTime * aSpeedFactor; }
  if (heldFor(OcctVKey_NavSlideLeft, aTime))  { aSide = -aTime * aSpeedFactor; }
  if (heldFor(OcctVKey_NavSlideRight, aTime)) { aSide = aTime * aSpeedFactor; }
  if (heldFor(OcctVKey_NavSlideUp, aTime))    { aVertical = aTime; }
  if (heldFor(OcctVKey_NavSlideDown, aTime))  { aVertical = -aTime; }
  if (heldFor(OcctVKey_NavRollCCW, aTime))    { aRoll = -aTime; }
  if (heldFor(OcctVKey_NavRollCW, aTime))     { aRoll = aTime; }
  if (heldFor(OcctVKey_NavYawLeft, aTime))    { aYaw = aTime; }
  if (heldFor(OcctVKey_NavYawRight, aTime))   { aYaw = -aTime; }
  if (heldFor(OcctVKey_NavPitchUp, aTime))    { aPitch = -aTime; }
  if (heldFor(OcctVKey_NavPitchDown, aTime))  { aPitch = aTime; }

  const float aSpeed = viewInput.walkSpeed.load();
  const bool hasTranslation = isSet(aForward) || isSet(aSide) || isSet(aVertical);
  if ((hasTranslation || isSet(aYaw) || isSet(aPitch) || isSet(aRoll))
   && std::isfinite(aSpeed)
   && (isFirstPerson || (!aReq.toRotate && !aReq.toStartRotation)))
  {
    const double aStep = sceneSize(view) * double(aSpeed);
    const gp_Dir aDir  = aCam->Direction();
    const gp_Dir anUp  = aCam->OrthogonalizedUp();
    const gp_Dir aRight = aDir.Crossed(anUp);
    if (hasTranslation)
    {
      gp_Trsf aMove;
      aMove.SetTranslation((gp_Vec(aDir) * aForward + gp_Vec(aRight) * aSide + gp_Vec(anUp) * aVertical) * aStep);
      aCam->Transform(aMove);
    }
    if (navigationMode == 0)
    {
      if (isSet(aYaw))
      {
        turnCamera(aCam, gp_Ax1(aCam->Eye(), anUp), aYaw * 0.5);
      }
      if (isSet(aPitch))
      {
        turnCamera(aCam, gp_Ax1(aCam->Eye(), aRight), aPitch * 0.5);
      }
    }
    if (isSet(aRoll))
    {
      turnCamera(aCam, gp_Ax1(aCam->Center(), aCam->Direction()), aRoll * 0.5);
    }
    viewInput.isCameraMoved = true;
    view->Invalidate();
  }

  int aWinW = 0, aWinH = 0;
  const bool hasPixels = windowPixels(view, aWinW, aWinH);

  if (aReq.toPan && navigationMode != 2 && hasPixels)
  {
    view->Pan(aReq.panDelta.x(), aReq.panDelta.y(), 1.0, true);
    view->Invalidate();
  }

  // Twist about the view axis through the centre. A camera turned
  // counter-clockwise (as the user looks) turns the image clockwise.
  if (aReq.toRotateZ && navigationMode != 2 && std::isfinite(aReq.zRotationAngle))
  {
    turnCamera(aCam, gp_Ax1(aCam->Center(), aCam->Direction()), -aReq.zRotationAngle);
    view->Invalidate();
  }

  // Pixels dragged since the drag started; NaN from the GUI moves nothing.
  const auto dragOffset = [&aReq](gp_XY& theOffset)
  {
    theOffset.SetCoord(aReq.rotationTarget.x() - aReq.rotationStart.x(),
                       aReq.rotationTarget.y() - aReq.rotationStart.y());
    return std::isfinite(theOffset.X()) && std::isfinite(theOffset.Y());
  };
  gp_XY aDrag;
  if (navigationMode != 0)
  {
    isOrbitStarted = false;
  }
  if (isFirstPerson)
  {
    const bool hasKeyLook = isSet(aYaw) || isSet(aPitch);
    if (hasKeyLook && navigationMode == 1)
    {
      aReq.toStartRotation = true;
      aReq.rotationTarget  = aReq.rotationStart;
    }
    if (aReq.toStartRotation)
    {
      // Angles of the frame (Z = up, X = look) in the yaw-pitch-roll sequence.
      gp_Trsf aFrame;
      aFrame.SetDisplacement(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()),
                             gp_Ax3(gp::Origin(), aCam->OrthogonalizedUp(), aCam->Direction()));
      double aRollIgnored = 0.0;
      aFrame.GetRotation().GetEulerAngles(gp_YawPitchRoll, firstPersonYaw, firstPersonPitch, aRollIgnored);
    }
    if (hasKeyLook)
    {
      firstPersonYaw   += aYaw;
      firstPersonPitch += aPitch;
      aReq.toRotate = true;
    }
    if (aReq.toRotate && hasPixels && dragOffset(aDrag))
    {
      const double aYawNew = -aDrag.X() / aWinW * (M_PI * 0.5) + firstPersonYaw;
      const double aPitchNew = std::min(THE_MAX_PITCH, std::max(-THE_MAX_PITCH,
                                 -aDrag.Y() / aWinH * (-M_PI * 0.5) + firstPersonPitch));
      gp_Quaternion aRot;
      aRot.SetEulerAngles(gp_YawPitchRoll, aYawNew, aPitchNew, 0.0);
      const gp_Vec anUpNew = aRot.Multiply(gp_Vec(0.0, 0.0, 1.0));
      const gp_Vec aLook   = aRot.Multiply(gp_Vec(1.0, 0.0, 0.0));
      aCam->SetUp(gp_Dir(anUpNew));
      // Not SetCenter(eye + look * distance): in 7.6 it does nothing when the
      // distance stays the same, which it does here.
      aCam->SetDirectionFromEye(gp_Dir(aLook));
      aCam->OrthogonalizeUp();
      view->Invalidate();
    }
  }
  else if (navigationMode == 0)
  {
    const bool isKnownCenter = rotationCenterMode >= 0 && rotationCenterMode <= 4;
    const auto startOrbit = [&]()
    {
      pickRotationCenter(aReq, hasPixels, aWinW, aWinH);
      view->Rotate(0.0, 0.0, 0.0, rotationCenter.X(), rotationCenter.Y(), rotationCenter.Z(), true);
      isOrbitStarted = true;
    };
    if (aReq.toStartRotation)
    {
      if (isKnownCenter)
      {
        startOrbit();
      }
      view->Invalidate();
    }
    if (aReq.toRotate && isKnownCenter && hasPixels && dragOffset(aDrag))
    {
      // The view turns from the camera saved when the drag started: without
      // one (a drag begun in another mode) it would jump to a stale camera.
      if (!isOrbitStarted)
      {
        startOrbit();
      }
      double aViewW = 0.0, aViewH = 0.0;
      view->Size(aViewW, aViewH);
      const int aPixW = view->Convert(aViewW);
      const int aPixH = view->Convert(aViewH);
      if (aPixW > 0 && aPixH > 0)
      {
        view->Rotate(aDrag.X() * M_PI / aPixW, -aDrag.Y() * M_PI / aPixH, 0.0,
                     rotationCenter.X(), rotationCenter.Y(), rotationCenter.Z(), false);
        view->Invalidate();
      }
    }
  }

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
      if (!hasPixels)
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
  switch (rotationCenterMode)
  {
    case 0:
    {
      if (!context.IsNull())
      {
        rotationCenter = context->GravityPoint(view);
      }
      break;
    }
    case 1:
    case 2:
    {
      lastPickedIndex = -1;
      if (context.IsNull() || !theHasPixels)
      {
        break;
      }
      const bool isAtDrag = rotationCenterMode == 1;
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
        rotationCenter  = aSelector->PickedPoint(1);
        lastPickedIndex = 1;
      }
      break;
    }
    case 3:
    {
      rotationCenter = view->Camera()->Center();
      break;
    }
    case 4:
    {
      const Bnd_Box aBox = view->View()->MinMaxValues(false);
      rotationCenter = aBox.IsVoid() ? gp::Origin()
                                     : gp_Pnt((aBox.CornerMin().XYZ() + aBox.CornerMax().XYZ()) * 0.5);
      break;
    }
    default:
      break;
  }
}
