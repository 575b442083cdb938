#include "meshprs/MeshPrsBuilder.h"
#include "meshprs/MeshPrsTexture.h"

#include <Graphic3d_TextureParams.hxx>
#include <Image_PixMap.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
  typedef std::array<int, 4> Rgba;

  const Rgba THE_GREY = {127, 127, 127, 255};

  Handle(Image_PixMap) scaleImage(int theNbColors, bool theIntensity, double theLower, double theUpper,
                                  bool theInverted)
  {
    Handle(Graphic3d_Texture2D) aTexture =
      MeshPrsBuilder::CreateColorscaleTexture(theNbColors, theIntensity, theLower, theUpper, theInverted);
    if (aTexture.IsNull())
    {
      return Handle(Image_PixMap)();
    }
    return aTexture->GetImage(Handle(Image_SupportedFormats)());
  }

  // Row 0 is the colour row (top, v = 0.75), row 1 the grey one.
  Rgba texel(const Image_PixMap& theImage, Standard_Size theRow, Standard_Size theCol)
  {
    const Standard_Byte* aData = theImage.RawValue(theRow, theCol);
    return {aData[0], aData[1], aData[2], aData[3]};
  }

  struct TexelCase
  {
    const char* name;
    int nbColors;
    bool intensity;
    double lower;
    double upper;
    bool inverted;
    int index;
    Rgba expected;
  };
}

TEST(MeshPrsBuilderColorscale, TexelTable)
{
  const TexelCase aCases[] = {
    {"default first", 128, false, 0.0, 1.0, false, 0, {0, 0, 255, 255}},
    {"default below middle", 128, false, 0.0, 1.0, false, 63, {0, 252, 2, 255}},
    {"default above middle", 128, false, 0.0, 1.0, false, 64, {2, 252, 0, 255}},
    {"default last", 128, false, 0.0, 1.0, false, 127, {255, 0, 0, 255}},
    {"intensity first", 128, true, 0.0, 1.0, false, 0, {0, 0, 0, 255}},
    {"intensity last", 128, true, 0.0, 1.0, false, 127, {255, 255, 255, 255}},
    {"intensity middle", 129, true, 0.0, 1.0, false, 64, {127, 127, 127, 255}},
    {"inverted first", 128, false, 0.0, 1.0, true, 0, {255, 0, 0, 255}},
    {"inverted last", 128, false, 0.0, 1.0, true, 127, {0, 0, 255, 255}},
    {"inverted intensity", 128, true, 0.0, 1.0, true, 0, {255, 255, 255, 255}},
    {"below lower is grey", 128, false, 0.25, 0.75, false, 31, THE_GREY},
    {"first inside lower", 128, false, 0.25, 0.75, false, 32, {0, 2, 252, 255}},
    {"last inside upper", 128, false, 0.25, 0.75, false, 95, {252, 2, 0, 255}},
    {"above upper is grey", 128, false, 0.25, 0.75, false, 96, THE_GREY},
    {"two colours first", 2, false, 0.0, 1.0, false, 0, {0, 0, 255, 255}},
    {"two colours last", 2, false, 0.0, 1.0, false, 1, {255, 0, 0, 255}},
  };
  for (const TexelCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Handle(Image_PixMap) anImage =
      scaleImage(aCase.nbColors, aCase.intensity, aCase.lower, aCase.upper, aCase.inverted);
    ASSERT_FALSE(anImage.IsNull());
    EXPECT_EQ(texel(*anImage, 0, aCase.index), aCase.expected);
    EXPECT_EQ(texel(*anImage, 1, aCase.index), THE_GREY);
  }
}

TEST(MeshPrsBuilderColorscale, RampIsMonotonousAndGreyRowIsUniform)
{
  Handle(Image_PixMap) anImage = scaleImage(128, false, 0.0, 1.0, false);
  ASSERT_FALSE(anImage.IsNull());
  for (Standard_Size aCol = 1; aCol < 128; ++aCol)
  {
    // Blue falls and red rises from one end to the other.
    EXPECT_LE(texel(*anImage, 0, aCol)[2], texel(*anImage, 0, aCol - 1)[2]) << aCol;
    EXPECT_GE(texel(*anImage, 0, aCol)[0], texel(*anImage, 0, aCol - 1)[0]) << aCol;
    EXPECT_EQ(texel(*anImage, 1, aCol), THE_GREY) << aCol;
  }
}

TEST(MeshPrsBuilderColorscale, EqualBoundsColourOnlyTheExactTexel)
{
  // 129 colours put texel 64 exactly at h = 0.5.
  Handle(Image_PixMap) anImage = scaleImage(129, false, 0.5, 0.5, false);
  ASSERT_FALSE(anImage.IsNull());
  for (Standard_Size aCol = 0; aCol < 129; ++aCol)
  {
    EXPECT_EQ(texel(*anImage, 0, aCol), (aCol == 64 ? Rgba{0, 0, 255, 255} : THE_GREY)) << aCol;
  }
}

TEST(MeshPrsBuilderColorscale, LayoutAndParameters)
{
  Handle(Graphic3d_Texture2D) aTexture = MeshPrsBuilder::CreateColorscaleTexture(128, false, 0.0, 1.0, false);
  ASSERT_FALSE(aTexture.IsNull());
  EXPECT_TRUE(aTexture->IsKind(STANDARD_TYPE(MeshPrsTexture)));
  EXPECT_EQ(aTexture->Type(), Graphic3d_TOT_2D);
  EXPECT_TRUE(aTexture->GetParams()->IsModulate());
  EXPECT_EQ(aTexture->GetParams()->Filter(), Graphic3d_TOTF_BILINEAR);

  Handle(Image_PixMap) anImage = aTexture->GetImage(Handle(Image_SupportedFormats)());
  ASSERT_FALSE(anImage.IsNull());
  EXPECT_EQ(anImage->Format(), Image_Format_RGBA);
  EXPECT_EQ(anImage->SizeX(), 128u);
  EXPECT_EQ(anImage->SizeY(), 2u);
  EXPECT_FALSE(anImage->IsTopDown());
  // Bottom-up: the first row in memory is what v = 0.25 reads, the grey one.
  const Standard_Byte* aMemory = anImage->Data();
  EXPECT_EQ((Rgba{aMemory[0], aMemory[1], aMemory[2], aMemory[3]}), THE_GREY);
  const Standard_Byte* aSecond = aMemory + anImage->SizeRowBytes();
  EXPECT_EQ((Rgba{aSecond[0], aSecond[1], aSecond[2], aSecond[3]}), (Rgba{0, 0, 255, 255}));
}

TEST(MeshPrsBuilderColorscale, FewerThanTwoColoursGiveNull)
{
  for (int aNbColors : {1, 0, -5})
  {
    EXPECT_TRUE(MeshPrsBuilder::CreateColorscaleTexture(aNbColors, false, 0.0, 1.0, false).IsNull()) << aNbColors;
  }
}
