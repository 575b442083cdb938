#include "product/MallocStart.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// The program is a small starter and the viewer in a library it loads: the
// starter may start itself again with another environment (MallocStart),
// which costs next to nothing before Qt, OCCT and a hundred other libraries
// are loaded and relocated.
namespace
{
  //! The library in lib/ beside the program's bin/, by its full path: a tool
  //! that wraps dlopen (a memory profiler) would not search our run path.
  std::string libraryPath()
  {
    const char* const aName = "libvmxviewer_main.so";
    char aBuffer[4096];
    const ssize_t aLength = readlink("/proc/self/exe", aBuffer, sizeof(aBuffer) - 1);
    if (aLength <= 0)
    {
      return aName;
    }
    std::string aPath(aBuffer, size_t(aLength));
    return aPath.substr(0, aPath.rfind('/') + 1) + "../lib/" + aName;
  }
}

int main(int theArgc, char** theArgv)
{
  MallocStart::Apply(theArgv);
  MallocStart::LimitArenas();
  void* aLibrary = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  using Main = int (*)(int, char**);
  Main aMain = aLibrary != nullptr ? reinterpret_cast<Main>(dlsym(aLibrary, "VmxViewerMain")) : nullptr;
  if (aMain == nullptr)
  {
    std::fprintf(stderr, "vmxviewer: the viewer cannot be loaded: %s\n", dlerror());
    return 1;
  }
  return aMain(theArgc, theArgv);
}
