// Entry points of our navigation module. Only the extern "C" functions below
// are exported; everything else has hidden visibility and binds locally.

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "kinelib/Connection.h"
#include "kinelib/Device.h"
#include "kinelib/KinelibDriver.h"
#include "kinelib/KinelibWire.h"

#define VMXKL_EXPORT extern "C" __attribute__((visibility("default")))

namespace vmxkl
{

  namespace
  {

    const int32_t kErrInvalid = kinelib::kinelibResult(kinelib::kInvalidArgument);
    const int32_t kErrNoProperty = kinelib::kinelibResult(kinelib::kNoProperty);
    const int32_t kErrNoFunction = kinelib::kinelibResult(kinelib::kInvalidFunction);
    constexpr uint32_t kMaxAccessors = 1024;

    // Function-local: no static constructor runs when the module is loaded.
    std::mutex& registryMutex()
    {
      static std::mutex mutex;
      return mutex;
    }

    std::map<KinelibHandle, std::shared_ptr<Connection>>& registry()
    {
      static std::map<KinelibHandle, std::shared_ptr<Connection>> map;
      return map;
    }

    KinelibHandle g_nextHandle = 0; // guarded by registryMutex()
    std::atomic<int32_t> g_failNextCreate{0};

    std::shared_ptr<Connection> find(KinelibHandle handle)
    {
      std::lock_guard<std::mutex> lock(registryMutex());
      auto it = registry().find(handle);
      return it == registry().end() ? nullptr : it->second;
    }

    std::shared_ptr<Connection> newest()
    {
      std::lock_guard<std::mutex> lock(registryMutex());
      return registry().empty() ? nullptr : registry().rbegin()->second;
    }

  } // namespace

  void deliverMotion(const int32_t* axes, uint32_t periodMs)
  {
    if (std::shared_ptr<Connection> connection = newest())
      connection->motion(axes, periodMs);
  }

  void deliverButton(int32_t number, bool press)
  {
    if (std::shared_ptr<Connection> connection = newest())
      connection->button(number, press);
  }

} // namespace vmxkl

using namespace vmxkl;

VMXKL_EXPORT int32_t KlCreate(KinelibHandle* handle, const char* profile, const KinelibAccessor* accessors,
                              uint32_t count, const KinelibCreateOptions* options)
{
  if (const int32_t fail = g_failNextCreate.exchange(0))
    return fail;
  if (handle == nullptr || profile == nullptr || profile[0] == '\0' || options == nullptr
      || options->size != sizeof(KinelibCreateOptions) || count > kMaxAccessors || (accessors == nullptr && count != 0))
    return kErrInvalid;
  for (uint32_t i = 0; i < count; ++i)
    if (accessors[i].name == nullptr)
      return kErrInvalid;
  auto connection = std::make_shared<Connection>(profile, accessors, count);
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    first = registry().empty();
    *handle = ++g_nextHandle;
    registry().emplace(*handle, connection);
  }
  if (first)
    startDevice();
  return 0;
}

VMXKL_EXPORT int32_t KlClose(KinelibHandle handle)
{
  std::shared_ptr<Connection> connection = find(handle);
  if (!connection)
    return kErrNoProperty;
  // Joining our own thread from inside an accessor would never return.
  if (connection->onOwnThread())
    return kErrNoFunction;
  bool last = false;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase(handle);
    last = registry().empty();
  }
  if (last)
    stopDevice();
  connection->stop();
  return 0;
}

VMXKL_EXPORT int32_t KlReadValue(KinelibHandle handle, const char* name, KinelibValue* value)
{
  std::shared_ptr<Connection> connection = find(handle);
  return connection ? connection->read(name, value) : kErrNoProperty;
}

VMXKL_EXPORT int32_t KlWriteValue(KinelibHandle handle, const char* name, const KinelibValue* value)
{
  std::shared_ptr<Connection> connection = find(handle);
  return connection ? connection->write(name, value) : kErrNoProperty;
}

VMXKL_EXPORT int32_t KlGetType(KinelibHandle handle, const char* name, int32_t* type)
{
  std::shared_ptr<Connection> connection = find(handle);
  return connection ? connection->typeOf(name, type) : kErrNoProperty;
}

// Test driver.

VMXKL_EXPORT int32_t VmxKlDriverCall(KinelibHandle handle, const char* name, int32_t put, KinelibValue* value)
{
  std::shared_ptr<Connection> connection = find(handle);
  if (!connection || name == nullptr)
    return kErrNoProperty;
  return connection->callOnThread(name, put != 0, value);
}

VMXKL_EXPORT int32_t VmxKlDriverMotion(const int32_t* axes, uint32_t period)
{
  if (axes == nullptr)
    return kErrInvalid;
  deliverMotion(axes, period);
  return 0;
}

VMXKL_EXPORT int32_t VmxKlDriverButton(int32_t button, int32_t press)
{
  deliverButton(button, press != 0);
  return 0;
}

VMXKL_EXPORT int32_t VmxKlDriverCount(KinelibHandle handle, const char* name, int32_t kind, uint64_t* count)
{
  std::shared_ptr<Connection> connection = find(handle);
  if (!connection || name == nullptr || count == nullptr)
    return kErrNoProperty;
  *count = connection->count(name, kind);
  return 0;
}

VMXKL_EXPORT int32_t VmxKlDriverIdle(KinelibHandle handle)
{
  std::shared_ptr<Connection> connection = find(handle);
  if (!connection)
    return kErrNoProperty;
  connection->waitIdle();
  return 0;
}

VMXKL_EXPORT void VmxKlDriverFailNextCreate(int32_t result) { g_failNextCreate = result; }
