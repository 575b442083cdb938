#ifndef VMX_IMPORT_BREPPRECHECKLOCATIONS_H
#define VMX_IMPORT_BREPPRECHECKLOCATIONS_H

// The Locations section of a BREP file, followed as OCCT builds it.

#include "import/ReaderStack.h"

#include <TCollection_AsciiString.hxx>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace BrepPrecheckScan
{

  //! The locations of a BREP file as OCCT's location sets build them
  //! (TopTools_LocationSet, BinTools_LocationSet), counted without OCCT.
  //!
  //! A location is a product of elementary transformations raised to powers,
  //! kept as a list of (transformation, power) items: an entry of the first
  //! kind is one transformation; one of the second kind multiplies earlier
  //! locations raised to powers. OCCT composes and raises these lists by
  //! recursion, one call per item and per unit of a power, and copies the
  //! list it multiplies: chains of composed locations grow their item count
  //! with every step and the copies with its square. Identity locations and
  //! locations equal to an earlier one get no number of their own, as in
  //! OCCT's indexed map: the model keeps the lists to tell.
  class LocationModel
  {
  public:
    //! OCCT's recursion over a location's items (TopLoc_Location::Multiplied,
    //! Powered, IsEqual and the release of the list) takes 208 bytes per item
    //! on x86-64 (OCCT 7.6.3: Multiplied and Powered each ended an 8 MiB
    //! thread stack at 40,291 levels). One location holds at most this many
    //! items: an eighth of the reader stack (8 MiB of 64) of such frames.
    static constexpr int64_t THE_LOCATION_LEVEL_BYTES = 208;
    static constexpr int64_t THE_LOCATION_STACK_BYTES = int64_t(ReaderStack::THE_STACK_BYTES / 8);
    static constexpr int64_t THE_MAX_LOCATION_ITEMS = THE_LOCATION_STACK_BYTES / THE_LOCATION_LEVEL_BYTES;

    //! Items OCCT may build, copy and hash for all composed locations
    //! together (the look counts the items it copies too, which OCCT shares:
    //! at most twice OCCT's own). Its binary location reader takes no
    //! progress: the whole section reads before a cancel is seen, so this
    //! bounds what a cancel waits for. A chain of locations, each the
    //! previous one times a translation, costs the square of its length: 999
    //! of them (a million) read in 2.4 s as text and 2.7 s as binary at a
    //! load of 19 on 8 processors (ShapePrecheckBench), 20,000 took over a
    //! minute and gigabytes. This limit lets about 500 through.
    static constexpr int64_t THE_MAX_LOCATION_WORK = 250000;

    //! An elementary transformation, the next entry of the first kind.
    void AddElementary();

    //! Starts an entry of the second kind, the theEntry-th of the section.
    void StartComposed(int64_t theEntry);

    //! Multiplies the entry under way by location theIndex (as the file
    //! numbers locations) raised to thePower. False when the file must be
    //! refused (theProblem says why) or when OCCT would fail on it cleanly
    //! (theIsUnknown: an index it has no location for).
    bool Compose(int64_t theIndex, int64_t thePower, TCollection_AsciiString& theProblem, bool& theIsUnknown);

    //! Ends the entry under way; false when the file must be refused.
    bool EndComposed(TCollection_AsciiString& theProblem);

  private:
    struct Item
    {
      uint32_t Datum;
      int32_t Power;
      bool operator==(const Item& theOther) const { return Datum == theOther.Datum && Power == theOther.Power; }
    };

    //! A location's items, the first one last (OCCT prepends to its lists).
    using Items = std::vector<Item>;

    //! theOther * theThis as OCCT's Multiplied makes it (theOther's items in
    //! front, a power of the same transformation merged where they meet);
    //! false once the work or the size of a location is beyond its limit.
    bool multiply(const Items& theThis, const Items& theOther, Items& theResult, TCollection_AsciiString& theProblem);

    //! theLocation raised to thePower as OCCT's Powered makes it.
    bool power(const Items& theLocation, int64_t theIndex, int64_t thePower, Items& theResult,
               TCollection_AsciiString& theProblem);

    bool spend(int64_t theWork, TCollection_AsciiString& theProblem);

    TCollection_AsciiString entryText() const;

    static uint64_t hashOf(const Items& theItems);

    //! The items of location theIndex (from 1).
    void itemsOf(int64_t theIndex, Items& theItems) const;

    //! Whether location theIndex (from 1) has theItems.
    bool isEqual(size_t theIndex, const Items& theItems) const;

  private:
    //! Where each location's items are in myItems, as OCCT numbers them
    //! from 1: a file may hold millions, most of one item, kept in one block.
    std::vector<std::pair<size_t, size_t>> myLocations;
    Items myItems;
    //! The composed locations by hash, to find one equal to a new one (a
    //! transformation to the power 1 is that transformation's own location).
    std::unordered_multimap<uint64_t, size_t> myComposedByHash;
    Items myComposed;    //!< the entry under way
    int64_t myEntry = 0; //!< its number in the section
    uint32_t myNbDatums = 0;
    int64_t myWork = 0;
  };

} // namespace BrepPrecheckScan

#endif
