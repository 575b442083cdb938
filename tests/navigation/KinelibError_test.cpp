#include "navigation/KinelibError.h"

#include <gtest/gtest.h>

namespace
{

  using kinelib::category;

  TEST(KinelibErrorCategory, NameAndTexts)
  {
    EXPECT_STREQ("kinelib", category().name());
    // Codes numbered after the Windows CRT keep their meaning on Linux, where
    // 40 would be ELOOP, 113 EHOSTUNREACH, 119 ENAVAIL, 120 EISNAM.
    const struct
    {
      int code;
      const char* text;
    } cases[] = {
      {1, "Operation not permitted"},
      {5, "Input/output error"},
      {22, "Invalid argument"},
      {40, "Function not implemented"},
      {113, "Transport endpoint is already connected"},
      {119, "Insufficient buffer space."},
      {120, "No data available"},
      {513, "Cannot locate the requested kinelib property."},
      {514, "The requested function is not valid."},
    };
    for (const auto& c : cases)
      EXPECT_EQ(c.text, category().message(c.code)) << c.code;
    // Anything else is the generic text of that number.
    EXPECT_EQ(std::generic_category().message(2), category().message(2));
    EXPECT_EQ(std::generic_category().message(22), category().message(22));
  }

  TEST(KinelibErrorCategory, ResultMapsToCodeAndCategory)
  {
    const struct
    {
      uint32_t result;
      int code;
      bool kinelibCategory;
    } cases[] = {
      {0x80070005u, 5, false},  {0x80040005u, 5, true},    {0x80040077u, 119, true},
      {0x80040201u, 513, true}, {0x8007007Eu, 126, false}, {0x80004005u, 0x4005, false},
    };
    for (const auto& c : cases)
    {
      const std::error_code ec = kinelib::errorCodeOf(static_cast<int32_t>(c.result));
      EXPECT_EQ(c.code, ec.value()) << std::hex << c.result;
      EXPECT_EQ(c.kinelibCategory, &ec.category() == &category()) << std::hex << c.result;
      EXPECT_EQ(!c.kinelibCategory, &ec.category() == &std::generic_category());
    }
  }

  TEST(KinelibErrorCategory, ThrowIfFailedCarriesTheCode)
  {
    EXPECT_NO_THROW(kinelib::throwIfFailed(0, "x"));
    try
    {
      kinelib::throwIfFailed(static_cast<int32_t>(0x80040077u), "images");
      FAIL() << "no exception";
    }
    catch (const std::system_error& e)
    {
      EXPECT_EQ(std::error_code(119, category()), e.code());
      EXPECT_NE(std::string(e.what()).find("Insufficient buffer space."), std::string::npos);
    }
  }

  TEST(KinelibErrorCategory, WindowsErrorsBecomeFailuresNeverSuccess)
  {
    const struct
    {
      int32_t error;
      uint32_t result;
    } cases[] = {
      {126, 0x8007007Eu},
      {127, 0x8007007Fu},
      {0x12345, 0x80072345u}, // only the low 16 bits are kept
      {0, 0x80004005u},       // a loader that learnt no error still failed
      {static_cast<int32_t>(0x80070002u), 0x80070002u},
    };
    for (const auto& c : cases)
      EXPECT_EQ(static_cast<int32_t>(c.result), kinelib::resultFromWindowsError(c.error)) << c.error;
  }

} // namespace
