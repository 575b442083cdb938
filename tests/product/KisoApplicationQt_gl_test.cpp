#include "product/KisoApplicationQt.h"

#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "common/ViewImage.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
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

// The frameless main window's edges, snap zones and title bar, driven by
// mouse events delivered through the application object to a fixture window
// that carries the real title bar; and the program itself driven as a user
// drives it, on an X server of its own.
namespace
{
  //! Window placement of every in-process case unless a case says otherwise.
  const QRect THE_START(200, 150, 1000, 600);

  //! Expected screen of the in-process cases: xvfb-run -s '-screen 0 1280x800x24'.
  const QRect THE_SCREEN(0, 0, 1280, 800);

  //! The main window as the application object expects it (the properties
  //! and functions it and the title bar use) with the real title bar, plus
  //! a 1 x 1 snap-preview window. Calls of the geometry functions are logged.
  const char* const THE_FIXTURE = R"(
import QtQuick 2.6
import QtQuick.Window 2.2
import "." as QmlVmx

Item {
    id: main_item
    property bool hasMouse: true
    property bool useNativeTextRender: false
    property color aSectionColor: "#424242"
    property color aLightSectionColor: "#565656"
    property color aPressedSectionColor: "#0099cc"
    property color aTextColor: "white"
    property font font16: Qt.font({ pixelSize: 16 })
    property int previousX: 0
    property int previousY: 0
    function dp(theValue) { return theValue }
    function cadTr(theText) { return theText }

    Window {
        id: root_window
        objectName: "rootWindow"
        flags: Qt.Window | Qt.FramelessWindowHint
        color: "#252525"
        x: 200; y: 150; width: 1000; height: 600

        property bool doubleClickMaximize: false
        property bool isDrag: false
        property int lastWinX: 200
        property int lastWinY: 150
        property int lastWinWidth: 1000
        property int lastWinHeight: 600
        property var calls: []

        function saveWindowGeometry() {
            calls.push("save")
            lastWinX = x
            lastWinY = y > 0 ? y : 0
            lastWinWidth = width
            lastWinHeight = height
        }

        function restoreWindowGeometry() {
            calls.push("restore")
            visibility = Window.Windowed
            x = lastWinX
            y = lastWinY
            width = lastWinWidth
            height = lastWinHeight
        }

        Item { id: side_bar; visible: true }

        QmlVmx.CustomToolBar_vmx {
            id: tool_bar
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
        }
    }

    Window {
        objectName: "aeroWindow"
        x: 0; y: 0; width: 1; height: 1
        color: "#00000000"
        flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    }
}
)";

  //! Records the mouse events that reach the window past the application
  //! object (filters run only for events passed on).
  class PassedEvents : public QObject
  {
  public:
    int count = 0;
    int lastType = 0;

  protected:
    bool eventFilter(QObject*, QEvent* theEvent) override
    {
      switch (theEvent->type())
      {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        ++count;
        lastType = theEvent->type();
        break;
      default:
        break;
      }
      return false;
    }
  };

  //! Opens a connection to the test's X server that stays open until the
  //! process ends, retrying while the server is busy; false when none opens.
  //! An X server resets when its last client goes and refuses connections
  //! for a moment then: with this one open, the application objects made and
  //! destroyed one after the other always find the server ready.
  bool holdDisplay();

  bool waitFor(const std::function<bool()>& theCondition, int theTimeoutMs = 3000)
  {
    return QTest::qWaitFor(theCondition, theTimeoutMs);
  }

  class FramelessWindowTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      static int THE_ARGC = 1;
      static char THE_ARG0[] = "product_gl_tests";
      static char* THE_ARGV[] = {THE_ARG0, nullptr};
      ASSERT_TRUE(holdDisplay()) << "no X server: run under xvfb-run -s '-screen 0 1280x800x24'";
      myApp = std::make_unique<KisoApplicationQt>(THE_ARGC, THE_ARGV);
      myEngine = std::make_unique<QQmlEngine>();
      // A resource URL lets the fixture import the compiled title bar.
      QQmlComponent aComponent(myEngine.get());
      aComponent.setData(THE_FIXTURE, QUrl("qrc:/frameless_fixture.qml"));
      myRoot.reset(aComponent.create());
      ASSERT_NE(myRoot, nullptr) << aComponent.errorString().toStdString();
      myMain = myRoot->findChild<QQuickWindow*>("rootWindow");
      myPreview = myRoot->findChild<QQuickWindow*>("aeroWindow");
      ASSERT_NE(myMain, nullptr);
      ASSERT_NE(myPreview, nullptr);
      myPreview->show();
      myMain->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(myMain));
      myApp->setWindows(myMain, myPreview);
      myMain->installEventFilter(&myPassed);
    }

    void TearDown() override
    {
      // Qt keeps the override-cursor stack beyond the application object.
      while (QGuiApplication::overrideCursor() != nullptr)
      {
        QGuiApplication::restoreOverrideCursor();
      }
      myRoot.reset();
      myEngine.reset();
      myApp.reset();
    }

    //! Sends a mouse event at a global position to the main window, as the
    //! platform does; true when it was passed on to the window.
    bool mouse(QEvent::Type theType, const QPoint& theGlobal, Qt::MouseButton theButton = Qt::NoButton)
    {
      return mouseTo(myMain, theType, theGlobal, theButton);
    }

    bool mouseTo(QWindow* theWindow, QEvent::Type theType, const QPoint& theGlobal,
                 Qt::MouseButton theButton = Qt::NoButton)
    {
      if (theType == QEvent::MouseButtonPress || theType == QEvent::MouseButtonDblClick)
      {
        myButtons |= theButton;
      }
      else if (theType == QEvent::MouseButtonRelease)
      {
        myButtons &= ~Qt::MouseButtons(theButton);
      }
      const QPointF aLocal = theGlobal - theWindow->position();
      QMouseEvent anEvent(theType, aLocal, aLocal, QPointF(theGlobal), theButton, myButtons, Qt::NoModifier);
      const int aBefore = myPassed.count;
      QCoreApplication::sendEvent(theWindow, &anEvent);
      return myPassed.count > aBefore;
    }

    //! A point of the main window in global coordinates.
    QPoint at(int theX, int theY) const { return myMain->position() + QPoint(theX, theY); }

    bool hover(const QPoint& theGlobal) { return mouse(QEvent::MouseMove, theGlobal); }
    bool press(const QPoint& theGlobal) { return mouse(QEvent::MouseButtonPress, theGlobal, Qt::LeftButton); }
    bool release(const QPoint& theGlobal) { return mouse(QEvent::MouseButtonRelease, theGlobal, Qt::LeftButton); }
    bool drag(const QPoint& theGlobal) { return mouse(QEvent::MouseMove, theGlobal); }

    //! Press, release, press, double click, release: what a double click is.
    void doubleClick(const QPoint& theGlobal)
    {
      press(theGlobal);
      release(theGlobal);
      press(theGlobal);
      mouse(QEvent::MouseButtonDblClick, theGlobal, Qt::LeftButton);
      release(theGlobal);
    }

    //! The geometry functions the window ran, in order.
    QStringList calls() const { return myMain->property("calls").toStringList(); }

    //! Lets X confirm the geometry written last; true when it is the expected one.
    bool settlesAt(const QRect& theExpected)
    {
      return waitFor([&]() { return myMain->geometry() == theExpected; });
    }

    //! Keeps the window's geometry and lets pending X confirmations arrive.
    void settle()
    {
      const QRect aGeometry = myMain->geometry();
      waitFor([&]() { return myMain->geometry() == aGeometry; }, 200);
      QTest::qWait(50);
    }

    Qt::CursorShape overrideShape() const
    {
      const QCursor* aCursor = QGuiApplication::overrideCursor();
      return aCursor != nullptr ? aCursor->shape() : Qt::BitmapCursor;
    }

    std::unique_ptr<KisoApplicationQt> myApp;
    std::unique_ptr<QQmlEngine> myEngine;
    std::unique_ptr<QObject> myRoot;
    QQuickWindow* myMain = nullptr;
    QQuickWindow* myPreview = nullptr;
    PassedEvents myPassed;
    Qt::MouseButtons myButtons = Qt::NoButton;
  };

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

// ------------------------------------------------------------- as a user
//
// Xlib's macros (None, Bool, Status) clash with Qt and GoogleTest: included
// after everything else, for the helpers below only.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#undef None
#undef Bool
#undef Status
#undef Always

namespace
{
  bool holdDisplay()
  {
    static Display* THE_DISPLAY = nullptr;
    for (int anAttempt = 0; anAttempt < 50 && THE_DISPLAY == nullptr; ++anAttempt)
    {
      THE_DISPLAY = XOpenDisplay(nullptr);
      if (THE_DISPLAY == nullptr)
      {
        QThread::msleep(100);
      }
    }
    return THE_DISPLAY != nullptr;
  }

  //! The program on an X server of its own, driven with xdotool and watched
  //! through an Xlib connection of the test.
  class UserSession
  {
  public:
    ~UserSession() { Disconnect(); }

    //! Lets go of the program's server; it goes away with the program.
    void Disconnect()
    {
      if (myDisplay != nullptr)
      {
        XCloseDisplay(myDisplay);
        myDisplay = nullptr;
      }
    }

    //! Starts the program on a model with settings of its own.
    bool Start(const QString& theModel, QString& theError)
    {
      const QString aFolder = TestFolders::NewFolder("user");
      TestFolders::SeedProgramSettings(aFolder.toStdString());
      // Settings of its own: the window starts where a first start puts it.
      const QStringList anArgs{"-c", "export XDG_CONFIG_HOME='" + aFolder + "'; exec \"$0\" \"$@\"", VMX_VIEWER_EXE,
                               theModel};
      if (!myScreen.Start("sh", anArgs, theError) || !myScreen.WaitForMainWindow())
      {
        theError += " no main window; stderr: " + QString::fromLocal8Bit(myScreen.Process().readAllStandardError());
        return false;
      }
      const QString aDisplayName = myScreen.DisplayName();
      // XOpenDisplay reads the authority from the environment; put it back after.
      const QByteArray anOld = qgetenv("XAUTHORITY");
      qputenv("XAUTHORITY", myScreen.AuthorityFile().toLocal8Bit());
      for (int anAttempt = 0; anAttempt < 20 && myDisplay == nullptr; ++anAttempt)
      {
        myDisplay = XOpenDisplay(aDisplayName.toLocal8Bit().constData());
        if (myDisplay == nullptr)
        {
          QThread::msleep(100);
        }
      }
      qputenv("XAUTHORITY", anOld);
      if (myDisplay == nullptr)
      {
        theError = "cannot open " + aDisplayName;
        return false;
      }
      // A program that crashes takes its server along: that fails the test,
      // it must not end the test program.
      XSetIOErrorExitHandler(
        myDisplay, [](Display*, void*) {}, nullptr);
      myMainWindow = findWindow("Velmora Viewer");
      if (myMainWindow == 0)
      {
        theError = "no window named \"Velmora Viewer\"";
        return false;
      }
      return true;
    }

    //! Runs xdotool on the program's server.
    bool Xdotool(const QStringList& theArgs)
    {
      const bool isDone = myScreen.RunTool("xdotool", theArgs);
      // Leaves the program time to take the input in.
      QThread::msleep(60);
      return isDone;
    }

    bool MoveTo(const QPoint& thePoint)
    {
      return Xdotool({"mousemove", QString::number(thePoint.x()), QString::number(thePoint.y())});
    }

    //! The main window's rectangle on the screen; empty when it is gone.
    QRect MainGeometry()
    {
      XWindowAttributes anAttribs;
      if (XGetWindowAttributes(myDisplay, myMainWindow, &anAttribs) == 0)
      {
        return QRect();
      }
      return QRect(anAttribs.x, anAttribs.y, anAttribs.width, anAttribs.height);
    }

    //! Waits until the main window has the rectangle.
    bool MainSettlesAt(const QRect& theExpected, int theTimeoutMs = 5000)
    {
      return TaskTestSupport::WaitUntil([&]() { return MainGeometry() == theExpected; }, theTimeoutMs);
    }

    //! The whole screen as the user sees it.
    QImage GrabScreen()
    {
      XSync(myDisplay, False);
      const ::Window aRoot = DefaultRootWindow(myDisplay);
      XWindowAttributes anAttribs;
      XGetWindowAttributes(myDisplay, aRoot, &anAttribs);
      return PrivateDisplay::GrabScreenArea(myDisplay, 0, 0, anAttribs.width, anAttribs.height);
    }

    PrivateDisplay& Screen() { return myScreen; }

  private:
    ::Window findWindow(const char* theName)
    {
      ::Window aRoot = 0, aParent = 0;
      ::Window* aChildren = nullptr;
      unsigned int aCount = 0;
      ::Window aFound = 0;
      if (XQueryTree(myDisplay, DefaultRootWindow(myDisplay), &aRoot, &aParent, &aChildren, &aCount) == 0)
      {
        return 0;
      }
      for (unsigned int anIndex = 0; anIndex < aCount && aFound == 0; ++anIndex)
      {
        char* aName = nullptr;
        if (XFetchName(myDisplay, aChildren[anIndex], &aName) != 0 && aName != nullptr)
        {
          if (qstrcmp(aName, theName) == 0)
          {
            aFound = aChildren[anIndex];
          }
          XFree(aName);
        }
      }
      if (aChildren != nullptr)
      {
        XFree(aChildren);
      }
      return aFound;
    }

  private:
    PrivateDisplay myScreen;
    Display* myDisplay = nullptr;
    ::Window myMainWindow = 0;
  };

  bool isSnapBlue(QRgb thePixel)
  {
    // The preview's border colour, #00aae6.
    return qRed(thePixel) < 40 && std::abs(qGreen(thePixel) - 0xaa) < 40 && std::abs(qBlue(thePixel) - 0xe6) < 40;
  }

  // The real program with a model, driven with the mouse on its own screen:
  // an edge drag resizes, a title-bar drag to the top row shows the preview
  // and the release fills the screen, a double click restores the window and
  // a later click in the view leaves it windowed.
  TEST(KisoApplicationQtUserTest, ResizeSnapAndRestoreWithTheMouse)
  {
    UserSession aSession;
    QString anError;
    ASSERT_TRUE(aSession.Start("/usr/share/opencascade/data/step/screw.step", anError)) << anError.toStdString();
    // The model is read and shown before the window is handled.
    EXPECT_TRUE(TaskTestSupport::WaitUntil(
      [&]() { return TestKit::ShowsModel(aSession.GrabScreen().copy(aSession.MainGeometry())); }, 30000));
    const QRect aStart = aSession.MainGeometry();
    ASSERT_FALSE(aStart.isEmpty());
    ASSERT_LT(aStart.right() + 100, 1280) << "the window leaves no room to grow";

    // Right edge, 100 pixels out.
    const QPoint anEdge(aStart.right() - 1, aStart.center().y());
    ASSERT_TRUE(aSession.MoveTo(anEdge));
    ASSERT_TRUE(aSession.Xdotool({"mousedown", "1"}));
    for (int aStep = 1; aStep <= 5; ++aStep)
    {
      aSession.MoveTo(anEdge + QPoint(20 * aStep, 0));
    }
    ASSERT_TRUE(aSession.Xdotool({"mouseup", "1"}));
    const QRect aWider(aStart.topLeft(), aStart.size() + QSize(100, 0));
    ASSERT_TRUE(aSession.MainSettlesAt(aWider)) << "width " << aSession.MainGeometry().width();

    // A plain title-bar drag keeps the new place as the normal geometry.
    QPoint aTitle = aWider.topLeft() + QPoint(900, 30);
    aSession.MoveTo(aTitle);
    aSession.Xdotool({"mousedown", "1"});
    for (int aStep = 1; aStep <= 4; ++aStep)
    {
      aSession.MoveTo(aTitle - QPoint(5 * aStep, 5 * aStep));
    }
    aSession.Xdotool({"mouseup", "1"});
    const QRect aNormal = aWider.translated(-20, -20);
    ASSERT_TRUE(aSession.MainSettlesAt(aNormal));

    // To the top row: the preview frames the whole screen.
    aTitle = aNormal.topLeft() + QPoint(900, 30);
    aSession.MoveTo(aTitle);
    aSession.Xdotool({"mousedown", "1"});
    for (int aY = aTitle.y() - 20; aY > 0; aY -= 20)
    {
      aSession.MoveTo(QPoint(aTitle.x(), aY));
    }
    aSession.MoveTo(QPoint(aTitle.x(), 0));
    aSession.MoveTo(QPoint(aTitle.x() + 10, 0));
    const auto isPreview = [](const QImage& theShot)
    {
      return !theShot.isNull() && isSnapBlue(theShot.pixel(640, 1)) && isSnapBlue(theShot.pixel(1, 400))
             && isSnapBlue(theShot.pixel(1278, 400)) && isSnapBlue(theShot.pixel(640, 798));
    };
    QImage aShot;
    TaskTestSupport::WaitUntil([&]() { return isPreview(aShot = aSession.GrabScreen()); }, 10000);
    ASSERT_FALSE(aShot.isNull());
    EXPECT_TRUE(isPreview(aShot)) << "no preview border; screen saved as "
                                  << [&]()
    {
      const QString aFile = TestFolders::Root() + "/../frameless_preview.png";
      aShot.save(aFile);
      return aFile.toStdString();
    }();

    // Only the frame is drawn: without a compositor a window over the whole
    // screen would hide the main window under a black rectangle.
    const QPoint aBelow = aSession.MainGeometry().center();
    EXPECT_GT(qGray(aShot.pixel(aBelow)), 40) << "the preview hides the window under it";

    // The release fills the screen.
    aSession.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(aSession.MainSettlesAt(QRect(0, 0, 1280, 800))) << "after the release";

    // A double click on the title bar restores the normal geometry.
    aSession.MoveTo(QPoint(900, 30));
    aSession.Xdotool({"click", "--repeat", "2", "--delay", "100", "1"});
    EXPECT_TRUE(aSession.MainSettlesAt(aNormal)) << "after the double click";

    // A click in the view leaves it so. Without a window manager full screen
    // is a state, not a size: a title-bar drag tells, as it would restore a
    // full-screen window first instead of just moving it.
    aSession.MoveTo(aNormal.center());
    aSession.Xdotool({"click", "1"});
    QThread::msleep(700);
    EXPECT_EQ(aSession.MainGeometry(), aNormal) << "after a click in the view";
    aTitle = aNormal.topLeft() + QPoint(900, 30);
    aSession.MoveTo(aTitle);
    aSession.Xdotool({"mousedown", "1"});
    aSession.MoveTo(aTitle + QPoint(5, 5));
    aSession.MoveTo(aTitle + QPoint(10, 10));
    aSession.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(aSession.MainSettlesAt(aNormal.translated(10, 10))) << "the window was not windowed";

    aSession.Disconnect();
    ASSERT_TRUE(aSession.Screen().CloseMainWindow());
    EXPECT_TRUE(aSession.Screen().WaitForExit(TestWaits::Ms(20000)));
    EXPECT_EQ(aSession.Screen().Process().exitCode(), 0);
  }
}
