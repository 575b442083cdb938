#ifndef VMX_TESTS_IMPORT_JTFILEFIXTURE_H
#define VMX_TESTS_IMPORT_JTFILEFIXTURE_H

// Small JT 8 files written byte by byte, in either byte order: a partition
// with two placed instances of one part whose range LOD holds two shapes.

#include "import/jt/JtBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace JtFileFixture
{
  struct Options
  {
    bool BigEndian = false;
    bool VersionTail = false; //!< pad the version text with " \n\r\n " at bytes 75..79
    std::string Version = "8.0";
    bool Compress = true;        //!< zlib-compress the scene graph segment
    bool UnknownElement = false; //!< an element of an unknown type among the graph elements
    bool CycleInstance = false;  //!< an instance under the part that points back at the partition
    int DiamondDepth = 0;        //!< finest level reached through groups that each list the next one twice
    int PlacedDiamondDepth = 0;  //!< both instances reached through groups that each list the next one twice
    int LodWidth = 0;            //!< finest level: a group that lists the first shape this many times
    int32_t Triangles = 12;      //!< triangles the first shape states
    std::vector<uint8_t> FirstLodData; //!< the first shape segment after its header; empty: bytes no decoder accepts
  };

  struct File
  {
    std::vector<uint8_t> Bytes;
    std::vector<uint8_t> LsgData;       //!< the scene graph as stored before compression
    std::vector<size_t> LsgBoundaries;  //!< offsets in LsgData where an element or the table starts or ends
    std::vector<size_t> FileBoundaries; //!< offsets in Bytes where a structure starts or ends
    std::vector<JtGuid> LodSegments;    //!< the two shape segments
  };

  File Make(const Options& theOptions = Options());

  //! A header with the given version text and nothing after it but a byte
  //! order, attributes, TOC offset and LSG id in the layout of that version.
  std::vector<uint8_t> MakeHeaderOnly(const std::string& theVersion, bool theBigEndian);
} // namespace JtFileFixture

#endif
