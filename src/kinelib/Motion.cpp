#include "kinelib/Motion.h"

#include <cmath>

namespace vmxkl
{

  bool MotionInput::empty() const
  {
    for (int i = 0; i < 3; ++i)
      if (translation[i] != 0.0 || rotation[i] != 0.0)
        return false;
    return true;
  }

  void MotionInput::add(const int32_t* axes, double seconds)
  {
    for (int i = 0; i < 3; ++i)
    {
      translation[i] += axes[i] * seconds;
      rotation[i] += axes[3 + i] * seconds;
    }
  }

  namespace
  {

    // Rotation matrix about `axis` (any length) by |axis| radians.
    void rotation(const double axis[3], double out[3][3])
    {
      const double angle = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          out[i][j] = i == j ? 1.0 : 0.0;
      if (angle < 1e-12)
        return;
      const double x = axis[0] / angle, y = axis[1] / angle, z = axis[2] / angle;
      const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
      out[0][0] = t * x * x + c;
      out[0][1] = t * x * y - s * z;
      out[0][2] = t * x * z + s * y;
      out[1][0] = t * x * y + s * z;
      out[1][1] = t * y * y + c;
      out[1][2] = t * y * z - s * x;
      out[2][0] = t * x * z - s * y;
      out[2][1] = t * y * z + s * x;
      out[2][2] = t * z * z + c;
    }

  } // namespace

  KinelibMatrix moveCamera(const KinelibMatrix& m, const KinelibPoint& pivot, double viewWidth,
                           const MotionInput& input)
  {
    double r[3][3], t[3];
    for (int i = 0; i < 3; ++i)
    {
      for (int j = 0; j < 3; ++j)
        r[i][j] = m.m[4 * i + j];
      t[i] = m.m[4 * i + 3];
    }
    // Rotation in camera axes: R' = R * Rc, and the eye turns about the pivot:
    // t' = p + R Rc R^T (t - p).
    double axis[3], rc[3][3];
    for (int i = 0; i < 3; ++i)
      axis[i] = -input.rotation[i] / kFullScale * kRadiansPerSecond;
    rotation(axis, rc);
    double rn[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        rn[i][j] = r[i][0] * rc[0][j] + r[i][1] * rc[1][j] + r[i][2] * rc[2][j];
    const double p[3] = {pivot.x, pivot.y, pivot.z};
    double local[3]; // R^T (t - p)
    for (int j = 0; j < 3; ++j)
      local[j] = r[0][j] * (t[0] - p[0]) + r[1][j] * (t[1] - p[1]) + r[2][j] * (t[2] - p[2]);
    double tn[3];
    for (int i = 0; i < 3; ++i)
      tn[i] = p[i] + rn[i][0] * local[0] + rn[i][1] * local[1] + rn[i][2] * local[2];
    // Translation along the new camera axes.
    double d[3];
    for (int i = 0; i < 3; ++i)
      d[i] = -input.translation[i] / kFullScale * kTranslationPerSecond * viewWidth;
    for (int i = 0; i < 3; ++i)
      tn[i] += rn[i][0] * d[0] + rn[i][1] * d[1] + rn[i][2] * d[2];

    KinelibMatrix out{};
    for (int i = 0; i < 3; ++i)
    {
      for (int j = 0; j < 3; ++j)
        out.m[4 * i + j] = rn[i][j];
      out.m[4 * i + 3] = tn[i];
    }
    out.m[15] = 1.0;
    return out;
  }

} // namespace vmxkl
