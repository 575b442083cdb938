// The 3D-mouse connection of the viewer item and the accessors the
// navigation library calls on its own threads.

#include "product/KisoViewer.h"

#include "navigation/ActionNode.h"
#include "navigation/KinelibImage.h"

#include <Geom_CartesianPoint.hxx>
#include <Graphic3d_CView.hxx>

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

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

std::string KisoViewer::CommandImageFolder()
{
  return QCoreApplication::applicationDirPath().toStdString();
}

bool KisoViewer::setWindowHandle(quintptr)
{
  return startNavigation();
}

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
    theBox.min = KinelibPoint{ theXmin, theYmin, theZmin };
    theBox.max = KinelibPoint{ theXmax, theYmax, theZmax };
  }

  //! Extents of the view volume in view space, as the library expects them.
  void viewExtentsOf(const Graphic3d_Camera& theCamera, KinelibBox& theBox)
  {
    const gp_XYZ aSize = theCamera.ViewDimensions(theCamera.Distance());
    fillBox(theBox, -aSize.X() / 2.0, -aSize.Y() / 2.0, -theCamera.ZFar(), aSize.X() / 2.0, aSize.Y() / 2.0,
            theCamera.ZNear());
  }

  double roundToThousandth(double theValue) { return std::round(theValue * 1000.0) / 1000.0; }
}

bool KisoViewer::isNavigationReady() const
{
  return myIsModelLoaded.load() && (!myIsMiddleButtonHeld.load() || myIs3dMouseMoving.load())
      && myNavigation.Snapshot.IsValid && !myNavigation.Snapshot.Camera.IsNull()
      && !myNavigation.Snapshot.ViewBox.IsVoid();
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
  theFrustum = KinelibFrustum{ -aSize.X() / 2.0, aSize.X() / 2.0, -aSize.Y() / 2.0,
                               aSize.Y() / 2.0,  aCamera.ZNear(), aCamera.ZFar() };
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
  thePoint = KinelibPoint{ aCenter.X(), aCenter.Y(), aCenter.Z() };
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

// The pointer and hit ray need the window's projection of the pointer:
// not offered yet, the library then navigates about the pivot.
KisoViewer::KlResult KisoViewer::GetPointerPosition(KinelibPoint&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetHitLookAt(KinelibPoint&) { return THE_NO_DATA; }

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
  QMetaObject::invokeMethod(this, [this] { updateWindow(); }, Qt::QueuedConnection);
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
  QMetaObject::invokeMethod(this, [this] { updateWindow(); }, Qt::QueuedConnection);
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
  QMetaObject::invokeMethod(this, [this] { updateWindow(); }, Qt::QueuedConnection);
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
  QMetaObject::invokeMethod(this, [this] { updateWindow(); }, Qt::QueuedConnection);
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
  QMetaObject::invokeMethod(this, [this] { updateWindow(); }, Qt::QueuedConnection);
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
  const double aLength = std::sqrt(theDirection.x * theDirection.x + theDirection.y * theDirection.y
                                   + theDirection.z * theDirection.z);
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
    QMetaObject::invokeMethod(this, [this] { updateWindow(); }, Qt::QueuedConnection);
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
  if (aFrame.HasFov)
  {
    aCamera->SetFOVy(aFrame.FovDegrees);
    // The settings' angle is applied to every frame: it must follow.
    renderSettings.fieldOfView = decltype(renderSettings.fieldOfView)(aFrame.FovDegrees);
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
  std::lock_guard<std::mutex> aLock(myNavigation.Lock);
  myNavigation.Snapshot.Camera = aCopy;
  myNavigation.Snapshot.ViewBox = aBox;
  myNavigation.Snapshot.RotationCenter = navigation.rotationCenter;
  myNavigation.Snapshot.IsPivotShown = myIsPivotMarkerShown;
  myNavigation.Snapshot.IsValid = true;
}
