// The text layout of BREP files, looked over before OCCT reads them.

#include "import/brep/BrepPrecheckGrammar.h"
#include "import/brep/BrepPrecheckScan.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace BrepPrecheckScan;

namespace
{

  //! Whitespace-separated words of a text BREP (BRepTools_ShapeSet,
  //! GeomTools_*Set, TopTools_LocationSet): every value is a word.
  class TextWords : public ChunkReader
  {
  public:
    static constexpr const char* THE_MAGIC = "CASCADE Topology V";
    static constexpr char THE_NORMALS_FROM = '3';
    static constexpr int64_t REAL = 1;
    static constexpr int64_t INT = 1;
    static constexpr int64_t FLOAT = 1;
    //! Every entry takes two words at least.
    static constexpr int64_t ENTRY = 2;

    using ChunkReader::ChunkReader;

    //! Words that can still be in the file: every word takes a character and
    //! a separator.
    int64_t Capacity() const { return (Remaining() + 1) / 2; }

    bool Skip(int64_t theNbWords)
    {
      std::string aWord;
      for (int64_t anIter = 0; anIter < theNbWords; ++anIter)
      {
        if (!Word(aWord))
        {
          return false;
        }
      }
      return true;
    }

    bool Int(int64_t& theValue)
    {
      std::string aWord;
      if (!Word(aWord))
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

    bool Kind(int64_t& theValue) { return Int(theValue); }

    bool Degree(int64_t& theValue) { return Int(theValue); }

    bool Flag(bool& theFlag)
    {
      int64_t aValue = 0;
      const bool isRead = Int(aValue);
      theFlag = aValue != 0;
      return isRead;
    }

    bool Marker(const char* theMarker)
    {
      std::string aWord;
      return Word(aWord) && aWord == theMarker;
    }

    //! "<name> <count>".
    bool SectionCount(const char* theName, int64_t& theCount)
    {
      std::string aWord;
      return Word(aWord) && aWord == theName && Int(theCount);
    }

  private:
    //! The next word; false at the end of the file or on a word too long to
    //! be anything OCCT writes.
    bool Word(std::string& theWord)
    {
      theWord.clear();
      for (;;)
      {
        unsigned char aChar = 0;
        if (!Peek(aChar))
        {
          return !theWord.empty();
        }
        const bool isSpace =
          aChar == ' ' || aChar == '\n' || aChar == '\r' || aChar == '\t' || aChar == '\f' || aChar == '\v';
        if (isSpace && !theWord.empty())
        {
          return true;
        }
        Byte(aChar);
        if (!isSpace)
        {
          if (theWord.size() >= 64)
          {
            return false;
          }
          theWord += char(aChar);
        }
      }
    }
  };

} // namespace

Verdict BrepPrecheckScan::ScanText(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem)
{
  return Grammar<TextWords>(theStream, theFileSize, theProblem).Scan();
}
