#pragma once
// An application item with a camera of its own: it answers the library like
// the viewer would and records every setter the library calls.

#include "navigation/Navigation3D.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace navtest
{

  namespace nav = Vmr::Orbitrax::Navigation3D;

  struct Call
  {
    std::string what; // property, "=" and the value for scalars
    std::thread::id thread;
  };

  // Something that is no std::exception, as OCCT's Standard_Failure is not.
  struct ForeignFailure
  {
  };

  class FakeViewer : public nav::CNavigation3D
  {
  public:
    FakeViewer();
    ~FakeViewer() override;

    uint64_t cookie() const;
    KinelibHandle handle() const;

    std::vector<Call> calls() const;
    std::vector<std::string> names() const; // calls() without threads
    void clearCalls();
    KinelibMatrix camera() const;

    // Scene, set before the library moves the camera.
    KinelibMatrix cameraToWorld;
    KinelibPoint pivot{0, 0, 0};
    double viewWidth = 10.0;
    double fov = 0.5;
    bool failForeign = false; // GetViewFOV throws a ForeignFailure

    nav::KlResult GetCameraMatrix(KinelibMatrix& m) override;
    nav::KlResult GetPointerPosition(KinelibPoint& p) override;
    nav::KlResult GetViewExtents(KinelibBox& b) override;
    nav::KlResult GetViewFOV(double& radians) override;
    nav::KlResult GetViewFrustum(KinelibFrustum& f) override;
    nav::KlResult GetIsViewPerspective(bool& perspective) override;
    nav::KlResult SetCameraMatrix(const KinelibMatrix& m) override;
    nav::KlResult SetViewExtents(const KinelibBox& b) override;
    nav::KlResult SetViewFOV(double radians) override;
    nav::KlResult SetViewFrustum(const KinelibFrustum& f) override;
    nav::KlResult GetModelExtents(KinelibBox& b) override;
    nav::KlResult GetSelectionExtents(KinelibBox& b) override;
    nav::KlResult GetSelectionTransform(KinelibMatrix& m) override;
    nav::KlResult GetIsSelectionEmpty(bool& empty) override;
    nav::KlResult SetSelectionTransform(const KinelibMatrix& m) override;
    nav::KlResult GetPivotPosition(KinelibPoint& p) override;
    nav::KlResult IsUserPivot(bool& user) override;
    nav::KlResult SetPivotPosition(const KinelibPoint& p) override;
    nav::KlResult GetPivotVisible(bool& visible) override;
    nav::KlResult SetPivotVisible(bool visible) override;
    nav::KlResult GetHitLookAt(KinelibPoint& p) override;
    nav::KlResult SetHitAperture(double aperture) override;
    nav::KlResult SetHitDirection(const KinelibVector& d) override;
    nav::KlResult SetHitLookFrom(const KinelibPoint& p) override;
    nav::KlResult SetHitSelectionOnly(bool onlySelection) override;
    nav::KlResult SetActiveCommand(std::string commandId) override;
    nav::KlResult SetMotionFlag(bool moving) override;

  private:
    void record(const std::string& what);

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    bool m_pivotVisible = false;
  };

  KinelibMatrix identityMatrix();

} // namespace navtest
