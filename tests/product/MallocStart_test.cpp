#include "product/MallocStart.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
  struct RestartCase
  {
    const char* name;
    const char* thpMode;           //!< the kernel's mode line
    const char* tunables;          //!< GLIBC_TUNABLES, null: unset
    const char* expected;          //!< null: no restart
    const char* preload = nullptr; //!< LD_PRELOAD
  };

  class RestartTunablesTest : public ::testing::TestWithParam<RestartCase>
  {
  };

  // A restart only where huge pages are given on request, never over the
  // user's own choice of the tunable, never away from a preloaded tool.
  TEST_P(RestartTunablesTest, RestartsOnlyWhereItHelps)
  {
    const std::optional<std::string> aResult =
      MallocStart::RestartTunables(GetParam().thpMode, GetParam().tunables, GetParam().preload);
    if (GetParam().expected == nullptr)
    {
      EXPECT_FALSE(aResult.has_value()) << *aResult;
    }
    else
    {
      ASSERT_TRUE(aResult.has_value());
      EXPECT_EQ(*aResult, GetParam().expected);
    }
  }

  INSTANTIATE_TEST_SUITE_P(
    Cases, RestartTunablesTest,
    ::testing::Values(RestartCase{"OnRequestUnset", "always [madvise] never", nullptr, "glibc.malloc.hugetlb=1"},
                      RestartCase{"OnRequestEmpty", "always [madvise] never", "", "glibc.malloc.hugetlb=1"},
                      RestartCase{"OnRequestOthersKept", "always [madvise] never", "glibc.malloc.arena_max=2",
                                  "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
                      RestartCase{"UserSetItOff", "always [madvise] never",
                                  "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", nullptr},
                      RestartCase{"UserSetItFirst", "always [madvise] never", "glibc.malloc.hugetlb=2", nullptr},
                      RestartCase{"SimilarNameIsNotIt", "always [madvise] never", "glibc.malloc.hugetlbx=0",
                                  "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1"},
                      RestartCase{"Always", "[always] madvise never", nullptr, nullptr},
                      RestartCase{"Never", "always madvise [never]", nullptr, nullptr},
                      RestartCase{"NoKernelSupport", "", nullptr, nullptr},
                      RestartCase{"ToolPreloaded", "always [madvise] never", nullptr, nullptr,
                                  "/usr/lib/heaptrack/libheaptrack_preload.so"},
                      RestartCase{"EmptyPreload", "always [madvise] never", nullptr, "glibc.malloc.hugetlb=1", ""}),
    [](const ::testing::TestParamInfo<RestartCase>& theInfo) { return std::string(theInfo.param.name); });

  // The restarted program puts GLIBC_TUNABLES back exactly: unset stays
  // unset, an empty value stays empty.
  TEST(MallocStartTest, MarkGivesBackTheUsersValue)
  {
    EXPECT_FALSE(MallocStart::TunablesFromMark(MallocStart::MarkFor(nullptr)).has_value());
    for (const char* aValue : {"", "glibc.malloc.arena_max=2", "=odd:-"})
    {
      const std::optional<std::string> aBack = MallocStart::TunablesFromMark(MallocStart::MarkFor(aValue));
      ASSERT_TRUE(aBack.has_value()) << aValue;
      EXPECT_EQ(*aBack, aValue);
    }
  }

  // The user's own choice of the arenas is kept; any other setting is not
  // a choice of theirs.
  TEST(MallocStartTest, ArenasAreLimitedUnlessTheUserChoseThem)
  {
    const struct
    {
      const char* tunables;
      bool limits;
    } aCases[] = {
      {nullptr, true},
      {"", true},
      {"glibc.malloc.hugetlb=1", true},
      {"glibc.malloc.arena_max=16", false},
      {"glibc.malloc.hugetlb=1:glibc.malloc.arena_max=1", false},
      {"glibc.malloc.arena_test=2", false},
      {"glibc.malloc.arena_maxx=2", true},
    };
    for (const auto& aCase : aCases)
    {
      EXPECT_EQ(MallocStart::LimitsArenas(aCase.tunables), aCase.limits)
        << (aCase.tunables != nullptr ? aCase.tunables : "(unset)");
    }
  }

  //! The number of malloc's arenas, as malloc_info lists them.
  int arenaCount()
  {
    char* aText = nullptr;
    size_t aSize = 0;
    FILE* aStream = open_memstream(&aText, &aSize);
    if (aStream == nullptr)
    {
      return -1;
    }
    malloc_info(0, aStream);
    std::fclose(aStream);
    int aCount = 0;
    for (const char* aPos = aText; (aPos = std::strstr(aPos, "<heap nr=")) != nullptr; ++aPos)
    {
      ++aCount;
    }
    std::free(aText);
    return aCount;
  }

  // Threads that allocate at the same time share the few arenas allowed,
  // where each would otherwise get one of its own.
  TEST(MallocStartTest, ThreadsShareTheLimitedArenas)
  {
    unsetenv("GLIBC_TUNABLES");
    MallocStart::LimitArenas();
    const int aBefore = arenaCount();
    ASSERT_GT(aBefore, 0);

    const int aNbThreads = 4 * MallocStart::THE_ARENAS;
    std::atomic<int> aWaiting{aNbThreads};
    std::vector<std::thread> aThreads;
    for (int aThread = 0; aThread < aNbThreads; ++aThread)
    {
      aThreads.emplace_back(
        [&aWaiting]()
        {
          // All threads are alive and allocate together.
          --aWaiting;
          while (aWaiting.load() > 0)
          {
            std::this_thread::yield();
          }
          std::vector<void*> aBlocks;
          for (int aBlock = 0; aBlock < 200; ++aBlock)
          {
            aBlocks.push_back(std::malloc(4096));
          }
          for (void* aBlock : aBlocks)
          {
            std::free(aBlock);
          }
        });
    }
    for (std::thread& aThread : aThreads)
    {
      aThread.join();
    }
    EXPECT_LE(arenaCount(), std::max(aBefore, MallocStart::THE_ARENAS));
  }
}
