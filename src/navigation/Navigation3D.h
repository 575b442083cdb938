#ifndef VMX_NAVIGATION_NAVIGATION3D_H
#define VMX_NAVIGATION_NAVIGATION3D_H
// Client side of the navigation library: the accessor interfaces the
// application implements, the connection and the base class of the viewer.

#include "kinelib/KinelibWire.h"
#include "navigation/KinelibError.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vmr
{
  namespace Orbitrax
  {
    namespace Navigation3D
    {

      using KlResult = int32_t;

      class IKinelibProperty
      {
      public:
        virtual ~IKinelibProperty() = default;
        virtual KlResult WriteValue(const std::string& name, const KinelibValue* value) = 0;
        virtual KlResult ReadString(const std::string& name, std::string& text) = 0;
        virtual KlResult ReadValue(const std::string& name, KinelibValue* value) = 0;
      };

      class IKinelib : public IKinelibProperty
      {
      public:
        virtual KlResult Close() = 0;
        virtual KlResult Open(std::string profile) = 0;
        virtual KlResult Open() = 0;
        ~IKinelib() override = default;
      };

      class ISpace3D
      {
      public:
        virtual ~ISpace3D() = default;
        virtual KlResult GetCoordinateSystem(KinelibMatrix& m) = 0;
        virtual KlResult GetFrontView(KinelibMatrix& m) = 0;
      };

      class IView
      {
      public:
        virtual ~IView() = default;
        virtual KlResult GetCameraMatrix(KinelibMatrix& m) = 0;
        virtual KlResult GetCameraTarget(KinelibPoint& p) = 0;
        virtual KlResult GetPointerPosition(KinelibPoint& p) = 0;
        virtual KlResult GetViewConstructionPlane(KinelibPlane& p) = 0;
        virtual KlResult GetViewExtents(KinelibBox& b) = 0;
        virtual KlResult GetViewFOV(double& radians) = 0;
        virtual KlResult GetViewFrustum(KinelibFrustum& f) = 0;
        virtual KlResult GetIsViewPerspective(bool& perspective) = 0;
        virtual KlResult GetIsViewRotatable(bool& rotatable) = 0;
        virtual KlResult SetCameraMatrix(const KinelibMatrix& m) = 0;
        virtual KlResult SetCameraTarget(const KinelibPoint& p) = 0;
        virtual KlResult SetPointerPosition(const KinelibPoint& p) = 0;
        virtual KlResult SetViewExtents(const KinelibBox& b) = 0;
        virtual KlResult SetViewFOV(double radians) = 0;
        virtual KlResult SetViewFrustum(const KinelibFrustum& f) = 0;
      };

      class IModel
      {
      public:
        virtual ~IModel() = default;
        virtual KlResult GetModelExtents(KinelibBox& b) = 0;
        virtual KlResult GetSelectionExtents(KinelibBox& b) = 0;
        virtual KlResult GetSelectionTransform(KinelibMatrix& m) = 0;
        virtual KlResult GetIsSelectionEmpty(bool& empty) = 0;
        virtual KlResult SetSelectionTransform(const KinelibMatrix& m) = 0;
      };

      class IPivot
      {
      public:
        virtual ~IPivot() = default;
        virtual KlResult GetPivotPosition(KinelibPoint& p) = 0;
        virtual KlResult IsUserPivot(bool& user) = 0;
        virtual KlResult SetPivotPosition(const KinelibPoint& p) = 0;
        virtual KlResult GetPivotVisible(bool& visible) = 0;
        virtual KlResult SetPivotVisible(bool visible) = 0;
      };

      class IHit
      {
      public:
        virtual ~IHit() = default;
        virtual KlResult GetHitLookAt(KinelibPoint& p) = 0;
        virtual KlResult SetHitAperture(double aperture) = 0;
        virtual KlResult SetHitDirection(const KinelibVector& d) = 0;
        virtual KlResult SetHitLookFrom(const KinelibPoint& p) = 0;
        virtual KlResult SetHitSelectionOnly(bool onlySelection) = 0;
      };

      class IEvents
      {
      public:
        virtual ~IEvents() = default;
        virtual KlResult SetActiveCommand(std::string commandId) = 0;
        virtual KlResult OnSettingsChanged(int32_t change) = 0;
        virtual KlResult SetKeyPress(int32_t key) = 0;
        virtual KlResult SetKeyRelease(int32_t key) = 0;
      };

      class IState
      {
      public:
        virtual ~IState() = default;
        virtual KlResult SetTransaction(int32_t transaction) = 0;
        virtual KlResult SetMotionFlag(bool moving) = 0;
      };

      class IAccessors : public ISpace3D,
                         public IView,
                         public IModel,
                         public IPivot,
                         public IHit,
                         public IEvents,
                         public IState
      {
      };

      // Process-wide map from cookie to a weak reference to a sink. Map and mutex
      // are function-local statics: usable from any static initialiser.
      template <class Owner, class Sink> class StaticSinkCollection
      {
      public:
        // 0 for a null sink; else a new cookie, unique for the process.
        static uint64_t Insert(const std::shared_ptr<Sink>& sink);
        // Throws std::out_of_range for an unknown cookie; empty once the sink died.
        static std::shared_ptr<Sink> Find(uint64_t cookie);
        static void Erase(uint64_t cookie);

      private:
        static std::mutex& Mutex()
        {
          static std::mutex mutex;
          return mutex;
        }
        static std::map<uint64_t, std::weak_ptr<Sink>>& Map()
        {
          static std::map<uint64_t, std::weak_ptr<Sink>> map;
          return map;
        }
      };

      // One connection to the library.
      class CKinelibInterface : public IKinelib, public StaticSinkCollection<CKinelibInterface, IAccessors>
      {
      public:
        CKinelibInterface(const std::shared_ptr<IAccessors>& sink, bool flag1, bool flag2);
        ~CKinelibInterface() override;
        CKinelibInterface(const CKinelibInterface&) = delete;
        CKinelibInterface& operator=(const CKinelibInterface&) = delete;

        KlResult Close() override;
        KlResult Open(std::string profile) override;
        KlResult Open() override;
        KlResult WriteValue(const std::string& name, const KinelibValue* value) override;
        KlResult ReadString(const std::string& name, std::string& text) override;
        KlResult ReadValue(const std::string& name, KinelibValue* value) override;

        uint64_t Cookie() const { return m_cookie.load(); }
        KinelibHandle Handle() const { return m_handle.load(); }

        // Longest text ReadString accepts from the library.
        static constexpr size_t kMaxText = 1u << 20;

      private:
        std::mutex m_mutex; // serialises Open and Close
        std::atomic<uint64_t> m_cookie{0};
        std::string m_profile;
        KinelibCreateOptions m_options{};
        std::atomic<KinelibHandle> m_handle{0};
        std::weak_ptr<IAccessors> m_sink; // to register again after a failed Open
        std::array<KinelibAccessor, kinelib::kAccessorCount> m_table{};
      };

      // The library client: owns the connection and forwards every accessor call
      // to the application's sink.
      class CKinelibImpl : public IKinelib, public IAccessors, public std::enable_shared_from_this<CKinelibImpl>
      {
      public:
        static std::shared_ptr<CKinelibImpl> CreateInstance(IAccessors* sink, bool flag1, bool flag2);
        ~CKinelibImpl() override;

        KlResult Close() override;
        KlResult Open(std::string profile) override;
        KlResult Open() override;
        KlResult WriteValue(const std::string& name, const KinelibValue* value) override;
        KlResult ReadString(const std::string& name, std::string& text) override;
        KlResult ReadValue(const std::string& name, KinelibValue* value) override;

        const CKinelibInterface* Connection() const { return m_connection.get(); }

        KlResult GetCoordinateSystem(KinelibMatrix& m) override;
        KlResult GetFrontView(KinelibMatrix& m) override;
        KlResult GetCameraMatrix(KinelibMatrix& m) override;
        KlResult GetCameraTarget(KinelibPoint& p) override;
        KlResult GetPointerPosition(KinelibPoint& p) override;
        KlResult GetViewConstructionPlane(KinelibPlane& p) override;
        KlResult GetViewExtents(KinelibBox& b) override;
        KlResult GetViewFOV(double& radians) override;
        KlResult GetViewFrustum(KinelibFrustum& f) override;
        KlResult GetIsViewPerspective(bool& perspective) override;
        KlResult GetIsViewRotatable(bool& rotatable) override;
        KlResult SetCameraMatrix(const KinelibMatrix& m) override;
        KlResult SetCameraTarget(const KinelibPoint& p) override;
        KlResult SetPointerPosition(const KinelibPoint& p) override;
        KlResult SetViewExtents(const KinelibBox& b) override;
        KlResult SetViewFOV(double radians) override;
        KlResult SetViewFrustum(const KinelibFrustum& f) override;
        KlResult GetModelExtents(KinelibBox& b) override;
        KlResult GetSelectionExtents(KinelibBox& b) override;
        KlResult GetSelectionTransform(KinelibMatrix& m) override;
        KlResult GetIsSelectionEmpty(bool& empty) override;
        KlResult SetSelectionTransform(const KinelibMatrix& m) override;
        KlResult GetPivotPosition(KinelibPoint& p) override;
        KlResult IsUserPivot(bool& user) override;
        KlResult SetPivotPosition(const KinelibPoint& p) override;
        KlResult GetPivotVisible(bool& visible) override;
        KlResult SetPivotVisible(bool visible) override;
        KlResult GetHitLookAt(KinelibPoint& p) override;
        KlResult SetHitAperture(double aperture) override;
        KlResult SetHitDirection(const KinelibVector& d) override;
        KlResult SetHitLookFrom(const KinelibPoint& p) override;
        KlResult SetHitSelectionOnly(bool onlySelection) override;
        KlResult SetActiveCommand(std::string commandId) override;
        KlResult OnSettingsChanged(int32_t change) override;
        KlResult SetKeyPress(int32_t key) override;
        KlResult SetKeyRelease(int32_t key) override;
        KlResult SetTransaction(int32_t transaction) override;
        KlResult SetMotionFlag(bool moving) override;

      private:
        explicit CKinelibImpl(IAccessors* sink);

        IAccessors* m_sink;
        std::unique_ptr<CKinelibInterface> m_connection;
      };

      // Base of an application item driven by the 3D mouse.
      class CNavigation3D : public IKinelibProperty, public IAccessors
      {
      public:
        CNavigation3D(bool flag1, bool flag2);
        ~CNavigation3D() override;
        CNavigation3D(const CNavigation3D&) = delete;
        CNavigation3D& operator=(const CNavigation3D&) = delete;

        KlResult WriteValue(const std::string& name, const KinelibValue* value) override;
        KlResult ReadString(const std::string& name, std::string& text) override;
        KlResult ReadValue(const std::string& name, KinelibValue* value) override;

        void PutProfileName(const std::string& profile);
        void EnableNavigation(bool enable);
        bool IsEnabled() const { return m_enabled; }
        // Render thread; failures (a closed connection too) are dropped.
        void PutFrameTime(int64_t nanoseconds);
        void PutFrameTimingSource(int32_t source);
        // These throw std::system_error when the library refuses the value.
        void PutCommandTree(const siActionNodeEx_s* node);
        void PutImages(const siImage_s* images, size_t count);
        template <class List> void PutImages(const List& list)
        {
          std::vector<siImage_s> wire;
          wire.reserve(list.size());
          for (const auto& image : list)
            wire.push_back(static_cast<const siImage_s&>(image));
          PutImages(wire.data(), wire.size());
        }
        void PutActiveCommandSet(const std::string& id);

        KlResult GetCoordinateSystem(KinelibMatrix& m) override;
        KlResult GetFrontView(KinelibMatrix& m) override;
        KlResult GetCameraTarget(KinelibPoint& p) override;
        KlResult GetViewConstructionPlane(KinelibPlane& p) override;
        KlResult GetIsViewRotatable(bool& rotatable) override;
        KlResult SetCameraTarget(const KinelibPoint& p) override;
        KlResult SetPointerPosition(const KinelibPoint& p) override;
        KlResult OnSettingsChanged(int32_t change) override;
        KlResult SetKeyPress(int32_t key) override;
        KlResult SetKeyRelease(int32_t key) override;
        KlResult SetTransaction(int32_t transaction) override;
        KlResult SetMotionFlag(bool moving) override;

      protected:
        // A derived class calls this first in its destructor: once it returns the
        // library calls no accessor any more.
        void ShutDownNavigation();
        std::shared_ptr<CKinelibImpl> Client() const { return m_client; }

      private:
        bool m_enabled = false;
        std::string m_profile;
        int64_t m_frameTime = 0;
        int32_t m_timingSource = 0;
        bool m_timingSourceSet = false;
        std::shared_ptr<CKinelibImpl> m_client;
      };

      template <class Owner, class Sink>
      uint64_t StaticSinkCollection<Owner, Sink>::Insert(const std::shared_ptr<Sink>& sink)
      {
        if (!sink)
          return 0;
        std::lock_guard<std::mutex> lock(Mutex());
        auto& map = Map();
        uint64_t cookie = 0;
        do
        {
          cookie = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count())
                   / 1000u;
        } while (cookie == 0 || map.count(cookie) != 0);
        map.emplace(cookie, sink);
        return cookie;
      }

      template <class Owner, class Sink> std::shared_ptr<Sink> StaticSinkCollection<Owner, Sink>::Find(uint64_t cookie)
      {
        std::lock_guard<std::mutex> lock(Mutex());
        auto& map = Map();
        auto it = map.find(cookie);
        if (it == map.end())
          throw std::out_of_range("Cookie does not exist in the Collection");
        return it->second.lock();
      }

      template <class Owner, class Sink> void StaticSinkCollection<Owner, Sink>::Erase(uint64_t cookie)
      {
        std::lock_guard<std::mutex> lock(Mutex());
        Map().erase(cookie);
      }

      // The 29 records in table order, with trampolines and without cookie.
      const std::array<KinelibAccessor, kinelib::kAccessorCount>& AccessorTable();

    } // namespace Navigation3D
  }   // namespace Orbitrax
} // namespace Vmr

#endif
