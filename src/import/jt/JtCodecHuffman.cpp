// The Huffman codec of the JT 8 Int32 packet: a tree per probability table,
// read through a table of the first bits of the codes.

#include "import/jt/JtCodecPrivate.h"

#include <algorithm>

using namespace JtCodecDetail;

namespace
{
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
          return Fail(theError, "packet has fewer out-of-band values than escapes");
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
}

bool JtCodecDetail::DecodeHuffman(JtBitReader& theBits, const ProbabilityContexts& theContexts, size_t theNbSymbols,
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
      return Fail(theError, "Huffman packet has an empty probability table");
    }
    // A tree of one leaf codes its symbol with no bits at all.
    const int32_t anEntryIndex =
      aTree.Nodes[size_t(aTree.Root)].Entry >= 0 ? aTree.Nodes[size_t(aTree.Root)].Entry : aTree.Decode(theBits);
    if (theBits.Overrun())
    {
      return Fail(theError, "Huffman code text ends early");
    }
    const ContextEntry& anEntry = theContexts[aContext].Entries[size_t(anEntryIndex)];
    if (!theSink.Add(anEntry, aContext, theError))
    {
      return false;
    }
  }
  return true;
}
