// The 3D-mouse connection of the viewer item and the accessors the
// navigation library calls on its own threads.

#include "product/KisoViewer.h"

#include "navigation/ActionNode.h"
#include "navigation/KinelibImage.h"

#include <Aspect_Window.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Geom_Plane.hxx>
#include <Graphic3d_CView.hxx>
#include <StdSelect_ViewerSelector3d.hxx>
#include <gp_Pln.hxx>

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>

#include <cmath>
#include <stdexcept>

namespace
{
  using kinelib::kinelibResult;

  //! The view cannot answer (no model, or the camera is not shared yet).
  const int32_t THE_NO_DATA = kinelibResult(kinelib::kNoData);             // 0x80040078
  const int32_t THE_NOT_SUPPORTED = kinelibResult(kinelib::kNotSupported); // 0x80040028
  const int32_t THE_NOT_WRITABLE = kinelibResult(kinelib::kNoConnection);  // 0x80040001

  const char* const THE_PROFILE = "KisoViewer";
}

std::string KisoViewer::CommandImageFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

bool KisoViewer::setWindowHandle(quintptr) { return startNavigation(); }

bool KisoViewer::startNavigation()
{
  qDebug() << "Initializing driver connection (SDK 4.0)...";
  try
  {
    PutProfileName(THE_PROFILE);
    EnableNavigation(true);
    PutFrameTimingSource(1);

    // Both live only for this call: the library keeps its own copies.
    Vmr::KinelibImageList anImages;
    Vmr::buildCommandImages(anImages, CommandImageFolder());
    PutImages(anImages);

    Vmr::Orbitrax::CCommandSet aSet(Vmr::kCommandSetId, Vmr::kCommandSetLabel);
    Vmr::buildCommandTree(aSet);
    PutCommandTree(&aSet);
    PutActiveCommandSet(Vmr::kCommandSetId);

    KinelibValue aUser{};
    aUser.type = bool_type;
    aUser.l = 1;
    WriteValue("pivot.user", &aUser);
    qDebug() << "Kinelib init concluded!";
  }
  catch (const std::exception& theError)
  {
    qDebug() << "Error in Kinelib init!" << theError.what();
    return false;
  }
  return true;
}

void KisoViewer::stopNavigation()
{
  if (IsEnabled())
  {
    try
    {
      EnableNavigation(false);
    }
    catch (const std::exception&)
    {
      // Closing a connection the library already dropped: nothing to undo.
    }
  }
  qDebug() << "Stopping Kinelib...";
}

void NavigationState::commitFrame()
{
  if (Pending.HasMatrix)
  {
    Applied.HasMatrix = true;
    Applied.Matrix = Pending.Matrix;
    Pending.HasMatrix = false;
  }
  if (Pending.HasScale)
  {
    Applied.HasScale = true;
    Applied.Scale = Pending.Scale;
    Pending.HasScale = false;
  }
  if (Pending.HasCenter)
  {
    Applied.HasCenter = true;
    Applied.Center = Pending.Center;
    Pending.HasCenter = false;
  }
  if (Pending.HasFov)
  {
    Applied.HasFov = true;
    Applied.FovDegrees = Pending.FovDegrees;
    Pending.HasFov = false;
  }
  if (Pending.ClearDetected)
  {
    Applied.ClearDetected = true;
    Pending.ClearDetected = false;
  }
  Applied.PivotVisible = Pending.PivotVisible;
}

namespace
{
  bool isFinite(const KinelibPoint& thePoint)
  {
    return std::isfinite(thePoint.x) && std::isfinite(thePoint.y) && std::isfinite(thePoint.z);
  }

  void fillBox(KinelibBox& theBox, double theXmin, double theYmin, double theZmin, double theXmax, double theYmax,
               double theZmax)
  {
    theBox.min = KinelibPoint{theXmin, theYmin, theZmin};
    theBox.max = KinelibPoint{theXmax, theYmax, theZmax};
  }

  //! Extents of the view volume in view space, as the library expects them.
  void viewExtentsOf(const Graphic3d_Camera& theCamera, KinelibBox& theBox)
  {
    const gp_XYZ aSize = theCamera.ViewDimensions(theCamera.Distance());
    fillBox(theBox, -aSize.X() / 2.0, -aSize.Y() / 2.0, -theCamera.ZFar(), aSize.X() / 2.0, aSize.Y() / 2.0,
            theCamera.ZNear());
  }

  double roundToThousandth(double theValue) { return std::round(theValue * 1000.0) / 1000.0; }

  //! Normalised device coordinates of a device pixel at the near plane, as
  //! the view converts window pixels (rows counted from the top).
  gp_Pnt deviceToNdc(double theX, double theY, int theWidth, int theHeight, double theZ)
  {
    return gp_Pnt(2.0 * theX / theWidth - 1.0, 2.0 * (theHeight - 1 - theY) / theHeight - 1.0, theZ);
  }
}

bool KisoViewer::isNavigationReady() const
{
  return myIsModelLoaded.load() && (!myIsMiddleButtonHeld.load() || myIs3dMouseMoving.load())
         && myNavigation.Snapshot.IsValid && !myNavigation.Snapshot.Camera.IsNull()
         && !myNavigation.Snapshot.ViewBox.IsVoid();
}

bool KisoViewer::hasWholeCameraPending()
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  const NavigationFrame& aFrame = myNavigation.Applied;
  return aFrame.HasMatrix && aFrame.HasScale && aFrame.HasCenter;
}

NavigationFrame KisoViewer::appliedNavigationFrame()
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  return myNavigation.Applied;
}

KisoViewer::KlResult KisoViewer::GetCameraMatrix(KinelibMatrix& theMatrix)
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  // Column-major inside: read element by element, row by row.
  Graphic3d_Mat4d aCameraToWorld;
  myNavigation.Snapshot.Camera->OrientationMatrix().Inverted(aCameraToWorld);
  for (int aRow = 0; aRow < 4; ++aRow)
  {
    for (int aCol = 0; aCol < 4; ++aCol)
      theMatrix.m[4 * aRow + aCol] = aCameraToWorld.GetValue(aRow, aCol);
  }
  return 0;
}

KisoViewer::KlResult KisoViewer::GetViewExtents(KinelibBox& theBox)
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  viewExtentsOf(*myNavigation.Snapshot.Camera, theBox);
  return 0;
}

KisoViewer::KlResult KisoViewer::GetViewFOV(double& theRadians)
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  const double aDegrees = myNavigation.Snapshot.Camera->FOVy();
  theRadians = aDegrees * M_PI / 180.0;
  return 0;
}

KisoViewer::KlResult KisoViewer::GetViewFrustum(KinelibFrustum& theFrustum)
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  const Graphic3d_Camera& aCamera = *myNavigation.Snapshot.Camera;
  const gp_XYZ aSize = aCamera.ViewDimensions(aCamera.ZNear());
  theFrustum = KinelibFrustum{-aSize.X() / 2.0, aSize.X() / 2.0, -aSize.Y() / 2.0,
                              aSize.Y() / 2.0,  aCamera.ZNear(), aCamera.ZFar()};
  return 0;
}

KisoViewer::KlResult KisoViewer::GetIsViewPerspective(bool& theIsPerspective)
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  theIsPerspective = myNavigation.Snapshot.Camera->ProjectionType() != Graphic3d_Camera::Projection_Orthographic;
  return 0;
}

KisoViewer::KlResult KisoViewer::GetModelExtents(KinelibBox& theBox)
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  const Bnd_Box& aBox = myNavigation.Snapshot.ViewBox;
  const gp_Pnt aMin = aBox.CornerMin(), aMax = aBox.CornerMax();
  fillBox(theBox, aMin.X(), aMin.Y(), aMin.Z(), aMax.X(), aMax.Y(), aMax.Z());
  return 0;
}

KisoViewer::KlResult KisoViewer::GetPivotPosition(KinelibPoint& thePoint)
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  const gp_Pnt& aCenter = myNavigation.Snapshot.RotationCenter;
  thePoint = KinelibPoint{aCenter.X(), aCenter.Y(), aCenter.Z()};
  return 0;
}

KisoViewer::KlResult KisoViewer::GetPivotVisible(bool& theIsVisible)
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  theIsVisible = myNavigation.Snapshot.IsPivotShown;
  return 0;
}

KisoViewer::KlResult KisoViewer::GetCameraTarget(KinelibPoint& thePoint)
{
  gp_Pnt aCenter;
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    if (!isNavigationReady())
      return THE_NO_DATA;
    aCenter = myNavigation.Snapshot.Camera->Center();
  }
  thePoint = KinelibPoint{aCenter.X(), aCenter.Y(), aCenter.Z()};
  qDebug() << "GetCameraTarget - x=" << aCenter.X() << "y=" << aCenter.Y() << "z=" << aCenter.Z();
  return 0;
}

KisoViewer::KlResult KisoViewer::SetCameraTarget(const KinelibPoint& thePoint)
{
  if (!isFinite(thePoint))
    throw std::invalid_argument("camera target is not finite");
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    if (!isNavigationReady())
      return THE_NO_DATA;
    myNavigation.Pending.HasCenter = true;
    myNavigation.Pending.Center = gp_Pnt(thePoint.x, thePoint.y, thePoint.z);
    myNavigation.commitFrame();
  }
  QMetaObject::invokeMethod(
    this, [this] { updateWindow(); }, Qt::QueuedConnection);
  return 0;
}

KisoViewer::KlResult KisoViewer::GetPointerPosition(KinelibPoint& thePoint)
{
  const QPoint aPointer = lastPointerPosition();
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  const NavigationSnapshot& aSnap = myNavigation.Snapshot;
  if (aSnap.WindowWidth <= 0 || aSnap.WindowHeight <= 0)
    return THE_NO_DATA;
  // The pointer is in item pixels, the window in device pixels.
  const gp_Pnt aPoint =
    aSnap.Camera->UnProject(deviceToNdc(aPointer.x() * aSnap.DevicePixelRatio, aPointer.y() * aSnap.DevicePixelRatio,
                                        aSnap.WindowWidth, aSnap.WindowHeight, -1.0));
  thePoint = KinelibPoint{aPoint.X(), aPoint.Y(), aPoint.Z()};
  return 0;
}

KisoViewer::KlResult KisoViewer::GetHitLookAt(KinelibPoint& thePoint)
{
  const QPoint aPointer = lastPointerPosition();
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  const NavigationSnapshot& aSnap = myNavigation.Snapshot;
  const Graphic3d_Camera& aCamera = *aSnap.Camera;
  gp_Pnt aLookAt = aCamera.Center();
  if (!aCamera.IsOrthographic())
  {
    if (aSnap.WindowWidth <= 0 || aSnap.WindowHeight <= 0)
      return THE_NO_DATA;
    const double aX = aPointer.x() * aSnap.DevicePixelRatio, aY = aPointer.y() * aSnap.DevicePixelRatio;
    const gp_Pnt aNear = aCamera.UnProject(deviceToNdc(aX, aY, aSnap.WindowWidth, aSnap.WindowHeight, -1.0));
    const gp_Pnt aFar = aCamera.UnProject(deviceToNdc(aX, aY, aSnap.WindowWidth, aSnap.WindowHeight, 1.0));
    const gp_Vec aRay(aNear, aFar);
    if (aRay.Magnitude() <= gp::Resolution())
      return THE_NO_DATA;
    // Along the pointer's ray, as far from the eye as the pivot is.
    const gp_Pnt& anEye = aCamera.Eye();
    aLookAt = anEye.Translated(aRay.Normalized() * anEye.Distance(aSnap.RotationCenter));
  }
  thePoint = KinelibPoint{aLookAt.X(), aLookAt.Y(), aLookAt.Z()};
  return 0;
}

KisoViewer::KlResult KisoViewer::SetCameraMatrix(const KinelibMatrix& theMatrix)
{
  for (double aValue : theMatrix.m)
  {
    if (!std::isfinite(aValue))
      throw std::invalid_argument("camera matrix is not finite");
  }
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    if (!isNavigationReady())
      return THE_NO_DATA;
    // R = L x O: the new camera-to-world after the current world-to-camera.
    const Graphic3d_Mat4d& anO = myNavigation.Snapshot.Camera->OrientationMatrix();
    double aR[3][4];
    for (int aRow = 0; aRow < 3; ++aRow)
    {
      for (int aCol = 0; aCol < 4; ++aCol)
      {
        double aSum = 0.0;
        for (int k = 0; k < 4; ++k)
          aSum += theMatrix.m[4 * aRow + k] * anO.GetValue(k, aCol);
        aR[aRow][aCol] = aSum;
      }
    }
    gp_Trsf aTrsf;
    // Throws for a null determinant: refused here, never on the render thread.
    aTrsf.SetValues(aR[0][0], aR[0][1], aR[0][2], aR[0][3], aR[1][0], aR[1][1], aR[1][2], aR[1][3], aR[2][0], aR[2][1],
                    aR[2][2], aR[2][3]);
    myNavigation.Pending.HasMatrix = true;
    myNavigation.Pending.Matrix = aTrsf;
    myNavigation.commitFrame();
  }
  QMetaObject::invokeMethod(
    this, [this] { updateWindow(); }, Qt::QueuedConnection);
  return 0;
}

KisoViewer::KlResult KisoViewer::SetViewExtents(const KinelibBox& theBox)
{
  if (!isFinite(theBox.min) || !isFinite(theBox.max))
    throw std::invalid_argument("view extents are not finite");
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    if (!isNavigationReady())
      return THE_NO_DATA;
    KinelibBox aCurrent{};
    viewExtentsOf(*myNavigation.Snapshot.Camera, aCurrent);
    const double aWidth = aCurrent.max.x - aCurrent.min.x;
    if (std::abs(aWidth) <= 1.0e-5)
      return 0;
    const double aScale = (theBox.max.x - theBox.min.x) / aWidth * myNavigation.Snapshot.Camera->Scale();
    if (!std::isfinite(aScale) || aScale <= 0.0)
      throw std::invalid_argument("view extents give no positive scale");
    if (std::abs(roundToThousandth(myNavigation.Pending.Scale) - roundToThousandth(aScale)) <= 0.01)
      return 0;
    myNavigation.Pending.HasScale = true;
    myNavigation.Pending.Scale = aScale;
    myNavigation.commitFrame();
  }
  QMetaObject::invokeMethod(
    this, [this] { updateWindow(); }, Qt::QueuedConnection);
  return 0;
}

KisoViewer::KlResult KisoViewer::SetViewFOV(double theRadians)
{
  const double aDegrees = theRadians * 180.0 / M_PI;
  if (!std::isfinite(aDegrees) || aDegrees <= 0.0 || aDegrees >= 180.0)
    throw std::invalid_argument("field of view outside (0, 180) degrees");
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    if (!isNavigationReady())
      return THE_NO_DATA;
    myNavigation.Pending.HasFov = true;
    myNavigation.Pending.FovDegrees = aDegrees;
    myNavigation.commitFrame();
  }
  QMetaObject::invokeMethod(
    this, [this] { updateWindow(); }, Qt::QueuedConnection);
  return 0;
}

KisoViewer::KlResult KisoViewer::SetViewFrustum(const KinelibFrustum&)
{
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  if (!isNavigationReady())
    return THE_NO_DATA;
  qDebug() << "SetViewFrustum";
  return 0;
}

KisoViewer::KlResult KisoViewer::SetPivotPosition(const KinelibPoint& thePoint)
{
  if (!isFinite(thePoint))
    throw std::invalid_argument("pivot is not finite");
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    if (!isNavigationReady())
      return THE_NO_DATA;
  }
  // The pivot stays the viewer's own rotation centre ("pivot.user").
  QMetaObject::invokeMethod(
    this, [this] { updateWindow(); }, Qt::QueuedConnection);
  return 0;
}

KisoViewer::KlResult KisoViewer::SetPivotVisible(bool theIsVisible)
{
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    if (!isNavigationReady())
      return THE_NO_DATA;
    myNavigation.Pending.PivotVisible = theIsVisible;
    myNavigation.commitFrame();
  }
  qDebug() << "SetPivotVisible: " << theIsVisible;
  QMetaObject::invokeMethod(
    this, [this] { updateWindow(); }, Qt::QueuedConnection);
  return 0;
}

KisoViewer::KlResult KisoViewer::GetSelectionExtents(KinelibBox&)
{
  qDebug() << "GetSelectionExtents";
  return THE_NO_DATA;
}

KisoViewer::KlResult KisoViewer::GetSelectionTransform(KinelibMatrix&) { return THE_NOT_SUPPORTED; }

KisoViewer::KlResult KisoViewer::GetIsSelectionEmpty(bool& theIsEmpty)
{
  qDebug() << "GetIsSelectionEmpty";
  theIsEmpty = true;
  return 0;
}

KisoViewer::KlResult KisoViewer::SetSelectionTransform(const KinelibMatrix&) { return THE_NOT_WRITABLE; }

KisoViewer::KlResult KisoViewer::IsUserPivot(bool& theIsUser)
{
  // The pivot is always the viewer's own rotation centre.
  theIsUser = true;
  qDebug() << "IsUserPivot: " << theIsUser;
  return 0;
}

KisoViewer::KlResult KisoViewer::SetHitAperture(double) { return 0; }
KisoViewer::KlResult KisoViewer::SetHitLookFrom(const KinelibPoint&) { return 0; }
KisoViewer::KlResult KisoViewer::SetHitSelectionOnly(bool) { return 0; }

KisoViewer::KlResult KisoViewer::SetHitDirection(const KinelibVector& theDirection)
{
  // Thrown: the trampoline answers 0x80040005.
  const double aLength =
    std::sqrt(theDirection.x * theDirection.x + theDirection.y * theDirection.y + theDirection.z * theDirection.z);
  if (!std::isfinite(aLength) || aLength <= 0.0)
  {
    throw std::invalid_argument("hit direction is zero or not finite");
  }
  return 0;
}

KisoViewer::KlResult KisoViewer::OnSettingsChanged(int32_t)
{
  qDebug() << "OnSettingsChanged";
  return 0;
}

KisoViewer::KlResult KisoViewer::SetKeyPress(int32_t) { return THE_NOT_SUPPORTED; }
KisoViewer::KlResult KisoViewer::SetKeyRelease(int32_t) { return THE_NOT_SUPPORTED; }

KisoViewer::KlResult KisoViewer::SetTransaction(int32_t theTransaction)
{
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    if (!isNavigationReady())
      return THE_NO_DATA;
  }
  if (theTransaction == 0)
    QMetaObject::invokeMethod(
      this, [this] { updateWindow(); }, Qt::QueuedConnection);
  return 0;
}

KisoViewer::KlResult KisoViewer::SetMotionFlag(bool theIsMoving)
{
  if (theIsMoving)
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    // Taken before the readiness test: with the middle button held only a
    // moving 3D mouse makes the view ready.
    if (!myIsModelLoaded.load() || !myNavigation.Snapshot.IsValid || myNavigation.Snapshot.ViewBox.IsVoid())
      return THE_NO_DATA;
    myNavigation.Pending.ClearDetected = true;
    myNavigation.commitFrame();
  }
  qDebug() << "SetMotionFlag: " << theIsMoving;
  set3dMouseMoving(theIsMoving);
  return 0;
}

void KisoViewer::navigationCameraStep()
{
  NavigationFrame aFrame;
  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    aFrame = myNavigation.Applied;
    myNavigation.Applied.HasMatrix = false;
    myNavigation.Applied.HasScale = false;
    myNavigation.Applied.HasCenter = false;
    myNavigation.Applied.HasFov = false;
    myNavigation.Applied.ClearDetected = false;
  }
  if (view.IsNull() || context.IsNull())
    return;
  if (aFrame.PivotVisible && !myIsPivotMarkerShown)
  {
    myPivotMarker->SetComponent(new Geom_CartesianPoint(navigation.rotationCenter));
    context->Display(myPivotMarker, 0, -1, false, PrsMgr_DisplayStatus_None);
    myIsPivotMarkerShown = true;
    view->Invalidate();
  }
  else if (!aFrame.PivotVisible && myIsPivotMarkerShown)
  {
    context->Remove(myPivotMarker, false);
    myIsPivotMarkerShown = false;
    view->Invalidate();
    updatePivot(false);
  }
  const opencascade::handle<Graphic3d_Camera>& aCamera = view->Camera();
  if (aFrame.HasMatrix)
  {
    aCamera->Transform(aFrame.Matrix);
    view->Invalidate();
  }
  if (aFrame.HasScale)
  {
    aCamera->SetScale(aFrame.Scale);
    view->Invalidate();
  }
  // A centre on the eye has no direction (an exception here would end the
  // process); SetCenter alone keeps the old direction when the distance
  // is unchanged.
  if (aFrame.HasCenter && aCamera->Eye().Distance(aFrame.Center) > gp::Resolution())
  {
    aCamera->SetEyeAndCenter(aCamera->Eye(), aFrame.Center);
    aCamera->InvalidateProjection();
    view->Invalidate();
  }
  if (aFrame.HasFov)
  {
    aCamera->SetFOVy(aFrame.FovDegrees);
    // The settings' angle is applied to every frame: it must follow.
    // Through the setter, as every settings change; not through
    // applyRenderSettings: this frame draws it, no other is needed.
    OcctRenderSettings aSettings = renderSettings;
    aSettings.fieldOfView = decltype(aSettings.fieldOfView)(aFrame.FovDegrees);
    setRenderSettings(aSettings);
    view->Invalidate();
  }
  if (aFrame.ClearDetected)
  {
    context->ClearDetected();
    view->Invalidate();
  }
}

void KisoViewer::refreshNavigationSnapshot()
{
  if (view.IsNull())
    return;
  // Copied here, on the thread that owns the camera: the library's threads
  // read only the copy.
  opencascade::handle<Graphic3d_Camera> aCopy = new Graphic3d_Camera(view->Camera());
  const Bnd_Box aBox = view->View()->MinMaxValues(false);
  int aWidth = 0, aHeight = 0;
  if (!view->Window().IsNull())
    view->Window()->Size(aWidth, aHeight);
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  myNavigation.Snapshot.Camera = aCopy;
  myNavigation.Snapshot.ViewBox = aBox;
  myNavigation.Snapshot.RotationCenter = navigation.rotationCenter;
  myNavigation.Snapshot.IsPivotShown = myIsPivotMarkerShown;
  myNavigation.Snapshot.WindowWidth = aWidth;
  myNavigation.Snapshot.WindowHeight = aHeight;
  myNavigation.Snapshot.DevicePixelRatio = displayScale;
  myNavigation.Snapshot.IsValid = true;
}

void KisoViewer::writeProperty(const char* theName, const KinelibValue& theValue)
{
  try
  {
    WriteValue(theName, &theValue);
  }
  catch (const std::exception&)
  {
    // No connection or a refusal: the library simply misses this value.
  }
}

void KisoViewer::updatePivot(bool theToForce)
{
  QMutexLocker aLocker(&myMutex);
  if (view.IsNull() || context.IsNull() || myIs3dMouseMoving.load())
    return;
  gp_Pnt aCenter = navigation.rotationCenter;
  const Bnd_Box aSelected = context->BndBoxSelected();
  if (!aSelected.IsVoid())
  {
    aCenter = (aSelected.CornerMin().XYZ() + aSelected.CornerMax().XYZ()) / 2.0;
  }
  else
  {
    const Bnd_Box aBox = view->View()->MinMaxValues(false);
    if (!aBox.IsVoid())
    {
      gp_Pln aLeft, aRight, aBottom, aTop, aNear, aFar;
      view->Camera()->Frustum(aLeft, aRight, aBottom, aTop, aNear, aFar);
      if (theToForce || (aBox.IsOut(aLeft) && aBox.IsOut(aRight) && aBox.IsOut(aBottom) && aBox.IsOut(aTop)))
      {
        qDebug() << "Model visible, set model centre! Force: " << theToForce;
        aCenter = (aBox.CornerMin().XYZ() + aBox.CornerMax().XYZ()) / 2.0;
      }
      else
      {
        pickPivotAtViewCentre(aCenter);
      }
    }
  }
  navigation.rotationCenter = aCenter;
  aLocker.unlock();

  {
    std::lock_guard<std::mutex> aLock(myNavigation.Lock);
    myNavigation.Snapshot.RotationCenter = aCenter;
  }
  KinelibValue aValue{};
  aValue.type = point_type;
  aValue.point = KinelibPoint{aCenter.X(), aCenter.Y(), aCenter.Z()};
  writeProperty("pivot.position", aValue);
}

void KisoViewer::pickPivotAtViewCentre(gp_Pnt& theCenter)
{
  int aWidth = 0, aHeight = 0;
  if (view->Window().IsNull())
    return;
  view->Window()->Size(aWidth, aHeight);
  const opencascade::handle<StdSelect_ViewerSelector3d>& aSelector = context->MainSelector();
  aSelector->Pick(aWidth / 2, aHeight / 2, view);
  if (aSelector->NbPicked() < 1)
    return;
  const gp_Pnt aFirst = aSelector->PickedPoint(1);
  // Only an active section has a plane the pick could land on; the
  // switched-off plane lies through the origin and would turn an ordinary
  // hit at x = 0 into the one behind it.
  const opencascade::handle<ClipPlanePrs>& aSection = SectionPlanePrs();
  bool isOnSection = false;
  if (!aSection.IsNull() && aSection->IsPlaneOn() && !aSection->Component().IsNull())
  {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    aSection->Component()->Pln().Coefficients(a, b, c, d);
    isOnSection = std::abs(a * aFirst.X() + b * aFirst.Y() + c * aFirst.Z() + d) <= 0.01;
  }
  if (!isOnSection)
  {
    theCenter = aFirst;
    qDebug() << "New centre picked!";
  }
  else if (aSelector->NbPicked() >= 2)
  {
    theCenter = aSelector->PickedPoint(2);
  }
}
