#pragma once

// A larger JT file made of a smaller one's shape LOD segments: each segment
// is stored theCopies times under a GUID of its own, and one part lists a
// tri-strip shape per copy. Reading it decodes theCopies times the source's
// triangles, with the per-file work (header, table, scene graph) done once.

#include "common/JtTestWriter.h"
#include "import/jt/JtFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace JtManyShapesFile
{
  using JtTestWriter::Writer;

  //! The id of the theIndex-th copied segment.
  inline JtGuid segment(uint32_t theIndex)
  {
    return JtTestWriter::guid(0x7a11e000 + theIndex, 0x51de, 0x11ee, {0x80, 0, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc});
  }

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
    size_t aStart = aW.BeginElement(JtTestWriter::lsg(0x10dd103e), 1);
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
    aW.EndElement(aStart);
    aStart = aW.BeginElement(JtTestWriter::lsg(0x10dd102a), 0);
    aW.I32(2);
    aW.I32(0);
    aW.Ids({});
    aW.I32(3);
    aW.EndElement(aStart);
    aStart = aW.BeginElement(
      JtTestWriter::guid(0xce357244, 0x38fb, 0x11d1, {0xa5, 0x06, 0x00, 0x60, 0x97, 0xbd, 0xc6, 0xe1}), 1);
    aW.I32(3);
    aW.I32(0);
    aW.Ids({});
    aW.Ids({4});
    aW.I16(1);
    aW.I16(1);
    aW.I32(0);
    aW.EndElement(aStart);
    aStart = aW.BeginElement(JtTestWriter::lsg(0x10dd101b), 1);
    aW.I32(4);
    aW.I32(0);
    aW.Ids({});
    aW.Ids(aShapes);
    aW.EndElement(aStart);
    for (const int32_t aShape : aShapes)
    {
      aStart = aW.BeginElement(JtTestWriter::lsg(0x10dd1077), 2);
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
      aW.EndElement(aStart);
    }
    aW.EndMarker();

    // Property atoms: the key, then one late-loaded atom per shape.
    const int32_t aKey = 100, aFirstAtom = 101;
    aStart = aW.BeginElement(JtTestWriter::lsg(0x10dd106e), 5);
    aW.I32(aKey);
    aW.I32(0);
    aW.MbString("JT_LLPROP_SHAPEIMPL");
    aW.EndElement(aStart);
    for (size_t i = 0; i < theSegments.size(); ++i)
    {
      aStart = aW.BeginElement(
        JtTestWriter::guid(0xe0b05be5, 0xfbbd, 0x11d1, {0xa3, 0xa7, 0x00, 0xaa, 0x00, 0xd1, 0x09, 0x54}), 8);
      aW.I32(aFirstAtom + int32_t(i));
      aW.I32(0);
      aW.Guid(theSegments[i]);
      aW.I32(7);
      aW.EndElement(aStart);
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
        const JtGuid anId = segment(uint32_t(aLodIds.size()) + 1);
        Writer anIdBytes;
        anIdBytes.Guid(anId);
        std::memcpy(aSegment.data(), anIdBytes.Data.data(), 16);
        aSegments.push_back(aSegment);
        aLodIds.push_back(anId);
        anAttributes.push_back(anEntry.Attributes);
      }
    }
    // The scene graph segment, stored as it is.
    const JtGuid aLsgId = segment(0);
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
