// A navigation module that has KlCreate, KlClose and KlReadValue but no
// KlWriteValue or KlGetType: the loader must refuse it whole.
#include <cstdint>

#define PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))

PARTIAL_EXPORT int32_t KlCreate(void*, const char*, const void*, uint32_t, const void*) { return 0; }
PARTIAL_EXPORT int32_t KlClose(uintptr_t) { return 0; }
PARTIAL_EXPORT int32_t KlReadValue(uintptr_t, const char*, void*) { return 0; }
