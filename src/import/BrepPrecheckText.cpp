// The text layout of BREP files, looked over before OCCT reads them.

#include "import/BrepPrecheckScan.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace BrepPrecheckScan;

namespace
{

  //! Whitespace-separated words of a text BREP, read in chunks, with the
  //! number of bytes that follow the last word read.
  class TextWords
  {
  public:
    TextWords(std::istream& theStream, int64_t theFileSize)
    : myStream(theStream),
      mySize(theFileSize),
      myBuffer(THE_CHUNK)
    {
    }

    //! Bytes of the file after the current position.
    int64_t Remaining() const { return std::max(mySize - (myOffset + int64_t(myPos)), int64_t(0)); }

    //! The next line (without its end); false at the end of the file.
    bool Line(std::string& theLine)
    {
      theLine.clear();
      for (;;)
      {
        if (myPos == myLen && !fill())
        {
          return !theLine.empty();
        }
        const char aChar = myBuffer[myPos++];
        if (aChar == '\n')
        {
          return true;
        }
        if (theLine.size() < 256)
        {
          theLine += aChar;
        }
      }
    }

    //! The next word; false at the end of the file or on a word too long to
    //! be anything OCCT writes.
    bool Word(std::string& theWord)
    {
      theWord.clear();
      for (;;)
      {
        if (myPos == myLen && !fill())
        {
          return !theWord.empty();
        }
        const char aChar = myBuffer[myPos];
        const bool isSpace =
          aChar == ' ' || aChar == '\n' || aChar == '\r' || aChar == '\t' || aChar == '\f' || aChar == '\v';
        if (isSpace && !theWord.empty())
        {
          return true;
        }
        ++myPos;
        if (!isSpace)
        {
          if (theWord.size() >= 64)
          {
            return false;
          }
          theWord += aChar;
        }
      }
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

  //! The sections of a text BREP and the grammar of their entries, as OCCT
  //! writes them (BRepTools_ShapeSet, GeomTools_*Set, TopTools_LocationSet).
  class TextScanner
  {
  public:
    TextScanner(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem)
    : myWords(theStream, theFileSize),
      myProblem(theProblem)
    {
    }

    Verdict Scan()
    {
      // Drawing-program headers may come first; the version line starts the shape.
      std::string aLine;
      for (;;)
      {
        if (!myWords.Line(aLine))
        {
          return Verdict::Stop;
        }
        if (aLine.compare(0, 18, "CASCADE Topology V") == 0)
        {
          break;
        }
      }
      myHasNormals = aLine.size() > 18 && aLine[18] >= '3' && aLine[18] <= '9';

      Verdict aVerdict = section("Locations", [this] { return location(); });
      aVerdict = next(aVerdict, "Curve2ds", [this] { return curve(2, 0); });
      aVerdict = next(aVerdict, "Curves", [this] { return curve(3, 0); });
      aVerdict = next(aVerdict, "Polygon3D", [this] { return polygon3d(); });
      aVerdict = next(aVerdict, "PolygonOnTriangulations", [this] { return polygonOnTriangulation(); });
      aVerdict = next(aVerdict, "Surfaces", [this] { return surface(0); });
      aVerdict = next(aVerdict, "Triangulations", [this] { return triangulation(); });
      // The shapes come last and are kept in maps that grow as they are read:
      // only their count is looked at (no entry is read: the loop ends at once).
      return next(aVerdict, "TShapes", [] { return Verdict::Stop; });
    }

  private:
    template <class Entry> Verdict next(Verdict thePrevious, const char* theName, const Entry& theEntry)
    {
      return thePrevious == Verdict::Go ? section(theName, theEntry) : thePrevious;
    }

    template <class Entry> Verdict section(const char* theName, const Entry& theEntry)
    {
      std::string aWord;
      int64_t aCount = 0;
      if (!myWords.Word(aWord) || aWord != theName || !integer(aCount) || aCount < 0)
      {
        return Verdict::Stop;
      }
      mySection = theName;
      // Every entry takes two words at least.
      if (!fits(aCount, 2))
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

    //! True when theCount items of theWords words each can still be in the
    //! file: every word takes a character and a separator.
    bool fits(int64_t theCount, int64_t theWords) const
    {
      const int64_t aMaxWords = (myWords.Remaining() + 1) / 2;
      return theCount <= aMaxWords && theCount * theWords <= aMaxWords;
    }

    //! Checks theCount items before they are skipped; Refuse names theWhat.
    Verdict items(int64_t theCount, int64_t theWords, const char* theWhat)
    {
      if (theCount < 0)
      {
        return Verdict::Stop;
      }
      if (!fits(theCount, theWords))
      {
        myProblem = TCollection_AsciiString("its ") + mySection + " section claims " + countText(theCount) + " "
                    + theWhat + " in one entry";
        return Verdict::Refuse;
      }
      return skip(theCount * theWords);
    }

    Verdict skip(int64_t theNbWords)
    {
      std::string aWord;
      for (int64_t anIter = 0; anIter < theNbWords; ++anIter)
      {
        if (!myWords.Word(aWord))
        {
          return Verdict::Stop;
        }
      }
      return Verdict::Go;
    }

    bool integer(int64_t& theValue)
    {
      std::string aWord;
      if (!myWords.Word(aWord))
      {
        return false;
      }
      char* anEnd = nullptr;
      errno = 0;
      const long long aValue = std::strtoll(aWord.c_str(), &anEnd, 10);
      // OCCT reads 32-bit integers: a wider value fails its stream, not ours.
      if (errno != 0 || anEnd == aWord.c_str() || *anEnd != '\0' || aValue < INT32_MIN || aValue > INT32_MAX)
      {
        return false;
      }
      theValue = aValue;
      return true;
    }

    //! Several integers in a row; false when any is missing.
    template <class... Ints> bool integers(Ints&... theValues) { return (integer(theValues) && ...); }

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
      int64_t aType = 0;
      if (!integer(aType))
      {
        return Verdict::Stop;
      }
      if (aType == 1)
      {
        return skip(12); // a 3 x 4 matrix
      }
      if (aType != 2)
      {
        return Verdict::Stop;
      }
      // Pairs of (location index, power) up to a 0.
      for (;;)
      {
        int64_t anIndex = 0;
        int64_t aPower = 0;
        if (!integer(anIndex))
        {
          return Verdict::Stop;
        }
        if (anIndex == 0)
        {
          return Verdict::Go;
        }
        if (!integer(aPower))
        {
          return Verdict::Stop;
        }
      }
    }

    //! A 2D (theDim 2) or 3D curve.
    Verdict curve(int theDim, int theDepth)
    {
      int64_t aType = 0;
      if (!integer(aType))
      {
        return Verdict::Stop;
      }
      // Words of the analytic curves: line, circle, ellipse, parabola, hyperbola.
      static const int64_t THE_WORDS_2D[] = {4, 7, 8, 7, 8};
      static const int64_t THE_WORDS_3D[] = {6, 13, 14, 13, 14};
      if (aType >= 1 && aType <= 5)
      {
        return skip(theDim == 2 ? THE_WORDS_2D[aType - 1] : THE_WORDS_3D[aType - 1]);
      }
      int64_t aRational = 0, aPeriodic = 0, aDegree = 0, aNbPoles = 0, aNbKnots = 0;
      switch (aType)
      {
      case 6: // Bezier
        if (!integers(aRational, aDegree) || aDegree < 0)
        {
          return Verdict::Stop;
        }
        return items(aDegree + 1, theDim + (aRational != 0 ? 1 : 0), "poles");
      case 7: // B-spline
      {
        if (!integers(aRational, aPeriodic, aDegree, aNbPoles, aNbKnots))
        {
          return Verdict::Stop;
        }
        const Verdict aVerdict = items(aNbPoles, theDim + (aRational != 0 ? 1 : 0), "poles");
        return aVerdict == Verdict::Go ? items(aNbKnots, 2, "knots") : aVerdict;
      }
      case 8: // trimmed: two parameters, then the basis curve
      case 9: // offset: the distance (and a direction in 3D), then the basis curve
      {
        const Verdict aVerdict = nested(theDepth);
        if (aVerdict != Verdict::Go)
        {
          return aVerdict;
        }
        const int64_t aWords = aType == 8 ? 2 : (theDim == 2 ? 1 : 4);
        return skip(aWords) == Verdict::Go ? curve(theDim, theDepth + 1) : Verdict::Stop;
      }
      default:
        return Verdict::Stop;
      }
    }

    Verdict surface(int theDepth)
    {
      int64_t aType = 0;
      if (!integer(aType))
      {
        return Verdict::Stop;
      }
      // Plane, cylinder, cone, sphere, torus.
      static const int64_t THE_WORDS[] = {12, 13, 14, 13, 14};
      if (aType >= 1 && aType <= 5)
      {
        return skip(THE_WORDS[aType - 1]);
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
        const int64_t aWords = aType == 6 ? 3 : (aType == 7 ? 6 : (aType == 10 ? 4 : 1));
        if (skip(aWords) != Verdict::Go)
        {
          return Verdict::Stop;
        }
        return aType <= 7 ? curve(3, theDepth + 1) : surface(theDepth + 1);
      }
      int64_t aURational = 0, aVRational = 0, aUPeriodic = 0, aVPeriodic = 0, aUDegree = 0, aVDegree = 0;
      int64_t aNbUPoles = 0, aNbVPoles = 0, aNbUKnots = 0, aNbVKnots = 0;
      if (aType == 8) // Bezier
      {
        if (!integers(aURational, aVRational, aUDegree, aVDegree) || aUDegree < 0 || aVDegree < 0)
        {
          return Verdict::Stop;
        }
        aNbUPoles = aUDegree + 1;
        aNbVPoles = aVDegree + 1;
      }
      else if (aType == 9) // B-spline
      {
        if (!integers(aURational, aVRational, aUPeriodic, aVPeriodic, aUDegree, aVDegree, aNbUPoles, aNbVPoles,
                      aNbUKnots, aNbVKnots))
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
      const int64_t aPoleWords = 3 + (aURational != 0 || aVRational != 0 ? 1 : 0);
      // The grid of poles: its two sizes are checked apart first, so that
      // their product cannot overflow.
      if (!fits(aNbUPoles, 1) || !fits(aNbVPoles, 1) || (aNbUPoles != 0 && !fits(aNbVPoles, aNbUPoles)))
      {
        myProblem = TCollection_AsciiString("its ") + mySection + " section claims " + countText(aNbUPoles) + " x "
                    + countText(aNbVPoles) + " poles in one entry";
        return Verdict::Refuse;
      }
      Verdict aVerdict = items(aNbUPoles * aNbVPoles, aPoleWords, "poles");
      if (aType == 8 || aVerdict != Verdict::Go)
      {
        return aVerdict;
      }
      aVerdict = items(aNbUKnots, 2, "knots");
      return aVerdict == Verdict::Go ? items(aNbVKnots, 2, "knots") : aVerdict;
    }

    Verdict polygon3d()
    {
      int64_t aNbNodes = 0, aHasParams = 0;
      if (!integers(aNbNodes, aHasParams) || skip(1) != Verdict::Go) // deflection
      {
        return Verdict::Stop;
      }
      return items(aNbNodes, 3 + (aHasParams != 0 ? 1 : 0), "nodes");
    }

    Verdict polygonOnTriangulation()
    {
      int64_t aNbNodes = 0, aHasParams = 0;
      std::string aWord;
      if (!integer(aNbNodes))
      {
        return Verdict::Stop;
      }
      Verdict aVerdict = items(aNbNodes, 1, "nodes");
      if (aVerdict != Verdict::Go)
      {
        return aVerdict;
      }
      if (!myWords.Word(aWord) || aWord != "p" || skip(1) != Verdict::Go || !integer(aHasParams))
      {
        return Verdict::Stop;
      }
      return aHasParams != 0 ? items(aNbNodes, 1, "parameters") : Verdict::Go;
    }

    Verdict triangulation()
    {
      int64_t aNbNodes = 0, aNbTriangles = 0, aHasUV = 0, aHasNormals = 0;
      if (!integers(aNbNodes, aNbTriangles, aHasUV) || (myHasNormals && !integer(aHasNormals))
          || skip(1) != Verdict::Go) // deflection
      {
        return Verdict::Stop;
      }
      // Nodes and UV come first, triangles next, normals last.
      Verdict aVerdict = items(aNbNodes, 3 + (aHasUV != 0 ? 2 : 0), "nodes");
      if (aVerdict == Verdict::Go)
      {
        aVerdict = items(aNbTriangles, 3, "triangles");
      }
      if (aVerdict != Verdict::Go || aHasNormals == 0)
      {
        return aVerdict;
      }
      // Normals close the entry; their layout is not looked at further, so
      // the look ends here once they could be in the file.
      return fits(aNbNodes, 3) ? Verdict::Stop : items(aNbNodes, 3, "normals");
    }

    static TCollection_AsciiString countText(int64_t theCount)
    {
      return TCollection_AsciiString(std::to_string(theCount).c_str());
    }

  private:
    TextWords myWords;
    TCollection_AsciiString& myProblem;
    const char* mySection = "";
    bool myHasNormals = false;
  };

} // namespace

Verdict BrepPrecheckScan::ScanText(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem)
{
  return TextScanner(theStream, theFileSize, theProblem).Scan();
}
