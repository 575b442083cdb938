#pragma once

// A larger JT file made of a smaller one's shape LOD segments: each segment
// is stored theCopies times under a GUID of its own, and one part lists a
// tri-strip shape per copy. Reading it decodes theCopies times the source's
// triangles, with the per-file work (header, table, scene graph) done once.

#include "import/jt/JtFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace JtManyShapesFile
{
  //! Little-endian fields of JT 8.
  class Writer
  {
  public:
    std::vector<uint8_t> Data;

    void Unsigned(uint64_t theValue, int theNb)
    {
      for (int i = 0; i < theNb; ++i)
      {
        Data.push_back(uint8_t(theValue >> (8 * i)));
      }
    }
    void U8(uint8_t theValue) { Data.push_back(theValue); }
    void I16(int16_t theValue) { Unsigned(uint16_t(theValue), 2); }
    void I32(int32_t theValue) { Unsigned(uint32_t(theValue), 4); }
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
    void Box(float theMin, float theMax)
    {
      for (int i = 0; i < 6; ++i)
      {
        F32(i < 3 ? theMin : theMax);
      }
    }
    //! Starts an element; End fills in its length.
    size_t Begin(const JtGuid& theType, uint8_t theBase)
    {
      const size_t aStart = Data.size();
      I32(0);
      Guid(theType);
      U8(theBase);
      return aStart;
    }
    void End(size_t theStart)
    {
      const uint32_t aLength = uint32_t(Data.size() - theStart - 4);
      std::memcpy(Data.data() + theStart, &aLength, 4);
    }
    void EndMarker()
    {
      I32(16);
      Guid(guid(0xffffffff, 0xffff, 0xffff, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
    }

    static JtGuid guid(uint32_t theData1, uint16_t theData2, uint16_t theData3, const std::vector<uint8_t>& theTail)
    {
      JtGuid aGuid;
      aGuid.Data1 = theData1;
      aGuid.Data2 = theData2;
      aGuid.Data3 = theData3;
      std::memcpy(aGuid.Data4, theTail.data(), 8);
      return aGuid;
    }
    static JtGuid lsg(uint32_t theData1)
    {
      return guid(theData1, 0x2ac8, 0x11d1, {0x9b, 0x6b, 0x00, 0x80, 0xc7, 0xbb, 0x59, 0x97});
    }
    static JtGuid segment(uint32_t theIndex)
    {
      return guid(0x7a11e000 + theIndex, 0x51de, 0x11ee, {0x80, 0, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc});
    }
  };

  //! The scene graph: partition 1 -> instance 2 -> part 3 -> group 4 ->
  //! tri-strip shapes 1000.., each with its segment as late-loaded property.
  inline std::vector<uint8_t> sceneGraph(const std::vector<JtGuid>& theSegments)
  {
    Writer aW;
    const int32_t aFirstShape = 1000;
    std::vector<int32_t> aShapes;
    for (size_t i = 0; i < theSegments.size(); ++i)
    {
      aShapes.push_back(aFirstShape + int32_t(i));
    }
    size_t aStart = aW.Begin(Writer::lsg(0x10dd103e), 1);
    aW.I32(1);
    aW.I32(0);
    aW.Ids({});
    aW.Ids({2});
    aW.I32(1);
    aW.MbString("many.jt");
    aW.Box(-1000.0f, 1000.0f);
    aW.F32(1.0e6f);
    for (int i = 0; i < 6; ++i)
    {
      aW.I32(1);
    }
    aW.Box(-1000.0f, 1000.0f);
    aW.End(aStart);
    aStart = aW.Begin(Writer::lsg(0x10dd102a), 0);
    aW.I32(2);
    aW.I32(0);
    aW.Ids({});
    aW.I32(3);
    aW.End(aStart);
    aStart = aW.Begin(Writer::guid(0xce357244, 0x38fb, 0x11d1, {0xa5, 0x06, 0x00, 0x60, 0x97, 0xbd, 0xc6, 0xe1}), 1);
    aW.I32(3);
    aW.I32(0);
    aW.Ids({});
    aW.Ids({4});
    aW.I16(1);
    aW.I16(1);
    aW.I32(0);
    aW.End(aStart);
    aStart = aW.Begin(Writer::lsg(0x10dd101b), 1);
    aW.I32(4);
    aW.I32(0);
    aW.Ids({});
    aW.Ids(aShapes);
    aW.End(aStart);
    for (const int32_t aShape : aShapes)
    {
      aStart = aW.Begin(Writer::lsg(0x10dd1077), 2);
      aW.I32(aShape);
      aW.I32(0);
      aW.Ids({});
      aW.Box(-1000.0f, 1000.0f);
      aW.Box(-1000.0f, 1000.0f);
      aW.F32(8.0f);
      for (int i = 0; i < 6; ++i)
      {
        aW.I32(0);
      }
      aW.I32(1024);
      aW.F32(0.5f);
      aW.I32(1);
      aW.I32(0);
      aW.I32(0);
      for (const uint8_t aBits : {9, 3, 0, 0})
      {
        aW.U8(aBits);
      }
      aW.End(aStart);
    }
    aW.EndMarker();

    // Property atoms: the key, then one late-loaded atom per shape.
    const int32_t aKey = 100, aFirstAtom = 101;
    aStart = aW.Begin(Writer::lsg(0x10dd106e), 5);
    aW.I32(aKey);
    aW.I32(0);
    aW.MbString("JT_LLPROP_SHAPEIMPL");
    aW.End(aStart);
    for (size_t i = 0; i < theSegments.size(); ++i)
    {
      aStart = aW.Begin(Writer::guid(0xe0b05be5, 0xfbbd, 0x11d1, {0xa3, 0xa7, 0x00, 0xaa, 0x00, 0xd1, 0x09, 0x54}), 8);
      aW.I32(aFirstAtom + int32_t(i));
      aW.I32(0);
      aW.Guid(theSegments[i]);
      aW.I32(7);
      aW.End(aStart);
    }
    aW.EndMarker();
    aW.I16(1);
    aW.I32(int32_t(theSegments.size()));
    for (size_t i = 0; i < theSegments.size(); ++i)
    {
      aW.I32(aShapes[i]);
      aW.I32(aKey);
      aW.I32(aFirstAtom + int32_t(i));
      aW.I32(0);
    }
    return aW.Data;
  }

  //! Writes the file. False with a reason when the source cannot be read or
  //! the file cannot be written.
  inline bool Write(const std::string& theSource, int theCopies, const std::string& thePath, std::string& theError)
  {
    JtFile aSource;
    if (!aSource.Open(theSource, theError))
    {
      return false;
    }
    if (aSource.Header().IsBigEndian)
    {
      theError = "the source is big-endian";
      return false;
    }
    std::vector<uint8_t> aBytes;
    {
      FILE* aFile = std::fopen(theSource.c_str(), "rb");
      if (aFile == nullptr)
      {
        theError = "cannot open " + theSource;
        return false;
      }
      uint8_t aBuf[65536];
      size_t aNb = 0;
      while ((aNb = std::fread(aBuf, 1, sizeof(aBuf), aFile)) > 0)
      {
        aBytes.insert(aBytes.end(), aBuf, aBuf + aNb);
      }
      std::fclose(aFile);
    }
    // Whole segments (header included), each copy under a new GUID.
    std::vector<std::vector<uint8_t>> aSegments;
    std::vector<JtGuid> aLodIds;
    std::vector<uint32_t> anAttributes;
    for (int aCopy = 0; aCopy < theCopies; ++aCopy)
    {
      for (const JtTocEntry& anEntry : aSource.Toc())
      {
        if (anEntry.SegmentType() < JtSegmentType_ShapeLod0 || anEntry.SegmentType() > JtSegmentType_ShapeLod9)
        {
          continue;
        }
        if (anEntry.Offset + anEntry.Length > aBytes.size() || anEntry.Length < 24)
        {
          theError = "the source's table points past its end";
          return false;
        }
        std::vector<uint8_t> aSegment(aBytes.begin() + ptrdiff_t(anEntry.Offset),
                                      aBytes.begin() + ptrdiff_t(anEntry.Offset + anEntry.Length));
        const JtGuid anId = Writer::segment(uint32_t(aLodIds.size()) + 1);
        Writer anIdBytes;
        anIdBytes.Guid(anId);
        std::memcpy(aSegment.data(), anIdBytes.Data.data(), 16);
        aSegments.push_back(aSegment);
        aLodIds.push_back(anId);
        anAttributes.push_back(anEntry.Attributes);
      }
    }
    // The scene graph segment, stored as it is.
    const JtGuid aLsgId = Writer::segment(0);
    {
      const std::vector<uint8_t> aGraph = sceneGraph(aLodIds);
      Writer aW;
      aW.Guid(aLsgId);
      aW.I32(1);
      aW.I32(0);
      aW.I32(0);
      aW.I32(int32_t(aGraph.size() + 1));
      aW.U8(1);
      aW.Data.insert(aW.Data.end(), aGraph.begin(), aGraph.end());
      const uint32_t aLength = uint32_t(aW.Data.size());
      std::memcpy(aW.Data.data() + 20, &aLength, 4);
      aSegments.insert(aSegments.begin(), aW.Data);
      anAttributes.insert(anAttributes.begin(), uint32_t(JtSegmentType_Lsg) << 24);
      aLodIds.insert(aLodIds.begin(), aLsgId);
    }
    Writer aW;
    std::string aText = "Version " + aSource.Header().Version + " JT";
    aText.resize(80, ' ');
    aW.Data.assign(aText.begin(), aText.end());
    const size_t aHeaderSize = 80 + 1 + 4 + 4 + 16;
    aW.U8(0);
    aW.I32(0);
    aW.I32(int32_t(aHeaderSize));
    aW.Guid(aLsgId);
    aW.I32(int32_t(aSegments.size()));
    size_t anOffset = aHeaderSize + 4 + 28 * aSegments.size();
    for (size_t i = 0; i < aSegments.size(); ++i)
    {
      aW.Guid(aLodIds[i]);
      aW.I32(int32_t(anOffset));
      aW.I32(int32_t(aSegments[i].size()));
      aW.Unsigned(anAttributes[i], 4);
      anOffset += aSegments[i].size();
    }
    for (const std::vector<uint8_t>& aSegment : aSegments)
    {
      aW.Data.insert(aW.Data.end(), aSegment.begin(), aSegment.end());
    }
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      theError = "cannot write " + thePath;
      return false;
    }
    const bool isOk = std::fwrite(aW.Data.data(), 1, aW.Data.size(), aFile) == aW.Data.size();
    if (std::fclose(aFile) != 0 || !isOk)
    {
      theError = "cannot write " + thePath;
      return false;
    }
    return true;
  }
} // namespace JtManyShapesFile
