#ifndef VMX_IMPORT_JTCODECPRIVATE_H
#define VMX_IMPORT_JTCODECPRIVATE_H

// Pieces shared by the files of the packet decoder (the packet with its
// probability tables, and the bitlength, Huffman and arithmetic codecs);
// not for other callers.

#include "import/jt/JtCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace JtCodecDetail
{
  //! The symbol of the escape: "the value is out of band" in table 0.
  const int32_t THE_ESCAPE = -2;

  struct ContextEntry
  {
    int32_t Symbol = 0;
    uint32_t Count = 0;
    uint32_t CumCount = 0;
    int32_t Value = 0;
    uint32_t NextContext = 0;
  };

  struct ProbabilityContext
  {
    std::vector<ContextEntry> Entries;
    uint64_t Total = 0;
  };

  //! The one or two probability tables of a packet. Their entry arrays keep
  //! their room from packet to packet.
  struct ProbabilityContexts
  {
    ProbabilityContext Tables[2];
    size_t Nb = 0;

    size_t size() const { return Nb; }
    const ProbabilityContext& operator[](size_t theIndex) const { return Tables[theIndex]; }
    ProbabilityContext& operator[](size_t theIndex) { return Tables[theIndex]; }
    const ProbabilityContext* begin() const { return Tables; }
    const ProbabilityContext* end() const { return Tables + Nb; }
  };

  inline bool Fail(std::string& theError, const std::string& theText)
  {
    theError = theText;
    return false;
  }

  //! Per-thread work arrays are kept from packet to packet; on leaving a
  //! packet, each of theKept grown past theMost (as theSize counts) is given
  //! back: the pool's workers last, and an unusual packet's room is not
  //! kept for good.
  template <class Kept, class Size> class GiveBackLarge
  {
  public:
    GiveBackLarge(Kept* theKept, size_t theNb, size_t theMost, Size theSize)
    : myKept(theKept),
      myNb(theNb),
      myMost(theMost),
      mySize(theSize)
    {
    }

    ~GiveBackLarge()
    {
      for (size_t i = 0; i < myNb; ++i)
      {
        if (mySize(myKept[i]) > myMost)
        {
          myKept[i] = Kept();
        }
      }
    }

    GiveBackLarge(const GiveBackLarge&) = delete;
    GiveBackLarge& operator=(const GiveBackLarge&) = delete;

  private:
    Kept* myKept;
    size_t myNb;
    size_t myMost;
    Size mySize;
  };

  //! Collects decoded symbols as values, substituting out-of-band values
  //! for escapes met in table 0. The values are written in place into an
  //! array that grows as they come (up to the stated count): a damaged count
  //! makes no array larger than the code text fills. On destruction the
  //! array keeps what was written.
  class SymbolSink
  {
  public:
    SymbolSink(std::vector<int32_t>& theValues, const std::vector<int32_t>& theOutOfBand, size_t theNbValues,
               size_t theFirstRoom)
    : myValues(theValues),
      myOutOfBand(theOutOfBand),
      myNbValues(theNbValues)
    {
      myValues.resize(std::min(theNbValues, theFirstRoom));
    }

    ~SymbolSink() { myValues.resize(myCount); }

    SymbolSink(const SymbolSink&) = delete;
    SymbolSink& operator=(const SymbolSink&) = delete;

    //! Adds the entry's value; theContext becomes the entry's next context.
    bool Add(const ContextEntry& theEntry, uint32_t& theContext, std::string& theError)
    {
      if (theEntry.Symbol == THE_ESCAPE)
      {
        if (theContext == 0)
        {
          if (myNextOutOfBand >= myOutOfBand.size())
          {
            return Fail(theError, "packet has fewer out-of-band values than escapes");
          }
          if (!push(myOutOfBand[myNextOutOfBand++], theError))
          {
            return false;
          }
        }
      }
      else if (!push(theEntry.Value, theError))
      {
        return false;
      }
      theContext = theEntry.NextContext;
      return true;
    }

    //! Room for theNb more values, which must stay within the stated count;
    //! Wrote() then counts those written.
    int32_t* Room(size_t theNb)
    {
      if (myCount + theNb > myValues.size())
      {
        grow(myCount + theNb);
      }
      return myValues.data() + myCount;
    }

    void Wrote(size_t theNb) { myCount += theNb; }

    size_t Count() const { return myCount; }

    //! Out-of-band values not taken yet, and taking them.
    size_t NbOutOfBandLeft() const { return myOutOfBand.size() - myNextOutOfBand; }
    const int32_t* NextOutOfBand() const { return myOutOfBand.data() + myNextOutOfBand; }
    void TookOutOfBand(size_t theNb) { myNextOutOfBand += theNb; }

  private:
    bool push(int32_t theValue, std::string& theError)
    {
      if (myCount >= myNbValues)
      {
        return Fail(theError, "packet decodes to more values than it states");
      }
      if (myCount == myValues.size())
      {
        grow(myCount + 1);
      }
      myValues[myCount++] = theValue;
      return true;
    }

    void grow(size_t theAtLeast) { myValues.resize(std::min(myNbValues, std::max(theAtLeast, 2 * myValues.size()))); }

    std::vector<int32_t>& myValues;
    const std::vector<int32_t>& myOutOfBand;
    size_t myNbValues;
    size_t myCount = 0;
    size_t myNextOutOfBand = 0;
  };

  //! Decodes theNbValues bitlength values into theValues (room for all of
  //! them); theNbDone of them are decoded on return. theWords are the
  //! reader's words followed by at least one more (read ahead, never used).
  bool DecodeBitlength(JtBitReader& theBits, const uint32_t* theWords, size_t theNbValues, int32_t* theValues,
                       size_t& theNbDone, std::string& theError);

  //! Decodes theNbSymbols Huffman symbols into the sink.
  bool DecodeHuffman(JtBitReader& theBits, const ProbabilityContexts& theContexts, size_t theNbSymbols,
                     SymbolSink& theSink, std::string& theError);

  //! Decodes theNbSymbols arithmetic-coded symbols into the sink.
  bool DecodeArithmetic(JtBitReader& theBits, const ProbabilityContexts& theContexts, size_t theNbSymbols,
                        SymbolSink& theSink, std::string& theError);
}

#endif
