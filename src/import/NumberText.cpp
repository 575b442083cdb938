#include "import/NumberText.h"

#include <Standard_CString.hxx>

#include <charconv>
#include <cstring>
#include <string>

namespace
{
  inline bool isBlank(char theChar)
  {
    return theChar == ' ' || theChar == '\t' || theChar == '\n' || theChar == '\r' || theChar == '\v'
           || theChar == '\f';
  }

  inline bool isDigit(char theChar) { return theChar >= '0' && theChar <= '9'; }

  //! Characters a decimal number may be made of after its sign.
  inline bool isDecimalChar(char theChar)
  {
    return isDigit(theChar) || theChar == '.' || theChar == 'e' || theChar == 'E' || theChar == '+' || theChar == '-';
  }

  //! Tries the fast path on [theFirst, theLast) (blanks already skipped):
  //! false when the text is not a plain decimal number that from_chars reads
  //! as strtod does (hexadecimal, inf, nan, no digits, out of range).
  bool readDecimal(const char* theFirst, const char* theLast, double& theValue, const char*& theEnd)
  {
    const char* aPos = theFirst;
    bool isNegative = false;
    if (aPos != theLast && (*aPos == '-' || *aPos == '+'))
    {
      isNegative = *aPos == '-';
      ++aPos;
    }
    if (aPos == theLast || !(isDigit(*aPos) || *aPos == '.'))
    {
      return false; // "inf", "nan", a second sign or no number at all
    }
    if (*aPos == '0' && aPos + 1 != theLast && (aPos[1] == 'x' || aPos[1] == 'X'))
    {
      return false; // hexadecimal
    }
    double aValue = 0.0;
    const std::from_chars_result aRes = std::from_chars(aPos, theLast, aValue, std::chars_format::general);
    if (aRes.ec != std::errc())
    {
      return false; // no digits (".", ".e5") or beyond the range of double
    }
    theValue = isNegative ? -aValue : aValue;
    theEnd = aRes.ptr;
    return true;
  }
}

double NumberText::Read(const char* theText, const char** theEnd)
{
  const char* aStart = theText;
  while (isBlank(*aStart))
  {
    ++aStart;
  }
  // from_chars needs the end: the run of characters a decimal number can
  // hold (it stops at the NUL at the latest), with the 'x' of "0x" so that
  // a hexadecimal number is seen as one.
  const char* aLast = aStart;
  if (*aLast == '-' || *aLast == '+')
  {
    ++aLast;
  }
  while (isDecimalChar(*aLast) || *aLast == 'x' || *aLast == 'X')
  {
    ++aLast;
  }
  double aValue = 0.0;
  const char* anEnd = nullptr;
  if (!readDecimal(aStart, aLast, aValue, anEnd))
  {
    char* aStrtodEnd = nullptr;
    aValue = Strtod(theText, &aStrtodEnd);
    anEnd = aStrtodEnd;
  }
  if (theEnd != nullptr)
  {
    *theEnd = anEnd;
  }
  return aValue;
}

const char* NumberText::Read(const char* theFirst, const char* theLast, double& theValue)
{
  const char* aStart = theFirst;
  while (aStart != theLast && isBlank(*aStart))
  {
    ++aStart;
  }
  const char* anEnd = nullptr;
  if (readDecimal(aStart, theLast, theValue, anEnd))
  {
    return anEnd;
  }
  // Strtod wants a terminated string; only texts off the fast path get here.
  const std::string aCopy(theFirst, size_t(theLast - theFirst));
  char* aStrtodEnd = nullptr;
  theValue = Strtod(aCopy.c_str(), &aStrtodEnd);
  return theFirst + (aStrtodEnd - aCopy.c_str());
}
