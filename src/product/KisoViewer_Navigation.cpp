// The 3D-mouse connection of the viewer item and the accessors the
// navigation library calls on its own threads.

#include "product/KisoViewer.h"

#include "navigation/ActionNode.h"
#include "navigation/KinelibImage.h"

#include <QCoreApplication>
#include <QDebug>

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

// The camera is not shared with the library's threads yet: every accessor
// that needs it answers "no data", which the library takes as "not now".
KisoViewer::KlResult KisoViewer::GetCameraMatrix(KinelibMatrix&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetPointerPosition(KinelibPoint&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetViewExtents(KinelibBox&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetViewFOV(double&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetViewFrustum(KinelibFrustum&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetIsViewPerspective(bool&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::SetCameraMatrix(const KinelibMatrix&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::SetViewExtents(const KinelibBox&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::SetViewFOV(double) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::SetViewFrustum(const KinelibFrustum&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetModelExtents(KinelibBox&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetPivotPosition(KinelibPoint&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::SetPivotPosition(const KinelibPoint&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetPivotVisible(bool&) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::SetPivotVisible(bool) { return THE_NO_DATA; }
KisoViewer::KlResult KisoViewer::GetHitLookAt(KinelibPoint&) { return THE_NO_DATA; }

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

KisoViewer::KlResult KisoViewer::SetTransaction(int32_t) { return THE_NO_DATA; }

KisoViewer::KlResult KisoViewer::SetMotionFlag(bool theIsMoving)
{
  if (theIsMoving)
  {
    return THE_NO_DATA;
  }
  qDebug() << "SetMotionFlag: " << theIsMoving;
  set3dMouseMoving(false);
  return 0;
}
