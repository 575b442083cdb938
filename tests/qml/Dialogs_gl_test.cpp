// The dialogs of the main window: message box, progress band, context menu,
// tooltip button, about and mass-properties windows, driven through the
// window as a user would and through the functions the window calls.
#include "common/PrivateDisplay.h"
#include "support/QmlWindowFixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

namespace
{
  //! The answers of the message box, in the order they were given.
  class AnswerLog : public QObject
  {
    Q_OBJECT
  public:
    QStringList answers;
  public slots:
    void yes() { answers << "yes"; }
    void no() { answers << "no"; }
    void ok() { answers << "ok"; }
    void cancel() { answers << "cancel"; }
    void close() { answers << "close"; }
  };

  //! Plays the tree's selection for the mass-properties window.
  class SelectionStub : public QObject
  {
    Q_OBJECT
  public:
    QStringList names;
    Q_INVOKABLE QStringList getSelectedObjectName() const { return names; }
    Q_INVOKABLE QString getRootItemName() const { return QStringLiteral("assembly"); }
  signals:
    void selectionChanged();
  };

  class DialogsTest : public QmlWindowFixture
  {
  protected:
    void SetUp() override
    {
      RecordingViewer::ContextActions().clear();
      RecordingViewer::CheckForUpdate() = false;
    }

    QObject* object(const char* theId) { return eval(theId).value<QObject*>(); }

    QQuickWindow* dialogWindow(const char* theId) { return qobject_cast<QQuickWindow*>(object(theId)); }

    //! Clicks the centre of the named item of theWindow.
    void clickItem(QQuickWindow* theWindow, const char* theName, Qt::MouseButton theButton = Qt::LeftButton)
    {
      // Positioners lay out at the next frame.
      QTest::qWait(50);
      QQuickItem* anItem = findItem(theWindow->contentItem(), theName);
      ASSERT_NE(anItem, nullptr) << theName;
      const QPointF aCentre = anItem->mapToScene(QPointF(anItem->width() / 2, anItem->height() / 2));
      QTest::mouseClick(theWindow, theButton, Qt::NoModifier, aCentre.toPoint());
    }

    QString itemText(QQuickWindow* theWindow, const char* theName)
    {
      QQuickItem* anItem = findItem(theWindow->contentItem(), theName);
      return anItem != nullptr ? anItem->property("text").toString() : QString("<no item>");
    }

    //! Starts an import whose line does not move by itself: the tests tick.
    void startHeldImport()
    {
      startImport();
      eval("progress_dialog.loadingTimer.stop()");
      eval("progress_dialog.setValue(0)");
      eval("progress_dialog.loadingTimer.interval = 10");
      eval("progress_dialog.ticksWithoutReference = 0");
    }

    //! Fires the band's timer by hand at the given wall times (ms after the
    //! last tick), with the timer running as it does during an import; all in
    //! one evaluation, so that the real timer cannot fire in between.
    void fireAt(int theInterval, const QList<int>& theTimes)
    {
      QString aScript = QString("progress_dialog.loadingTimer.interval = %1;"
                                "progress_dialog.loadingTimer.start();"
                                "progress_dialog.__tickedUntil = 0;")
                          .arg(theInterval);
      for (int aTime : theTimes)
      {
        aScript += QString("progress_dialog.runDueTicks(%1);").arg(aTime);
      }
      eval(aScript + "progress_dialog.loadingTimer.stop()");
    }

    int bar() { return eval("progress_dialog.barValue").toInt(); }
    int interval() { return eval("progress_dialog.loadingTimer.interval").toInt(); }
    QString bandLabel() { return findItem(myWindow->contentItem(), "progress_label")->property("text").toString(); }
  };

  // ---- message box ----

  struct AnswerCase
  {
    const char* name;
    const char* shown; //!< letters of the shown buttons: y n o c x (close)
    int key;
    QStringList answers;
  };

  class MessageAnswerTest : public DialogsTest, public ::testing::WithParamInterface<AnswerCase>
  {
  };

  TEST_P(MessageAnswerTest, KeyGivesTheExpectedAnswers)
  {
    load();
    const QString aShown = GetParam().shown;
    eval(QString("error_dialog.yesButton = %1; error_dialog.noButton = %2; error_dialog.okButton = %3;"
                 "error_dialog.cancelButton = %4; error_dialog.closeButton = %5")
           .arg(aShown.contains('y'))
           .arg(aShown.contains('n'))
           .arg(aShown.contains('o'))
           .arg(aShown.contains('c'))
           .arg(aShown.contains('x')));
    AnswerLog aLog;
    QObject* aDialog = object("error_dialog");
    for (const char* aSignal : {"yes", "no", "ok", "cancel", "close"})
    {
      const QByteArray aSig = QByteArray("2") + aSignal + "()";
      const QByteArray aSlot = QByteArray("1") + aSignal + "()";
      ASSERT_TRUE(QObject::connect(aDialog, aSig.constData(), &aLog, aSlot.constData()));
    }
    eval("showMessage(\"Question\", \"Go on?\")");
    ASSERT_TRUE(eval("error_dialog.visible").toBool());

    EXPECT_TRUE(pressKey(GetParam().key));
    EXPECT_EQ(aLog.answers, GetParam().answers);
    EXPECT_FALSE(eval("error_dialog.visible").toBool());
    // The focus goes back to where it was.
    EXPECT_TRUE(eval("root_item.activeFocus").toBool());
    EXPECT_TRUE(eval("error_dialog.focusFollower === null").toBool());
  }

  INSTANTIATE_TEST_SUITE_P(Keys, MessageAnswerTest,
                           ::testing::Values(AnswerCase{"EscapeCancelAndClose", "cx", Qt::Key_Escape, {"cancel"}},
                                             AnswerCase{"EscapeYesAndNo", "yn", Qt::Key_Escape, {"no"}},
                                             AnswerCase{"EscapeOkOnly", "o", Qt::Key_Escape, {"ok"}},
                                             AnswerCase{"EnterYesAndOk", "yo", Qt::Key_Return, {"yes", "ok"}},
                                             AnswerCase{"EnterYesAndClose", "yx", Qt::Key_Enter, {"yes", "close"}},
                                             AnswerCase{"EnterCloseOnly", "x", Qt::Key_Return, {"close"}}),
                           [](const ::testing::TestParamInfo<AnswerCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  TEST_F(DialogsTest, ClickedButtonHidesTheBoxAndAnswers)
  {
    load();
    eval("error_dialog.yesButton = true; error_dialog.noButton = true; error_dialog.closeButton = false");
    QSignalSpy aNo(object("error_dialog"), SIGNAL(no()));
    eval("showMessage(\"Question\", \"Go on?\")");
    clickItem(myWindow, "noButton");
    EXPECT_EQ(aNo.count(), 1);
    EXPECT_FALSE(eval("error_dialog.visible").toBool());
  }

  struct ContentCase
  {
    const char* name;
    const char* message;
    bool isRich;
    const char* mustHold; //!< in the content shown
    const char* mustNotHold;
  };

  class MessageContentTest : public DialogsTest, public ::testing::WithParamInterface<ContentCase>
  {
  };

  TEST_P(MessageContentTest, AddressesBecomeLinksAndMarkupStaysText)
  {
    load();
    eval(QString("showMessage(\"Error\", %1)")
           .arg(QString(GetParam().message).replace("\n", "\\n").prepend('"').append('"')));
    QQuickItem* aContent = findItem(myWindow->contentItem(), "message_content");
    ASSERT_NE(aContent, nullptr);
    EXPECT_EQ(aContent->property("textFormat").toInt(), GetParam().isRich ? int(Qt::RichText) : int(Qt::PlainText));
    const QString aShown = eval("error_dialog.content").toString();
    EXPECT_TRUE(aShown.contains(QString::fromUtf8(GetParam().mustHold))) << aShown.toStdString();
    if (GetParam().mustNotHold[0] != '\0')
    {
      EXPECT_FALSE(aShown.contains(QString::fromUtf8(GetParam().mustNotHold))) << aShown.toStdString();
    }
  }

  INSTANTIATE_TEST_SUITE_P(
    Contents, MessageContentTest,
    ::testing::Values(
      ContentCase{"PlainTwoLines", "a.step\\ncannot be read", false, "a.step\ncannot be read", "<br>"},
      ContentCase{"OneLink", "See https://example.org/a?b=1&c=2 for help\\nnow", true,
                  "<a href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;c=2</a>", "\n"},
      ContentCase{"LineBreaks", "first\\nftp://host/f.step", true, "first<br><a href=\"ftp://host/f.step\">", ""},
      ContentCase{"HostileImage", "<img src=http://evil.example/x.png> see http://example.org", true,
                  "&lt;img src=<a href=\"http://evil.example/x.png\">", "<img"},
      ContentCase{"MarkupWithoutLink", "<b>bold</b> & <i>x</i>", false, "<b>bold</b> & <i>x</i>", "&amp;"}),
    [](const ::testing::TestParamInfo<ContentCase>& theInfo) { return std::string(theInfo.param.name); });

  // A failed import reports its error before it ends: the end of the import
  // leaves the keys with the message, and closing it hands them back.
  TEST_F(DialogsTest, ErrorOfAnImportKeepsTheKeys)
  {
    load();
    startImport();
    emit myKit.Printer().errorMessagePushed("Error occurred reading STEP file!");
    ASSERT_TRUE(spinUntil([this]() { return eval("error_dialog.visible").toBool(); }));
    emit myViewer->importFinished();
    EXPECT_TRUE(pressKey(Qt::Key_Escape));
    EXPECT_FALSE(eval("error_dialog.visible").toBool());
    EXPECT_TRUE(eval("root_item.activeFocus").toBool());
  }

  // A message longer than the window scrolls; Close stays on the screen.
  TEST_F(DialogsTest, LongMessageKeepsCloseReachable)
  {
    load();
    eval("showMessage(\"Error\", new Array(400).join(\"a line of a long report\\n\"))");
    QQuickItem* aClose = findItem(myWindow->contentItem(), "closeButton");
    ASSERT_NE(aClose, nullptr);
    const QRectF aRect = aClose->mapRectToScene(QRectF(0, 0, aClose->width(), aClose->height()));
    EXPECT_GT(aRect.top(), 0);
    EXPECT_LE(aRect.bottom(), myWindow->height());
    QQuickItem* aScroll = findItem(myWindow->contentItem(), "message_scroll");
    ASSERT_NE(aScroll, nullptr);
    EXPECT_TRUE(aScroll->property("interactive").toBool());
    QSignalSpy aClosed(object("error_dialog"), SIGNAL(close()));
    clickItem(myWindow, "closeButton");
    EXPECT_EQ(aClosed.count(), 1);
  }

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

  // ---- context menu ----

  struct MenuCase
  {
    const char* name;
    QList<int> actions;
    bool filled;
    bool show, hide, showAll;
  };

  class ContextMenuTest : public DialogsTest, public ::testing::WithParamInterface<MenuCase>
  {
  };

  TEST_P(ContextMenuTest, FillShowsTheEntriesThatApply)
  {
    load();
    RecordingViewer::ContextActions() = GetParam().actions;
    EXPECT_EQ(eval("contextMenu.fill()").toBool(), GetParam().filled);
    // Entries are visible only while the menu is.
    eval("contextMenu.open()");
    ASSERT_TRUE(spinUntil([this]() { return eval("contextMenu.visible").toBool(); }));
    EXPECT_EQ(eval("contextMenu.itemAt(0).visible").toBool(), GetParam().show);
    EXPECT_EQ(eval("contextMenu.itemAt(1).visible").toBool(), GetParam().hide);
    EXPECT_EQ(eval("contextMenu.itemAt(2).visible").toBool(), GetParam().showAll);
    EXPECT_TRUE(eval("contextMenu.itemAt(3).visible").toBool());
    // A hidden entry leaves no gap.
    EXPECT_EQ(eval("contextMenu.itemAt(0).height > 0").toBool(), GetParam().show);
  }

  INSTANTIATE_TEST_SUITE_P(
    Actions, ContextMenuTest,
    ::testing::Values(MenuCase{"Nothing", {}, false, false, false, false},
                      MenuCase{"HideOnly", {Corvisto::CmdId_CmdShowHide_Hide}, true, false, true, false},
                      MenuCase{"ShowAndShowAll",
                               {Corvisto::CmdId_CmdShowHide_Show, Corvisto::CmdId_CmdShowHide_ShowErased},
                               true,
                               true,
                               false,
                               true},
                      MenuCase{"All",
                               {Corvisto::CmdId_CmdShowHide_Hide, Corvisto::CmdId_CmdShowHide_Show,
                                Corvisto::CmdId_CmdShowHide_ShowErased},
                               true,
                               true,
                               true,
                               true}),
    [](const ::testing::TestParamInfo<MenuCase>& theInfo) { return std::string(theInfo.param.name); });

  TEST_F(DialogsTest, EachMenuEntryRunsItsCommand)
  {
    load();
    const int anIds[] = {Corvisto::CmdId_CmdShowHide_Show, Corvisto::CmdId_CmdShowHide_Hide,
                         Corvisto::CmdId_CmdShowHide_ShowErased, Corvisto::CmdId_CmdShowHide_ShowOnly};
    for (int anEntry = 0; anEntry < 4; ++anEntry)
    {
      recordedCalls().clear();
      eval(QString("contextMenu.itemAt(%1).triggered()").arg(anEntry));
      const QList<RecordedCall> aRuns = callsNamed("cadRunCommand");
      ASSERT_EQ(aRuns.size(), 1) << anEntry;
      EXPECT_EQ(aRuns.first().args.at(0).toInt(), anIds[anEntry]) << anEntry;
    }
  }

  // Right-click in the view, then a click on "Hide" in the menu.
  TEST_F(DialogsTest, RightClickOffersHide)
  {
    load();
    RecordingViewer::ContextActions() = {Corvisto::CmdId_CmdShowHide_Hide};
    const QPoint aPoint = viewerPoint(500, 300);
    QTest::mouseMove(myWindow, aPoint);
    QTest::mouseClick(myWindow, Qt::RightButton, Qt::NoModifier, aPoint);
    ASSERT_TRUE(spinUntil([this]() { return eval("contextMenu.visible").toBool(); }));
    // The menu takes clicks once it has faded in.
    QTest::qWait(300);
    const QPointF aHide = eval("contextMenu.itemAt(1).mapToItem(null, contextMenu.itemAt(1).width / 2,"
                               " contextMenu.itemAt(1).height / 2)")
                            .toPointF();
    // The menu lies in the window's scene, where a grab sees it.
    EXPECT_TRUE(QRectF(0, 0, myWindow->width(), myWindow->height()).contains(aHide));
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aHide.toPoint());
    const QList<RecordedCall> aRuns = callsNamed("cadRunCommand");
    ASSERT_EQ(aRuns.size(), 1);
    EXPECT_EQ(aRuns.first().args.at(0).toInt(), int(Corvisto::CmdId_CmdShowHide_Hide));
    EXPECT_TRUE(spinUntil([this]() { return !eval("contextMenu.visible").toBool(); }));
    // The window's shortcuts work again.
    EXPECT_TRUE(pressKey(Qt::Key_O, Qt::ControlModifier));
    EXPECT_EQ(callsNamed("showImportDialog").size(), 1);
  }

  // A menu closed with Escape gives the keys back to the window as well.
  TEST_F(DialogsTest, MenuClosedWithEscapeLeavesTheShortcutsWorking)
  {
    if (!PrivateDisplay::IsOwnDisplayChild())
    {
      // The window must stay active until Escape: alone on a display, no
      // other test's window takes the focus.
      PrivateDisplay::RunCurrentTestOnOwnDisplay();
      return;
    }
    load();
    RecordingViewer::ContextActions() = {Corvisto::CmdId_CmdShowHide_Hide};
    const QPoint aPoint = viewerPoint(500, 300);
    QTest::mouseClick(myWindow, Qt::RightButton, Qt::NoModifier, aPoint);
    ASSERT_TRUE(spinUntil([this]() { return eval("contextMenu.visible").toBool(); }));
    // The pop-up takes Escape as a shortcut of the active window.
    myWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(myWindow));
    QTest::keyClick(myWindow, Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([this]() { return !eval("contextMenu.visible").toBool(); }));
    EXPECT_TRUE(pressKey(Qt::Key_O, Qt::ControlModifier));
    EXPECT_EQ(callsNamed("showImportDialog").size(), 1);
    EXPECT_TRUE(callsNamed("cadRunCommand").isEmpty());
  }

  // ---- tooltip button ----

  TEST_F(DialogsTest, TooltipShowsAfterHoverAndHidesLater)
  {
    load();
    QObject* aButton = eval("Qt.createQmlObject('import QtQuick 2.6; import \"qrc:///\" as V;"
                            " V.ToolTipButton { objectName: \"tip_button\"; x: 400; y: 200; tooltip: \"Fit all\";"
                            " checkable: true }', root_item)")
                         .value<QObject*>();
    ASSERT_NE(aButton, nullptr);
    QQuickItem* anItem = qobject_cast<QQuickItem*>(aButton);
    const QPoint aCentre = anItem->mapToScene(QPointF(anItem->width() / 2, anItem->height() / 2)).toPoint();

    // The pointer's arrival and departure, as the button's mouse area
    // reports them (real pointer events of other windows on a shared X
    // server would disturb the timing).
    QQuickItem* anArea = findItem(anItem, "tooltip_button_mouse");
    ASSERT_NE(anArea, nullptr);
    const auto aTooltipShown = [this]() { return eval("tooltip_Popup.visible").toBool(); };
    QElapsedTimer aClock;
    aClock.start();
    // The delays are lower bounds; the waits are long, as a loaded machine
    // may hold the timers back for seconds.
    const int THE_WAIT_MS = 15000;
    ASSERT_TRUE(QMetaObject::invokeMethod(anArea, "entered"));
    ASSERT_TRUE(spinUntil(aTooltipShown, THE_WAIT_MS));
    const qint64 aShownAt = aClock.elapsed();
    EXPECT_GE(aShownAt, 750);
    EXPECT_EQ(eval("tooltip_Popup.tooltipText").toString(), "Fit all");
    ASSERT_TRUE(spinUntil([&aTooltipShown]() { return !aTooltipShown(); }, THE_WAIT_MS));
    EXPECT_GE(aClock.elapsed() - aShownAt, 1900);

    // Leaving hides it at once.
    ASSERT_TRUE(QMetaObject::invokeMethod(anArea, "entered"));
    ASSERT_TRUE(spinUntil(aTooltipShown, THE_WAIT_MS));
    ASSERT_TRUE(QMetaObject::invokeMethod(anArea, "exited"));
    EXPECT_FALSE(aTooltipShown());

    QSignalSpy aClicked(aButton, SIGNAL(clicked()));
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aCentre);
    EXPECT_EQ(aClicked.count(), 1);
    EXPECT_TRUE(aButton->property("checked").toBool());
    EXPECT_FALSE(aButton->property("pressed").toBool());
  }

  // ---- about window ----

  TEST_F(DialogsTest, AboutShowsTheVersionCentredOnTheMainWindow)
  {
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_NE(anAbout, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    EXPECT_EQ(anAbout->transientParent(), myWindow);
    EXPECT_EQ(anAbout->width(), eval("dp(440)").toInt());
    EXPECT_EQ(anAbout->x(), myWindow->x() + (myWindow->width() - anAbout->width()) / 2);
    EXPECT_EQ(anAbout->y(), myWindow->y() + (myWindow->height() - anAbout->height()) / 2);
    EXPECT_EQ(itemText(anAbout, "about_version"), "0.7.1");
    EXPECT_TRUE(anAbout->flags().testFlag(Qt::FramelessWindowHint));

    clickItem(anAbout, "about_close");
    EXPECT_FALSE(anAbout->isVisible());
    EXPECT_EQ(eval("root_item.state").toString(), "default");
  }

  TEST_F(DialogsTest, AboutWindowIsDraggedByItsBody)
  {
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    const QPoint aStart = anAbout->position();
    QTest::mousePress(anAbout, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
    QTest::mouseMove(anAbout, QPoint(150, 170));
    // The window followed the pointer: it is over the pressed point again.
    QTest::mouseRelease(anAbout, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
    EXPECT_EQ(anAbout->position(), aStart + QPoint(50, 20));
  }

  TEST_F(DialogsTest, CreditsExpandAndCollapse)
  {
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    const int aHeights[] = {eval("dp(360)").toInt(), eval("dp(360) + dp(225)").toInt(), eval("dp(360)").toInt()};
    EXPECT_EQ(anAbout->height(), aHeights[0]);
    for (int aStep = 1; aStep < 3; ++aStep)
    {
      clickItem(anAbout, "about_expand");
      EXPECT_EQ(anAbout->height(), aHeights[aStep]) << aStep;
      EXPECT_EQ(findItem(anAbout->contentItem(), "about_credits_text")->isVisible(), aStep == 1);
    }
  }

  // Every click on the box is the user's choice and reaches the viewer;
  // setting the box from the viewer when the window shows is not.
  TEST_F(DialogsTest, FirstClickOnTheUpdateBoxReachesTheViewer)
  {
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    EXPECT_TRUE(callsNamed("setCheckForUpdate").isEmpty());
    clickItem(anAbout, "about_check_update");
    ASSERT_EQ(callsNamed("setCheckForUpdate").size(), 1);
    EXPECT_TRUE(callsNamed("setCheckForUpdate").at(0).args.at(0).toBool());
    EXPECT_EQ(itemText(anAbout, "about_server_version"), "Software is up-to-date");
    EXPECT_TRUE(findItem(anAbout->contentItem(), "about_server_version")->isVisible());
    clickItem(anAbout, "about_check_update");
    ASSERT_EQ(callsNamed("setCheckForUpdate").size(), 2);
    EXPECT_FALSE(callsNamed("setCheckForUpdate").at(1).args.at(0).toBool());
  }

  TEST_F(DialogsTest, OpeningWithTheCheckOnShowsTheStatusWithoutChangingIt)
  {
    RecordingViewer::CheckForUpdate() = true;
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    EXPECT_TRUE(findItem(anAbout->contentItem(), "about_check_update")->property("checked").toBool());
    EXPECT_TRUE(callsNamed("setCheckForUpdate").isEmpty());
    ASSERT_EQ(callsNamed("getUpdatedVersionMessage").size(), 1);
    EXPECT_FALSE(callsNamed("getUpdatedVersionMessage").at(0).args.at(0).toBool());

    clickItem(anAbout, "about_check_now");
    ASSERT_EQ(callsNamed("getUpdatedVersionMessage").size(), 2);
    EXPECT_TRUE(callsNamed("getUpdatedVersionMessage").at(1).args.at(0).toBool());
    EXPECT_EQ(itemText(anAbout, "about_server_version"), "Contacting the server, please wait...");
    // The server's answer refreshes the status.
    emit myViewer->updateServerAnswer();
    EXPECT_EQ(itemText(anAbout, "about_server_version"), "Software is up-to-date");
  }

  // ---- mass properties ----

  struct ComponentCase
  {
    const char* name;
    QStringList selected;
    const char* text;
  };

  class PropsComponentTest : public DialogsTest, public ::testing::WithParamInterface<ComponentCase>
  {
  };

  TEST_P(PropsComponentTest, NamesTheSelection)
  {
    load();
    SelectionStub aSelection;
    aSelection.names = GetParam().selected;
    QObject* aProps = object("properties_window_loader");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(&aSelection));
    aProps->setProperty("treeModel", QVariant::fromValue<QObject*>(&aSelection));
    eval("properties_window_loader.openDialog()");
    QQuickWindow* aWindow = dialogWindow("properties_window_loader");
    EXPECT_EQ(itemText(aWindow, "props_component"), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(callsNamed("getMassProperties").size(), 1);
    EXPECT_TRUE(findItem(aWindow->contentItem(), "props_wait")->isVisible());
    EXPECT_FALSE(findItem(aWindow->contentItem(), "props_values")->isVisible());
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(nullptr));
    aProps->setProperty("treeModel", QVariant::fromValue<QObject*>(nullptr));
  }

  INSTANTIATE_TEST_SUITE_P(
    Selections, PropsComponentTest,
    ::testing::Values(ComponentCase{"Nothing", {}, "Component name          assembly"},
                      ComponentCase{"One", {"screw"}, "Component name          screw"},
                      ComponentCase{"Two", {"screw", "nut"}, "Multiple components       (screw, nut)"}),
    [](const ::testing::TestParamInfo<ComponentCase>& theInfo) { return std::string(theInfo.param.name); });

  TEST_F(DialogsTest, PropsFollowTheSelectionOnlyWhileOpen)
  {
    load();
    SelectionStub aSelection;
    aSelection.names = QStringList{"screw"};
    QObject* aProps = object("properties_window_loader");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(&aSelection));
    QQuickWindow* aWindow = dialogWindow("properties_window_loader");

    emit aSelection.selectionChanged();
    QCoreApplication::processEvents(); // the dialog asks once the notice is over
    emit myViewer->shapePropertiesChanged();
    EXPECT_TRUE(callsNamed("getMassProperties").isEmpty());
    EXPECT_EQ(itemText(aWindow, "props_component"), "Component name");

    eval("root_window.toggleProperties()");
    ASSERT_TRUE(aWindow->isVisible());
    EXPECT_EQ(aWindow->transientParent(), myWindow);
    EXPECT_EQ(callsNamed("getMassProperties").size(), 1);
    aSelection.names = QStringList{"nut"};
    emit aSelection.selectionChanged();
    QCoreApplication::processEvents(); // the dialog asks once the notice is over
    EXPECT_EQ(callsNamed("getMassProperties").size(), 2);
    EXPECT_EQ(itemText(aWindow, "props_component"), "Component name          nut");

    clickItem(aWindow, "props_close");
    EXPECT_FALSE(aWindow->isVisible());
    aSelection.names = QStringList{"screw"};
    emit aSelection.selectionChanged();
    QCoreApplication::processEvents(); // the dialog asks once the notice is over
    EXPECT_EQ(callsNamed("getMassProperties").size(), 2);
    EXPECT_EQ(itemText(aWindow, "props_component"), "Component name          nut");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(nullptr));
  }

  TEST_F(DialogsTest, PropsShowTheValuesAndCopyThem)
  {
    load();
    SelectionStub aSelection;
    aSelection.names = QStringList{"screw"};
    QObject* aProps = object("properties_window_loader");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(&aSelection));
    eval("properties_window_loader.openDialog()");
    QQuickWindow* aWindow = dialogWindow("properties_window_loader");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aWindow));

    // A short result shows "None" for what is missing.
    emit myViewer->massPropertiesComputed({"12.5", "40", "7.8"});
    EXPECT_FALSE(findItem(aWindow->contentItem(), "props_wait")->isVisible());
    EXPECT_TRUE(findItem(aWindow->contentItem(), "props_values")->isVisible());
    const char* aFields[] = {"props_volume",  "props_area",   "props_density", "props_mass",
                             "props_gravity", "props_tensor", "props_matrix"};
    const QStringList aShort = {"12.5", "40", "7.8", "None", "None", "None", "None"};
    for (int anIndex = 0; anIndex < 7; ++anIndex)
    {
      EXPECT_EQ(itemText(aWindow, aFields[anIndex]), aShort.at(anIndex)) << aFields[anIndex];
    }
    const QStringList aFull = {"1", "2", "3", "4", "(0, 0, 1)", "a\nb", "c\nd"};
    emit myViewer->massPropertiesComputed(aFull);
    for (int anIndex = 0; anIndex < 7; ++anIndex)
    {
      EXPECT_EQ(itemText(aWindow, aFields[anIndex]), aFull.at(anIndex)) << aFields[anIndex];
    }
    // A matrix of long numbers with its unit stays inside the window.
    const QString aRow = "[ 1.17138e-06, 8.49338e-08, 1.85672e-08 ]";
    emit myViewer->massPropertiesComputed({"1", "2", "3", "4", "5", aRow + "\n" + aRow + "\n" + aRow + " kg·mm²", "7"});
    QQuickItem* aTensor = findItem(aWindow->contentItem(), "props_tensor");
    ASSERT_NE(aTensor, nullptr);
    // The grid places its cells at the next polish.
    ASSERT_TRUE(spinUntil([aTensor]() { return aTensor->x() > 100; }));
    const QRectF aPainted = aTensor->mapRectToScene(
      QRectF(0, 0, aTensor->property("contentWidth").toDouble(), aTensor->property("contentHeight").toDouble()));
    EXPECT_LE(aPainted.right(), aWindow->width() - 1) << aPainted.right() << " in " << aWindow->width();

    clickItem(aWindow, "props_copy");
    const QList<RecordedCall> aCopies = callsNamed("copyTextToClipboard");
    ASSERT_EQ(aCopies.size(), 1);
    EXPECT_EQ(aCopies.first().args.at(0).toString(), "Mass Properties \n Component name          screw");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(nullptr));
  }

  // ---- both windows and the end of the program ----

  // The dialogs are transient for the main window: closing it with both
  // open is the last window closed, which ends the program.
  TEST_F(DialogsTest, ClosingTheMainWindowWithBothDialogsOpenEndsTheProgram)
  {
    load();
    eval("root_item.state = \"about\"");
    eval("properties_window_loader.openDialog()");
    ASSERT_TRUE(dialogWindow("about_window")->isVisible());
    ASSERT_TRUE(dialogWindow("properties_window_loader")->isVisible());
    // lastWindowClosed and the quit that follows happen only inside the
    // event loop, as in the program.
    QTimer aCloser;
    aCloser.setSingleShot(true);
    QObject::connect(&aCloser, &QTimer::timeout, myWindow, &QWindow::close);
    aCloser.start(0);
    QTimer aSafety;
    aSafety.setSingleShot(true);
    QObject::connect(&aSafety, &QTimer::timeout, []() { QCoreApplication::exit(2); });
    aSafety.start(10000);
    QSignalSpy aLast(&qmlTestApp(), &QGuiApplication::lastWindowClosed);
    EXPECT_EQ(qmlTestApp().exec(), 0) << "the program went on with its dialogs open";
    aSafety.stop();
    EXPECT_EQ(aLast.count(), 1);
  }
}

#include "Dialogs_gl_test.moc"
