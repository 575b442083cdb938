#include "import/shape/CadImportStepLabels.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace
{
  //! Reads the text of a STEP file as it comes and reports each entity label
  //! as OCCT's reader tokenises it: "#12" followed by '=' (blanks and tabs
  //! between) defines entity 12, any other "#12" refers to it. A string ends
  //! only at a quote followed by ',' or ')' (blanks and line breaks between):
  //! every other quote is part of it. Comments are skipped, and so is all
  //! that follows the END-ISO line.
  class LabelScan
  {
  public:
    //! Whether the text opens a block with its own labels (&SCOPE).
    bool HasScope() const { return myHasScope; }

    //! theOnLabel(label, isDefinition) is called for each label; it returns
    //! false to stop the scan.
    template <class OnLabel> bool Feed(const char* theData, size_t theSize, const OnLabel& theOnLabel)
    {
      for (const char* aPos = theData; aPos != theData + theSize; ++aPos)
      {
        if (myMode == Mode::End)
        {
          return true;
        }
        if (!feed(*aPos, theOnLabel))
        {
          return false;
        }
      }
      return true;
    }

  private:
    enum class Mode
    {
      Code,        //!< entity text
      Slash,       //!< a '/' that may open a comment
      Comment,     //!< inside /* */
      CommentStar, //!< '*' inside a comment
      String,      //!< inside '...'
      StringQuote, //!< a quote inside a string, then blanks: its end when ',' or ')' comes next
      Label,       //!< the digits after '#'
      AfterLabel,  //!< blanks after a label: a definition when '=' comes next
      End          //!< past the END-ISO line
    };

    // OCCT reads a label's digits as a long, saturated, then keeps its low 32
    // bits as a signed int.
    static constexpr uint64_t THE_MAX_LONG = uint64_t(INT64_MAX);

    //! The number OCCT takes for the label read: 0 or less for none it maps.
    int64_t occtLabel() const
    {
      return myLabel > THE_MAX_LONG ? -1 : int64_t(int32_t(uint32_t(myLabel & 0xFFFFFFFFu)));
    }

    static bool isWordChar(char theChar)
    {
      return (theChar >= 'A' && theChar <= 'Z') || (theChar >= 'a' && theChar <= 'z')
             || (theChar >= '0' && theChar <= '9') || theChar == '_' || theChar == '-' || theChar == '&';
    }

    //! Whether the word read last is theText, in any case.
    bool isWord(const char* theText) const
    {
      size_t anIndex = 0;
      for (; anIndex < myWord.size() && theText[anIndex] != '\0'; ++anIndex)
      {
        char aChar = myWord[anIndex];
        if (aChar >= 'a' && aChar <= 'z')
        {
          aChar = char(aChar - 'a' + 'A');
        }
        if (aChar != theText[anIndex])
        {
          return false;
        }
      }
      return anIndex == myWord.size() && theText[anIndex] == '\0';
    }

    //! Whether the word just before a ';' is END-ISO followed by digits and dashes.
    bool isEndWord() const
    {
      static const char THE_END[] = "END-ISO";
      const size_t aLength = sizeof(THE_END) - 1;
      if (myWord.size() < aLength)
      {
        return false;
      }
      for (size_t anIndex = 0; anIndex < myWord.size(); ++anIndex)
      {
        char aChar = myWord[anIndex];
        if (anIndex >= aLength)
        {
          if ((aChar < '0' || aChar > '9') && aChar != '-')
          {
            return false;
          }
          continue;
        }
        if (aChar >= 'a' && aChar <= 'z')
        {
          aChar = char(aChar - 'a' + 'A');
        }
        if (aChar != THE_END[anIndex])
        {
          return false;
        }
      }
      return true;
    }

    template <class OnLabel> bool feed(char theChar, const OnLabel& theOnLabel)
    {
      switch (myMode)
      {
      case Mode::End:
        return true;
      case Mode::Comment:
        if (theChar == '*')
        {
          myMode = Mode::CommentStar;
        }
        return true;
      case Mode::CommentStar:
        myMode = theChar == '/' ? Mode::Code : (theChar == '*' ? Mode::CommentStar : Mode::Comment);
        return true;
      case Mode::String:
        if (theChar == '\'')
        {
          myMode = Mode::StringQuote;
        }
        return true;
      case Mode::StringQuote:
        // OCCT's rule lets blanks, line breaks and double quotes come between.
        if (theChar == ' ' || theChar == '\n' || theChar == '\r' || theChar == '"' || theChar == '\'')
        {
          return true;
        }
        if (theChar != ',' && theChar != ')')
        {
          myMode = Mode::String;
          return true;
        }
        myMode = Mode::Code;
        break;
      case Mode::Slash:
        if (theChar == '*')
        {
          myMode = Mode::Comment;
          return true;
        }
        myMode = Mode::Code;
        break;
      case Mode::Label:
        if (theChar >= '0' && theChar <= '9')
        {
          const uint64_t aDigit = uint64_t(theChar - '0');
          myLabel = myLabel > (THE_MAX_LONG - aDigit) / 10 ? THE_MAX_LONG + 1 : myLabel * 10 + aDigit;
          ++myNbDigits;
          return true;
        }
        if (myNbDigits == 0)
        {
          myMode = Mode::Code;
          break;
        }
        myMode = Mode::AfterLabel;
        [[fallthrough]];
      case Mode::AfterLabel:
        if (theChar == ' ' || theChar == '\t')
        {
          return true;
        }
        myMode = Mode::Code;
        if (!theOnLabel(occtLabel(), theChar == '='))
        {
          return false;
        }
        break;
      case Mode::Code:
        break;
      }
      if (isWordChar(theChar))
      {
        if (myWord.size() < THE_MAX_WORD)
        {
          myWord.push_back(theChar);
        }
        return true;
      }
      if (theChar == ';' && isEndWord())
      {
        myMode = Mode::End;
        return true;
      }
      myHasScope = myHasScope || isWord("&SCOPE");
      myWord.clear();
      switch (theChar)
      {
      case '\'':
        myMode = Mode::String;
        break;
      case '/':
        myMode = Mode::Slash;
        break;
      case '#':
        myMode = Mode::Label;
        myLabel = 0;
        myNbDigits = 0;
        break;
      default:
        break;
      }
      return true;
    }

    // Enough for "END-ISO-10303-21" and more.
    static constexpr size_t THE_MAX_WORD = 64;

    Mode myMode = Mode::Code;
    uint64_t myLabel = 0;
    int myNbDigits = 0;
    std::string myWord; //!< letters, digits, '_', '-' and '&' read last in the entity text
    bool myHasScope = false;
  };

  //! Feeds theStream from its current place to its end through theScan;
  //! false when theOnLabel stopped it.
  template <class OnLabel> bool scanStream(std::istream& theStream, LabelScan& theScan, const OnLabel& theOnLabel)
  {
    std::vector<char> aBuffer(size_t(1) << 16);
    for (;;)
    {
      theStream.read(aBuffer.data(), std::streamsize(aBuffer.size()));
      const std::streamsize aNbRead = theStream.gcount();
      if (aNbRead <= 0)
      {
        // A label that ends the text ends there: it is no definition.
        return theScan.Feed(";", 1, theOnLabel);
      }
      if (!theScan.Feed(aBuffer.data(), size_t(aNbRead), theOnLabel))
      {
        return false;
      }
    }
  }

  TCollection_AsciiString labelText(int64_t theLabel)
  {
    return TCollection_AsciiString("#") + TCollection_AsciiString(std::to_string(theLabel).c_str());
  }
} // namespace

bool CadImportStepLabels::FindLabelDefinedTwice(std::istream& theStream, TCollection_AsciiString& theTwice,
                                                TCollection_AsciiString& theMissing)
{
  const std::istream::pos_type aStart = theStream.tellg();
  std::vector<int64_t> aDefined;
  LabelScan aScan;
  scanStream(theStream, aScan,
             [&aDefined](int64_t theLabel, bool theIsDefinition)
             {
               // OCCT maps no other labels: it neither finds them twice nor resolves them.
               if (theIsDefinition && theLabel > 0)
               {
                 aDefined.push_back(theLabel);
               }
               return true;
             });
  std::sort(aDefined.begin(), aDefined.end());
  const auto aTwice = std::adjacent_find(aDefined.begin(), aDefined.end());
  if (aTwice == aDefined.end())
  {
    // Each label once: OCCT resolves every reference through its map.
    return false;
  }
  theTwice = labelText(*aTwice);
  theMissing.Clear();
  if (!aScan.HasScope())
  {
    return true;
  }

  // Blocks may define a label again: only a reference to a label defined
  // nowhere sends OCCT's search into unwritten memory. Read again for it.
  aDefined.erase(std::unique(aDefined.begin(), aDefined.end()), aDefined.end());
  theStream.clear();
  theStream.seekg(aStart);
  int64_t aMissing = 0;
  LabelScan aRescan;
  const bool isComplete =
    scanStream(theStream, aRescan,
               [&](int64_t theLabel, bool theIsDefinition)
               {
                 if (theIsDefinition || std::binary_search(aDefined.begin(), aDefined.end(), theLabel))
                 {
                   return true;
                 }
                 aMissing = theLabel;
                 return false;
               });
  if (isComplete)
  {
    theTwice.Clear();
    return false;
  }
  theMissing = labelText(aMissing);
  return true;
}
