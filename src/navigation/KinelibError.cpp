#include "navigation/KinelibError.h"

#include <cmath>
#include <limits>

namespace kinelib
{

  const char* kinelib_error_category::name() const noexcept { return "kinelib"; }

  std::string kinelib_error_category::message(int code) const
  {
    // Fixed texts: the CRT numbering of 40 and above means other things on
    // Linux (40 is ELOOP here), and the first ones should read the same on
    // every platform.
    switch (code)
    {
    case kNoConnection:
      return "Operation not permitted";
    case kAccessorFailed:
      return "Input/output error";
    case kInvalidArgument:
      return "Invalid argument";
    case kNotSupported:
      return "Function not implemented";
    case kAlreadyOpen:
      return "Transport endpoint is already connected";
    case kBufferTooSmall:
      return "Insufficient buffer space.";
    case kNoData:
      return "No data available";
    case kNoProperty:
      return "Cannot locate the requested kinelib property.";
    case kInvalidFunction:
      return "The requested function is not valid.";
    default:
      return std::generic_category().message(code);
    }
  }

  const std::error_category& category()
  {
    static const kinelib_error_category instance;
    return instance;
  }

  std::error_code errorCodeOf(int32_t result)
  {
    const int code = static_cast<int>(resultCode(result));
    if (resultFacility(result) == kFacilityKinelib)
      return std::error_code(code, category());
    return std::error_code(code, std::generic_category());
  }

  void throwIfFailed(int32_t result, const char* what)
  {
    if (result != 0)
      throw std::system_error(errorCodeOf(result), what);
  }

  int32_t resultFromWindowsError(int32_t error)
  {
    if (error > 0)
      return makeResult(kFacilityWin32, static_cast<uint32_t>(error));
    // A failure must never read as success, whatever the error source said.
    return error == 0 ? static_cast<int32_t>(0x80004005u) : error;
  }

  conversion_error::conversion_error(int32_t tag, const char* typeName)
  : std::logic_error("Invalid conversion from value type " + std::to_string(tag) + " to " + typeName)
  {
  }

  namespace
  {

    void takeOut(KinelibValue& v, int32_t tag, const char* name)
    {
      if (v.type == unset_type)
        v.type = tag;
      else if (v.type != tag)
        throw conversion_error(v.type, name);
    }

    void needIn(const KinelibValue& v, int32_t tag, const char* name)
    {
      if (v.type != tag)
        throw conversion_error(v.type, name);
    }

  } // namespace

  int32_t& outBool(KinelibValue& v)
  {
    takeOut(v, bool_type, "bool_type");
    return v.l;
  }

  double& outDouble(KinelibValue& v)
  {
    if (v.type == float_type)
    {
      v.d = static_cast<double>(v.f);
      v.type = double_type;
    }
    takeOut(v, double_type, "double_type");
    return v.d;
  }

  KinelibBox& outBox(KinelibValue& v)
  {
    takeOut(v, box_type, "box_type");
    return v.box;
  }

  KinelibFrustum& outFrustum(KinelibValue& v)
  {
    takeOut(v, frustum_type, "frustum_type");
    return v.frustum;
  }

  KinelibMatrix& outMatrix(KinelibValue& v)
  {
    takeOut(v, matrix_type, "matrix_type");
    return v.matrix;
  }

  KinelibPlane& outPlane(KinelibValue& v)
  {
    takeOut(v, plane_type, "plane_type");
    return v.plane;
  }

  KinelibPoint& outPoint(KinelibValue& v)
  {
    takeOut(v, point_type, "point_type");
    return v.point;
  }

  const KinelibBox& inBox(const KinelibValue& v)
  {
    needIn(v, box_type, "box_type");
    return v.box;
  }

  const KinelibFrustum& inFrustum(const KinelibValue& v)
  {
    needIn(v, frustum_type, "frustum_type");
    return v.frustum;
  }

  const KinelibMatrix& inMatrix(const KinelibValue& v)
  {
    needIn(v, matrix_type, "matrix_type");
    return v.matrix;
  }

  const KinelibPoint& inPoint(const KinelibValue& v)
  {
    needIn(v, point_type, "point_type");
    return v.point;
  }

  const KinelibVector& inVector(const KinelibValue& v)
  {
    needIn(v, vector_type, "vector_type");
    return v.vector;
  }

  std::string inString(const KinelibValue& v)
  {
    if (v.type != string_type && v.type != cstr_type)
      throw conversion_error(v.type, "string_type");
    if (v.string.p == nullptr)
      return std::string();
    uint64_t length = v.string.length;
    if (v.type == cstr_type && length > 0)
      --length; // the terminator is counted
    return std::string(v.string.p, static_cast<size_t>(length));
  }

  namespace
  {

    // Truncation toward zero; values outside the 32-bit range saturate (a plain
    // cast would be undefined there), NaN gives 0.
    int32_t truncated(double d)
    {
      if (std::isnan(d))
        return 0;
      if (d >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
      if (d <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
      return static_cast<int32_t>(d);
    }

  } // namespace

  int32_t toLong(const KinelibValue& v)
  {
    switch (v.type)
    {
    case bool_type:
    case long_type:
      return v.l;
    case float_type:
      return truncated(static_cast<double>(v.f));
    case double_type:
      return truncated(v.d);
    default:
      return 0;
    }
  }

  bool toBool(const KinelibValue& v)
  {
    switch (v.type)
    {
    case bool_type:
    case long_type:
      return v.l != 0;
    case float_type:
      return std::isnan(v.f) || v.f != 0.0f;
    case double_type:
      return std::isnan(v.d) || v.d != 0.0;
    default:
      return false;
    }
  }

  double toDouble(const KinelibValue& v)
  {
    switch (v.type)
    {
    case bool_type:
      return static_cast<double>(static_cast<uint32_t>(v.l));
    case long_type:
      return static_cast<double>(v.l);
    case float_type:
      return static_cast<double>(v.f);
    case double_type:
      return v.d;
    default:
      return 0.0;
    }
  }

} // namespace kinelib
