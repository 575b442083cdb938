// The frameless main window's event routing: which mouse events are passed on
// or consumed, resize cursors, other receivers and threads, and bad input.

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
  // ------------------------------------------------------------ event routing

  enum class Step
  {
    HoverEdge,   //!< a move without buttons on the right edge
    HoverInside, //!< a move without buttons in the middle
    Press,       //!< a left press where the cursor is
    Release,     //!< a left release where the cursor is
    DoubleClick, //!< the double-click event where the cursor is
    MoveBy       //!< a move 20 pixels right, buttons as they are
  };

  struct RoutingCase
  {
    const char* name;
    std::vector<Step> steps;
    bool lastPassed;       //!< whether the last step reached the window
    QEvent::Type lastType; //!< the application object's last passed type afterwards
  };

  void PrintTo(const RoutingCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class RoutingTest : public FramelessWindowTest, public ::testing::WithParamInterface<RoutingCase>
  {
  };

  // Which main-window events the application object keeps from the window,
  // and which type it remembers: consumed events leave it alone.
  TEST_P(RoutingTest, EventsArePassedOrConsumed)
  {
    QPoint aCursor = at(500, 300);
    bool isPassed = false;
    for (Step aStep : GetParam().steps)
    {
      switch (aStep)
      {
      case Step::HoverEdge:
        aCursor = at(myMain->width() - 1, 300);
        isPassed = hover(aCursor);
        break;
      case Step::HoverInside:
        aCursor = at(500, 300);
        isPassed = hover(aCursor);
        break;
      case Step::Press:
        isPassed = press(aCursor);
        break;
      case Step::Release:
        isPassed = release(aCursor);
        break;
      case Step::DoubleClick:
        isPassed = mouse(QEvent::MouseButtonDblClick, aCursor, Qt::LeftButton);
        break;
      case Step::MoveBy:
        aCursor += QPoint(20, 0);
        isPassed = drag(aCursor);
        break;
      }
    }
    EXPECT_EQ(isPassed, GetParam().lastPassed);
    EXPECT_EQ(myApp->lastPassedEventType(), int(GetParam().lastType));
  }

  INSTANTIATE_TEST_SUITE_P(
    Sequences, RoutingTest,
    ::testing::Values(
      RoutingCase{"PressOnEdgeIsConsumed", {Step::HoverEdge, Step::Press}, false, QEvent::MouseMove},
      RoutingCase{"ResizeMoveIsConsumed", {Step::HoverEdge, Step::Press, Step::MoveBy}, false, QEvent::MouseMove},
      RoutingCase{"ReleaseAfterResizeIsPassed",
                  {Step::HoverEdge, Step::Press, Step::MoveBy, Step::Release},
                  true,
                  QEvent::MouseButtonRelease},
      RoutingCase{"PressInsideIsPassed", {Step::HoverInside, Step::Press}, true, QEvent::MouseButtonPress},
      RoutingCase{"SecondPressIsPassed", {Step::HoverInside, Step::Press, Step::Press}, true, QEvent::MouseButtonPress},
      RoutingCase{"DoubleClickIsPassed",
                  {Step::HoverInside, Step::Press, Step::Release, Step::Press, Step::DoubleClick},
                  true,
                  QEvent::MouseButtonDblClick},
      RoutingCase{"MoveInViewIsPassed", {Step::HoverInside, Step::Press, Step::MoveBy}, true, QEvent::MouseMove}),
    [](const ::testing::TestParamInfo<RoutingCase>& theInfo) { return std::string(theInfo.param.name); });

  // Leaving the window forgets the edge: a press that comes without a hover
  // move (as one synthesised from touch) reaches the window and resizes nothing.
  TEST_F(FramelessWindowTest, LeavingForgetsTheEdge)
  {
    const QPoint anEdge = at(myMain->width() - 1, 300);
    hover(anEdge);
    ASSERT_EQ(myApp->currentResizeEdge(), KisoApplicationQt::EdgeRight);
    QEvent aLeave(QEvent::Leave);
    QCoreApplication::sendEvent(myMain, &aLeave);
    EXPECT_EQ(myApp->currentResizeEdge(), KisoApplicationQt::EdgeNone);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_TRUE(press(anEdge));
    drag(anEdge + QPoint(30, 0));
    release(anEdge + QPoint(30, 0));
    settle();
    EXPECT_EQ(myMain->geometry(), THE_START);
  }

  // ------------------------------------------------------ override cursors

  struct CursorCase
  {
    const char* name;
    bool foreignFirst; //!< someone else pushed a wait cursor before
    bool byLeaving;    //!< the cursor leaves the window instead of moving inside
  };

  void PrintTo(const CursorCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class CursorTest : public FramelessWindowTest, public ::testing::WithParamInterface<CursorCase>
  {
  };

  // However many moves the edge bands saw, the resize cursor goes with the
  // band, and a cursor pushed by someone else stays.
  TEST_P(CursorTest, ResizeCursorIsPushedOnceAndPoppedOnce)
  {
    if (GetParam().foreignFirst)
    {
      QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    for (int aStep = 0; aStep < 10; ++aStep)
    {
      hover(at(myMain->width() - 1 - aStep % 3, 100 + aStep * 10));
    }
    hover(at(myMain->width() - 1, myMain->height() - 1));
    EXPECT_EQ(overrideShape(), Qt::SizeFDiagCursor);
    if (GetParam().byLeaving)
    {
      QEvent aLeave(QEvent::Leave);
      QCoreApplication::sendEvent(myMain, &aLeave);
    }
    else
    {
      for (int aStep = 0; aStep < 3; ++aStep)
      {
        hover(at(400 + aStep, 300));
      }
    }
    if (GetParam().foreignFirst)
    {
      EXPECT_EQ(overrideShape(), Qt::WaitCursor);
      QGuiApplication::restoreOverrideCursor();
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }

  INSTANTIATE_TEST_SUITE_P(Stacks, CursorTest,
                           ::testing::Values(CursorCase{"MovedInside", false, false}, CursorCase{"Left", false, true},
                                             CursorCase{"ForeignCursorStaysMovedInside", true, false},
                                             CursorCase{"ForeignCursorStaysLeft", true, true}),
                           [](const ::testing::TestParamInfo<CursorCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  // ------------------------------------------- other receivers and threads

  // Mouse events of other receivers (the preview window, an item of the main
  // window) and events sent on other threads leave the state alone.
  TEST_F(FramelessWindowTest, OtherReceiversAndThreadsLeaveTheStateAlone)
  {
    hover(at(500, 300));
    ASSERT_EQ(myApp->lastPassedEventType(), int(QEvent::MouseMove));

    mouseTo(myPreview, QEvent::MouseMove, QPoint(0, 0));
    mouseTo(myPreview, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton);
    QMouseEvent anItemPress(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), QPointF(at(0, 0)), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(myMain->contentItem(), &anItemPress);
    EXPECT_EQ(myApp->currentResizeEdge(), KisoApplicationQt::EdgeNone);
    EXPECT_FALSE(myApp->isMousePressed());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_NE(myApp->lastPassedEventType(), int(QEvent::MouseButtonPress));

    std::thread aWorker(
      [this]()
      {
        QEvent anEvent(QEvent::User);
        QCoreApplication::sendEvent(myMain, &anEvent);
      });
    aWorker.join();
    EXPECT_NE(myApp->lastPassedEventType(), int(QEvent::User));
  }

  // ----------------------------------------------------------- bad input

  struct MissingCase
  {
    const char* name;
    bool withMain;
    bool withPreview;
  };

  void PrintTo(const MissingCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class MissingWindowTest : public FramelessWindowTest, public ::testing::WithParamInterface<MissingCase>
  {
  };

  // Without both windows every event passes untouched and the preview
  // request does nothing.
  TEST_P(MissingWindowTest, EverythingPassesOn)
  {
    myApp->setWindows(GetParam().withMain ? myMain : nullptr, GetParam().withPreview ? myPreview : nullptr);
    const QPoint anEdge = at(myMain->width() - 1, 300);
    EXPECT_TRUE(hover(anEdge));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(press(anEdge));
    EXPECT_TRUE(drag(anEdge + QPoint(30, 0)));
    EXPECT_TRUE(release(anEdge + QPoint(30, 0)));
    EXPECT_EQ(myApp->lastPassedEventType(), 0);
    myApp->showSnapPreview(0);
    EXPECT_EQ(myPreview->size(), QSize(1, 1));
    settle();
    EXPECT_EQ(myMain->geometry(), THE_START);
  }

  INSTANTIATE_TEST_SUITE_P(Windows, MissingWindowTest,
                           ::testing::Values(MissingCase{"None", false, false}, MissingCase{"NoPreview", true, false},
                                             MissingCase{"NoMain", false, true}),
                           [](const ::testing::TestParamInfo<MissingCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  struct PreviewCase
  {
    const char* name;
    int screenIndex;
    bool shown; //!< over the whole available area, else 1 x 1
  };

  void PrintTo(const PreviewCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class PreviewScreenTest : public FramelessWindowTest, public ::testing::WithParamInterface<PreviewCase>
  {
  };

  // A screen index of no screen takes the main window's screen; -1 hides.
  TEST_P(PreviewScreenTest, IndexOfNoScreenFallsBack)
  {
    myApp->showSnapPreview(0);
    myApp->showSnapPreview(GetParam().screenIndex);
    if (GetParam().shown)
    {
      EXPECT_EQ(myPreview->geometry(), myMain->screen()->availableGeometry());
    }
    else
    {
      EXPECT_EQ(myPreview->size(), QSize(1, 1));
    }
  }

  INSTANTIATE_TEST_SUITE_P(Indexes, PreviewScreenTest,
                           ::testing::Values(PreviewCase{"First", 0, true}, PreviewCase{"Hidden", -1, false},
                                             PreviewCase{"PastTheLast", 99, true}, PreviewCase{"Negative", -7, true}),
                           [](const ::testing::TestParamInfo<PreviewCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
