#include "common/FrameWatch.h"
#include "support/QmlWindowFixture.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

// The progress band during a long import: each frame Qt Quick renders redraws
// the whole window, and with a software rasteriser that costs the CPU the
// import needs. The band must change the picture only when what it shows
// changes, not at the display rate.
namespace
{
  class ProgressBandFramesTest : public QmlWindowFixture
  {
  };

  // The bar counts tenths of a per cent and a timer advances it every few
  // milliseconds; the label counts whole per cent. Steps inside one per cent
  // change nothing on screen and must ask for no frame; the next per cent draws.
  TEST_F(ProgressBandFramesTest, StepsInsideOnePerCentDrawNothing)
  {
    load();
    startImport();
    ASSERT_TRUE(eval("progress_dialog.visible").toBool());
    eval("progress_dialog.loadingTimer.stop()");
    eval("progress_dialog.setValue(500)");
    // A loaded machine may still be drawing the 5 %.
    ASSERT_TRUE(FrameWatch(myWindow).Settle()) << "the window did not settle at 5 %";
    FrameWatch aWatch(myWindow);
    for (int aValue = 501; aValue <= 504; ++aValue)
    {
      eval(QString("progress_dialog.setValue(%1)").arg(aValue));
      FrameWatch::DeliverRequestsMadeSoFar();
    }
    EXPECT_EQ(eval("progress_dialog.barValue").toInt(), 504);
    EXPECT_EQ(aWatch.UpdateRequests(), 0) << "frames asked for steps inside one per cent";
    EXPECT_EQ(aWatch.Frames(), 0) << "frames drawn for steps inside one per cent";
    eval("progress_dialog.setValue(515)");
    EXPECT_TRUE(spinUntil([&aWatch]() { return aWatch.Frames() > 0; }, 2000)) << "the next per cent is drawn";
  }

  // The band's appearance is one change of the picture: nothing animates
  // when an import starts (the tool bar switches to its loading state, where
  // no panel grows in). An animation would draw every frame while it runs.
  TEST_F(ProgressBandFramesTest, StartingAnImportAnimatesNothing)
  {
    load();
    ASSERT_TRUE(FrameWatch(myWindow).Settle()) << "the window did not settle after loading";
    FrameWatch aWatch(myWindow);
    startImport();
    eval("progress_dialog.loadingTimer.stop()");
    ASSERT_TRUE(eval("progress_dialog.visible").toBool());
    // Until the picture settles; an animation never lets it.
    ASSERT_TRUE(aWatch.Settle()) << aWatch.Frames() << " frames drawn and still drawing";
    const int aDrawn = aWatch.Frames();
    EXPECT_LE(aDrawn, 3) << aDrawn << " frames drawn as the import started";
    RecordProperty("frames", aDrawn);
  }
}
