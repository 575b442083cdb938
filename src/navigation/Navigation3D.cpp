#include "navigation/Navigation3D.h"

#include "navigation/KinelibLoader.h"

#include <iostream>

namespace Vmr
{
  namespace Orbitrax
  {
    namespace Navigation3D
    {

      using namespace kinelib;

      namespace
      {

        using Sinks = StaticSinkCollection<CKinelibInterface, IAccessors>;

        // Nothing may leave a trampoline: the library is C code on its own thread.
        template <class F> KlResult guarded(uint64_t cookie, KinelibValue* value, F&& call)
        {
          try
          {
            // Keeps the client alive for the call; empty while it is being destroyed.
            std::shared_ptr<IAccessors> sink = Sinks::Find(cookie);
            if (!sink)
              return kErrUnknownCookie;
            if (value == nullptr)
              return kErrAccessor;
            return call(*sink, *value);
          }
          catch (const std::out_of_range&)
          {
            return kErrUnknownCookie;
          }
          catch (...)
          {
            // conversion_error, OCCT's Standard_Failure (no std::exception) and the rest.
            return kErrAccessor;
          }
        }

        KinelibMatrix& outOf(KinelibValue& v, KinelibMatrix*) { return outMatrix(v); }
        KinelibPoint& outOf(KinelibValue& v, KinelibPoint*) { return outPoint(v); }
        KinelibBox& outOf(KinelibValue& v, KinelibBox*) { return outBox(v); }
        KinelibFrustum& outOf(KinelibValue& v, KinelibFrustum*) { return outFrustum(v); }
        KinelibPlane& outOf(KinelibValue& v, KinelibPlane*) { return outPlane(v); }
        double& outOf(KinelibValue& v, double*) { return outDouble(v); }

        const KinelibMatrix& inOf(const KinelibValue& v, KinelibMatrix*) { return inMatrix(v); }
        const KinelibPoint& inOf(const KinelibValue& v, KinelibPoint*) { return inPoint(v); }
        const KinelibVector& inOf(const KinelibValue& v, KinelibVector*) { return inVector(v); }
        const KinelibBox& inOf(const KinelibValue& v, KinelibBox*) { return inBox(v); }
        const KinelibFrustum& inOf(const KinelibValue& v, KinelibFrustum*) { return inFrustum(v); }

        template <class C, class A> KlResult invokeGet(IAccessors& sink, KlResult (C::*op)(A&), KinelibValue& v)
        {
          return (static_cast<C&>(sink).*op)(outOf(v, static_cast<A*>(nullptr)));
        }

        // The bool payload is 32-bit on the wire.
        template <class C> KlResult invokeGet(IAccessors& sink, KlResult (C::*op)(bool&), KinelibValue& v)
        {
          int32_t& payload = outBool(v);
          bool flag = payload != 0;
          const KlResult result = (static_cast<C&>(sink).*op)(flag);
          payload = flag ? 1 : 0;
          return result;
        }

        template <class C, class A>
        KlResult invokePut(IAccessors& sink, KlResult (C::*op)(const A&), const KinelibValue& v)
        {
          return (static_cast<C&>(sink).*op)(inOf(v, static_cast<A*>(nullptr)));
        }

        template <class C> KlResult invokePut(IAccessors& sink, KlResult (C::*op)(bool), const KinelibValue& v)
        {
          return (static_cast<C&>(sink).*op)(toBool(v));
        }

        template <class C> KlResult invokePut(IAccessors& sink, KlResult (C::*op)(int32_t), const KinelibValue& v)
        {
          return (static_cast<C&>(sink).*op)(toLong(v));
        }

        template <class C> KlResult invokePut(IAccessors& sink, KlResult (C::*op)(double), const KinelibValue& v)
        {
          return (static_cast<C&>(sink).*op)(toDouble(v));
        }

        template <class C> KlResult invokePut(IAccessors& sink, KlResult (C::*op)(std::string), const KinelibValue& v)
        {
          return (static_cast<C&>(sink).*op)(inString(v));
        }

        template <auto Op> int32_t getter(uint64_t cookie, void*, KinelibValue* value)
        {
          return guarded(cookie, value, [](IAccessors& sink, KinelibValue& v) { return invokeGet(sink, Op, v); });
        }

        template <auto Op> int32_t setter(uint64_t cookie, void*, KinelibValue* value)
        {
          return guarded(cookie, value, [](IAccessors& sink, KinelibValue& v) { return invokePut(sink, Op, v); });
        }

        const std::array<KinelibAccessor, kAccessorCount> kTable = {{
          {"motion", nullptr, setter<&IState::SetMotionFlag>, 0},
          {"transaction", nullptr, setter<&IState::SetTransaction>, 0},
          {"coordinateSystem", getter<&ISpace3D::GetCoordinateSystem>, nullptr, 0},
          {"views.front", getter<&ISpace3D::GetFrontView>, nullptr, 0},
          {"view.affine", getter<&IView::GetCameraMatrix>, setter<&IView::SetCameraMatrix>, 0},
          {"view.constructionPlane", getter<&IView::GetViewConstructionPlane>, nullptr, 0},
          {"view.extents", getter<&IView::GetViewExtents>, setter<&IView::SetViewExtents>, 0},
          {"view.fov", getter<&IView::GetViewFOV>, setter<&IView::SetViewFOV>, 0},
          {"view.frustum", getter<&IView::GetViewFrustum>, setter<&IView::SetViewFrustum>, 0},
          {"view.perspective", getter<&IView::GetIsViewPerspective>, nullptr, 0},
          {"view.target", getter<&IView::GetCameraTarget>, setter<&IView::SetCameraTarget>, 0},
          {"view.rotatable", getter<&IView::GetIsViewRotatable>, nullptr, 0},
          {"pointer.position", getter<&IView::GetPointerPosition>, setter<&IView::SetPointerPosition>, 0},
          {"pivot.position", getter<&IPivot::GetPivotPosition>, setter<&IPivot::SetPivotPosition>, 0},
          {"pivot.user", getter<&IPivot::IsUserPivot>, nullptr, 0},
          {"pivot.visible", getter<&IPivot::GetPivotVisible>, setter<&IPivot::SetPivotVisible>, 0},
          {"hit.lookfrom", nullptr, setter<&IHit::SetHitLookFrom>, 0},
          {"hit.direction", nullptr, setter<&IHit::SetHitDirection>, 0},
          {"hit.aperture", nullptr, setter<&IHit::SetHitAperture>, 0},
          {"hit.lookat", getter<&IHit::GetHitLookAt>, nullptr, 0},
          {"hit.selectionOnly", nullptr, setter<&IHit::SetHitSelectionOnly>, 0},
          {"model.extents", getter<&IModel::GetModelExtents>, nullptr, 0},
          {"selection.empty", getter<&IModel::GetIsSelectionEmpty>, nullptr, 0},
          {"selection.extents", getter<&IModel::GetSelectionExtents>, nullptr, 0},
          {"selection.affine", getter<&IModel::GetSelectionTransform>, setter<&IModel::SetSelectionTransform>, 0},
          {"commands.activeCommand", nullptr, setter<&IEvents::SetActiveCommand>, 0},
          {"events.keyPress", nullptr, setter<&IEvents::SetKeyPress>, 0},
          {"events.keyRelease", nullptr, setter<&IEvents::SetKeyRelease>, 0},
          {"settings.changed", nullptr, setter<&IEvents::OnSettingsChanged>, 0},
        }};

        void fillIdentity(KinelibMatrix& m)
        {
          for (int i = 0; i < 16; ++i)
            m.m[i] = (i % 5 == 0) ? 1.0 : 0.0;
        }

        const KlResult kErrNotSupported = kinelibResult(kNotSupported);
        const KlResult kErrNoData = kinelibResult(kNoData);

      } // namespace

      const std::array<KinelibAccessor, kAccessorCount>& AccessorTable() { return kTable; }

      // ---------------------------------------------------------------------------
      // CKinelibInterface

      CKinelibInterface::CKinelibInterface(const std::shared_ptr<IAccessors>& sink, bool flag1, bool flag2)
      : m_sink(sink)
      {
        m_cookie = Insert(sink);
        m_options.size = sizeof(KinelibCreateOptions);
        m_options.flag = flag1 ? 1 : 0;
        m_options.options = flag2 ? 2u : 0u;
      }

      CKinelibInterface::~CKinelibInterface()
      {
        Erase(m_cookie.load());
        const KinelibHandle handle = m_handle.exchange(0);
        if (handle != 0)
          kinelib::KlClose(handle);
      }

      KlResult CKinelibInterface::Close()
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        const KinelibHandle handle = m_handle.load();
        if (handle == 0)
          return 0;
        const KlResult result = kinelib::KlClose(handle);
        m_handle = 0;
        return result;
      }

      KlResult CKinelibInterface::Open(std::string profile)
      {
        if (profile.empty())
          throw std::invalid_argument("The text for the profile is empty.");
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_handle.load() != 0)
          throw std::system_error(std::error_code(kAlreadyOpen, category()),
                                  "Connection to the library is already open.");
        try
        {
          // A failed Open dropped the registration: without a new one every
          // accessor call would answer "unknown cookie".
          if (m_cookie.load() == 0)
            m_cookie = Insert(m_sink.lock());
          m_table = kTable;
          for (KinelibAccessor& record : m_table)
            record.param = m_cookie.load();
          KinelibHandle handle = 0;
          const KlResult result =
            kinelib::KlCreate(&handle, profile.c_str(), m_table.data(), kAccessorCount, &m_options);
          if (result != 0)
            throw std::system_error(std::error_code(static_cast<int>(resultCode(result)), category()),
                                    "Cannot create a connection to the 3DMouse.");
          m_handle = handle;
          m_profile = profile;
        }
        catch (const std::exception& e)
        {
          std::cerr << "exception raised" << std::endl;
          Erase(m_cookie.exchange(0));
          std::cerr << e.what() << std::endl;
          throw;
        }
        return 0;
      }

      KlResult CKinelibInterface::Open()
      {
        const std::string profile = m_profile;
        return Open(profile);
      }

      KlResult CKinelibInterface::ReadValue(const std::string& name, KinelibValue* value)
      {
        const KinelibHandle handle = m_handle.load();
        if (handle == 0)
          throw std::system_error(std::error_code(kNoConnection, category()), "No connection to the kinelib.");
        try
        {
          return kinelib::KlReadValue(handle, name.c_str(), value);
        }
        catch (const std::system_error&)
        {
          throw;
        }
        catch (const std::exception&)
        {
          return kErrAccessor;
        }
      }

      KlResult CKinelibInterface::ReadString(const std::string& name, std::string& text)
      {
        const KinelibHandle handle = m_handle.load();
        if (handle == 0)
          throw std::system_error(std::error_code(kNoConnection, category()), "No connection to the kinelib.");
        KinelibValue value{};
        value.type = string_type;
        value.string.p = text.empty() ? nullptr : &text[0];
        value.string.length = text.size();
        KlResult result = kinelib::KlReadValue(handle, name.c_str(), &value);
        if (result != 0 && resultCode(result) == kBufferTooSmall)
        {
          // The library wrote the length it needs; a size beyond reason is not
          // allocated.
          if (value.string.length > kMaxText)
            return result;
          text.resize(static_cast<size_t>(value.string.length), '\0');
          value = KinelibValue{};
          value.type = string_type;
          value.string.p = text.empty() ? nullptr : &text[0];
          value.string.length = text.size();
          result = kinelib::KlReadValue(handle, name.c_str(), &value);
        }
        if (result == 0 && value.string.length < text.size())
          text.resize(static_cast<size_t>(value.string.length));
        return result;
      }

      KlResult CKinelibInterface::WriteValue(const std::string& name, const KinelibValue* value)
      {
        const KinelibHandle handle = m_handle.load();
        if (handle == 0)
          throw std::system_error(std::error_code(kNoConnection, category()), "No connection to the kinelib");
        try
        {
          return kinelib::KlWriteValue(handle, name.c_str(), value);
        }
        catch (const std::system_error&)
        {
          throw;
        }
        catch (const std::exception&)
        {
          return kErrAccessor;
        }
      }

      // ---------------------------------------------------------------------------
      // CKinelibImpl

      CKinelibImpl::CKinelibImpl(IAccessors* sink)
      : m_sink(sink)
      {
      }

      CKinelibImpl::~CKinelibImpl() = default;

      std::shared_ptr<CKinelibImpl> CKinelibImpl::CreateInstance(IAccessors* sink, bool flag1, bool flag2)
      {
        if (sink == nullptr)
          throw std::logic_error("The accessor interface is null");
        std::shared_ptr<CKinelibImpl> client(new CKinelibImpl(sink));
        client->m_connection =
          std::make_unique<CKinelibInterface>(std::static_pointer_cast<IAccessors>(client), flag1, flag2);
        return client;
      }

      KlResult CKinelibImpl::Close() { return m_connection->Close(); }
      KlResult CKinelibImpl::Open(std::string profile) { return m_connection->Open(std::move(profile)); }
      KlResult CKinelibImpl::Open() { return m_connection->Open(); }
      KlResult CKinelibImpl::WriteValue(const std::string& name, const KinelibValue* value)
      {
        return m_connection->WriteValue(name, value);
      }
      KlResult CKinelibImpl::ReadString(const std::string& name, std::string& text)
      {
        return m_connection->ReadString(name, text);
      }
      KlResult CKinelibImpl::ReadValue(const std::string& name, KinelibValue* value)
      {
        return m_connection->ReadValue(name, value);
      }

      KlResult CKinelibImpl::GetCoordinateSystem(KinelibMatrix& m) { return m_sink->GetCoordinateSystem(m); }
      KlResult CKinelibImpl::GetFrontView(KinelibMatrix& m) { return m_sink->GetFrontView(m); }
      KlResult CKinelibImpl::GetCameraMatrix(KinelibMatrix& m) { return m_sink->GetCameraMatrix(m); }
      KlResult CKinelibImpl::GetCameraTarget(KinelibPoint& p) { return m_sink->GetCameraTarget(p); }
      KlResult CKinelibImpl::GetPointerPosition(KinelibPoint& p) { return m_sink->GetPointerPosition(p); }
      KlResult CKinelibImpl::GetViewConstructionPlane(KinelibPlane& p) { return m_sink->GetViewConstructionPlane(p); }
      KlResult CKinelibImpl::GetViewExtents(KinelibBox& b) { return m_sink->GetViewExtents(b); }
      KlResult CKinelibImpl::GetViewFOV(double& radians) { return m_sink->GetViewFOV(radians); }
      KlResult CKinelibImpl::GetViewFrustum(KinelibFrustum& f) { return m_sink->GetViewFrustum(f); }
      KlResult CKinelibImpl::GetIsViewPerspective(bool& perspective)
      {
        return m_sink->GetIsViewPerspective(perspective);
      }
      KlResult CKinelibImpl::GetIsViewRotatable(bool& rotatable) { return m_sink->GetIsViewRotatable(rotatable); }
      KlResult CKinelibImpl::SetCameraMatrix(const KinelibMatrix& m) { return m_sink->SetCameraMatrix(m); }
      KlResult CKinelibImpl::SetCameraTarget(const KinelibPoint& p) { return m_sink->SetCameraTarget(p); }
      KlResult CKinelibImpl::SetPointerPosition(const KinelibPoint& p) { return m_sink->SetPointerPosition(p); }
      KlResult CKinelibImpl::SetViewExtents(const KinelibBox& b) { return m_sink->SetViewExtents(b); }
      KlResult CKinelibImpl::SetViewFOV(double radians) { return m_sink->SetViewFOV(radians); }
      KlResult CKinelibImpl::SetViewFrustum(const KinelibFrustum& f) { return m_sink->SetViewFrustum(f); }
      KlResult CKinelibImpl::GetModelExtents(KinelibBox& b) { return m_sink->GetModelExtents(b); }
      KlResult CKinelibImpl::GetSelectionExtents(KinelibBox& b) { return m_sink->GetSelectionExtents(b); }
      KlResult CKinelibImpl::GetSelectionTransform(KinelibMatrix& m) { return m_sink->GetSelectionTransform(m); }
      KlResult CKinelibImpl::GetIsSelectionEmpty(bool& empty) { return m_sink->GetIsSelectionEmpty(empty); }
      KlResult CKinelibImpl::SetSelectionTransform(const KinelibMatrix& m) { return m_sink->SetSelectionTransform(m); }
      KlResult CKinelibImpl::GetPivotPosition(KinelibPoint& p) { return m_sink->GetPivotPosition(p); }
      KlResult CKinelibImpl::IsUserPivot(bool& user) { return m_sink->IsUserPivot(user); }
      KlResult CKinelibImpl::SetPivotPosition(const KinelibPoint& p) { return m_sink->SetPivotPosition(p); }
      KlResult CKinelibImpl::GetPivotVisible(bool& visible) { return m_sink->GetPivotVisible(visible); }
      KlResult CKinelibImpl::SetPivotVisible(bool visible) { return m_sink->SetPivotVisible(visible); }
      KlResult CKinelibImpl::GetHitLookAt(KinelibPoint& p) { return m_sink->GetHitLookAt(p); }
      KlResult CKinelibImpl::SetHitAperture(double aperture) { return m_sink->SetHitAperture(aperture); }
      KlResult CKinelibImpl::SetHitDirection(const KinelibVector& d) { return m_sink->SetHitDirection(d); }
      KlResult CKinelibImpl::SetHitLookFrom(const KinelibPoint& p) { return m_sink->SetHitLookFrom(p); }
      KlResult CKinelibImpl::SetHitSelectionOnly(bool onlySelection)
      {
        return m_sink->SetHitSelectionOnly(onlySelection);
      }
      KlResult CKinelibImpl::SetActiveCommand(std::string commandId)
      {
        return m_sink->SetActiveCommand(std::move(commandId));
      }
      KlResult CKinelibImpl::OnSettingsChanged(int32_t change) { return m_sink->OnSettingsChanged(change); }
      KlResult CKinelibImpl::SetKeyPress(int32_t key) { return m_sink->SetKeyPress(key); }
      KlResult CKinelibImpl::SetKeyRelease(int32_t key) { return m_sink->SetKeyRelease(key); }
      KlResult CKinelibImpl::SetTransaction(int32_t transaction) { return m_sink->SetTransaction(transaction); }
      KlResult CKinelibImpl::SetMotionFlag(bool moving) { return m_sink->SetMotionFlag(moving); }

      // ---------------------------------------------------------------------------
      // CNavigation3D

      CNavigation3D::CNavigation3D(bool flag1, bool flag2)
      : m_client(CKinelibImpl::CreateInstance(static_cast<IAccessors*>(this), flag1, flag2))
      {
      }

      CNavigation3D::~CNavigation3D() { ShutDownNavigation(); }

      void CNavigation3D::ShutDownNavigation()
      {
        if (!m_client)
          return;
        try
        {
          m_client->Close();
        }
        catch (...)
        {
        }
        m_enabled = false;
      }

      KlResult CNavigation3D::WriteValue(const std::string& name, const KinelibValue* value)
      {
        return m_client->WriteValue(name, value);
      }

      KlResult CNavigation3D::ReadString(const std::string& name, std::string& text)
      {
        return m_client->ReadString(name, text);
      }

      KlResult CNavigation3D::ReadValue(const std::string& name, KinelibValue* value)
      {
        return m_client->ReadValue(name, value);
      }

      void CNavigation3D::PutProfileName(const std::string& profile)
      {
        if (profile == m_profile)
          return;
        m_profile = profile;
        if (m_enabled)
        {
          m_client->Close();
          m_enabled = false;
          m_client->Open(m_profile);
          m_enabled = true;
        }
      }

      void CNavigation3D::EnableNavigation(bool enable)
      {
        if (enable == m_enabled)
          return;
        if (!enable)
        {
          m_client->Close();
          m_enabled = false;
          return;
        }
        m_client->Open(m_profile);
        m_enabled = true;
      }

      void CNavigation3D::PutFrameTime(int64_t nanoseconds)
      {
        if (nanoseconds == m_frameTime)
          return;
        m_frameTime = nanoseconds;
        KinelibValue value{};
        value.type = double_type;
        value.d = static_cast<double>(nanoseconds) / 1e6;
        try
        {
          WriteValue("frame.time", &value);
        }
        catch (...)
        {
        }
      }

      void CNavigation3D::PutFrameTimingSource(int32_t source)
      {
        if (m_timingSourceSet && source == m_timingSource)
          return;
        m_timingSource = source;
        m_timingSourceSet = true;
        KinelibValue value{};
        value.type = long_type;
        value.l = source;
        try
        {
          WriteValue("frame.timingSource", &value);
        }
        catch (...)
        {
        }
      }

      void CNavigation3D::PutCommandTree(const siActionNodeEx_s* node)
      {
        KinelibValue value{};
        value.type = actionnode_type;
        value.nodes = node;
        throwIfFailed(WriteValue("commands.tree", &value), "commands.tree");
      }

      void CNavigation3D::PutImages(const siImage_s* images, size_t count)
      {
        // One contiguous array, whatever the caller's list looks like.
        std::vector<siImage_s> wire(images, images + count);
        KinelibValue value{};
        value.type = imagearray_type;
        value.images.p = wire.empty() ? nullptr : wire.data();
        value.images.count = wire.size();
        throwIfFailed(WriteValue("images", &value), "images");
      }

      void CNavigation3D::PutActiveCommandSet(const std::string& id)
      {
        KinelibValue value{};
        value.type = cstr_type;
        value.string.p = const_cast<char*>(id.c_str());
        value.string.length = id.size() + 1;
        throwIfFailed(WriteValue("commands.activeSet", &value), "commands.activeSet");
      }

      KlResult CNavigation3D::GetCoordinateSystem(KinelibMatrix& m)
      {
        fillIdentity(m);
        return 0;
      }

      KlResult CNavigation3D::GetFrontView(KinelibMatrix& m)
      {
        fillIdentity(m);
        return 0;
      }

      KlResult CNavigation3D::GetCameraTarget(KinelibPoint&) { return kErrNoData; }
      KlResult CNavigation3D::GetViewConstructionPlane(KinelibPlane&) { return kErrNoData; }

      KlResult CNavigation3D::GetIsViewRotatable(bool& rotatable)
      {
        rotatable = true;
        return 0;
      }

      KlResult CNavigation3D::SetCameraTarget(const KinelibPoint&) { return kErrNotSupported; }
      KlResult CNavigation3D::SetPointerPosition(const KinelibPoint&) { return kErrNotSupported; }
      KlResult CNavigation3D::OnSettingsChanged(int32_t) { return kErrNotSupported; }
      KlResult CNavigation3D::SetKeyPress(int32_t) { return kErrNotSupported; }
      KlResult CNavigation3D::SetKeyRelease(int32_t) { return kErrNotSupported; }
      KlResult CNavigation3D::SetTransaction(int32_t) { return kErrNotSupported; }
      KlResult CNavigation3D::SetMotionFlag(bool) { return kErrNotSupported; }

    } // namespace Navigation3D
  }   // namespace Orbitrax
} // namespace Vmr
