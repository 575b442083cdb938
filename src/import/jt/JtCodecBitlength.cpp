// The bitlength codec of the JT 8 Int32 packet: each value a field whose
// width changes by steps of two.

#include "import/jt/JtCodecPrivate.h"

#include <algorithm>

using namespace JtCodecDetail;

namespace
{
  int32_t signExtend(uint32_t theRaw, int theWidth)
  {
    return theWidth == 32 ? int32_t(theRaw) : int32_t(theRaw << (32 - theWidth)) >> (32 - theWidth);
  }

  //! The 64 bits from theBit on (at least 33 of them from the words, the
  //! rest zero), first one highest. theBit lies before the end of the
  //! words, and one word follows them.
  uint64_t bitWindow(const uint32_t* theWords, uint64_t theBit)
  {
    return ((uint64_t(theWords[theBit >> 5]) << 32) | theWords[(theBit >> 5) + 1]) << (theBit & 31);
  }

  //! The field of theWidth (0..32) bits on top of theWindow, with its sign.
  int32_t topField(uint64_t theWindow, int theWidth)
  {
    return theWidth == 0 ? 0 : int32_t(int64_t(theWindow) >> (64 - theWidth));
  }

  //! One value by the bit reader at theBit, checked bit by bit: what the
  //! window loop leaves to it (the end of the code text, widths out of
  //! range, long runs). theBit and theWidth move past it.
  bool decodeBitlengthChecked(JtBitReader& theBits, uint64_t& theBit, int& theWidth, int32_t& theValue,
                              std::string& theError)
  {
    theBits.SeekTo(theBit);
    int aWidth = theWidth;
    if (theBits.Bit() != 0)
    {
      // A run of equal direction bits, each moving the width by 2, ended
      // by the opposite bit.
      const uint32_t aDirection = theBits.Bit();
      const int aStep = aDirection != 0 ? 2 : -2;
      aWidth += aStep;
      while (!theBits.Overrun() && theBits.Bit() == aDirection)
      {
        aWidth += aStep;
        if (aWidth < 0 || aWidth > 32)
        {
          break;
        }
      }
    }
    if (theBits.Overrun())
    {
      return Fail(theError, "bitlength code text ends early");
    }
    if (aWidth < 0 || aWidth > 32)
    {
      return Fail(theError, "bitlength field width out of range");
    }
    int32_t aValue = 0;
    if (aWidth > 0)
    {
      aValue = signExtend(theBits.Bits(aWidth), aWidth);
    }
    if (theBits.Overrun())
    {
      return Fail(theError, "bitlength code text ends early");
    }
    theValue = aValue;
    theWidth = aWidth;
    theBit = theBits.Position();
    return true;
  }
}

bool JtCodecDetail::DecodeBitlength(JtBitReader& theBits, const uint32_t* theWords, size_t theNbValues,
                                    int32_t* theValues, size_t& theNbDone, std::string& theError)
{
  // Each value is a 0 and a field of the current width, or a 1, a run of
  // direction bits (1: wider, 0: narrower, by 2 each) ended by the
  // opposite bit, and a field of the new width. Both are read from a
  // window of the words at the value's bit, without a bit reader; what
  // does not lie wholly inside the code text, or leaves the widths 0..32,
  // goes bit by bit through the reader, which tells how it fails.
  const uint64_t anEnd = theBits.Size();
  uint64_t aBit = theBits.Position();
  int aWidth = 0;
  for (size_t i = 0; i < theNbValues; ++i)
  {
    if (aBit + 1 + uint64_t(aWidth) <= anEnd)
    {
      const uint64_t aWindow = bitWindow(theWords, aBit);
      if ((aWindow >> 63) == 0)
      {
        theValues[i] = topField(aWindow << 1, aWidth);
        aBit += 1 + uint64_t(aWidth);
        continue;
      }
      // Direction bits, as ones from the top: their number is the run.
      const bool isWider = ((aWindow >> 62) & 1u) != 0;
      const uint64_t aRun = (isWider ? aWindow : ~aWindow) << 1;
      const int aNbSteps = __builtin_clzll(~aRun | 1u);
      const int aNewWidth = aWidth + (isWider ? 2 : -2) * aNbSteps;
      const uint64_t aFieldBit = aBit + 2 + uint64_t(aNbSteps);
      if (aNbSteps <= 30 && aNewWidth >= 0 && aNewWidth <= 32 && aFieldBit + uint64_t(aNewWidth) <= anEnd)
      {
        aWidth = aNewWidth;
        theValues[i] = aWidth == 0 ? 0 : topField(bitWindow(theWords, aFieldBit), aWidth);
        aBit = aFieldBit + uint64_t(aWidth);
        continue;
      }
    }
    if (!decodeBitlengthChecked(theBits, aBit, aWidth, theValues[i], theError))
    {
      theNbDone = i;
      return false;
    }
  }
  theNbDone = theNbValues;
  return true;
}
