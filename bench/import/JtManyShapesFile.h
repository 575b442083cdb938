#pragma once

// A larger JT file made of a smaller one's shape LOD segments: each segment
// is stored theCopies times under a GUID of its own, and one part lists a
// tri-strip shape per copy. Reading it decodes theCopies times the source's
// triangles, with the per-file work (header, table, scene graph) done once.

#include "common/JtTestWriter.h"
#include "import/jt/JtFile.h"
#include "import/support/JtTestElements.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace JtManyShapesFile
{
  using JtTestElements::BaseNode;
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
    JtTestElements::PartitionNode(aW, 1, {2}, "many.jt", -1000.0f, 1000.0f, 1.0e6f);
    JtTestElements::InstanceNode(aW, 2, {}, 3);
    JtTestElements::PartNode(aW, 3, {4});
    size_t aStart = aW.BeginElement(JtTestWriter::lsg(0x10dd101b), 1);
    BaseNode(aW, 4, {});
    aW.Ids(aShapes);
    aW.EndElement(aStart);
    for (const int32_t aShape : aShapes)
    {
      aStart = aW.BeginElement(JtTestWriter::lsg(0x10dd1077), 2);
      BaseNode(aW, aShape, {});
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
    JtTestElements::StringAtom(aW, aKey, "JT_LLPROP_SHAPEIMPL");
    for (size_t i = 0; i < theSegments.size(); ++i)
    {
      JtTestElements::LateLoadedAtom(aW, aFirstAtom + int32_t(i), theSegments[i]);
    }
    aW.EndMarker();
    std::vector<std::vector<int32_t>> aTable;
    for (size_t i = 0; i < theSegments.size(); ++i)
    {
      aTable.push_back({aShapes[i], aKey, aFirstAtom + int32_t(i)});
    }
    JtTestElements::PropertyTable(aW, aTable);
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
    aSegments.insert(aSegments.begin(), JtTestElements::PlainGraphSegment(aLsgId, sceneGraph(aLodIds)));
    anAttributes.insert(anAttributes.begin(), uint32_t(JtSegmentType_Lsg) << 24);
    aLodIds.insert(aLodIds.begin(), aLsgId);
    const std::vector<uint8_t> aData = JtTestElements::File(aSource.Header().Version, aLodIds, anAttributes, aSegments);
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      theError = "cannot write " + thePath;
      return false;
    }
    const bool isOk = std::fwrite(aData.data(), 1, aData.size(), aFile) == aData.size();
    if (std::fclose(aFile) != 0 || !isOk)
    {
      theError = "cannot write " + thePath;
      return false;
    }
    return true;
  }
} // namespace JtManyShapesFile
