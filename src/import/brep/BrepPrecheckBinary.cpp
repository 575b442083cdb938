// The binary layout of BREP files, looked over before OCCT reads them.

#include "import/brep/BrepPrecheckGrammar.h"
#include "import/brep/BrepPrecheckScan.h"

#include <cstdint>
#include <cstring>
#include <string>

using namespace BrepPrecheckScan;

namespace
{

  //! Values of a binary BREP (BinTools_ShapeSet and its geometry sets): text
  //! section headers "<name> <count>\n" between binary entries; 32-bit
  //! integers, 16-bit degrees, one-byte flags and types, 8-byte reals.
  class BinaryBytes : public ChunkReader
  {
  public:
    static constexpr bool THE_UNKNOWN_KIND_READS_ON = false;
    static constexpr int THE_NORMALS_FROM = 4;
    static constexpr int64_t REAL = 8;
    static constexpr int64_t INT = 4;
    static constexpr int64_t FLOAT = 4;
    //! Every entry takes a byte at least.
    static constexpr int64_t ENTRY = 1;

    using ChunkReader::ChunkReader;

    //! The version theLine names, 0 for another line.
    static int Version(const char* theLine)
    {
      static const char* const THE_VERSIONS[] = {"Open CASCADE Topology V1 (c)", "Open CASCADE Topology V2 (c)",
                                                 "Open CASCADE Topology V3 (c)",
                                                 "Open CASCADE Topology V4, (c) Open Cascade"};
      for (int anIter = 0; anIter < 4; ++anIter)
      {
        if (std::strcmp(theLine, THE_VERSIONS[anIter]) == 0)
        {
          return anIter + 1;
        }
      }
      return 0;
    }

    int64_t Capacity() const { return Remaining(); }

    bool Skip(int64_t theNbBytes) { return SkipBytes(theNbBytes); }

    bool SkipValues(int64_t theCount, int64_t theUnits, Values) { return SkipBytes(theCount * theUnits); }

    //! A 32-bit signed integer.
    bool Int(int64_t& theValue)
    {
      uint64_t aValue = 0;
      if (!unsignedValue(4, aValue))
      {
        return false;
      }
      theValue = int64_t(int32_t(uint32_t(aValue)));
      return true;
    }

    bool Kind(int64_t& theValue)
    {
      unsigned char aByte = 0;
      const bool isRead = Byte(aByte);
      theValue = aByte;
      return isRead;
    }

    bool Degree(int64_t& theDegree)
    {
      uint64_t aValue = 0;
      const bool isRead = unsignedValue(2, aValue);
      theDegree = int64_t(aValue);
      return isRead;
    }

    bool Flag(bool& theFlag)
    {
      unsigned char aByte = 0;
      const bool isRead = Byte(aByte);
      theFlag = aByte != 0;
      return isRead;
    }

    //! The binary layout marks nothing between values.
    bool Marker(const char*) { return true; }

    //! "<name> <count>" and one character, as OCCT reads a header: `>>` a
    //! word, `>>` an integer, then get(); the section's first entry starts
    //! right after that character, whatever it is.
    Header SectionCount(const char* theName, bool theIsLoose, int64_t& theCount)
    {
      std::string aWord;
      unsigned char aByte = 0;
      if (!Word(aWord, THE_HEADER_WORD_MAX, true) || !NameMatches(aWord, theName, theIsLoose) || !StreamInt(theCount)
          || !Byte(aByte))
      {
        return Header::Unknown;
      }
      return Header::Found;
    }

  private:
    //! A little-endian unsigned value of theSize bytes (the binary layout
    //! is little-endian on every platform).
    bool unsignedValue(int theSize, uint64_t& theValue)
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
  };

} // namespace

Verdict BrepPrecheckScan::ScanBinary(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem)
{
  return Grammar<BinaryBytes>(theStream, theFileSize, theProblem).Scan();
}
