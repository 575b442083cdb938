#include "product/QtPlatformChoice.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
  //! A null text leaves the variable out of the environment.
  struct PlatformCase
  {
    const char* requested;      //!< QT_QPA_PLATFORM
    const char* waylandDisplay; //!< WAYLAND_DISPLAY
    const char* sessionType;    //!< XDG_SESSION_TYPE
    const char* expected;
  };

  void PrintTo(const PlatformCase& theCase, std::ostream* theStream)
  {
    auto aText = [](const char* theValue)
    { return theValue == nullptr ? std::string("(unset)") : '"' + std::string(theValue) + '"'; };
    *theStream << "QT_QPA_PLATFORM=" << aText(theCase.requested) << " WAYLAND_DISPLAY=" << aText(theCase.waylandDisplay)
               << " XDG_SESSION_TYPE=" << aText(theCase.sessionType);
  }

  class QtPlatformChoiceTest : public ::testing::TestWithParam<PlatformCase>
  {
  };

  // X11 unless the user named a platform; a Wayland session changes nothing.
  TEST_P(QtPlatformChoiceTest, UserChoiceOrX11)
  {
    QProcessEnvironment anEnv;
    anEnv.insert("HOME", "/home/user");
    if (GetParam().requested != nullptr)
    {
      anEnv.insert("QT_QPA_PLATFORM", GetParam().requested);
    }
    if (GetParam().waylandDisplay != nullptr)
    {
      anEnv.insert("WAYLAND_DISPLAY", GetParam().waylandDisplay);
    }
    if (GetParam().sessionType != nullptr)
    {
      anEnv.insert("XDG_SESSION_TYPE", GetParam().sessionType);
    }
    EXPECT_EQ(ChooseQtPlatform(anEnv), QByteArray(GetParam().expected));
  }

  INSTANTIATE_TEST_SUITE_P(Environments, QtPlatformChoiceTest,
                           ::testing::Values(PlatformCase{nullptr, nullptr, nullptr, "xcb"},
                                             PlatformCase{nullptr, "wayland-0", "wayland", "xcb"},
                                             PlatformCase{"", nullptr, nullptr, "xcb"},
                                             PlatformCase{"", "wayland-0", "wayland", "xcb"},
                                             PlatformCase{"wayland", nullptr, nullptr, "wayland"},
                                             PlatformCase{"wayland", "wayland-0", "wayland", "wayland"},
                                             PlatformCase{"xcb", nullptr, nullptr, "xcb"},
                                             PlatformCase{"xcb", "wayland-0", "wayland", "xcb"},
                                             PlatformCase{"offscreen", nullptr, nullptr, "offscreen"},
                                             PlatformCase{"offscreen", "wayland-0", "x11", "offscreen"}));
}
