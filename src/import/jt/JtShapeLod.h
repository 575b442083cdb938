#ifndef VMX_IMPORT_JTSHAPELOD_H
#define VMX_IMPORT_JTSHAPELOD_H

// Decoding of one JT 8 Shape LOD segment (tri-strip sets, the other vertex
// shape LODs and primitive sets) into the objects of the JT interface.

#include "import/jt/JtInterface.h"

#include <Standard_Handle.hxx>
#include <Standard_Transient.hxx>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

//! Decodes the elements of a Shape LOD segment: theData holds the segment's
//! bytes after its 24-byte header. On success theResult is a JtTriStripSet
//! (strips expanded into triangles) or a JtPrimitiveSet; on damage false and
//! theError says what is wrong. Reentrant: shares no mutable state.
bool JtDecodeShapeLodSegment(const uint8_t* theData, size_t theSize, bool theBigEndian, int theMajorVersion,
                             Handle(Standard_Transient)& theResult, std::string& theError);

//! What the decoder hands over for a vertex shape LOD: the triangles of a
//! tri-strip or polygon set, with one vertex per strip (or polygon) vertex
//! as the file counts them. Texture coordinates and colours are filled
//! only when the file binds them per vertex.
class JtShapeLodMesh : public JtTriStripSet
{
  DEFINE_STANDARD_RTTIEXT(JtShapeLodMesh, JtTriStripSet)
public:
  //! Kind of the element the mesh came from.
  enum Kind
  {
    Kind_TriStrips,
    Kind_Polygons,
    Kind_Polylines, //!< vertices only, no triangles
    Kind_Points,    //!< vertices only, no triangles
    Kind_Null       //!< a placeholder without geometry
  };

  Kind ElementKind = Kind_TriStrips;
  std::vector<float> TexCoords; //!< u, v per vertex, or none
  std::vector<float> Colors;    //!< r, g, b, a (0..1) per vertex, or none
  std::vector<int> Primitives;  //!< primitive p covers vertices [Primitives[p], Primitives[p + 1])
};

DEFINE_STANDARD_HANDLE(JtShapeLodMesh, JtTriStripSet)

#endif
