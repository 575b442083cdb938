// The data of a PLY file: the read buffer, the types and the values of the
// elements handed to their callbacks in file order.

#include "import/mesh/PlyFile.h"

#include "import/ModelFile.h"
#include "import/NumberText.h"
#include "import/mesh/PlyFileText.h"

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

  using PlyFileText::isSpace;
  using PlyFileText::parseInteger;
  using PlyFileText::quote;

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
