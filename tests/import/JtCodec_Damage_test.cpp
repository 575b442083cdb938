// The JT 8 Int32 packet codecs on cut, impossible, edge and random packets:
// each fails as stated or decodes as pinned, never crashes or hangs.

#include "import/jt/JtCodec.h"
#include "import/support/JtCodecTestKit.h"
#include "import/support/JtPacketChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

using namespace JtCodecTestKit;

// ---- Damage ----

TEST(JtCodecTest, EveryTruncationOfAPacketFails)
{
  std::vector<Bytes> aPackets(4);
  NullPacket(aPackets[0], {1, 2, 3});
  BitlengthPacket(aPackets[1], {1, -5, 300, 0});
  Bits aCode;
  aCode.Put("0 11 10 0");
  EntropyPacket(aPackets[2], 2, {distinctTable()}, {77, 78}, aCode, 4, 4);
  EntropyPacket(aPackets[3], 3, {distinctTable()}, {}, ArithmeticCode({distinctTable()}, {{0, 0}, {2, 0}}), 2, 2);
  for (size_t p = 0; p < aPackets.size(); ++p)
  {
    const std::vector<uint8_t>& aWhole = aPackets[p].Data;
    for (size_t aCut = 0; aCut < aWhole.size(); ++aCut)
    {
      JtByteCursor aCursor(aWhole.data(), aCut, false);
      std::vector<int32_t> aValues;
      std::string anError;
      EXPECT_FALSE(JtReadInt32Packet(aCursor, JtPredictor::Lag1, THE_MAX_VALUES, aValues, anError))
        << "packet " << p << " cut at " << aCut;
      EXPECT_FALSE(anError.empty());
    }
  }
}

TEST(JtCodecTest, ImpossibleCountsFailWithoutAllocating)
{
  struct Case
  {
    const char* Name;
    Bytes Packet;
  };
  std::vector<Case> aCases;
  {
    Case aCase{"null word count beyond the bytes", Bytes()};
    aCase.Packet.U8(0).I32(0x7FFFFFFF).I32(1);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"negative word count", Bytes()};
    aCase.Packet.U8(0).I32(-1);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"bitlength states more values than bits", Bytes()};
    aCase.Packet.U8(1).I32(8).I32(1000000).I32(1).U32(0);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"code length longer than the words", Bytes()};
    aCase.Packet.U8(1).I32(33).I32(1).I32(1).U32(0);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"arithmetic value count above the bound", Bytes()};
    EntropyPacket(aCase.Packet, 3, {{{0, 1, 5, 0}}}, {}, Bits(), 0x7FFFFFF0, 0x7FFFFFF0);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"unknown codec", Bytes()};
    aCase.Packet.U8(4).I32(0).I32(0).I32(0);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"three probability tables", Bytes()};
    aCase.Packet.U8(2).U8(3).I32(0).I32(0);
    aCases.push_back(aCase);
  }
  {
    // Table of 2^31 entries of 0 bits each would be allocated if trusted.
    Case aCase{"table entry count beyond the bound", Bytes()};
    Bits aBits;
    aBits.Put(1, 8);
    aBits.Put(0x80000000u, 32);
    aBits.Put(0, 24);
    aBits.Put(0, 32);
    aCase.Packet.U8(2).Raw(aBits.ToBytes()).I32(0).I32(0).I32(0).I32(0);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"fewer out-of-band values than escapes", Bytes()};
    Bits aCode;
    aCode.Put("1 1");
    EntropyPacket(aCase.Packet, 2, {{{-2, 1, 0, 0}, {0, 3, 5, 0}}}, {9}, aCode, 2, 2);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"next context that does not exist", Bytes()};
    EntropyPacket(aCase.Packet, 3, {{{0, 1, 5, 1}}}, {}, Bits(), 1, 1);
    aCases.push_back(aCase);
  }
  {
    // Out-of-band packets nested 20 deep: each level one escape.
    Case aCase{"out-of-band packets nested too deeply", Bytes()};
    Bytes anInner;
    NullPacket(anInner, {1});
    for (int i = 0; i < 20; ++i)
    {
      Bytes anOuter;
      anOuter.U8(2).Raw(Contexts({{{-2, 1, 0, 0}}})).I32(1).Raw(anInner.Data).I32(0).I32(1).I32(0);
      anInner = anOuter;
    }
    aCase.Packet = anInner;
    aCases.push_back(aCase);
  }
  for (const Case& aCase : aCases)
  {
    std::vector<int32_t> aValues;
    std::string anError;
    EXPECT_FALSE(decode(aCase.Packet, JtPredictor::Lag1, aValues, anError)) << aCase.Name;
    EXPECT_FALSE(anError.empty()) << aCase.Name;
  }
}

TEST(JtCodecTest, ClaimsBeyondTheCodeTextFailBeforeDecoding)
{
  // Bounds far above the claims: only the code text can refuse them.
  const size_t THE_LARGE_BOUND = size_t(1) << 27;
  const int32_t THE_CLAIM = 32 << 20;
  struct Case
  {
    const char* Name;
    Bytes Packet;
  };
  std::vector<Case> aCases;
  {
    Case aCase{"Huffman of one entry: 32 M values from no bits", Bytes()};
    EntropyPacket(aCase.Packet, 2, {{{0, 1, 5, 0}}}, {}, Bits(), THE_CLAIM, THE_CLAIM);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"Huffman of two entries: 32 M symbols from 8 bits", Bytes()};
    Bits aCode;
    aCode.Put(0, 8);
    EntropyPacket(aCase.Packet, 2, {{{0, 1, 5, 0}, {1, 1, 6, 0}}}, {}, aCode, THE_CLAIM, THE_CLAIM);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"arithmetic of one entry: 32 M values from one word", Bytes()};
    Bits aCode;
    aCode.Put(0, 32);
    EntropyPacket(aCase.Packet, 3, {{{0, 7, 5, 0}}}, {}, aCode, THE_CLAIM, THE_CLAIM);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"arithmetic of two even entries: 32 M symbols from two words", Bytes()};
    Bits aCode;
    aCode.Put(0, 64);
    EntropyPacket(aCase.Packet, 3, {{{0, 1, 5, 0}, {1, 1, 6, 0}}}, {}, aCode, THE_CLAIM, THE_CLAIM);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"two contexts: more values than symbols", Bytes()};
    Bits aCode;
    aCode.Put("1 0 0 0 1 1");
    EntropyPacket(aCase.Packet, 2, {{{0, 1, 1, 0}, {1, 2, 2, 1}}, {{-2, 1, 0, 0}, {1, 3, 0, 1}}}, {}, aCode, THE_CLAIM,
                  6);
    aCases.push_back(aCase);
  }
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    std::vector<int32_t> aValues;
    std::string anError;
    EXPECT_FALSE(decode(aCase.Packet, JtPredictor::Null, aValues, anError, THE_LARGE_BOUND));
    EXPECT_NE(anError.find("more values than its code text can hold"), std::string::npos) << anError;
    EXPECT_EQ(aValues.capacity(), 0u) << "sized before the check";
  }
}

TEST(JtCodecTest, RunsOfOneEntryStillDecodeFromNoBits)
{
  for (const int aCodec : {2, 3})
  {
    SCOPED_TRACE(aCodec);
    Bytes aPacket;
    EntropyPacket(aPacket, aCodec, {{{0, 4, 9, 0}}}, {}, Bits(), 5000, 5000);
    EXPECT_EQ(decodeOk(aPacket), std::vector<int32_t>(5000, 9));
  }
}

TEST(JtCodecTest, EdgePacketsOfEveryCodecDecode)
{
  struct Case
  {
    const char* Name;
    Bytes Packet;
    std::vector<int32_t> Expected;
  };
  std::vector<Case> aCases;
  // Counts 2^0 .. 2^31: the entry of count 1 has a 31-bit code (all ones),
  // count 2^j (j >= 1) is 31 - j ones and a zero; the longest code a 32-bit
  // count allows, next to the one-bit code of 2^31.
  {
    std::vector<Entry> aTable;
    for (int j = 0; j <= 31; ++j)
    {
      aTable.push_back({j, uint32_t(1u << j), j * 3, 0});
    }
    const std::vector<int> aPicks = {0, 31, 1, 0, 30, 16, 0, 2, 31, 31, 0};
    Bits aCode;
    Case aCase{"Huffman codes of 1 to 31 bits", Bytes(), {}};
    for (int j : aPicks)
    {
      aCode.Put(j == 0 ? std::string(31, '1') : std::string(size_t(31 - j), '1') + "0");
      aCase.Expected.push_back(j * 3);
    }
    EntropyPacket(aCase.Packet, 2, {aTable}, {}, aCode, int32_t(aPicks.size()), int32_t(aPicks.size()));
    aCases.push_back(aCase);
  }
  {
    Case aCase{"Huffman of no symbols", Bytes(), {}};
    EntropyPacket(aCase.Packet, 2, {distinctTable()}, {}, Bits(), 0, 0);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"Huffman of one one-bit symbol", Bytes(), {30}};
    Bits aCode;
    aCode.Put("0");
    EntropyPacket(aCase.Packet, 2, {distinctTable()}, {}, aCode, 1, 1);
    aCases.push_back(aCase);
  }
  {
    // 37 symbols of 1 or 2 bits: a length that is no multiple of 8, and
    // set bits after it in the last word that are not code text.
    Case aCase{"Huffman, 61 bits and set padding", Bytes(), {}};
    Bits aCode;
    for (int i = 0; i < 37; ++i)
    {
      const int aPick = (i * 7) % 3;
      aCode.Put(aPick == 0 ? "11" : aPick == 1 ? "10" : "0");
      aCase.Expected.push_back(aPick == 0 ? 10 : aPick == 1 ? 20 : 30);
    }
    const int32_t aLength = int32_t(aCode.Size());
    while (aCode.Size() % 32 != 0)
    {
      aCode.Put("1");
    }
    EntropyPacket(aCase.Packet, 2, {distinctTable()}, {}, aCode, int32_t(aCase.Expected.size()),
                  int32_t(aCase.Expected.size()), aLength);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"bitlength of no values", Bytes(), {}};
    BitlengthPacket(aCase.Packet, {});
    aCases.push_back(aCase);
  }
  {
    // Widths 0, 2 .. 32 and back, the code crossing words at every offset.
    Case aCase{"bitlength through every width", Bytes(), {}};
    for (int aWidth = 2; aWidth <= 32; aWidth += 2)
    {
      aCase.Expected.push_back(aWidth == 32 ? INT32_MIN : -(1 << (aWidth - 1)));
      aCase.Expected.push_back(aWidth == 32 ? INT32_MAX : (1 << (aWidth - 1)) - 1);
    }
    aCase.Expected.push_back(0);
    aCase.Expected.push_back(1);
    BitlengthPacket(aCase.Packet, aCase.Expected);
    aCases.push_back(aCase);
  }
  {
    // A total of 0x3FFF, the most the 16-bit coder keeps apart (its range
    // never falls below 0x4000), with entries of count 0 between the others.
    const std::vector<Entry> aTable = {{0, 1, 7, 0}, {1, 0, 8, 0}, {2, 0x3FFD, 9, 0}, {3, 0, 10, 0}, {4, 1, 11, 0}};
    std::vector<std::pair<size_t, size_t>> aSymbols;
    Case aCase{"arithmetic, total 0x3FFF and empty entries", Bytes(), {}};
    for (int i = 0; i < 400; ++i)
    {
      const size_t anIndex = i % 97 == 5 ? 0 : i % 89 == 3 ? 4 : 2;
      aSymbols.emplace_back(anIndex, 0);
      aCase.Expected.push_back(aTable[anIndex].Value);
    }
    EntropyPacket(aCase.Packet, 3, {aTable}, {}, ArithmeticCode({aTable}, aSymbols), 400, 400);
    aCases.push_back(aCase);
  }
  {
    // 1500 entries of counts 1..10: a table far wider than its symbols.
    std::vector<Entry> aTable;
    for (int i = 0; i < 1500; ++i)
    {
      aTable.push_back({i, uint32_t(1 + (i * 13) % 10), i - 700, 0});
    }
    std::vector<std::pair<size_t, size_t>> aSymbols;
    Case aCase{"arithmetic over 1500 entries", Bytes(), {}};
    std::mt19937 aRandom(5);
    for (int i = 0; i < 300; ++i)
    {
      const size_t anIndex = aRandom() % aTable.size();
      aSymbols.emplace_back(anIndex, 0);
      aCase.Expected.push_back(aTable[anIndex].Value);
    }
    EntropyPacket(aCase.Packet, 3, {aTable}, {}, ArithmeticCode({aTable}, aSymbols), 300, 300);
    aCases.push_back(aCase);
  }
  for (const int aCodec : {2, 3})
  {
    Case aCase{
      aCodec == 2 ? "Huffman of one entry, one symbol" : "arithmetic of one entry, one symbol", Bytes(), {-77}};
    EntropyPacket(aCase.Packet, aCodec, {{{0, 3, -77, 0}}}, {}, Bits(), 1, 1);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"arithmetic of no symbols", Bytes(), {}};
    EntropyPacket(aCase.Packet, 3, {distinctTable()}, {}, Bits(), 0, 0);
    aCases.push_back(aCase);
  }
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    EXPECT_EQ(decodeOk(aCase.Packet), aCase.Expected);
  }
}

TEST(JtCodecTest, CodeTextCutShortFailsInEveryCodec)
{
  // The stated length ends one bit before the last code: the padding bits
  // after it are set, and must not be read as code text.
  struct Case
  {
    const char* Name;
    Bytes Packet;
  };
  std::vector<Case> aCases;
  {
    Case aCase{"Huffman", Bytes()};
    Bits aCode;
    aCode.Put("0 11 10 1111111111");
    EntropyPacket(aCase.Packet, 2, {distinctTable()}, {}, aCode, 3, 3, 4);
    aCases.push_back(aCase);
  }
  {
    Case aCase{"bitlength", Bytes()};
    Bits aCode = BitlengthCode({1, -1, 5});
    const int32_t aLength = int32_t(aCode.Size()) - 1;
    aCode.Put("1111111");
    aCase.Packet.U8(1).I32(aLength).I32(3);
    const std::vector<uint32_t> aWords = aCode.Words();
    aCase.Packet.I32(int32_t(aWords.size()));
    for (uint32_t aWord : aWords)
    {
      aCase.Packet.U32(aWord);
    }
    aCases.push_back(aCase);
  }
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    std::vector<int32_t> aValues;
    std::string anError;
    EXPECT_FALSE(decode(aCase.Packet, JtPredictor::Null, aValues, anError));
    EXPECT_NE(anError.find("ends early"), std::string::npos) << anError;
  }
}

TEST(JtCodecTest, RandomPacketsDecodeAsPinned)
{
  // Packets of every codec with random tables (1 to 2000 entries, counts of
  // 0 to 2^24, escapes, two contexts) and random code text of any length.
  // The digest of their values and errors was taken from the bit-by-bit
  // tree decoder: a decoder that reads any code differently changes it.
  std::mt19937 aRandom(4242);
  uint64_t aDigest = 1469598103934665603ull;
  const auto aMix = [&](uint64_t theValue)
  {
    aDigest ^= theValue;
    aDigest *= 1099511628211ull;
  };
  int aNbDecoded = 0;
  for (int anIter = 0; anIter < 3000; ++anIter)
  {
    const int aCodec = 1 + int(aRandom() % 3);
    Bytes aPacket(anIter % 5 == 0);
    const size_t aNbWords = aRandom() % 48;
    const int32_t aNbCodeBits = aNbWords == 0 ? 0 : int32_t(aRandom() % (aNbWords * 32 + 1));
    int32_t aNbValues = 0, aNbSymbols = 0;
    if (aCodec == 1)
    {
      aNbValues = aNbCodeBits == 0 ? 0 : int32_t(aRandom() % (aNbCodeBits / 4 + 1));
      aPacket.U8(1).I32(aNbCodeBits).I32(aNbValues);
    }
    else
    {
      const size_t aNbTables = 1 + aRandom() % 2;
      const uint32_t aWideTable = aRandom() % 8;
      const size_t aNbEntries = aWideTable == 0 ? 1 + aRandom() % 2000 : 1 + aRandom() % (aWideTable * 4);
      std::vector<std::vector<Entry>> aTables(aNbTables);
      for (size_t t = 0; t < aNbTables; ++t)
      {
        const size_t aSize = t == 0 ? aNbEntries : 1 + aRandom() % aNbEntries;
        for (size_t i = 0; i < aSize; ++i)
        {
          Entry anEntry;
          // Table 1 takes its symbols from table 0.
          anEntry.Symbol = (t == 0 ? int32_t(i) : int32_t(aRandom() % aNbEntries))
                           - (i == 0 && aRandom() % 3 == 0 ? 2 + int32_t(i) : 0);
          const uint32_t aShape = aRandom() % 4;
          anEntry.Count = aShape == 0   ? 0
                          : aShape == 1 ? 1 + aRandom() % 4
                          : aShape == 2 ? aRandom() % 300
                                        : aRandom() % (1u << 24);
          if (aCodec == 3 && aShape == 3 && aRandom() % 4 != 0)
          {
            anEntry.Count %= 64;
          }
          anEntry.Value = int32_t(aRandom() % 200000) - 100000;
          anEntry.Next = uint32_t(aRandom() % aNbTables);
          aTables[t].push_back(anEntry);
        }
      }
      std::vector<int32_t> anOutOfBand(aRandom() % 4);
      for (int32_t& aValue : anOutOfBand)
      {
        aValue = int32_t(aRandom());
      }
      aNbSymbols = aNbCodeBits == 0 ? int32_t(aRandom() % 3) : int32_t(aRandom() % (aNbCodeBits / 2 + 2));
      aNbValues = aNbTables == 1 ? aNbSymbols : aNbSymbols - int32_t(aRandom() % (aNbSymbols / 4 + 1));
      aPacket.U8(uint32_t(aCodec));
      aPacket.Raw(Contexts(aTables));
      aPacket.I32(int32_t(anOutOfBand.size()));
      if (!anOutOfBand.empty())
      {
        NullPacket(aPacket, anOutOfBand);
      }
      aPacket.I32(aNbCodeBits).I32(aNbValues);
      if (aNbTables > 1)
      {
        aPacket.I32(aNbSymbols);
      }
    }
    aPacket.I32(int32_t(aNbWords));
    for (size_t w = 0; w < aNbWords; ++w)
    {
      // Runs of zeros and ones as well as noise.
      const uint32_t aKind = aRandom() % 4;
      aPacket.U32(aKind == 0 ? 0u : aKind == 1 ? ~0u : uint32_t(aRandom()));
    }
    std::vector<int32_t> aValues;
    std::string anError;
    JtByteCursor aCursor(aPacket.Data.data(), aPacket.Data.size(), aPacket.IsBigEndian());
    const bool isOk = JtReadInt32Packet(aCursor, JtPredictor::Null, 1 << 16, aValues, anError);
    aMix(isOk ? 1 : 2);
    aNbDecoded += isOk ? 1 : 0;
    for (const int32_t aValue : aValues)
    {
      aMix(uint32_t(aValue));
    }
    for (const char aChar : anError)
    {
      aMix(uint8_t(aChar));
    }
  }
  // Most packets fail (the random code text rarely gives the stated
  // count); enough decode to show each codec's reading.
  EXPECT_GT(aNbDecoded, 300);
  EXPECT_EQ(aDigest, 7382015084544132823ull);
}

TEST(JtCodecTest, RandomBytesNeverCrashOrHang)
{
  std::mt19937 aRandom(2024);
  for (int anIter = 0; anIter < 20000; ++anIter)
  {
    std::vector<uint8_t> aBytes(1 + aRandom() % 96);
    for (uint8_t& aByte : aBytes)
    {
      aByte = uint8_t(aRandom());
    }
    aBytes[0] = uint8_t(aBytes[0] % 4); // a valid codec byte reaches deeper
    JtByteCursor aCursor(aBytes.data(), aBytes.size(), (anIter & 1) != 0);
    std::vector<int32_t> aValues;
    std::string anError;
    if (JtReadInt32Packet(aCursor, JtPredictor(anIter % 9), 4096, aValues, anError))
    {
      EXPECT_LE(aValues.size(), 4096u);
    }
  }
}
