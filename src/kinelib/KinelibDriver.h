#ifndef VMX_KINELIB_KINELIBDRIVER_H
#define VMX_KINELIB_KINELIBDRIVER_H
// Extra entry points of our navigation module for tests: they drive the
// module the way a device and a user would. Resolve them with dlsym on the
// loaded module; the application never calls them.

#include "kinelib/KinelibCommands.h"
#include "kinelib/KinelibWire.h"

extern "C"
{
  // Calls the getter (put = 0) or setter of `name` on the connection's own
  // thread and returns the accessor's result (513 for an unknown property, 514
  // when the accessor has no such direction).
  typedef int32_t (*VmxKlDriverCallFn)(KinelibHandle handle, const char* name, int32_t put, KinelibValue* value);
  // Motion of the newest connection: translation x y z, rotation rx ry rz as a
  // device reports them (full scale about 350), over `period` milliseconds.
  // All six zero ends the motion.
  typedef int32_t (*VmxKlDriverMotionFn)(const int32_t* axes, uint32_t period);
  typedef int32_t (*VmxKlDriverButtonFn)(int32_t button, int32_t press);
  // How often `name` was written (kind 0) or read (kind 1) by the application.
  typedef int32_t (*VmxKlDriverCountFn)(KinelibHandle handle, const char* name, int32_t kind, uint64_t* count);
  // Waits until the connection's thread has nothing queued.
  typedef int32_t (*VmxKlDriverIdleFn)(KinelibHandle handle);
  // The next KlCreate returns `result` instead of connecting.
  typedef void (*VmxKlDriverFailNextCreateFn)(int32_t result);
}

namespace vmxkl
{
  // Button number of the device -> command id sent as "commands.activeCommand"
  // (only when the application's command tree has that command).
  constexpr const char* kButtonCommands[] = {
    CommandId::OrientationIso1, CommandId::OrientationFront, CommandId::OrientationTop, CommandId::OrientationRight,
    CommandId::StyleShaded,     CommandId::StyleWireframe,   CommandId::MenuOpen,       CommandId::SectionCmd,
  };
  constexpr int kButtonCount = sizeof(kButtonCommands) / sizeof(kButtonCommands[0]);
} // namespace vmxkl

#endif
