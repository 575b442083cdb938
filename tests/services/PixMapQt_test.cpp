#include "services/PixMapQt.h"

#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
  struct TrashCase
  {
    const char* name;
    Image_Format format;
    bool accepted;
  };

  class PixMapQtTrashTest : public ::testing::TestWithParam<TrashCase>
  {
  };

  // Whatever 32-bit format is asked for, the pixels are Qt's ARGB32 ones,
  // labelled BGRA; other formats are refused and leave the pixmap empty.
  TEST_P(PixMapQtTrashTest, PixelsAreTheImagesOwn)
  {
    const TrashCase& aCase = GetParam();
    opencascade::handle<PixMapQt> aPixMap = new PixMapQt();
    // A pixmap that held pixels before: a refused call must empty it.
    ASSERT_TRUE(aPixMap->InitTrash(Image_Format_BGRA, 7, 5));
    ASSERT_EQ(aPixMap->InitTrash(aCase.format, 100, 50, 1000), aCase.accepted);
    if (!aCase.accepted)
    {
      EXPECT_TRUE(aPixMap->IsEmpty());
      EXPECT_TRUE(aPixMap->Image().isNull());
      return;
    }
    EXPECT_EQ(aPixMap->Format(), Image_Format_BGRA);
    EXPECT_EQ(aPixMap->SizeX(), 100u);
    EXPECT_EQ(aPixMap->SizeY(), 50u);
    EXPECT_EQ(aPixMap->SizeRowBytes(), 400u); // the image's rows, not the 1000 asked for
    EXPECT_TRUE(aPixMap->IsTopDown());
    ASSERT_EQ(aPixMap->Image().size(), QSize(100, 50));
    // One buffer: OCCT's rows are the image's scan lines.
    EXPECT_EQ(aPixMap->Row(0), aPixMap->Image().constScanLine(0));
    EXPECT_EQ(aPixMap->Row(49), aPixMap->Image().constScanLine(49));

    // What OCCT writes, Qt reads ...
    aPixMap->SetPixelColor(3, 2, Quantity_ColorRGBA(Quantity_Color(1.0, 0.0, 0.0, Quantity_TOC_sRGB), 1.0f));
    EXPECT_EQ(QColor(aPixMap->Image().pixel(3, 2)), QColor(255, 0, 0));
    // ... and what Qt paints, OCCT reads: painting must not detach a copy.
    {
      QPainter aPainter(&aPixMap->ChangeImage());
      aPainter.fillRect(QRect(10, 20, 1, 1), QColor(0, 0, 255));
    }
    EXPECT_EQ(aPixMap->Row(0), aPixMap->Image().constScanLine(0));
    const Standard_Byte* aPixel = aPixMap->Row(20) + 10 * 4;
    EXPECT_EQ(aPixel[0], 255); // blue first in memory
    EXPECT_EQ(aPixel[2], 0);
    EXPECT_EQ(aPixel[3], 255);
  }

  INSTANTIATE_TEST_SUITE_P(
    Formats, PixMapQtTrashTest,
    ::testing::Values(TrashCase{"Rgba", Image_Format_RGBA, true}, TrashCase{"Bgra", Image_Format_BGRA, true},
                      TrashCase{"Rgb32", Image_Format_RGB32, true}, TrashCase{"Bgr32", Image_Format_BGR32, true},
                      TrashCase{"Rgb", Image_Format_RGB, false}, TrashCase{"Gray", Image_Format_Gray, false},
                      TrashCase{"RgbaF", Image_Format_RGBAF, false}),
    [](const ::testing::TestParamInfo<TrashCase>& theInfo) { return std::string(theInfo.param.name); });

  struct LoadCase
  {
    const char* name;
    QImage::Format saved; //!< format of the image written to the file
    bool accepted;
    Image_Format format;
  };

  class PixMapQtLoadTest : public ::testing::TestWithParam<LoadCase>
  {
  };

  // Files are taken in the formats OCCT can use as they are; nothing is converted.
  TEST_P(PixMapQtLoadTest, TakesOnlyFormatsItCanWrap)
  {
    const LoadCase& aCase = GetParam();
    TaskTestSupport::App();
    QImage aSource(4, 3, aCase.saved);
    if (aCase.saved == QImage::Format_Indexed8)
    {
      aSource.setColorTable({qRgb(0, 0, 0), qRgb(10, 20, 30)});
      aSource.fill(1);
    }
    else
    {
      aSource.fill(QColor(10, 20, 30, 128));
    }
    const QString aPath = TestFolders::NewFolder("pixmap") + "/" + aCase.name + ".png";
    ASSERT_TRUE(aSource.save(aPath, "PNG"));
    ASSERT_EQ(QImage(aPath).format(), aCase.saved) << "Qt reads the file back in another format";

    opencascade::handle<PixMapQt> aPixMap = new PixMapQt();
    ASSERT_TRUE(aPixMap->InitTrash(Image_Format_BGRA, 2, 2));
    ASSERT_EQ(aPixMap->Load(aPath), aCase.accepted);
    if (!aCase.accepted)
    {
      EXPECT_TRUE(aPixMap->IsEmpty());
      EXPECT_TRUE(aPixMap->Image().isNull());
      return;
    }
    EXPECT_EQ(aPixMap->Format(), aCase.format);
    EXPECT_EQ(aPixMap->SizeX(), 4u);
    EXPECT_EQ(aPixMap->SizeY(), 3u);
    EXPECT_EQ(aPixMap->Row(0), aPixMap->Image().constScanLine(0));
    EXPECT_EQ(aPixMap->Row(2), aPixMap->Image().constScanLine(2));
  }

  INSTANTIATE_TEST_SUITE_P(Files, PixMapQtLoadTest,
                           ::testing::Values(LoadCase{"Argb32", QImage::Format_ARGB32, true, Image_Format_BGRA},
                                             LoadCase{"Rgb32", QImage::Format_RGB32, true, Image_Format_BGR32},
                                             LoadCase{"Gray8", QImage::Format_Grayscale8, true, Image_Format_Gray},
                                             LoadCase{"Palette", QImage::Format_Indexed8, false, Image_Format_UNKNOWN},
                                             LoadCase{"Sixteen", QImage::Format_RGBA64, false, Image_Format_UNKNOWN}),
                           [](const ::testing::TestParamInfo<LoadCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}

TEST(PixMapQtTest, LoadsTheHatchFromTheResourcesAsAnRgbaTexture)
{
  TaskTestSupport::App();
  opencascade::handle<PixMapQt> aPixMap = new PixMapQt();
  ASSERT_TRUE(aPixMap->Load("qrc:///images/hatch.png"));
  EXPECT_EQ(aPixMap->Format(), Image_Format_BGRA);
  EXPECT_GT(aPixMap->SizeX(), 0u);
  const QImage aDirect(":/images/hatch.png");
  EXPECT_EQ(aPixMap->Image(), aDirect);

  // As the capping texture is made: RGB order, then flipped.
  const QRgb aTopLeft = aDirect.pixel(0, 0);
  PixMapQt::SwapToRgba(*aPixMap);
  EXPECT_EQ(aPixMap->Format(), Image_Format_RGBA);
  const Standard_Byte* aPixel = aPixMap->Row(0);
  EXPECT_EQ(aPixel[0], qRed(aTopLeft));
  EXPECT_EQ(aPixel[2], qBlue(aTopLeft));
  EXPECT_EQ(aPixel[3], qAlpha(aTopLeft));

  EXPECT_FALSE(aPixMap->Load("qrc:///images/missing.png"));
  EXPECT_TRUE(aPixMap->IsEmpty());
  EXPECT_FALSE(aPixMap->Load(""));
}

TEST(PixMapQtTest, FlipExchangesRowsAndKeepsTheOrderFlag)
{
  struct Case
  {
    Standard_Size height;
    std::vector<int> expectedRows; //!< which original row each row holds afterwards
  };
  for (const Case& aCase : {Case{1, {0}}, Case{3, {2, 1, 0}}, Case{4, {3, 2, 1, 0}}})
  {
    opencascade::handle<PixMapQt> aPixMap = new PixMapQt();
    ASSERT_TRUE(aPixMap->InitTrash(Image_Format_BGRA, 2, aCase.height));
    for (Standard_Size aRow = 0; aRow < aCase.height; ++aRow)
    {
      std::memset(aPixMap->ChangeRow(aRow), int(aRow + 1), 8);
    }
    EXPECT_TRUE(PixMapQt::FlipY(*aPixMap));
    EXPECT_TRUE(aPixMap->IsTopDown());
    for (Standard_Size aRow = 0; aRow < aCase.height; ++aRow)
    {
      EXPECT_EQ(aPixMap->Row(aRow)[5], aCase.expectedRows[aRow] + 1) << "height " << aCase.height << " row " << aRow;
    }
  }
  PixMapQt anEmpty;
  EXPECT_FALSE(PixMapQt::FlipY(anEmpty));
}

TEST(PixMapQtTest, IsAnOcctPixmapByTypeInformation)
{
  opencascade::handle<Image_PixMap> aPixMap = new PixMapQt();
  EXPECT_STREQ(aPixMap->DynamicType()->Name(), "PixMapQt");
  EXPECT_TRUE(aPixMap->IsKind(STANDARD_TYPE(Image_PixMap)));
  // Through the base, the virtuals are the Qt ones.
  ASSERT_TRUE(aPixMap->InitTrash(Image_Format_RGBA, 3, 2));
  EXPECT_EQ(aPixMap->Format(), Image_Format_BGRA);
  aPixMap->Clear();
  EXPECT_TRUE(opencascade::handle<PixMapQt>::DownCast(aPixMap)->Image().isNull());
}
