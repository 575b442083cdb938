#include "PlyFixture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace
{
  std::vector<std::string> words(const std::string& theText)
  {
    std::istringstream aStream(theText);
    std::vector<std::string> aRes;
    std::string aWord;
    while (aStream >> aWord)
    {
      aRes.push_back(aWord);
    }
    return aRes;
  }

  bool isFloatType(const std::string& theType)
  {
    return theType == "float" || theType == "float32" || theType == "double" || theType == "float64";
  }

  int typeSize(const std::string& theType)
  {
    if (theType == "char" || theType == "uchar" || theType == "int8" || theType == "uint8")
      return 1;
    if (theType == "short" || theType == "ushort" || theType == "int16" || theType == "uint16")
      return 2;
    if (theType == "double" || theType == "float64")
      return 8;
    if (theType == "int" || theType == "uint" || theType == "int32" || theType == "uint32" || theType == "float"
        || theType == "float32")
      return 4;
    throw std::runtime_error("fixture: unknown type " + theType);
  }

  void appendBinary(std::string& theOut, const std::string& theType, double theValue, bool theIsBigEndian)
  {
    const int aSize = typeSize(theType);
    uint64_t aBits = 0;
    if (theType == "float" || theType == "float32")
    {
      const float aVal = float(theValue);
      uint32_t aWord;
      std::memcpy(&aWord, &aVal, 4);
      aBits = aWord;
    }
    else if (isFloatType(theType))
    {
      std::memcpy(&aBits, &theValue, 8);
    }
    else
    {
      // two's complement truncation gives the bytes of any signed or unsigned type
      aBits = uint64_t(int64_t(theValue));
    }
    unsigned char aBytes[8];
    for (int i = 0; i < 8; ++i)
      aBytes[i] = (unsigned char)(aBits >> (8 * i));
    for (int i = 0; i < aSize; ++i)
    {
      theOut.push_back(char(aBytes[theIsBigEndian ? aSize - 1 - i : i]));
    }
  }

  std::string textValue(const std::string& theType, double theValue)
  {
    char aBuf[64];
    if (isFloatType(theType))
      std::snprintf(aBuf, sizeof(aBuf), "%.9g", theValue);
    else
      std::snprintf(aBuf, sizeof(aBuf), "%lld", (long long)theValue);
    return aBuf;
  }
}

namespace PlyFixture
{
  const char* FormatName(Format theFormat)
  {
    switch (theFormat)
    {
    case Format::Ascii:
      return "ascii";
    case Format::BinaryLE:
      return "binary_little_endian";
    case Format::BinaryBE:
      return "binary_big_endian";
    }
    return "";
  }

  std::string Header(Format theFormat, const std::vector<Element>& theElements,
                     const std::vector<std::string>& theComments)
  {
    std::string aRes = std::string("ply\nformat ") + FormatName(theFormat) + " 1.0\n";
    for (const std::string& aComment : theComments)
    {
      aRes += "comment " + aComment + "\n";
    }
    for (const Element& anElem : theElements)
    {
      const long long aCount = anElem.Count >= 0 ? anElem.Count : (long long)anElem.Rows.size();
      aRes += "element " + anElem.Name + " " + std::to_string(aCount) + "\n";
      for (const std::string& aProp : anElem.Props)
      {
        aRes += "property " + aProp + "\n";
      }
    }
    return aRes + "end_header\n";
  }

  std::string Build(Format theFormat, const std::vector<Element>& theElements,
                    const std::vector<std::string>& theComments)
  {
    std::string aRes = Header(theFormat, theElements, theComments);
    for (const Element& anElem : theElements)
    {
      for (const std::vector<double>& aRow : anElem.Rows)
      {
        size_t aPos = 0;
        std::string aLine;
        auto put = [&](const std::string& theType)
        {
          if (aPos >= aRow.size())
            throw std::runtime_error("fixture: short row in " + anElem.Name);
          const double aVal = aRow[aPos++];
          if (theFormat == Format::Ascii)
            aLine += (aLine.empty() ? "" : " ") + textValue(theType, aVal);
          else
            appendBinary(aLine, theType, aVal, theFormat == Format::BinaryBE);
          return aVal;
        };
        for (const std::string& aProp : anElem.Props)
        {
          const std::vector<std::string> aWords = words(aProp);
          if (aWords[0] == "list")
          {
            const int aLen = int(put(aWords[1]));
            for (int i = 0; i < aLen; ++i)
              put(aWords[2]);
          }
          else
          {
            put(aWords[0]);
          }
        }
        aRes += aLine;
        if (theFormat == Format::Ascii)
          aRes += "\n";
      }
    }
    return aRes;
  }

}
