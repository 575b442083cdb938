#ifndef VMX_TESTS_COMMON_PRETENDEDROOM_H
#define VMX_TESTS_COMMON_PRETENDEDROOM_H

// For programs that link the mesh presentation library: every headroom
// check answers as if the address space had only the given room left, while
// the object lives.

#include "meshprs/MemoryHeadroom.h"

#include <cstddef>

namespace TestKit
{
  class PretendedRoom
  {
  public:
    explicit PretendedRoom(size_t theBytes) { MemoryHeadroom::SetRoomForTests(theBytes); }
    ~PretendedRoom() { MemoryHeadroom::ClearRoomForTests(); }
    PretendedRoom(const PretendedRoom&) = delete;
    PretendedRoom& operator=(const PretendedRoom&) = delete;
  };
}

#endif
