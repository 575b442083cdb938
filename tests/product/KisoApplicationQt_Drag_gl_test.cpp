// The frameless main window's edges and snap zones: drags on an edge resize
// from that edge, title-bar drags snap to the zone under the cursor.

#include "product/KisoApplicationQt.h"

#include "support/FramelessWindowFixture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

using namespace FramelessWindowKit;

namespace
{
  // ------------------------------------------------------------------ resizing

  struct ResizeCase
  {
    const char* name;
    QSize size;             //!< the window's size before; it starts at THE_START's corner
    QPoint grip;            //!< window-local point pressed
    QPoint delta;           //!< cursor travel, in two equal steps
    Qt::CursorShape cursor; //!< shown while hovering the grip
    QRect expected;         //!< the window afterwards
  };

  void PrintTo(const ResizeCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class ResizeTest : public FramelessWindowTest, public ::testing::WithParamInterface<ResizeCase>
  {
  };

  // The cursor shows the edge, the press never reaches the window's items,
  // and each step resizes from that edge within the size limits.
  TEST_P(ResizeTest, DragOnEdgeResizesFromThatEdge)
  {
    const ResizeCase& aCase = GetParam();
    myMain->setGeometry(QRect(THE_START.topLeft(), aCase.size));
    ASSERT_TRUE(settlesAt(QRect(THE_START.topLeft(), aCase.size)));

    const QPoint aGrip = at(aCase.grip.x(), aCase.grip.y());
    EXPECT_TRUE(hover(aGrip));
    EXPECT_EQ(overrideShape(), aCase.cursor);
    EXPECT_FALSE(press(aGrip)) << "a press on an edge must not reach the window";
    EXPECT_FALSE(drag(aGrip + aCase.delta / 2));
    EXPECT_FALSE(drag(aGrip + aCase.delta));
    EXPECT_TRUE(release(aGrip + aCase.delta));
    EXPECT_TRUE(settlesAt(aCase.expected)) << "geometry: " << myMain->geometry().x() << "," << myMain->geometry().y()
                                           << " " << myMain->width() << "x" << myMain->height();
    EXPECT_EQ(myMain->visibility(), QWindow::Windowed);

    // Back inside, the resize cursor goes.
    hover(at(myMain->width() / 2, myMain->height() / 2));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }

  INSTANTIATE_TEST_SUITE_P(Edges, ResizeTest,
                           ::testing::Values(
                             // The top follows the cursor: 2 pixels into the band, 10 up.
                             ResizeCase{"Top", QSize(1000, 600), QPoint(500, 2), QPoint(0, -10), Qt::SizeVerCursor,
                                        QRect(200, 142, 1000, 610)},
                             ResizeCase{"Bottom", QSize(1000, 600), QPoint(500, 598), QPoint(0, 20), Qt::SizeVerCursor,
                                        QRect(200, 150, 1000, 620)},
                             ResizeCase{"Left", QSize(1000, 600), QPoint(0, 300), QPoint(-30, 0), Qt::SizeHorCursor,
                                        QRect(170, 150, 1030, 600)},
                             ResizeCase{"Right", QSize(1000, 600), QPoint(999, 300), QPoint(40, 0), Qt::SizeHorCursor,
                                        QRect(200, 150, 1040, 600)},
                             ResizeCase{"TopLeft", QSize(1000, 600), QPoint(1, 1), QPoint(-10, -10),
                                        Qt::SizeFDiagCursor, QRect(191, 141, 1010, 610)},
                             ResizeCase{"TopRight", QSize(1000, 600), QPoint(998, 0), QPoint(10, -10),
                                        Qt::SizeBDiagCursor, QRect(200, 140, 1010, 610)},
                             ResizeCase{"BottomLeft", QSize(1000, 600), QPoint(3, 597), QPoint(-10, 10),
                                        Qt::SizeBDiagCursor, QRect(193, 150, 1010, 610)},
                             ResizeCase{"BottomRight", QSize(1000, 600), QPoint(996, 596), QPoint(10, 10),
                                        Qt::SizeFDiagCursor, QRect(200, 150, 1010, 610)},
                             // Widths: 870 is refused, 871 accepted.
                             ResizeCase{"Width870Grows", QSize(870, 600), QPoint(869, 300), QPoint(2, 0),
                                        Qt::SizeHorCursor, QRect(200, 150, 872, 600)},
                             ResizeCase{"Width871RightKept", QSize(871, 600), QPoint(870, 300), QPoint(-2, 0),
                                        Qt::SizeHorCursor, QRect(200, 150, 871, 600)},
                             ResizeCase{"Width871LeftKept", QSize(871, 600), QPoint(0, 300), QPoint(2, 0),
                                        Qt::SizeHorCursor, QRect(200, 150, 871, 600)},
                             ResizeCase{"Width872RightShrinks", QSize(872, 600), QPoint(871, 300), QPoint(-2, 0),
                                        Qt::SizeHorCursor, QRect(200, 150, 871, 600)},
                             ResizeCase{"Width872LeftShrinks", QSize(872, 600), QPoint(0, 300), QPoint(2, 0),
                                        Qt::SizeHorCursor, QRect(201, 150, 871, 600)},
                             // Heights: 480 is refused, 481 accepted.
                             ResizeCase{"Height480Grows", QSize(1000, 480), QPoint(500, 479), QPoint(0, 2),
                                        Qt::SizeVerCursor, QRect(200, 150, 1000, 482)},
                             ResizeCase{"Height481BottomKept", QSize(1000, 481), QPoint(500, 480), QPoint(0, -2),
                                        Qt::SizeVerCursor, QRect(200, 150, 1000, 481)},
                             ResizeCase{"Height481TopKept", QSize(1000, 481), QPoint(500, 0), QPoint(0, 2),
                                        Qt::SizeVerCursor, QRect(200, 150, 1000, 481)},
                             // A corner applies each axis under its own limit.
                             ResizeCase{"TopLeftHeightAtLimit", QSize(1000, 481), QPoint(0, 0), QPoint(-10, 6),
                                        Qt::SizeFDiagCursor, QRect(190, 150, 1010, 481)},
                             ResizeCase{"BottomRightWidthAtLimit", QSize(871, 600), QPoint(870, 599), QPoint(-6, 10),
                                        Qt::SizeFDiagCursor, QRect(200, 150, 871, 610)}),
                           [](const ::testing::TestParamInfo<ResizeCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  // An edge drag on a full-screen window makes it windowed first (at its
  // current size), and the following moves resize it.
  TEST_F(FramelessWindowTest, EdgeDragOnFullScreenWindowMakesItWindowedFirst)
  {
    myMain->setVisibility(QWindow::FullScreen);
    myMain->setGeometry(THE_SCREEN);
    ASSERT_TRUE(settlesAt(THE_SCREEN));
    ASSERT_EQ(myMain->visibility(), QWindow::FullScreen);

    const QPoint aGrip = at(THE_SCREEN.width() - 2, 400);
    hover(aGrip);
    EXPECT_FALSE(press(aGrip));
    EXPECT_FALSE(drag(aGrip + QPoint(-20, 0)));
    EXPECT_EQ(calls(), QStringList({"save", "restore"}));
    EXPECT_EQ(myMain->visibility(), QWindow::Windowed);
    EXPECT_EQ(myMain->geometry(), THE_SCREEN);

    EXPECT_FALSE(drag(aGrip + QPoint(-30, 0)));
    release(aGrip + QPoint(-30, 0));
    EXPECT_TRUE(settlesAt(QRect(0, 0, THE_SCREEN.width() - 30, THE_SCREEN.height())));
    EXPECT_EQ(calls(), QStringList({"save", "restore"}));
  }

  // ------------------------------------------------------------------ snapping

  //! Where the title bar is taken: its empty right part, below the window
  //! buttons and clear of the edges (the tool buttons sit further left).
  const QPoint THE_TITLE_GRIP(900, 30);

  struct SnapCase
  {
    const char* name;
    std::vector<QPoint> path; //!< global cursor positions after the press
    QRect preview;            //!< the preview before the release; 1 x 1 when hidden
    QRect snapped;            //!< the window after the release; empty: where it was dropped
  };

  void PrintTo(const SnapCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class SnapTest : public FramelessWindowTest, public ::testing::WithParamInterface<SnapCase>
  {
  };

  // Dragging by the title bar shows the zone under the cursor; the release
  // applies it and hides the preview, or leaves the window where it was
  // dropped (kept as its normal geometry) when there is no zone.
  TEST_P(SnapTest, TitleBarDragSnapsToTheZoneUnderTheCursor)
  {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), THE_SCREEN)
      << "run under xvfb-run -s '-screen 0 1280x800x24'";
    const SnapCase& aCase = GetParam();
    const QPoint aGrip = at(THE_TITLE_GRIP.x(), THE_TITLE_GRIP.y());
    hover(aGrip);
    EXPECT_TRUE(press(aGrip));
    for (const QPoint& aPoint : aCase.path)
    {
      drag(aPoint);
    }
    const QRect aPreview = myPreview->geometry();
    EXPECT_EQ(aPreview.size(), aCase.preview.size());
    if (aCase.preview.width() > 1)
    {
      EXPECT_EQ(aPreview, aCase.preview);
      // Shaped to its frame: its middle shows what lies under it.
      const QRegion aMask = myPreview->mask();
      EXPECT_TRUE(aMask.contains(QPoint(1, aPreview.height() / 2)));
      EXPECT_TRUE(aMask.contains(QPoint(aPreview.width() / 2, aPreview.height() - 2)));
      EXPECT_FALSE(aMask.contains(QPoint(aPreview.width() / 2, aPreview.height() / 2)));
      EXPECT_FALSE(aMask.contains(QPoint(10, 10)));
    }

    const QRect aDropped = myMain->geometry();
    EXPECT_TRUE(release(aCase.path.back()));
    EXPECT_EQ(myApp->currentSnapZone(), KisoApplicationQt::SnapNone);
    EXPECT_EQ(myPreview->size(), QSize(1, 1));
    EXPECT_FALSE(myMain->property("isDrag").toBool());
    EXPECT_FALSE(myMain->property("doubleClickMaximize").toBool());
    if (aCase.snapped.isEmpty())
    {
      EXPECT_EQ(myMain->visibility(), QWindow::Windowed);
      EXPECT_TRUE(settlesAt(aDropped));
      EXPECT_NE(aDropped.topLeft(), THE_START.topLeft()) << "the title bar did not move the window";
    }
    else
    {
      // The whole screen is the full-screen state; a half is a plain window
      // (a window manager would stretch a full-screen one).
      EXPECT_EQ(myMain->visibility(),
                aCase.snapped.width() == THE_SCREEN.width() ? QWindow::FullScreen : QWindow::Windowed);
      EXPECT_TRUE(settlesAt(aCase.snapped));
      // The snapped place is not the window's normal geometry.
      EXPECT_FALSE(calls().contains("save"));
    }
  }

  INSTANTIATE_TEST_SUITE_P(
    Zones, SnapTest,
    ::testing::Values(
      SnapCase{"Top",
               {QPoint(500, 120), QPoint(500, 60), QPoint(500, 0), QPoint(520, 0)},
               QRect(0, 0, 1280, 800),
               QRect(0, 0, 1280, 800)},
      // The half (640) is raised to 870.
      SnapCase{
        "Left", {QPoint(400, 300), QPoint(200, 300), QPoint(5, 300)}, QRect(0, 0, 870, 800), QRect(0, 0, 870, 800)},
      SnapCase{"Right",
               {QPoint(800, 300), QPoint(1100, 300), QPoint(1275, 300)},
               QRect(410, 0, 870, 800),
               QRect(410, 0, 870, 800)},
      SnapCase{"JustRightOfLeftZone", {QPoint(400, 300), QPoint(200, 300), QPoint(6, 300)}, QRect(0, 0, 1, 1), QRect()},
      SnapCase{
        "JustLeftOfRightZone", {QPoint(800, 300), QPoint(1100, 300), QPoint(1274, 300)}, QRect(0, 0, 1, 1), QRect()},
      SnapCase{"JustBelowTopRow", {QPoint(500, 120), QPoint(500, 60), QPoint(500, 1)}, QRect(0, 0, 1, 1), QRect()},
      // Back in the middle the preview goes again.
      SnapCase{
        "BackToTheMiddle",
        {QPoint(400, 300), QPoint(200, 300), QPoint(3, 300), QPoint(300, 300), QPoint(400, 320), QPoint(450, 330)},
        QRect(0, 0, 1, 1),
        QRect()}),
    [](const ::testing::TestParamInfo<SnapCase>& theInfo) { return std::string(theInfo.param.name); });

  // A window snapped to the top and restored by a double click on its title
  // bar stays restored: neither the double click's last release nor a later
  // click brings the applied zone back.
  TEST_F(FramelessWindowTest, RestoredSnappedWindowStaysRestored)
  {
    const QPoint aGrip = at(THE_TITLE_GRIP.x(), THE_TITLE_GRIP.y());
    hover(aGrip);
    press(aGrip);
    for (const QPoint& aPoint : {QPoint(500, 120), QPoint(500, 60), QPoint(500, 0), QPoint(520, 0)})
    {
      drag(aPoint);
    }
    release(QPoint(520, 0));
    ASSERT_TRUE(settlesAt(THE_SCREEN));
    ASSERT_EQ(myMain->visibility(), QWindow::FullScreen);

    const QPoint aTitle = at(THE_TITLE_GRIP.x(), THE_TITLE_GRIP.y());
    hover(aTitle);
    doubleClick(aTitle);
    EXPECT_EQ(myMain->visibility(), QWindow::Windowed);
    EXPECT_TRUE(settlesAt(THE_START));

    const QPoint aView = at(500, 400);
    hover(aView);
    press(aView);
    release(aView);
    settle();
    EXPECT_EQ(myMain->visibility(), QWindow::Windowed);
    EXPECT_EQ(myMain->geometry(), THE_START);
  }

  // A drag whose release never reached the window (taken by another window)
  // leaves no zone behind: the next click neither snaps the window nor
  // leaves the preview showing.
  TEST_F(FramelessWindowTest, LostReleaseLeavesNoZoneBehind)
  {
    const QPoint aGrip = at(THE_TITLE_GRIP.x(), THE_TITLE_GRIP.y());
    hover(aGrip);
    press(aGrip);
    for (const QPoint& aPoint : {QPoint(400, 300), QPoint(200, 300), QPoint(3, 300)})
    {
      drag(aPoint);
    }
    ASSERT_EQ(myPreview->size(), QSize(870, 800));
    mouseTo(myPreview, QEvent::MouseButtonRelease, QPoint(3, 300), Qt::LeftButton);
    const QRect aDropped = myMain->geometry();

    const QPoint aView = at(500, 400);
    hover(aView);
    press(aView);
    release(aView);
    EXPECT_EQ(myPreview->size(), QSize(1, 1));
    EXPECT_EQ(myMain->visibility(), QWindow::Windowed);
    EXPECT_TRUE(settlesAt(aDropped));
  }

  // After a drag whose release went elsewhere, a move without buttons is a
  // hover: by the screen's left edge it shows no zone and reaches the window.
  TEST_F(FramelessWindowTest, MoveWithoutButtonsEndsALostDrag)
  {
    const QPoint aGrip = at(THE_TITLE_GRIP.x(), THE_TITLE_GRIP.y());
    hover(aGrip);
    press(aGrip);
    drag(QPoint(400, 300));
    drag(QPoint(300, 300));
    mouseTo(myPreview, QEvent::MouseButtonRelease, QPoint(300, 300), Qt::LeftButton);
    ASSERT_EQ(myPreview->size(), QSize(1, 1));

    // The window moved since the last drag move; the cursor is by the edge.
    myMain->setPosition(myMain->position() + QPoint(-50, 0));
    EXPECT_TRUE(hover(QPoint(3, 400)));
    EXPECT_EQ(myPreview->size(), QSize(1, 1));
    EXPECT_FALSE(myApp->isMousePressed());
  }

  // A double click on the title bar of a windowed window makes it full
  // screen through the title bar alone; the application object lets all
  // five events through.
  TEST_F(FramelessWindowTest, DoubleClickOnTitleBarPassesToTheTitleBar)
  {
    const QPoint aTitle = at(THE_TITLE_GRIP.x(), THE_TITLE_GRIP.y());
    hover(aTitle);
    const int aBefore = myPassed.count;
    doubleClick(aTitle);
    EXPECT_EQ(myPassed.count - aBefore, 5);
    EXPECT_EQ(myApp->lastPassedEventType(), int(QEvent::MouseButtonRelease));
    EXPECT_EQ(myMain->visibility(), QWindow::FullScreen);
    EXPECT_EQ(calls(), QStringList({"save"}));
    EXPECT_FALSE(myMain->property("doubleClickMaximize").toBool());
  }
} // namespace
