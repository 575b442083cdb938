// The JT 8 Int32 packet: its header, probability tables and out-of-band
// values; the code text goes to the codec of the packet.

#include "import/jt/JtCodec.h"
#include "import/jt/JtCodecPrivate.h"

#include <algorithm>
#include <cmath>

using namespace JtCodecDetail;

namespace
{
  //! Out-of-band values come as a nested packet, which may nest again;
  //! real files stop after one level.
  const int THE_MAX_NESTING = 8;
  //! Entries per probability table; the arithmetic coder works on 16 bits,
  //! so larger tables cannot be meaningful.
  const uint32_t THE_MAX_ENTRIES = 1u << 16;
  //! Symbols a packet may state beyond its code bits when a table of one
  //! entry (or of one likely entry) codes them in no bits at all: a run of
  //! one value is legal, one of any length is a way to exhaust memory.
  const uint64_t THE_MAX_FREE_SYMBOLS = uint64_t(1) << 20;

  //! Bits most significant first from bytes, as the probability contexts
  //! are stored; reads past the end count as an overrun.
  class ByteBits
  {
  public:
    ByteBits(const uint8_t* theData, size_t theSize)
    : myData(theData),
      myNbBits(uint64_t(theSize) * 8)
    {
    }

    uint32_t Bits(int theNb)
    {
      uint32_t aValue = 0;
      for (int i = 0; i < theNb; ++i)
      {
        uint32_t aBit = 0;
        if (myPos < myNbBits)
        {
          aBit = (myData[myPos >> 3] >> (7 - (myPos & 7))) & 1u;
        }
        ++myPos;
        aValue = (aValue << 1) | aBit;
      }
      return aValue;
    }

    bool Overrun() const { return myPos > myNbBits; }
    uint64_t Remaining() const { return myPos >= myNbBits ? 0 : myNbBits - myPos; }
    size_t BytesUsed() const { return size_t((myPos + 7) / 8); }

  private:
    const uint8_t* myData;
    uint64_t myNbBits;
    uint64_t myPos = 0;
  };

  //! Reads the probability tables (a byte-aligned bit stream) and moves the
  //! cursor past them.
  bool readContexts(JtByteCursor& theCursor, ProbabilityContexts& theContexts, std::string& theError)
  {
    if (theCursor.Failed())
    {
      return Fail(theError, "packet ends early");
    }
    ByteBits aBits(theCursor.Data() + theCursor.Position(), theCursor.Remaining());
    const uint32_t aNbTables = aBits.Bits(8);
    if (aNbTables < 1 || aNbTables > 2)
    {
      return Fail(theError, "a packet has " + std::to_string(aNbTables) + " probability tables (1 or 2 expected)");
    }
    theContexts.Nb = aNbTables;
    int aValueBits = 0;
    int32_t aMinValue = 0;
    for (uint32_t aTable = 0; aTable < aNbTables; ++aTable)
    {
      const uint32_t aNbEntries = aBits.Bits(32);
      const int aSymbolBits = int(aBits.Bits(6));
      const int aCountBits = int(aBits.Bits(6));
      // The second table stores no values: they come from the first one.
      const int anEntryValueBits = aTable == 0 ? int(aBits.Bits(6)) : 0;
      const int aNextBits = int(aBits.Bits(6));
      if (aTable == 0)
      {
        aValueBits = anEntryValueBits;
        aMinValue = int32_t(aBits.Bits(32));
      }
      if (aBits.Overrun())
      {
        return Fail(theError, "probability table ends early");
      }
      if (aSymbolBits > 32 || aCountBits > 32 || aValueBits > 32 || aNextBits > 32)
      {
        return Fail(theError, "probability table has fields wider than 32 bits");
      }
      const uint64_t anEntryBits = uint64_t(aSymbolBits + aCountBits + anEntryValueBits + aNextBits);
      if (aNbEntries > THE_MAX_ENTRIES || (anEntryBits != 0 && aNbEntries > aBits.Remaining() / anEntryBits))
      {
        return Fail(theError, "probability table has more entries than the packet holds");
      }
      ProbabilityContext& aContext = theContexts[aTable];
      aContext.Entries.resize(aNbEntries);
      aContext.Total = 0;
      for (ContextEntry& anEntry : aContext.Entries)
      {
        anEntry.Symbol = int32_t(aBits.Bits(aSymbolBits)) - 2;
        anEntry.Count = aBits.Bits(aCountBits);
        anEntry.Value = int32_t(aBits.Bits(anEntryValueBits) + uint32_t(aMinValue));
        anEntry.NextContext = aBits.Bits(aNextBits);
        if (anEntry.NextContext >= aNbTables)
        {
          return Fail(theError, "probability table names a context that does not exist");
        }
        anEntry.CumCount = uint32_t(std::min<uint64_t>(aContext.Total, 0xFFFFFFFFu));
        aContext.Total += anEntry.Count;
      }
      if (aBits.Overrun())
      {
        return Fail(theError, "probability table ends early");
      }
    }
    // Entries of the second table take their values from the first by symbol.
    if (aNbTables == 2)
    {
      const std::vector<ContextEntry>& aFirst = theContexts[0].Entries;
      for (ContextEntry& anEntry : theContexts[1].Entries)
      {
        if (anEntry.Symbol == THE_ESCAPE)
        {
          continue;
        }
        const auto aFound =
          std::find_if(aFirst.begin(), aFirst.end(),
                       [&](const ContextEntry& theOther) { return theOther.Symbol == anEntry.Symbol; });
        if (aFound == aFirst.end())
        {
          return Fail(theError, "second probability table names a symbol the first does not have");
        }
        anEntry.Value = aFound->Value;
      }
    }
    theCursor.Skip(aBits.BytesUsed());
    return true;
  }

  //! Whether the code text can hold the symbols the packet states, before
  //! anything is sized by them. A Huffman symbol takes at least one bit
  //! unless its table has one entry; an arithmetic symbol at least
  //! log2(total / most frequent count), unless one entry holds the total.
  bool symbolsFitCodeText(JtCodecType theType, const ProbabilityContexts& theContexts, uint64_t theNbSymbols,
                          uint64_t theNbBitsHeld)
  {
    double aMinBits = 64.0;
    for (const ProbabilityContext& aContext : theContexts)
    {
      uint64_t aMostFrequent = 0;
      for (const ContextEntry& anEntry : aContext.Entries)
      {
        aMostFrequent = std::max<uint64_t>(aMostFrequent, anEntry.Count);
      }
      double aBits = 0.0;
      if (theType == JtCodecType::Huffman)
      {
        aBits = aContext.Entries.size() > 1 ? 1.0 : 0.0;
      }
      else if (aMostFrequent > 0 && aMostFrequent < aContext.Total)
      {
        aBits = std::log2(double(aContext.Total) / double(aMostFrequent));
      }
      aMinBits = std::min(aMinBits, aBits);
    }
    if (aMinBits <= 0.0)
    {
      return theNbSymbols <= theNbBitsHeld + THE_MAX_FREE_SYMBOLS;
    }
    if (theType == JtCodecType::Huffman)
    {
      return theNbSymbols <= theNbBitsHeld;
    }
    // The 16-bit coder rounds its intervals and reads 16 bits ahead: allow
    // twice the ideal length and the look-ahead.
    return double(theNbSymbols) * aMinBits <= 2.0 * double(theNbBitsHeld) + 64.0;
  }

  //! One packet as read, before its code text is decoded. Kept per thread
  //! and nesting level, so that its arrays are reused from packet to packet.
  struct Packet
  {
    JtCodecType Type = JtCodecType::Null;
    ProbabilityContexts Contexts;
    std::vector<int32_t> OutOfBand;
    //! The code text in host order, and a zero word after it for look-aheads.
    std::vector<uint32_t> Words;
    int32_t NbWords = 0;
    int64_t NbCodeBits = 0;
    int64_t NbValues = 0;
    int64_t NbSymbols = 0;

    bool IsEntropy() const { return Type == JtCodecType::Huffman || Type == JtCodecType::Arithmetic; }

    //! Gives back the arrays a packet grew past the usual: the pool's
    //! workers last, and an unusual packet's room is not kept for good.
    void GiveBackLarge()
    {
      const size_t THE_MAX_KEPT = size_t(1) << 16;
      for (ProbabilityContext& aTable : Contexts.Tables)
      {
        if (aTable.Entries.capacity() > THE_MAX_KEPT)
        {
          std::vector<ContextEntry>().swap(aTable.Entries);
        }
      }
      if (OutOfBand.capacity() > THE_MAX_KEPT)
      {
        std::vector<int32_t>().swap(OutOfBand);
      }
      if (Words.capacity() > THE_MAX_KEPT)
      {
        std::vector<uint32_t>().swap(Words);
      }
    }
  };

  bool readPacket(JtByteCursor& theCursor, JtPredictor thePredictor, size_t theMaxValues, int theDepth,
                  std::vector<int32_t>& theValues, std::string& theError);

  //! The packet's code words from the cursor (which has room for them) in
  //! host order, and one zero word after them.
  void readWords(JtByteCursor& theCursor, Packet& thePacket)
  {
    const size_t aNb = size_t(thePacket.NbWords);
    std::vector<uint32_t>& aWords = thePacket.Words;
    aWords.resize(aNb + 1);
    theCursor.ReadBytes(aWords.data(), aNb * 4);
    aWords[aNb] = 0;
    const bool isHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
    if (theCursor.IsBigEndian() != isHostBigEndian)
    {
      for (size_t i = 0; i < aNb; ++i)
      {
        aWords[i] = __builtin_bswap32(aWords[i]);
      }
    }
  }

  //! The out-of-band count and, when not 0, the nested packet of the values.
  bool readOutOfBand(JtByteCursor& theCursor, size_t theMaxValues, int theDepth, std::vector<int32_t>& theOutOfBand,
                     std::string& theError)
  {
    const int32_t aNbOutOfBand = theCursor.I32();
    if (theCursor.Failed())
    {
      return Fail(theError, "packet ends early");
    }
    if (aNbOutOfBand < 0 || size_t(aNbOutOfBand) > theMaxValues)
    {
      return Fail(theError, "packet states an impossible number of out-of-band values");
    }
    if (aNbOutOfBand > 0)
    {
      if (theDepth >= THE_MAX_NESTING)
      {
        return Fail(theError, "out-of-band packets nest too deeply");
      }
      if (!readPacket(theCursor, JtPredictor::Null, theMaxValues, theDepth + 1, theOutOfBand, theError))
      {
        return false;
      }
      if (theOutOfBand.size() != size_t(aNbOutOfBand))
      {
        return Fail(theError, "out-of-band packet holds a different number of values than stated");
      }
    }
    return true;
  }

  //! Everything of the packet before its code text is decoded: the codec,
  //! the probability tables and out-of-band values of an entropy codec, the
  //! counts and the code words.
  bool readHeader(JtByteCursor& theCursor, size_t theMaxValues, int theDepth, Packet& thePacket, std::string& theError)
  {
    const uint32_t aCodec = theCursor.U8();
    if (theCursor.Failed())
    {
      return Fail(theError, "packet ends early");
    }
    if (aCodec > uint32_t(JtCodecType::Arithmetic))
    {
      return Fail(theError, "packet uses unknown codec " + std::to_string(aCodec));
    }
    thePacket.Type = JtCodecType(aCodec);
    thePacket.Contexts.Nb = 0;
    thePacket.OutOfBand.clear();
    if (thePacket.IsEntropy()
        && (!readContexts(theCursor, thePacket.Contexts, theError)
            || !readOutOfBand(theCursor, theMaxValues, theDepth, thePacket.OutOfBand, theError)))
    {
      return false;
    }
    thePacket.NbCodeBits = 0;
    thePacket.NbValues = 0;
    thePacket.NbSymbols = 0;
    if (thePacket.Type != JtCodecType::Null)
    {
      thePacket.NbCodeBits = theCursor.I32();
      thePacket.NbValues = theCursor.I32();
      thePacket.NbSymbols = thePacket.Contexts.size() > 1 ? int64_t(theCursor.I32()) : thePacket.NbValues;
    }
    thePacket.NbWords = theCursor.I32();
    if (theCursor.Failed() || !theCursor.HasRoom(thePacket.NbWords, 4))
    {
      return Fail(theError, "packet ends early");
    }
    readWords(theCursor, thePacket);
    return true;
  }

  //! Whether the counts a coded packet states can be backed by its code text
  //! and out-of-band values, before anything is sized by them.
  bool checkCounts(const Packet& thePacket, size_t theMaxValues, std::string& theError)
  {
    const uint64_t aWordBits = uint64_t(thePacket.NbWords) * 32;
    if (thePacket.NbCodeBits < 0 || uint64_t(thePacket.NbCodeBits) > aWordBits)
    {
      return Fail(theError, "packet's code text is shorter than its stated length");
    }
    if (thePacket.NbValues < 0 || thePacket.NbSymbols < 0 || uint64_t(thePacket.NbValues) > theMaxValues
        || uint64_t(thePacket.NbSymbols) > theMaxValues)
    {
      return Fail(theError, "packet states more values than the data can hold");
    }
    // Bitlength needs at least one bit per value, Huffman one per symbol
    // unless its table has a single entry.
    if (thePacket.Type == JtCodecType::Bitlength && thePacket.NbValues > thePacket.NbCodeBits)
    {
      return Fail(theError, "packet states more values than the data can hold");
    }
    // Entropy codecs give one value per symbol at most, or every value out
    // of band with no code text at all.
    const bool isAllOutOfBand = thePacket.NbCodeBits == 0 && thePacket.OutOfBand.size() == size_t(thePacket.NbValues);
    if (thePacket.IsEntropy() && !isAllOutOfBand)
    {
      const uint64_t aBitsHeld = thePacket.Type == JtCodecType::Arithmetic ? aWordBits : uint64_t(thePacket.NbCodeBits);
      if (thePacket.NbValues > thePacket.NbSymbols
          || !symbolsFitCodeText(thePacket.Type, thePacket.Contexts, uint64_t(thePacket.NbSymbols), aBitsHeld))
      {
        return Fail(theError, "packet states more values than its code text can hold");
      }
    }
    return true;
  }

  //! Decodes the code text of a bitlength, Huffman or arithmetic packet.
  bool decodeCodeText(const Packet& thePacket, std::vector<int32_t>& theValues, std::string& theError)
  {
    const JtCodecType aType = thePacket.Type;
    const ProbabilityContexts& aContexts = thePacket.Contexts;
    const std::vector<int32_t>& anOutOfBand = thePacket.OutOfBand;
    const uint32_t* aWords = thePacket.Words.data();
    const int64_t aNbCodeBits = thePacket.NbCodeBits, aNbValues = thePacket.NbValues;
    const int64_t aNbSymbols = thePacket.NbSymbols;
    const bool isEntropy = thePacket.IsEntropy();
    // Entropy codecs can state many values for few bits; let a damaged
    // count grow the array only as values really come.
    const size_t aFirstRoom = size_t(uint64_t(aNbCodeBits) + anOutOfBand.size() + 4096);
    if (isEntropy && aNbCodeBits == 0 && anOutOfBand.size() == size_t(aNbValues))
    {
      // Nothing compressed well: every value was written out of band.
      theValues = anOutOfBand;
    }
    else if (isEntropy && aContexts.size() == 1 && aContexts[0].Entries.size() == 1)
    {
      // One entry codes each symbol in no bits (Huffman) or keeps the whole
      // interval (arithmetic): a run of its value, or of the out-of-band
      // values when it is the escape. Files hold many such runs.
      const ContextEntry& anEntry = aContexts[0].Entries[0];
      if (aType == JtCodecType::Arithmetic && (anEntry.Count == 0 || anEntry.Count > 0xFFFF))
      {
        return Fail(theError, "arithmetic packet has an unusable probability table");
      }
      if (anEntry.Symbol != THE_ESCAPE)
      {
        theValues.assign(size_t(aNbSymbols), anEntry.Value);
      }
      else
      {
        const size_t aNbTaken = std::min(size_t(aNbSymbols), anOutOfBand.size());
        theValues.assign(anOutOfBand.begin(), anOutOfBand.begin() + ptrdiff_t(aNbTaken));
        if (aNbTaken < size_t(aNbSymbols))
        {
          return Fail(theError, "packet has fewer out-of-band values than escapes");
        }
      }
    }
    else if (aType == JtCodecType::Bitlength)
    {
      // At least one bit per value (checked): the stated count is backed.
      JtBitReader aBits(aWords, uint64_t(aNbCodeBits));
      theValues.resize(size_t(aNbValues));
      size_t aNbDone = 0;
      const bool isOk = DecodeBitlength(aBits, aWords, size_t(aNbValues), theValues.data(), aNbDone, theError);
      theValues.resize(aNbDone);
      if (!isOk)
      {
        return false;
      }
    }
    else
    {
      SymbolSink aSink(theValues, anOutOfBand, size_t(aNbValues), aFirstRoom);
      if (aType == JtCodecType::Huffman)
      {
        JtBitReader aBits(aWords, uint64_t(aNbCodeBits));
        if (!DecodeHuffman(aBits, aContexts, size_t(aNbSymbols), aSink, theError))
        {
          return false;
        }
      }
      else
      {
        // The arithmetic decoder reads ahead of the last symbol; what lies
        // past the stored words reads as zero bits.
        JtBitReader aBits(aWords, uint64_t(thePacket.NbWords) * 32);
        if (!DecodeArithmetic(aBits, aContexts, size_t(aNbSymbols), aSink, theError))
        {
          return false;
        }
      }
    }
    return true;
  }

  bool readPacket(JtByteCursor& theCursor, JtPredictor thePredictor, size_t theMaxValues, int theDepth,
                  std::vector<int32_t>& theValues, std::string& theError)
  {
    theValues.clear();
    // A nested packet (the out-of-band values) is read while its parent is
    // in use: one packet per nesting level.
    thread_local Packet THE_PACKETS[THE_MAX_NESTING + 1];
    Packet& aPacket = THE_PACKETS[theDepth];
    struct GiveBackOnExit
    {
      Packet& Kept;
      ~GiveBackOnExit() { Kept.GiveBackLarge(); }
    } aGiveBack{aPacket};
    if (!readHeader(theCursor, theMaxValues, theDepth, aPacket, theError))
    {
      return false;
    }
    if (aPacket.Type == JtCodecType::Null)
    {
      if (size_t(aPacket.NbWords) > theMaxValues)
      {
        return Fail(theError, "packet states more values than the data can hold");
      }
      theValues.assign(aPacket.Words.begin(), aPacket.Words.begin() + aPacket.NbWords);
    }
    else if (!checkCounts(aPacket, theMaxValues, theError) || !decodeCodeText(aPacket, theValues, theError))
    {
      return false;
    }
    else if (theValues.size() != size_t(aPacket.NbValues))
    {
      return Fail(theError, "packet decodes to " + std::to_string(theValues.size()) + " values instead of "
                              + std::to_string(aPacket.NbValues));
    }
    JtUnpackResiduals(theValues, thePredictor);
    return true;
  }
}

bool JtReadInt32Packet(JtByteCursor& theCursor, JtPredictor thePredictor, size_t theMaxValues,
                       std::vector<int32_t>& theValues, std::string& theError)
{
  return readPacket(theCursor, thePredictor, theMaxValues, 0, theValues, theError);
}
