#include "import/mesh/PlyFile.h"

#include "import/ModelFile.h"
#include "import/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
  // Large enough for any header line and token, small enough to stay in cache.
  constexpr size_t THE_BUFFER_SIZE = 1 << 20;

  const char* const THE_TYPE_NAMES[] = {"int8",    "uint8",   "int16", "uint16", "int32", "uint32",
                                        "float32", "float64", "char",  "uchar",  "short", "ushort",
                                        "int",     "uint",    "float", "double", "list"};

  inline bool isSpace(char theChar)
  {
    return theChar == ' ' || theChar == '\t' || theChar == '\n' || theChar == '\r' || theChar == '\v'
           || theChar == '\f';
  }

  inline bool isHostBigEndian()
  {
    const uint16_t aProbe = 1;
    unsigned char aFirst = 0;
    std::memcpy(&aFirst, &aProbe, 1);
    return aFirst == 0;
  }

  inline uint16_t byteSwap(uint16_t theVal) { return uint16_t((theVal >> 8) | (theVal << 8)); }
  inline uint32_t byteSwap(uint32_t theVal)
  {
    return (theVal >> 24) | ((theVal >> 8) & 0x0000FF00u) | ((theVal << 8) & 0x00FF0000u) | (theVal << 24);
  }
  inline uint64_t byteSwap(uint64_t theVal)
  {
    return (uint64_t(byteSwap(uint32_t(theVal))) << 32) | byteSwap(uint32_t(theVal >> 32));
  }

  //! Bytes of an unsigned word in file order, turned into host order.
  template <typename TheWord> inline TheWord loadWord(const char* theData, bool theToSwap)
  {
    TheWord aWord;
    std::memcpy(&aWord, theData, sizeof(TheWord));
    return theToSwap ? byteSwap(aWord) : aWord;
  }

  //! Decodes one binary scalar; the type must be a scalar type.
  inline double decodeBinary(const char* theData, PlyFile::Type theType, bool theToSwap)
  {
    switch (theType)
    {
    case PlyFile::Type_Int8:
    case PlyFile::Type_Char:
      return double(int8_t(theData[0]));
    case PlyFile::Type_Uint8:
    case PlyFile::Type_Uchar:
      return double(uint8_t(theData[0]));
    case PlyFile::Type_Int16:
    case PlyFile::Type_Short:
      return double(int16_t(loadWord<uint16_t>(theData, theToSwap)));
    case PlyFile::Type_Uint16:
    case PlyFile::Type_Ushort:
      return double(loadWord<uint16_t>(theData, theToSwap));
    case PlyFile::Type_Int32:
    case PlyFile::Type_Int:
      return double(int32_t(loadWord<uint32_t>(theData, theToSwap)));
    case PlyFile::Type_Uint32:
    case PlyFile::Type_Uint:
      return double(loadWord<uint32_t>(theData, theToSwap));
    case PlyFile::Type_Float32:
    case PlyFile::Type_Float:
    {
      const uint32_t aBits = loadWord<uint32_t>(theData, theToSwap);
      float aVal;
      std::memcpy(&aVal, &aBits, 4);
      return double(aVal);
    }
    case PlyFile::Type_Float64:
    case PlyFile::Type_Double:
    {
      const uint64_t aBits = loadWord<uint64_t>(theData, theToSwap);
      double aVal;
      std::memcpy(&aVal, &aBits, 8);
      return aVal;
    }
    default:
      return 0.0;
    }
  }

  //! Integer range of an integer type.
  void integerRange(PlyFile::Type theType, int64_t& theMin, int64_t& theMax)
  {
    switch (theType)
    {
    case PlyFile::Type_Int8:
    case PlyFile::Type_Char:
      theMin = INT8_MIN;
      theMax = INT8_MAX;
      return;
    case PlyFile::Type_Uint8:
    case PlyFile::Type_Uchar:
      theMin = 0;
      theMax = UINT8_MAX;
      return;
    case PlyFile::Type_Int16:
    case PlyFile::Type_Short:
      theMin = INT16_MIN;
      theMax = INT16_MAX;
      return;
    case PlyFile::Type_Uint16:
    case PlyFile::Type_Ushort:
      theMin = 0;
      theMax = UINT16_MAX;
      return;
    case PlyFile::Type_Int32:
    case PlyFile::Type_Int:
      theMin = INT32_MIN;
      theMax = INT32_MAX;
      return;
    default:
      theMin = 0;
      theMax = UINT32_MAX;
      return;
    }
  }

  //! Parses a whole token as a decimal integer (optional sign); false on any other character or overflow.
  bool parseInteger(const char* theText, size_t theLen, int64_t& theValue)
  {
    size_t aPos = 0;
    bool isNegative = false;
    if (aPos < theLen && (theText[aPos] == '+' || theText[aPos] == '-'))
    {
      isNegative = theText[aPos] == '-';
      ++aPos;
    }
    if (aPos == theLen)
    {
      return false;
    }
    uint64_t aVal = 0;
    for (; aPos < theLen; ++aPos)
    {
      const char aChar = theText[aPos];
      if (aChar < '0' || aChar > '9')
      {
        return false;
      }
      aVal = aVal * 10 + uint64_t(aChar - '0');
      if (aVal > (uint64_t(1) << 40))
      {
        return false; // far beyond every PLY integer type
      }
    }
    theValue = isNegative ? -int64_t(aVal) : int64_t(aVal);
    return true;
  }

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

  std::string quote(const std::string& theText) { return "\"" + theText + "\""; }
}

PlyFile::PlyFile() { myToken[0] = '\0'; }

PlyFile::~PlyFile() { Close(); }

bool PlyFile::Open(const char* thePath)
{
  Close();
  myElements.clear();
  myComments.clear();
  myObjInfos.clear();
  myWarnings.clear();
  myError.clear();
  myHasHeader = false;
  myBufPos = myBufEnd = 0;
  myBufferOffset = 0;
  myIsEof = false;

  // A FIFO, device or folder is refused before anything could block on it.
  int64_t aSize = 0;
  myFile = ModelFile::OpenFile(thePath, &aSize);
  if (myFile == nullptr)
  {
    return fail("Unable to open file (missing, unreadable or not a regular file)");
  }
  myFileSize = uint64_t(aSize);
  myBuffer.resize(THE_BUFFER_SIZE);
  return true;
}

void PlyFile::Close()
{
  if (myFile != nullptr)
  {
    std::fclose(myFile);
    myFile = nullptr;
  }
  std::vector<char>().swap(myBuffer);
  myBufPos = myBufEnd = 0;
}

bool PlyFile::fail(const std::string& theText)
{
  myError = theText;
  return false;
}

bool PlyFile::failAt(const Element& theElem, int theInstance, const std::string& theText)
{
  return fail("element " + quote(theElem.Name) + ", instance " + std::to_string(theInstance) + " of "
              + std::to_string(theElem.Count) + ": " + theText);
}

bool PlyFile::fillBuffer(size_t theNeeded)
{
  if (myBufEnd - myBufPos >= theNeeded)
  {
    return true;
  }
  const size_t aLeft = myBufEnd - myBufPos;
  if (myBufPos > 0)
  {
    std::memmove(myBuffer.data(), myBuffer.data() + myBufPos, aLeft);
    myBufferOffset += myBufPos;
    myBufPos = 0;
    myBufEnd = aLeft;
  }
  while (myBufEnd < theNeeded && !myIsEof && myFile != nullptr)
  {
    const size_t aGot = std::fread(myBuffer.data() + myBufEnd, 1, myBuffer.size() - myBufEnd, myFile);
    if (aGot == 0)
    {
      myIsEof = true;
      break;
    }
    myBufEnd += aGot;
  }
  return myBufEnd - myBufPos >= theNeeded;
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

bool PlyFile::IsIntegerType(Type theType) { return theType < Type_List && !IsFloatType(theType); }

bool PlyFile::IsFloatType(Type theType)
{
  return theType == Type_Float32 || theType == Type_Float64 || theType == Type_Float || theType == Type_Double;
}

int PlyFile::TypeSize(Type theType)
{
  switch (theType)
  {
  case Type_Int8:
  case Type_Uint8:
  case Type_Char:
  case Type_Uchar:
    return 1;
  case Type_Int16:
  case Type_Uint16:
  case Type_Short:
  case Type_Ushort:
    return 2;
  case Type_Int32:
  case Type_Uint32:
  case Type_Int:
  case Type_Uint:
  case Type_Float32:
  case Type_Float:
    return 4;
  case Type_Float64:
  case Type_Double:
    return 8;
  default:
    return 0;
  }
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
    if (myHasFormat)
    {
      return fail("second \"format\" line");
    }
    if (aWords.size() != 3)
    {
      return fail("malformed \"format\" line");
    }
    myHasFormat = true;
    if (aWords[1] == "ascii")
      myStorage = Storage_Ascii;
    else if (aWords[1] == "binary_little_endian")
      myStorage = Storage_BinaryLittleEndian;
    else if (aWords[1] == "binary_big_endian")
      myStorage = Storage_BinaryBigEndian;
    else
    {
      return fail("unknown format " + quote(aWords[1]));
    }
    if (aWords[2] != "1.0")
    {
      return fail("unsupported format version " + quote(aWords[2]));
    }
    return true;
  }
  if (aKey == "element")
  {
    if (aWords.size() != 3)
    {
      return fail("malformed \"element\" line");
    }
    int64_t aCount = 0;
    if (!parseInteger(aWords[2].c_str(), aWords[2].size(), aCount) || aCount < 0 || aCount > INT_MAX)
    {
      return fail("element " + quote(aWords[1]) + ": invalid instance count " + quote(aWords[2]));
    }
    Element anElem;
    anElem.Name = aWords[1];
    anElem.Count = int(aCount);
    myElements.push_back(anElem);
    return true;
  }
  if (aKey == "property")
  {
    if (myElements.empty())
    {
      return fail("\"property\" before any \"element\"");
    }
    Element& anElem = myElements.back();
    Property aProp;
    if (aWords.size() == 3)
    {
      aProp.PropType = TypeFromName(aWords[1]);
      aProp.Name = aWords[2];
      if (aProp.PropType == Type_Invalid)
      {
        return fail("element " + quote(anElem.Name) + ": unknown type " + quote(aWords[1]) + " of property "
                    + quote(aProp.Name));
      }
    }
    else if (aWords.size() == 5 && aWords[1] == "list")
    {
      aProp.PropType = Type_List;
      aProp.LengthType = TypeFromName(aWords[2]);
      aProp.ValueType = TypeFromName(aWords[3]);
      aProp.Name = aWords[4];
      if (aProp.LengthType == Type_Invalid || aProp.ValueType == Type_Invalid)
      {
        return fail("element " + quote(anElem.Name) + ": unknown list type of property " + quote(aProp.Name));
      }
      if (!IsIntegerType(aProp.LengthType))
      {
        return fail("element " + quote(anElem.Name) + ": list length type " + quote(aWords[2]) + " of property "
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
  if (myElements.empty())
  {
    // some exporters write a free text line between "format" and the first element
    myWarnings.push_back("header line without keyword read as a comment: " + theLine);
    myComments.push_back(theLine);
    return true;
  }
  return fail("unknown header line " + quote(theLine.substr(0, 80)));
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

bool PlyFile::Read()
{
  if (myFile == nullptr)
  {
    return fail("file is not open");
  }
  if (!myHasHeader)
  {
    return fail("header has not been read");
  }
  myHasHeader = false; // the data can be read once
  myToSwap = (myStorage == Storage_BinaryBigEndian) != isHostBigEndian();
  return myStorage == Storage_Ascii ? readData<false>() : readData<true>();
}

int64_t PlyFile::MaxInstances(const Element& theElem) const
{
  uint64_t aMinBytes = 0;
  for (const Property& aProp : theElem.Properties)
  {
    if (myStorage == Storage_Ascii)
    {
      aMinBytes += 2;
    }
    else
    {
      aMinBytes += uint64_t(TypeSize(aProp.PropType == Type_List ? aProp.LengthType : aProp.PropType));
    }
  }
  return int64_t(remainingBytes() / std::max<uint64_t>(aMinBytes, 1));
}

bool PlyFile::checkListLength(double theLength, int theBytesPerValue, int& theResult)
{
  if (theLength < 0.0)
  {
    return fail("negative list length " + std::to_string(int64_t(theLength)));
  }
  if (theLength > double(INT_MAX) || theLength * theBytesPerValue > double(remainingBytes()))
  {
    return fail("list length " + std::to_string(uint64_t(theLength)) + " exceeds the rest of the file");
  }
  theResult = int(theLength);
  return true;
}

bool PlyFile::parseToken(Type theType, const char* theToken, size_t theLen, double& theValue) const
{
  if (IsFloatType(theType))
  {
    double aVal = 0.0;
    const char* anEnd = NumberText::Read(theToken, theToken + theLen, aVal);
    if (anEnd == theToken)
    {
      return false;
    }
    if (anEnd < theToken + theLen && *anEnd == '#')
    {
      // "1.#QNAN", "-1.#IND", "1.#INF" as written by some runtimes
      theValue = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    if (anEnd != theToken + theLen)
    {
      return false;
    }
    const bool isSingle = theType == Type_Float32 || theType == Type_Float;
    const double aMax = isSingle ? double(std::numeric_limits<float>::max()) : std::numeric_limits<double>::max();
    if (std::fabs(aVal) > aMax)
    {
      return false; // NaN passes, infinity and overflow do not
    }
    // a single-precision value reads the same from text as from binary
    theValue = isSingle ? double(float(aVal)) : aVal;
    return true;
  }
  int64_t aVal = 0;
  if (!parseInteger(theToken, theLen, aVal))
  {
    return false;
  }
  int64_t aMin = 0, aMax = 0;
  integerRange(theType, aMin, aMax);
  if (aVal < aMin || aVal > aMax)
  {
    return false;
  }
  theValue = double(aVal);
  return true;
}

int PlyFile::nextToken(const char*& theToken, size_t& theLen)
{
  for (;;)
  {
    if (myBufPos == myBufEnd && !fillBuffer(1))
    {
      return 1;
    }
    if (!isSpace(myBuffer[myBufPos]))
    {
      break;
    }
    ++myBufPos;
  }
  // Nearly every token lies whole in the buffer: it is read in place.
  const char* aData = myBuffer.data();
  size_t anEnd = myBufPos;
  while (anEnd < myBufEnd && !isSpace(aData[anEnd]))
  {
    ++anEnd;
  }
  if (anEnd < myBufEnd || myIsEof)
  {
    theLen = anEnd - myBufPos;
    if (theLen > THE_MAX_TOKEN)
    {
      return 2;
    }
    theToken = aData + myBufPos;
    myBufPos = anEnd;
    return 0;
  }
  // The token runs on past the buffer: copied while the buffer is refilled.
  theLen = 0;
  for (;;)
  {
    if (myBufPos == myBufEnd && !fillBuffer(1))
    {
      break;
    }
    const char aChar = myBuffer[myBufPos];
    if (isSpace(aChar))
    {
      break;
    }
    if (theLen == THE_MAX_TOKEN)
    {
      return 2;
    }
    myToken[theLen++] = aChar;
    ++myBufPos;
  }
  myToken[theLen] = '\0';
  theToken = myToken;
  return 0;
}

template <bool IsBinary>
bool PlyFile::readValue(Type theType, const Element& theElem, int theInstance, const Property& theProp,
                        double& theValue)
{
  if (IsBinary)
  {
    const size_t aSize = size_t(TypeSize(theType));
    if (myBufEnd - myBufPos < aSize && !fillBuffer(aSize))
    {
      return failAt(theElem, theInstance, "unexpected end of file in property " + quote(theProp.Name));
    }
    theValue = decodeBinary(myBuffer.data() + myBufPos, theType, myToSwap);
    myBufPos += aSize;
    return true;
  }

  const char* aToken = nullptr;
  size_t aLen = 0;
  const int aRes = nextToken(aToken, aLen);
  if (aRes != 0)
  {
    return failAt(theElem, theInstance,
                  (aRes == 1 ? "unexpected end of file in property " : "over-long value in property ")
                    + quote(theProp.Name));
  }
  if (!parseToken(theType, aToken, aLen, theValue))
  {
    return failAt(theElem, theInstance,
                  "invalid " + std::string(TypeName(theType)) + " value "
                    + quote(std::string(aToken, std::min<size_t>(aLen, 40))) + " in property " + quote(theProp.Name));
  }
  return true;
}

bool PlyFile::skipElement(const Element& theElem, uint64_t theInstSize)
{
  const uint64_t aNeed = theInstSize * uint64_t(theElem.Count);
  if (aNeed > remainingBytes())
  {
    return failAt(theElem, int(remainingBytes() / theInstSize), "unexpected end of file");
  }
  for (uint64_t aLeft = aNeed; aLeft > 0;)
  {
    if (myBufPos == myBufEnd && !fillBuffer(1))
    {
      return failAt(theElem, int((aNeed - aLeft) / theInstSize), "unexpected end of file");
    }
    const uint64_t aTake = std::min<uint64_t>(aLeft, myBufEnd - myBufPos);
    myBufPos += size_t(aTake);
    aLeft -= aTake;
  }
  return true;
}

template <bool IsBinary> bool PlyFile::readData()
{
  Argument anArg;
  for (const Element& anElem : myElements)
  {
    if (anElem.Properties.empty() || anElem.Count == 0)
    {
      continue;
    }
    anArg.Elem = &anElem;

    if (IsBinary)
    {
      // an element of fixed-size instances that nobody listens to is skipped whole
      bool isFixed = true, isHeard = false;
      uint64_t anInstSize = 0;
      for (const Property& aProp : anElem.Properties)
      {
        isFixed = isFixed && aProp.PropType != Type_List;
        isHeard = isHeard || aProp.Callback != nullptr;
        anInstSize += uint64_t(TypeSize(aProp.PropType));
      }
      if (isFixed && !isHeard)
      {
        if (!skipElement(anElem, anInstSize))
        {
          return false;
        }
        continue;
      }
    }

    for (int anInst = 0; anInst < anElem.Count; ++anInst)
    {
      anArg.Instance = anInst;
      for (const Property& aProp : anElem.Properties)
      {
        anArg.Prop = &aProp;
        anArg.UserData = aProp.UserData;
        anArg.IData = aProp.IData;
        const bool isList = aProp.PropType == Type_List;
        double aValue = 0.0;
        if (!readValue<IsBinary>(isList ? aProp.LengthType : aProp.PropType, anElem, anInst, aProp, aValue))
        {
          return false;
        }
        int aListLen = 1;
        // in text every further value takes at least a separator and one character
        if (isList && !checkListLength(aValue, IsBinary ? TypeSize(aProp.ValueType) : 2, aListLen))
        {
          return failAt(anElem, anInst, myError + " in property " + quote(aProp.Name));
        }
        anArg.Length = aListLen;
        anArg.ValueIndex = isList ? -1 : 0;
        for (;;)
        {
          anArg.Value = aValue;
          if (aProp.Callback != nullptr && aProp.Callback(anArg) == 0)
          {
            return failAt(anElem, anInst, "reading stopped by the caller");
          }
          if (!isList || ++anArg.ValueIndex == aListLen)
          {
            break;
          }
          if (!readValue<IsBinary>(aProp.ValueType, anElem, anInst, aProp, aValue))
          {
            return false;
          }
        }
      }
    }
  }
  return true;
}
