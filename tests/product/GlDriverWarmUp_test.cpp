#include "product/GlDriverWarmUp.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
  // The driver is loaded ahead only for the GLX drawing Qt will do on an X
  // display: not for another platform or GL integration, not without a display.
  TEST(GlDriverWarmUpTest, WantedOnlyWhereQtDrawsThroughGlx)
  {
    const struct
    {
      const char* display;
      const char* platform;
      const char* integration;
      bool wanted;
    } aCases[] = {
      {":1", nullptr, nullptr, true},  {":1", "xcb", nullptr, true},        {":1", "", "xcb_glx", true},
      {"host:0.0", "xcb", "", true},   {":1", "offscreen", nullptr, false}, {":1", "wayland", nullptr, false},
      {":1", "xcb", "xcb_egl", false}, {nullptr, "xcb", nullptr, false},    {"", nullptr, nullptr, false},
    };
    for (const auto& aCase : aCases)
    {
      EXPECT_EQ(GlDriverWarmUp::IsWanted(aCase.display, aCase.platform, aCase.integration), aCase.wanted)
        << (aCase.display ? aCase.display : "(unset)") << " " << (aCase.platform ? aCase.platform : "(unset)") << " "
        << (aCase.integration ? aCase.integration : "(unset)");
    }
  }

  // A display nobody serves is no error of the program: the warm-up ends at
  // once, having loaded nothing, and Qt reports the display as it always does.
  TEST(GlDriverWarmUpTest, DisplayWithoutServerEndsAtOnce)
  {
    const auto aStart = std::chrono::steady_clock::now();
    for (const char* aDisplay : {":65000", ""})
    {
      GlDriverWarmUp aWarmUp(aDisplay);
      EXPECT_FALSE(aWarmUp.Wait()) << aDisplay;
      EXPECT_FALSE(aWarmUp.Wait()) << "a second wait " << aDisplay;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - aStart, std::chrono::seconds(10));
  }
}
