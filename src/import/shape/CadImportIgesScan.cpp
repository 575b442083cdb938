#include "import/shape/CadImportIgesScan.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
  //! The bytes of the file, from a stream or from memory.
  class Bytes
  {
  public:
    explicit Bytes(std::istream& theStream)
    : myStream(&theStream),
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

  private:
    bool fill()
    {
      if (myStream == nullptr || !myStream->good())
      {
        return false;
      }
      myStream->read(myBuffer.data(), std::streamsize(myBuffer.size()));
      const std::streamsize aRead = std::max(myStream->gcount(), std::streamsize(0));
      myData = myBuffer.data();
      myEnd = myData + aRead;
      return aRead > 0;
    }

  private:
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
      if (aScanned < 0)
      {
        return GiveUp; // OCCT would keep a number it never read
      }
      if (aScanned == 0)
      {
        return Bad;
      }
      Number = aNumber;
      static const char THE_LETTERS[] = "SGDPT";
      const char* aLetter = Line[72] != '\0' ? std::strchr(THE_LETTERS, Line[72]) : nullptr;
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

  //! A parameter as far as references go: its value when it is an integer.
  struct Param
  {
    int32_t Value = 0;
    bool IsInteger = false;

    //! The entity OCCT takes the integer for: an odd number n of either sign
    //! is entity (|n| + 1) / 2, any other none (0).
    int32_t Entity() const
    {
      const int64_t anAbsolute = Value < 0 ? -int64_t(Value) : int64_t(Value);
      return IsInteger && (anAbsolute & 1) != 0 && anAbsolute < INT32_MAX ? int32_t((anAbsolute + 1) / 2) : 0;
    }
  };

  //! The entities whose references OCCT's transfer follows by recursion.
  enum class Family
  {
    Other,
    SubfigureDefinition, // 308
    SubfigureInstance,   // 408
    Group,               // 402 forms 1, 7, 14, 15
    CompositeCurve,      // 102
    OffsetCurve,         // 130
    OffsetSurface,       // 140
    TrimmedSurface       // 144
  };

  Family kindOf(int64_t theType, int64_t theForm)
  {
    switch (theType)
    {
    case 308:
      return Family::SubfigureDefinition;
    case 408:
      return Family::SubfigureInstance;
    case 402:
      return theForm == 1 || theForm == 7 || theForm == 14 || theForm == 15 ? Family::Group : Family::Other;
    case 102:
      return Family::CompositeCurve;
    case 130:
      return Family::OffsetCurve;
    case 140:
      return Family::OffsetSurface;
    case 144:
      return Family::TrimmedSurface;
    default:
      return Family::Other;
    }
  }

  bool isCurveKind(Family theKind) { return theKind == Family::CompositeCurve || theKind == Family::OffsetCurve; }

  bool isSurfaceKind(Family theKind) { return theKind == Family::OffsetSurface || theKind == Family::TrimmedSurface; }

  //! Stack OCCT's transfer takes per entity of that kind.
  int64_t levelBytes(Family theKind)
  {
    switch (theKind)
    {
    case Family::SubfigureDefinition:
    case Family::SubfigureInstance:
    case Family::Group:
      return CadImportIgesScan::THE_GEOMETRY_LEVEL_BYTES;
    case Family::CompositeCurve:
      return CadImportIgesScan::THE_COMPOSITE_LEVEL_BYTES;
    case Family::OffsetSurface:
      return CadImportIgesScan::THE_OFFSET_SURFACE_LEVEL_BYTES;
    case Family::TrimmedSurface:
      return CadImportIgesScan::THE_TRIMMED_SURFACE_LEVEL_BYTES;
    case Family::OffsetCurve:
    case Family::Other:
      break;
    }
    return 0;
  }

  //! One directory entry and, for the kinds that matter, its parameters.
  struct Part
  {
    int64_t Directory = 0; //!< the sequence number of its first line
    int64_t Type = 0;
    int64_t Form = 0;
    Family EntityKind = Family::Other;
    std::vector<Param> Params; //!< the entity's own, after its type number
    bool IsTypeRead = false;   //!< the first parameter (the type number) was seen
  };

  //! The directory and parameter sections cut as OCCT's reader cuts them.
  class Reader
  {
  public:
    explicit Reader(Bytes& theBytes)
    : myLines(theBytes)
    {
    }

    std::vector<Part> Parts;
    int64_t NbDirectoryLines = 0;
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
            // The delimiters, as OCCT finds them on the first global line.
            int aFirst = 0;
            if (aLine[0] != ',')
            {
              mySeparator = aLine[2];
              aFirst = 3;
            }
            if (aLine[aFirst + 1] != mySeparator)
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
            Parts.push_back(aPart);
            myCurrent = int64_t(Parts.size()) - 1;
            myList = myCurrent;
          }
          else
          {
            Part& aPart = Parts.back();
            aPart.Form = decodeField(aLine, 32, 8);
            aPart.EntityKind = kindOf(aPart.Type, aPart.Form);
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
        return false;
      }
      if (Parts[size_t(myCurrent)].Directory == theDirectory)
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
      // OCCT puts the rest of the parameters into whichever list it last
      // looked at: not followed.
      return false;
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
      if (aPart.EntityKind == Family::Other)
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
    char mySeparator = ',';
    char myEnd = ';';
    int myState = 0;
    int myRest = 0;
    int64_t myNbText = 0;
    int myColumn = 0;
    int64_t myCurrent = -1; //!< the part OCCT's reader is at
    int64_t myList = ListStart;
  };

  //! The references of one entity that OCCT's transfer follows by recursion,
  //! as entity numbers, appended to theTargets.
  void followedReferences(const Part& thePart, std::vector<int32_t>& theTargets)
  {
    const std::vector<Param>& aParams = thePart.Params;
    const auto aSingle = [&](size_t theAt)
    {
      if (aParams.size() > theAt && aParams[theAt].Entity() > 0)
      {
        theTargets.push_back(aParams[theAt].Entity());
      }
    };
    // A count, then that many entities: OCCT reads none of them when the
    // file holds fewer; the scan takes none either where one of them is no
    // integer.
    const auto aList = [&](size_t theCountAt)
    {
      if (aParams.size() <= theCountAt || !aParams[theCountAt].IsInteger || aParams[theCountAt].Value <= 0
          || aParams.size() - theCountAt - 1 < size_t(aParams[theCountAt].Value))
      {
        return;
      }
      const size_t anEnd = theCountAt + 1 + size_t(aParams[theCountAt].Value);
      for (size_t anIndex = theCountAt + 1; anIndex < anEnd; ++anIndex)
      {
        if (!aParams[anIndex].IsInteger)
        {
          return;
        }
      }
      for (size_t anIndex = theCountAt + 1; anIndex < anEnd; ++anIndex)
      {
        if (aParams[anIndex].Entity() > 0)
        {
          theTargets.push_back(aParams[anIndex].Entity());
        }
      }
    };
    switch (thePart.EntityKind)
    {
    case Family::SubfigureDefinition:
      aList(2); // depth, name, count
      break;
    case Family::Group:
    case Family::CompositeCurve:
      aList(0);
      break;
    case Family::SubfigureInstance:
    case Family::OffsetCurve:
    case Family::TrimmedSurface:
      aSingle(0);
      break;
    case Family::OffsetSurface:
      aSingle(4); // after the normal and the distance
      break;
    case Family::Other:
      break;
    }
  }

  //! Whether OCCT's transfer goes on from an entity of theFrom to one of theTo
  //! by recursion: subfigures and groups take any entity, an instance only
  //! its definition, curves only curves, surfaces only surfaces.
  bool isFollowed(Family theFrom, Family theTo)
  {
    switch (theFrom)
    {
    case Family::SubfigureDefinition:
    case Family::Group:
      return theTo != Family::Other;
    case Family::SubfigureInstance:
      return theTo == Family::SubfigureDefinition;
    case Family::CompositeCurve:
    case Family::OffsetCurve:
      return isCurveKind(theTo);
    case Family::OffsetSurface:
    case Family::TrimmedSurface:
      return isSurfaceKind(theTo);
    case Family::Other:
      break;
    }
    return false;
  }

  //! The graph of followed references, walked without recursion for loops
  //! and for the deepest chains below each entity.
  class Walk
  {
  public:
    explicit Walk(const std::vector<Part>& theParts)
    : myParts(theParts)
    {
    }

    //! theEntityPart[n] is the part of entity n (-1: none).
    CadImportIgesScan::Finding Run(const std::vector<int64_t>& theEntityPart)
    {
      const size_t aNbParts = myParts.size();
      myFirst.assign(aNbParts + 1, 0);
      std::vector<int32_t> aTargets;
      for (size_t anIndex = 0; anIndex < aNbParts; ++anIndex)
      {
        myFirst[anIndex] = myTargets.size();
        aTargets.clear();
        followedReferences(myParts[anIndex], aTargets);
        for (int32_t anEntity : aTargets)
        {
          const int64_t aTarget = size_t(anEntity) < theEntityPart.size() ? theEntityPart[size_t(anEntity)] : -1;
          if (aTarget >= 0 && isFollowed(myParts[anIndex].EntityKind, myParts[size_t(aTarget)].EntityKind))
          {
            myTargets.push_back(aTarget);
          }
        }
      }
      myFirst[aNbParts] = myTargets.size();
      myState.assign(aNbParts, State::New);
      myBytes.assign(aNbParts, 0);
      mySubfigures.assign(aNbParts, 0);
      for (size_t anIndex = 0; anIndex < aNbParts; ++anIndex)
      {
        if (myState[anIndex] == State::New && myFirst[anIndex] != myFirst[anIndex + 1])
        {
          const CadImportIgesScan::Finding aFinding = from(int64_t(anIndex));
          if (aFinding.Kind != CadImportIgesScan::Problem::None)
          {
            return aFinding;
          }
        }
      }
      return CadImportIgesScan::Finding();
    }

  private:
    enum class State : uint8_t
    {
      New,
      Open, //!< on the path being walked
      Done
    };

    CadImportIgesScan::Finding finding(CadImportIgesScan::Problem theKind, int64_t thePart) const
    {
      CadImportIgesScan::Finding aFinding;
      aFinding.Kind = theKind;
      aFinding.EntityType = int(myParts[size_t(thePart)].Type);
      aFinding.EntityForm = int(myParts[size_t(thePart)].Form);
      aFinding.Directory = myParts[size_t(thePart)].Directory;
      return aFinding;
    }

    CadImportIgesScan::Finding from(int64_t theStart)
    {
      struct Frame
      {
        int64_t Part;
        size_t Next; //!< the next reference to follow
      };
      std::vector<Frame> aPath = {Frame{theStart, myFirst[size_t(theStart)]}};
      myState[size_t(theStart)] = State::Open;
      while (!aPath.empty())
      {
        Frame& aTop = aPath.back();
        if (aTop.Next < myFirst[size_t(aTop.Part) + 1])
        {
          const int64_t aTarget = myTargets[aTop.Next++];
          if (myState[size_t(aTarget)] == State::Open)
          {
            // A loop: named by a subfigure definition on it when there is one.
            int64_t aNamed = aTarget;
            for (size_t anIndex = aPath.size(); anIndex-- > 0;)
            {
              if (myParts[size_t(aPath[anIndex].Part)].EntityKind == Family::SubfigureDefinition)
              {
                aNamed = aPath[anIndex].Part;
              }
              if (aPath[anIndex].Part == aTarget)
              {
                break;
              }
            }
            return finding(CadImportIgesScan::Problem::Cycle, aNamed);
          }
          if (myState[size_t(aTarget)] == State::New)
          {
            myState[size_t(aTarget)] = State::Open;
            aPath.push_back(Frame{aTarget, myFirst[size_t(aTarget)]});
          }
          continue;
        }
        // All below is known: the deepest chains under this entity.
        const size_t aPart = size_t(aTop.Part);
        int64_t aBytes = 0;
        int aSubfigures = 0;
        for (size_t anIndex = myFirst[aPart]; anIndex < myFirst[aPart + 1]; ++anIndex)
        {
          aBytes = std::max(aBytes, myBytes[size_t(myTargets[anIndex])]);
          aSubfigures = std::max(aSubfigures, mySubfigures[size_t(myTargets[anIndex])]);
        }
        const Family aKind = myParts[aPart].EntityKind;
        myBytes[aPart] = aBytes + levelBytes(aKind);
        mySubfigures[aPart] = aSubfigures + (aKind == Family::SubfigureDefinition ? 1 : 0);
        myState[aPart] = State::Done;
        if (mySubfigures[aPart] > CadImportIgesScan::THE_MAX_SUBFIGURE_DEPTH)
        {
          return finding(CadImportIgesScan::Problem::SubfiguresDeep, aTop.Part);
        }
        if (myBytes[aPart] > CadImportIgesScan::THE_NESTING_STACK_BYTES)
        {
          return finding(CadImportIgesScan::Problem::TooDeep, aTop.Part);
        }
        aPath.pop_back();
      }
      return CadImportIgesScan::Finding();
    }

  private:
    const std::vector<Part>& myParts;
    std::vector<size_t> myFirst;    //!< the references of part i are myTargets[myFirst[i]] ..
    std::vector<int64_t> myTargets; //!< parts
    std::vector<State> myState;
    std::vector<int64_t> myBytes;  //!< stack of the deepest chain from each part
    std::vector<int> mySubfigures; //!< subfigure definitions on the deepest such chain
  };

  CadImportIgesScan::Finding check(Bytes& theBytes)
  {
    Reader aReader(theBytes);
    if (!aReader.Read())
    {
      CadImportIgesScan::Finding aFinding;
      aFinding.IsUnreadable = aReader.IsUnreadable;
      return aFinding;
    }
    // OCCT numbers entity (d + 1) / 2 the entry whose directory line is d,
    // in a table sized by the directory lines; an entry outside it ends
    // OCCT's loading, two of one number mix their parameters: not followed.
    const int64_t aNbEntities = (aReader.NbDirectoryLines + 1) / 2;
    std::vector<int64_t> anEntityPart(size_t(aNbEntities) + 1, -1);
    for (size_t anIndex = 0; anIndex < aReader.Parts.size(); ++anIndex)
    {
      const int64_t anEntity = (aReader.Parts[anIndex].Directory + 1) / 2;
      if (anEntity < 1 || anEntity > aNbEntities || anEntityPart[size_t(anEntity)] >= 0)
      {
        return CadImportIgesScan::Finding();
      }
      anEntityPart[size_t(anEntity)] = int64_t(anIndex);
    }
    CadImportIgesScan::Finding aFinding = Walk(aReader.Parts).Run(anEntityPart);
    aFinding.IsComplete = true;
    return aFinding;
  }

  const char* kindName(int theType, int theForm)
  {
    switch (kindOf(theType, theForm))
    {
    case Family::SubfigureDefinition:
      return "subfigure definition";
    case Family::SubfigureInstance:
      return "subfigure instance";
    case Family::Group:
      return "group";
    case Family::CompositeCurve:
      return "composite curve";
    case Family::OffsetCurve:
      return "offset curve";
    case Family::OffsetSurface:
      return "offset surface";
    case Family::TrimmedSurface:
      return "trimmed surface";
    case Family::Other:
      break;
    }
    return "entity";
  }
} // namespace

TCollection_AsciiString CadImportIgesScan::Finding::Text() const
{
  const TCollection_AsciiString anEntity = TCollection_AsciiString("the ") + kindName(EntityType, EntityForm)
                                           + " at directory entry " + std::to_string(Directory).c_str();
  switch (Kind)
  {
  case Problem::None:
    break;
  case Problem::Cycle:
  {
    const Family aKind = kindOf(EntityType, EntityForm);
    const bool isList =
      aKind == Family::SubfigureDefinition || aKind == Family::Group || aKind == Family::CompositeCurve;
    return anEntity + (isList ? " contains itself" : " is built on itself");
  }
  case Problem::TooDeep:
    return anEntity + " nests entities deeper than the reader can follow";
  case Problem::SubfiguresDeep:
    return anEntity + " nests subfigures deeper than " + TCollection_AsciiString(THE_MAX_SUBFIGURE_DEPTH) + " levels";
  }
  return TCollection_AsciiString();
}

CadImportIgesScan::Finding CadImportIgesScan::Check(std::istream& theStream)
{
  Bytes aBytes(theStream);
  return check(aBytes);
}

CadImportIgesScan::Finding CadImportIgesScan::Check(const char* theData, size_t theSize)
{
  Bytes aBytes(theData, theSize);
  return check(aBytes);
}
