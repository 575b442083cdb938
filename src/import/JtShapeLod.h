#ifndef VMX_IMPORT_JTSHAPELOD_H
#define VMX_IMPORT_JTSHAPELOD_H

// Decoding of one JT 8 Shape LOD segment (tri-strip sets, the other vertex
// shape LODs and primitive sets) into the objects of the JT interface.

#include <Standard_Handle.hxx>
#include <Standard_Transient.hxx>

#include <cstddef>
#include <cstdint>
#include <string>

//! Decodes the elements of a Shape LOD segment: theData holds the segment's
//! bytes after its 24-byte header. On success theResult is a JtTriStripSet
//! (strips expanded into triangles) or a JtPrimitiveSet; on damage false and
//! theError says what is wrong. Reentrant: shares no mutable state.
bool JtDecodeShapeLodSegment(const uint8_t* theData, size_t theSize, bool theBigEndian, int theMajorVersion,
                             Handle(Standard_Transient)& theResult, std::string& theError);

#endif
