#ifndef VMX_KINELIB_MOTION_H
#define VMX_KINELIB_MOTION_H
// Camera motion from device input; pure functions, no state.

#include "kinelib/KinelibWire.h"

namespace vmxkl
{

  // Device axes times seconds, summed over the events since the last write.
  struct MotionInput
  {
    double translation[3] = {0, 0, 0};
    double rotation[3] = {0, 0, 0};

    bool empty() const;
    void add(const int32_t* axes, double seconds);
  };

  // Axis value of a fully pushed cap.
  constexpr double kFullScale = 350.0;
  // At full scale for one second: the camera moves one view width, or turns
  // by this many radians.
  constexpr double kTranslationPerSecond = 1.0;
  constexpr double kRadiansPerSecond = 3.14159265358979323846;

  // Moves a camera-to-world transform (row by row). The input is read in camera
  // axes and moves the model: the camera turns the other way about `pivot` and
  // slides against the push by `viewWidth` times the input.
  KinelibMatrix moveCamera(const KinelibMatrix& cameraToWorld, const KinelibPoint& pivot, double viewWidth,
                           const MotionInput& input);

} // namespace vmxkl

#endif
