#ifndef VMX_NAVIGATION_KINELIBLOADER_H
#define VMX_NAVIGATION_KINELIBLOADER_H
// Loads the navigation library at start-up and calls through to it. The
// library is optional: while it or one of its entry points is missing every
// call-through returns the failure of the load instead.

#include "kinelib/KinelibWire.h"

#include <string>

namespace kinelib
{

  // File name of our navigation module, found through the program's RUNPATH
  // ($ORIGIN/../lib) or LD_LIBRARY_PATH.
  constexpr const char* kLibraryName = "libvmxkinelib.so";

  struct EntryPoints
  {
    KlCreateFn create = nullptr;
    KlCloseFn close = nullptr;
    KlReadValueFn readValue = nullptr;
    KlWriteValueFn writeValue = nullptr;
    KlGetTypeFn getType = nullptr;
  };

  // Loads `file` and resolves the five entry points into `entries`: 0 when all
  // were found (the library then stays loaded), else 0x8007007E (no library) or
  // 0x8007007F (an entry point missing; none is kept and the library is
  // unloaded). `detail` receives dlerror()'s text for the log.
  int32_t LoadNavigationLibrary(const char* file, EntryPoints& entries, std::string& detail);

  // The outcome of the load done before main.
  int32_t LoadResult();
  const std::string& LoadErrorText();

  // Call-throughs with the entry points' arguments.
  int32_t KlCreate(KinelibHandle* handle, const char* profile, const KinelibAccessor* accessors, uint32_t count,
                   const KinelibCreateOptions* options);
  int32_t KlClose(KinelibHandle handle);
  int32_t KlReadValue(KinelibHandle handle, const char* name, KinelibValue* value);
  int32_t KlWriteValue(KinelibHandle handle, const char* name, const KinelibValue* value);

} // namespace kinelib

#endif
