#include "import/PlacedTotals.h"

#include <limits>

namespace
{
  const int64_t THE_SATURATED = std::numeric_limits<int64_t>::max();
}

int64_t PlacedTotals::SaturatedAdd(int64_t theA, int64_t theB)
{
  return theA > THE_SATURATED - theB ? THE_SATURATED : theA + theB;
}

int64_t PlacedTotals::SaturatedMul(int64_t theA, int64_t theB)
{
  if (theA == 0 || theB == 0)
  {
    return 0;
  }
  return theA > THE_SATURATED / theB ? THE_SATURATED : theA * theB;
}

int64_t PlacedTotals::Bytes() const
{
  // A placement costs a tree item, presentation owners and a location; a
  // placed triangle its share of the drawn and the picking arrays. Measured
  // on the program showing 2^n placements of one shape: 22 to 34 KiB per
  // placement, about 80 bytes per placed triangle with its vertex.
  const int64_t THE_BYTES_PER_INSTANCE = 32 * 1024;
  const int64_t THE_BYTES_PER_TRIANGLE = 64;
  const int64_t THE_BYTES_PER_VERTEX = 32;
  return SaturatedAdd(
    SaturatedAdd(SaturatedMul(Instances, THE_BYTES_PER_INSTANCE), SaturatedMul(Triangles, THE_BYTES_PER_TRIANGLE)),
    SaturatedMul(Vertices, THE_BYTES_PER_VERTEX));
}

void PlacedTotals::Add(const PlacedTotals& theOther, int64_t theTimes)
{
  Instances = SaturatedAdd(Instances, SaturatedMul(theOther.Instances, theTimes));
  Triangles = SaturatedAdd(Triangles, SaturatedMul(theOther.Triangles, theTimes));
  Vertices = SaturatedAdd(Vertices, SaturatedMul(theOther.Vertices, theTimes));
}

std::string PlacedTotals::Refusal(const std::string& thePath, int64_t theBudget) const
{
  return "File '" + thePath + "' would place " + std::to_string(Instances) + " instances of "
         + std::to_string(Triangles) + " triangles: more than the memory limit of "
         + std::to_string(theBudget / (1024 * 1024)) + " MiB allows";
}
