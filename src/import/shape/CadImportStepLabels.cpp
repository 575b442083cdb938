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

    // OCCT takes no label of more digits.
    static constexpr int THE_MAX_DIGITS = 18;

    static bool isWordChar(char theChar)
    {
      return (theChar >= 'A' && theChar <= 'Z') || (theChar >= 'a' && theChar <= 'z')
             || (theChar >= '0' && theChar <= '9') || theChar == '_' || theChar == '-';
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
          myLabel = myLabel * 10 + uint64_t(theChar - '0');
          ++myNbDigits;
          return true;
        }
        if (myNbDigits == 0 || myNbDigits > THE_MAX_DIGITS)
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
        if (!theOnLabel(myLabel, theChar == '='))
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
    std::string myWord; //!< letters, digits, '_' and '-' read last in the entity text
  };

  //! Feeds theStream from its current place to its end through a new scan;
  //! false when theOnLabel stopped it.
  template <class OnLabel> bool scanStream(std::istream& theStream, const OnLabel& theOnLabel)
  {
    LabelScan aScan;
    std::vector<char> aBuffer(size_t(1) << 16);
    for (;;)
    {
      theStream.read(aBuffer.data(), std::streamsize(aBuffer.size()));
      const std::streamsize aNbRead = theStream.gcount();
      if (aNbRead <= 0)
      {
        // A label that ends the text ends there: it is no definition.
        return aScan.Feed(";", 1, theOnLabel);
      }
      if (!aScan.Feed(aBuffer.data(), size_t(aNbRead), theOnLabel))
      {
        return false;
      }
    }
  }

  TCollection_AsciiString labelText(uint64_t theLabel)
  {
    return TCollection_AsciiString("#") + TCollection_AsciiString(std::to_string(theLabel).c_str());
  }
} // namespace

bool CadImportStepLabels::FindTwiceWithMissing(std::istream& theStream, TCollection_AsciiString& theTwice,
                                               TCollection_AsciiString& theMissing)
{
  const std::istream::pos_type aStart = theStream.tellg();
  std::vector<uint64_t> aDefined;
  scanStream(theStream,
             [&aDefined](uint64_t theLabel, bool theIsDefinition)
             {
               if (theIsDefinition)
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
  const uint64_t aTwiceLabel = *aTwice;
  aDefined.erase(std::unique(aDefined.begin(), aDefined.end()), aDefined.end());

  // Rare: a damaged file. Read again for the references.
  theStream.clear();
  theStream.seekg(aStart);
  uint64_t aMissing = 0;
  const bool isComplete =
    scanStream(theStream,
               [&](uint64_t theLabel, bool theIsDefinition)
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
    return false;
  }
  theTwice = labelText(aTwiceLabel);
  theMissing = labelText(aMissing);
  return true;
}
