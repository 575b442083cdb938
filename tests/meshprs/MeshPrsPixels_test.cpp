#include "meshprs/MeshPrsPixels.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
  struct SwapCase
  {
    const char* name;
    Image_Format format;
    bool empty;
    Image_Format expectedFormat;
    bool swapped;
    bool padded; // fourth byte is unused padding (its value is not part of the pixel)
  };

  // Fills a 3x2 pixmap with distinct bytes so that any reordering shows.
  void fillBytes(Image_PixMap& theImage)
  {
    Standard_Byte aValue = 1;
    for (Standard_Size aRow = 0; aRow < theImage.SizeY(); ++aRow)
    {
      Standard_Byte* aData = theImage.ChangeRow(aRow);
      for (Standard_Size aByte = 0; aByte < theImage.SizeX() * theImage.SizePixelBytes(); ++aByte)
      {
        aData[aByte] = aValue++;
      }
    }
  }

  std::vector<Standard_Byte> rowBytes(const Image_PixMap& theImage, Standard_Size theRow)
  {
    const Standard_Byte* aData = theImage.Row(theRow);
    return std::vector<Standard_Byte>(aData, aData + theImage.SizeX() * theImage.SizePixelBytes());
  }
}

class MeshPrsPixelsSwapTest : public ::testing::TestWithParam<SwapCase>
{
};

TEST_P(MeshPrsPixelsSwapTest, SwapsOnlyBgrOrderedFourBytePixels)
{
  const SwapCase& aCase = GetParam();
  Image_PixMap anImage;
  if (!aCase.empty)
  {
    ASSERT_TRUE(anImage.InitTrash(aCase.format, 3, 2));
    fillBytes(anImage);
  }
  std::vector<std::vector<Standard_Byte>> aBefore;
  for (Standard_Size aRow = 0; aRow < anImage.SizeY(); ++aRow)
  {
    aBefore.push_back(rowBytes(anImage, aRow));
  }

  MeshPrsPixels::SwapToRgba(anImage);

  EXPECT_EQ(anImage.Format(), aCase.expectedFormat);
  ASSERT_EQ(anImage.SizeY(), aBefore.size());
  for (Standard_Size aRow = 0; aRow < anImage.SizeY(); ++aRow)
  {
    std::vector<Standard_Byte> anExpected = aBefore[aRow];
    if (aCase.swapped)
    {
      for (size_t aPix = 0; aPix + 3 < anExpected.size(); aPix += 4)
      {
        std::swap(anExpected[aPix], anExpected[aPix + 2]);
      }
    }
    std::vector<Standard_Byte> anActual = rowBytes(anImage, aRow);
    if (aCase.padded)
    {
      for (size_t aPix = 0; aPix + 3 < anExpected.size(); aPix += 4)
      {
        anExpected[aPix + 3] = anActual[aPix + 3];
      }
    }
    EXPECT_EQ(anActual, anExpected) << "row " << aRow;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MeshPrsPixelsSwapTest,
                         ::testing::Values(SwapCase{"Bgra", Image_Format_BGRA, false, Image_Format_RGBA, true, false},
                                           SwapCase{"Bgr32", Image_Format_BGR32, false, Image_Format_RGB32, true, true},
                                           SwapCase{"Rgba", Image_Format_RGBA, false, Image_Format_RGBA, false, false},
                                           SwapCase{"Gray", Image_Format_Gray, false, Image_Format_Gray, false, false},
                                           SwapCase{"Bgr24", Image_Format_BGR, false, Image_Format_BGR, false, false},
                                           SwapCase{"Empty", Image_Format_Gray, true, Image_Format_Gray, false, false}),
                         [](const ::testing::TestParamInfo<SwapCase>& theInfo)
                         { return std::string(theInfo.param.name); });
