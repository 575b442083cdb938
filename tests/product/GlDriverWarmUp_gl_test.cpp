#include "product/GlDriverWarmUp.h"

#include <link.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
  //! Whether a Mesa driver ("*_dri.so", llvmpipe's included) is loaded.
  bool isDriverLoaded()
  {
    bool isLoaded = false;
    dl_iterate_phdr(
      [](dl_phdr_info* theInfo, size_t, void* theFound)
      {
        const char* aName = theInfo->dlpi_name;
        const size_t aLength = aName != nullptr ? std::strlen(aName) : 0;
        if (aLength > 7 && std::strcmp(aName + aLength - 7, "_dri.so") == 0)
        {
          *static_cast<bool*>(theFound) = true;
        }
        return 0;
      },
      &isLoaded);
    return isLoaded;
  }

  // The driver is loaded by the warm-up and stays once its own connection is
  // closed, ready for Qt's. In a process of its own: one where no other test
  // has loaded the driver yet.
  TEST(GlDriverWarmUpGlTest, DriverStaysLoadedForTheProgram)
  {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* aDisplay = std::getenv("DISPLAY");
    ASSERT_NE(aDisplay, nullptr) << "runs under an X server";
    EXPECT_EXIT(
      {
        const bool wasLoaded = isDriverLoaded();
        GlDriverWarmUp aWarmUp(aDisplay);
        const bool isAnswered = aWarmUp.Wait();
        std::fprintf(stderr, "before=%d answered=%d after=%d\n", int(wasLoaded), int(isAnswered),
                     int(isDriverLoaded()));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "before=0 answered=1 after=1");
  }
}
