#ifndef VMX_IMPORT_JTBYTES_H
#define VMX_IMPORT_JTBYTES_H

// Bounds-checked reading of JT bytes in either byte order. Every read past
// the end fails the cursor instead of touching memory: once failed, reads
// give zero and the cursor stays failed, so a parser may read a whole
// structure and check Failed() once. Counts read from the file are checked
// with HasRoom() against what remains before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

//! A JT GUID: U32, U16, U16, then 8 bytes, the first three in file order.
struct JtGuid
{
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};

  bool operator==(const JtGuid& theOther) const
  {
    return Data1 == theOther.Data1 && Data2 == theOther.Data2 && Data3 == theOther.Data3
           && std::memcmp(Data4, theOther.Data4, 8) == 0;
  }
  bool operator!=(const JtGuid& theOther) const { return !(*this == theOther); }
};

//! A read position over a byte range that the cursor does not own.
class JtByteCursor
{
public:
  JtByteCursor() = default;
  JtByteCursor(const uint8_t* theData, size_t theSize, bool theBigEndian)
  : myData(theData),
    mySize(theSize),
    myBigEndian(theBigEndian)
  {
  }

  bool IsBigEndian() const { return myBigEndian; }
  void SetBigEndian(bool theBigEndian) { myBigEndian = theBigEndian; }

  const uint8_t* Data() const { return myData; }
  size_t Size() const { return mySize; }
  size_t Position() const { return myPos; }
  size_t Remaining() const { return myFailed ? 0 : mySize - myPos; }
  bool Failed() const { return myFailed; }
  //! Marks the cursor failed (for a value the caller found impossible).
  void Fail() { myFailed = true; }

  //! True when theCount items of theItemSize bytes each still fit; fails
  //! the cursor otherwise (a negative count never fits).
  bool HasRoom(int64_t theCount, size_t theItemSize)
  {
    if (myFailed || theCount < 0)
    {
      myFailed = true;
      return false;
    }
    if (theItemSize != 0 && uint64_t(theCount) > (mySize - myPos) / theItemSize)
    {
      myFailed = true;
      return false;
    }
    return true;
  }

  //! Moves to an absolute position within the range.
  bool Seek(size_t thePos)
  {
    if (myFailed || thePos > mySize)
    {
      myFailed = true;
      return false;
    }
    myPos = thePos;
    return true;
  }

  bool Skip(size_t theNb)
  {
    if (!HasRoom(int64_t(theNb > size_t(INT64_MAX) ? INT64_MAX : theNb), 1))
    {
      return false;
    }
    myPos += theNb;
    return true;
  }

  //! A sub-range of theNb bytes from here, in the same byte order; the
  //! cursor moves past it. An empty failed cursor when it does not fit.
  JtByteCursor Sub(size_t theNb)
  {
    if (!Skip(theNb))
    {
      JtByteCursor aFailed;
      aFailed.myFailed = true;
      return aFailed;
    }
    return JtByteCursor(myData + myPos - theNb, theNb, myBigEndian);
  }

  //! Copies theNb raw bytes (no byte swapping). theDst may be null when
  //! theNb is 0 (an empty vector's data), which memcpy does not allow.
  bool ReadBytes(void* theDst, size_t theNb)
  {
    if (!Skip(theNb))
    {
      if (theNb > 0)
      {
        std::memset(theDst, 0, theNb);
      }
      return false;
    }
    if (theNb > 0)
    {
      std::memcpy(theDst, myData + myPos - theNb, theNb);
    }
    return true;
  }

  uint8_t U8() { return uint8_t(readUnsigned(1)); }
  uint16_t U16() { return uint16_t(readUnsigned(2)); }
  uint32_t U32() { return uint32_t(readUnsigned(4)); }
  uint64_t U64() { return readUnsigned(8); }
  int16_t I16() { return int16_t(U16()); }
  int32_t I32() { return int32_t(U32()); }
  int64_t I64() { return int64_t(U64()); }

  float F32()
  {
    const uint32_t aBits = U32();
    float aValue;
    std::memcpy(&aValue, &aBits, 4);
    return aValue;
  }

  double F64()
  {
    const uint64_t aBits = U64();
    double aValue;
    std::memcpy(&aValue, &aBits, 8);
    return aValue;
  }

  JtGuid Guid()
  {
    JtGuid aGuid;
    aGuid.Data1 = U32();
    aGuid.Data2 = U16();
    aGuid.Data3 = U16();
    ReadBytes(aGuid.Data4, 8);
    return aGuid;
  }

  //! An MbString (I32 count, then UTF-16 units) as UTF-8.
  std::string MbString()
  {
    const int32_t aNb = I32();
    if (!HasRoom(aNb, 2))
    {
      return std::string();
    }
    // The room is checked once: the units are read straight from the bytes.
    const uint8_t* aUnits = myData + myPos;
    myPos += size_t(aNb) * 2;
    const auto aUnit = [&](int32_t theIndex) -> uint32_t
    {
      const uint8_t* aBytes = aUnits + 2 * size_t(theIndex);
      return myBigEndian ? (uint32_t(aBytes[0]) << 8) | aBytes[1] : (uint32_t(aBytes[1]) << 8) | aBytes[0];
    };
    std::string aText;
    aText.reserve(size_t(aNb));
    for (int32_t anIter = 0; anIter < aNb; ++anIter)
    {
      uint32_t aCode = aUnit(anIter);
      // A surrogate pair; a lone surrogate becomes U+FFFD.
      if (aCode >= 0xD800 && aCode < 0xDC00 && anIter + 1 < aNb)
      {
        const uint32_t aLow = aUnit(++anIter);
        aCode = (aLow >= 0xDC00 && aLow < 0xE000) ? 0x10000 + ((aCode - 0xD800) << 10) + (aLow - 0xDC00) : 0xFFFD;
      }
      else if (aCode >= 0xD800 && aCode < 0xE000)
      {
        aCode = 0xFFFD;
      }
      appendUtf8(aText, aCode);
    }
    return aText;
  }

  //! A String (I32 count, then 8-bit characters).
  std::string String8()
  {
    const int32_t aNb = I32();
    if (!HasRoom(aNb, 1))
    {
      return std::string();
    }
    std::string aText(reinterpret_cast<const char*>(myData + myPos), size_t(aNb));
    myPos += size_t(aNb);
    return aText;
  }

private:
  uint64_t readUnsigned(size_t theNb)
  {
    if (!Skip(theNb))
    {
      return 0;
    }
    const uint8_t* aBytes = myData + myPos - theNb;
    uint64_t aValue = 0;
    if (myBigEndian)
    {
      for (size_t anIter = 0; anIter < theNb; ++anIter)
      {
        aValue = (aValue << 8) | aBytes[anIter];
      }
    }
    else
    {
      for (size_t anIter = theNb; anIter > 0; --anIter)
      {
        aValue = (aValue << 8) | aBytes[anIter - 1];
      }
    }
    return aValue;
  }

  static void appendUtf8(std::string& theText, uint32_t theCode)
  {
    if (theCode < 0x80)
    {
      theText.push_back(char(theCode));
    }
    else if (theCode < 0x800)
    {
      theText.push_back(char(0xC0 | (theCode >> 6)));
      theText.push_back(char(0x80 | (theCode & 0x3F)));
    }
    else if (theCode < 0x10000)
    {
      theText.push_back(char(0xE0 | (theCode >> 12)));
      theText.push_back(char(0x80 | ((theCode >> 6) & 0x3F)));
      theText.push_back(char(0x80 | (theCode & 0x3F)));
    }
    else
    {
      theText.push_back(char(0xF0 | (theCode >> 18)));
      theText.push_back(char(0x80 | ((theCode >> 12) & 0x3F)));
      theText.push_back(char(0x80 | ((theCode >> 6) & 0x3F)));
      theText.push_back(char(0x80 | (theCode & 0x3F)));
    }
  }

  const uint8_t* myData = nullptr;
  size_t mySize = 0;
  size_t myPos = 0;
  bool myBigEndian = false;
  bool myFailed = false;
};

#endif
