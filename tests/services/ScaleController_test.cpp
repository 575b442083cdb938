#include "services/ScaleController.h"

#include "common/TaskTestSupport.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <limits>

namespace
{
  TEST(ScaleControllerTest, ResolutionsGiveRatioNameAndIconSizes)
  {
    const struct
    {
      double dpi;
      double ratio;
      const char* name;
      int size32;
      int size24;
    } aCases[] = {
      {96, 1.0, "@100", 32, 32},  {120, 1.3, "@100", 32, 32}, // 12.5 rounds away from zero
      {144, 1.5, "@150", 48, 32}, {168, 1.8, "@150", 48, 32}, {192, 2.0, "@200", 64, 48}, {288, 3.0, "@300", 96, 64},
    };
    for (const auto& aCase : aCases)
    {
      ScaleController aScale;
      EXPECT_EQ(aScale.updateScale(aCase.dpi, 1.0), aCase.ratio != 1.0) << aCase.dpi;
      EXPECT_DOUBLE_EQ(aScale.scaleRatio(), aCase.ratio) << aCase.dpi;
      EXPECT_DOUBLE_EQ(aScale.scaleRatioDp(), aCase.ratio) << aCase.dpi;
      EXPECT_EQ(aScale.scaleRatioName(), QString(aCase.name)) << aCase.dpi;
      EXPECT_EQ(aScale.iconScaledSize32(), aCase.size32) << aCase.dpi;
      EXPECT_EQ(aScale.iconScaledSize(24), aCase.size24) << aCase.dpi;
    }
  }

  TEST(ScaleControllerTest, UrlsFollowTheScale)
  {
    ScaleController aScale;
    EXPECT_EQ(aScale.iconPath("open", 32), QString("qrc:///icons/open_32px.png"));
    EXPECT_EQ(aScale.imagePath("logo"), QString("qrc:///images/logo@100.png"));
    ASSERT_TRUE(aScale.updateScale(144.0, 1.0));
    EXPECT_EQ(aScale.iconPath("open", 32), QString("qrc:///icons/open_48px.png"));
    EXPECT_EQ(aScale.iconPath("open", 32, "materials"), QString("qrc:///materials/open_48px.png"));
    EXPECT_EQ(aScale.iconPath("open", 32, ""), QString("qrc:///icons/open_48px.png"));
    EXPECT_EQ(aScale.iconPath32("open"), QString("qrc:///icons/open_48px.png"));
    EXPECT_EQ(aScale.iconPath("big", 64), QString("qrc:///icons/big_96px.png"));
    EXPECT_EQ(aScale.iconSVGPath("open"), QString("qrc:///icons/open.svg"));
    EXPECT_EQ(aScale.imagePath("logo"), QString("qrc:///images/logo@150.png"));
    EXPECT_EQ(aScale.imageSVGPath("logo"), QString("qrc:///images/logo.svg"));
  }

  TEST(ScaleControllerTest, RepeatedResolutionKeepsTheDpRatio)
  {
    ScaleController aScale;
    ASSERT_TRUE(aScale.updateScale(192.0, 2.0));
    EXPECT_DOUBLE_EQ(aScale.scaleRatioDp(), 1.0);
    EXPECT_FALSE(aScale.updateScale(192.0, 1.0)); // same ratio: nothing changes
    EXPECT_DOUBLE_EQ(aScale.scaleRatioDp(), 1.0);
    EXPECT_TRUE(aScale.updateScale(144.0, 1.0));
    EXPECT_DOUBLE_EQ(aScale.scaleRatioDp(), 1.5);
  }

  TEST(ScaleControllerTest, BrokenScreenValuesChangeNothing)
  {
    ScaleController aScale;
    EXPECT_FALSE(aScale.updateScale(static_cast<QScreen*>(nullptr)));
    EXPECT_FALSE(aScale.updateScale(0.0, 1.0));
    EXPECT_FALSE(aScale.updateScale(-96.0, 1.0));
    EXPECT_FALSE(aScale.updateScale(std::numeric_limits<double>::quiet_NaN(), 1.0));
    EXPECT_DOUBLE_EQ(aScale.scaleRatio(), 1.0);
    EXPECT_EQ(aScale.scaleRatioName(), QString("@100"));

    // A pixel ratio of 0 must not make every QML length infinite.
    EXPECT_TRUE(aScale.updateScale(192.0, 0.0));
    EXPECT_DOUBLE_EQ(aScale.scaleRatioDp(), 2.0);
  }

  TEST(ScaleControllerTest, PlacementOverTwoScreens)
  {
    ScaleController::ScreenArea aPrimary;
    aPrimary.geometry = QRect(0, 0, 1920, 1080);
    aPrimary.available = QRect(0, 0, 1920, 1040);
    aPrimary.logicalDpi = 96.0;
    ScaleController::ScreenArea aSecond;
    aSecond.geometry = QRect(1920, -200, 2560, 1440);
    aSecond.available = QRect(1920, -170, 2560, 1400);
    aSecond.logicalDpi = 144.0;
    aSecond.pixelRatio = 1.5;
    const std::vector<ScaleController::ScreenArea> aScreens = {aPrimary, aSecond};

    const struct
    {
      const char* name;
      double startDpi; // the scale before placement
      QRect rect;
      QRect expected;
      double ratio;
    } aCases[] = {
      {"on primary", 144, QRect(100, 100, 800, 600), QRect(100, 100, 800, 600), 1.0},
      {"on second", 96, QRect(2200, 0, 800, 600), QRect(2200, 0, 800, 600), 1.5},
      // centre (1919, 539) on the primary's right edge, (1920, 539) on the second's left one
      {"right edge", 144, QRect(1520, 240, 800, 600), QRect(1520, 240, 800, 600), 1.0},
      {"next pixel", 96, QRect(1521, 240, 800, 600), QRect(1521, 240, 800, 600), 1.5},
      {"nowhere", 144, QRect(-5000, 4000, 800, 600), QRect(256, 256, 800, 600), 1.0},
      {"oversize", 144, QRect(-100, -100, 2400, 1300), QRect(0, 0, 1920, 1040), 1.0},
      {"oversize nowhere", 144, QRect(9000, 9000, 1920, 1080), QRect(0, 0, 1920, 1040), 1.0},
      {"wide on second", 96, QRect(2000, 100, 3000, 800), QRect(1920, 100, 2560, 800), 1.5},
    };
    for (const auto& aCase : aCases)
    {
      ScaleController aScale;
      aScale.updateScale(aCase.startDpi, 1.0);
      EXPECT_EQ(aScale.AdjustedWindowPosition(aCase.rect, aScreens), aCase.expected) << aCase.name;
      EXPECT_DOUBLE_EQ(aScale.scaleRatio(), aCase.ratio) << aCase.name;
    }

    ScaleController aScale;
    aScale.updateScale(144.0, 1.0);
    EXPECT_EQ(aScale.AdjustedWindowPosition(QRect(-5000, 0, 10, 10), {}), QRect(-5000, 0, 10, 10));
    EXPECT_DOUBLE_EQ(aScale.scaleRatio(), 1.5);
  }

  // The offscreen platform honours QT_FONT_DPI, which the test environment sets to 144.
  TEST(ScaleControllerTest, OffscreenScreenAt144Dpi)
  {
    TaskTestSupport::App();
    QScreen* aScreen = QGuiApplication::primaryScreen();
    ASSERT_NE(aScreen, nullptr);
    const double anExpected = qgetenv("QT_FONT_DPI").toInt() / 96.0;
    ASSERT_DOUBLE_EQ(aScreen->logicalDotsPerInch(), qgetenv("QT_FONT_DPI").toDouble());

    ScaleController aScale;
    EXPECT_EQ(aScale.updateScale(aScreen), anExpected != 1.0);
    EXPECT_NEAR(aScale.scaleRatio(), anExpected, 0.05);

    ScaleController aPlaced;
    const QRect anAvailable = aScreen->availableGeometry();
    const QRect aRect = aPlaced.AdjustedWindowPosition(QRect(-10000, -10000, 300, 200));
    EXPECT_EQ(aRect, QRect(anAvailable.topLeft() + QPoint(256, 256), QSize(300, 200)));
    EXPECT_NEAR(aPlaced.scaleRatio(), anExpected, 0.05);
  }
}
