#ifndef VMX_IMPORT_JTCODEC_H
#define VMX_IMPORT_JTCODEC_H

// The Int32 compressed data packet of JT 8: a codec byte (null, bitlength,
// Huffman, arithmetic), the probability contexts of the entropy codecs, the
// values that did not fit them ("out of band", a nested packet), and the
// code text as 32-bit words read most significant bit first.

#include "import/jt/JtBytes.h"
#include "import/jt/JtQuantize.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

//! Reads bits most significant first from 32-bit words. Reads past the
//! stated length give zero bits and are counted, so that a caller can tell
//! a stream that ended early.
class JtBitReader
{
public:
  JtBitReader(const uint32_t* theWords, uint64_t theNbBits)
  : myWords(theWords),
    myNbBits(theNbBits)
  {
  }

  uint32_t Bit()
  {
    if (myPos >= myNbBits)
    {
      ++myPos;
      return 0;
    }
    const uint32_t aBit = (myWords[myPos >> 5] >> (31 - (myPos & 31))) & 1u;
    ++myPos;
    return aBit;
  }

  //! theNb bits (0..32) as an unsigned number, first bit highest.
  uint32_t Bits(int theNb)
  {
    uint32_t aValue = 0;
    if (theNb > 0 && myPos + uint64_t(theNb) <= myNbBits)
    {
      // Fast path: the bits lie within at most two words.
      const uint64_t aWord = myPos >> 5;
      const int anOff = int(myPos & 31);
      uint64_t aPair = uint64_t(myWords[aWord]) << 32;
      if (anOff + theNb > 32)
      {
        aPair |= myWords[aWord + 1];
      }
      aValue = uint32_t((aPair << anOff) >> (64 - theNb));
      myPos += uint64_t(theNb);
      return aValue;
    }
    for (int i = 0; i < theNb; ++i)
    {
      aValue = (aValue << 1) | Bit();
    }
    return aValue;
  }

  //! The next theNb bits (0..32) without moving; bits past the end read as 0.
  uint32_t Peek(int theNb) const
  {
    JtBitReader aCopy(*this);
    return aCopy.Bits(theNb);
  }

  void Skip(int theNb) { myPos += uint64_t(theNb); }

  uint64_t Position() const { return myPos; }
  uint64_t Size() const { return myNbBits; }
  bool Overrun() const { return myPos > myNbBits; }

private:
  const uint32_t* myWords;
  uint64_t myNbBits;
  uint64_t myPos = 0;
};

//! Codec numbers of the packet.
enum class JtCodecType : uint8_t
{
  Null = 0,
  Bitlength = 1,
  Huffman = 2,
  Arithmetic = 3
};

//! Reads one Int32 compressed data packet at the cursor and applies the
//! predictor. theMaxValues bounds the number of values (and symbols) that
//! the packet may claim, since entropy codecs can produce values from no
//! bits at all. False with a plain-words error on damage; the cursor is
//! then failed or positioned anywhere inside the packet.
bool JtReadInt32Packet(JtByteCursor& theCursor, JtPredictor thePredictor, size_t theMaxValues,
                       std::vector<int32_t>& theValues, std::string& theError);

#endif
