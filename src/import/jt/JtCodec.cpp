#include "import/jt/JtCodec.h"

#include <algorithm>
#include <cmath>

namespace
{
  //! Out-of-band values come as a nested packet, which may nest again;
  //! real files stop after one level.
  const int THE_MAX_NESTING = 8;
  //! Entries per probability table; the arithmetic coder works on 16 bits,
  //! so larger tables cannot be meaningful.
  const uint32_t THE_MAX_ENTRIES = 1u << 16;
  //! The symbol of the escape: "the value is out of band" in table 0.
  const int32_t THE_ESCAPE = -2;
  //! Symbols a packet may state beyond its code bits when a table of one
  //! entry (or of one likely entry) codes them in no bits at all: a run of
  //! one value is legal, one of any length is a way to exhaust memory.
  const uint64_t THE_MAX_FREE_SYMBOLS = uint64_t(1) << 20;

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

  bool fail(std::string& theError, const std::string& theText)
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

  //! Reads the probability tables (a byte-aligned bit stream) and moves the
  //! cursor past them.
  bool readContexts(JtByteCursor& theCursor, std::vector<ProbabilityContext>& theContexts, std::string& theError,
                    std::vector<ContextEntry>* theSpares = nullptr)
  {
    if (theCursor.Failed())
    {
      return fail(theError, "packet ends early");
    }
    ByteBits aBits(theCursor.Data() + theCursor.Position(), theCursor.Remaining());
    const uint32_t aNbTables = aBits.Bits(8);
    if (aNbTables < 1 || aNbTables > 2)
    {
      return fail(theError, "a packet has " + std::to_string(aNbTables) + " probability tables (1 or 2 expected)");
    }
    theContexts.resize(aNbTables);
    for (uint32_t aTable = 0; aTable < aNbTables && theSpares != nullptr; ++aTable)
    {
      // Entry arrays keep their room from packet to packet.
      theContexts[aTable].Entries.swap(theSpares[aTable]);
      theContexts[aTable].Entries.clear();
    }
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
        return fail(theError, "probability table ends early");
      }
      if (aSymbolBits > 32 || aCountBits > 32 || aValueBits > 32 || aNextBits > 32)
      {
        return fail(theError, "probability table has fields wider than 32 bits");
      }
      const uint64_t anEntryBits = uint64_t(aSymbolBits + aCountBits + anEntryValueBits + aNextBits);
      if (aNbEntries > THE_MAX_ENTRIES || (anEntryBits != 0 && aNbEntries > aBits.Remaining() / anEntryBits))
      {
        return fail(theError, "probability table has more entries than the packet holds");
      }
      ProbabilityContext& aContext = theContexts[aTable];
      aContext.Entries.resize(aNbEntries);
      for (ContextEntry& anEntry : aContext.Entries)
      {
        anEntry.Symbol = int32_t(aBits.Bits(aSymbolBits)) - 2;
        anEntry.Count = aBits.Bits(aCountBits);
        anEntry.Value = int32_t(aBits.Bits(anEntryValueBits) + uint32_t(aMinValue));
        anEntry.NextContext = aBits.Bits(aNextBits);
        if (anEntry.NextContext >= aNbTables)
        {
          return fail(theError, "probability table names a context that does not exist");
        }
        anEntry.CumCount = uint32_t(std::min<uint64_t>(aContext.Total, 0xFFFFFFFFu));
        aContext.Total += anEntry.Count;
      }
      if (aBits.Overrun())
      {
        return fail(theError, "probability table ends early");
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
          return fail(theError, "second probability table names a symbol the first does not have");
        }
        anEntry.Value = aFound->Value;
      }
    }
    theCursor.Skip(aBits.BytesUsed());
    return true;
  }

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
            return fail(theError, "packet has fewer out-of-band values than escapes");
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
        return fail(theError, "packet decodes to more values than it states");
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
      return fail(theError, "bitlength code text ends early");
    }
    if (aWidth < 0 || aWidth > 32)
    {
      return fail(theError, "bitlength field width out of range");
    }
    int32_t aValue = 0;
    if (aWidth > 0)
    {
      aValue = signExtend(theBits.Bits(aWidth), aWidth);
    }
    if (theBits.Overrun())
    {
      return fail(theError, "bitlength code text ends early");
    }
    theValue = aValue;
    theWidth = aWidth;
    theBit = theBits.Position();
    return true;
  }

  //! theValues holds at least theNbValues entries; on return theNbDone of
  //! them are decoded. theWords are the reader's words followed by at least
  //! one more (read ahead, never used).
  bool decodeBitlength(JtBitReader& theBits, const uint32_t* theWords, size_t theNbValues, int32_t* theValues,
                       size_t& theNbDone, std::string& theError)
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

  //! Huffman tree of one context: leaves are entry indices.
  struct HuffmanTree
  {
    struct Node
    {
      uint64_t Count = 0;
      int32_t Left = -1;  //!< bit 1
      int32_t Right = -1; //!< bit 0
      int32_t Entry = -1; //!< leaf: index of the table entry
    };
    std::vector<Node> Nodes;
    int32_t Root = -1;
    //! The next THE_TABLE_BITS bits (fewer when no code is that long) index
    //! the table: a code that fits is (length << 24) | entry, with
    //! THE_ESCAPE_SLOT when the entry is the escape, and the entry's value in
    //! the upper 32 bits; a longer one is THE_LONG | the node its first
    //! TableBits bits lead to.
    static constexpr int THE_TABLE_BITS = 11;
    static const uint32_t THE_LONG = 0x80000000u;
    static const uint32_t THE_ESCAPE_SLOT = 0x40000000u;
    int TableBits = 0;
    int MaxLength = 0; //!< of the longest code
    std::vector<uint64_t> Table;
    //! Work arrays of Build, kept for the next packet.
    struct StackItem
    {
      int32_t Node;
      uint32_t Code;
      int Length;
    };
    std::vector<int32_t> Heap;
    std::vector<StackItem> Stack;

    void Build(const ProbabilityContext& theContext)
    {
      const size_t aNbEntries = theContext.Entries.size();
      MaxLength = 0;
      TableBits = 0;
      Root = -1;
      Nodes.clear();
      Nodes.reserve(2 * aNbEntries);
      // A 1-based binary heap of node indices keyed by count. Ties decide
      // the codes, so the order of sifting matters: sift up while the parent
      // is strictly greater, sift down into the right child only when the
      // left one is greater, and stop once the moved node is strictly smaller.
      std::vector<int32_t>& aHeap = Heap;
      aHeap.clear();
      aHeap.reserve(aNbEntries + 1);
      aHeap.push_back(-1);
      auto aCount = [&](size_t theSlot) { return Nodes[size_t(aHeap[theSlot])].Count; };
      auto aPush = [&](int32_t theNode)
      {
        aHeap.push_back(theNode);
        size_t aSlot = aHeap.size() - 1;
        while (aSlot > 1 && aCount(aSlot / 2) > aCount(aSlot))
        {
          std::swap(aHeap[aSlot], aHeap[aSlot / 2]);
          aSlot /= 2;
        }
      };
      auto aPop = [&]()
      {
        const int32_t aTop = aHeap[1];
        aHeap[1] = aHeap.back();
        aHeap.pop_back();
        const size_t aSize = aHeap.size() - 1;
        size_t aSlot = 1;
        while (2 * aSlot <= aSize)
        {
          size_t aChild = 2 * aSlot;
          if (aChild + 1 <= aSize && aCount(aChild) > aCount(aChild + 1))
          {
            ++aChild;
          }
          if (aCount(aSlot) < aCount(aChild))
          {
            break;
          }
          std::swap(aHeap[aSlot], aHeap[aChild]);
          aSlot = aChild;
        }
        return aTop;
      };
      for (size_t i = 0; i < aNbEntries; ++i)
      {
        Node aLeaf;
        aLeaf.Count = theContext.Entries[i].Count;
        aLeaf.Entry = int32_t(i);
        Nodes.push_back(aLeaf);
        aPush(int32_t(i));
      }
      while (aHeap.size() > 2)
      {
        const int32_t a = aPop();
        const int32_t b = aPop();
        Node aNode;
        aNode.Count = Nodes[size_t(a)].Count + Nodes[size_t(b)].Count;
        aNode.Left = a;
        aNode.Right = b;
        Nodes.push_back(aNode);
        aPush(int32_t(Nodes.size() - 1));
      }
      Root = aHeap.size() > 1 ? aHeap[1] : -1;
      buildTable(theContext);
    }

    void buildTable(const ProbabilityContext& theContext)
    {
      if (Root < 0 || Nodes[size_t(Root)].Entry >= 0)
      {
        return;
      }
      std::vector<StackItem>& aStack = Stack;
      aStack.clear();
      // Packets build their trees anew, and most hold a few symbols: size
      // the table by the longest code rather than the most it may take.
      MaxLength = 0;
      aStack.push_back({Root, 0u, 0});
      while (!aStack.empty())
      {
        const StackItem anItem = aStack.back();
        aStack.pop_back();
        const Node& aNode = Nodes[size_t(anItem.Node)];
        MaxLength = std::max(MaxLength, anItem.Length);
        if (aNode.Entry < 0)
        {
          aStack.push_back({aNode.Left, 0u, anItem.Length + 1});
          aStack.push_back({aNode.Right, 0u, anItem.Length + 1});
        }
      }
      TableBits = std::min(MaxLength, THE_TABLE_BITS);
      Table.assign(size_t(1) << TableBits, 0u);

      aStack.clear();
      aStack.push_back({Root, 0u, 0});
      while (!aStack.empty())
      {
        const StackItem anItem = aStack.back();
        aStack.pop_back();
        const Node& aNode = Nodes[size_t(anItem.Node)];
        if (aNode.Entry >= 0 || anItem.Length == TableBits)
        {
          // Every table slot that starts with this code.
          const int aFree = TableBits - anItem.Length;
          const uint32_t aFirst = anItem.Code << aFree;
          uint64_t aSlot = THE_LONG | uint32_t(anItem.Node);
          if (aNode.Entry >= 0)
          {
            const ContextEntry& anEntry = theContext.Entries[size_t(aNode.Entry)];
            aSlot = (uint64_t(uint32_t(anEntry.Value)) << 32) | (uint32_t(anItem.Length) << 24) | uint32_t(aNode.Entry)
                    | (anEntry.Symbol == THE_ESCAPE ? THE_ESCAPE_SLOT : 0u);
          }
          std::fill(Table.begin() + aFirst, Table.begin() + aFirst + (1u << aFree), aSlot);
        }
        else
        {
          aStack.push_back({aNode.Left, (anItem.Code << 1) | 1u, anItem.Length + 1});
          aStack.push_back({aNode.Right, anItem.Code << 1, anItem.Length + 1});
        }
      }
    }

    //! The entry index of the next code.
    int32_t Decode(JtBitReader& theBits) const
    {
      const uint32_t aSlot = uint32_t(Table[theBits.Peek(TableBits)]);
      if ((aSlot & THE_LONG) == 0)
      {
        theBits.Skip(int((aSlot >> 24) & 0x3F));
        return int32_t(aSlot & 0xFFFFFFu);
      }
      // A code longer than the table: walk the rest of the tree.
      theBits.Skip(TableBits);
      int32_t aNode = int32_t(aSlot & ~THE_LONG);
      while (Nodes[size_t(aNode)].Entry < 0)
      {
        const Node& aBranch = Nodes[size_t(aNode)];
        aNode = theBits.Bit() != 0 ? aBranch.Left : aBranch.Right;
      }
      return Nodes[size_t(aNode)].Entry;
    }
  };

  //! Symbols of one tree whose codes are single bits (two entries): 32 at
  //! a time, while the code text and the out-of-band values last. Stops
  //! early (leaving the rest to the checked loop) when they do not.
  size_t decodeOneBitCodes(JtBitReader& theBits, const HuffmanTree& theTree, const ProbabilityContext& theContext,
                           size_t theNbSymbols, SymbolSink& theSink)
  {
    const ContextEntry& aOne =
      theContext.Entries[size_t(theTree.Nodes[size_t(theTree.Nodes[size_t(theTree.Root)].Left)].Entry)];
    const ContextEntry& aZero =
      theContext.Entries[size_t(theTree.Nodes[size_t(theTree.Nodes[size_t(theTree.Root)].Right)].Entry)];
    const bool isOneEscape = aOne.Symbol == THE_ESCAPE, isZeroEscape = aZero.Symbol == THE_ESCAPE;
    size_t s = 0;
    while (s < theNbSymbols)
    {
      const uint64_t aPos = theBits.Position();
      const uint64_t aSafe = aPos < theBits.Size() ? theBits.Size() - aPos : 0;
      const int aNb = int(std::min<uint64_t>({32, aSafe, uint64_t(theNbSymbols - s)}));
      if (aNb == 0)
      {
        break;
      }
      // The next codes, first one highest, unused low bits clear.
      const uint32_t aCodes = theBits.Peek(aNb) << (32 - aNb);
      const uint32_t aUsed = aNb == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> aNb);
      const uint32_t anEscapes = (isOneEscape ? aCodes : 0u) | (isZeroEscape ? ~aCodes & aUsed : 0u);
      const size_t aNbEscapes = size_t(__builtin_popcount(anEscapes));
      if (aNbEscapes > theSink.NbOutOfBandLeft())
      {
        break;
      }
      int32_t* anOut = theSink.Room(size_t(aNb));
      if (aNbEscapes == 0)
      {
        for (int k = 0; k < aNb; ++k)
        {
          anOut[k] = ((aCodes << k) & 0x80000000u) != 0 ? aOne.Value : aZero.Value;
        }
      }
      else
      {
        const int32_t* anOutOfBand = theSink.NextOutOfBand();
        size_t aTaken = 0;
        for (int k = 0; k < aNb; ++k)
        {
          const bool isOne = ((aCodes << k) & 0x80000000u) != 0;
          const bool isEscape = ((anEscapes << k) & 0x80000000u) != 0;
          anOut[k] = isEscape ? anOutOfBand[aTaken] : (isOne ? aOne.Value : aZero.Value);
          aTaken += isEscape ? 1 : 0;
        }
        theSink.TookOutOfBand(aTaken);
      }
      theSink.Wrote(size_t(aNb));
      theBits.Skip(aNb);
      s += size_t(aNb);
    }
    return s;
  }

  //! Symbols of one tree by its table, in batches that cannot run past the
  //! code text (theNbDone of them); the rest is left to the checked loop.
  bool decodeByTable(JtBitReader& theBits, const HuffmanTree& theTree, const ProbabilityContext& theContext,
                     size_t theNbSymbols, SymbolSink& theSink, size_t& theNbDone, std::string& theError)
  {
    const std::vector<ContextEntry>& anEntries = theContext.Entries;
    theNbDone = 0;
    for (;;)
    {
      const uint64_t aPos = theBits.Position();
      const uint64_t aSafe = aPos < theBits.Size() ? (theBits.Size() - aPos) / uint64_t(theTree.MaxLength) : 0;
      const size_t aBatch = size_t(std::min<uint64_t>(aSafe, theNbSymbols - theNbDone));
      if (aBatch == 0)
      {
        return true;
      }
      int32_t* anOut = theSink.Room(aBatch);
      const int32_t* anOutOfBand = theSink.NextOutOfBand();
      const size_t aNbOutOfBand = theSink.NbOutOfBandLeft();
      size_t aTaken = 0;
      // Locals the compiler can keep in registers: the output might
      // otherwise overlap the reader and the tree.
      JtBitReader aBits = theBits;
      const int32_t aNoOutOfBand = 0;
      const int32_t* aSafeOutOfBand = aNbOutOfBand > 0 ? anOutOfBand : &aNoOutOfBand;
      const uint64_t* aTable = theTree.Table.data();
      const int aTableBits = theTree.TableBits;
      for (size_t k = 0; k < aBatch; ++k)
      {
        // A code that fits the table gives its value at once.
        const uint64_t aSlot = aTable[aBits.Peek(aTableBits)];
        const uint32_t aLow = uint32_t(aSlot);
        int32_t aValue = 0;
        bool isEscape = false;
        if ((aLow & HuffmanTree::THE_LONG) == 0)
        {
          aBits.Skip(int((aLow >> 24) & 0x3F));
          isEscape = (aLow & HuffmanTree::THE_ESCAPE_SLOT) != 0;
          aValue = int32_t(uint32_t(aSlot >> 32));
        }
        else
        {
          const ContextEntry& anEntry = anEntries[size_t(theTree.Decode(aBits))];
          isEscape = anEntry.Symbol == THE_ESCAPE;
          aValue = anEntry.Value;
        }
        // Escapes are frequent and come at random: the value is chosen
        // without a branch, and only a missing out-of-band value stops.
        if (isEscape && aTaken == aNbOutOfBand)
        {
          theBits = aBits;
          theSink.TookOutOfBand(aTaken);
          theSink.Wrote(k);
          return fail(theError, "packet has fewer out-of-band values than escapes");
        }
        // Masks, not a selection the compiler turns back into a branch; a
        // value that is no escape reads the first out-of-band value.
        const uint32_t anEscapeMask = 0u - uint32_t(isEscape);
        const int32_t anOutOfBandValue = aSafeOutOfBand[aTaken & (size_t(0) - size_t(isEscape))];
        anOut[k] = int32_t((uint32_t(anOutOfBandValue) & anEscapeMask) | (uint32_t(aValue) & ~anEscapeMask));
        aTaken += isEscape ? 1 : 0;
      }
      theBits = aBits;
      theSink.TookOutOfBand(aTaken);
      theSink.Wrote(aBatch);
      theNbDone += aBatch;
    }
  }

  bool decodeHuffman(JtBitReader& theBits, const std::vector<ProbabilityContext>& theContexts, size_t theNbSymbols,
                     SymbolSink& theSink, std::string& theError)
  {
    // At most two tables (checked when they were read); kept per thread,
    // so that their arrays are reused from packet to packet.
    thread_local HuffmanTree THE_TREES[2];
    HuffmanTree* aTrees = THE_TREES;
    // The nodes of an unusually large table are not kept.
    const GiveBackLarge aGiveBack(THE_TREES, 2, size_t(1) << 12,
                                  [](const HuffmanTree& theTree) { return theTree.Nodes.capacity(); });
    for (size_t i = 0; i < theContexts.size(); ++i)
    {
      aTrees[i].Build(theContexts[i]);
    }
    uint32_t aContext = 0;
    size_t s = 0;
    if (theContexts.size() == 1 && aTrees[0].MaxLength == 1)
    {
      s = decodeOneBitCodes(theBits, aTrees[0], theContexts[0], theNbSymbols, theSink);
    }
    else if (theContexts.size() == 1 && aTrees[0].MaxLength > 0
             && !decodeByTable(theBits, aTrees[0], theContexts[0], theNbSymbols, theSink, s, theError))
    {
      return false;
    }
    for (; s < theNbSymbols; ++s)
    {
      const HuffmanTree& aTree = aTrees[aContext];
      if (aTree.Root < 0)
      {
        return fail(theError, "Huffman packet has an empty probability table");
      }
      // A tree of one leaf codes its symbol with no bits at all.
      const int32_t anEntryIndex =
        aTree.Nodes[size_t(aTree.Root)].Entry >= 0 ? aTree.Nodes[size_t(aTree.Root)].Entry : aTree.Decode(theBits);
      if (theBits.Overrun())
      {
        return fail(theError, "Huffman code text ends early");
      }
      const ContextEntry& anEntry = theContexts[aContext].Entries[size_t(anEntryIndex)];
      if (!theSink.Add(anEntry, aContext, theError))
      {
        return false;
      }
    }
    return true;
  }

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

  bool decodeArithmetic(JtBitReader& theBits, const std::vector<ProbabilityContext>& theContexts, size_t theNbSymbols,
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
        return fail(theError, "arithmetic packet has an unusable probability table");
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
        return fail(theError, "arithmetic code text is damaged");
      }
      const uint32_t aRange = aHigh - aLow + 1;
      // The entry whose cumulative interval holds the scaled code.
      const size_t anIndex = aLookups[aContext].Find((aCode - aLow + 1) * aTotal - 1, aRange);
      if (anIndex >= aTable.Entries.size())
      {
        return fail(theError, "arithmetic code text is damaged");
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

  //! Whether the code text can hold the symbols the packet states, before
  //! anything is sized by them. A Huffman symbol takes at least one bit
  //! unless its table has one entry; an arithmetic symbol at least
  //! log2(total / most frequent count), unless one entry holds the total.
  bool symbolsFitCodeText(JtCodecType theType, const std::vector<ProbabilityContext>& theContexts,
                          uint64_t theNbSymbols, uint64_t theNbBitsHeld)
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

  bool readPacket(JtByteCursor& theCursor, JtPredictor thePredictor, size_t theMaxValues, int theDepth,
                  std::vector<int32_t>& theValues, std::string& theError);

  //! theNb U32 code words from the cursor (which has room for them) in
  //! host order, and one zero word after them.
  void readWords(JtByteCursor& theCursor, int32_t theNb, std::vector<uint32_t>& theWords)
  {
    theWords.resize(size_t(theNb) + 1);
    theCursor.ReadBytes(theWords.data(), size_t(theNb) * 4);
    theWords[size_t(theNb)] = 0;
    const bool isHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
    if (theCursor.IsBigEndian() != isHostBigEndian)
    {
      for (int32_t i = 0; i < theNb; ++i)
      {
        theWords[size_t(i)] = __builtin_bswap32(theWords[size_t(i)]);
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
      return fail(theError, "packet ends early");
    }
    if (aNbOutOfBand < 0 || size_t(aNbOutOfBand) > theMaxValues)
    {
      return fail(theError, "packet states an impossible number of out-of-band values");
    }
    if (aNbOutOfBand > 0)
    {
      if (theDepth >= THE_MAX_NESTING)
      {
        return fail(theError, "out-of-band packets nest too deeply");
      }
      if (!readPacket(theCursor, JtPredictor::Null, theMaxValues, theDepth + 1, theOutOfBand, theError))
      {
        return false;
      }
      if (theOutOfBand.size() != size_t(aNbOutOfBand))
      {
        return fail(theError, "out-of-band packet holds a different number of values than stated");
      }
    }
    return true;
  }

  //! Decodes the code text of a bitlength, Huffman or arithmetic packet.
  bool decodeCodeText(JtCodecType theType, const std::vector<ProbabilityContext>& theContexts,
                      const std::vector<int32_t>& theOutOfBand, const uint32_t* theWords, size_t theNbWords,
                      int64_t theNbCodeBits, int64_t theNbValues, int64_t theNbSymbols, std::vector<int32_t>& theValues,
                      std::string& theError)
  {
    const bool isEntropy = theType == JtCodecType::Huffman || theType == JtCodecType::Arithmetic;
    // Entropy codecs can state many values for few bits; let a damaged
    // count grow the array only as values really come.
    const size_t aFirstRoom = size_t(uint64_t(theNbCodeBits) + theOutOfBand.size() + 4096);
    if (isEntropy && theNbCodeBits == 0 && theOutOfBand.size() == size_t(theNbValues))
    {
      // Nothing compressed well: every value was written out of band.
      theValues = theOutOfBand;
    }
    else if (isEntropy && theContexts.size() == 1 && theContexts[0].Entries.size() == 1)
    {
      // One entry codes each symbol in no bits (Huffman) or keeps the whole
      // interval (arithmetic): a run of its value, or of the out-of-band
      // values when it is the escape. Files hold many such runs.
      const ContextEntry& anEntry = theContexts[0].Entries[0];
      if (theType == JtCodecType::Arithmetic && (anEntry.Count == 0 || anEntry.Count > 0xFFFF))
      {
        return fail(theError, "arithmetic packet has an unusable probability table");
      }
      if (anEntry.Symbol != THE_ESCAPE)
      {
        theValues.assign(size_t(theNbSymbols), anEntry.Value);
      }
      else
      {
        const size_t aNbTaken = std::min(size_t(theNbSymbols), theOutOfBand.size());
        theValues.assign(theOutOfBand.begin(), theOutOfBand.begin() + ptrdiff_t(aNbTaken));
        if (aNbTaken < size_t(theNbSymbols))
        {
          return fail(theError, "packet has fewer out-of-band values than escapes");
        }
      }
    }
    else if (theType == JtCodecType::Bitlength)
    {
      // At least one bit per value (checked): the stated count is backed.
      JtBitReader aBits(theWords, uint64_t(theNbCodeBits));
      theValues.resize(size_t(theNbValues));
      size_t aNbDone = 0;
      const bool isOk = decodeBitlength(aBits, theWords, size_t(theNbValues), theValues.data(), aNbDone, theError);
      theValues.resize(aNbDone);
      if (!isOk)
      {
        return false;
      }
    }
    else
    {
      SymbolSink aSink(theValues, theOutOfBand, size_t(theNbValues), aFirstRoom);
      if (theType == JtCodecType::Huffman)
      {
        JtBitReader aBits(theWords, uint64_t(theNbCodeBits));
        if (!decodeHuffman(aBits, theContexts, size_t(theNbSymbols), aSink, theError))
        {
          return false;
        }
      }
      else
      {
        // The arithmetic decoder reads ahead of the last symbol; what lies
        // past the stored words reads as zero bits.
        JtBitReader aBits(theWords, uint64_t(theNbWords) * 32);
        if (!decodeArithmetic(aBits, theContexts, size_t(theNbSymbols), aSink, theError))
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
    const uint32_t aCodec = theCursor.U8();
    if (theCursor.Failed())
    {
      return fail(theError, "packet ends early");
    }
    if (aCodec > uint32_t(JtCodecType::Arithmetic))
    {
      return fail(theError, "packet uses unknown codec " + std::to_string(aCodec));
    }
    const JtCodecType aType = JtCodecType(aCodec);
    const bool isEntropy = aType == JtCodecType::Huffman || aType == JtCodecType::Arithmetic;

    // Per nesting level and thread, so that their arrays are reused from
    // packet to packet; large ones are given back afterwards.
    struct Scratch
    {
      std::vector<ProbabilityContext> Contexts;
      std::vector<ContextEntry> Spares[2];
      std::vector<int32_t> OutOfBand;
    };
    thread_local Scratch THE_SCRATCH[THE_MAX_NESTING + 1];
    Scratch& aScratch = THE_SCRATCH[theDepth];
    struct GiveBack
    {
      Scratch& Kept;
      ~GiveBack()
      {
        const size_t THE_MAX_KEPT = size_t(1) << 16;
        for (size_t aTable = 0; aTable < Kept.Contexts.size() && aTable < 2; ++aTable)
        {
          Kept.Contexts[aTable].Entries.swap(Kept.Spares[aTable]);
          if (Kept.Spares[aTable].capacity() > THE_MAX_KEPT)
          {
            std::vector<ContextEntry>().swap(Kept.Spares[aTable]);
          }
        }
        Kept.Contexts.clear();
        if (Kept.OutOfBand.capacity() > THE_MAX_KEPT)
        {
          std::vector<int32_t>().swap(Kept.OutOfBand);
        }
      }
    } aGiveBack{aScratch};
    std::vector<ProbabilityContext>& aContexts = aScratch.Contexts;
    std::vector<int32_t>& anOutOfBand = aScratch.OutOfBand;
    aContexts.clear();
    anOutOfBand.clear();
    if (isEntropy)
    {
      if (!readContexts(theCursor, aContexts, theError, aScratch.Spares))
      {
        return false;
      }
      if (!readOutOfBand(theCursor, theMaxValues, theDepth, anOutOfBand, theError))
      {
        return false;
      }
    }

    int64_t aNbCodeBits = 0, aNbValues = 0, aNbSymbols = 0;
    if (aType != JtCodecType::Null)
    {
      aNbCodeBits = theCursor.I32();
      aNbValues = theCursor.I32();
      aNbSymbols = aContexts.size() > 1 ? int64_t(theCursor.I32()) : aNbValues;
    }
    const int32_t aNbWords = theCursor.I32();
    if (theCursor.Failed() || !theCursor.HasRoom(aNbWords, 4))
    {
      return fail(theError, "packet ends early");
    }
    // In host order, with a zero word after them for look-aheads. Kept per
    // thread: a nested packet is read before these words, never while
    // they are in use.
    thread_local std::vector<uint32_t> THE_WORDS;
    std::vector<uint32_t>& aWords = THE_WORDS;
    const GiveBackLarge aGiveBackWords(&THE_WORDS, 1, size_t(1) << 16,
                                       [](const std::vector<uint32_t>& theWords) { return theWords.capacity(); });
    readWords(theCursor, aNbWords, aWords);

    if (aType == JtCodecType::Null)
    {
      if (size_t(aNbWords) > theMaxValues)
      {
        return fail(theError, "packet states more values than the data can hold");
      }
      theValues.assign(aWords.begin(), aWords.begin() + aNbWords);
      JtUnpackResiduals(theValues, thePredictor);
      return true;
    }

    if (aNbCodeBits < 0 || uint64_t(aNbCodeBits) > uint64_t(aNbWords) * 32)
    {
      return fail(theError, "packet's code text is shorter than its stated length");
    }
    if (aNbValues < 0 || aNbSymbols < 0 || uint64_t(aNbValues) > theMaxValues || uint64_t(aNbSymbols) > theMaxValues)
    {
      return fail(theError, "packet states more values than the data can hold");
    }
    // Bitlength needs at least one bit per value, Huffman one per symbol
    // unless its table has a single entry.
    if (aType == JtCodecType::Bitlength && uint64_t(aNbValues) > uint64_t(aNbCodeBits))
    {
      return fail(theError, "packet states more values than the data can hold");
    }
    // Entropy codecs give one value per symbol at most, or every value out
    // of band with no code text at all.
    const bool isAllOutOfBand = aNbCodeBits == 0 && anOutOfBand.size() == size_t(aNbValues);
    if (isEntropy && !isAllOutOfBand)
    {
      const uint64_t aBitsHeld = aType == JtCodecType::Arithmetic ? uint64_t(aNbWords) * 32 : uint64_t(aNbCodeBits);
      if (aNbValues > aNbSymbols || !symbolsFitCodeText(aType, aContexts, uint64_t(aNbSymbols), aBitsHeld))
      {
        return fail(theError, "packet states more values than its code text can hold");
      }
    }

    if (!decodeCodeText(aType, aContexts, anOutOfBand, aWords.data(), size_t(aNbWords), aNbCodeBits, aNbValues,
                        aNbSymbols, theValues, theError))
    {
      return false;
    }
    if (theValues.size() != size_t(aNbValues))
    {
      return fail(theError, "packet decodes to " + std::to_string(theValues.size()) + " values instead of "
                              + std::to_string(aNbValues));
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
