#include "navigation/support/KinelibDriver.h"
#include "navigation/KinelibLoader.h"

#include <dlfcn.h>

namespace navtest
{

  const Driver& Driver::get()
  {
    static const Driver driver = []
    {
      Driver d;
      void* module = dlopen(kinelib::kLibraryName, RTLD_NOW | RTLD_NOLOAD);
      if (module == nullptr)
        return d;
      d.call = reinterpret_cast<VmxKlDriverCallFn>(dlsym(module, "VmxKlDriverCall"));
      d.motion = reinterpret_cast<VmxKlDriverMotionFn>(dlsym(module, "VmxKlDriverMotion"));
      d.button = reinterpret_cast<VmxKlDriverButtonFn>(dlsym(module, "VmxKlDriverButton"));
      d.count = reinterpret_cast<VmxKlDriverCountFn>(dlsym(module, "VmxKlDriverCount"));
      d.idle = reinterpret_cast<VmxKlDriverIdleFn>(dlsym(module, "VmxKlDriverIdle"));
      d.failNextCreate = reinterpret_cast<VmxKlDriverFailNextCreateFn>(dlsym(module, "VmxKlDriverFailNextCreate"));
      d.ok = d.call && d.motion && d.button && d.count && d.idle && d.failNextCreate;
      dlclose(module); // drops only the reference NOLOAD added
      return d;
    }();
    return driver;
  }

  uint64_t countOf(KinelibHandle handle, const char* name, int32_t kind)
  {
    uint64_t n = 0;
    Driver::get().count(handle, name, kind, &n);
    return n;
  }

} // namespace navtest
