#ifndef VMX_IMPORT_PLACEDTOTALS_H
#define VMX_IMPORT_PLACEDTOTALS_H

#include <cstdint>
#include <string>

//! What a model places once its shared parts are placed at every path that
//! reaches them: what the viewer builds of it, whatever the file shares.
//! Readers that place instances count this before they build anything and
//! refuse a model whose Bytes() pass their budget. Counts saturate at
//! INT64_MAX.
struct PlacedTotals
{
  int64_t Instances = 0; //!< shape placements
  int64_t Triangles = 0; //!< placed triangles
  int64_t Vertices = 0;  //!< placed vertices

  //! Bytes a viewer spends on this much placed geometry: every placement has
  //! its own tree item, owner and arrays, whatever it shares in the file.
  int64_t Bytes() const;

  //! Adds theOther placed theTimes times.
  void Add(const PlacedTotals& theOther, int64_t theTimes = 1);

  //! The failure of the file at thePath that places this much within
  //! theBudget bytes.
  std::string Refusal(const std::string& thePath, int64_t theBudget) const;

  //! theA + theB and theA x theB of counts (not negative), saturating at INT64_MAX.
  static int64_t SaturatedAdd(int64_t theA, int64_t theB);
  static int64_t SaturatedMul(int64_t theA, int64_t theB);
};

#endif
