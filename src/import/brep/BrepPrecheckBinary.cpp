// The binary layout of BREP files, looked over before OCCT reads them.

#include "import/brep/BrepPrecheckGrammar.h"
#include "import/brep/BrepPrecheckScan.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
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
    static constexpr const char* THE_MAGIC = "Open CASCADE Topology V";
    static constexpr char THE_NORMALS_FROM = '4';
    static constexpr int64_t REAL = 8;
    static constexpr int64_t INT = 4;
    static constexpr int64_t FLOAT = 4;
    //! Every entry takes a byte at least.
    static constexpr int64_t ENTRY = 1;

    using ChunkReader::ChunkReader;

    int64_t Capacity() const { return Remaining(); }

    bool Skip(int64_t theNbBytes) { return SkipBytes(theNbBytes); }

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

    //! "<name> <count>\n", after the line end that may close the section before.
    bool SectionCount(const char* theName, int64_t& theCount)
    {
      std::string aLine;
      do
      {
        if (!Line(aLine))
        {
          return false;
        }
      } while (aLine.empty());
      const size_t aNameLen = std::strlen(theName);
      if (aLine.size() <= aNameLen + 1 || aLine.compare(0, aNameLen, theName) != 0 || aLine[aNameLen] != ' ')
      {
        return false;
      }
      char* anEnd = nullptr;
      errno = 0;
      const long long aCount = std::strtoll(aLine.c_str() + aNameLen + 1, &anEnd, 10);
      if (errno != 0 || (*anEnd != '\0' && *anEnd != '\r'))
      {
        return false;
      }
      theCount = aCount;
      return true;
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
