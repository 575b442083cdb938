#ifndef VMX_KINELIB_KINELIBWIRE_H
#define VMX_KINELIB_KINELIBWIRE_H
// Records exchanged with the navigation library, byte for byte. The client
// (src/navigation) includes this header too; the module builds without Qt
// and OCCT, so it must stay free of them. The layouts follow the Windows library: "long" is 32-bit there,
// so every long and result is int32_t; matrices travel row by row.

#include <cstddef>
#include <cstdint>

// Value types (the tag of a KinelibValue).
enum KinelibType : int32_t
{
  unset_type = -2,
  bool_type = 1,
  long_type = 2,
  float_type = 3,
  double_type = 4,
  point_type = 5,
  vector_type = 6,
  matrix_type = 7,
  string_type = 8,
  actionnode_type = 9,
  plane_type = 10,
  box_type = 11,
  frustum_type = 12,
  cstr_type = 13,
  imagearray_type = 14
};

struct KinelibPoint
{
  double x, y, z;
};

struct KinelibVector
{
  double x, y, z;
};

// Row by row: m[4 * row + column].
struct KinelibMatrix
{
  double m[16];
};

struct KinelibBox
{
  KinelibPoint min;
  KinelibPoint max;
};

struct KinelibFrustum
{
  double left, right, bottom, top, nearVal, farVal;
};

// Never filled by the application; normal then distance.
struct KinelibPlane
{
  double n[3];
  double d;
};

// Tag 8: length without terminator. Tag 13: length including the NUL.
struct KinelibString
{
  char* p;
  uint64_t length;
};

// Node of the command tree (type 0 command set, 1 category, 2 command).
struct siActionNodeEx_s
{
  uint32_t size;
  uint32_t type;
  siActionNodeEx_s* next;
  siActionNodeEx_s* children;
  const char* id;
  const char* label;
  const char* description;
};

// One image of a command, read from a file.
struct siImage_s
{
  uint32_t size;
  uint32_t type;
  const char* id;
  const char* path;
  uint32_t index;
  uint8_t reserved[20];
};

struct KinelibImages
{
  const siImage_s* p;
  uint64_t count;
};

struct KinelibValue
{
  int32_t type;
  int32_t padding;
  union
  {
    int32_t l; // bool_type (0 false) and long_type
    float f;
    double d;
    KinelibPoint point;
    KinelibVector vector;
    KinelibMatrix matrix;
    KinelibString string;
    const siActionNodeEx_s* nodes;
    KinelibPlane plane;
    KinelibBox box;
    KinelibFrustum frustum;
    KinelibImages images;
    unsigned char raw[128];
  };
};

// The library calls a getter or setter as (cookie, unused, value).
typedef int32_t (*KinelibAccessorFn)(uint64_t param, void* unused, KinelibValue* value);

struct KinelibAccessor
{
  const char* name;
  KinelibAccessorFn get;
  KinelibAccessorFn put;
  uint64_t param;
};

struct KinelibCreateOptions
{
  uint32_t size; // sizeof(KinelibCreateOptions)
  uint8_t flag;
  uint8_t padding[3];
  uint32_t options; // 2 when the second creation flag is set
};

typedef uintptr_t KinelibHandle;

// Entry points of the library.
extern "C"
{
  typedef int32_t (*KlCreateFn)(KinelibHandle* handle, const char* profile, const KinelibAccessor* accessors,
                                uint32_t count, const KinelibCreateOptions* options);
  typedef int32_t (*KlCloseFn)(KinelibHandle handle);
  typedef int32_t (*KlReadValueFn)(KinelibHandle handle, const char* name, KinelibValue* value);
  typedef int32_t (*KlWriteValueFn)(KinelibHandle handle, const char* name, const KinelibValue* value);
  typedef int32_t (*KlGetTypeFn)(KinelibHandle handle, const char* name, int32_t* type);
}

static_assert(sizeof(KinelibValue) == 136, "value record");
static_assert(offsetof(KinelibValue, matrix) == 8, "payload offset");
static_assert(alignof(KinelibValue) == 8, "value record alignment");
static_assert(sizeof(KinelibAccessor) == 32, "accessor record");
static_assert(offsetof(KinelibAccessor, param) == 24, "accessor parameter");
static_assert(sizeof(KinelibCreateOptions) == 12, "creation options");
static_assert(offsetof(KinelibCreateOptions, options) == 8, "creation option bits");
static_assert(sizeof(siActionNodeEx_s) == 48, "action node record");
static_assert(offsetof(siActionNodeEx_s, description) == 40, "action node text");
static_assert(sizeof(siImage_s) == 48, "image record");
static_assert(offsetof(siImage_s, index) == 24, "image index");

namespace kinelib
{

  // Results: Windows layout, bit 31 failure, facility in bits 16-30.
  constexpr uint32_t kFacilityKinelib = 4;
  constexpr uint32_t kFacilityWin32 = 7;

  constexpr int32_t makeResult(uint32_t facility, uint32_t code)
  {
    return static_cast<int32_t>(0x80000000u | (facility << 16) | (code & 0xFFFFu));
  }
  constexpr int32_t kinelibResult(uint32_t code) { return makeResult(kFacilityKinelib, code); }
  constexpr uint32_t resultCode(int32_t r) { return static_cast<uint32_t>(r) & 0xFFFFu; }
  constexpr uint32_t resultFacility(int32_t r) { return (static_cast<uint32_t>(r) >> 16) & 0x7FFFu; }

  // Codes of the kinelib category (Windows CRT errno numbering plus our own).
  enum Code : uint32_t
  {
    kNoConnection = 1,     // EPERM
    kAccessorFailed = 5,   // EIO
    kInvalidArgument = 22, // EINVAL
    kNotSupported = 40,    // ENOSYS (Windows CRT)
    kAlreadyOpen = 113,    // EISCONN (Windows CRT)
    kBufferTooSmall = 119, // ENOBUFS (Windows CRT)
    kNoData = 120,         // ENODATA (Windows CRT)
    kNoProperty = 513,
    kInvalidFunction = 514,
  };

  constexpr int32_t kErrUnknownCookie = kinelibResult(kInvalidArgument); // 0x80040016
  constexpr int32_t kErrAccessor = kinelibResult(kAccessorFailed);       // 0x80040005

  // Windows errors the loader reports for dlopen and dlsym failures.
  constexpr int32_t kErrModuleNotFound = makeResult(kFacilityWin32, 126); // 0x8007007E
  constexpr int32_t kErrProcNotFound = makeResult(kFacilityWin32, 127);   // 0x8007007F

  constexpr uint32_t kAccessorCount = 29;

} // namespace kinelib

#endif
