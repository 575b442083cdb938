#include "product/HugePageStart.h"

#include <dlfcn.h>

#include <cstdio>

// The program is a small starter and the viewer in a library it loads: the
// starter may start itself again with another environment (HugePageStart),
// which costs next to nothing before Qt, OCCT and a hundred other libraries
// are loaded and relocated.
int main(int theArgc, char** theArgv)
{
  HugePageStart::Apply(theArgv);
  // Found through the program's run path, beside the other libraries.
  void* aLibrary = dlopen("libvmxviewer_main.so", RTLD_NOW | RTLD_LOCAL);
  using Main = int (*)(int, char**);
  Main aMain = aLibrary != nullptr ? reinterpret_cast<Main>(dlsym(aLibrary, "VmxViewerMain")) : nullptr;
  if (aMain == nullptr)
  {
    std::fprintf(stderr, "vmxviewer: the viewer cannot be loaded: %s\n", dlerror());
    return 1;
  }
  return aMain(theArgc, theArgv);
}
