// The JT 8 uniform quantizers and Deering normals on values encoded by hand.

#include "import/jt/JtNormals.h"
#include "import/jt/JtQuantize.h"
#include "import/support/JtCodecTestKit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

using namespace JtCodecTestKit;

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
