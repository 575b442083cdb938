// The text layout of BREP files, looked over before OCCT reads them.

#include "import/brep/BrepPrecheckGrammar.h"
#include "import/brep/BrepPrecheckScan.h"

#include <cstdint>
#include <cstring>
#include <string>

using namespace BrepPrecheckScan;

namespace
{

  //! Values of a text BREP (BRepTools_ShapeSet, GeomTools_*Set,
  //! TopTools_LocationSet), read as OCCT reads them: integers with `>>`
  //! (digits up to the first other character, the rest left for the next
  //! value), reals and markers as words of at most 255 characters.
  class TextWords : public ChunkReader
  {
  public:
    static constexpr bool THE_UNKNOWN_KIND_READS_ON = true;
    static constexpr int THE_NORMALS_FROM = 3;
    static constexpr int64_t REAL = 1;
    static constexpr int64_t INT = 1;
    static constexpr int64_t FLOAT = 1;
    //! Every entry takes two values at least.
    static constexpr int64_t ENTRY = 2;

    using ChunkReader::ChunkReader;

    //! The version theLine names, 0 for another line.
    static int Version(const char* theLine)
    {
      static const char* const THE_VERSIONS[] = {"CASCADE Topology V1, (c) Matra-Datavision",
                                                 "CASCADE Topology V2, (c) Matra-Datavision",
                                                 "CASCADE Topology V3, (c) Open Cascade"};
      for (int anIter = 0; anIter < 3; ++anIter)
      {
        if (std::strcmp(theLine, THE_VERSIONS[anIter]) == 0)
        {
          return anIter + 1;
        }
      }
      return 0;
    }

    //! Values that can still be in the file: every value takes a character
    //! and a separator.
    int64_t Capacity() const { return (Remaining() + 1) / 2; }

    //! theNbReals reals.
    bool Skip(int64_t theNbReals)
    {
      std::string aWord;
      for (int64_t anIter = 0; anIter < theNbReals; ++anIter)
      {
        if (!real(aWord))
        {
          return false;
        }
      }
      return true;
    }

    bool SkipValues(int64_t theCount, int64_t theUnits, Values theValues)
    {
      switch (theValues)
      {
      case Values::Reals:
        return Skip(theCount * theUnits);
      case Values::Ints:
        for (int64_t anIter = 0; anIter < theCount * theUnits; ++anIter)
        {
          int64_t aValue = 0;
          if (!StreamInt(aValue))
          {
            return false;
          }
        }
        return true;
      case Values::Knots:
        for (int64_t anIter = 0; anIter < theCount; ++anIter)
        {
          int64_t aValue = 0;
          if (!Skip(1) || !StreamInt(aValue))
          {
            return false;
          }
        }
        return true;
      }
      return false;
    }

    bool Int(int64_t& theValue) { return StreamInt(theValue); }

    bool Kind(int64_t& theValue) { return Int(theValue); }

    bool Degree(int64_t& theValue) { return Int(theValue); }

    bool Flag(bool& theFlag)
    {
      int64_t aValue = 0;
      const bool isRead = Int(aValue);
      theFlag = aValue != 0;
      return isRead;
    }

    //! OCCT reads the word a marker stands in and never looks at it.
    bool Marker(const char*)
    {
      std::string aWord;
      return real(aWord);
    }

    //! "<name> <count>", read as OCCT reads it: `>>` a word, `>>` an integer.
    //! Another word stands for a section left out: OCCT's text reader takes
    //! it, reads no count and goes on with the next section.
    Header SectionCount(const char* theName, bool theIsLoose, int64_t& theCount)
    {
      std::string aWord;
      if (!Word(aWord, THE_HEADER_WORD_MAX, true))
      {
        return Header::Unknown;
      }
      if (!NameMatches(aWord, theName, theIsLoose))
      {
        return Header::Absent;
      }
      return StreamInt(theCount) ? Header::Found : Header::Unknown;
    }

  private:
    //! A real as OCCT reads one: a word of at most 255 characters (a longer
    //! one goes on as the next value).
    bool real(std::string& theWord) { return Word(theWord, 255, true); }
  };

} // namespace

Verdict BrepPrecheckScan::ScanText(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem)
{
  return Grammar<TextWords>(theStream, theFileSize, theProblem).Scan();
}
