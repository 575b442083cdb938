// The context menu of the main window and the tooltip button.

#include "common/PrivateDisplay.h"
#include "support/DialogsFixture.h"
#include "support/QmlWindowFixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace
{
  using namespace DialogsFixture;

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

} // namespace
