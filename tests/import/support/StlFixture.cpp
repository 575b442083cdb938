#include "StlFixture.h"

#include <cstdint>
#include <cstring>
#include <sstream>

namespace StlFixture
{
  namespace
  {
    void appendUint32(std::string& theBytes, uint32_t theValue)
    {
      for (int aByte = 0; aByte < 4; ++aByte)
      {
        theBytes.push_back(char((theValue >> (8 * aByte)) & 0xFF));
      }
    }

    void appendFloat(std::string& theBytes, float theValue)
    {
      uint32_t aBits = 0;
      std::memcpy(&aBits, &theValue, sizeof(aBits));
      appendUint32(theBytes, aBits);
    }
  }

  std::string Binary(const std::string& theHeader, const std::vector<Triangle>& theTriangles, long long theDeclared)
  {
    std::string aBytes = theHeader.substr(0, 80);
    aBytes.resize(80, '\0');
    appendUint32(aBytes, uint32_t(theDeclared < 0 ? (long long)theTriangles.size() : theDeclared));
    for (const Triangle& aTri : theTriangles)
    {
      for (int aCoord = 0; aCoord < 3; ++aCoord)
      {
        appendFloat(aBytes, 0.0f);
      }
      for (const auto& aNode : aTri)
      {
        for (float aCoord : aNode)
        {
          appendFloat(aBytes, aCoord);
        }
      }
      aBytes.append(2, '\0');
    }
    return aBytes;
  }

  std::string TextFacet(const Triangle& theTriangle)
  {
    std::ostringstream aStream;
    aStream.precision(9);
    aStream << "  facet normal 0 0 1\n    outer loop\n";
    for (const auto& aNode : theTriangle)
    {
      aStream << "      vertex " << aNode[0] << " " << aNode[1] << " " << aNode[2] << "\n";
    }
    aStream << "    endloop\n  endfacet\n";
    return aStream.str();
  }

  std::string Text(const std::string& theName, const std::vector<Triangle>& theTriangles)
  {
    std::string aText = "solid " + theName + "\n";
    for (const Triangle& aTri : theTriangles)
    {
      aText += TextFacet(aTri);
    }
    return aText + "endsolid " + theName + "\n";
  }

  std::vector<Triangle> Strip(int theCount)
  {
    std::vector<Triangle> aTris;
    for (int anIndex = 0; anIndex < theCount; ++anIndex)
    {
      const float x = float(anIndex / 2);
      if (anIndex % 2 == 0)
      {
        aTris.push_back(Triangle{{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}});
      }
      else
      {
        aTris.push_back(Triangle{{{x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}}});
      }
    }
    return aTris;
  }
}
