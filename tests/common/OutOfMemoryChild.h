#ifndef VMX_TESTS_COMMON_OUTOFMEMORYCHILD_H
#define VMX_TESTS_COMMON_OUTOFMEMORYCHILD_H

// Header-only, so that every test program can use it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace OutOfMemoryChild
{
  //! Why a test of memory running out among small blocks is skipped in the
  //! sanitizer build, or null where it runs. AddressSanitizer takes small
  //! blocks from an address range it reserved at start, which an
  //! address-space limit set later does not reach; a large block is a
  //! mapping of its own and does run short.
  inline const char* SmallBlocksSkip()
  {
#if defined(VMX_SANITIZE)
    return "address-space limits and AddressSanitizer's allocator do not mix: its small blocks come from a "
           "range reserved at start, out of the limit's reach";
#else
    return nullptr;
#endif
  }

  //! For the death tests of its scope whose child runs out of memory on
  //! purpose (an address-space limit, a size no allocator gives). Children
  //! start afresh ("threadsafe" style) and read ASAN_OPTIONS with
  //! allocator_may_return_null=1: under AddressSanitizer the shortage then
  //! reaches the code as a failed allocation, as it does without it, instead
  //! of stopping the child. The quarantine is off there: it keeps freed
  //! blocks mapped, and a large one (its own mapping) would count against an
  //! address-space limit after its release, which the normal build does not
  //! do. Leak checks are off too: the child ends with exit(), its objects
  //! undestroyed. No effect in other builds.
  class Scope
  {
  public:
    Scope()
    : myOld(std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : ""),
      myHadOld(std::getenv("ASAN_OPTIONS") != nullptr),
      myStyle(GTEST_FLAG_GET(death_test_style))
    {
      const std::string anOptions = myOld + (myOld.empty() ? "" : ":")
                                    + "allocator_may_return_null=1:detect_leaks=0"
                                      ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
      ::setenv("ASAN_OPTIONS", anOptions.c_str(), 1);
      GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    ~Scope()
    {
      if (myHadOld)
      {
        ::setenv("ASAN_OPTIONS", myOld.c_str(), 1);
      }
      else
      {
        ::unsetenv("ASAN_OPTIONS");
      }
      GTEST_FLAG_SET(death_test_style, myStyle);
    }

    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    std::string myOld;
    bool myHadOld;
    std::string myStyle;
  };
}

#endif
