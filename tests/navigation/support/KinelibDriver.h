#pragma once
// Access to the test driver of our navigation module, which the program
// loaded at start-up.

#include "kinelib/KinelibDriver.h"

namespace navtest
{

  struct Driver
  {
    VmxKlDriverCallFn call = nullptr;
    VmxKlDriverMotionFn motion = nullptr;
    VmxKlDriverButtonFn button = nullptr;
    VmxKlDriverCountFn count = nullptr;
    VmxKlDriverIdleFn idle = nullptr;
    VmxKlDriverFailNextCreateFn failNextCreate = nullptr;
    bool ok = false;

    // Resolved from the module already loaded; `ok` false when it is not.
    static const Driver& get();
  };

  // Writes (kind 0) or reads (kind 1) of a property seen by the module.
  uint64_t countOf(KinelibHandle handle, const char* name, int32_t kind);

} // namespace navtest
