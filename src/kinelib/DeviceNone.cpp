#include "kinelib/Device.h"

// Built without the device library: only the test driver produces input.
namespace vmxkl
{
  void startDevice() {}
  void stopDevice() {}
} // namespace vmxkl
