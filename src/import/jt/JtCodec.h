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
//! a stream that ended early. The next bits wait in a 64-bit buffer that
//! holds at least 32 of them, so a look-up of up to 32 bits is one shift.
class JtBitReader
{
public:
  JtBitReader(const uint32_t* theWords, uint64_t theNbBits)
  : myWords(theWords),
    myNbBits(theNbBits),
    myNbWholeWords(theNbBits >> 5)
  {
    // Bits of the last word past the stated length are not code text.
    const int aTailBits = int(theNbBits & 31);
    myTail = aTailBits != 0 ? theWords[myNbWholeWords] & ~(0xFFFFFFFFu >> aTailBits) : 0u;
    refill();
    refill();
  }

  uint32_t Bit() { return Bits(1); }

  //! theNb bits (0..32) as an unsigned number, first bit highest.
  uint32_t Bits(int theNb)
  {
    const uint32_t aValue = Peek(theNb);
    Skip(theNb);
    return aValue;
  }

  //! The next theNb bits (0..32) without moving; bits past the end read as
  //! 0. Two shifts: no branch for theNb = 0.
  uint32_t Peek(int theNb) const { return uint32_t((myBuffer >> 1) >> (63 - theNb)); }

  //! Moves theNb bits (0..32) on.
  void Skip(int theNb)
  {
    myBuffer <<= theNb;
    myNbBuffered -= theNb;
    if (myNbBuffered <= 32)
    {
      refill();
    }
  }

  uint64_t Position() const { return myNbLoaded * 32 - uint64_t(myNbBuffered); }

  //! Moves to a bit position, before or after the current one.
  void SeekTo(uint64_t theBit)
  {
    myNbLoaded = theBit >> 5;
    myBuffer = 0;
    myNbBuffered = 0;
    refill();
    refill();
    Skip(int(theBit & 31));
  }
  uint64_t Size() const { return myNbBits; }
  bool Overrun() const { return Position() > myNbBits; }

private:
  void refill()
  {
    uint32_t aWord = 0;
    if (myNbLoaded < myNbWholeWords)
    {
      aWord = myWords[myNbLoaded];
    }
    else if (myNbLoaded == myNbWholeWords)
    {
      aWord = myTail;
    }
    ++myNbLoaded;
    myBuffer |= uint64_t(aWord) << (32 - myNbBuffered);
    myNbBuffered += 32;
  }

  const uint32_t* myWords;
  uint64_t myNbBits;
  uint64_t myNbWholeWords;
  uint32_t myTail = 0;
  uint64_t myBuffer = 0;   //!< the next bits, first one highest
  int myNbBuffered = 0;    //!< 33..64 between calls
  uint64_t myNbLoaded = 0; //!< words moved into the buffer, zero words past the end included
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
