#ifndef VMX_IMPORT_JTNORMALS_H
#define VMX_IMPORT_JTNORMALS_H

// Normals of JT 8 lossy vertex data: Deering's sphere code, with the
// sextants numbered as JT numbers them. An octant (3 sign bits), a sextant
// of that octant (0..5) and two angles quantized to n bits each.

#include <cstddef>
#include <cstdint>

//! Decodes one normal into theOut (unit length). False for a sextant above
//! 5, a bit count above 13, or an angle code outside 0 .. 2^n - 1.
bool JtDecodeDeeringNormal(uint32_t theSextant, uint32_t theOctant, uint32_t theTheta, uint32_t thePsi, int theNbBits,
                           float theOut[3]);

//! Decodes theNb normals given as four code arrays into theOut (xyz per
//! normal), as JtDecodeDeeringNormal does each one. False at the first code
//! it refuses (theOut is then partly written).
bool JtDecodeDeeringNormals(const int32_t* theSextants, const int32_t* theOctants, const int32_t* theThetas,
                            const int32_t* thePsis, size_t theNb, int theNbBits, float* theOut);

#endif
