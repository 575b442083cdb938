// The arithmetic codec of the JT 8 Int32 packet: a 16-bit range coder over
// the probability tables.

#include "import/jt/JtCodecPrivate.h"

#include <algorithm>

using namespace JtCodecDetail;

namespace
{
  //! Division of 32-bit numbers by a fixed divisor as one multiplication:
  //! with M = floor((2^64 - 1) / d) + 1, floor(n / d) is the high 64 bits
  //! of M * n for every 32-bit n and every d > 1 (Lemire, Kaser, Kurz
  //! 2019). M wraps to 0 for d = 1, which divides by nothing.
  class ExactDivider
  {
  public:
    ExactDivider() = default;
    explicit ExactDivider(uint32_t theDivisor)
    : myFactor(UINT64_C(0xFFFFFFFFFFFFFFFF) / theDivisor + 1)
    {
    }

    uint32_t Divide(uint32_t theValue) const
    {
      return myFactor == 0 ? theValue : uint32_t((static_cast<unsigned __int128>(myFactor) * theValue) >> 64);
    }

  private:
    uint64_t myFactor = 0;
  };

  //! Finds the entry of a code in one context. The entry s holds the code
  //! when range * cumulative(s) <= (code - low + 1) * total - 1 < range *
  //! end(s) (the decoder's scaled count, floor of that over the range,
  //! lies in [cumulative(s), end(s))): a small table compares products with
  //! all its ends at once, without the division; a larger one divides and
  //! finds the scaled count's entry by a slot per count when the table's
  //! total is small next to the symbols to decode, else by a binary search.
  struct ArithmeticLookup
  {
    //! Tables up to this size are searched by products.
    static constexpr size_t THE_MAX_SMALL = 8;

    std::vector<uint32_t> Ends;  //!< cumulative count after each entry
    std::vector<uint16_t> Slots; //!< entry index per scaled count; empty: search
    bool IsSmall = false;

    void Build(const ProbabilityContext& theContext, size_t theNbSymbols)
    {
      Ends.clear();
      Ends.reserve(theContext.Entries.size());
      for (const ContextEntry& anEntry : theContext.Entries)
      {
        Ends.push_back(anEntry.CumCount + anEntry.Count);
      }
      Slots.clear();
      IsSmall = Ends.size() <= THE_MAX_SMALL;
      if (!IsSmall && theContext.Total <= std::max<uint64_t>(256, 4 * uint64_t(theNbSymbols))
          && theContext.Entries.size() <= 0x10000)
      {
        Slots.reserve(size_t(theContext.Total));
        for (size_t i = 0; i < theContext.Entries.size(); ++i)
        {
          Slots.insert(Slots.end(), theContext.Entries[i].Count, uint16_t(i));
        }
      }
    }

    //! The entry of theTarget = (code - low + 1) * total - 1 in a range of
    //! theRange; Ends.size() if none.
    size_t Find(uint32_t theTarget, uint32_t theRange) const
    {
      if (IsSmall)
      {
        // The ends rise: the entry is the number of them at or below the
        // target. Products stay below 2^32 (range <= 2^16, end < 2^16).
        size_t anIndex = 0;
        for (size_t i = 0; i < Ends.size(); ++i)
        {
          anIndex += theRange * Ends[i] <= theTarget ? 1 : 0;
        }
        return anIndex;
      }
      const uint32_t aScaled = theTarget / theRange;
      if (!Slots.empty())
      {
        return aScaled < Slots.size() ? size_t(Slots[aScaled]) : Ends.size();
      }
      return size_t(std::upper_bound(Ends.begin(), Ends.end(), aScaled) - Ends.begin());
    }
  };
}

bool JtCodecDetail::DecodeArithmetic(JtBitReader& theBits, const ProbabilityContexts& theContexts, size_t theNbSymbols,
                                     SymbolSink& theSink, std::string& theError)
{
  // At most two tables (checked when they were read); the look-ups are
  // kept per thread, so that their arrays are reused.
  thread_local ArithmeticLookup THE_LOOKUPS[2];
  ArithmeticLookup* aLookups = THE_LOOKUPS;
  const GiveBackLarge aGiveBack(THE_LOOKUPS, 2, size_t(1) << 14,
                                [](const ArithmeticLookup& theLookup)
                                { return theLookup.Ends.capacity() + theLookup.Slots.capacity(); });
  ExactDivider aDividers[2];
  for (size_t i = 0; i < theContexts.size(); ++i)
  {
    if (theContexts[i].Total == 0 || theContexts[i].Total > 0xFFFF)
    {
      return Fail(theError, "arithmetic packet has an unusable probability table");
    }
    aLookups[i].Build(theContexts[i], theNbSymbols);
    aDividers[i] = ExactDivider(uint32_t(theContexts[i].Total));
  }
  // Totals of at most 0xFFFF and ranges of at most 0x10000 keep every
  // product below 2^32.
  uint32_t aCode = theBits.Bits(16);
  uint32_t aLow = 0, aHigh = 0xFFFF;
  uint32_t aContext = 0;
  for (size_t s = 0; s < theNbSymbols; ++s)
  {
    const ProbabilityContext& aTable = theContexts[aContext];
    const uint32_t aTotal = uint32_t(aTable.Total);
    if (aHigh < aLow || aCode < aLow || aCode > aHigh)
    {
      return Fail(theError, "arithmetic code text is damaged");
    }
    const uint32_t aRange = aHigh - aLow + 1;
    // The entry whose cumulative interval holds the scaled code.
    const size_t anIndex = aLookups[aContext].Find((aCode - aLow + 1) * aTotal - 1, aRange);
    if (anIndex >= aTable.Entries.size())
    {
      return Fail(theError, "arithmetic code text is damaged");
    }
    const ContextEntry& anEntry = aTable.Entries[anIndex];
    const ExactDivider& aDivider = aDividers[aContext];
    aHigh = aLow + aDivider.Divide(aRange * (anEntry.CumCount + anEntry.Count)) - 1;
    aLow = aLow + aDivider.Divide(aRange * anEntry.CumCount);
    // Equal top bits leave, all of them at once. Then low and high differ
    // in their top bit, and an underflow (low 01..., high 10...) drops
    // the second bit; a run of them leaves no equal top bits behind, so
    // it too goes at once: low keeps 0 on top, high 1, the code's top bit
    // is turned over.
    const uint32_t aDiffer = (aHigh ^ aLow) & 0xFFFF;
    const int aNbEqual = aDiffer == 0 ? 16 : __builtin_clz(aDiffer) - 16;
    aLow = (aLow << aNbEqual) & 0xFFFF;
    aHigh = ((aHigh << aNbEqual) | ((1u << aNbEqual) - 1)) & 0xFFFF;
    const int aNbUnder = __builtin_clz(~((aLow & ~aHigh & 0x7FFFu) << 17));
    if (aNbUnder > 0)
    {
      aLow = (aLow << aNbUnder) & 0x7FFF;
      aHigh = (((aHigh << aNbUnder) | ((1u << aNbUnder) - 1)) & 0xFFFF) | 0x8000;
    }
    const int aNbShifted = aNbEqual + aNbUnder;
    if (aNbShifted > 0)
    {
      aCode = (((aCode << aNbShifted) | theBits.Bits(aNbShifted)) & 0xFFFF) ^ (aNbUnder > 0 ? 0x8000u : 0u);
    }
    if (!theSink.Add(anEntry, aContext, theError))
    {
      return false;
    }
  }
  return true;
}
