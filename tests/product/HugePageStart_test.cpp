#include "product/HugePageStart.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
  struct RestartCase
  {
    const char* name;
    const char* thpMode;  //!< the kernel's mode line
    const char* tunables; //!< GLIBC_TUNABLES, null: unset
    const char* expected; //!< null: no restart
    const char* preload = nullptr; //!< LD_PRELOAD
  };

  class RestartTunablesTest : public ::testing::TestWithParam<RestartCase> {};

  // A restart only where huge pages are given on request, never over the
  // user's own choice of the tunable, never away from a preloaded tool.
  TEST_P(RestartTunablesTest, RestartsOnlyWhereItHelps)
  {
    const std::optional<std::string> aResult =
      HugePageStart::RestartTunables(GetParam().thpMode, GetParam().tunables, GetParam().preload);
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
    ::testing::Values(
      RestartCase{"OnRequestUnset", "always [madvise] never", nullptr, "glibc.malloc.hugetlb=1"},
      RestartCase{"OnRequestEmpty", "always [madvise] never", "", "glibc.malloc.hugetlb=1"},
      RestartCase{"OnRequestOthersKept", "always [madvise] never", "glibc.malloc.arena_max=2",
                  "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
      RestartCase{"UserSetItOff", "always [madvise] never", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", nullptr},
      RestartCase{"UserSetItFirst", "always [madvise] never", "glibc.malloc.hugetlb=2", nullptr},
      RestartCase{"SimilarNameIsNotIt", "always [madvise] never", "glibc.malloc.hugetlbx=0",
                  "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1"},
      RestartCase{"Always", "[always] madvise never", nullptr, nullptr},
      RestartCase{"Never", "always madvise [never]", nullptr, nullptr},
      RestartCase{"NoKernelSupport", "", nullptr, nullptr},
      RestartCase{"ToolPreloaded", "always [madvise] never", nullptr, nullptr, "/usr/lib/heaptrack/libheaptrack_preload.so"},
      RestartCase{"EmptyPreload", "always [madvise] never", nullptr, "glibc.malloc.hugetlb=1", ""}),
    [](const ::testing::TestParamInfo<RestartCase>& theInfo) { return std::string(theInfo.param.name); });

  // The restarted program puts GLIBC_TUNABLES back exactly: unset stays
  // unset, an empty value stays empty.
  TEST(HugePageStartTest, MarkGivesBackTheUsersValue)
  {
    EXPECT_FALSE(HugePageStart::TunablesFromMark(HugePageStart::MarkFor(nullptr)).has_value());
    for (const char* aValue : {"", "glibc.malloc.arena_max=2", "=odd:-"})
    {
      const std::optional<std::string> aBack = HugePageStart::TunablesFromMark(HugePageStart::MarkFor(aValue));
      ASSERT_TRUE(aBack.has_value()) << aValue;
      EXPECT_EQ(*aBack, aValue);
    }
  }
}
