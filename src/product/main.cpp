#include "product/MallocStart.h"

#include <dlfcn.h>
#include <signal.h>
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
  // A polite kill or Ctrl+C while the viewer loads would end the program at
  // once, by the default action: held back until the viewer's handler is
  // there (SignalQuitter unblocks them). Kept across a start again.
  sigset_t aQuitSignals;
  sigemptyset(&aQuitSignals);
  sigaddset(&aQuitSignals, SIGINT);
  sigaddset(&aQuitSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &aQuitSignals, nullptr);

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
