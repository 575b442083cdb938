#ifndef VMX_TESTS_IMPORT_JTTESTELEMENTS_H
#define VMX_TESTS_IMPORT_JTTESTELEMENTS_H

// Pieces every hand-written JT file is made of, above the byte writer: the
// common node and property elements, the scene graph segment stored as it is, and a file
// of version 8 or 9 around its segments. A header alone, so that the import
// tests, the viewer tests and the JT benchmark write their files alike.

#include "common/JtTestWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace JtTestElements
{
  using JtTestWriter::Writer;

  //! What every node element starts with: its id, no flags, its attributes.
  inline void BaseNode(Writer& theW, int32_t theId, const std::vector<int32_t>& theAttributes)
  {
    theW.I32(theId);
    theW.I32(0);
    theW.Ids(theAttributes);
  }

  //! A partition node element: file theFileName holding theChildren, whose
  //! boxes (transformed and untransformed) run from theMin to theMax on every axis.
  inline void PartitionNode(Writer& theW, int32_t theId, const std::vector<int32_t>& theChildren,
                            const std::string& theFileName, float theMin, float theMax, float theArea)
  {
    const size_t aStart = theW.BeginElement(JtTestWriter::lsg(0x10dd103e), 1);
    BaseNode(theW, theId, {});
    theW.Ids(theChildren);
    theW.I32(1);
    theW.MbString(theFileName);
    theW.Box(theMin, theMax);
    theW.F32(theArea);
    for (int aCount = 0; aCount < 6; ++aCount)
    {
      theW.I32(1);
    }
    theW.Box(theMin, theMax);
    theW.EndElement(aStart);
  }

  //! An instance node element placing theChild, with theAttributes.
  inline void InstanceNode(Writer& theW, int32_t theId, const std::vector<int32_t>& theAttributes, int32_t theChild)
  {
    const size_t aStart = theW.BeginElement(JtTestWriter::lsg(0x10dd102a), 0);
    BaseNode(theW, theId, theAttributes);
    theW.I32(theChild);
    theW.EndElement(aStart);
  }

  //! A part node element holding theChildren.
  inline void PartNode(Writer& theW, int32_t theId, const std::vector<int32_t>& theChildren)
  {
    const size_t aStart = theW.BeginElement(
      JtTestWriter::guid(0xce357244, 0x38fb, 0x11d1, {0xa5, 0x06, 0x00, 0x60, 0x97, 0xbd, 0xc6, 0xe1}), 1);
    BaseNode(theW, theId, {});
    theW.Ids(theChildren);
    theW.I16(1);
    theW.I16(1);
    theW.I32(0);
    theW.EndElement(aStart);
  }

  //! A string property atom element.
  inline void StringAtom(Writer& theW, int32_t theId, const std::string& theText)
  {
    const size_t aStart = theW.BeginElement(JtTestWriter::lsg(0x10dd106e), 5);
    theW.I32(theId);
    theW.I32(0);
    theW.MbString(theText);
    theW.EndElement(aStart);
  }

  //! A late-loaded property atom element naming the shape LOD segment theSegment.
  inline void LateLoadedAtom(Writer& theW, int32_t theId, const JtGuid& theSegment)
  {
    const size_t aStart = theW.BeginElement(
      JtTestWriter::guid(0xe0b05be5, 0xfbbd, 0x11d1, {0xa3, 0xa7, 0x00, 0xaa, 0x00, 0xd1, 0x09, 0x54}), 8);
    theW.I32(theId);
    theW.I32(0);
    theW.Guid(theSegment);
    theW.I32(7);
    theW.EndElement(aStart);
  }

  //! The property table after the atoms: per row a node id, then the ids of
  //! its key and value atoms in pairs, ended by 0. theAfterRow, when given,
  //! runs after each row is written.
  inline void PropertyTable(Writer& theW, const std::vector<std::vector<int32_t>>& theRows,
                            const std::function<void()>& theAfterRow = {})
  {
    theW.I16(1);
    theW.I32(int32_t(theRows.size()));
    for (const std::vector<int32_t>& aRow : theRows)
    {
      for (const int32_t aValue : aRow)
      {
        theW.I32(aValue);
      }
      theW.I32(0);
      if (theAfterRow)
      {
        theAfterRow();
      }
    }
  }

  //! The segment theId of theType: its header (id, type, length), then theBody.
  inline std::vector<uint8_t> Segment(const JtGuid& theId, int32_t theType, const std::vector<uint8_t>& theBody,
                                      bool theIsBigEndian = false)
  {
    Writer aW(theIsBigEndian);
    aW.Guid(theId);
    aW.I32(theType);
    aW.I32(0);
    aW.Data.insert(aW.Data.end(), theBody.begin(), theBody.end());
    aW.PatchI32(20, int32_t(aW.Data.size()));
    return aW.Data;
  }

  //! The scene graph segment theId holding theGraph without compression
  //! (flag 0, length, algorithm 1).
  inline std::vector<uint8_t> PlainGraphSegment(const JtGuid& theId, const std::vector<uint8_t>& theGraph,
                                                bool theIsBigEndian = false)
  {
    Writer aW(theIsBigEndian);
    aW.I32(0);
    aW.I32(int32_t(theGraph.size() + 1));
    aW.U8(1);
    aW.Data.insert(aW.Data.end(), theGraph.begin(), theGraph.end());
    return Segment(theId, 1, aW.Data, theIsBigEndian);
  }

  //! A little-endian file "Version theVersion JT" of theSegments (whole, their
  //! headers included), listed in its table under theIds with theAttributes;
  //! the first segment is the scene graph. The table offset is 32 bits wide,
  //! as in versions 8 and 9.
  inline std::vector<uint8_t> File(const std::string& theVersion, const std::vector<JtGuid>& theIds,
                                   const std::vector<uint32_t>& theAttributes,
                                   const std::vector<std::vector<uint8_t>>& theSegments)
  {
    std::string aText = "Version " + theVersion + " JT";
    aText.resize(80, ' ');
    Writer aW;
    aW.Data.assign(aText.begin(), aText.end());
    const size_t aHeaderSize = 80 + 1 + 4 + 4 + 16;
    aW.U8(0);
    aW.I32(0);
    aW.I32(int32_t(aHeaderSize));
    aW.Guid(theIds.front());
    aW.I32(int32_t(theSegments.size()));
    size_t anOffset = aHeaderSize + 4 + 28 * theSegments.size();
    for (size_t aSeg = 0; aSeg < theSegments.size(); ++aSeg)
    {
      aW.Guid(theIds[aSeg]);
      aW.I32(int32_t(anOffset));
      aW.I32(int32_t(theSegments[aSeg].size()));
      aW.Unsigned(theAttributes[aSeg], 4);
      anOffset += theSegments[aSeg].size();
    }
    for (const std::vector<uint8_t>& aSegment : theSegments)
    {
      aW.Data.insert(aW.Data.end(), aSegment.begin(), aSegment.end());
    }
    return aW.Data;
  }
} // namespace JtTestElements

#endif
