#include "app/CaptureRequests.h"

#include "support/AppTestEnvironment.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

// The clipboard and print captures a frame takes, as a part of their own.
TEST(CaptureRequests, AFrameTakesWhatWaitsOnceWithThePageSizeForPrinting)
{
  struct Case
  {
    const char* Name;
    bool ToClipboard, ToPrint;
    int Width, Height; // the capture's size; 0 for the view's own
  };
  const Case THE_CASES[] = {
    {"nothing", false, false, 0, 0},
    {"clipboard", true, false, 0, 0},
    {"print", false, true, 1100, 850},
    {"both: one capture at the page's size", true, true, 1100, 850},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    CaptureRequests aRequests;
    aRequests.SetPageRect(QRectF(0.0, 0.0, 1100.0, 850.0));
    if (aCase.ToClipboard)
    {
      aRequests.RequestClipboard();
    }
    if (aCase.ToPrint)
    {
      aRequests.RequestPrint();
    }
    EXPECT_EQ(aRequests.IsClipboardRequested(), aCase.ToClipboard);
    EXPECT_EQ(aRequests.IsPrintRequested(), aCase.ToPrint);

    const CaptureRequests::Taken aTaken = aRequests.Take();
    EXPECT_EQ(aTaken.toClipboard, aCase.ToClipboard);
    EXPECT_EQ(aTaken.toPrint, aCase.ToPrint);
    EXPECT_EQ(aTaken.IsEmpty(), !aCase.ToClipboard && !aCase.ToPrint);
    EXPECT_EQ(aRequests.CaptureSize(aTaken), NCollection_Vec2<int>(aCase.Width, aCase.Height));

    // Taken means gone: the next frame captures nothing.
    EXPECT_FALSE(aRequests.IsClipboardRequested());
    EXPECT_FALSE(aRequests.IsPrintRequested());
    EXPECT_TRUE(aRequests.Take().IsEmpty());
  }
}

TEST(CaptureRequests, TheDefaultPrintersPageIsLandscape)
{
  AppTest::App();
  CaptureRequests aRequests;
  // Looked up by the print request itself: the capture the render thread
  // makes for it has the page's size, not the view's.
  aRequests.RequestPrint();
  const NCollection_Vec2<int> aSize = aRequests.CaptureSize(aRequests.Take());
  EXPECT_GT(aSize.y(), 0);
  EXPECT_GT(aSize.x(), aSize.y());
  EXPECT_EQ(aSize, NCollection_Vec2<int>(int(aRequests.PageRect().width()), int(aRequests.PageRect().height())));
}

TEST(CaptureRequests, PaintsTheImageAtTheOriginUnscaled)
{
  AppTest::App();
  QImage anImage(4, 3, QImage::Format_RGB32);
  anImage.fill(QColor(Qt::red));
  CaptureRequests aRequests;
  aRequests.SetImage(anImage);
  EXPECT_EQ(aRequests.Image(), anImage);

  QImage aPage(10, 10, QImage::Format_RGB32);
  aPage.fill(QColor(Qt::white));
  aRequests.Paint(&aPage);
  EXPECT_EQ(aPage.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(aPage.pixelColor(3, 2), QColor(Qt::red));
  EXPECT_EQ(aPage.pixelColor(4, 2), QColor(Qt::white)) << "unscaled";
  EXPECT_EQ(aPage.pixelColor(3, 3), QColor(Qt::white)) << "unscaled";

  aRequests.Paint(nullptr); // nothing, and no crash
}
