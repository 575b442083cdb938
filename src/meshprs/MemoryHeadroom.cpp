#include "meshprs/MemoryHeadroom.h"

#include <atomic>

#include <sys/mman.h>

namespace
{
  // No room is pretended while this is SIZE_MAX.
  std::atomic<size_t> THE_TEST_ROOM{~size_t(0)};

  thread_local size_t THE_BUILT_BYTES = 0;
}

bool MemoryHeadroom::IsAvailable(size_t theBytes)
{
  const size_t aTestRoom = THE_TEST_ROOM.load();
  if (aTestRoom != ~size_t(0))
  {
    return theBytes <= aTestRoom;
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

void MemoryHeadroom::AddBuilt(size_t theBytes) { THE_BUILT_BYTES += theBytes; }

size_t MemoryHeadroom::BuiltOnThisThread() { return THE_BUILT_BYTES; }

void MemoryHeadroom::SetRoomForTests(size_t theBytes)
{
  THE_TEST_ROOM = theBytes == ~size_t(0) ? theBytes - 1 : theBytes;
}

void MemoryHeadroom::ClearRoomForTests() { THE_TEST_ROOM = ~size_t(0); }
