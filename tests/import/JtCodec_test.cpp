// The JT 8 Int32 packet codecs, predictors, uniform quantizers and Deering
// normals on packets and values encoded by hand or by the test kit.

#include "import/jt/JtCodec.h"
#include "import/jt/JtNormals.h"
#include "import/jt/JtQuantize.h"
#include "import/support/JtCodecTestKit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

using namespace JtCodecTestKit;

namespace
{
  const size_t THE_MAX_VALUES = 1 << 20;

  //! Decodes a whole packet; the cursor must end exactly at its end.
  bool decode(const Bytes& thePacket, JtPredictor thePredictor, std::vector<int32_t>& theValues, std::string& theError,
              size_t theMaxValues = THE_MAX_VALUES)
  {
    JtByteCursor aCursor(thePacket.Data.data(), thePacket.Data.size(), thePacket.IsBigEndian());
    const bool isOk = JtReadInt32Packet(aCursor, thePredictor, theMaxValues, theValues, theError);
    if (isOk)
    {
      EXPECT_EQ(aCursor.Position(), thePacket.Data.size()) << "packet not consumed exactly";
    }
    return isOk;
  }

  std::vector<int32_t> decodeOk(const Bytes& thePacket, JtPredictor thePredictor = JtPredictor::Null)
  {
    std::vector<int32_t> aValues;
    std::string anError;
    EXPECT_TRUE(decode(thePacket, thePredictor, aValues, anError)) << anError;
    return aValues;
  }

  //! A Huffman table with distinct counts: A = 1, B = 2, C = 4. The two
  //! rarest merge first (A left, B right), then that node (3) with C:
  //! C = "0", A = "11", B = "10" (bit 1 goes left).
  std::vector<Entry> distinctTable() { return {{0, 1, 10, 0}, {1, 2, 20, 0}, {2, 4, 30, 0}}; }
}

// ---- Null and bitlength ----

TEST(JtCodecTest, NullPacketGivesItsWordsInEitherByteOrder)
{
  for (bool isBig : {false, true})
  {
    Bytes aPacket(isBig);
    NullPacket(aPacket, {7, -1, INT32_MIN, INT32_MAX, 0});
    EXPECT_EQ(decodeOk(aPacket), (std::vector<int32_t>{7, -1, INT32_MIN, INT32_MAX, 0})) << "big-endian " << isBig;
  }
}

TEST(JtCodecTest, BitlengthDecodesAHandWrittenCode)
{
  // Width 0 -> 2 ("1" "1" "0"), value 01; same width ("0"), 10 = -2; same, 00;
  // width 2 -> 0 ("1" "0" "1"), value 0 takes no bits; then width 0 -> 4 ("1" "11" "0") 0111.
  Bits aCode;
  aCode.Put("110 01  0 10  0 00  101  1110 0111");
  Bytes aPacket;
  aPacket.U8(1).I32(int32_t(aCode.Size())).I32(5);
  const std::vector<uint32_t> aWords = aCode.Words();
  aPacket.I32(int32_t(aWords.size()));
  for (uint32_t aWord : aWords)
  {
    aPacket.U32(aWord);
  }
  EXPECT_EQ(decodeOk(aPacket), (std::vector<int32_t>{1, -2, 0, 0, 7}));
}

TEST(JtCodecTest, BitlengthWidthChangesAtTheEdgesDecodeOrFailAsStated)
{
  // Width changes are read whole from a window of the words; those that
  // leave the code text or the widths 0..32 go bit by bit. The same values
  // and the same failures either way.
  struct Case
  {
    const char* Name;
    std::string Code;
    int32_t NbValues;
    std::vector<int32_t> Expected; //!< empty: the packet fails with Error
    const char* Error;
  };
  // From width 0 to 32: the escape, 16 steps up (the direction bit and 15
  // more), the opposite bit.
  const std::string aTo32 = "1" + std::string(16, '1') + "0";
  const std::string aMax32 = "0" + std::string(31, '1');
  const std::vector<Case> aCases = {
    {"0 -> 32, a field ending the code text", aTo32 + aMax32, 1, {INT32_MAX}, nullptr},
    {"0 -> 32 -> 30 -> 0 -> 2",
     aTo32 + aMax32 + "101" + std::string(27, '0') + "101" + "1" + std::string(15, '0') + "1" + "110" + "11",
     4,
     {INT32_MAX, 5, 0, -1},
     nullptr},
    {"0 -> 34", "1" + std::string(17, '1') + "0" + std::string(34, '0'), 1, {}, "width out of range"},
    {"0 -> -2", "1010", 1, {}, "width out of range"},
    {"2 -> 0 -> -2", "11001 101 101", 3, {}, "width out of range"},
    {"0 -> -2 -> -4 in a run cut by the end", "10", 1, {}, "ends early"},
    {"0 -> 4 in a run that meets the end", "111", 1, {}, "ends early"},
    {"0 -> 2, the field cut short", "1100", 1, {}, "ends early"},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Bits aCode;
    aCode.Put(aCase.Code);
    Bytes aPacket;
    aPacket.U8(1).I32(int32_t(aCode.Size())).I32(aCase.NbValues);
    const std::vector<uint32_t> aWords = aCode.Words();
    aPacket.I32(int32_t(aWords.size()));
    for (uint32_t aWord : aWords)
    {
      aPacket.U32(aWord);
    }
    std::vector<int32_t> aValues;
    std::string anError;
    const bool isOk = decode(aPacket, JtPredictor::Null, aValues, anError);
    if (aCase.Error == nullptr)
    {
      EXPECT_TRUE(isOk) << anError;
      EXPECT_EQ(aValues, aCase.Expected);
    }
    else
    {
      EXPECT_FALSE(isOk);
      EXPECT_NE(anError.find(aCase.Error), std::string::npos) << anError;
    }
  }
}

TEST(JtCodecTest, BitlengthRoundTrips)
{
  const std::vector<std::vector<int32_t>> aCases = {
    {},
    {0, 0, 0, 0, 0},
    {1, -1, 2, -2, 100, -100, 0},
    {INT32_MIN, INT32_MAX, 0, -1, 1 << 30},
    {5, 5, 5, 70000, -70000, 3, 0, 0},
  };
  for (bool isBig : {false, true})
  {
    for (const std::vector<int32_t>& aValues : aCases)
    {
      Bytes aPacket(isBig);
      BitlengthPacket(aPacket, aValues);
      EXPECT_EQ(decodeOk(aPacket), aValues) << "big-endian " << isBig << ", " << aValues.size() << " values";
    }
  }
}

// ---- Huffman ----

TEST(JtCodecTest, HuffmanDecodesHandComputedCodes)
{
  Bits aCode;
  aCode.Put("0 11 10 0 0 10");
  Bytes aPacket;
  EntropyPacket(aPacket, 2, {distinctTable()}, {}, aCode, 6, 6);
  EXPECT_EQ(decodeOk(aPacket), (std::vector<int32_t>{30, 10, 20, 30, 30, 20}));
}

TEST(JtCodecTest, HuffmanBreaksTiesAsTheFilesNeed)
{
  // Four equal counts. The heap pops A, B (node N1 = A|B), then D, C
  // (N2 = D|C); the root is N1|N2: A = 11, B = 10, D = 01, C = 00.
  const std::vector<Entry> aTable = {{0, 1, 1, 0}, {1, 1, 2, 0}, {2, 1, 3, 0}, {3, 1, 4, 0}};
  Bits aCode;
  aCode.Put("11 10 00 01 01 11");
  Bytes aPacket;
  EntropyPacket(aPacket, 2, {aTable}, {}, aCode, 6, 6);
  EXPECT_EQ(decodeOk(aPacket), (std::vector<int32_t>{1, 2, 3, 4, 4, 1}));
}

TEST(JtCodecTest, HuffmanDecodesLongCodes)
{
  // Counts 1, 2, 4, ... 2^13, each above the sum of all smaller ones: every
  // merge takes the last node (left) and the next entry (right). The entry of
  // count 2^j (value j, j >= 1) is 13 - j ones and a zero; count 1 is 13 ones.
  std::vector<Entry> aTable;
  for (int j = 0; j <= 13; ++j)
  {
    aTable.push_back({j, 1u << j, j, 0});
  }
  auto aCodeOf = [](int j) { return j == 0 ? std::string(13, '1') : std::string(size_t(13 - j), '1') + "0"; };
  const std::vector<int32_t> aValues = {0, 1, 13, 4, 2, 0, 13, 3, 12, 1};
  Bits aCode;
  for (int32_t aValue : aValues)
  {
    aCode.Put(aCodeOf(aValue));
  }
  Bytes aPacket;
  EntropyPacket(aPacket, 2, {aTable}, {}, aCode, int32_t(aValues.size()), int32_t(aValues.size()));
  EXPECT_EQ(decodeOk(aPacket), aValues);
}

TEST(JtCodecTest, HuffmanEscapesTakeOutOfBandValues)
{
  // Escape (count 1) and the value 5 (count 3): 5 = "0", escape = "1".
  const std::vector<Entry> aTable = {{-2, 1, 0, 0}, {0, 3, 5, 0}};
  Bits aCode;
  aCode.Put("0 1 0 1 0");
  Bytes aPacket;
  EntropyPacket(aPacket, 2, {aTable}, {-40000, 123456}, aCode, 5, 5);
  EXPECT_EQ(decodeOk(aPacket), (std::vector<int32_t>{5, -40000, 5, 123456, 5}));
}

TEST(JtCodecTest, HuffmanWithTwoContextsSwitchesTrees)
{
  // Table 0: A (1, count 1) = "1", B (2, count 2) = "0"; B moves to table 1.
  // Table 1: escape (count 1) = "1" goes back to table 0 and gives no value;
  // B (count 3, its value from table 0) = "0" stays.
  const std::vector<std::vector<Entry>> aTables = {{{0, 1, 1, 0}, {1, 2, 2, 1}}, {{-2, 1, 0, 0}, {1, 3, 0, 1}}};
  Bits aCode;
  aCode.Put("1 0 0 0 1 1");
  Bytes aPacket;
  EntropyPacket(aPacket, 2, aTables, {}, aCode, 5, 6);
  EXPECT_EQ(decodeOk(aPacket), (std::vector<int32_t>{1, 2, 2, 2, 1}));
}

// ---- Arithmetic ----

TEST(JtCodecTest, ArithmeticRoundTripsOneContext)
{
  const std::vector<Entry> aTable = {{0, 5, -3, 0}, {1, 1, 1000, 0}, {2, 30, 0, 0}, {3, 2, 7, 0}};
  std::mt19937 aRandom(7);
  std::discrete_distribution<size_t> aPick({5, 1, 30, 2});
  std::vector<std::pair<size_t, size_t>> aSymbols;
  std::vector<int32_t> anExpected;
  for (int i = 0; i < 3000; ++i)
  {
    const size_t anIndex = aPick(aRandom);
    aSymbols.emplace_back(anIndex, 0);
    anExpected.push_back(aTable[anIndex].Value);
  }
  for (bool isBig : {false, true})
  {
    Bytes aPacket(isBig);
    EntropyPacket(aPacket, 3, {aTable}, {}, ArithmeticCode({aTable}, aSymbols), int32_t(anExpected.size()),
                  int32_t(anExpected.size()));
    EXPECT_EQ(decodeOk(aPacket), anExpected) << "big-endian " << isBig;
  }
}

TEST(JtCodecTest, ArithmeticWithTwoContextsAndOutOfBandValues)
{
  // Table 0: escape (out of band), 4 and 9 (9 enters a run in table 1).
  // Table 1: 9 stays in the run; escape ends it without a value.
  const std::vector<std::vector<Entry>> aTables = {{{-2, 2, 0, 0}, {0, 6, 4, 0}, {1, 3, 9, 1}},
                                                   {{1, 7, 0, 1}, {-2, 2, 0, 0}}};
  std::vector<std::pair<size_t, size_t>> aSymbols;
  std::vector<int32_t> anExpected, anOutOfBand;
  std::mt19937 aRandom(11);
  size_t aContext = 0;
  for (int i = 0; i < 2000; ++i)
  {
    const size_t anIndex = aRandom() % aTables[aContext].size();
    aSymbols.emplace_back(anIndex, aContext);
    const Entry& anEntry = aTables[aContext][anIndex];
    if (anEntry.Symbol == -2 && aContext == 0)
    {
      anOutOfBand.push_back(int32_t(aRandom() % 100000) - 50000);
      anExpected.push_back(anOutOfBand.back());
    }
    else if (anEntry.Symbol != -2)
    {
      anExpected.push_back(aContext == 0 ? anEntry.Value : 9);
    }
    aContext = anEntry.Next;
  }
  ASSERT_LT(anExpected.size(), aSymbols.size()); // the run escapes gave no value
  Bytes aPacket;
  EntropyPacket(aPacket, 3, aTables, anOutOfBand, ArithmeticCode(aTables, aSymbols), int32_t(anExpected.size()),
                int32_t(aSymbols.size()));
  EXPECT_EQ(decodeOk(aPacket), anExpected);
}

TEST(JtCodecTest, EmptyCodeTextMeansAllValuesAreOutOfBand)
{
  Bytes aPacket;
  EntropyPacket(aPacket, 3, {{{-2, 1, 0, 0}}}, {3, 1, 4, 1, 5}, Bits(), 5, 5);
  EXPECT_EQ(decodeOk(aPacket, JtPredictor::Lag1), (std::vector<int32_t>{3, 1, 4, 1, 6}));
}

// ---- Predictors ----

TEST(JtCodecTest, PredictorsRebuildValuesFromResiduals)
{
  struct Case
  {
    JtPredictor Predictor;
    std::vector<int32_t> Residuals;
    std::vector<int32_t> Values;
  };
  const std::vector<Case> aCases = {
    {JtPredictor::Null, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    {JtPredictor::Lag1, {10, 20, 30, 40, 1, -2}, {10, 20, 30, 40, 41, 39}},
    {JtPredictor::Lag2, {10, 20, 30, 40, 1, 2}, {10, 20, 30, 40, 31, 42}},
    {JtPredictor::Stride1, {0, 3, 6, 9, 0, 1}, {0, 3, 6, 9, 12, 16}},
    {JtPredictor::Stride2, {0, 0, 2, 5, 0, 1}, {0, 0, 2, 5, 4, 11}},
    // |v[i-2] - v[i-4]| < 8 extrapolates; otherwise v[i-2] + 2.
    {JtPredictor::StripIndex, {0, 1, 2, 3, 0, 0, 100, 7, 0}, {0, 1, 2, 3, 4, 5, 106, 14, 108}},
    {JtPredictor::Ramp, {9, 9, 9, 9, 1, -1}, {9, 9, 9, 9, 5, 4}},
    {JtPredictor::Xor1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 1, 7}},
    {JtPredictor::Xor2, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 6, 2}},
    // Overflow wraps instead of being undefined.
    {JtPredictor::Lag1, {0, 0, 0, INT32_MAX, 1}, {0, 0, 0, INT32_MAX, INT32_MIN}},
  };
  for (const Case& aCase : aCases)
  {
    std::vector<int32_t> aValues = aCase.Residuals;
    JtUnpackResiduals(aValues, aCase.Predictor);
    EXPECT_EQ(aValues, aCase.Values) << "predictor " << int(aCase.Predictor);
  }
}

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

// ---- Uniform quantizer ----

TEST(JtCodecTest, UniformQuantizerRoundTripsWithinHalfAStep)
{
  struct Case
  {
    float Min, Max;
    int Bits;
  };
  const std::vector<Case> aCases = {
    {-8.02882099f, 1.20395577f, 9}, {0.0f, 1.0f, 1}, {-1e6f, 1e6f, 24}, {5.0f, 5.0f, 12}, {-2.5f, 7.25f, 32}};
  for (const Case& aCase : aCases)
  {
    JtUniformQuantizer aQuantizer;
    aQuantizer.Min = aCase.Min;
    aQuantizer.Max = aCase.Max;
    aQuantizer.NbBits = aCase.Bits;
    const double aSteps = std::ldexp(1.0, aCase.Bits) - 1.0;
    const double aStep = (double(aCase.Max) - aCase.Min) / aSteps;
    for (int i = 0; i <= 100; ++i)
    {
      const double aValue = aCase.Min + (double(aCase.Max) - aCase.Min) * i / 100.0;
      // The writer's rule: round((v - min) * (2^n - 1) / (max - min)).
      const double aScaled = aStep > 0 ? std::floor((aValue - aCase.Min) / aStep + 0.5) : 0.0;
      const uint32_t aCode = uint32_t(std::min(aSteps, std::max(0.0, aScaled)));
      EXPECT_NEAR(aQuantizer.Value(aCode), aValue, aStep / 2 * 1.0001 + std::fabs(aValue) * 1e-7)
        << aCase.Bits << " bits, value " << aValue;
    }
    EXPECT_EQ(aQuantizer.Value(0), aCase.Min);
    EXPECT_EQ(aQuantizer.Value(aQuantizer.MaxCode()), aCase.Max);
  }
}

TEST(JtCodecTest, UniformQuantizerRejectsCodesOutsideItsRange)
{
  JtUniformQuantizer aQuantizer;
  aQuantizer.Min = 0.0f;
  aQuantizer.Max = 7.0f;
  aQuantizer.NbBits = 3;
  const int32_t aGood[] = {0, 3, 7};
  float anOut[3];
  ASSERT_TRUE(aQuantizer.Dequantize(aGood, 3, anOut, 1));
  EXPECT_EQ(anOut[1], 3.0f);
  EXPECT_EQ(anOut[2], 7.0f);
  for (int32_t aBad : {8, -1})
  {
    EXPECT_FALSE(aQuantizer.Dequantize(&aBad, 1, anOut, 1)) << aBad;
  }
  // No bits: only code 0 exists and stands for the minimum.
  aQuantizer.NbBits = 0;
  const int32_t aZero = 0, anOne = 1;
  ASSERT_TRUE(aQuantizer.Dequantize(&aZero, 1, anOut, 1));
  EXPECT_EQ(anOut[0], 0.0f);
  EXPECT_FALSE(aQuantizer.Dequantize(&anOne, 1, anOut, 1));
  // More than 32 bits cannot be read.
  Bytes aBytes;
  aBytes.F32(0.0f).F32(1.0f).U8(33);
  JtByteCursor aCursor(aBytes.Data.data(), aBytes.Data.size(), false);
  EXPECT_FALSE(aQuantizer.Read(aCursor));
}

// ---- Deering normals ----

TEST(JtCodecTest, DeeringNormalsGiveKnownDirections)
{
  const float h = float(std::sqrt(0.5));
  struct Case
  {
    uint32_t Sextant, Octant, Theta, Psi;
    int Bits;
    float X, Y, Z;
  };
  // Theta code 0 is the sextant's 45 degree edge; theta 2^n (reached in odd
  // sextants) lies on the axis.
  const std::vector<Case> aCases = {
    {0, 7, 0, 0, 3, h, 0, h},     {0, 0, 0, 0, 3, -h, -0.0f, -h}, {1, 7, 7, 0, 3, 0, 0, 1},
    {3, 7, 7, 0, 3, 0, 1, 0},     {5, 7, 7, 0, 3, 1, 0, 0},       {5, 3, 7, 0, 3, -1, 0, 0},
    {1, 5, 8191, 0, 13, 0, 0, 1}, {0, 7, 0, 0, 13, h, 0, h},      {1, 6, 0, 0, 0, 0, 0, -1},
  };
  for (const Case& aCase : aCases)
  {
    float aNormal[3];
    ASSERT_TRUE(JtDecodeDeeringNormal(aCase.Sextant, aCase.Octant, aCase.Theta, aCase.Psi, aCase.Bits, aNormal));
    EXPECT_NEAR(aNormal[0], aCase.X, 1e-6) << "sextant " << aCase.Sextant << " octant " << aCase.Octant;
    EXPECT_NEAR(aNormal[1], aCase.Y, 1e-6) << "sextant " << aCase.Sextant << " octant " << aCase.Octant;
    EXPECT_NEAR(aNormal[2], aCase.Z, 1e-6) << "sextant " << aCase.Sextant << " octant " << aCase.Octant;
  }
}

TEST(JtCodecTest, DeeringNormalsAreUnitAndAgreeAcrossPrecisions)
{
  // Every code of 6 bits per angle is a unit vector in its octant, and the
  // table path (8 bits) equals the computed one (9 bits, doubled codes).
  for (uint32_t s = 0; s < 6; ++s)
  {
    for (uint32_t o = 0; o < 8; ++o)
    {
      for (uint32_t t = 0; t < 64; t += 3)
      {
        for (uint32_t p = 0; p < 64; p += 5)
        {
          float aNormal[3];
          ASSERT_TRUE(JtDecodeDeeringNormal(s, o, t, p, 6, aNormal));
          EXPECT_NEAR(std::sqrt(aNormal[0] * aNormal[0] + aNormal[1] * aNormal[1] + aNormal[2] * aNormal[2]), 1.0,
                      1e-5);
          EXPECT_GE(aNormal[0] * ((o & 4) ? 1.0f : -1.0f), 0.0f);
          EXPECT_GE(aNormal[1] * ((o & 2) ? 1.0f : -1.0f), 0.0f);
          EXPECT_GE(aNormal[2] * ((o & 1) ? 1.0f : -1.0f), 0.0f);
          float aFine[3], aComputed[3];
          ASSERT_TRUE(JtDecodeDeeringNormal(s, o, t * 4, p * 4, 8, aFine));
          ASSERT_TRUE(JtDecodeDeeringNormal(s, o, t * 8 + (s & 1), p * 8, 9, aComputed)); // odd sextants add 1 after
          for (int k = 0; k < 3; ++k)
          {
            EXPECT_NEAR(aFine[k], aComputed[k], 1e-6);
          }
        }
      }
    }
  }
}

TEST(JtCodecTest, DeeringNormalsRejectImpossibleCodes)
{
  float aNormal[3];
  EXPECT_FALSE(JtDecodeDeeringNormal(6, 7, 0, 0, 3, aNormal));
  EXPECT_FALSE(JtDecodeDeeringNormal(0, 8, 0, 0, 3, aNormal));
  EXPECT_FALSE(JtDecodeDeeringNormal(0, 7, 8, 0, 3, aNormal));
  EXPECT_FALSE(JtDecodeDeeringNormal(0, 7, 0, 8, 3, aNormal));
  EXPECT_FALSE(JtDecodeDeeringNormal(0, 7, 0, 0, 14, aNormal));
  EXPECT_FALSE(JtDecodeDeeringNormal(0, 7, 0xFFFFFFFFu, 0, 13, aNormal));
}
