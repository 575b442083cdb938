#include "import/jt/JtNormals.h"

#include <array>
#include <cmath>

namespace
{
  //! Largest psi of a sextant: the angle at which the sextant's corner
  //! x = y = z lies, atan(1 / sqrt(2)).
  const double THE_PSI_MAX = 0.615479709;

  //! Angle tables for 8 bits per angle; coarser codes index them with a
  //! shift. Built once, read-only afterwards (shared by all workers).
  struct AngleTable
  {
    static const int THE_BITS = 8;
    static const int THE_SIZE = 1 << THE_BITS;
    std::array<float, THE_SIZE + 1> CosTheta, SinTheta, CosPsi, SinPsi;

    AngleTable()
    {
      for (int i = 0; i <= THE_SIZE; ++i)
      {
        const double aTheta = std::asin(std::tan(THE_PSI_MAX * double(THE_SIZE - i) / THE_SIZE));
        const double aPsi = THE_PSI_MAX * double(i) / THE_SIZE;
        CosTheta[i] = float(std::cos(aTheta));
        SinTheta[i] = float(std::sin(aTheta));
        CosPsi[i] = float(std::cos(aPsi));
        SinPsi[i] = float(std::sin(aPsi));
      }
    }
  };

  const AngleTable& angleTable()
  {
    static const AngleTable THE_TABLE;
    return THE_TABLE;
  }
}

bool JtDecodeDeeringNormal(uint32_t theSextant, uint32_t theOctant, uint32_t theTheta, uint32_t thePsi, int theNbBits,
                           float theOut[3])
{
  if (theSextant > 5 || theOctant > 7 || theNbBits < 0 || theNbBits > 13)
  {
    return false;
  }
  const uint32_t aRange = 1u << theNbBits;
  if (theTheta >= aRange || thePsi >= aRange)
  {
    return false;
  }
  // Odd sextants are mirror images: their theta grid is shifted by one.
  theTheta += theSextant & 1u;

  float aCosTheta, aSinTheta, aCosPsi, aSinPsi;
  if (theNbBits <= AngleTable::THE_BITS)
  {
    const AngleTable& aTable = angleTable();
    const int aShift = AngleTable::THE_BITS - theNbBits;
    const uint32_t aT = theTheta << aShift, aP = thePsi << aShift;
    aCosTheta = aTable.CosTheta[aT];
    aSinTheta = aTable.SinTheta[aT];
    aCosPsi = aTable.CosPsi[aP];
    aSinPsi = aTable.SinPsi[aP];
  }
  else
  {
    const double aTheta = std::asin(std::tan(THE_PSI_MAX * double(aRange - theTheta) / double(aRange)));
    const double aPsi = THE_PSI_MAX * double(thePsi) / double(aRange);
    aCosTheta = float(std::cos(aTheta));
    aSinTheta = float(std::sin(aTheta));
    aCosPsi = float(std::cos(aPsi));
    aSinPsi = float(std::sin(aPsi));
  }

  const float xx = aCosTheta * aCosPsi, yy = aSinPsi, zz = aSinTheta * aCosPsi;
  float x = xx, y = yy, z = zz;
  switch (theSextant)
  {
  case 1: // mirrored about x = z
    x = zz;
    z = xx;
    break;
  case 2: // rotated
    x = yy;
    y = zz;
    z = xx;
    break;
  case 3: // mirrored about x = y
    x = yy;
    y = xx;
    break;
  case 4: // rotated the other way
    x = zz;
    y = xx;
    z = yy;
    break;
  case 5: // mirrored about y = z
    y = zz;
    z = yy;
    break;
  default:
    break;
  }
  theOut[0] = (theOctant & 4u) ? x : -x;
  theOut[1] = (theOctant & 2u) ? y : -y;
  theOut[2] = (theOctant & 1u) ? z : -z;
  return true;
}

bool JtDecodeDeeringNormals(const int32_t* theSextants, const int32_t* theOctants, const int32_t* theThetas,
                            const int32_t* thePsis, size_t theNb, int theNbBits, float* theOut)
{
  if (theNbBits < 0 || theNbBits > AngleTable::THE_BITS)
  {
    for (size_t i = 0; i < theNb; ++i)
    {
      if (!JtDecodeDeeringNormal(uint32_t(theSextants[i]), uint32_t(theOctants[i]), uint32_t(theThetas[i]),
                                 uint32_t(thePsis[i]), theNbBits, theOut + 3 * i))
      {
        return false;
      }
    }
    return true;
  }
  // The same steps as for one normal, with the sextant's permutation and
  // the octant's signs looked up instead of branched on.
  static const uint8_t THE_PERMUTATIONS[6][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {0, 2, 1}};
  const AngleTable& aTable = angleTable();
  const uint32_t aRange = 1u << theNbBits;
  const int aShift = AngleTable::THE_BITS - theNbBits;
  for (size_t i = 0; i < theNb; ++i)
  {
    const uint32_t aSextant = uint32_t(theSextants[i]), anOctant = uint32_t(theOctants[i]);
    const uint32_t aTheta = uint32_t(theThetas[i]), aPsi = uint32_t(thePsis[i]);
    if (aSextant > 5 || anOctant > 7 || aTheta >= aRange || aPsi >= aRange)
    {
      return false;
    }
    // Odd sextants are mirror images: their theta grid is shifted by one.
    const uint32_t aT = (aTheta + (aSextant & 1u)) << aShift, aP = aPsi << aShift;
    const float aCosPsi = aTable.CosPsi[aP];
    const float aParts[3] = {aTable.CosTheta[aT] * aCosPsi, aTable.SinPsi[aP], aTable.SinTheta[aT] * aCosPsi};
    const uint8_t* aPermutation = THE_PERMUTATIONS[aSextant];
    float* anOut = theOut + 3 * i;
    anOut[0] = (anOctant & 4u) ? aParts[aPermutation[0]] : -aParts[aPermutation[0]];
    anOut[1] = (anOctant & 2u) ? aParts[aPermutation[1]] : -aParts[aPermutation[1]];
    anOut[2] = (anOctant & 1u) ? aParts[aPermutation[2]] : -aParts[aPermutation[2]];
  }
  return true;
}
