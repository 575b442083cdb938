#include "import/shape/CadImportIgesRecords.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <vector>

using CadImportIgesRecords::Param;
using CadImportIgesRecords::Part;

namespace
{
  //! The bytes of the file, from a stream or from memory.
  class Bytes
  {
  public:
    Bytes(std::istream& theStream, const CadImportIgesRecords::BreakFunction& theIsBroken)
    : myIsBroken(theIsBroken),
      myStream(&theStream),
      myBuffer(size_t(1) << 20)
    {
    }

    Bytes(const char* theData, size_t theSize)
    : myData(theData),
      myEnd(theData + theSize)
    {
    }

    //! The next byte, -1 at the end.
    int Get()
    {
      if (myData == myEnd && !fill())
      {
        return -1;
      }
      return static_cast<unsigned char>(*myData++);
    }

    //! Broken off by the caller.
    bool IsBroken = false;

  private:
    bool fill()
    {
      if (myStream == nullptr || !myStream->good())
      {
        return false;
      }
      if (myIsBroken && myIsBroken())
      {
        IsBroken = true;
        return false;
      }
      myStream->read(myBuffer.data(), std::streamsize(myBuffer.size()));
      const std::streamsize aRead = std::max(myStream->gcount(), std::streamsize(0));
      myData = myBuffer.data();
      myEnd = myData + aRead;
      return aRead > 0;
    }

  private:
    CadImportIgesRecords::BreakFunction myIsBroken;
    std::istream* myStream = nullptr;
    std::vector<char> myBuffer;
    const char* myData = nullptr;
    const char* myEnd = nullptr;
  };

  //! What a line of the file is to OCCT's reader.
  enum Section
  {
    GiveUp = -3, //!< a line the scan does not read as OCCT would
    Bad = -1,    //!< a line OCCT passes over
    End = 0,
    Start = 1,
    Global = 2,
    Directory = 3,
    Parameters = 4,
    Terminate = 5
  };

  //! Lines as OCCT's reader takes them: one character, then up to 79 more up
  //! to a line feed, into a buffer that keeps what earlier lines left beyond
  //! the end of a shorter one (OCCT reads the section letter at column 73
  //! whatever the length). A line cut by the end of the file is not read.
  class Lines
  {
  public:
    explicit Lines(Bytes& theBytes)
    : myBytes(theBytes)
    {
      std::memset(Line, 0, sizeof(Line));
    }

    char Line[100];
    int64_t Number = 0; //!< the sequence number of the last line read

    Section Next()
    {
      for (;;)
      {
        if (Number == 0)
        {
          Line[72] = Line[79] = ' ';
        }
        readLine();
        if (Number == 0 && Line[72] != 'S' && Line[79] == ' ')
        {
          readLine(); // OCCT passes over a first line that is not a start line
        }
        if (myIsEnd)
        {
          return End;
        }
        if (Line[0] != '\0' && Line[0] != '\n' && Line[0] != '\r')
        {
          break;
        }
      }
      int64_t aNumber = 0;
      const int aScanned = scanNumber(aNumber);
      if (aScanned == 0)
      {
        return Bad;
      }
      static const char THE_LETTERS[] = "SGDPT";
      const char* aLetter = Line[72] != '\0' ? std::strchr(THE_LETTERS, Line[72]) : nullptr;
      if (aScanned < 0)
      {
        // OCCT goes on with a number it never read: a line it takes then
        // is not followed; one it passes over anyway is.
        return aLetter != nullptr ? GiveUp : Bad;
      }
      Number = aNumber;
      if (aLetter != nullptr)
      {
        Line[72] = '\0';
        return Section(aLetter - THE_LETTERS + 1);
      }
      // OCCT mends some lines that lost a character before taking them as
      // bad: not followed here.
      const size_t aLength = std::strlen(Line);
      if (aLength == 80 && (Line[79] == '\n' || Line[79] == '\r') && Line[0] >= '0' && Line[0] <= '9')
      {
        return GiveUp;
      }
      return Bad;
    }

  private:
    //! fgets(theTarget, theSize): false when nothing was read at the end.
    bool getLine(char* theTarget, int theSize)
    {
      int aCount = 0;
      while (aCount < theSize - 1)
      {
        const int aByte = myBytes.Get();
        if (aByte < 0)
        {
          myIsEnd = true;
          break;
        }
        theTarget[aCount++] = char(aByte);
        if (aByte == '\n')
        {
          break;
        }
      }
      if (aCount == 0 && myIsEnd)
      {
        return false;
      }
      theTarget[aCount] = '\0';
      return true;
    }

    void readLine()
    {
      Line[0] = '\0';
      while (getLine(Line, 2) && (Line[0] == '\r' || Line[0] == '\n'))
      {
      }
      getLine(Line + 1, 80);
    }

    //! sscanf("%d") of the text from column 74: 1 read, 0 no number, -1 the
    //! text ends first or the number is out of range.
    int scanNumber(int64_t& theNumber) const
    {
      const char* aChar = Line + 73;
      while (*aChar == ' ' || (*aChar >= '\t' && *aChar <= '\r'))
      {
        ++aChar;
      }
      if (*aChar == '\0')
      {
        return -1;
      }
      const bool isNegative = *aChar == '-';
      if (*aChar == '-' || *aChar == '+')
      {
        ++aChar;
      }
      if (*aChar < '0' || *aChar > '9')
      {
        return 0;
      }
      int64_t aValue = 0;
      for (; *aChar >= '0' && *aChar <= '9'; ++aChar)
      {
        aValue = aValue * 10 + (*aChar - '0');
        if (aValue > INT32_MAX)
        {
          return -1;
        }
      }
      theNumber = isNegative ? -aValue : aValue;
      return 1;
    }

  private:
    Bytes& myBytes;
    bool myIsEnd = false;
  };

  //! A fixed-width number of a directory entry, as OCCT decodes it: digits
  //! from the right up to a blank, '-' negating what was read so far, any
  //! other character taken as a digit of its code less '0'.
  int64_t decodeField(const char* theLine, int theFrom, int theWidth)
  {
    static const int64_t THE_BASES[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    int64_t aValue = 0;
    const int aLast = theFrom + theWidth - 1;
    for (int anIter = 0; anIter < theWidth; ++anIter)
    {
      const char aChar = theLine[aLast - anIter];
      if (aChar == ' ')
      {
        break;
      }
      if (aChar == '+')
      {
        continue;
      }
      if (aChar == '-')
      {
        aValue = -aValue;
      }
      else if (aChar != '0')
      {
        aValue += (int64_t(aChar) - 48) * THE_BASES[anIter];
      }
    }
    return int64_t(int32_t(uint32_t(uint64_t(aValue))));
  }

  //! The directory and parameter sections cut as OCCT's reader cuts them.
  class Reader
  {
  public:
    Reader(Bytes& theBytes, const CadImportIgesRecords::KeepFunction& theIsKept)
    : myLines(theBytes),
      myIsKept(theIsKept)
    {
    }

    std::vector<Part> Parts;
    int64_t NbDirectoryLines = 0;
    int64_t LostAtLine = 0;
    bool IsUnreadable = false;

    //! False when OCCT would read the file otherwise than the scan can tell,
    //! or not at all (IsUnreadable).
    bool Read()
    {
      int aCurrent = 0;
      int64_t aCounts[6] = {0, 0, 0, 0, 0, 0};
      bool isSecondLine = false;
      for (;;)
      {
        const Section aSection = myLines.Next();
        if (aSection == GiveUp)
        {
          return false;
        }
        if (aSection <= 0 || aSection < aCurrent)
        {
          if (aSection == End)
          {
            break;
          }
          if (aCurrent == 0)
          {
            IsUnreadable = true; // OCCT gives up on a file that starts so
            return false;
          }
          ++aCounts[aCurrent];
          continue;
        }
        ++aCounts[aSection];
        aCurrent = aSection;
        char* aLine = myLines.Line;
        if (aSection == Global)
        {
          myList = ListGlobal;
          if (aCounts[Global] == 1)
          {
            // The delimiters, as OCCT finds them on the first global line,
            // where they are written as one-character Hollerith strings. A
            // first global line of another form (the real one skipped as
            // too long) leaves OCCT 7.6.3 on the defaults: so does the scan.
            int aFirst = 0;
            if (aLine[0] != ',' && aLine[0] == '1' && aLine[1] == 'H')
            {
              mySeparator = aLine[2];
              aFirst = 3;
            }
            if (aLine[aFirst + 1] != mySeparator && aLine[aFirst + 1] == '1' && aLine[aFirst + 2] == 'H')
            {
              myEnd = aLine[aFirst + 3];
            }
          }
          if (!cutLine(72))
          {
            return false;
          }
        }
        else if (aSection == Directory)
        {
          if (!isSecondLine)
          {
            Part aPart;
            aPart.Directory = myLines.Number;
            aPart.Type = decodeField(aLine, 0, 8);
            aPart.IsKept = myIsKept(aPart.Type);
            Parts.push_back(aPart);
            myCurrent = int64_t(Parts.size()) - 1;
            myList = myCurrent;
          }
          else
          {
            Part& aPart = Parts.back();
            aPart.Form = decodeField(aLine, 32, 8);
            aPart.HasForm = true;
          }
          isSecondLine = !isSecondLine;
        }
        else if (aSection == Parameters)
        {
          const int64_t aDirectory = std::atol(aLine + 65);
          aLine[64] = '\0';
          if (!selectPart(aDirectory) || !cutLine(64))
          {
            return false;
          }
        }
      }
      NbDirectoryLines = aCounts[Directory];
      return true;
    }

  private:
    enum
    {
      ListNone = -3,
      ListGlobal = -2,
      ListStart = -1
    };

    enum ParamType
    {
      Void,
      Misc,
      Text,
      Integer,
      Signed,
      Real,
      Exponent,
      RealExponent,
      MissingPoint
    };

    //! The part whose list takes the next parameters, as OCCT looks for it:
    //! the current one, the next one, then the first of that number.
    bool selectPart(int64_t theDirectory)
    {
      if (myCurrent < 0)
      {
        // No entry to look at: the parameters go nowhere OCCT keeps.
        myList = ListNone;
        return true;
      }
      if (myIsLost || Parts[size_t(myCurrent)].Directory == theDirectory)
      {
        return true;
      }
      myCurrent = (myCurrent + 1) % int64_t(Parts.size());
      myList = myCurrent;
      if (Parts[size_t(myCurrent)].Directory == theDirectory)
      {
        return true;
      }
      for (size_t anIndex = 0; anIndex < Parts.size(); ++anIndex)
      {
        if (Parts[anIndex].Directory == theDirectory)
        {
          myCurrent = int64_t(anIndex);
          myList = myCurrent;
          return true;
        }
      }
      // A line naming no entry: OCCT stops looking for entries and puts all
      // further parameters into the list it looked at last.
      myIsLost = true;
      LostAtLine = myLines.Number;
      return true;
    }

    //! Cuts the current line into parameters as OCCT does, until the line
    //! is used up; false on what the scan does not follow.
    bool cutLine(int theWidth)
    {
      do
      {
        if (!cutNext(theWidth))
        {
          return false;
        }
      } while (myState == 2);
      return true;
    }

    //! One step of OCCT's cutting: state 0 at the start, 1 at a line's
    //! start, 2 after a parameter with more on the line, 3 inside a
    //! Hollerith string that goes on over the next line.
    bool cutNext(int theWidth)
    {
      const char* aLine = myLines.Line;
      if (myState == 0)
      {
        myRest = 0;
      }
      if (myState != 2)
      {
        myColumn = 0;
      }
      if (myState < 3)
      {
        myNbText = 0;
      }
      else
      {
        myColumn = int(myNbText);
        if (myColumn > theWidth)
        {
          myNbText -= theWidth;
          return true; // the string goes on over the whole line
        }
        myNbText = 0;
      }
      int aFirst = 0;
      ParamType aType = Void;
      char aParam[100];
      for (int anIter = 0;; ++anIter)
      {
        if (myColumn + anIter >= int(sizeof(myLines.Line)))
        {
          return false;
        }
        const char aChar = aLine[myColumn + anIter];
        if (aChar == '\0')
        {
          myState = 1;
          myRest = -1;
          if (anIter > aFirst)
          {
            addParam(aType, aParam + aFirst, anIter - aFirst);
          }
          return true;
        }
        if (aChar == mySeparator || aChar == myEnd)
        {
          if (myRest == 0)
          {
            addParam(aType, aParam + aFirst, anIter - aFirst);
          }
          myRest = 0;
          if (aChar == myEnd)
          {
            myState = 1;
            return true;
          }
          myState = 1;
          for (int aNext = anIter + 1; myColumn + aNext < int(sizeof(myLines.Line)) && aLine[myColumn + aNext] != '\0';
               ++aNext)
          {
            if (aLine[myColumn + aNext] != ' ')
            {
              myState = 2;
              myColumn += anIter + 1;
              break;
            }
          }
          return true;
        }
        if (anIter >= int(sizeof(aParam)) - 1)
        {
          return false;
        }
        aParam[anIter] = aChar;
        if (aChar >= '0' && aChar <= '9')
        {
          if (aType == Void)
          {
            aType = Integer;
          }
          else if (aType == Exponent)
          {
            aType = RealExponent;
          }
        }
        else if (aChar == '+' || aChar == '-')
        {
          if (aType == Void)
          {
            aType = Signed;
          }
          else if (aType != Exponent && aType != MissingPoint)
          {
            aType = Misc;
          }
        }
        else if (aChar == '.')
        {
          aType = aType == Void || aType == Integer || aType == Signed ? Real : Misc;
        }
        else if (aChar == 'E' || aChar == 'e' || aChar == 'D' || aChar == 'd')
        {
          aType = aType == Real ? Exponent : (aType == Integer || aType == Signed ? MissingPoint : Misc);
        }
        else if (aChar == 'H')
        {
          if (aType != Integer)
          {
            aType = Misc;
            continue;
          }
          aType = Text;
          int64_t aLength = 0;
          for (int aDigit = aFirst; aDigit < anIter; ++aDigit)
          {
            if (aParam[aDigit] < '0' || aParam[aDigit] > '9')
            {
              aLength = 0;
              break;
            }
            aLength = aLength * 10 + (aParam[aDigit] - '0');
            if (aLength > INT32_MAX)
            {
              return false;
            }
          }
          if (myColumn + anIter + aLength >= theWidth)
          {
            // The string goes on over the next lines.
            myNbText = myColumn + anIter + aLength + 1 - theWidth;
            myState = 3;
            addParam(Text, aParam + aFirst, 0);
            myRest = 1;
            return true;
          }
          anIter += int(aLength);
        }
        else if (aChar == ' ')
        {
          if (aType == Void)
          {
            aFirst = anIter + 1;
          }
          else
          {
            for (int aNext = anIter + 1;
                 myColumn + aNext < int(sizeof(myLines.Line)) && aLine[myColumn + aNext] != '\0'; ++aNext)
            {
              const char aNextChar = aLine[myColumn + aNext];
              if (aNextChar == mySeparator || aNextChar == myEnd)
              {
                break;
              }
              if (aNextChar != ' ')
              {
                aType = Misc;
                break;
              }
            }
          }
        }
        else
        {
          aType = Misc;
        }
      }
    }

    //! A new parameter of the current list; only those of the kinds that
    //! matter are kept, as entity numbers.
    void addParam(ParamType theType, const char* theText, int theLength)
    {
      if (myList < 0)
      {
        return;
      }
      Part& aPart = Parts[size_t(myList)];
      if (!aPart.IsTypeRead)
      {
        aPart.IsTypeRead = true; // the entity's type number
        return;
      }
      if (!aPart.IsKept)
      {
        return;
      }
      Param aParam;
      aParam.IsInteger = theType == Integer || theType == Signed;
      if (aParam.IsInteger)
      {
        // As atoi reads it: a value beyond the range of an int comes out as
        // the low bits of a saturated long, -1.
        int64_t aValue = 0;
        int anIter = 0;
        const bool isNegative = theLength > 0 && theText[0] == '-';
        if (theLength > 0 && (theText[0] == '-' || theText[0] == '+'))
        {
          ++anIter;
        }
        for (; anIter < theLength && theText[anIter] >= '0' && theText[anIter] <= '9'; ++anIter)
        {
          aValue = std::min(aValue * 10 + (theText[anIter] - '0'), int64_t(INT64_MAX / 100));
        }
        aValue = isNegative ? -aValue : aValue;
        aParam.Value = aValue > INT32_MAX || aValue < INT32_MIN ? -1 : int32_t(aValue);
      }
      aPart.Params.push_back(aParam);
    }

  private:
    Lines myLines;
    const CadImportIgesRecords::KeepFunction& myIsKept;
    char mySeparator = ',';
    char myEnd = ';';
    int myState = 0;
    int myRest = 0;
    int64_t myNbText = 0;
    int myColumn = 0;
    int64_t myCurrent = -1; //!< the part OCCT's reader is at
    bool myIsLost = false;  //!< OCCT no longer looks for the entry a line names
    int64_t myList = ListStart;
  };

  bool read(Bytes& theBytes, const CadImportIgesRecords::KeepFunction& theIsKept,
            CadImportIgesRecords::Records& theRecords)
  {
    Reader aReader(theBytes, theIsKept);
    const bool isRead = aReader.Read();
    theRecords.Parts.swap(aReader.Parts);
    theRecords.NbDirectoryLines = aReader.NbDirectoryLines;
    theRecords.LostAtLine = aReader.LostAtLine;
    theRecords.IsUnreadable = aReader.IsUnreadable;
    theRecords.IsBroken = theBytes.IsBroken;
    return isRead && !theBytes.IsBroken;
  }
} // namespace

bool CadImportIgesRecords::Read(std::istream& theStream, const KeepFunction& theIsKept, Records& theRecords,
                                const BreakFunction& theIsBroken)
{
  Bytes aBytes(theStream, theIsBroken);
  return read(aBytes, theIsKept, theRecords);
}

bool CadImportIgesRecords::Read(const char* theData, size_t theSize, const KeepFunction& theIsKept, Records& theRecords)
{
  Bytes aBytes(theData, theSize);
  return read(aBytes, theIsKept, theRecords);
}
