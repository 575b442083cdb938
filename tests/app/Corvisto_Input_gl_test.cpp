#include "app/Corvisto.h"

#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <AIS_Shape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The rendering step of the input on a drawn window: picks, hover clicks,
// rubber bands and polygons on two boxes side by side, seen from the front.
namespace
{
  class InputGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      AppTest::SceneOptions anOptions;
      anOptions.renderLoop = "basic";
      anOptions.toMakeTree = false;
      anOptions.toWaitExposed = false; // frames are drawn until the view exists
      ASSERT_NO_FATAL_FAILURE(LoadScene(AppTest::ViewerOnlyScene().constData(), anOptions));
      for (int anIter = 0; anIter < 50 && myViewer->view.IsNull(); ++anIter)
      {
        Frame();
      }
      ASSERT_FALSE(myViewer->view.IsNull());

      QMutexLocker aLocker(&myViewer->Mutex());
      // The context does not triangulate by itself.
      const TopoDS_Shape aLeft = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape();
      const TopoDS_Shape aRight = BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 10, 10, 10).Shape();
      BRepMesh_IncrementalMesh(aLeft, 0.1);
      BRepMesh_IncrementalMesh(aRight, 0.1);
      myLeft = new AIS_Shape(aLeft);
      myRight = new AIS_Shape(aRight);
      for (const opencascade::handle<AIS_Shape>& aBox : {myLeft, myRight})
      {
        myViewer->context->Display(aBox, AIS_Shaded, 0, false);
      }
      myViewer->view->SetProj(V3d_Yneg);
      myViewer->view->FitAll(0.2, false);
      myViewer->view->ZFitAll();
      aLocker.unlock();
      Frame();
    }

    //! Asks for a frame and waits until it was drawn.
    void Frame()
    {
      QSignalSpy aSwapped(myWindow, &QQuickWindow::frameSwapped);
      myWindow->update();
      aSwapped.wait(TestWaits::LoadMs(3000));
    }

    //! Window pixel of a world point.
    QPoint Pixel(double theX, double theZ)
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      int anX = 0, anY = 0;
      myViewer->view->Convert(theX, 5.0, theZ, anX, anY);
      return QPoint(anX, anY);
    }

    //! Which boxes are selected: 1 left, 2 right.
    int Selected()
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      return (myViewer->context->IsSelected(myLeft) ? 1 : 0) | (myViewer->context->IsSelected(myRight) ? 2 : 0);
    }

    opencascade::handle<AIS_Shape> myLeft, myRight;
  };
}

TEST_F(InputGl, PicksReplaceAddAndClearOnEmptySpace)
{
  struct Case
  {
    const char* Name;
    double X, Z; //!< world point clicked
    int Modifiers;
    int Selected;
    int Clicks; //!< clickInViewer: a left press on empty space
  };
  const Case aCases[] = {
    {"left box", 5.0, 5.0, 0, 1, 0},
    {"control adds right", 25.0, 5.0, Qt::ControlModifier, 3, 0},
    {"control toggles left", 5.0, 5.0, Qt::ControlModifier, 2, 0},
    {"right box replaces", 25.0, 5.0, 0, 2, 0},
    {"empty space clears", 15.0, 5.0, 0, 0, 1},
  };
  QSignalSpy aClicks(myViewer, &Corvisto::clickInViewer);
  for (const Case& aCase : aCases)
  {
    aClicks.clear();
    const QPoint aPnt = Pixel(aCase.X, aCase.Z);
    // Hover first: the press asks the context whether anything is detected.
    myViewer->mousePositionChanged(aPnt, 0, 0, PointerInput::MouseSource_PreciseDevice, QString(), nullptr);
    Frame();
    myViewer->mouseButtonPressed(aPnt, Qt::LeftButton, aCase.Modifiers, PointerInput::MouseSource_PreciseDevice,
                                 QString());
    myViewer->mouseButtonReleased(aPnt, 0, aCase.Modifiers, PointerInput::MouseSource_PreciseDevice, QString());
    Frame();
    EXPECT_EQ(Selected(), aCase.Selected) << aCase.Name;
    EXPECT_EQ(aClicks.count(), aCase.Clicks) << aCase.Name;
  }

  // A middle drag turns the view and leaves the selection alone.
  const QPoint aRight = Pixel(25.0, 5.0);
  myViewer->mouseButtonPressed(aRight, Qt::MiddleButton, 0, PointerInput::MouseSource_PreciseDevice, QString());
  myViewer->mousePositionChanged(aRight + QPoint(30, 0), Qt::MiddleButton, 0, PointerInput::MouseSource_PreciseDevice,
                                 QString(), nullptr);
  myViewer->mouseButtonReleased(aRight + QPoint(30, 0), 0, 0, PointerInput::MouseSource_PreciseDevice, QString());
  Frame();
  EXPECT_EQ(Selected(), 0);
}

TEST_F(InputGl, BandUpwardsTakesWhatItTouchesDownwardsWhatLiesInside)
{
  struct Case
  {
    const char* Name;
    bool IsUpwards;
    int Selected;
  };
  // The band covers the whole left box and half of the right one.
  const Case aCases[] = {{"downwards", false, 1}, {"upwards", true, 3}};
  const QPoint aTopLeft = Pixel(-2.0, 12.0);
  const QPoint aBottomRight = Pixel(25.0, -2.0);
  for (const Case& aCase : aCases)
  {
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->context->ClearSelected(false);
    }
    if (aCase.IsUpwards)
    {
      myViewer->DrawRubberBand(aTopLeft.x(), aBottomRight.y(), aBottomRight.x(), aTopLeft.y());
    }
    else
    {
      myViewer->DrawRubberBand(aTopLeft.x(), aTopLeft.y(), aBottomRight.x(), aBottomRight.y());
    }
    Frame();
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      ASSERT_FALSE(myViewer->rubberBand.IsNull()) << aCase.Name;
      EXPECT_TRUE(myViewer->context->IsDisplayed(myViewer->rubberBand)) << aCase.Name;
    }
    myViewer->RemoveTouchPoint(-1, true);
    Frame();
    EXPECT_EQ(Selected(), aCase.Selected) << aCase.Name;
    QMutexLocker aLocker(&myViewer->Mutex());
    EXPECT_FALSE(myViewer->context->IsDisplayed(myViewer->rubberBand)) << aCase.Name;
  }
}

TEST_F(InputGl, PolygonSelectsInsideAndDegeneratePolygonsAreSkipped)
{
  struct Case
  {
    const char* Name;
    std::vector<QPoint> Points;
    int Selected;
  };
  const QPoint aA = Pixel(-2.0, -2.0), aB = Pixel(12.0, -2.0), aC = Pixel(12.0, 12.0), aD = Pixel(-2.0, 12.0);
  const Case aCases[] = {
    {"around the left box", {aA, aB, aC, aD, aA}, 1},
    {"two distinct points", {aA, aC, aA, aC}, 1}, // no selection call: the previous one stays
    {"one point", {aB}, 1},
  };
  for (const Case& aCase : aCases)
  {
    for (const QPoint& aPnt : aCase.Points)
    {
      myViewer->AddPntForPolySelection(aPnt.x(), aPnt.y());
    }
    Frame();
    myViewer->RemoveTouchPoint(-1, true);
    Frame();
    EXPECT_EQ(Selected(), aCase.Selected) << aCase.Name;
  }
}

namespace
{
  //! Runs xdotool on the test's display; false when it could not run.
  bool RunXdotool(const QStringList& theArgs)
  {
    QProcess aTool;
    aTool.start(QStringLiteral("xdotool"), theArgs);
    return aTool.waitForStarted(TestWaits::LoadMs(5000)) && aTool.waitForFinished(TestWaits::LoadMs(5000))
           && aTool.exitStatus() == QProcess::NormalExit && aTool.exitCode() == 0;
  }

  //! Counts the mouse moves a window gets while it lives, and where the last went.
  class MouseMoveCounter : public QObject
  {
  public:
    explicit MouseMoveCounter(QWindow* theWindow)
    : myWindow(theWindow)
    {
      theWindow->installEventFilter(this);
    }
    ~MouseMoveCounter() override { myWindow->removeEventFilter(this); }
    int Count() const { return myCount; }
    //! Window point of the last move.
    QPoint Last() const { return myLast; }

  protected:
    bool eventFilter(QObject* theObject, QEvent* theEvent) override
    {
      if (theObject == myWindow && theEvent->type() == QEvent::MouseMove)
      {
        ++myCount;
        myLast = static_cast<QMouseEvent*>(theEvent)->pos();
      }
      return false;
    }

  private:
    QWindow* myWindow;
    int myCount = 0;
    QPoint myLast;
  };
}

TEST_F(InputGl, RawMotionTurnsInWalkModeWithTheGain)
{
  if (!PrivateDisplay::IsOwnDisplayChild())
  {
    PrivateDisplay::RunCurrentTestOnOwnDisplay();
    return;
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow));
  myWindow->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(myWindow));
  myViewer->setNavigationMode(PointerInput::UiNavigateMode_FirstPersonWalk);
  myViewer->OptionSwitches().walkMouseFactor = 2.0;
  OcctViewInputBuffer& aGui = myViewer->viewInput.guiBuffer;
  // Covered, the view leaves the requests in the GUI buffer for the test to read.
  myViewer->SetViewerIsOverlapped(true);

  // The first report starts the gesture; the following ones turn by the gain.
  ASSERT_TRUE(RunXdotool({"mousemove", "--sync", "240", "180"}));
  ASSERT_TRUE(RunXdotool({"mousemove_relative", "--", "5", "0"}));
  ASSERT_TRUE(TaskTestSupport::SpinUntilUnderLoad(
    [&] { return myViewer->ActiveGesture() == PointerInput::MouseGesture_RotateRawInput; }, 10000))
    << "no raw motion arrived";
  EXPECT_TRUE(aGui.toStartRotation);
  aGui.toRotate = false;
  ASSERT_TRUE(RunXdotool({"mousemove_relative", "--", "7", "-3"}));
  ASSERT_TRUE(TaskTestSupport::SpinUntilUnderLoad([&] { return aGui.toRotate; }, 10000));
  EXPECT_EQ(aGui.rotationTarget, Graphic3d_Vec2d(14.0, -6.0));

  // Off: pointer moves drive mouse-look again, raw reports are left alone.
  // The server sends a move's raw report before its pointer event, on the
  // same connection: once the window has the pointer event, a raw report
  // acted on would have turned the view.
  myViewer->OptionSwitches().toUseRawMouseInput = false;
  aGui.toRotate = false;
  MouseMoveCounter aMoves(myWindow);
  ASSERT_TRUE(RunXdotool({"mousemove_relative", "--", "7", "0"}));
  ASSERT_TRUE(TaskTestSupport::SpinUntilUnderLoad([&] { return aMoves.Count() > 0; }, 10000))
    << "the pointer move did not arrive";
  EXPECT_FALSE(aGui.toRotate);
}

TEST_F(InputGl, MouseLookKeepsTheCursorInsideAndPositionsContinuous)
{
  if (!PrivateDisplay::IsOwnDisplayChild())
  {
    PrivateDisplay::RunCurrentTestOnOwnDisplay();
    return;
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow));
  myViewer->setNavigationMode(PointerInput::UiNavigateMode_FirstPersonWalk);
  // Pointer moves, not raw reports, drive this mouse-look.
  myViewer->OptionSwitches().toUseRawMouseInput = false;
  const QRect aRect = myWindow->geometry();
  const QPoint aCentre = aRect.center();
  OcctViewInputBuffer& aGui = myViewer->viewInput.guiBuffer;

  struct Case
  {
    const char* Name;
    QPoint Cursor;   //!< window point of the cursor before the move
    QPoint Expected; //!< window point of the cursor after it
  };
  const QPoint aMid = aCentre - aRect.topLeft();
  const Case aCases[] = {
    {"well inside stays", aMid + QPoint(20, 10), aMid + QPoint(20, 10)},
    {"near the right edge", QPoint(aRect.width() - 30, 100), QPoint(aMid.x(), 100)},
    {"near the top edge", QPoint(100, 40), QPoint(100, aMid.y())},
    {"in a corner", QPoint(10, aRect.height() - 5), aMid},
  };
  MouseMoveCounter aMoves(myWindow);
  for (const Case& aCase : aCases)
  {
    // The pointer event of the move (and of the jumps before it) is in
    // before the test plays its own.
    const bool isMoved = QCursor::pos(myWindow->screen()) != aRect.topLeft() + aCase.Cursor;
    QCursor::setPos(myWindow->screen(), aRect.topLeft() + aCase.Cursor);
    ASSERT_TRUE(!isMoved || TaskTestSupport::SpinUntilUnderLoad([&] { return aMoves.Last() == aCase.Cursor; }, 5000))
      << aCase.Name << ": the pointer event of the move did not arrive";
    // The first move starts the mouse-look at its point.
    myViewer->mousePositionChanged(aCase.Cursor, 0, 0, PointerInput::MouseSource_PreciseDevice, QString(), nullptr);
    EXPECT_EQ(QCursor::pos(myWindow->screen()), aRect.topLeft() + aCase.Expected) << aCase.Name;

    // The next event comes from where the cursor now is, 3 pixels to the
    // right: the rotation goes on from the first point, 3 pixels further.
    const QPoint aNext = aCase.Expected + QPoint(3, 0);
    myViewer->mousePositionChanged(aNext, 0, 0, PointerInput::MouseSource_PreciseDevice, QString(), nullptr);
    EXPECT_TRUE(aGui.toRotate) << aCase.Name;
    EXPECT_EQ(aGui.rotationTarget, Graphic3d_Vec2d(aCase.Cursor.x() + 3, aCase.Cursor.y())) << aCase.Name;

    // Leaving mouse-look forgets the jumps.
    myViewer->mousePositionChanged(aNext, 0, 0, PointerInput::MouseSource_Emulated, QString(), nullptr);
    aGui.toRotate = false;
  }
}

TEST_F(InputGl, ThePlaneFlipsAtItsArrowAndOnDoubleClickAndFollowsADrag)
{
  // The plane between the boxes, normal +X, seen edge-on from the front.
  myViewer->setClipPlaneNormal("DX", 1);
  myViewer->setClipPlanePosition(0.0); // sizes the plane to the scene
  Frame();
  auto aNormalX = [this]()
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    return myViewer->clipPlanes->First()->ToPlane().Axis().Direction().X();
  };
  auto aLocationX = [this]()
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    return myViewer->clipPlanes->First()->ToPlane().Location().X();
  };
  auto aScreen = [this](const gp_XYZ& thePnt)
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    int anX = 0, anY = 0;
    myViewer->view->Convert(thePnt.X(), thePnt.Y(), thePnt.Z(), anX, anY);
    return QPoint(anX, anY);
  };
  // Middles of the light-blue arrow (the plane: drag) and of the black one
  // (its mirror about the base: flip), as last drawn.
  auto anArrowMiddle = [this](bool theIsBlack)
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    const gp_XYZ aBase = myViewer->Section().planePrs->ArrowBase().XYZ();
    const gp_XYZ aTip = myViewer->Section().planePrs->ArrowTip().XYZ();
    return aBase + (aTip - aBase) * (theIsBlack ? -0.5 : 0.5);
  };
  auto aHover = [this](const QPoint& thePnt)
  {
    myViewer->mousePositionChanged(thePnt, 0, 0, PointerInput::MouseSource_PreciseDevice, QString(), nullptr);
    Frame();
  };
  ASSERT_GT(aNormalX(), 0.5);
  const double aStartX = aLocationX();

  // Hovering the plane tells QML so; empty space does not.
  QSignalSpy aContains(myViewer, &Corvisto::clipPlaneContainsMouse);
  const gp_XYZ aGrab = anArrowMiddle(false);
  aHover(aScreen(aGrab));
  ASSERT_FALSE(aContains.isEmpty());
  EXPECT_TRUE(aContains.last().at(0).toBool());
  aHover(aScreen(aGrab + gp_XYZ(0.0, 0.0, 40.0)));
  EXPECT_FALSE(aContains.last().at(0).toBool());

  // A left drag on the plane moves it along its normal with the cursor and
  // picks nothing.
  aHover(aScreen(aGrab));
  myViewer->mouseButtonPressed(aScreen(aGrab), Qt::LeftButton, 0, PointerInput::MouseSource_PreciseDevice, QString());
  const QPoint aTarget = aScreen(aGrab + gp_XYZ(6.0, 0.0, 0.0));
  myViewer->mousePositionChanged(aTarget, Qt::LeftButton, 0, PointerInput::MouseSource_PreciseDevice, QString(),
                                 nullptr);
  myViewer->mouseButtonReleased(aTarget, 0, 0, PointerInput::MouseSource_PreciseDevice, QString());
  Frame();
  EXPECT_NEAR(aLocationX(), aStartX + 6.0, 0.5);
  EXPECT_GT(aNormalX(), 0.5);
  EXPECT_EQ(Selected(), 0);

  // A double click on the plane flips it in place.
  const double aMovedX = aLocationX();
  aHover(aScreen(anArrowMiddle(false)));
  myViewer->mouseButtonDoubleClicked(aScreen(anArrowMiddle(false)), Qt::LeftButton, 0,
                                     PointerInput::MouseSource_PreciseDevice, QString());
  Frame();
  EXPECT_LT(aNormalX(), -0.5);
  EXPECT_NEAR(aLocationX(), aMovedX, 1.0e-6);

  // A press on the black arrow flips it back instead of grabbing or picking.
  // The black arrow now lies where the light-blue one was: the hover must
  // leave that pixel first, a detection at an unchanged pixel is kept.
  const QPoint anArrow = aScreen(anArrowMiddle(true));
  aHover(anArrow + QPoint(0, 60));
  aHover(anArrow);
  myViewer->mouseButtonPressed(anArrow, Qt::LeftButton, 0, PointerInput::MouseSource_PreciseDevice, QString());
  myViewer->mousePositionChanged(anArrow + QPoint(40, 0), Qt::LeftButton, 0, PointerInput::MouseSource_PreciseDevice,
                                 QString(), nullptr);
  myViewer->mouseButtonReleased(anArrow + QPoint(40, 0), 0, 0, PointerInput::MouseSource_PreciseDevice, QString());
  Frame();
  EXPECT_GT(aNormalX(), 0.5);
  EXPECT_NEAR(aLocationX(), aMovedX, 1.0e-6);
  EXPECT_EQ(Selected(), 0);
}
