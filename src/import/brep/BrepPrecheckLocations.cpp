#include "import/brep/BrepPrecheckLocations.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>

using BrepPrecheckScan::LocationModel;

namespace
{
  TCollection_AsciiString numberText(int64_t theNumber)
  {
    return TCollection_AsciiString(std::to_string(theNumber).c_str());
  }

  //! Sums and products of powers wrap as OCCT's integers do on this platform.
  int32_t wrapped(int64_t theValue) { return int32_t(uint32_t(uint64_t(theValue))); }
} // namespace

void LocationModel::AddElementary()
{
  // A new transformation is equal to no earlier location: it always gets
  // the next number.
  myLocations.emplace_back(myItems.size(), 1);
  myItems.push_back(Item{myNbDatums++, 1});
}

void LocationModel::StartComposed(int64_t theEntry)
{
  myEntry = theEntry;
  myComposed.clear();
}

bool LocationModel::Compose(int64_t theIndex, int64_t thePower, TCollection_AsciiString& theProblem, bool& theIsUnknown)
{
  theIsUnknown = theIndex < 1 || theIndex > int64_t(myLocations.size());
  if (theIsUnknown)
  {
    return false;
  }
  Items aLocation;
  itemsOf(theIndex, aLocation);
  Items aPowered;
  Items aResult;
  if (!power(aLocation, theIndex, thePower, aPowered, theProblem)
      || !multiply(aPowered, myComposed, aResult, theProblem))
  {
    return false;
  }
  myComposed.swap(aResult);
  return true;
}

bool LocationModel::EndComposed(TCollection_AsciiString& theProblem)
{
  if (myComposed.empty())
  {
    return true; // the identity gets no number
  }
  // OCCT hashes the whole list to file it, and compares it item by item
  // with the locations of the same hash.
  if (!spend(int64_t(myComposed.size()), theProblem))
  {
    return false;
  }
  if (myComposed.size() == 1 && myComposed[0].Power == 1)
  {
    return true; // the transformation's own location
  }
  const uint64_t aHash = hashOf(myComposed);
  const auto aRange = myComposedByHash.equal_range(aHash);
  for (auto anIter = aRange.first; anIter != aRange.second; ++anIter)
  {
    if (isEqual(anIter->second, myComposed))
    {
      return true; // equal to an earlier one, which keeps its number
    }
  }
  myComposedByHash.emplace(aHash, myLocations.size());
  myLocations.emplace_back(myItems.size(), myComposed.size());
  myItems.insert(myItems.end(), myComposed.begin(), myComposed.end());
  return true;
}

void LocationModel::itemsOf(int64_t theIndex, Items& theItems) const
{
  const std::pair<size_t, size_t>& aPlace = myLocations[size_t(theIndex - 1)];
  theItems.assign(myItems.begin() + std::ptrdiff_t(aPlace.first),
                  myItems.begin() + std::ptrdiff_t(aPlace.first + aPlace.second));
}

bool LocationModel::isEqual(size_t theIndex, const Items& theItems) const
{
  const std::pair<size_t, size_t>& aPlace = myLocations[theIndex];
  return aPlace.second == theItems.size()
         && std::equal(theItems.begin(), theItems.end(), myItems.begin() + std::ptrdiff_t(aPlace.first));
}

bool LocationModel::multiply(const Items& theThis, const Items& theOther, Items& theResult,
                             TCollection_AsciiString& theProblem)
{
  if (theThis.empty() || theOther.empty())
  {
    theResult = theThis.empty() ? theOther : theThis; // shared by OCCT, nothing built
    return true;
  }
  // OCCT copies theOther's items and shares theThis's; the look copies
  // both, and counts both, so that its own work stays within the limit.
  if (!spend(int64_t(theThis.size() + theOther.size()), theProblem))
  {
    return false;
  }
  theResult = theThis;
  // OCCT recurses to the last item of theOther, then prepends its items one
  // by one on the way back, each merged with the first item of the result
  // when both raise the same transformation.
  for (const Item& anItem : theOther)
  {
    int64_t aPower = anItem.Power;
    if (!theResult.empty() && theResult.back().Datum == anItem.Datum)
    {
      aPower += theResult.back().Power;
      theResult.pop_back();
    }
    if (wrapped(aPower) != 0)
    {
      theResult.push_back(Item{anItem.Datum, wrapped(aPower)});
    }
  }
  if (int64_t(theResult.size()) > THE_MAX_LOCATION_ITEMS)
  {
    theProblem = TCollection_AsciiString("its location ") + entryText() + " composes more than "
                 + numberText(THE_MAX_LOCATION_ITEMS) + " transformations";
    return false;
  }
  return true;
}

bool LocationModel::power(const Items& theLocation, int64_t theIndex, int64_t thePower, Items& theResult,
                          TCollection_AsciiString& theProblem)
{
  theResult.clear();
  if (theLocation.empty() || thePower == 0)
  {
    return true;
  }
  if (thePower == 1)
  {
    theResult = theLocation;
    return true;
  }
  if (theLocation.size() == 1)
  {
    // One item takes the power at once.
    theResult.push_back(Item{theLocation[0].Datum, wrapped(int64_t(theLocation[0].Power) * thePower)});
    return spend(1, theProblem);
  }
  // Several items: one level of recursion per unit of the power, and the
  // opposite of INT_MIN is INT_MIN again, for ever.
  if (thePower == INT32_MIN || thePower > THE_MAX_LOCATION_ITEMS || -thePower > THE_MAX_LOCATION_ITEMS)
  {
    theProblem = TCollection_AsciiString("its location ") + entryText() + " raises location " + numberText(theIndex)
                 + " to the power " + numberText(thePower);
    return false;
  }
  Items aBase = theLocation;
  if (thePower < 0)
  {
    // The inverse: the items in the opposite order with opposite powers.
    aBase.assign(theLocation.rbegin(), theLocation.rend());
    for (Item& anItem : aBase)
    {
      anItem.Power = wrapped(-int64_t(anItem.Power));
    }
    if (!spend(int64_t(aBase.size()), theProblem))
    {
      return false;
    }
    thePower = -thePower;
  }
  theResult = aBase;
  Items aNext;
  for (int64_t aStep = 2; aStep <= thePower; ++aStep)
  {
    if (!multiply(aBase, theResult, aNext, theProblem))
    {
      return false;
    }
    theResult.swap(aNext);
  }
  return true;
}

bool LocationModel::spend(int64_t theWork, TCollection_AsciiString& theProblem)
{
  myWork += theWork;
  if (myWork <= THE_MAX_LOCATION_WORK)
  {
    return true;
  }
  theProblem = TCollection_AsciiString("its locations up to location ") + entryText() + " compose more than "
               + numberText(THE_MAX_LOCATION_WORK) + " transformations in all";
  return false;
}

TCollection_AsciiString LocationModel::entryText() const { return numberText(myEntry); }

uint64_t LocationModel::hashOf(const Items& theItems)
{
  uint64_t aHash = 1469598103934665603ULL;
  for (const Item& anItem : theItems)
  {
    aHash = (aHash ^ anItem.Datum) * 1099511628211ULL;
    aHash = (aHash ^ uint32_t(anItem.Power)) * 1099511628211ULL;
  }
  return aHash;
}
