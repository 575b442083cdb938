#ifndef VMX_IMPORT_BREPPRECHECKGRAMMAR_H
#define VMX_IMPORT_BREPPRECHECKGRAMMAR_H

// The sections of a BREP file and the grammar of their entries, shared by
// the text and the binary layouts: only the way a value is read differs.

#include "import/brep/BrepPrecheckLocations.h"
#include "import/brep/BrepPrecheckScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace BrepPrecheckScan
{

  //! Bytes of a file, read in chunks, with the number left after the
  //! current position.
  class ChunkReader
  {
  public:
    ChunkReader(std::istream& theStream, int64_t theFileSize)
    : myStream(theStream),
      mySize(theFileSize),
      myBuffer(THE_CHUNK)
    {
    }

    //! Bytes of the file after the current position.
    int64_t Remaining() const { return std::max(mySize - (myOffset + int64_t(myPos)), int64_t(0)); }

    //! The next byte without taking it; false at the end of the file.
    bool Peek(unsigned char& theByte)
    {
      if (myPos == myLen && !fill())
      {
        return false;
      }
      theByte = static_cast<unsigned char>(myBuffer[myPos]);
      return true;
    }

    //! The next byte; false at the end of the file.
    bool Byte(unsigned char& theByte)
    {
      if (!Peek(theByte))
      {
        return false;
      }
      ++myPos;
      return true;
    }

    bool SkipBytes(int64_t theNbBytes)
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

    //! A line as OCCT looks for the version line (getline into 100 chars):
    //! false at the end of the file or on a line too long for it, which
    //! fails OCCT's stream. The line is cut at its first NUL and loses the
    //! line ends at its end, as OCCT compares it.
    bool VersionLine(std::string& theLine)
    {
      theLine.clear();
      unsigned char aByte = 0;
      bool isAny = false;
      while (Peek(aByte))
      {
        isAny = true;
        Byte(aByte);
        if (aByte == '\n')
        {
          break;
        }
        if (theLine.size() == THE_VERSION_LINE_MAX)
        {
          return false;
        }
        theLine += char(aByte);
      }
      if (!isAny)
      {
        return false;
      }
      theLine.resize(std::strlen(theLine.c_str()));
      while (theLine.size() > 2 && (theLine.back() == '\r' || theLine.back() == '\n'))
      {
        theLine.pop_back();
      }
      return true;
    }

    //! A word as `>>` reads one into a char array: whitespace skipped, then
    //! everything up to the next whitespace; false at the end of the file.
    //! Past theMax characters the word is cut where theIsCut (the rest is the
    //! next word, as for a width set on the stream), else false.
    bool Word(std::string& theWord, size_t theMax, bool theIsCut = false)
    {
      theWord.clear();
      unsigned char aByte = 0;
      while (Peek(aByte) && isSpace(aByte))
      {
        Byte(aByte);
      }
      while (Peek(aByte) && !isSpace(aByte))
      {
        if (theWord.size() == theMax)
        {
          return theIsCut;
        }
        Byte(aByte);
        theWord += char(aByte);
      }
      return !theWord.empty();
    }

    //! A 32-bit integer as `>>` reads one: whitespace skipped, a sign, digits
    //! up to the first other character, which stays for the next read.
    //! False where `>>` fails: no digit, or a value out of range.
    bool StreamInt(int64_t& theValue)
    {
      unsigned char aByte = 0;
      while (Peek(aByte) && isSpace(aByte))
      {
        Byte(aByte);
      }
      bool isNegative = false;
      if (Peek(aByte) && (aByte == '+' || aByte == '-'))
      {
        isNegative = aByte == '-';
        Byte(aByte);
      }
      int64_t aValue = 0;
      bool isDigit = false;
      while (Peek(aByte) && aByte >= '0' && aByte <= '9')
      {
        Byte(aByte);
        isDigit = true;
        aValue = std::min(aValue * 10 + (aByte - '0'), int64_t(INT32_MAX) + 2);
      }
      theValue = isNegative ? -aValue : aValue;
      return isDigit && theValue >= INT32_MIN && theValue <= INT32_MAX;
    }

    //! A section header's word as OCCT compares it with theName: as a C
    //! string (up to a NUL), whole or, where theIsLoose, anywhere in it.
    static bool NameMatches(const std::string& theWord, const char* theName, bool theIsLoose)
    {
      return theIsLoose ? std::strstr(theWord.c_str(), theName) != nullptr : std::strcmp(theWord.c_str(), theName) == 0;
    }

    //! What `>>` takes as whitespace in the classic locale.
    static bool isSpace(unsigned char theByte)
    {
      return theByte == ' ' || theByte == '\n' || theByte == '\r' || theByte == '\t' || theByte == '\f'
             || theByte == '\v';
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
    int64_t myOffset = 0; //!< file offset of the buffer's start
  };

  //! The grammar, as OCCT writes it (BRepTools_ShapeSet / BinTools_ShapeSet,
  //! their geometry sets and TopTools_LocationSet), over a Source of values.
  //! Source gives: Version(line) (the version a version line names, 0 for
  //! another line) and THE_NORMALS_FROM (the first version with triangulation
  //! normals) and THE_UNKNOWN_KIND_READS_ON (whether OCCT reads on past a
  //! curve or surface of an unknown type); the units a REAL, an INT, a FLOAT
  //! and at least an entry take;
  //! Capacity() (units that can still be in the file); Skip(units of reals);
  //! SkipValues(count, units, values); Int, Kind (an entry's type), Flag,
  //! Degree; Marker(word); SectionCount(name, loose, count) (loose: the name
  //! may be part of a longer word); VersionLine(line).
  template <class Source> class Grammar
  {
  public:
    Grammar(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem)
    : mySource(theStream, theFileSize),
      myProblem(theProblem)
    {
    }

    Verdict Scan()
    {
      // Drawing-program headers may come first; OCCT looks for a line that is
      // one of its version lines exactly, and so does the look.
      std::string aLine;
      int aVersion = 0;
      while (aVersion == 0)
      {
        if (!mySource.VersionLine(aLine))
        {
          return Verdict::Stop;
        }
        aVersion = Source::Version(aLine.c_str());
      }
      myHasNormals = aVersion >= Source::THE_NORMALS_FROM;

      // OCCT takes a header whose word holds the name of a polygon or
      // triangulation section anywhere in it; the other names must be whole.
      Verdict aVerdict = section("Locations", false, [this] { return location(); });
      aVerdict = next(aVerdict, "Curve2ds", false, [this] { return curve(2, 0); });
      aVerdict = next(aVerdict, "Curves", false, [this] { return curve(3, 0); });
      aVerdict = next(aVerdict, "Polygon3D", true, [this] { return polygon3d(); });
      aVerdict = next(aVerdict, "PolygonOnTriangulations", true, [this] { return polygonOnTriangulation(); });
      aVerdict = next(aVerdict, "Surfaces", false, [this] { return surface(0); });
      aVerdict = next(aVerdict, "Triangulations", true, [this] { return triangulation(); });
      // The shapes come last and are kept in maps that grow as they are read:
      // only their count is looked at (no entry is read: the loop ends at once).
      return next(aVerdict, "TShapes", false, [] { return Verdict::Stop; });
    }

  private:
    static constexpr int64_t REAL = Source::REAL;
    static constexpr int64_t INT = Source::INT;

    template <class Entry>
    Verdict next(Verdict thePrevious, const char* theName, bool theIsLoose, const Entry& theEntry)
    {
      return thePrevious == Verdict::Go ? section(theName, theIsLoose, theEntry) : thePrevious;
    }

    template <class Entry> Verdict section(const char* theName, bool theIsLoose, const Entry& theEntry)
    {
      int64_t aCount = 0;
      switch (mySource.SectionCount(theName, theIsLoose, aCount))
      {
      case Header::Found:
        break;
      case Header::Absent:
        // OCCT's text reader goes on with the next section; without its
        // shapes it reads nothing.
        return std::strcmp(theName, "TShapes") == 0 ? Verdict::Stop : Verdict::Go;
      case Header::Unknown:
        return Verdict::Stop;
      }
      // OCCT reads no entry for a negative count and goes on.
      aCount = std::max(aCount, int64_t(0));
      mySection = theName;
      if (!fits(aCount, Source::ENTRY))
      {
        myProblem = TCollection_AsciiString("its ") + theName + " section claims " + countText(aCount) + " entries";
        return Verdict::Refuse;
      }
      if (std::strcmp(theName, "TShapes") == 0)
      {
        return Verdict::Go;
      }
      for (int64_t anIter = 0; anIter < aCount; ++anIter)
      {
        const Verdict aVerdict = theEntry();
        if (aVerdict != Verdict::Go)
        {
          return aVerdict;
        }
      }
      return Verdict::Go;
    }

    //! True when theCount items of theUnits units each can still be in the file.
    bool fits(int64_t theCount, int64_t theUnits) const
    {
      const int64_t aCapacity = mySource.Capacity();
      return theCount <= aCapacity && theCount * theUnits <= aCapacity;
    }

    //! Checks theCount items before they are skipped; Refuse names theWhat.
    Verdict items(int64_t theCount, int64_t theUnits, const char* theWhat, Values theValues = Values::Reals)
    {
      if (theCount < 0)
      {
        return Verdict::Stop;
      }
      if (!fits(theCount, theUnits))
      {
        myProblem = TCollection_AsciiString("its ") + mySection + " section claims " + countText(theCount) + " "
                    + theWhat + " in one entry";
        return Verdict::Refuse;
      }
      return mySource.SkipValues(theCount, theUnits, theValues) ? Verdict::Go : Verdict::Stop;
    }

    Verdict skip(int64_t theUnits) { return mySource.Skip(theUnits) ? Verdict::Go : Verdict::Stop; }

    //! OCCT's text reader makes a null curve or surface of an unknown type
    //! and reads on from right after the type; the binary one gives up.
    Verdict unknownKind() const { return Source::THE_UNKNOWN_KIND_READS_ON ? Verdict::Go : Verdict::Stop; }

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
      ++myLocationEntry;
      int64_t aType = 0;
      if (!mySource.Kind(aType))
      {
        return Verdict::Stop;
      }
      if (aType == 1)
      {
        myLocations.AddElementary();
        return skip(12 * REAL); // a 3 x 4 matrix
      }
      if (aType != 2)
      {
        return Verdict::Stop;
      }
      // Pairs of (location index, power) up to a 0: the product of earlier
      // locations raised to powers, which OCCT builds as it reads them.
      myLocations.StartComposed(myLocationEntry);
      for (;;)
      {
        int64_t anIndex = 0;
        int64_t aPower = 0;
        if (!mySource.Int(anIndex))
        {
          return Verdict::Stop;
        }
        if (anIndex == 0)
        {
          return myLocations.EndComposed(myProblem) ? Verdict::Go : Verdict::Refuse;
        }
        if (!mySource.Int(aPower))
        {
          return Verdict::Stop;
        }
        bool isUnknown = false;
        if (!myLocations.Compose(anIndex, aPower, myProblem, isUnknown))
        {
          // OCCT throws on an index it has no location for: its own failure.
          return isUnknown ? Verdict::Stop : Verdict::Refuse;
        }
      }
    }

    //! A 2D (theDim 2) or 3D curve.
    Verdict curve(int theDim, int theDepth)
    {
      int64_t aType = 0;
      if (!mySource.Kind(aType))
      {
        return Verdict::Stop;
      }
      // Reals of the analytic curves: line, circle, ellipse, parabola, hyperbola.
      static const int64_t THE_REALS_2D[] = {4, 7, 8, 7, 8};
      static const int64_t THE_REALS_3D[] = {6, 13, 14, 13, 14};
      if (aType >= 1 && aType <= 5)
      {
        return skip((theDim == 2 ? THE_REALS_2D[aType - 1] : THE_REALS_3D[aType - 1]) * REAL);
      }
      bool isRational = false, isPeriodic = false;
      int64_t aDegree = 0, aNbPoles = 0, aNbKnots = 0;
      switch (aType)
      {
      case 6: // Bezier
        if (!mySource.Flag(isRational) || !mySource.Degree(aDegree) || aDegree < 0)
        {
          return Verdict::Stop;
        }
        return items(aDegree + 1, (theDim + (isRational ? 1 : 0)) * REAL, "poles");
      case 7: // B-spline
      {
        if (!mySource.Flag(isRational) || !mySource.Flag(isPeriodic) || !mySource.Degree(aDegree)
            || !mySource.Int(aNbPoles) || !mySource.Int(aNbKnots))
        {
          return Verdict::Stop;
        }
        const Verdict aVerdict = items(aNbPoles, (theDim + (isRational ? 1 : 0)) * REAL, "poles");
        return aVerdict == Verdict::Go ? items(aNbKnots, REAL + INT, "knots", Values::Knots) : aVerdict;
      }
      case 8: // trimmed: two parameters, then the basis curve
      case 9: // offset: the distance (and a direction in 3D), then the basis curve
      {
        const Verdict aVerdict = nested(theDepth);
        if (aVerdict != Verdict::Go)
        {
          return aVerdict;
        }
        const int64_t aReals = aType == 8 ? 2 : (theDim == 2 ? 1 : 4);
        return skip(aReals * REAL) == Verdict::Go ? curve(theDim, theDepth + 1) : Verdict::Stop;
      }
      default:
        return unknownKind();
      }
    }

    Verdict surface(int theDepth)
    {
      int64_t aType = 0;
      if (!mySource.Kind(aType))
      {
        return Verdict::Stop;
      }
      // Plane, cylinder, cone, sphere, torus.
      static const int64_t THE_REALS[] = {12, 13, 14, 13, 14};
      if (aType >= 1 && aType <= 5)
      {
        return skip(THE_REALS[aType - 1] * REAL);
      }
      if (aType == 6 || aType == 7 || aType == 10 || aType == 11)
      {
        // Extrusion (direction) and revolution (axis) of a curve; trimmed
        // (four parameters) and offset (distance) surfaces of a surface.
        const Verdict aVerdict = nested(theDepth);
        if (aVerdict != Verdict::Go)
        {
          return aVerdict;
        }
        const int64_t aReals = aType == 6 ? 3 : (aType == 7 ? 6 : (aType == 10 ? 4 : 1));
        if (skip(aReals * REAL) != Verdict::Go)
        {
          return Verdict::Stop;
        }
        return aType <= 7 ? curve(3, theDepth + 1) : surface(theDepth + 1);
      }
      bool isURational = false, isVRational = false, isUPeriodic = false, isVPeriodic = false;
      int64_t aUDegree = 0, aVDegree = 0, aNbUPoles = 0, aNbVPoles = 0, aNbUKnots = 0, aNbVKnots = 0;
      if (aType == 8) // Bezier
      {
        if (!mySource.Flag(isURational) || !mySource.Flag(isVRational) || !mySource.Degree(aUDegree)
            || !mySource.Degree(aVDegree) || aUDegree < 0 || aVDegree < 0)
        {
          return Verdict::Stop;
        }
        aNbUPoles = aUDegree + 1;
        aNbVPoles = aVDegree + 1;
      }
      else if (aType == 9) // B-spline
      {
        if (!mySource.Flag(isURational) || !mySource.Flag(isVRational) || !mySource.Flag(isUPeriodic)
            || !mySource.Flag(isVPeriodic) || !mySource.Degree(aUDegree) || !mySource.Degree(aVDegree)
            || !mySource.Int(aNbUPoles) || !mySource.Int(aNbVPoles) || !mySource.Int(aNbUKnots)
            || !mySource.Int(aNbVKnots))
        {
          return Verdict::Stop;
        }
      }
      else
      {
        return unknownKind();
      }
      if (aNbUPoles < 0 || aNbVPoles < 0)
      {
        return Verdict::Stop;
      }
      // The grid of poles: its two sizes are checked apart first, so that
      // their product cannot overflow.
      if (!fits(aNbUPoles, 1) || !fits(aNbVPoles, 1) || (aNbUPoles != 0 && !fits(aNbVPoles, aNbUPoles)))
      {
        myProblem = TCollection_AsciiString("its ") + mySection + " section claims " + countText(aNbUPoles) + " x "
                    + countText(aNbVPoles) + " poles in one entry";
        return Verdict::Refuse;
      }
      const int64_t aPoleUnits = (3 + (isURational || isVRational ? 1 : 0)) * REAL;
      Verdict aVerdict = items(aNbUPoles * aNbVPoles, aPoleUnits, "poles");
      if (aType == 8 || aVerdict != Verdict::Go)
      {
        return aVerdict;
      }
      aVerdict = items(aNbUKnots, REAL + INT, "knots", Values::Knots);
      return aVerdict == Verdict::Go ? items(aNbVKnots, REAL + INT, "knots", Values::Knots) : aVerdict;
    }

    Verdict polygon3d()
    {
      int64_t aNbNodes = 0;
      bool hasParams = false;
      if (!mySource.Int(aNbNodes) || !mySource.Flag(hasParams) || skip(REAL) != Verdict::Go) // deflection
      {
        return Verdict::Stop;
      }
      return items(aNbNodes, (3 + (hasParams ? 1 : 0)) * REAL, "nodes");
    }

    Verdict polygonOnTriangulation()
    {
      int64_t aNbNodes = 0;
      bool hasParams = false;
      if (!mySource.Int(aNbNodes))
      {
        return Verdict::Stop;
      }
      const Verdict aVerdict = items(aNbNodes, INT, "nodes", Values::Ints);
      if (aVerdict != Verdict::Go)
      {
        return aVerdict;
      }
      if (!mySource.Marker("p") || skip(REAL) != Verdict::Go || !mySource.Flag(hasParams)) // deflection
      {
        return Verdict::Stop;
      }
      return hasParams ? items(aNbNodes, REAL, "parameters") : Verdict::Go;
    }

    Verdict triangulation()
    {
      int64_t aNbNodes = 0, aNbTriangles = 0;
      bool hasUV = false, hasNormals = false;
      if (!mySource.Int(aNbNodes) || !mySource.Int(aNbTriangles) || !mySource.Flag(hasUV)
          || (myHasNormals && !mySource.Flag(hasNormals)) || skip(REAL) != Verdict::Go) // deflection
      {
        return Verdict::Stop;
      }
      // Nodes and UV come first, triangles next, normals last.
      Verdict aVerdict = items(aNbNodes, (3 + (hasUV ? 2 : 0)) * REAL, "nodes");
      if (aVerdict == Verdict::Go)
      {
        aVerdict = items(aNbTriangles, 3 * INT, "triangles", Values::Ints);
      }
      if (aVerdict != Verdict::Go || !hasNormals)
      {
        return aVerdict;
      }
      // Normals close the entry, three per node; the look goes on past them,
      // so that a later entry's counts are looked at too.
      return items(aNbNodes, 3 * Source::FLOAT, "normals");
    }

    static TCollection_AsciiString countText(int64_t theCount)
    {
      return TCollection_AsciiString(std::to_string(theCount).c_str());
    }

  private:
    Source mySource;
    TCollection_AsciiString& myProblem;
    const char* mySection = "";
    bool myHasNormals = false;
    LocationModel myLocations;
    int64_t myLocationEntry = 0;
  };

} // namespace BrepPrecheckScan

#endif
