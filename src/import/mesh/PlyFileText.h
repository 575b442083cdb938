#ifndef VMX_IMPORT_PLYFILETEXT_H
#define VMX_IMPORT_PLYFILETEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

//! Text helpers shared by the header parser and the data reader of PlyFile.
namespace PlyFileText
{
  inline bool isSpace(char theChar)
  {
    return theChar == ' ' || theChar == '\t' || theChar == '\n' || theChar == '\r' || theChar == '\v'
           || theChar == '\f';
  }

  //! Parses a whole token as a decimal integer (optional sign); false on any other character or overflow.
  inline bool parseInteger(const char* theText, size_t theLen, int64_t& theValue)
  {
    size_t aPos = 0;
    bool isNegative = false;
    if (aPos < theLen && (theText[aPos] == '+' || theText[aPos] == '-'))
    {
      isNegative = theText[aPos] == '-';
      ++aPos;
    }
    if (aPos == theLen)
    {
      return false;
    }
    uint64_t aVal = 0;
    for (; aPos < theLen; ++aPos)
    {
      const char aChar = theText[aPos];
      if (aChar < '0' || aChar > '9')
      {
        return false;
      }
      aVal = aVal * 10 + uint64_t(aChar - '0');
      if (aVal > (uint64_t(1) << 40))
      {
        return false; // far beyond every PLY integer type
      }
    }
    theValue = isNegative ? -int64_t(aVal) : int64_t(aVal);
    return true;
  }

  inline std::string quote(const std::string& theText) { return "\"" + theText + "\""; }
}

#endif
