#ifndef VMX_IMPORT_JTSHAPELODPRIVATE_H
#define VMX_IMPORT_JTSHAPELODPRIVATE_H

// Pieces shared by the files of the shape LOD decoder; not for other callers.

#include "import/jt/JtBytes.h"

#include <Standard_Handle.hxx>
#include <Standard_Transient.hxx>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace JtShapeLodDetail
{
  //! Values a packet of the segment may state: entropy codecs can state
  //! many values for few bytes, but not without bound.
  size_t MaxValues(size_t theSegmentSize);

  //! The bytes of a lossless block (I32 uncompressed size, I32 compressed
  //! size, then zlib data or, for a negative size, raw bytes).
  bool ReadLosslessBlock(JtByteCursor& theCursor, std::vector<uint8_t>& theBytes, std::string& theError);

  //! Checks a vertex shape's primitive list against its vertex count: values
  //! rising from 0 to the count, so that every vertex lies in a primitive. A
  //! list of fewer than two values under vertices describes no primitive.
  bool CheckPrimitiveList(const std::vector<int32_t>& thePrims, size_t theNbVertices, std::string& theError);

  //! Decodes a Primitive Set Shape element's data (after its header).
  bool DecodePrimitiveSet(JtByteCursor& theCursor, size_t theMaxValues, Handle(Standard_Transient)& theResult,
                          std::string& theError);
}

#endif
