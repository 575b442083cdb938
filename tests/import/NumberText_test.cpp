#include "import/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace
{
  uint64_t bitsOf(double theValue)
  {
    uint64_t aBits = 0;
    std::memcpy(&aBits, &theValue, sizeof(aBits));
    return aBits;
  }

  struct NumberCase
  {
    const char* Text;
    double Value; //!< expected value, compared bit for bit (NaN: any NaN)
    int NbRead;   //!< characters read, 0 when no number starts there
  };

  const double THE_NAN = std::nan("");
  const double THE_INF = HUGE_VAL;

  // Each value is written so that the compiler rounds it independently of
  // the code under test: the nearest double of the text.
  const NumberCase THE_CASES[] = {
    {"1", 1.0, 1},
    {"+1", 1.0, 2},
    {"-1", -1.0, 2},
    {"1.", 1.0, 2},
    {".5", 0.5, 2},
    {"-.5", -0.5, 3},
    {"+.5", 0.5, 3},
    {"-0", -0.0, 2},
    {"+0.0", 0.0, 4},
    {"-0.0e7", -0.0, 6},
    {"00012", 12.0, 5},
    {"1e5", 1e5, 3},
    {"1E5", 1e5, 3},
    {"1e+5", 1e5, 4},
    {"1e-5", 1e-5, 4},
    {"2.5E-3", 2.5e-3, 6},
    {"0.e1", 0.0, 4},
    // an exponent without digits is not read; the mantissa is
    {"1e", 1.0, 1},
    {"1e+", 1.0, 1},
    {"1.5e-", 1.5, 3},
    {"7E", 7.0, 1},
    // reading stops at the first character that cannot continue the number
    {"3.5x", 3.5, 3},
    {"1,5", 1.0, 1},
    {"1..2", 1.0, 2},
    {"1.2.3", 1.2, 3},
    {"4-5", 4.0, 1},
    {"1.#QNAN", 1.0, 2},
    {"1_0", 1.0, 1},
    {"6e5e5", 6e5, 3},
    // leading blanks are skipped and counted
    {"  3.5", 3.5, 5},
    {"\t\n\v\f\r-2", -2.0, 7},
    // no number
    {"", 0.0, 0},
    {"-", 0.0, 0},
    {"+", 0.0, 0},
    {".", 0.0, 0},
    {"e5", 0.0, 0},
    {".e5", 0.0, 0},
    {"++1", 0.0, 0},
    {"--1", 0.0, 0},
    {"+-1", 0.0, 0},
    {"-+1", 0.0, 0},
    {"x", 0.0, 0},
    {"  ", 0.0, 0},
    // many digits: correctly rounded, every digit read
    {"0.1", 0.1, 3},
    {"0.3", 0.3, 3},
    {"123456789012345678901234567890", 123456789012345678901234567890.0, 30},
    {"9007199254740993", 9007199254740992.0, 16},                         // halfway: to even
    {"9007199254740995", 9007199254740996.0, 16},                         // halfway: to even
    {"1.00000000000000011102230246251565404236316680908203125", 1.0, 55}, // halfway: to even
    {"1.00000000000000011102230246251565404236316680908203126", 1.0000000000000002, 55},
    {"1.00000000000000011102230246251565404236316680908203124", 1.0, 55},
    {"3.14159265358979323846264338327950288419716939937510582097494459", 3.141592653589793, 64},
    {"0.000000000000000000000000000000000000000000001e45", 1.0, 50},
    {"1e23", 1e23, 4},
    {"8.589973e9", 8.589973e9, 10},
    {"-3.4028234e38", -3.4028234e38, 13},
    {"2.2250738585072011e-308", 2.2250738585072011e-308, 23},
    {"1.7976931348623157e308", 1.7976931348623157e308, 22},
    // subnormal, underflow and overflow as strtod gives them
    {"4.9e-324", 4.9406564584124654e-324, 8},
    {"2.4703282292062328e-324", 4.9406564584124654e-324, 23},
    {"2.4703282292062327e-324", 0.0, 23},
    {"1e-400", 0.0, 6},
    {"1e400", THE_INF, 5},
    {"-1e400", -THE_INF, 6},
    {"1.7976931348623159e308", THE_INF, 22},
    // hexadecimal, infinity and NaN are read as strtod reads them
    {"0x10", 16.0, 4},
    {"0X1p3", 8.0, 5},
    {"-0x1.8", -1.5, 6},
    {"0xg", 0.0, 1},
    {"0x", 0.0, 1},
    {"inf", THE_INF, 3},
    {"-inf", -THE_INF, 4},
    {"INF", THE_INF, 3},
    {"infinity", THE_INF, 8},
    {"+Infinity", THE_INF, 9},
    {"nan", THE_NAN, 3},
    {"NaN", THE_NAN, 3},
    {"-nan", THE_NAN, 4},
    {"nan(123)", THE_NAN, 8},
    {"nanx", THE_NAN, 3},
    {"in", 0.0, 0},
    {"na", 0.0, 0},
  };

  void expectRead(const NumberCase& theCase, double theValue, int theNbRead)
  {
    EXPECT_EQ(theNbRead, theCase.NbRead);
    if (std::isnan(theCase.Value))
    {
      EXPECT_TRUE(std::isnan(theValue)) << theValue;
    }
    else
    {
      EXPECT_EQ(bitsOf(theValue), bitsOf(theCase.Value)) << theValue << " instead of " << theCase.Value;
    }
  }
}

TEST(NumberText, TableOfTrickyNumbers)
{
  for (const NumberCase& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::string("\"") + aCase.Text + "\"");
    const char* anEnd = nullptr;
    const double aValue = NumberText::Read(aCase.Text, &anEnd);
    expectRead(aCase, aValue, int(anEnd - aCase.Text));

    // the bounded form, with text behind the end that must not be read
    const std::string aPadded = std::string(aCase.Text) + "5";
    const char* aFirst = aPadded.c_str();
    double aBounded = -1.0;
    const char* aBoundedEnd = NumberText::Read(aFirst, aFirst + std::strlen(aCase.Text), aBounded);
    expectRead(aCase, aBounded, int(aBoundedEnd - aFirst));

    // and the same as the C library in the "C" locale
    char* aLibEnd = nullptr;
    const double aLib = std::strtod(aCase.Text, &aLibEnd);
    EXPECT_EQ(aLibEnd - aCase.Text, anEnd - aCase.Text);
    if (!std::isnan(aLib))
    {
      EXPECT_EQ(bitsOf(aLib), bitsOf(aValue));
    }
  }
}

TEST(NumberText, NullEndIsAllowed) { EXPECT_EQ(NumberText::Read("  0.25 1", nullptr), 0.25); }

TEST(NumberText, LocaleDoesNotMatter)
{
  // A decimal comma locale must not change the reading of "1.5"; skipped
  // silently where no such locale is installed, as the C locale is the default.
  const char* aLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
  for (const char* aName : aLocales)
  {
    if (std::setlocale(LC_NUMERIC, aName) != nullptr)
    {
      EXPECT_EQ(NumberText::Read("1.5", nullptr), 1.5);
      double aValue = 0.0;
      const char* aText = "-2.25e1";
      EXPECT_EQ(NumberText::Read(aText, aText + 7, aValue), aText + 7);
      EXPECT_EQ(aValue, -22.5);
      std::setlocale(LC_NUMERIC, "C");
      break;
    }
  }
}

TEST(NumberText, SameBitsAsStrtodOnRandomNumbers)
{
  // Shortest round-trip texts, full 17-digit texts, short decimal texts and
  // long random digit strings of every magnitude.
  std::mt19937_64 aRandom(20261213);
  char aText[96];
  int aNbMismatch = 0;
  for (int anIter = 0; anIter < 200000 && aNbMismatch < 5; ++anIter)
  {
    const uint64_t aBits = aRandom();
    double aSource = 0.0;
    std::memcpy(&aSource, &aBits, sizeof(aSource));
    switch (anIter % 4)
    {
    case 0:
      std::snprintf(aText, sizeof(aText), "%.17g", std::isfinite(aSource) ? aSource : 1.0);
      break;
    case 1:
      std::snprintf(aText, sizeof(aText), "%.9g", double(float(aBits % 2000001) / 1000.0f - 1000.0f));
      break;
    case 2:
      std::snprintf(aText, sizeof(aText), "%.6f", double(int64_t(aBits % 20000001) - 10000000) / 997.0);
      break;
    default:
    {
      int aLen = 0;
      const int aNbDigits = 1 + int(aBits % 40);
      for (int aDigit = 0; aDigit < aNbDigits; ++aDigit)
      {
        aText[aLen++] = char('0' + (aRandom() % 10));
        if (aDigit == int((aBits >> 8) % 20))
        {
          aText[aLen++] = '.';
        }
      }
      std::snprintf(aText + aLen, sizeof(aText) - size_t(aLen), "e%d", int((aBits >> 16) % 640) - 340);
      break;
    }
    }
    char* aLibEnd = nullptr;
    const double aLib = std::strtod(aText, &aLibEnd);
    const char* anEnd = nullptr;
    const double aValue = NumberText::Read(aText, &anEnd);
    if (bitsOf(aLib) != bitsOf(aValue) || aLibEnd != anEnd)
    {
      ++aNbMismatch;
      ADD_FAILURE() << aText << ": " << aValue << " instead of " << aLib;
    }
  }
}
