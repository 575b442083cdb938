#include "import/MachineMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
  //! In a death-test child: sets the soft address-space limit to theBytes
  //! and exits 0 when MachineMemory::Bytes() then gives theExpected, 1 when
  //! not, 2 when the limit cannot be set.
  [[noreturn]] void limitAndCheck(int64_t theBytes, int64_t theExpected)
  {
    rlimit aLimit{};
    getrlimit(RLIMIT_AS, &aLimit);
    aLimit.rlim_cur = rlim_t(theBytes);
    if (setrlimit(RLIMIT_AS, &aLimit) != 0)
    {
      std::_Exit(2);
    }
    std::_Exit(MachineMemory::Bytes() == theExpected && MachineMemory::LimitMiB() == int(theExpected >> 20) ? 0 : 1);
  }
}

TEST(MachineMemory, PhysicalMemoryUnlessTheAddressSpaceLimitIsLower)
{
  const int64_t aPhysical = MachineMemory::PhysicalBytes();
  ASSERT_GT(aPhysical, int64_t(64) << 20);
  rlimit aLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &aLimit), 0);
  if (aLimit.rlim_max != RLIM_INFINITY && aLimit.rlim_max < rlim_t(aPhysical) * 2)
  {
    GTEST_SKIP() << "the hard address-space limit leaves no room to try both sides of the physical memory";
  }

  // Larger than any test program's address space, below the machine's memory.
  const int64_t aLower = aPhysical - (aPhysical >> 3);
  EXPECT_EXIT(limitAndCheck(aLower, aLower), testing::ExitedWithCode(0), "")
    << "a lower address-space limit is what the process can hold";
  EXPECT_EXIT(limitAndCheck(aPhysical * 2, aPhysical), testing::ExitedWithCode(0), "")
    << "a higher address-space limit leaves the physical memory as the bound";
  if (aLimit.rlim_cur == RLIM_INFINITY)
  {
    EXPECT_EQ(MachineMemory::AddressSpaceLimitBytes(), -1);
    EXPECT_EQ(MachineMemory::Bytes(), aPhysical);
  }
}

// OCCT's heap figure leaves out the blocks malloc maps on their own: a
// reader's large arrays would not count against the limit.
TEST(MachineMemory, HeapInUseCountsLargeBlocks)
{
  const int64_t aBefore = MachineMemory::HeapInUseBytes();
  ASSERT_GE(aBefore, 0);
  const size_t aSize = size_t(256) << 20;
  std::unique_ptr<char, decltype(&std::free)> aBlock(static_cast<char*>(std::malloc(aSize)), &std::free);
  ASSERT_NE(aBlock.get(), nullptr);
  std::memset(aBlock.get(), 1, 4096);
  EXPECT_GE(MachineMemory::HeapInUseBytes() - aBefore, int64_t(aSize));
  aBlock.reset();
  EXPECT_LT(MachineMemory::HeapInUseBytes() - aBefore, int64_t(aSize));
}
