#ifndef VMX_TESTS_COMMON_JTTESTWRITER_H
#define VMX_TESTS_COMMON_JTTESTWRITER_H

// The fields of a JT file, written in either byte order: the import tests
// build their small JT files with it and the JT benchmark its large one, so
// both feed the reader the same element framing.

#include "import/jt/JtFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace JtTestWriter
{
  inline JtGuid guid(uint32_t theData1, uint16_t theData2, uint16_t theData3, const std::vector<uint8_t>& theTail)
  {
    JtGuid aGuid;
    aGuid.Data1 = theData1;
    aGuid.Data2 = theData2;
    aGuid.Data3 = theData3;
    std::memcpy(aGuid.Data4, theTail.data(), 8);
    return aGuid;
  }

  //! The type id of a logical scene graph element.
  inline JtGuid lsg(uint32_t theData1)
  {
    return guid(theData1, 0x2ac8, 0x11d1, {0x9b, 0x6b, 0x00, 0x80, 0xc7, 0xbb, 0x59, 0x97});
  }

  //! Bytes in the file's byte order.
  class Writer
  {
  public:
    explicit Writer(bool theBigEndian = false)
    : myBigEndian(theBigEndian)
    {
    }

    std::vector<uint8_t> Data;

    void Unsigned(uint64_t theValue, int theNb)
    {
      for (int anIter = 0; anIter < theNb; ++anIter)
      {
        const int aShift = myBigEndian ? (theNb - 1 - anIter) * 8 : anIter * 8;
        Data.push_back(uint8_t(theValue >> aShift));
      }
    }
    void U8(uint8_t theValue) { Data.push_back(theValue); }
    void I16(int16_t theValue) { Unsigned(uint16_t(theValue), 2); }
    void I32(int32_t theValue) { Unsigned(uint32_t(theValue), 4); }
    void U64(uint64_t theValue) { Unsigned(theValue, 8); }
    void F32(float theValue)
    {
      uint32_t aBits;
      std::memcpy(&aBits, &theValue, 4);
      Unsigned(aBits, 4);
    }
    void Guid(const JtGuid& theGuid)
    {
      Unsigned(theGuid.Data1, 4);
      Unsigned(theGuid.Data2, 2);
      Unsigned(theGuid.Data3, 2);
      Data.insert(Data.end(), theGuid.Data4, theGuid.Data4 + 8);
    }
    void MbString(const std::string& theText)
    {
      I32(int32_t(theText.size()));
      for (const char aChar : theText)
      {
        Unsigned(uint16_t(static_cast<unsigned char>(aChar)), 2);
      }
    }
    void Ids(const std::vector<int32_t>& theIds)
    {
      I32(int32_t(theIds.size()));
      for (const int32_t anId : theIds)
      {
        I32(anId);
      }
    }
    //! A bounding box with theMin on every axis, then theMax.
    void Box(float theMin, float theMax)
    {
      for (int anIter = 0; anIter < 6; ++anIter)
      {
        F32(anIter < 3 ? theMin : theMax);
      }
    }
    void PatchI32(size_t thePos, int32_t theValue)
    {
      Writer aTmp(myBigEndian);
      aTmp.I32(theValue);
      std::memcpy(Data.data() + thePos, aTmp.Data.data(), 4);
    }
    //! Starts an element; EndElement fills in its length.
    size_t BeginElement(const JtGuid& theType, uint8_t theBase)
    {
      const size_t aStart = Data.size();
      I32(0);
      Guid(theType);
      U8(theBase);
      return aStart;
    }
    void EndElement(size_t theStart) { PatchI32(theStart, int32_t(Data.size() - theStart - 4)); }
    void EndMarker()
    {
      I32(16);
      Guid(guid(0xffffffff, 0xffff, 0xffff, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
    }

  private:
    bool myBigEndian;
  };
}

#endif
