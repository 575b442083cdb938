#include "navigation/support/FakeViewer.h"

namespace navtest
{

  KinelibMatrix identityMatrix()
  {
    KinelibMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0;
    return m;
  }

  FakeViewer::FakeViewer()
  : nav::CNavigation3D(false, true),
    cameraToWorld(identityMatrix())
  {
  }

  FakeViewer::~FakeViewer() { ShutDownNavigation(); }

  uint64_t FakeViewer::cookie() const { return Client()->Connection()->Cookie(); }

  KinelibHandle FakeViewer::handle() const { return Client()->Connection()->Handle(); }

  void FakeViewer::record(const std::string& what)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back({what, std::this_thread::get_id()});
  }

  std::vector<Call> FakeViewer::calls() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }

  std::vector<std::string> FakeViewer::names() const
  {
    std::vector<std::string> out;
    for (const Call& c : calls())
      out.push_back(c.what);
    return out;
  }

  void FakeViewer::clearCalls()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
  }

  KinelibMatrix FakeViewer::camera() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return cameraToWorld;
  }

  nav::KlResult FakeViewer::GetCameraMatrix(KinelibMatrix& m)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m = cameraToWorld;
    return 0;
  }

  nav::KlResult FakeViewer::GetPointerPosition(KinelibPoint& p)
  {
    p = {1, 2, 3};
    return 0;
  }

  nav::KlResult FakeViewer::GetViewExtents(KinelibBox& b)
  {
    b = {{-viewWidth / 2, -viewWidth / 4, -100}, {viewWidth / 2, viewWidth / 4, 1}};
    return 0;
  }

  nav::KlResult FakeViewer::GetViewFOV(double& radians)
  {
    if (failForeign)
      throw ForeignFailure();
    radians = fov;
    return 0;
  }

  nav::KlResult FakeViewer::GetViewFrustum(KinelibFrustum& f)
  {
    f = {-1, 1, -1, 1, 0.1, 100};
    return 0;
  }

  nav::KlResult FakeViewer::GetIsViewPerspective(bool& perspective)
  {
    perspective = true;
    return 0;
  }

  nav::KlResult FakeViewer::SetCameraMatrix(const KinelibMatrix& m)
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      cameraToWorld = m;
    }
    record("view.affine");
    return 0;
  }

  nav::KlResult FakeViewer::SetViewExtents(const KinelibBox&)
  {
    record("view.extents");
    return 0;
  }

  nav::KlResult FakeViewer::SetViewFOV(double radians)
  {
    record("view.fov=" + std::to_string(radians));
    return 0;
  }

  nav::KlResult FakeViewer::SetViewFrustum(const KinelibFrustum&)
  {
    record("view.frustum");
    return 0;
  }

  nav::KlResult FakeViewer::GetModelExtents(KinelibBox& b) { return GetViewExtents(b); }

  nav::KlResult FakeViewer::GetSelectionExtents(KinelibBox&) { return kinelib::kinelibResult(120); }

  nav::KlResult FakeViewer::GetSelectionTransform(KinelibMatrix&) { return kinelib::kinelibResult(40); }

  nav::KlResult FakeViewer::GetIsSelectionEmpty(bool& empty)
  {
    empty = true;
    return 0;
  }

  nav::KlResult FakeViewer::SetSelectionTransform(const KinelibMatrix&) { return kinelib::kinelibResult(1); }

  nav::KlResult FakeViewer::GetPivotPosition(KinelibPoint& p)
  {
    p = pivot;
    return 0;
  }

  nav::KlResult FakeViewer::IsUserPivot(bool& user)
  {
    user = true;
    return 0;
  }

  nav::KlResult FakeViewer::SetPivotPosition(const KinelibPoint&)
  {
    record("pivot.position");
    return 0;
  }

  nav::KlResult FakeViewer::GetPivotVisible(bool& visible)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    visible = m_pivotVisible;
    return 0;
  }

  nav::KlResult FakeViewer::SetPivotVisible(bool visible)
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_pivotVisible = visible;
    }
    record(std::string("pivot.visible=") + (visible ? "1" : "0"));
    return 0;
  }

  nav::KlResult FakeViewer::GetHitLookAt(KinelibPoint& p)
  {
    p = pivot;
    return 0;
  }

  nav::KlResult FakeViewer::SetHitAperture(double)
  {
    record("hit.aperture");
    return 0;
  }

  nav::KlResult FakeViewer::SetHitDirection(const KinelibVector& d)
  {
    if (d.x == 0 && d.y == 0 && d.z == 0)
      throw std::invalid_argument("zero direction");
    record("hit.direction");
    return 0;
  }

  nav::KlResult FakeViewer::SetHitLookFrom(const KinelibPoint&)
  {
    record("hit.lookfrom");
    return 0;
  }

  nav::KlResult FakeViewer::SetHitSelectionOnly(bool)
  {
    record("hit.selectionOnly");
    return 0;
  }

  nav::KlResult FakeViewer::SetActiveCommand(std::string commandId)
  {
    record("command=" + commandId);
    return 0;
  }

  nav::KlResult FakeViewer::SetMotionFlag(bool moving)
  {
    record(std::string("motion=") + (moving ? "1" : "0"));
    return 0;
  }

} // namespace navtest
