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

  //! Reads the probability tables (a byte-aligned bit stream) and moves the
  //! cursor past them.
  bool readContexts(JtByteCursor& theCursor, std::vector<ProbabilityContext>& theContexts, std::string& theError)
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
    theContexts.assign(aNbTables, ProbabilityContext());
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
  //! for escapes met in table 0.
  class SymbolSink
  {
  public:
    SymbolSink(std::vector<int32_t>& theValues, const std::vector<int32_t>& theOutOfBand, size_t theNbValues)
    : myValues(theValues),
      myOutOfBand(theOutOfBand),
      myNbValues(theNbValues)
    {
    }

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

  private:
    bool push(int32_t theValue, std::string& theError)
    {
      if (myValues.size() >= myNbValues)
      {
        return fail(theError, "packet decodes to more values than it states");
      }
      myValues.push_back(theValue);
      return true;
    }

    std::vector<int32_t>& myValues;
    const std::vector<int32_t>& myOutOfBand;
    size_t myNbValues;
    size_t myNextOutOfBand = 0;
  };

  bool decodeBitlength(JtBitReader& theBits, size_t theNbValues, std::vector<int32_t>& theValues, std::string& theError)
  {
    int aWidth = 0;
    for (size_t i = 0; i < theNbValues; ++i)
    {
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
        const uint32_t aRaw = theBits.Bits(aWidth);
        aValue = aWidth == 32 ? int32_t(aRaw) : int32_t(aRaw << (32 - aWidth)) >> (32 - aWidth);
      }
      if (theBits.Overrun())
      {
        return fail(theError, "bitlength code text ends early");
      }
      theValues.push_back(aValue);
    }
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
    //! the table: a code that fits is (length << 24) | entry; a longer one
    //! is THE_LONG | the node its first TableBits bits lead to.
    static constexpr int THE_TABLE_BITS = 11;
    static const uint32_t THE_LONG = 0x80000000u;
    int TableBits = 0;
    int MaxLength = 0; //!< of the longest code
    std::vector<uint32_t> Table;

    void Build(const ProbabilityContext& theContext)
    {
      const size_t aNbEntries = theContext.Entries.size();
      Nodes.clear();
      Nodes.reserve(2 * aNbEntries);
      // A 1-based binary heap of node indices keyed by count. Ties decide
      // the codes, so the order of sifting matters: sift up while the parent
      // is strictly greater, sift down into the right child only when the
      // left one is greater, and stop once the moved node is strictly smaller.
      std::vector<int32_t> aHeap;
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
      buildTable();
    }

    void buildTable()
    {
      if (Root < 0 || Nodes[size_t(Root)].Entry >= 0)
      {
        return;
      }
      struct Item
      {
        int32_t Node;
        uint32_t Code;
        int Length;
      };
      std::vector<Item> aStack;
      // Packets build their trees anew, and most hold a few symbols: size
      // the table by the longest code rather than the most it may take.
      MaxLength = 0;
      aStack.push_back({Root, 0u, 0});
      while (!aStack.empty())
      {
        const Item anItem = aStack.back();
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
        const Item anItem = aStack.back();
        aStack.pop_back();
        const Node& aNode = Nodes[size_t(anItem.Node)];
        if (aNode.Entry >= 0 || anItem.Length == TableBits)
        {
          // Every table slot that starts with this code.
          const int aFree = TableBits - anItem.Length;
          const uint32_t aFirst = anItem.Code << aFree;
          const uint32_t aSlot = aNode.Entry >= 0 ? (uint32_t(anItem.Length) << 24) | uint32_t(aNode.Entry)
                                                  : THE_LONG | uint32_t(anItem.Node);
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
      const uint32_t aSlot = Table[theBits.Peek(TableBits)];
      if ((aSlot & THE_LONG) == 0)
      {
        theBits.Skip(int(aSlot >> 24));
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

  bool decodeHuffman(JtBitReader& theBits, const std::vector<ProbabilityContext>& theContexts, size_t theNbSymbols,
                     SymbolSink& theSink, std::string& theError)
  {
    // At most two tables (checked when they were read).
    HuffmanTree aTrees[2];
    for (size_t i = 0; i < theContexts.size(); ++i)
    {
      aTrees[i].Build(theContexts[i]);
    }
    uint32_t aContext = 0;
    size_t s = 0;
    if (theContexts.size() == 1 && aTrees[0].MaxLength > 0)
    {
      // One tree: take symbols in batches that cannot run past the code
      // text, without checking each; the rest below, checked.
      const HuffmanTree& aTree = aTrees[0];
      const std::vector<ContextEntry>& anEntries = theContexts[0].Entries;
      for (;;)
      {
        const uint64_t aPos = theBits.Position();
        const uint64_t aSafe = aPos < theBits.Size() ? (theBits.Size() - aPos) / uint64_t(aTree.MaxLength) : 0;
        const size_t aBatch = size_t(std::min<uint64_t>(aSafe, theNbSymbols - s));
        if (aBatch == 0)
        {
          break;
        }
        for (size_t k = 0; k < aBatch; ++k)
        {
          if (!theSink.Add(anEntries[size_t(aTree.Decode(theBits))], aContext, theError))
          {
            return false;
          }
        }
        s += aBatch;
      }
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

  //! Finds the entry of a scaled code in one context: by a slot per count
  //! when the table's total is small next to the symbols to decode, else by
  //! a binary search of the cumulative ends.
  struct ArithmeticLookup
  {
    std::vector<uint32_t> Ends;  //!< cumulative count after each entry
    std::vector<uint16_t> Slots; //!< entry index per scaled code; empty: search

    void Build(const ProbabilityContext& theContext, size_t theNbSymbols)
    {
      Ends.clear();
      Ends.reserve(theContext.Entries.size());
      for (const ContextEntry& anEntry : theContext.Entries)
      {
        Ends.push_back(anEntry.CumCount + anEntry.Count);
      }
      Slots.clear();
      if (theContext.Total <= std::max<uint64_t>(256, 4 * uint64_t(theNbSymbols))
          && theContext.Entries.size() <= 0x10000)
      {
        Slots.reserve(size_t(theContext.Total));
        for (size_t i = 0; i < theContext.Entries.size(); ++i)
        {
          Slots.insert(Slots.end(), theContext.Entries[i].Count, uint16_t(i));
        }
      }
    }

    //! The first entry whose end lies above theScaled; Ends.size() if none.
    size_t Find(uint32_t theScaled) const
    {
      if (!Slots.empty())
      {
        return theScaled < Slots.size() ? size_t(Slots[theScaled]) : Ends.size();
      }
      return size_t(std::upper_bound(Ends.begin(), Ends.end(), theScaled) - Ends.begin());
    }
  };

  bool decodeArithmetic(JtBitReader& theBits, const std::vector<ProbabilityContext>& theContexts, size_t theNbSymbols,
                        SymbolSink& theSink, std::string& theError)
  {
    // At most two tables (checked when they were read).
    ArithmeticLookup aLookups[2];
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
      const uint32_t aScaled = ((aCode - aLow + 1) * aTotal - 1) / aRange;
      // The entry whose cumulative interval holds the scaled code.
      const size_t anIndex = aLookups[aContext].Find(aScaled);
      if (anIndex >= aTable.Entries.size())
      {
        return fail(theError, "arithmetic code text is damaged");
      }
      const ContextEntry& anEntry = aTable.Entries[anIndex];
      const ExactDivider& aDivider = aDividers[aContext];
      aHigh = aLow + aDivider.Divide(aRange * (anEntry.CumCount + anEntry.Count)) - 1;
      aLow = aLow + aDivider.Divide(aRange * anEntry.CumCount);
      for (;;)
      {
        // Equal top bits leave, all of them at once; then an underflow
        // (low 01..., high 10...) drops the second bit, one step at a time.
        const uint32_t aDiffer = (aHigh ^ aLow) & 0xFFFF;
        const int aNbEqual = aDiffer == 0 ? 16 : __builtin_clz(aDiffer) - 16;
        if (aNbEqual > 0)
        {
          aLow = (aLow << aNbEqual) & 0xFFFF;
          aHigh = ((aHigh << aNbEqual) | ((1u << aNbEqual) - 1)) & 0xFFFF;
          aCode = ((aCode << aNbEqual) | theBits.Bits(aNbEqual)) & 0xFFFF;
        }
        else if ((aLow & 0x4000) != 0 && (aHigh & 0x4000) == 0)
        {
          aCode ^= 0x4000;
          aLow &= 0x3FFF;
          aHigh |= 0x4000;
          aLow = (aLow << 1) & 0xFFFF;
          aHigh = ((aHigh << 1) | 1) & 0xFFFF;
          aCode = ((aCode << 1) | theBits.Bit()) & 0xFFFF;
        }
        else
        {
          break;
        }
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
                      const std::vector<int32_t>& theOutOfBand, const std::vector<uint32_t>& theWords,
                      int64_t theNbCodeBits, int64_t theNbValues, int64_t theNbSymbols, std::vector<int32_t>& theValues,
                      std::string& theError)
  {
    const bool isEntropy = theType == JtCodecType::Huffman || theType == JtCodecType::Arithmetic;
    // Entropy codecs can state many values for few bits; let a damaged
    // count grow the array only as values really come.
    theValues.reserve(
      size_t(std::min<uint64_t>(uint64_t(theNbValues), uint64_t(theNbCodeBits) + theOutOfBand.size() + 4096)));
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
      JtBitReader aBits(theWords.data(), uint64_t(theNbCodeBits));
      if (!decodeBitlength(aBits, size_t(theNbValues), theValues, theError))
      {
        return false;
      }
    }
    else
    {
      SymbolSink aSink(theValues, theOutOfBand, size_t(theNbValues));
      if (theType == JtCodecType::Huffman)
      {
        JtBitReader aBits(theWords.data(), uint64_t(theNbCodeBits));
        if (!decodeHuffman(aBits, theContexts, size_t(theNbSymbols), aSink, theError))
        {
          return false;
        }
      }
      else
      {
        // The arithmetic decoder reads ahead of the last symbol; what lies
        // past the stored words reads as zero bits.
        JtBitReader aBits(theWords.data(), uint64_t(theWords.size()) * 32);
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

    std::vector<ProbabilityContext> aContexts;
    std::vector<int32_t> anOutOfBand;
    if (isEntropy)
    {
      if (!readContexts(theCursor, aContexts, theError))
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
    std::vector<uint32_t> aWords(static_cast<size_t>(aNbWords));
    for (uint32_t& aWord : aWords)
    {
      aWord = theCursor.U32();
    }

    if (aType == JtCodecType::Null)
    {
      if (size_t(aNbWords) > theMaxValues)
      {
        return fail(theError, "packet states more values than the data can hold");
      }
      theValues.assign(aWords.begin(), aWords.end());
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

    if (!decodeCodeText(aType, aContexts, anOutOfBand, aWords, aNbCodeBits, aNbValues, aNbSymbols, theValues, theError))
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
