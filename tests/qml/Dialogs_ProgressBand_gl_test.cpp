// The progress band of the main window: the pace of its bar and line, the
// end of an import and an abort.

#include "support/DialogsFixture.h"
#include "support/QmlWindowFixture.h"

#include <QSignalSpy>

namespace
{
  using namespace DialogsFixture;

  // ---- progress band ----

  struct PaceCase
  {
    const char* name;
    int appProgress;
    int interval;
  };

  class ProgressPaceTest : public DialogsTest, public ::testing::WithParamInterface<PaceCase>
  {
  };

  TEST_P(ProgressPaceTest, ReportSetsTheNextInterval)
  {
    load();
    startHeldImport();
    eval("progress_dialog.ticksWithoutReference = 7");
    eval(QString("progress_dialog.setApplicationProgress(%1)").arg(GetParam().appProgress));
    EXPECT_EQ(interval(), GetParam().interval);
    EXPECT_EQ(eval("progress_dialog.applicationProgress").toInt(), GetParam().appProgress);
    EXPECT_EQ(eval("progress_dialog.ticksWithoutReference").toInt(), 0);
  }

  INSTANTIATE_TEST_SUITE_P(Reports, ProgressPaceTest,
                           ::testing::Values(PaceCase{"SixAhead", 6, 16}, PaceCase{"ThreeAhead", 3, 4},
                                             PaceCase{"Done", 100, 3}, PaceCase{"BelowZero", -5, 10},
                                             PaceCase{"AboveHundred", 150, 10}),
                           [](const ::testing::TestParamInfo<PaceCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  // After 100 each tick adds one more than the last, never more than 50;
  // at the end the band fades and the tree returns.
  TEST_F(DialogsTest, BarAcceleratesToFiftyAfterTheEnd)
  {
    load();
    startHeldImport();
    QSignalSpy aFinished(object("progress_dialog"), SIGNAL(progressAnimationFinished()));
    eval("progress_dialog.progressStep = 45");
    eval("progress_dialog.setApplicationProgress(100)");
    QList<int> aSteps;
    for (int aTick = 0; aTick < 100 && bar() < 1000; ++aTick)
    {
      const int aBefore = bar();
      eval("progress_dialog.tick()");
      aSteps << bar() - aBefore;
    }
    ASSERT_GE(aSteps.size(), 8);
    EXPECT_EQ(aSteps.mid(0, 7), (QList<int>{46, 47, 48, 49, 50, 50, 50}));
    EXPECT_EQ(bar(), 1000);
    EXPECT_EQ(bandLabel(), "Import a.step: 100%");
    EXPECT_EQ(aFinished.count(), 1);
    EXPECT_TRUE(eval("assembly_window.visible").toBool());
    EXPECT_TRUE(eval("progress_dialog.fadeRunning").toBool());
    EXPECT_TRUE(spinUntil([this]() { return !eval("progress_dialog.visible").toBool(); }));
  }

  // The timer fires once per frame; each firing runs the ticks of the
  // interval that fell due since the last, so the bar keeps its pace below a
  // frame's length, and a stall does not make it jump.
  struct DueCase
  {
    const char* name;
    int interval;
    QList<int> firings; //!< ms after the last tick
    int ticks;
  };

  class ProgressDueTest : public DialogsTest, public ::testing::WithParamInterface<DueCase>
  {
  };

  TEST_P(ProgressDueTest, FiringRunsTheTicksThatFellDue)
  {
    load();
    startHeldImport();
    fireAt(GetParam().interval, GetParam().firings);
    // Before the application's end every tick counts, and adds one to the bar.
    EXPECT_EQ(eval("progress_dialog.ticksWithoutReference").toInt(), GetParam().ticks);
    EXPECT_EQ(bar(), GetParam().ticks);
  }

  INSTANTIATE_TEST_SUITE_P(
    Firings, ProgressDueTest,
    ::testing::Values(DueCase{"FrameAtThree", 3, {17}, 5}, DueCase{"RemainderCarriesOver", 3, {17, 33}, 11},
                      DueCase{"FrameAtTen", 10, {17}, 1}, DueCase{"TwoFramesAtTen", 10, {17, 33}, 3},
                      DueCase{"EarlyFiringTicksOnce", 10, {4}, 1}, DueCase{"StallIsCapped", 10, {2000}, 5}),
    [](const ::testing::TestParamInfo<DueCase>& theInfo) { return std::string(theInfo.param.name); });

  // The tick that ends the bar stops the firing: the end is announced once.
  TEST_F(DialogsTest, EndOfTheBarStopsTheDueTicks)
  {
    load();
    startHeldImport();
    QSignalSpy aFinished(object("progress_dialog"), SIGNAL(progressAnimationFinished()));
    eval("progress_dialog.setValue(990)");
    eval("progress_dialog.setApplicationProgress(100)");
    fireAt(3, {50});
    EXPECT_EQ(bar(), 1000);
    EXPECT_EQ(aFinished.count(), 1);
  }

  TEST_F(DialogsTest, SilentApplicationSlowsTheBarAfterTwoHundredTicks)
  {
    load();
    startHeldImport();
    for (int aTick = 0; aTick < 200; ++aTick)
    {
      eval("progress_dialog.tick()");
    }
    EXPECT_EQ(interval(), 10);
    eval("progress_dialog.tick()");
    EXPECT_EQ(interval(), 16);
    eval("progress_dialog.tick()");
    EXPECT_EQ(interval(), 22);
    // A report restarts the count.
    eval("progress_dialog.setApplicationProgress(20)");
    const int aPace = interval();
    eval("progress_dialog.tick()");
    EXPECT_EQ(interval(), aPace);
  }

  // However long the import, the band does not end before the application
  // does, and its label never passes 100 %.
  TEST_F(DialogsTest, BarWaitsForTheApplicationBeforeTheEnd)
  {
    load();
    startHeldImport();
    QSignalSpy aFinished(object("progress_dialog"), SIGNAL(progressAnimationFinished()));
    QSignalSpy aValues(object("progress_dialog"), SIGNAL(progressValueUpdate(int)));
    eval("progress_dialog.setApplicationProgress(150)");
    eval("progress_dialog.progressStep = 20");
    for (int aTick = 0; aTick < 300; ++aTick)
    {
      eval("progress_dialog.tick()");
    }
    EXPECT_EQ(bar(), 990);
    EXPECT_EQ(bandLabel(), "Import a.step: 99%");
    EXPECT_TRUE(aFinished.isEmpty());
    EXPECT_TRUE(eval("progress_dialog.visible").toBool());
    EXPECT_EQ(eval("tool_bar.state").toString(), "loading");
    for (const QList<QVariant>& aValue : aValues)
    {
      EXPECT_LE(aValue.at(0).toInt(), 100);
    }
    eval("progress_dialog.setApplicationProgress(100)");
    for (int aTick = 0; aTick < 10 && bar() < 1000; ++aTick)
    {
      eval("progress_dialog.tick()");
    }
    EXPECT_EQ(aFinished.count(), 1);
  }

  TEST_F(DialogsTest, LineAdvancesByItself)
  {
    load();
    startImport();
    EXPECT_TRUE(spinUntil([this]() { return bar() >= 20; }));
    EXPECT_TRUE(bandLabel().startsWith("Import a.step: "));
  }

  // Escape before the end: one abort, "Aborting..." and a pulsing line until
  // the application gives up.
  TEST_F(DialogsTest, AbortBeforeTheEndPulsesUntilTheApplicationStops)
  {
    load();
    startImport();
    // The band takes the keys while it is shown.
    EXPECT_TRUE(findItem(myWindow->contentItem(), "progress_line")->hasActiveFocus());
    EXPECT_TRUE(pressKey(Qt::Key_Escape));
    EXPECT_EQ(callsNamed("OnProgressAbort").size(), 1);
    EXPECT_EQ(bandLabel(), "Aborting...");
    QQuickItem* aCancel = findItem(myWindow->contentItem(), "progress_cancel");
    ASSERT_NE(aCancel, nullptr);
    EXPECT_FALSE(aCancel->isEnabled());
    QQuickItem* aLine = findItem(myWindow->contentItem(), "progress_line");
    ASSERT_NE(aLine, nullptr);
    EXPECT_TRUE(spinUntil([aLine]() { return aLine->opacity() < 0.8; }));
    // A second Escape asks nothing more.
    eval("progress_dialog.abortProgress()");
    EXPECT_EQ(callsNamed("OnProgressAbort").size(), 1);
    EXPECT_TRUE(eval("progress_dialog.visible").toBool());

    emit myViewer->importAborted();
    EXPECT_TRUE(spinUntil([this]() { return !eval("progress_dialog.visible").toBool(); }));
    EXPECT_FALSE(eval("progress_dialog.__userBreak").toBool());
    EXPECT_DOUBLE_EQ(aLine->opacity(), 1.0);
    EXPECT_EQ(eval("tool_bar.state").toString(), "default");
  }

  // An import that ends although an abort was asked takes the band away.
  TEST_F(DialogsTest, EndAfterAnAbortFadesTheBand)
  {
    load();
    startImport();
    eval("progress_dialog.abortProgress()");
    ASSERT_EQ(callsNamed("OnProgressAbort").size(), 1);
    emit myViewer->importFinished();
    EXPECT_TRUE(spinUntil([this]() { return !eval("progress_dialog.visible").toBool(); }));
    EXPECT_EQ(eval("tool_bar.state").toString(), "default");
  }

  // Once the application reported 100 there is nothing to abort: the band
  // finishes as usual.
  TEST_F(DialogsTest, AbortAfterTheEndIsIgnored)
  {
    load();
    startImport();
    emit myViewer->importFinished();
    clickItem(myWindow, "progress_cancel");
    eval("progress_dialog.abortProgress()");
    EXPECT_TRUE(callsNamed("OnProgressAbort").isEmpty());
    EXPECT_NE(bandLabel(), "Aborting...");
    EXPECT_TRUE(spinUntil([this]() { return !eval("progress_dialog.visible").toBool(); }));
    EXPECT_TRUE(eval("assembly_window.visible").toBool());
    EXPECT_EQ(eval("tool_bar.state").toString(), "default");
  }

} // namespace
