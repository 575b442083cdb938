#include "support/QmlWindowFixture.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

// The progress band during a long import: each frame Qt Quick renders redraws
// the whole window, and with a software rasteriser that costs the CPU the
// import needs. The band must change the picture only when what it shows
// changes, not at the display rate.
namespace
{
  class ProgressBandFramesTest : public QmlWindowFixture
  {
  protected:
    //! Frames rendered from now on (counted on the render thread).
    void countFrames()
    {
      QObject::connect(
        myWindow, &QQuickWindow::frameSwapped, myWindow, [this]() { ++myFrames; }, Qt::DirectConnection);
    }

    std::atomic<int> myFrames{0};
  };

  // The bar counts tenths of a per cent and a timer advances it every few
  // milliseconds; the label counts whole per cent. Steps inside one per cent
  // change nothing on screen and must draw no frame; the next per cent draws.
  TEST_F(ProgressBandFramesTest, StepsInsideOnePerCentDrawNothing)
  {
    load();
    startImport();
    ASSERT_TRUE(eval("progress_dialog.visible").toBool());
    eval("progress_dialog.loadingTimer.stop()");
    eval("progress_dialog.setValue(500)");
    countFrames();
    // A loaded machine may still be drawing the 5 %: start counting after
    // 300 ms without a frame.
    for (int aRound = 0; aRound < 20; ++aRound)
    {
      myFrames = 0;
      QTest::qWait(300);
      if (myFrames == 0)
      {
        break;
      }
    }
    myFrames = 0;
    for (int aValue = 501; aValue <= 504; ++aValue)
    {
      eval(QString("progress_dialog.setValue(%1)").arg(aValue));
      QTest::qWait(50);
    }
    EXPECT_EQ(eval("progress_dialog.barValue").toInt(), 504);
    EXPECT_EQ(myFrames, 0) << "frames drawn for steps inside one per cent";
    eval("progress_dialog.setValue(515)");
    EXPECT_TRUE(spinUntil([this]() { return myFrames > 0; }, 2000)) << "the next per cent is drawn";
  }

  // The band's appearance is one change of the picture: nothing animates
  // when an import starts (the tool bar switches to its loading state, where
  // no panel grows in). An animation would draw every frame while it runs.
  TEST_F(ProgressBandFramesTest, StartingAnImportAnimatesNothing)
  {
    load();
    countFrames();
    for (int aRound = 0; aRound < 20; ++aRound)
    {
      myFrames = 0;
      QTest::qWait(300);
      if (myFrames == 0)
      {
        break;
      }
    }
    ASSERT_EQ(myFrames, 0) << "the window did not settle after loading";
    startImport();
    eval("progress_dialog.loadingTimer.stop()");
    ASSERT_TRUE(eval("progress_dialog.visible").toBool());
    // Until the picture settles: 300 ms without a frame.
    int aDrawn = 0;
    for (int aRound = 0; aRound < 20; ++aRound)
    {
      const int aBefore = myFrames;
      QTest::qWait(300);
      if (myFrames == aBefore)
      {
        break;
      }
      aDrawn = myFrames;
    }
    EXPECT_LE(aDrawn, 3) << aDrawn << " frames drawn as the import started";
    RecordProperty("frames", aDrawn);
  }
}
