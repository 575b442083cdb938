// The header of a PLY file: its lines, their keywords and the callbacks
// registered on its elements.

#include "import/mesh/PlyFile.h"

#include "import/mesh/PlyFileText.h"

#include <climits>
#include <cstring>

namespace
{
  using PlyFileText::isSpace;
  using PlyFileText::parseInteger;
  using PlyFileText::quote;

  const char* const THE_TYPE_NAMES[] = {"int8",    "uint8",   "int16", "uint16", "int32", "uint32",
                                        "float32", "float64", "char",  "uchar",  "short", "ushort",
                                        "int",     "uint",    "float", "double", "list"};

  //! Splits a header line at blanks.
  std::vector<std::string> splitWords(const std::string& theLine)
  {
    std::vector<std::string> aWords;
    size_t aPos = 0;
    while (aPos < theLine.size())
    {
      while (aPos < theLine.size() && isSpace(theLine[aPos]))
        ++aPos;
      const size_t aStart = aPos;
      while (aPos < theLine.size() && !isSpace(theLine[aPos]))
        ++aPos;
      if (aPos > aStart)
      {
        aWords.push_back(theLine.substr(aStart, aPos - aStart));
      }
    }
    return aWords;
  }

  //! Text after the keyword and one blank ("comment text").
  std::string textAfterKeyword(const std::string& theLine, size_t theKeywordLen)
  {
    return theLine.size() > theKeywordLen + 1 ? theLine.substr(theKeywordLen + 1) : std::string();
  }
}

PlyFile::Type PlyFile::TypeFromName(const std::string& theName)
{
  for (int aType = Type_Int8; aType < Type_List; ++aType)
  {
    if (theName == THE_TYPE_NAMES[aType])
    {
      return Type(aType);
    }
  }
  return Type_Invalid;
}

const char* PlyFile::TypeName(Type theType)
{
  return theType >= Type_Int8 && theType <= Type_List ? THE_TYPE_NAMES[theType] : "?";
}

bool PlyFile::readHeaderLine(std::string& theLine)
{
  theLine.clear();
  for (;;)
  {
    if (myBufPos == myBufEnd && !fillBuffer(1))
    {
      return fail("header ends before \"end_header\"");
    }
    const char aChar = myBuffer[myBufPos++];
    if (aChar == '\n')
    {
      break;
    }
    if (aChar == '\0')
    {
      return fail("header holds a NUL byte");
    }
    theLine.push_back(aChar);
    if (theLine.size() > THE_MAX_HEADER_LINE)
    {
      return fail("header line longer than " + std::to_string(THE_MAX_HEADER_LINE) + " bytes");
    }
  }
  if (myBufferOffset + myBufPos > THE_MAX_HEADER_SIZE)
  {
    return fail("header longer than " + std::to_string(THE_MAX_HEADER_SIZE) + " bytes");
  }
  if (!theLine.empty() && theLine.back() == '\r')
  {
    theLine.pop_back();
  }
  return true;
}

bool PlyFile::ReadHeader()
{
  if (myFile == nullptr)
  {
    return fail("file is not open");
  }
  if (myHasHeader)
  {
    return fail("header already read");
  }
  // check the magic before reading a "line": a binary file may have no line end for megabytes
  fillBuffer(5);
  const char* aData = myBuffer.data() + myBufPos;
  const size_t aHave = myBufEnd - myBufPos;
  if (aHave >= 4 && std::memcmp(aData, "ply\n", 4) == 0)
  {
    myBufPos += 4;
  }
  else if (aHave >= 5 && std::memcmp(aData, "ply\r\n", 5) == 0)
  {
    myBufPos += 5;
  }
  else
  {
    return fail("not a PLY file: the first line is not \"ply\"");
  }

  myHasFormat = false;
  std::string aLine;
  for (int aLineNo = 2;; ++aLineNo)
  {
    bool isEnd = false;
    if (!readHeaderLine(aLine) || !parseHeaderLine(aLine, isEnd))
    {
      myError = "header line " + std::to_string(aLineNo) + ": " + myError;
      return false;
    }
    if (isEnd)
    {
      break;
    }
  }
  myHasHeader = true;
  return true;
}

bool PlyFile::parseHeaderLine(const std::string& theLine, bool& theIsEnd)
{
  theIsEnd = false;
  const std::vector<std::string> aWords = splitWords(theLine);
  const std::string aKey = aWords.empty() ? std::string() : aWords[0];
  if ((aKey == "element" || aKey == "end_header") && !myHasFormat)
  {
    return fail(quote(aKey) + " before the \"format\" line");
  }
  if (aKey == "end_header")
  {
    if (aWords.size() != 1)
    {
      return fail("unexpected text after \"end_header\"");
    }
    theIsEnd = true;
    return true;
  }
  if (aKey == "comment")
  {
    myComments.push_back(textAfterKeyword(theLine, 7));
    return true;
  }
  if (aKey == "obj_info")
  {
    myObjInfos.push_back(textAfterKeyword(theLine, 8));
    return true;
  }
  if (aKey == "format")
  {
    return parseFormatLine(aWords);
  }
  if (aKey == "element")
  {
    return parseElementLine(aWords);
  }
  if (aKey == "property")
  {
    return parsePropertyLine(aWords);
  }
  if (myElements.empty())
  {
    // some exporters write a free text line between "format" and the first element
    myWarnings.push_back("header line without keyword read as a comment: " + theLine);
    myComments.push_back(theLine);
    return true;
  }
  return fail("unknown header line " + quote(theLine.substr(0, 80)));
}

bool PlyFile::parseFormatLine(const std::vector<std::string>& theWords)
{
  if (myHasFormat)
  {
    return fail("second \"format\" line");
  }
  if (theWords.size() != 3)
  {
    return fail("malformed \"format\" line");
  }
  myHasFormat = true;
  if (theWords[1] == "ascii")
    myStorage = Storage_Ascii;
  else if (theWords[1] == "binary_little_endian")
    myStorage = Storage_BinaryLittleEndian;
  else if (theWords[1] == "binary_big_endian")
    myStorage = Storage_BinaryBigEndian;
  else
  {
    return fail("unknown format " + quote(theWords[1]));
  }
  if (theWords[2] != "1.0")
  {
    return fail("unsupported format version " + quote(theWords[2]));
  }
  return true;
}

bool PlyFile::parseElementLine(const std::vector<std::string>& theWords)
{
  if (theWords.size() != 3)
  {
    return fail("malformed \"element\" line");
  }
  int64_t aCount = 0;
  if (!parseInteger(theWords[2].c_str(), theWords[2].size(), aCount) || aCount < 0 || aCount > INT_MAX)
  {
    return fail("element " + quote(theWords[1]) + ": invalid instance count " + quote(theWords[2]));
  }
  Element anElem;
  anElem.Name = theWords[1];
  anElem.Count = int(aCount);
  myElements.push_back(anElem);
  return true;
}

bool PlyFile::parsePropertyLine(const std::vector<std::string>& theWords)
{
  if (myElements.empty())
  {
    return fail("\"property\" before any \"element\"");
  }
  Element& anElem = myElements.back();
  Property aProp;
  if (theWords.size() == 3)
  {
    aProp.PropType = TypeFromName(theWords[1]);
    aProp.Name = theWords[2];
    if (aProp.PropType == Type_Invalid)
    {
      return fail("element " + quote(anElem.Name) + ": unknown type " + quote(theWords[1]) + " of property "
                  + quote(aProp.Name));
    }
  }
  else if (theWords.size() == 5 && theWords[1] == "list")
  {
    aProp.PropType = Type_List;
    aProp.LengthType = TypeFromName(theWords[2]);
    aProp.ValueType = TypeFromName(theWords[3]);
    aProp.Name = theWords[4];
    if (aProp.LengthType == Type_Invalid || aProp.ValueType == Type_Invalid)
    {
      return fail("element " + quote(anElem.Name) + ": unknown list type of property " + quote(aProp.Name));
    }
    if (!IsIntegerType(aProp.LengthType))
    {
      return fail("element " + quote(anElem.Name) + ": list length type " + quote(theWords[2]) + " of property "
                  + quote(aProp.Name) + " is not an integer type");
    }
  }
  else
  {
    return fail("malformed \"property\" line");
  }
  anElem.Properties.push_back(aProp);
  return true;
}

int PlyFile::SetReadCallback(const char* theElement, const char* theProperty, ReadCallback theCallback,
                             void* theUserData, long theIData)
{
  for (Element& anElem : myElements)
  {
    if (anElem.Name != theElement)
    {
      continue;
    }
    for (Property& aProp : anElem.Properties)
    {
      if (aProp.Name == theProperty)
      {
        aProp.Callback = theCallback;
        aProp.UserData = theUserData;
        aProp.IData = theIData;
        return anElem.Count;
      }
    }
    return 0;
  }
  return 0;
}
