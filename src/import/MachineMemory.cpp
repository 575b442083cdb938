#include "import/MachineMemory.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#if defined(VMX_SANITIZE)
// The sanitizer's allocator replaces malloc's arenas; it keeps its own count.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

int64_t MachineMemory::PhysicalBytes()
{
  const long aPages = sysconf(_SC_PHYS_PAGES);
  const long aPageSize = sysconf(_SC_PAGESIZE);
  return aPages > 0 && aPageSize > 0 ? int64_t(aPages) * int64_t(aPageSize) : -1;
}

int64_t MachineMemory::AddressSpaceLimitBytes()
{
  rlimit aLimit{};
  if (getrlimit(RLIMIT_AS, &aLimit) != 0 || aLimit.rlim_cur == RLIM_INFINITY)
  {
    return -1;
  }
  return int64_t(std::min<uint64_t>(aLimit.rlim_cur, uint64_t(INT64_MAX)));
}

int64_t MachineMemory::Bytes()
{
  const int64_t aPhysical = PhysicalBytes();
  const int64_t anAddressSpace = AddressSpaceLimitBytes();
  if (anAddressSpace >= 0 && (aPhysical < 0 || anAddressSpace < aPhysical))
  {
    return anAddressSpace;
  }
  return aPhysical;
}

int MachineMemory::LimitMiB()
{
  const int64_t aBytes = Bytes();
  return aBytes < 0 ? -1 : int(std::min<int64_t>(aBytes >> 20, INT32_MAX));
}

int64_t MachineMemory::HeapInUseBytes()
{
#if defined(VMX_SANITIZE)
  const uint64_t aBytes = __sanitizer_get_current_allocated_bytes();
#else
  // mallinfo2 has wide fields (mallinfo's ints wrap past 2 GiB) and sums
  // every arena.
  const struct mallinfo2 anInfo = mallinfo2();
  const uint64_t aBytes = uint64_t(anInfo.uordblks) + uint64_t(anInfo.hblkhd);
#endif
  return aBytes > uint64_t(INT64_MAX) ? -1 : int64_t(aBytes);
}
