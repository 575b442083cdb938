#ifndef VMX_NAVIGATION_KINELIBERROR_H
#define VMX_NAVIGATION_KINELIBERROR_H
// Result codes of the navigation library as C++ errors.

#include "kinelib/KinelibWire.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace kinelib
{

  // Explains facility-4 results. The numbers follow the Windows CRT, whose
  // errno values differ from Linux above 34, so those get texts of their own.
  class kinelib_error_category : public std::error_category
  {
  public:
    const char* name() const noexcept override;
    std::string message(int code) const override;
  };

  const std::error_category& category();

  // The error behind a failed result: facility 4 in our category, anything
  // else in the generic one; always the low 16 bits.
  std::error_code errorCodeOf(int32_t result);

  // Throws std::system_error for a failed (non-zero) result.
  void throwIfFailed(int32_t result, const char* what);

  // Maps a Windows error number the way the loader reports it; never 0.
  int32_t resultFromWindowsError(int32_t error);

  class conversion_error : public std::logic_error
  {
  public:
    conversion_error(int32_t tag, const char* typeName);
  };

  // Typed access to a value record. Out access (getters fill the payload): an
  // unset tag takes the requested one, double also takes float. In access
  // (setters read the payload) needs the exact tag. Wrong tags throw
  // conversion_error.
  int32_t& outBool(KinelibValue& v);
  double& outDouble(KinelibValue& v);
  KinelibBox& outBox(KinelibValue& v);
  KinelibFrustum& outFrustum(KinelibValue& v);
  KinelibMatrix& outMatrix(KinelibValue& v);
  KinelibPlane& outPlane(KinelibValue& v);
  KinelibPoint& outPoint(KinelibValue& v);

  const KinelibBox& inBox(const KinelibValue& v);
  const KinelibFrustum& inFrustum(const KinelibValue& v);
  const KinelibMatrix& inMatrix(const KinelibValue& v);
  const KinelibPoint& inPoint(const KinelibValue& v);
  const KinelibVector& inVector(const KinelibValue& v);
  // Tag 8 or 13; the characters, copied by the record's length (a missing
  // terminator is no overrun); a null pointer gives an empty text.
  std::string inString(const KinelibValue& v);

  // Scalar conversions of in-values; tags that do not convert give 0/false.
  int32_t toLong(const KinelibValue& v);
  bool toBool(const KinelibValue& v);
  double toDouble(const KinelibValue& v);

} // namespace kinelib

#endif
