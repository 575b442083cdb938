// The JT 8 Int32 packet codecs and predictors on packets encoded by hand or
// by the test kit.

#include "import/jt/JtCodec.h"
#include "import/support/JtCodecTestKit.h"
#include "import/support/JtPacketChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

using namespace JtCodecTestKit;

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
