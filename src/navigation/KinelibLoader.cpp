#include "navigation/KinelibLoader.h"

#include <dlfcn.h>

namespace kinelib
{

  int32_t LoadNavigationLibrary(const char* file, EntryPoints& entries, std::string& detail)
  {
    entries = EntryPoints();
    detail.clear();
    // Local binding: the module's names must not stand in for anything else.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
      const char* text = dlerror();
      detail = text != nullptr ? text : "";
      return kErrModuleNotFound;
    }
    EntryPoints found;
    void* symbol = nullptr;
    const char* missing = nullptr;
    if ((symbol = dlsym(library, "KlCreate")) != nullptr)
      found.create = reinterpret_cast<KlCreateFn>(symbol);
    else
      missing = "KlCreate";
    if (missing == nullptr)
    {
      if ((symbol = dlsym(library, "KlClose")) != nullptr)
        found.close = reinterpret_cast<KlCloseFn>(symbol);
      else
        missing = "KlClose";
    }
    if (missing == nullptr)
    {
      if ((symbol = dlsym(library, "KlReadValue")) != nullptr)
        found.readValue = reinterpret_cast<KlReadValueFn>(symbol);
      else
        missing = "KlReadValue";
    }
    if (missing == nullptr)
    {
      if ((symbol = dlsym(library, "KlWriteValue")) != nullptr)
        found.writeValue = reinterpret_cast<KlWriteValueFn>(symbol);
      else
        missing = "KlWriteValue";
    }
    if (missing == nullptr)
    {
      if ((symbol = dlsym(library, "KlGetType")) != nullptr)
        found.getType = reinterpret_cast<KlGetTypeFn>(symbol);
      else
        missing = "KlGetType";
    }
    if (missing != nullptr)
    {
      const char* text = dlerror();
      detail = text != nullptr ? text : missing;
      dlclose(library);
      return kErrProcNotFound;
    }
    entries = found;
    return 0;
  }

  namespace
  {

    // Written once by the initialiser below, before main; read-only afterwards.
    EntryPoints g_entries;
    std::string g_errorText;
    int32_t g_loadResult = kErrModuleNotFound;

    // Kept in the file of the call-throughs: a static library drops an object
    // nothing refers to, and with it its initialiser.
    struct StartupLoader
    {
      StartupLoader() { g_loadResult = LoadNavigationLibrary(kLibraryName, g_entries, g_errorText); }
    };
    const StartupLoader g_startupLoader;

  } // namespace

  int32_t LoadResult() { return g_loadResult; }

  const std::string& LoadErrorText() { return g_errorText; }

  int32_t KlCreate(KinelibHandle* handle, const char* profile, const KinelibAccessor* accessors, uint32_t count,
                   const KinelibCreateOptions* options)
  {
    return g_entries.create != nullptr ? g_entries.create(handle, profile, accessors, count, options) : g_loadResult;
  }

  int32_t KlClose(KinelibHandle handle) { return g_entries.close != nullptr ? g_entries.close(handle) : g_loadResult; }

  int32_t KlReadValue(KinelibHandle handle, const char* name, KinelibValue* value)
  {
    return g_entries.readValue != nullptr ? g_entries.readValue(handle, name, value) : g_loadResult;
  }

  int32_t KlWriteValue(KinelibHandle handle, const char* name, const KinelibValue* value)
  {
    return g_entries.writeValue != nullptr ? g_entries.writeValue(handle, name, value) : g_loadResult;
  }

} // namespace kinelib
