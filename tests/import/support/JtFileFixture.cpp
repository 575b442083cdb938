#include "import/support/JtFileFixture.h"

#include "common/JtTestWriter.h"
#include "import/support/JtTestElements.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace JtFileFixture
{
  namespace
  {
    using JtTestElements::BaseNode;
    using JtTestElements::LateLoadedAtom;
    using JtTestElements::StringAtom;
    using JtTestWriter::guid;
    using JtTestWriter::lsg;
    using JtTestWriter::Writer;

    JtGuid segmentId(uint32_t theIndex)
    {
      return guid(0x5f17ba00 + theIndex, 0xdfdf, 0x11d7, {0x80, 0, 0x93, 0xc1, 0x31, 0xe9, 0xc7, 0xd7});
    }

    void triStripNode(Writer& theW, int32_t theId, int32_t theNbVertices, int32_t theNbTriangles)
    {
      const size_t aStart = theW.BeginElement(lsg(0x10dd1077), 2);
      BaseNode(theW, theId, {});
      theW.Box(-1.0f, 1.0f);
      theW.Box(-1.0f, 1.0f);
      theW.F32(8.0f);
      for (const int32_t aValue : {theNbVertices, theNbVertices, 0, 0, theNbTriangles, theNbTriangles})
      {
        theW.I32(aValue);
      }
      theW.I32(1024);
      theW.F32(0.5f);
      theW.I32(1);
      theW.I32(0);
      theW.I32(0);
      for (const uint8_t aBits : {9, 3, 0, 0})
      {
        theW.U8(aBits);
      }
      theW.EndElement(aStart);
    }

    void transform(Writer& theW, int32_t theId, float theX, float theY, float theZ)
    {
      const size_t aStart = theW.BeginElement(lsg(0x10dd1083), 3);
      theW.I32(theId);
      theW.U8(0);
      theW.I32(0);
      // Elements 12, 13, 14 only: bits 3, 2, 1 counted from the low end.
      theW.Unsigned(0x0008 | 0x0004 | 0x0002, 2);
      theW.F32(theX);
      theW.F32(theY);
      theW.F32(theZ);
      theW.EndElement(aStart);
    }

    std::vector<uint8_t> makeLsg(const Options& theOptions, std::vector<size_t>& theBoundaries,
                                 const std::vector<JtGuid>& theLods)
    {
      Writer aW(theOptions.BigEndian);
      const auto aMark = [&]() { theBoundaries.push_back(aW.Data.size()); };
      aMark();
      // Partition 1 -> instances 2 and 5 -> part 3 -> range LOD 4 -> shapes 6, 7.
      JtTestElements::PartitionNode(
        aW, 1, theOptions.PlacedDiamondDepth > 0 ? std::vector<int32_t>{300} : std::vector<int32_t>{2, 5}, "fixture.jt",
        -1.0f, 21.0f, 16.0f);
      aMark();
      for (const int32_t anInstance : {2, 5})
      {
        JtTestElements::InstanceNode(aW, anInstance,
                                     anInstance == 2 ? std::vector<int32_t>{20, 21} : std::vector<int32_t>{22}, 3);
        aMark();
      }
      size_t aStart = 0;
      if (theOptions.UnknownElement)
      {
        aStart = aW.BeginElement(guid(0x12345678, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}), 9);
        for (int anIter = 0; anIter < 5; ++anIter)
        {
          aW.I32(-1);
        }
        aW.EndElement(aStart);
        aMark();
      }
      JtTestElements::PartNode(aW, 3, theOptions.CycleInstance ? std::vector<int32_t>{4, 8} : std::vector<int32_t>{4});
      aMark();
      if (theOptions.CycleInstance)
      {
        JtTestElements::InstanceNode(aW, 8, {}, 1);
        aMark();
      }
      for (int aGroup = 0; aGroup < theOptions.PlacedDiamondDepth; ++aGroup)
      {
        aStart = aW.BeginElement(lsg(0x10dd101b), 1);
        BaseNode(aW, 300 + aGroup, {});
        aW.Ids(aGroup + 1 < theOptions.PlacedDiamondDepth ? std::vector<int32_t>{301 + aGroup, 301 + aGroup}
                                                          : std::vector<int32_t>{2, 5});
        aW.EndElement(aStart);
        aMark();
      }
      if (theOptions.LodWidth > 0)
      {
        aStart = aW.BeginElement(lsg(0x10dd101b), 1);
        BaseNode(aW, 400, {});
        aW.Ids(std::vector<int32_t>(size_t(theOptions.LodWidth), 6));
        aW.EndElement(aStart);
        aMark();
      }
      for (int aGroup = 0; aGroup < theOptions.DiamondDepth; ++aGroup)
      {
        const int32_t aNext = aGroup + 1 < theOptions.DiamondDepth ? 201 + aGroup : 6;
        aStart = aW.BeginElement(lsg(0x10dd101b), 1);
        BaseNode(aW, 200 + aGroup, {});
        aW.Ids({aNext, aNext});
        aW.EndElement(aStart);
        aMark();
      }
      aStart = aW.BeginElement(lsg(0x10dd104c), 1);
      BaseNode(aW, 4, {});
      aW.Ids({theOptions.LodWidth > 0 ? 400 : (theOptions.DiamondDepth > 0 ? 200 : 6), 7});
      aW.I32(0); // reserved VecF32
      aW.I32(0);
      aW.I32(2);
      aW.F32(10.0f);
      aW.F32(100.0f);
      aW.F32(0.0f);
      aW.F32(0.0f);
      aW.F32(0.0f);
      aW.EndElement(aStart);
      aMark();
      triStripNode(aW, 6, 8, theOptions.Triangles);
      aMark();
      triStripNode(aW, 7, 4, 2);
      aMark();
      transform(aW, 20, 10.0f, 0.0f, 0.0f);
      aMark();
      aStart = aW.BeginElement(lsg(0x10dd1030), 3);
      aW.I32(21);
      aW.U8(0);
      aW.I32(0);
      aW.Unsigned(0x0001 | 0x0002 | 0x0004 | 0x0008, 2);
      aW.F32(0.1f);                                       // ambient
      for (const float aValue : {0.9f, 0.2f, 0.1f, 1.0f}) // diffuse
      {
        aW.F32(aValue);
      }
      aW.F32(0.5f);  // specular
      aW.F32(0.0f);  // emission
      aW.F32(64.0f); // shininess
      aW.EndElement(aStart);
      aMark();
      transform(aW, 22, 0.0f, 20.0f, 0.0f);
      aMark();
      aW.EndMarker();
      aMark();

      StringAtom(aW, 100, "JT_PROP_NAME");
      aMark();
      StringAtom(aW, 101, "assembly.asm;1;0:");
      aMark();
      StringAtom(aW, 102, "wheel.part;1;1:");
      aMark();
      StringAtom(aW, 103, "Name::");
      aMark();
      StringAtom(aW, 104, "wheel");
      aMark();
      StringAtom(aW, 105, "JT_LLPROP_SHAPEIMPL");
      aMark();
      LateLoadedAtom(aW, 106, theLods[0]);
      aMark();
      LateLoadedAtom(aW, 107, theLods[1]);
      aMark();
      StringAtom(aW, 108, "wheel.part;1;2:");
      aMark();
      StringAtom(aW, 109, "JT_PROP_MEASUREMENT_UNITS");
      aMark();
      StringAtom(aW, 110, "Inches");
      aMark();
      StringAtom(aW, 111, "Millimeters");
      aMark();
      aW.EndMarker();
      aMark();
      const std::vector<std::vector<int32_t>> aTable = {{1, 100, 101, 109, 110}, {2, 100, 102},
                                                        {5, 100, 108},           {3, 103, 104, 100, 102, 109, 111},
                                                        {6, 105, 106},           {7, 105, 107}};
      JtTestElements::PropertyTable(aW, aTable, aMark);
      return aW.Data;
    }

    std::vector<uint8_t> header(const std::string& theVersion, bool theTail, bool theBigEndian, uint64_t theToc,
                                const JtGuid& theLsg)
    {
      std::string aText = "Version " + theVersion + " JT";
      aText.resize(80, ' ');
      if (theTail)
      {
        std::memcpy(&aText[75], " \n\r\n ", 5);
      }
      Writer aW(theBigEndian);
      aW.Data.assign(aText.begin(), aText.end());
      aW.U8(theBigEndian ? 1 : 0);
      aW.I32(0);
      if (std::atoi(theVersion.c_str()) >= 10)
      {
        aW.U64(theToc);
      }
      else
      {
        aW.I32(int32_t(theToc));
      }
      aW.Guid(theLsg);
      return aW.Data;
    }
  } // namespace

  std::vector<uint8_t> MakeHeaderOnly(const std::string& theVersion, bool theBigEndian)
  {
    return header(theVersion, true, theBigEndian, 0, segmentId(0));
  }

  File Make(const Options& theOptions)
  {
    File aFile;
    const JtGuid aLsgId = segmentId(0);
    aFile.LodSegments = {segmentId(1), segmentId(2)};
    aFile.LsgData = makeLsg(theOptions, aFile.LsgBoundaries, aFile.LodSegments);

    // Segment bodies.
    std::vector<std::vector<uint8_t>> aSegments;
    if (theOptions.Compress)
    {
      uLongf aSize = compressBound(uLong(aFile.LsgData.size()));
      std::vector<uint8_t> aPacked(aSize);
      compress(aPacked.data(), &aSize, aFile.LsgData.data(), uLong(aFile.LsgData.size()));
      aPacked.resize(aSize);
      Writer aW(theOptions.BigEndian);
      aW.I32(2);
      aW.I32(int32_t(aPacked.size() + 1));
      aW.U8(2);
      aW.Data.insert(aW.Data.end(), aPacked.begin(), aPacked.end());
      aSegments.push_back(JtTestElements::Segment(aLsgId, 1, aW.Data, theOptions.BigEndian));
    }
    else
    {
      aSegments.push_back(JtTestElements::PlainGraphSegment(aLsgId, aFile.LsgData, theOptions.BigEndian));
    }
    for (size_t aLod = 0; aLod < 2; ++aLod)
    {
      Writer aW(theOptions.BigEndian);
      if (aLod == 0 && !theOptions.FirstLodData.empty())
      {
        aW.Data.insert(aW.Data.end(), theOptions.FirstLodData.begin(), theOptions.FirstLodData.end());
      }
      for (int anIter = 0; anIter < 8 && (aLod != 0 || theOptions.FirstLodData.empty()); ++anIter)
      {
        aW.I32(int32_t(0x4c4f4400 + aLod)); // not a shape LOD the decoder accepts
      }
      aSegments.push_back(JtTestElements::Segment(aFile.LodSegments[aLod], 7, aW.Data, theOptions.BigEndian));
    }

    const size_t aHeaderSize = 105;
    const size_t aTocSize = 4 + 28 * aSegments.size();
    Writer aW(theOptions.BigEndian);
    aW.Data = header(theOptions.Version, theOptions.VersionTail, theOptions.BigEndian, aHeaderSize, aLsgId);
    aFile.FileBoundaries.push_back(80);
    aFile.FileBoundaries.push_back(aW.Data.size());
    aW.I32(int32_t(aSegments.size()));
    size_t anOffset = aHeaderSize + aTocSize;
    const std::vector<JtGuid> anIds = {aLsgId, aFile.LodSegments[0], aFile.LodSegments[1]};
    for (size_t aSeg = 0; aSeg < aSegments.size(); ++aSeg)
    {
      aW.Guid(anIds[aSeg]);
      aW.I32(int32_t(anOffset));
      aW.I32(int32_t(aSegments[aSeg].size()));
      aW.Unsigned(uint32_t(aSeg == 0 ? 1 : 7) << 24, 4);
      anOffset += aSegments[aSeg].size();
      aFile.FileBoundaries.push_back(aW.Data.size());
    }
    for (const std::vector<uint8_t>& aSegment : aSegments)
    {
      aFile.FileBoundaries.push_back(aW.Data.size() + 24);
      aW.Data.insert(aW.Data.end(), aSegment.begin(), aSegment.end());
      aFile.FileBoundaries.push_back(aW.Data.size());
    }
    aFile.Bytes = aW.Data;
    return aFile;
  }

} // namespace JtFileFixture
