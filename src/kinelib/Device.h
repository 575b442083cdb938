#ifndef VMX_KINELIB_DEVICE_H
#define VMX_KINELIB_DEVICE_H
// The 3D-mouse device: one per process, since the driver library keeps one
// socket for the whole process. Its events go to the newest connection.

#include <cstdint>

namespace vmxkl
{

  // Starts the device thread unless it runs; it connects to the daemon and
  // retries every few seconds while there is none.
  void startDevice();
  // Stops and joins it.
  void stopDevice();

  // Delivery, implemented by the module's entry points.
  void deliverMotion(const int32_t* axes, uint32_t periodMs);
  void deliverButton(int32_t number, bool press);

} // namespace vmxkl

#endif
