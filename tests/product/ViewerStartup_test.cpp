#include "product/ViewerStartup.h"

#include <Standard_Failure.hxx>
#include <Standard_OutOfRange.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace
{
  struct WindowRectCase
  {
    const char* name;
    QRect available;
    QSize screen;
    double ratio;
    QRect expected;
  };

  class DefaultWindowRectTest : public ::testing::TestWithParam<WindowRectCase> {};

  TEST_P(DefaultWindowRectTest, CentresTheScaledWindowOnTheWholeScreen)
  {
    const WindowRectCase& aCase = GetParam();
    EXPECT_EQ(ViewerStartup::DefaultWindowRect(aCase.available, aCase.screen, aCase.ratio), aCase.expected);
  }

  INSTANTIATE_TEST_SUITE_P(Screens, DefaultWindowRectTest, ::testing::Values(
    // A panel at the bottom: the whole screen is centred, not the available area.
    WindowRectCase { "PanelBelow", QRect(0, 0, 1920, 1040), QSize(1920, 1080), 1.0, QRect(460, 240, 1000, 600) },
    WindowRectCase { "Scaled", QRect(0, 0, 2560, 1440), QSize(2560, 1440), 1.5, QRect(530, 270, 1500, 900) },
    // A fractional ratio keeps the integer part of the size.
    WindowRectCase { "FractionalRatio", QRect(0, 0, 1920, 1080), QSize(1920, 1080), 1.25, QRect(335, 165, 1250, 750) },
    // Smaller than the window: its size is cut to the available area, and it
    // is still centred on the whole screen.
    WindowRectCase { "SmallScreen", QRect(0, 30, 800, 570), QSize(800, 600), 1.0, QRect(0, 45, 800, 570) },
    // A second screen's origin offsets the result.
    WindowRectCase { "OffsetOrigin", QRect(1920, 0, 1280, 1024), QSize(1280, 1024), 1.0, QRect(2060, 212, 1000, 600) }),
    [](const ::testing::TestParamInfo<WindowRectCase>& theInfo) { return std::string(theInfo.param.name); });

  namespace custom
  {
    struct Failure : std::logic_error
    {
      using std::logic_error::logic_error;
    };
  }

  TEST(ViewerStartupTest, ExceptionTextsNameTheExceptionReadably)
  {
    EXPECT_EQ(ViewerStartup::ExceptionText(std::runtime_error("x")), "std::runtime_error : x");
    // The type name is demangled, namespaces included.
    EXPECT_EQ(ViewerStartup::ExceptionText(custom::Failure("bad")), "(anonymous namespace)::custom::Failure : bad");
    EXPECT_EQ(ViewerStartup::ExceptionText(Standard_Failure("broken shape")), "broken shape");
    // Without a message the box would show "[]": the failure's type is named.
    EXPECT_EQ(ViewerStartup::ExceptionText(Standard_OutOfRange("")), "Standard_OutOfRange");
  }

  TEST(ViewerStartupTest, CriticalTextsCarryTheErrorAndTheLogFile)
  {
    EXPECT_EQ(ViewerStartup::CriticalLogText("QML Engine script loading fails"),
              "Application will exit. Critical error occurred: QML Engine script loading fails");
    EXPECT_EQ(ViewerStartup::CriticalBoxText("std::runtime_error : x", "/tmp/Kiso_12.log"),
              "Velmora Viewer detected an unrecoverable error and now will exit.\n"
              "Try to start the application again.\n\n"
              "See log file /tmp/Kiso_12.log for details.\n"
              "[std::runtime_error : x]");
  }

  TEST(ViewerStartupTest, ExecutablePathIsTheRunningProgram)
  {
    const std::filesystem::path anExe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ViewerStartup::ExecutablePath().toStdString(), anExe.string());
  }
}
