#include "meshprs/MemoryHeadroom.h"

#include <atomic>

#include <sys/mman.h>

namespace
{
  std::atomic<int> THE_NB_FAILURES{0};

  bool takeFailure()
  {
    int aCount = THE_NB_FAILURES.load();
    while (aCount > 0)
    {
      if (THE_NB_FAILURES.compare_exchange_weak(aCount, aCount - 1))
      {
        return true;
      }
    }
    return false;
  }
}

bool MemoryHeadroom::IsAvailable(size_t theBytes)
{
  if (takeFailure())
  {
    return false;
  }
  if (theBytes == 0)
  {
    return true;
  }
  // An inaccessible mapping counts against an address-space limit as any
  // other does, yet commits no memory.
  void* aBlock = ::mmap(nullptr, theBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (aBlock == MAP_FAILED)
  {
    return false;
  }
  ::munmap(aBlock, theBytes);
  return true;
}

void MemoryHeadroom::FailNextChecks(int theCount) { THE_NB_FAILURES = theCount > 0 ? theCount : 0; }
