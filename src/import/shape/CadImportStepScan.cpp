#include "import/shape/CadImportStepScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace
{
  enum class CharClass : uint8_t
  {
    Other,    //!< changes nothing in entity text but ends a word
    Word,     //!< a letter, digit, '_' or '-'
    WordHead, //!< a letter that may start END-ISO or &SCOPE: the only words that matter
    Special   //!< a quote, '/', '#', a parenthesis or ';'
  };

  //! The class of each character in entity text.
  struct CharClasses
  {
    CharClass Table[256];

    CharClasses()
    {
      for (int aChar = 0; aChar < 256; ++aChar)
      {
        Table[aChar] = CharClass::Other;
      }
      for (const char* aChar = "ABCDFGHIJKLMNOPQRSTUVWXYZabcdfghijklmnopqrstuvwxyz0123456789_-"; *aChar != '\0';
           ++aChar)
      {
        Table[uint8_t(*aChar)] = CharClass::Word;
      }
      for (const char* aChar = "Ee&"; *aChar != '\0'; ++aChar)
      {
        Table[uint8_t(*aChar)] = CharClass::WordHead;
      }
      for (const char* aChar = "'/#();"; *aChar != '\0'; ++aChar)
      {
        Table[uint8_t(*aChar)] = CharClass::Special;
      }
    }

    CharClass Of(char theChar) const { return Table[uint8_t(theChar)]; }
  };

  const CharClasses THE_CLASSES;

  //! Reads the text as it comes and keeps, per entity defined, its label and
  //! the labels it refers to, in the order of the text.
  class Lexer
  {
  public:
    //! Labels of the entities, as OCCT numbers them (0 or less: none it maps).
    std::vector<int32_t> Labels;
    //! References of entity i are Refs[First[i]] .. Refs[First[i + 1]).
    std::vector<size_t> First;
    std::vector<int32_t> Refs;
    //! Records OCCT's reader made before entity i's: a reference to a label
    //! the file lacks is read as the record of that number.
    std::vector<int64_t> RecordsBefore;
    int64_t Records = 0; //!< records made in all
    bool HasScope = false;
    bool IsTooDeep = false;
    bool IsDeepInEntity = false; //!< the nesting is inside an entity's statement ...
    int32_t DeepLabel = 0;       //!< ... of this label

    //! Reads theSize characters; false once the scan has seen enough (the end
    //! line, or lists nested too deep).
    bool Feed(const char* theData, size_t theSize)
    {
      const char* aPos = theData;
      const char* const anEnd = theData + theSize;
      while (aPos != anEnd)
      {
        if (myMode == Mode::End || IsTooDeep)
        {
          return false;
        }
        if (myMode == Mode::String || myMode == Mode::Comment)
        {
          // Strings and comments matter only where they end.
          const char* aNext =
            static_cast<const char*>(std::memchr(aPos, myMode == Mode::String ? '\'' : '*', size_t(anEnd - aPos)));
          if (aNext == nullptr)
          {
            return true;
          }
          aPos = aNext;
        }
        else if (myMode == Mode::Code && myWordLength == 0)
        {
          // Most of the text is numbers, keywords and separators that change
          // nothing but whether a word is under way.
          for (; aPos != anEnd; ++aPos)
          {
            const CharClass aClass = THE_CLASSES.Of(*aPos);
            if (aClass == CharClass::Other)
            {
              myIsInOtherWord = false;
            }
            else if (aClass == CharClass::Word || (aClass == CharClass::WordHead && myIsInOtherWord))
            {
              myIsInOtherWord = true;
              myHasWord = true;
            }
            else
            {
              break;
            }
          }
          if (aPos == anEnd)
          {
            return true;
          }
        }
        feed(*aPos++);
      }
      return myMode != Mode::End && !IsTooDeep;
    }

    //! Ends the text: a label that ends it is no definition.
    void Finish()
    {
      Feed(";", 1);
      First.push_back(Refs.size());
    }

  private:
    enum class Mode
    {
      Code,        //!< entity text
      Slash,       //!< a '/' that may open a comment
      Comment,     //!< inside /* */
      CommentStar, //!< a '*' inside a comment
      String,      //!< inside '...'
      StringQuote, //!< a quote inside a string, then blanks: its end when ',' or ')' comes next
      Label,       //!< the digits after '#'
      AfterLabel,  //!< blanks and tabs after a label: a definition when '=' comes next
      End          //!< past the END-ISO line
    };

    // OCCT reads a label's digits as a long, saturated, then keeps its low 32
    // bits as a signed int.
    static constexpr uint64_t THE_MAX_LONG = uint64_t(INT64_MAX);
    // The part kept of a word: enough for "END-ISO" and "&SCOPE".
    static constexpr size_t THE_WORD_HEAD = 7;

    int32_t occtLabel() const { return myLabel > THE_MAX_LONG ? -1 : int32_t(uint32_t(myLabel & 0xFFFFFFFFu)); }

    static bool isWordChar(char theChar)
    {
      return (theChar >= 'A' && theChar <= 'Z') || (theChar >= 'a' && theChar <= 'z')
             || (theChar >= '0' && theChar <= '9') || theChar == '_' || theChar == '-' || theChar == '&';
    }

    bool isWord(const char* theWord) const
    {
      const size_t aLength = std::strlen(theWord);
      return myWordLength == aLength && std::memcmp(myWordHead, theWord, aLength) == 0;
    }

    //! END-ISO followed by digits and dashes only.
    bool isEndWord() const
    {
      return myWordLength >= THE_WORD_HEAD && myIsWordTailNumeric
             && std::memcmp(myWordHead, "END-ISO", THE_WORD_HEAD) == 0;
    }

    void onLabel(bool theIsDefinition)
    {
      const int32_t aLabel = occtLabel();
      if (theIsDefinition)
      {
        First.push_back(Refs.size());
        Labels.push_back(aLabel);
        RecordsBefore.push_back(Records);
        myHasWord = false;
        myCurrent = aLabel;
        myHasCurrent = true;
      }
      else if (myHasCurrent)
      {
        Refs.push_back(aLabel);
      }
    }

    void feed(char theChar)
    {
      switch (myMode)
      {
      case Mode::End:
        return;
      case Mode::Comment:
        if (theChar == '*')
        {
          myMode = Mode::CommentStar;
        }
        return;
      case Mode::CommentStar:
        myMode = theChar == '/' ? Mode::Code : (theChar == '*' ? Mode::CommentStar : Mode::Comment);
        return;
      case Mode::String:
        if (theChar == '\'')
        {
          myMode = Mode::StringQuote;
        }
        return;
      case Mode::StringQuote:
        // As OCCT reads a string: blanks, line breaks and double quotes may
        // come between its closing quote and the ',' or ')' after it; any
        // other quote is part of it.
        if (theChar == ' ' || theChar == '\n' || theChar == '\r' || theChar == '"' || theChar == '\'')
        {
          return;
        }
        if (theChar != ',' && theChar != ')')
        {
          myMode = Mode::String;
          return;
        }
        myMode = Mode::Code;
        break;
      case Mode::Slash:
        if (theChar == '*')
        {
          myMode = Mode::Comment;
          return;
        }
        myMode = Mode::Code;
        break;
      case Mode::Label:
        if (theChar >= '0' && theChar <= '9')
        {
          const uint64_t aDigit = uint64_t(theChar - '0');
          myLabel = myLabel > (THE_MAX_LONG - aDigit) / 10 ? THE_MAX_LONG + 1 : myLabel * 10 + aDigit;
          myHasDigits = true;
          return;
        }
        if (!myHasDigits)
        {
          myMode = Mode::Code;
          break;
        }
        myMode = Mode::AfterLabel;
        [[fallthrough]];
      case Mode::AfterLabel:
        if (theChar == ' ' || theChar == '\t')
        {
          return;
        }
        myMode = Mode::Code;
        onLabel(theChar == '=');
        break;
      case Mode::Code:
        break;
      }

      if (isWordChar(theChar))
      {
        myHasWord = true;
        if (myIsInOtherWord)
        {
          return;
        }
        if (myWordLength == 0 && THE_CLASSES.Of(theChar) != CharClass::WordHead)
        {
          myIsInOtherWord = true;
          return;
        }
        if (myWordLength < THE_WORD_HEAD)
        {
          myWordHead[myWordLength] = (theChar >= 'a' && theChar <= 'z') ? char(theChar - 'a' + 'A') : theChar;
        }
        else if ((theChar < '0' || theChar > '9') && theChar != '-')
        {
          myIsWordTailNumeric = false;
        }
        ++myWordLength;
        return;
      }
      myIsInOtherWord = false;
      if (myWordLength != 0)
      {
        if (theChar == ';' && isEndWord())
        {
          myMode = Mode::End;
          return;
        }
        HasScope = HasScope || isWord("&SCOPE");
        myWordLength = 0;
        myIsWordTailNumeric = true;
      }
      switch (theChar)
      {
      case '\'':
        myMode = Mode::String;
        return;
      case '/':
        myMode = Mode::Slash;
        return;
      case '#':
        myMode = Mode::Label;
        myLabel = 0;
        myHasDigits = false;
        return;
      case '(':
        if (myDepth == 0)
        {
          // "(A(...) B(...))": each part is a record, the whole is none.
          myIsComplex = !myHasWord;
        }
        if (++myDepth > CadImportStepScan::THE_MAX_DEPTH)
        {
          IsTooDeep = true;
          IsDeepInEntity = myHasCurrent;
          DeepLabel = myCurrent;
        }
        return;
      case ')':
        // OCCT's reader makes a record of each list it closes: an entity's
        // parameters, each list nested in them, each part of a complex entity.
        if (myDepth > 0 && !(myDepth == 1 && myIsComplex))
        {
          ++Records;
        }
        myDepth = std::max(0, myDepth - 1);
        return;
      case ';':
        myDepth = 0;
        myHasCurrent = false;
        myHasWord = false;
        myIsComplex = false;
        return;
      default:
        return;
      }
    }

    Mode myMode = Mode::Code;
    uint64_t myLabel = 0;
    bool myHasDigits = false;
    bool myIsInOtherWord = false;        //!< inside a word that is neither END-ISO nor &SCOPE
    char myWordHead[THE_WORD_HEAD] = {}; //!< the first characters of the word under way, in capitals
    size_t myWordLength = 0;
    bool myIsWordTailNumeric = true; //!< the word's characters past its head are digits and dashes
    int myDepth = 0;                 //!< parentheses open in the statement
    bool myHasCurrent = false;       //!< inside the statement of an entity defined
    int32_t myCurrent = 0;           //!< its label
    bool myHasWord = false;          //!< a word since the statement began
    bool myIsComplex = false;        //!< the statement is a complex entity
  };

  TCollection_AsciiString labelText(int64_t theLabel)
  {
    return TCollection_AsciiString("#") + TCollection_AsciiString(std::to_string(theLabel).c_str());
  }

  constexpr int32_t THE_UNRESOLVED = -1;
  constexpr int32_t THE_AMBIGUOUS = -2;

  //! Finds each label's entity: a table by label where the labels are dense
  //! (as writers number them), a sorted list otherwise.
  class LabelIndex
  {
  public:
    explicit LabelIndex(const std::vector<int32_t>& theLabels)
    {
      int32_t aMax = 0;
      for (const int32_t aLabel : theLabels)
      {
        aMax = std::max(aMax, aLabel);
      }
      myIsDense = size_t(aMax) <= 4 * theLabels.size() + 1024;
      if (myIsDense)
      {
        myTable.assign(size_t(aMax) + 1, THE_UNRESOLVED);
        for (size_t anIndex = 0; anIndex < theLabels.size(); ++anIndex)
        {
          if (theLabels[anIndex] > 0)
          {
            int32_t& anEntry = myTable[size_t(theLabels[anIndex])];
            anEntry = anEntry == THE_UNRESOLVED ? int32_t(anIndex) : THE_AMBIGUOUS;
            myTwice =
              anEntry == THE_AMBIGUOUS && (myTwice == 0 || theLabels[anIndex] < myTwice) ? theLabels[anIndex] : myTwice;
          }
        }
        return;
      }
      mySorted.reserve(theLabels.size());
      for (size_t anIndex = 0; anIndex < theLabels.size(); ++anIndex)
      {
        if (theLabels[anIndex] > 0)
        {
          mySorted.emplace_back(theLabels[anIndex], int32_t(anIndex));
        }
      }
      std::sort(mySorted.begin(), mySorted.end());
      for (size_t anIndex = 1; anIndex < mySorted.size(); ++anIndex)
      {
        if (mySorted[anIndex].first == mySorted[anIndex - 1].first)
        {
          myTwice = mySorted[anIndex].first;
          break;
        }
      }
    }

    //! The smallest label defined more than once; 0 when none is.
    int32_t Twice() const { return myTwice; }

    //! The entity of theLabel, THE_UNRESOLVED or THE_AMBIGUOUS.
    int32_t Find(int32_t theLabel) const
    {
      if (theLabel <= 0)
      {
        return THE_UNRESOLVED;
      }
      if (myIsDense)
      {
        return size_t(theLabel) < myTable.size() ? myTable[size_t(theLabel)] : THE_UNRESOLVED;
      }
      const auto aFound = std::lower_bound(mySorted.begin(), mySorted.end(), std::make_pair(theLabel, INT32_MIN));
      if (aFound == mySorted.end() || aFound->first != theLabel)
      {
        return THE_UNRESOLVED;
      }
      const auto aNext = aFound + 1;
      return aNext != mySorted.end() && aNext->first == theLabel ? THE_AMBIGUOUS : aFound->second;
    }

  private:
    bool myIsDense = false;
    std::vector<int32_t> myTable;
    std::vector<std::pair<int32_t, int32_t>> mySorted;
    int32_t myTwice = 0;
  };

} // namespace

// Depth-first without recursion: chains are as long as the file makes them.
int64_t CadImportStepScan::FindLoop(const std::vector<size_t>& theFirst, const std::vector<int32_t>& theRefs)
{
  const size_t aNbEntities = theFirst.size() - 1;
  // 0 not seen, 1 on the current path, 2 done.
  std::vector<uint8_t> aState(aNbEntities, 0);
  std::vector<std::pair<int32_t, size_t>> aPath; // entity, its next reference
  for (size_t aRoot = 0; aRoot < aNbEntities; ++aRoot)
  {
    if (aState[aRoot] != 0)
    {
      continue;
    }
    aState[aRoot] = 1;
    aPath.emplace_back(int32_t(aRoot), theFirst[aRoot]);
    while (!aPath.empty())
    {
      std::pair<int32_t, size_t>& aTop = aPath.back();
      if (aTop.second == theFirst[size_t(aTop.first) + 1])
      {
        aState[size_t(aTop.first)] = 2;
        aPath.pop_back();
        continue;
      }
      const int32_t aChild = theRefs[aTop.second++];
      if (aChild < 0)
      {
        continue;
      }
      if (aState[size_t(aChild)] == 1)
      {
        return aChild;
      }
      if (aState[size_t(aChild)] == 0)
      {
        aState[size_t(aChild)] = 1;
        aPath.emplace_back(aChild, theFirst[size_t(aChild)]);
      }
    }
  }
  return -1;
}

namespace
{
  CadImportStepScan::Finding judge(Lexer& theLexer)
  {
    CadImportStepScan::Finding aFinding;
    if (theLexer.IsTooDeep)
    {
      aFinding.Kind = CadImportStepScan::Problem::TooDeep;
      aFinding.Entity = theLexer.IsDeepInEntity ? labelText(theLexer.DeepLabel) : TCollection_AsciiString();
      return aFinding;
    }
    const LabelIndex anIndex(theLexer.Labels);
    if (anIndex.Twice() != 0)
    {
      aFinding.Entity = labelText(anIndex.Twice());
      if (!theLexer.HasScope)
      {
        aFinding.Kind = CadImportStepScan::Problem::DefinedTwice;
        return aFinding;
      }
      // Blocks may define their labels again: only a reference to a label
      // defined nowhere sends OCCT's search into memory it never wrote.
      for (const int32_t aRef : theLexer.Refs)
      {
        if (anIndex.Find(aRef) == THE_UNRESOLVED)
        {
          aFinding.Kind = CadImportStepScan::Problem::MissingInBlocks;
          aFinding.Missing = labelText(aRef);
          return aFinding;
        }
      }
      aFinding.Entity.Clear();
    }
    // OCCT reads a reference to a label the file lacks as the record of that
    // number: the entity whose statement made it, maybe the referring one
    // itself. Blocks make records this scan does not count, so there such a
    // reference is refused. Which of a block's labels a reference means is
    // not followed here: such references take no part in the search for loops.
    const std::vector<int64_t>& aBefore = theLexer.RecordsBefore;
    for (size_t anEntity = 0; anEntity + 1 < theLexer.First.size(); ++anEntity)
    {
      for (size_t aRefIndex = theLexer.First[anEntity]; aRefIndex < theLexer.First[anEntity + 1]; ++aRefIndex)
      {
        int32_t& aRef = theLexer.Refs[aRefIndex];
        const int32_t aFound = anIndex.Find(aRef);
        if (aFound != THE_UNRESOLVED || aRef <= 0 || aRef > theLexer.Records)
        {
          aRef = aFound;
          continue;
        }
        if (theLexer.HasScope)
        {
          aFinding.Kind = CadImportStepScan::Problem::Unresolved;
          aFinding.Entity = labelText(theLexer.Labels[anEntity]);
          aFinding.Missing = labelText(aRef);
          return aFinding;
        }
        // The last entity with fewer records before it than aRef.
        aRef = int32_t(std::upper_bound(aBefore.begin(), aBefore.end(), int64_t(aRef) - 1) - aBefore.begin()) - 1;
      }
    }
    const int64_t aLoop = CadImportStepScan::FindLoop(theLexer.First, theLexer.Refs);
    if (aLoop >= 0)
    {
      aFinding.Kind = CadImportStepScan::Problem::Cycle;
      aFinding.Entity = labelText(theLexer.Labels[size_t(aLoop)]);
    }
    return aFinding;
  }
} // namespace

TCollection_AsciiString CadImportStepScan::Finding::Text() const
{
  switch (Kind)
  {
  case Problem::None:
    break;
  case Problem::TooDeep:
    return (Entity.IsEmpty() ? TCollection_AsciiString("its text") : TCollection_AsciiString("entity ") + Entity)
           + " nests lists more than " + TCollection_AsciiString(THE_MAX_DEPTH) + " deep";
  case Problem::DefinedTwice:
    return TCollection_AsciiString("it defines entity ") + Entity + " twice";
  case Problem::MissingInBlocks:
    return TCollection_AsciiString("it defines entity ") + Entity + " twice and refers to " + Missing
           + ", which it does not define";
  case Problem::Unresolved:
    return TCollection_AsciiString("entity ") + Entity + " refers to " + Missing + ", which it does not define";
  case Problem::Cycle:
    return TCollection_AsciiString("entity ") + Entity + " is defined through itself";
  case Problem::TooLong:
  {
    TCollection_AsciiString aText = TCollection_AsciiString("entity ") + Entity + " starts a chain of "
                                    + TCollection_AsciiString(std::to_string(Length).c_str())
                                    + " references, more than "
                                    + TCollection_AsciiString(std::to_string(THE_MAX_CHAIN).c_str());
    if (NbLevels > 0)
    {
      aText += TCollection_AsciiString(" (") + std::to_string(NbLevels).c_str()
               + (IsMapped ? " nested mapped items)" : " nested assembly levels)");
    }
    return aText;
  }
  case Problem::AssemblyLoop:
  {
    TCollection_AsciiString aText =
      TCollection_AsciiString("assembly ") + Entity + " contains itself through " + Usage + ", which is left out";
    if (NbMore > 0)
    {
      aText += TCollection_AsciiString(" (and ") + std::to_string(NbMore).c_str() + " more such usages)";
    }
    return aText;
  }
  }
  return TCollection_AsciiString();
}

CadImportStepScan::Finding CadImportStepScan::Check(std::istream& theStream)
{
  Lexer aLexer;
  std::vector<char> aBuffer(size_t(1) << 16);
  for (;;)
  {
    theStream.read(aBuffer.data(), std::streamsize(aBuffer.size()));
    const std::streamsize aNbRead = theStream.gcount();
    if (aNbRead <= 0 || !aLexer.Feed(aBuffer.data(), size_t(aNbRead)))
    {
      break;
    }
  }
  aLexer.Finish();
  return judge(aLexer);
}

CadImportStepScan::Finding CadImportStepScan::Check(const char* theData, size_t theSize)
{
  Lexer aLexer;
  aLexer.Feed(theData, theSize);
  aLexer.Finish();
  return judge(aLexer);
}
