// The binary layout of BREP files, looked over before OCCT reads them.

#include "import/BrepPrecheckScan.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace BrepPrecheckScan;

namespace
{

  //! Bytes of a binary BREP, read in chunks, with the number left.
  class BinaryBytes
  {
  public:
    BinaryBytes(std::istream& theStream, int64_t theFileSize)
    : myStream(theStream),
      mySize(theFileSize),
      myBuffer(THE_CHUNK)
    {
    }

    int64_t Remaining() const { return std::max(mySize - (myOffset + int64_t(myPos)), int64_t(0)); }

    //! The next byte; false at the end of the file.
    bool Byte(unsigned char& theByte)
    {
      if (myPos == myLen && !fill())
      {
        return false;
      }
      theByte = static_cast<unsigned char>(myBuffer[myPos++]);
      return true;
    }

    //! A little-endian unsigned value of theSize bytes (the binary layout
    //! is little-endian on every platform).
    bool Unsigned(int theSize, uint64_t& theValue)
    {
      theValue = 0;
      for (int anIter = 0; anIter < theSize; ++anIter)
      {
        unsigned char aByte = 0;
        if (!Byte(aByte))
        {
          return false;
        }
        theValue |= uint64_t(aByte) << (8 * anIter);
      }
      return true;
    }

    //! A 32-bit signed integer.
    bool Int(int64_t& theValue)
    {
      uint64_t aValue = 0;
      if (!Unsigned(4, aValue))
      {
        return false;
      }
      theValue = int64_t(int32_t(uint32_t(aValue)));
      return true;
    }

    bool Skip(int64_t theNbBytes)
    {
      while (theNbBytes > 0)
      {
        if (myPos == myLen && !fill())
        {
          return false;
        }
        const size_t aStep = size_t(std::min(theNbBytes, int64_t(myLen - myPos)));
        myPos += aStep;
        theNbBytes -= int64_t(aStep);
      }
      return true;
    }

    //! Text up to the next line end (not included); false at the end.
    bool Line(std::string& theLine)
    {
      theLine.clear();
      unsigned char aByte = 0;
      while (Byte(aByte))
      {
        if (aByte == '\n')
        {
          return true;
        }
        if (theLine.size() < 256)
        {
          theLine += char(aByte);
        }
      }
      return false;
    }

  private:
    bool fill()
    {
      myOffset += int64_t(myLen);
      myPos = 0;
      myLen = 0;
      if (!myStream.good())
      {
        return false;
      }
      myStream.read(myBuffer.data(), std::streamsize(myBuffer.size()));
      myLen = size_t(std::max(myStream.gcount(), std::streamsize(0)));
      return myLen != 0;
    }

  private:
    std::istream& myStream;
    int64_t mySize;
    std::vector<char> myBuffer;
    size_t myPos = 0;
    size_t myLen = 0;
    int64_t myOffset = 0;
  };

  //! The binary layout (BinTools_ShapeSet and its geometry sets): text section
  //! headers "<name> <count>\n" between binary entries of the same grammar
  //! as the text layout; 32-bit integers, 16-bit degrees, one-byte flags and
  //! 8-byte reals.
  class BinaryScanner
  {
  public:
    BinaryScanner(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem)
    : myBytes(theStream, theFileSize),
      myProblem(theProblem)
    {
    }

    Verdict Scan()
    {
      std::string aLine;
      for (;;)
      {
        if (!myBytes.Line(aLine))
        {
          return Verdict::Stop;
        }
        if (aLine.compare(0, 23, "Open CASCADE Topology V") == 0)
        {
          break;
        }
      }
      myHasNormals = aLine.size() > 23 && aLine[23] >= '4' && aLine[23] <= '9';

      Verdict aVerdict = section("Locations", [this] { return location(); });
      aVerdict = next(aVerdict, "Curve2ds", [this] { return curve(2, 0); });
      aVerdict = next(aVerdict, "Curves", [this] { return curve(3, 0); });
      aVerdict = next(aVerdict, "Polygon3D", [this] { return polygon3d(); });
      aVerdict = next(aVerdict, "PolygonOnTriangulations", [this] { return polygonOnTriangulation(); });
      aVerdict = next(aVerdict, "Surfaces", [this] { return surface(0); });
      aVerdict = next(aVerdict, "Triangulations", [this] { return triangulation(); });
      return next(aVerdict, "TShapes", [] { return Verdict::Stop; });
    }

  private:
    static const int THE_REAL = 8;
    static const int THE_INT = 4;

    template <class Entry> Verdict next(Verdict thePrevious, const char* theName, const Entry& theEntry)
    {
      return thePrevious == Verdict::Go ? section(theName, theEntry) : thePrevious;
    }

    template <class Entry> Verdict section(const char* theName, const Entry& theEntry)
    {
      // "<name> <count>\n", after the line end that may close the section before.
      std::string aLine;
      do
      {
        if (!myBytes.Line(aLine))
        {
          return Verdict::Stop;
        }
      } while (aLine.empty());
      const size_t aNameLen = std::strlen(theName);
      if (aLine.size() <= aNameLen + 1 || aLine.compare(0, aNameLen, theName) != 0 || aLine[aNameLen] != ' ')
      {
        return Verdict::Stop;
      }
      char* anEnd = nullptr;
      errno = 0;
      const long long aCount = std::strtoll(aLine.c_str() + aNameLen + 1, &anEnd, 10);
      if (errno != 0 || (*anEnd != '\0' && *anEnd != '\r') || aCount < 0)
      {
        return Verdict::Stop;
      }
      mySection = theName;
      // Every entry takes a byte at least.
      if (aCount > myBytes.Remaining())
      {
        myProblem =
          TCollection_AsciiString("its ") + theName + " section claims " + std::to_string(aCount).c_str() + " entries";
        return Verdict::Refuse;
      }
      if (std::strcmp(theName, "TShapes") == 0)
      {
        return Verdict::Go;
      }
      for (long long anIter = 0; anIter < aCount; ++anIter)
      {
        const Verdict aVerdict = theEntry();
        if (aVerdict != Verdict::Go)
        {
          return aVerdict;
        }
      }
      return Verdict::Go;
    }

    bool fits(int64_t theCount, int64_t theBytes) const
    {
      const int64_t aRemaining = myBytes.Remaining();
      return theCount <= aRemaining && theCount * theBytes <= aRemaining;
    }

    Verdict items(int64_t theCount, int64_t theBytes, const char* theWhat)
    {
      if (theCount < 0)
      {
        return Verdict::Stop;
      }
      if (!fits(theCount, theBytes))
      {
        myProblem = TCollection_AsciiString("its ") + mySection + " section claims " + std::to_string(theCount).c_str()
                    + " " + theWhat + " in one entry";
        return Verdict::Refuse;
      }
      return myBytes.Skip(theCount * theBytes) ? Verdict::Go : Verdict::Stop;
    }

    Verdict skip(int64_t theBytes) { return myBytes.Skip(theBytes) ? Verdict::Go : Verdict::Stop; }

    bool flag(bool& theFlag)
    {
      unsigned char aByte = 0;
      const bool isRead = myBytes.Byte(aByte);
      theFlag = aByte != 0;
      return isRead;
    }

    bool degree(int64_t& theDegree)
    {
      uint64_t aValue = 0;
      const bool isRead = myBytes.Unsigned(2, aValue);
      theDegree = int64_t(aValue);
      return isRead;
    }

    Verdict nested(int theDepth)
    {
      if (theDepth < THE_MAX_NESTING)
      {
        return Verdict::Go;
      }
      myProblem = TCollection_AsciiString("its ") + mySection + " section nests more than "
                  + TCollection_AsciiString(THE_MAX_NESTING) + " levels in one entry";
      return Verdict::Refuse;
    }

    Verdict location()
    {
      unsigned char aType = 0;
      if (!myBytes.Byte(aType))
      {
        return Verdict::Stop;
      }
      if (aType == 1)
      {
        return skip(12 * THE_REAL);
      }
      if (aType != 2)
      {
        return Verdict::Stop;
      }
      for (;;)
      {
        int64_t anIndex = 0;
        if (!myBytes.Int(anIndex))
        {
          return Verdict::Stop;
        }
        if (anIndex == 0)
        {
          return Verdict::Go;
        }
        if (!myBytes.Skip(THE_INT))
        {
          return Verdict::Stop;
        }
      }
    }

    Verdict curve(int theDim, int theDepth)
    {
      unsigned char aType = 0;
      if (!myBytes.Byte(aType))
      {
        return Verdict::Stop;
      }
      static const int64_t THE_REALS_2D[] = {4, 7, 8, 7, 8};
      static const int64_t THE_REALS_3D[] = {6, 13, 14, 13, 14};
      if (aType >= 1 && aType <= 5)
      {
        return skip((theDim == 2 ? THE_REALS_2D[aType - 1] : THE_REALS_3D[aType - 1]) * THE_REAL);
      }
      bool isRational = false, isPeriodic = false;
      int64_t aDegree = 0, aNbPoles = 0, aNbKnots = 0;
      switch (aType)
      {
      case 6:
        if (!flag(isRational) || !degree(aDegree))
        {
          return Verdict::Stop;
        }
        return items(aDegree + 1, (theDim + (isRational ? 1 : 0)) * THE_REAL, "poles");
      case 7:
      {
        if (!flag(isRational) || !flag(isPeriodic) || !degree(aDegree) || !myBytes.Int(aNbPoles)
            || !myBytes.Int(aNbKnots))
        {
          return Verdict::Stop;
        }
        const Verdict aVerdict = items(aNbPoles, (theDim + (isRational ? 1 : 0)) * THE_REAL, "poles");
        return aVerdict == Verdict::Go ? items(aNbKnots, THE_REAL + THE_INT, "knots") : aVerdict;
      }
      case 8:
      case 9:
      {
        const Verdict aVerdict = nested(theDepth);
        if (aVerdict != Verdict::Go)
        {
          return aVerdict;
        }
        const int64_t aReals = aType == 8 ? 2 : (theDim == 2 ? 1 : 4);
        return skip(aReals * THE_REAL) == Verdict::Go ? curve(theDim, theDepth + 1) : Verdict::Stop;
      }
      default:
        return Verdict::Stop;
      }
    }

    Verdict surface(int theDepth)
    {
      unsigned char aType = 0;
      if (!myBytes.Byte(aType))
      {
        return Verdict::Stop;
      }
      static const int64_t THE_REALS[] = {12, 13, 14, 13, 14};
      if (aType >= 1 && aType <= 5)
      {
        return skip(THE_REALS[aType - 1] * THE_REAL);
      }
      if (aType == 6 || aType == 7 || aType == 10 || aType == 11)
      {
        const Verdict aVerdict = nested(theDepth);
        if (aVerdict != Verdict::Go)
        {
          return aVerdict;
        }
        const int64_t aReals = aType == 6 ? 3 : (aType == 7 ? 6 : (aType == 10 ? 4 : 1));
        if (skip(aReals * THE_REAL) != Verdict::Go)
        {
          return Verdict::Stop;
        }
        return aType <= 7 ? curve(3, theDepth + 1) : surface(theDepth + 1);
      }
      bool isURational = false, isVRational = false, isUPeriodic = false, isVPeriodic = false;
      int64_t aUDegree = 0, aVDegree = 0, aNbUPoles = 0, aNbVPoles = 0, aNbUKnots = 0, aNbVKnots = 0;
      if (aType == 8)
      {
        if (!flag(isURational) || !flag(isVRational) || !degree(aUDegree) || !degree(aVDegree))
        {
          return Verdict::Stop;
        }
        aNbUPoles = aUDegree + 1;
        aNbVPoles = aVDegree + 1;
      }
      else if (aType == 9)
      {
        if (!flag(isURational) || !flag(isVRational) || !flag(isUPeriodic) || !flag(isVPeriodic) || !degree(aUDegree)
            || !degree(aVDegree) || !myBytes.Int(aNbUPoles) || !myBytes.Int(aNbVPoles) || !myBytes.Int(aNbUKnots)
            || !myBytes.Int(aNbVKnots))
        {
          return Verdict::Stop;
        }
      }
      else
      {
        return Verdict::Stop;
      }
      if (aNbUPoles < 0 || aNbVPoles < 0)
      {
        return Verdict::Stop;
      }
      if (!fits(aNbUPoles, 1) || !fits(aNbVPoles, 1) || (aNbUPoles != 0 && !fits(aNbVPoles, aNbUPoles)))
      {
        myProblem = TCollection_AsciiString("its ") + mySection + " section claims " + std::to_string(aNbUPoles).c_str()
                    + " x " + std::to_string(aNbVPoles).c_str() + " poles in one entry";
        return Verdict::Refuse;
      }
      const int64_t aPoleBytes = (3 + (isURational || isVRational ? 1 : 0)) * THE_REAL;
      Verdict aVerdict = items(aNbUPoles * aNbVPoles, aPoleBytes, "poles");
      if (aType == 8 || aVerdict != Verdict::Go)
      {
        return aVerdict;
      }
      aVerdict = items(aNbUKnots, THE_REAL + THE_INT, "knots");
      return aVerdict == Verdict::Go ? items(aNbVKnots, THE_REAL + THE_INT, "knots") : aVerdict;
    }

    Verdict polygon3d()
    {
      int64_t aNbNodes = 0;
      bool hasParams = false;
      if (!myBytes.Int(aNbNodes) || !flag(hasParams) || !myBytes.Skip(THE_REAL)) // deflection
      {
        return Verdict::Stop;
      }
      return items(aNbNodes, (3 + (hasParams ? 1 : 0)) * THE_REAL, "nodes");
    }

    Verdict polygonOnTriangulation()
    {
      int64_t aNbNodes = 0;
      bool hasParams = false;
      if (!myBytes.Int(aNbNodes))
      {
        return Verdict::Stop;
      }
      const Verdict aVerdict = items(aNbNodes, THE_INT, "nodes");
      if (aVerdict != Verdict::Go)
      {
        return aVerdict;
      }
      if (!myBytes.Skip(THE_REAL) || !flag(hasParams)) // deflection
      {
        return Verdict::Stop;
      }
      return hasParams ? items(aNbNodes, THE_REAL, "parameters") : Verdict::Go;
    }

    Verdict triangulation()
    {
      int64_t aNbNodes = 0, aNbTriangles = 0;
      bool hasUV = false, hasNormals = false;
      if (!myBytes.Int(aNbNodes) || !myBytes.Int(aNbTriangles) || !flag(hasUV) || (myHasNormals && !flag(hasNormals))
          || !myBytes.Skip(THE_REAL)) // deflection
      {
        return Verdict::Stop;
      }
      Verdict aVerdict = items(aNbNodes, (3 + (hasUV ? 2 : 0)) * THE_REAL, "nodes");
      if (aVerdict == Verdict::Go)
      {
        aVerdict = items(aNbTriangles, 3 * THE_INT, "triangles");
      }
      if (aVerdict != Verdict::Go || !hasNormals)
      {
        return aVerdict;
      }
      // Normals close the entry; their storage is not looked at further, so
      // the look ends here once they could be in the file.
      return fits(aNbNodes, 3 * 4) ? Verdict::Stop : items(aNbNodes, 3 * 4, "normals");
    }

  private:
    BinaryBytes myBytes;
    TCollection_AsciiString& myProblem;
    const char* mySection = "";
    bool myHasNormals = false;
  };

} // namespace

Verdict BrepPrecheckScan::ScanBinary(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem)
{
  return BinaryScanner(theStream, theFileSize, theProblem).Scan();
}
