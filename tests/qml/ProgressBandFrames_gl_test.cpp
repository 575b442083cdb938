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

  // Four seconds of reports every 100 ms, then the end: the line, the label and
  // the band's end together make a handful of frames, where a line advanced
  // every tick made one per display refresh (a few hundred).
  TEST_F(ProgressBandFramesTest, LongImportDrawsAHandfulOfFrames)
  {
    load();
    // Whatever the window still draws after loading is not the band's.
    QTest::qWait(500);
    countFrames();
    myFrames = 0;
    startImport();
    ASSERT_TRUE(eval("progress_dialog.visible").toBool());
    for (int aReport = 1; aReport <= 40; ++aReport)
    {
      QTest::qWait(100);
      emit myViewer->progressUpdated(2 * aReport);
    }
    // The line advanced by itself meanwhile.
    EXPECT_GT(eval("progress_dialog.barValue").toInt(), 100);
    emit myViewer->importFinished();
    EXPECT_TRUE(spinUntil([this]() { return !eval("progress_dialog.visible").toBool(); }, 5000));
    QTest::qWait(200);
    const int aFrames = myFrames;
    RecordProperty("frames", aFrames);
    EXPECT_GE(aFrames, 2); // the band was shown and taken away
    EXPECT_LE(aFrames, 25) << "frames rendered during a 4 s import";
  }
}
