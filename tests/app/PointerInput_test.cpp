#include "app/PointerInput.h"

#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QQuickItem>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

//! Pixels in failure messages as "(x, y)".
void PrintTo(const Graphic3d_Vec2i& thePixel, std::ostream* theStream)
{
  *theStream << "(" << thePixel.x() << ", " << thePixel.y() << ")";
}

// Pointer, wheel and touch gestures driven through a fake controller: what
// each one records in the GUI buffer for the render thread, which controller
// operations it calls, and what the synchronisation and rendering steps make
// of the requests. The viewer has a context and a view but no display.
namespace
{
  //! The controller as the pointer input sees it, recording each call.
  class FakeHost : public PointerInputHost
  {
  public:
    FakeHost()
    {
      Viewer.createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      Viewer.createAisContext();
      Viewer.view = new OcctView(Viewer.viewer, V3d_ORTHOGRAPHIC);
    }

    OcctViewer& InputViewer() override { return Viewer; }
    QRecursiveMutex& InputMutex() override { return Mutex; }
    const OptionState& InputOptions() const override { return Options; }
    bool IsPointerBlocked() const override { return IsBlocked; }
    bool HasInputWindow() const override { return HasWindow; }
    double ViewPixelRatio() const override { return Ratio; }
    double ThresholdScale() const override { return Threshold; }
    void RequestFrame() override { ++Frames; }
    double WheelScale() const override { return Scale; }
    void WheelZoom(double theX, double theY, double theDelta) override { Zooms.push_back({theX, theY, theDelta}); }
    void GrabMouse(QQuickItem* theTarget) override { Grabbed.push_back(theTarget); }
    void ReleaseMouseGrab() override { ++GrabReleases; }
    bool CursorPlace(QRect& theWindow, QPoint& theCursor) const override
    {
      theWindow = WindowRect;
      theCursor = Cursor;
      return HasWindow;
    }
    void MoveCursor(const QPoint& thePosition) override
    {
      Cursor = thePosition;
      CursorMoves.push_back(thePosition);
    }
    const opencascade::handle<ClipPlanePrs>& SectionPlane() const override { return Plane; }
    void FlipSectionPlane(bool) override { ++Flips; }
    Bnd_Box SectionBox() const override { return Bnd_Box(); }
    void MoveSectionPlane(double) override { ++PlaneMoves; }
    void ClickedOnEmptySpace() override { ++Clicks; }
    void FitSelection() override { ++Fits; }
    void PublishSelection(bool theIsAdded, bool theIsArea) override { Published.push_back({theIsAdded, theIsArea}); }
    bool UpdateMeasureHover() override { return IsMeasuring; }
    void RemoveMeasureHover() override { ++MeasureRemovals; }
    void SectionPlaneHovered(bool theIsHovered) override { PlaneHovers.push_back(theIsHovered); }
    void SetCursorHidden(bool theToHide) override { IsCursorHidden = theToHide; }

    OcctViewer Viewer;
    QRecursiveMutex Mutex;
    OptionState Options;
    opencascade::handle<ClipPlanePrs> Plane = new ClipPlanePrs();
    bool IsBlocked = false;
    bool HasWindow = false; // as a controller before its window comes
    double Ratio = 1.0;
    double Threshold = 1.0;
    double Scale = 1.0;
    QRect WindowRect{0, 0, 640, 480};
    QPoint Cursor{320, 240};
    bool IsMeasuring = false;
    bool IsCursorHidden = false;

    int Frames = 0, GrabReleases = 0, Flips = 0, PlaneMoves = 0, Clicks = 0, Fits = 0, MeasureRemovals = 0;
    std::vector<QQuickItem*> Grabbed;
    std::vector<QPoint> CursorMoves;
    std::vector<std::pair<bool, bool>> Published;
    std::vector<bool> PlaneHovers;
    std::vector<std::array<double, 3>> Zooms; //!< (x, y, delta) of each WheelZoom
  };

  const PointerInput::MouseSource THE_PRECISE = PointerInput::MouseSource_PreciseDevice;
  const PointerInput::MouseSource THE_EMULATED = PointerInput::MouseSource_Emulated;

  class PointerInputTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      Reset();
    }

    //! A fresh host and input, as a controller just made.
    void Reset()
    {
      myInput.reset();
      myHost.reset(new FakeHost());
      myInput.reset(new PointerInput(*myHost));
    }

    OcctViewInputBuffer& Gui() { return myHost->Viewer.viewInput.guiBuffer; }

    //! One frame's hand-over with the frame's one-shot requests dropped first.
    OcctViewInputBuffer& Sync()
    {
      myHost->Viewer.viewInput.frameBuffer.ResetRequests();
      myInput->processTouchInput();
      return myHost->Viewer.viewInput.frameBuffer;
    }

    //! The hand-over and the rendering step of one frame.
    OcctViewInputBuffer& Frame()
    {
      OcctViewInputBuffer& aFrame = Sync();
      QMutexLocker aLocker(&myHost->Mutex);
      myInput->processViewInput();
      return aFrame;
    }

    std::unique_ptr<FakeHost> myHost;
    std::unique_ptr<PointerInput> myInput;
  };
}

TEST_F(PointerInputTest, ButtonsChooseGesturePickAndClick)
{
  struct Case
  {
    const char* Name;
    int Buttons;
    int Modifiers;
    PointerInput::MouseSource Source;
    int Mode;
    PointerInput::MouseGesture Gesture;
    int SelectionKind;
    bool IsAdd;
    int Clicks;
  };
  const int L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
  const int S = Qt::ShiftModifier, C = Qt::ControlModifier;
  const PointerInput::MouseGesture None = PointerInput::MouseGesture_None;
  const PointerInput::MouseGesture Rot = PointerInput::MouseGesture_Rotate;
  const PointerInput::MouseGesture Pan = PointerInput::MouseGesture_Pan;
  const Case aCases[] = {
    {"middle rotates", M, 0, THE_PRECISE, 0, Rot, 0, false, 0},
    {"middle from touch", M, 0, THE_EMULATED, 0, Rot, 0, false, 0},
    {"shift middle pans", M, S, THE_PRECISE, 0, Pan, 0, false, 0},
    {"shift middle in flight", M, S, THE_PRECISE, 1, Rot, 0, false, 0},
    {"middle in walk", M, 0, THE_PRECISE, 2, None, 0, false, 0},
    {"control middle", M, C, THE_PRECISE, 0, None, 0, false, 0},
    {"left picks and clicks", L, 0, THE_PRECISE, 0, None, 1, false, 1},
    {"control left adds", L, C, THE_PRECISE, 0, None, 1, true, 1},
    {"right picks, no click", R, 0, THE_PRECISE, 0, None, 1, false, 0},
  };
  for (const Case& aCase : aCases)
  {
    Reset();
    myHost->Viewer.navigation.navigationMode = aCase.Mode;
    myInput->mouseButtonPressed(QPoint(40, 30), aCase.Buttons, aCase.Modifiers, aCase.Source);
    EXPECT_EQ(myInput->ActiveGesture(), aCase.Gesture) << aCase.Name;
    EXPECT_EQ(Gui().selectionKind, aCase.SelectionKind) << aCase.Name;
    EXPECT_EQ(Gui().toAddToSelection, aCase.IsAdd) << aCase.Name;
    EXPECT_EQ(myHost->Clicks, aCase.Clicks) << aCase.Name;

    // The release ends any gesture and a middle release picks nothing.
    Gui().selectionKind = 0;
    myInput->mouseButtonReleased(QPoint(40, 30), 0, aCase.Modifiers, aCase.Source, false);
    EXPECT_EQ(myInput->ActiveGesture(), None) << aCase.Name;
    EXPECT_EQ(Gui().selectionKind, 0) << aCase.Name;
  }
}

TEST_F(PointerInputTest, DragsRotateAndPanPastTheirThresholds)
{
  struct Case
  {
    const char* Name;
    int Modifiers;
    PointerInput::MouseSource Source;
    double OrbitAccel;
    QPoint Move;
    bool ToRotate;
    Graphic3d_Vec2d Target;
    bool ToPan;
  };
  const Case aCases[] = {
    // T is 1 here: touch needs more than 6 pixels to turn, a mouse none.
    {"emulated 5 px", 0, THE_EMULATED, 1.0, QPoint(105, 100), false, Graphic3d_Vec2d(0, 0), false},
    {"emulated 7 px", 0, THE_EMULATED, 1.0, QPoint(107, 100), true, Graphic3d_Vec2d(107, 100), false},
    {"precise 5 px", 0, THE_PRECISE, 1.0, QPoint(105, 100), true, Graphic3d_Vec2d(105, 100), false},
    {"precise with gain", 0, THE_PRECISE, 2.0, QPoint(105, 90), true, Graphic3d_Vec2d(110, 80), false},
    {"emulated pan 3 px", Qt::ShiftModifier, THE_EMULATED, 1.0, QPoint(103, 100), false, Graphic3d_Vec2d(0, 0), false},
    {"precise pan", Qt::ShiftModifier, THE_PRECISE, 1.0, QPoint(103, 100), false, Graphic3d_Vec2d(0, 0), true},
  };
  for (const Case& aCase : aCases)
  {
    Reset();
    myHost->Options.orbitFactor = aCase.OrbitAccel;
    myInput->mouseButtonPressed(QPoint(100, 100), Qt::MiddleButton, aCase.Modifiers, aCase.Source);
    myInput->mousePositionChanged(aCase.Move, Qt::MiddleButton, aCase.Modifiers, aCase.Source, nullptr);
    EXPECT_EQ(Gui().toRotate, aCase.ToRotate) << aCase.Name;
    if (aCase.ToRotate)
    {
      EXPECT_TRUE(Gui().toStartRotation) << aCase.Name;
      EXPECT_EQ(Gui().rotationStart, Graphic3d_Vec2d(100, 100)) << aCase.Name;
      EXPECT_EQ(Gui().rotationTarget, aCase.Target) << aCase.Name;
    }
    EXPECT_EQ(Gui().toPan, aCase.ToPan) << aCase.Name;
    // A drag requests no hover detection.
    EXPECT_FALSE(Gui().toMoveTo) << aCase.Name;
  }
}

TEST_F(PointerInputTest, PanDeltasMergeUntilTheFrameTakesThem)
{
  myInput->mouseButtonPressed(QPoint(100, 100), Qt::MiddleButton, Qt::ShiftModifier, THE_PRECISE);
  myInput->mousePositionChanged(QPoint(110, 100), Qt::MiddleButton, Qt::ShiftModifier, THE_PRECISE, nullptr);
  myInput->mousePositionChanged(QPoint(110, 120), Qt::MiddleButton, Qt::ShiftModifier, THE_PRECISE, nullptr);
  EXPECT_TRUE(Gui().toPan);
  // x right, y up.
  EXPECT_EQ(Gui().panDelta, Graphic3d_Vec2i(10, -20));

  const OcctViewInputBuffer& aFrame = Sync();
  EXPECT_TRUE(aFrame.toPan);
  EXPECT_EQ(aFrame.panDelta, Graphic3d_Vec2i(10, -20));
  EXPECT_FALSE(Gui().toPan);
  myInput->mousePositionChanged(QPoint(115, 120), Qt::MiddleButton, Qt::ShiftModifier, THE_PRECISE, nullptr);
  EXPECT_EQ(Gui().panDelta, Graphic3d_Vec2i(5, 0));
}

TEST_F(PointerInputTest, HoverIsRequestedOnlyWithoutButtonsOutsideWalk)
{
  struct Case
  {
    int Buttons;
    int Mode;
    bool ToMoveTo;
  };
  const Case aCases[] = {{0, 0, true}, {0, 1, true}, {Qt::LeftButton, 0, false}, {0, 2, false}};
  for (const Case& aCase : aCases)
  {
    Reset();
    myHost->Viewer.navigation.navigationMode = aCase.Mode;
    myInput->mousePositionChanged(QPoint(12, 34), aCase.Buttons, 0, THE_EMULATED, nullptr);
    EXPECT_EQ(Gui().toMoveTo, aCase.ToMoveTo) << aCase.Buttons << " " << aCase.Mode;
    if (aCase.ToMoveTo)
    {
      EXPECT_EQ(Gui().moveToPoint, Graphic3d_Vec2i(12, 34));
    }
  }
}

TEST_F(PointerInputTest, WheelStepsMergeAtOnePointAndBadNumbersAreIgnored)
{
  const double aNaN = std::numeric_limits<double>::quiet_NaN();
  const double anInf = std::numeric_limits<double>::infinity();
  myInput->UpdateZoom(10.0, 20.0, 50.0);
  myInput->UpdateZoom(10.4, 20.0, 25.0); // the same pixel
  myInput->UpdateZoom(aNaN, 20.0, 50.0);
  myInput->UpdateZoom(10.0, anInf, 50.0);
  myInput->UpdateZoom(10.0, 20.0, -anInf);
  myInput->UpdateZoom(-5.0, 3.0, 10.0); // about the centre
  myInput->UpdateZoom(3.0, -1.0, 5.0);  // about the centre, merged
  myInput->UpdateZoom(1.0e300, 1.0e300, 1.0);

  const std::vector<ZoomParameters>& aSteps = Gui().zoomSteps;
  ASSERT_EQ(aSteps.size(), 3u);
  EXPECT_EQ(aSteps[0].x, 10);
  EXPECT_EQ(aSteps[0].y, 20);
  EXPECT_DOUBLE_EQ(aSteps[0].delta, 75.0);
  EXPECT_EQ(aSteps[1].x, -1);
  EXPECT_EQ(aSteps[1].y, -1);
  EXPECT_DOUBLE_EQ(aSteps[1].delta, 15.0);
  EXPECT_GT(aSteps[2].x, 0);
  EXPECT_GT(aSteps[2].y, 0);

  // Touch and polygon points: non-finite numbers leave no trace either.
  myInput->AddTouchPoint(1, aNaN, 0.0, false);
  myInput->UpdateTouchPoint(2, 0.0, anInf);
  EXPECT_TRUE(myInput->State().touchPoints.empty());
  myInput->AddPntForPolySelection(anInf, 1.0);
  EXPECT_EQ(Gui().selectionKind, 0);
  EXPECT_TRUE(Gui().selectionPoints.empty());
}

// A wheel notch (120) is 15 degrees of the wheel: a zoom step of 15 times
// the theme's scale through the controller, or with Control a twist of 3
// degrees about the pointer made of the two-finger gesture's touch points.
TEST_F(PointerInputTest, WheelZoomsScaledOrTwistsAboutThePointer)
{
  struct Case
  {
    const char* Name;
    int Modifiers;
    int AngleDelta;
    double Zoom;     //!< expected zoom delta; 0: no zoom step
    double TwistDeg; //!< expected twist; 0: no twist
  };
  const Case THE_CASES[] = {
    {"notch away", 0, 120, 22.5, 0.0},
    {"notch back", 0, -120, -22.5, 0.0},
    {"half notch", Qt::AltModifier, 60, 11.25, 0.0},
    {"Shift", Qt::ShiftModifier, 120, 0.0, 0.0},
    {"Control", Qt::ControlModifier, 120, 0.0, 3.0},
    {"Control back", Qt::ControlModifier, -120, 0.0, -3.0},
    {"Control+Shift", Qt::ControlModifier | Qt::ShiftModifier, 240, 0.0, 6.0},
  };
  const Graphic3d_Vec2d aCentre(400.0, 300.0);
  for (const Case& aCase : THE_CASES)
  {
    Reset();
    myHost->Scale = 1.5;
    myHost->Options.isZRotation = true;
    // A finger already down: a twist takes its place.
    myInput->AddTouchPoint(5, 10.0, 10.0, false);
    Sync();
    myInput->wheelTurned(aCentre.x(), aCentre.y(), QPoint(0, aCase.AngleDelta), aCase.Modifiers);

    if (aCase.Zoom != 0.0)
    {
      ASSERT_EQ(myHost->Zooms.size(), 1u) << aCase.Name;
      EXPECT_EQ(myHost->Zooms[0], (std::array<double, 3>{400.0, 300.0, aCase.Zoom})) << aCase.Name;
    }
    else
    {
      EXPECT_TRUE(myHost->Zooms.empty()) << aCase.Name;
    }
    const std::map<int, PointerInput::TouchPoint>& aTouch = myInput->State().touchPoints;
    if (aCase.TwistDeg == 0.0)
    {
      EXPECT_EQ(aTouch.size(), 1u) << aCase.Name;
      EXPECT_EQ(aTouch.count(5), 1u) << aCase.Name;
      EXPECT_FALSE(Sync().toRotateZ) << aCase.Name;
      continue;
    }

    ASSERT_EQ(aTouch.size(), 2u) << aCase.Name;
    const Graphic3d_Vec2d THE_FROM[2] = {aCentre * 0.9, aCentre * 1.1};
    int anIndex = 0;
    for (const auto& aPoint : aTouch)
    {
      EXPECT_EQ(aPoint.first, anIndex + 1) << aCase.Name;
      EXPECT_EQ(aPoint.second.from, THE_FROM[anIndex]) << aCase.Name;
      const Graphic3d_Vec2d aFrom = aPoint.second.from - aCentre;
      const Graphic3d_Vec2d aTo = aPoint.second.to - aCentre;
      const double anAngle = std::atan2(aFrom.x() * aTo.y() - aFrom.y() * aTo.x(), aFrom.Dot(aTo)) * 180.0 / M_PI;
      EXPECT_NEAR(anAngle, aCase.TwistDeg, 1.0e-9) << aCase.Name;
      EXPECT_NEAR(aTo.Modulus(), aFrom.Modulus(), 1.0e-9) << aCase.Name;
      ++anIndex;
    }
    // The frame turns the view by the same angle, and neither zooms nor pans.
    const OcctViewInputBuffer& aFrame = Sync();
    EXPECT_TRUE(aFrame.toRotateZ) << aCase.Name;
    EXPECT_NEAR(aFrame.zRotationAngle, aCase.TwistDeg * M_PI / 180.0, 1.0e-9) << aCase.Name;
    EXPECT_TRUE(aFrame.zoomSteps.empty()) << aCase.Name;
    EXPECT_FALSE(aFrame.toPan) << aCase.Name;
  }
}

TEST_F(PointerInputTest, OneFingerTurnsPastSixPixels)
{
  myInput->AddTouchPoint(0, 100.0, 100.0, false);
  OcctViewInputBuffer& aFrame = Sync();
  EXPECT_TRUE(aFrame.toStartRotation);
  EXPECT_EQ(aFrame.rotationStart, Graphic3d_Vec2d(100.0, 100.0));
  EXPECT_FALSE(aFrame.toRotate);

  // Below the threshold the motion accumulates over frames.
  myInput->UpdateTouchPoint(0, 104.0, 100.0);
  EXPECT_FALSE(Sync().toRotate);
  myInput->UpdateTouchPoint(0, 104.0, 103.0);
  EXPECT_TRUE(Sync().toRotate);
  EXPECT_EQ(aFrame.rotationTarget, Graphic3d_Vec2d(104.0, 103.0));
  EXPECT_FALSE(aFrame.toStartRotation);
}

TEST_F(PointerInputTest, TwoFingersPinchPanAndTwist)
{
  struct Case
  {
    const char* Name;
    double AngleDeg; //!< both fingers turn about their centre
    double Spread;   //!< distance gained
    double Shift;    //!< both fingers move right
    bool ZRotation;
    bool ToTwist;
    bool ToZoom;
    bool ToPan;
  };
  const Case aCases[] = {
    {"pinch only", 0.0, 10.0, 0.0, true, false, true, false},
    {"small spread", 0.0, 5.0, 0.0, true, false, false, false},
    {"1 degree, pinch", 1.0, 10.0, 0.0, true, false, true, false},
    {"3 degrees", 3.0, 0.0, 0.0, true, true, false, false},
    {"3 degrees, disabled", 3.0, 0.0, 0.0, false, false, false, false},
    {"pan", 0.0, 0.0, 5.0, false, false, false, true},
    {"pan below 4", 0.0, 0.0, 3.0, false, false, false, false},
  };
  for (const Case& aCase : aCases)
  {
    Reset();
    myHost->Options.isZRotation = aCase.ZRotation;
    const double aHalf = 50.0;
    myInput->AddTouchPoint(3, 150.0 - aHalf, 100.0, false);
    myInput->AddTouchPoint(7, 150.0 + aHalf, 100.0, false);
    Sync();

    const double anAngle = aCase.AngleDeg * M_PI / 180.0;
    const double aNewHalf = aHalf + aCase.Spread * 0.5;
    const double aDx = aNewHalf * std::cos(anAngle), aDy = aNewHalf * std::sin(anAngle);
    myInput->UpdateTouchPoint(3, 150.0 - aDx + aCase.Shift, 100.0 - aDy);
    myInput->UpdateTouchPoint(7, 150.0 + aDx + aCase.Shift, 100.0 + aDy);
    const OcctViewInputBuffer& aFrame = Sync();
    EXPECT_EQ(aFrame.toRotateZ, aCase.ToTwist) << aCase.Name;
    if (aCase.ToTwist)
    {
      EXPECT_NEAR(aFrame.zRotationAngle, anAngle, 1.0e-9) << aCase.Name;
    }
    ASSERT_EQ(aFrame.zoomSteps.size(), aCase.ToZoom ? 1u : 0u) << aCase.Name;
    if (aCase.ToZoom)
    {
      EXPECT_EQ(aFrame.zoomSteps[0].x, 150) << aCase.Name;
      EXPECT_EQ(aFrame.zoomSteps[0].y, 100) << aCase.Name;
      EXPECT_NEAR(aFrame.zoomSteps[0].delta, aCase.Spread * 0.13, 1.0e-9) << aCase.Name;
    }
    EXPECT_EQ(aFrame.toPan, aCase.ToPan) << aCase.Name;
    if (aCase.ToPan)
    {
      EXPECT_EQ(aFrame.panDelta, Graphic3d_Vec2i(int(aCase.Shift), 0)) << aCase.Name;
    }
    EXPECT_FALSE(aFrame.toRotate) << aCase.Name;
  }
}

TEST_F(PointerInputTest, OnlyTheLastRemovedTouchPointCommitsOnRequest)
{
  struct Case
  {
    const char* Name;
    std::vector<std::pair<int, bool>> Removals;
    bool ToCommit;
    size_t Left;
  };
  const Case aCases[] = {
    {"unknown id", {{5, true}}, false, 2},
    {"first of two", {{0, true}}, false, 1},
    {"both, last with commit", {{0, false}, {1, true}}, true, 0},
    {"both, last without commit", {{0, true}, {1, false}}, false, 0},
    {"all at once", {{-1, true}}, true, 0},
  };
  for (const Case& aCase : aCases)
  {
    Reset();
    myInput->AddTouchPoint(0, 10.0, 10.0, false);
    myInput->AddTouchPoint(1, 50.0, 10.0, false);
    myInput->UpdateTouchPoint(1, 60.0, 10.0);
    for (const auto& aRemoval : aCase.Removals)
    {
      myInput->RemoveTouchPoint(aRemoval.first, aRemoval.second);
    }
    EXPECT_EQ(Gui().toCommitSelection, aCase.ToCommit) << aCase.Name;
    EXPECT_EQ(myInput->State().touchPoints.size(), aCase.Left) << aCase.Name;
    if (aCase.Left == 1)
    {
      // The remaining finger restarts the one-finger turn where it is.
      EXPECT_TRUE(myInput->State().rotationStartPending) << aCase.Name;
      EXPECT_EQ(myInput->State().touchStart, Graphic3d_Vec2d(50.0, 10.0)) << aCase.Name;
    }
  }
}

// A table of whole gestures: what lands in the GUI buffer and which
// controller operations each one calls.
TEST_F(PointerInputTest, GesturesFillTheGuiBufferAndCallTheController)
{
  struct Case
  {
    const char* Name;
    bool HasWindow;
    double Ratio;
    bool IsBlocked;
    std::function<void(PointerInput&)> Drive;
    int SelectionKind;
    std::vector<Graphic3d_Vec2i> Points;
    size_t ZoomSteps;
    bool ToRotate;
    bool ToMoveTo;
    bool ToCommit;
    int Clicks;
    int Fits;
    bool AsksForFrame;
  };
  const int L = Qt::LeftButton, M = Qt::MiddleButton;
  using V = Graphic3d_Vec2i;
  const Case aCases[] = {
    {"left click",
     false,
     1.0,
     false,
     [L](PointerInput& theIn)
     {
       theIn.mouseButtonPressed(QPoint(7, 8), L, 0, THE_PRECISE);
       theIn.mouseButtonReleased(QPoint(7, 8), 0, 0, THE_PRECISE, false);
     },
     1,
     {V(7, 8)},
     0,
     false,
     false,
     false,
     1,
     0,
     true},
    {"left click at ratio 2",
     true,
     2.0,
     false,
     [L](PointerInput& theIn) { theIn.mouseButtonPressed(QPoint(7, 8), L, 0, THE_PRECISE); },
     1,
     {V(14, 16)},
     0,
     false,
     false,
     false,
     1,
     0,
     true},
    {"middle drag",
     false,
     1.0,
     false,
     [M](PointerInput& theIn)
     {
       theIn.mouseButtonPressed(QPoint(10, 10), M, 0, THE_PRECISE);
       theIn.mousePositionChanged(QPoint(30, 10), M, 0, THE_PRECISE, nullptr);
     },
     0,
     {},
     0,
     true,
     false,
     false,
     0,
     0,
     true},
    {"press, move and release while blocked",
     false,
     1.0,
     true,
     [M](PointerInput& theIn)
     {
       theIn.mouseButtonPressed(QPoint(10, 10), M, 0, THE_PRECISE);
       theIn.mousePositionChanged(QPoint(30, 10), M, 0, THE_PRECISE, nullptr);
       theIn.mousePositionChanged(QPoint(40, 10), 0, 0, THE_PRECISE, nullptr);
       theIn.mouseButtonDoubleClicked();
       theIn.mouseButtonReleased(QPoint(30, 10), 0, 0, THE_PRECISE, true);
     },
     0,
     {},
     0,
     false,
     false,
     false,
     0,
     0,
     false},
    {"double click off the plane fits",
     false,
     1.0,
     false,
     [](PointerInput& theIn) { theIn.mouseButtonDoubleClicked(); },
     0,
     {},
     0,
     false,
     false,
     false,
     0,
     1,
     false},
    {"hover",
     true,
     1.5,
     false,
     [](PointerInput& theIn) { theIn.mousePositionChanged(QPoint(10, 20), 0, 0, THE_PRECISE, nullptr); },
     0,
     {},
     0,
     false,
     true,
     false,
     0,
     0,
     true},
    {"wheel",
     false,
     1.0,
     false,
     [](PointerInput& theIn)
     {
       theIn.UpdateZoom(5.0, 5.0, 50.0);
       theIn.UpdateZoom(6.0, 5.0, 50.0);
     },
     0,
     {},
     2,
     false,
     false,
     false,
     0,
     0,
     true},
    {"rubber band and its end",
     true,
     2.0,
     false,
     [](PointerInput& theIn)
     {
       theIn.DrawRubberBand(10.0, 20.0, 30.0, 40.0);
       theIn.RemoveTouchPoint(-1, true);
     },
     2,
     {V(20, 40), V(60, 80)},
     0,
     false,
     false,
     true,
     0,
     0,
     true},
    {"rubber band without a window",
     false,
     1.0,
     false,
     [](PointerInput& theIn) { theIn.DrawRubberBand(10.0, 20.0, 30.0, 40.0); },
     2,
     {},
     0,
     false,
     false,
     false,
     0,
     0,
     false},
    {"rubber band, bad number",
     true,
     1.0,
     false,
     [](PointerInput& theIn) { theIn.DrawRubberBand(10.0, std::nan(""), 30.0, 40.0); },
     2,
     {},
     0,
     false,
     false,
     false,
     0,
     0,
     false},
    {"polygon",
     false,
     1.0,
     false,
     [](PointerInput& theIn)
     {
       theIn.AddPntForPolySelection(1.0, 2.0);
       theIn.AddPntForPolySelection(3.0, 4.0);
       theIn.AddPntForPolySelection(5.0, 2.0);
     },
     3,
     {V(1, 2), V(3, 4), V(5, 2)},
     0,
     false,
     false,
     false,
     0,
     0,
     true},
    {"touch ends without commit",
     false,
     1.0,
     false,
     [](PointerInput& theIn)
     {
       theIn.AddTouchPoint(4, 10.0, 10.0, true);
       theIn.RemoveTouchPoint(4, false);
     },
     0,
     {},
     0,
     false,
     false,
     false,
     0,
     0,
     true},
  };
  for (const Case& aCase : aCases)
  {
    Reset();
    myHost->HasWindow = aCase.HasWindow;
    myHost->Ratio = aCase.Ratio;
    myHost->IsBlocked = aCase.IsBlocked;
    aCase.Drive(*myInput);
    EXPECT_EQ(Gui().selectionKind, aCase.SelectionKind) << aCase.Name;
    EXPECT_EQ(Gui().selectionPoints, aCase.Points) << aCase.Name;
    EXPECT_EQ(Gui().zoomSteps.size(), aCase.ZoomSteps) << aCase.Name;
    EXPECT_EQ(Gui().toRotate, aCase.ToRotate) << aCase.Name;
    EXPECT_EQ(Gui().toMoveTo, aCase.ToMoveTo) << aCase.Name;
    EXPECT_EQ(Gui().toCommitSelection, aCase.ToCommit) << aCase.Name;
    EXPECT_EQ(myHost->Clicks, aCase.Clicks) << aCase.Name;
    EXPECT_EQ(myHost->Fits, aCase.Fits) << aCase.Name;
    EXPECT_EQ(myHost->Frames > 0, aCase.AsksForFrame) << aCase.Name;
    EXPECT_EQ(myHost->Flips, 0) << aCase.Name;
    if (aCase.IsBlocked)
    {
      EXPECT_EQ(myInput->ActiveGesture(), PointerInput::MouseGesture_None) << aCase.Name;
    }
  }
}

TEST_F(PointerInputTest, HoverPointsScaleToViewPixels)
{
  myHost->Ratio = 1.5;
  myInput->mousePositionChanged(QPoint(10, 20), 0, 0, THE_PRECISE, nullptr);
  EXPECT_EQ(Gui().moveToPoint, Graphic3d_Vec2i(15, 30));
  myInput->UpdateZoom(10.0, 20.0, 1.0);
  EXPECT_EQ(Gui().zoomSteps.back().x, 15);
  EXPECT_EQ(Gui().zoomSteps.back().y, 30);
}

// Mouse-look: a precise device in walk mode grabs the mouse, starts the idle
// rotation, and a cursor near an edge jumps to the centre without a jump in
// the positions the view sees.
TEST_F(PointerInputTest, MouseLookHoldsTheCursorAndKeepsPositionsContinuous)
{
  myHost->HasWindow = true;
  myHost->Viewer.navigation.navigationMode = PointerInput::UiNavigateMode_FirstPersonWalk;
  QQuickItem aTarget;
  myHost->Cursor = QPoint(320, 240);
  myInput->mousePositionChanged(QPoint(100, 100), 0, 0, THE_PRECISE, &aTarget);
  EXPECT_EQ(myInput->ActiveGesture(), PointerInput::MouseGesture_RotateIdle);
  ASSERT_EQ(myHost->Grabbed.size(), 1u);
  EXPECT_EQ(myHost->Grabbed[0], &aTarget);
  EXPECT_TRUE(Gui().toStartRotation);
  EXPECT_EQ(Gui().rotationStart, Graphic3d_Vec2d(100, 100));
  EXPECT_TRUE(myHost->CursorMoves.empty());
  EXPECT_FALSE(Gui().toMoveTo) << "walk mode asks for no hover";

  // The cursor reaches the right margin (50 pixels): it jumps to the centre,
  // by -290 pixels, and the offset keeps the next position where it was.
  myHost->Cursor = QPoint(610, 240);
  myInput->mousePositionChanged(QPoint(120, 100), 0, 0, THE_PRECISE, &aTarget);
  ASSERT_EQ(myHost->CursorMoves.size(), 1u);
  EXPECT_EQ(myHost->CursorMoves[0], QPoint(319, 240));
  EXPECT_EQ(myInput->State().cursorOffset, Graphic3d_Vec2i(291, 0));
  EXPECT_EQ(Gui().rotationTarget, Graphic3d_Vec2d(120, 100));
  myInput->mousePositionChanged(QPoint(120 - 291 + 5, 100), 0, 0, THE_PRECISE, &aTarget);
  EXPECT_EQ(Gui().rotationTarget, Graphic3d_Vec2d(125, 100));

  // An emulated move ends mouse-look: the grab is released, the offset goes.
  myInput->mousePositionChanged(QPoint(50, 50), 0, 0, THE_EMULATED, nullptr);
  EXPECT_EQ(myInput->ActiveGesture(), PointerInput::MouseGesture_None);
  EXPECT_EQ(myHost->GrabReleases, 1);
  EXPECT_EQ(myInput->State().cursorOffset, Graphic3d_Vec2i(0, 0));
}

TEST_F(PointerInputTest, RawMotionStartsThenTurnsWithTheWalkGainUntilATouch)
{
  myHost->Options.walkMouseFactor = 2.0;
  myInput->applyRawMotion(RawMouseInput::Motion{7, 3.0, 1.0});
  EXPECT_EQ(myInput->ActiveGesture(), PointerInput::MouseGesture_RotateRawInput);
  EXPECT_TRUE(Gui().toStartRotation);
  EXPECT_FALSE(Gui().toRotate) << "the first report only starts the gesture";

  myInput->applyRawMotion(RawMouseInput::Motion{7, 3.0, 1.0});
  myInput->applyRawMotion(RawMouseInput::Motion{7, 2.0, -4.0});
  EXPECT_TRUE(Gui().toRotate);
  EXPECT_EQ(Gui().rotationTarget, Graphic3d_Vec2d(10.0, -6.0));

  // Another device starts over.
  Gui().toRotate = false;
  myInput->applyRawMotion(RawMouseInput::Motion{9, 5.0, 5.0});
  EXPECT_FALSE(Gui().toRotate);
  EXPECT_EQ(myInput->State().rawDevice, 9);

  // A touch ends the raw rotation and forgets the device.
  myInput->AddTouchPoint(0, 1.0, 1.0, false);
  EXPECT_EQ(myInput->ActiveGesture(), PointerInput::MouseGesture_None);
  EXPECT_EQ(myInput->State().rawDevice, -1);
}

// The rendering step: a pick publishes the selection, a hover reports the
// plane and the cursor, the band is shown and its commit removes it again.
TEST_F(PointerInputTest, RenderingStepPicksHoversAndCommitsTheBand)
{
  myInput->mouseButtonPressed(QPoint(7, 8), Qt::LeftButton, Qt::ControlModifier, THE_PRECISE);
  Frame();
  ASSERT_EQ(myHost->Published.size(), 1u);
  EXPECT_EQ(myHost->Published[0], std::make_pair(true, false));
  EXPECT_EQ(myHost->Viewer.lastHoverPoint, Graphic3d_Vec2i(7, 8));

  for (const bool isMeasuring : {true, false})
  {
    myHost->IsMeasuring = isMeasuring;
    myHost->PlaneHovers.clear();
    myInput->mousePositionChanged(QPoint(20 + int(isMeasuring), 30), 0, 0, THE_PRECISE, nullptr);
    Frame();
    EXPECT_EQ(myHost->PlaneHovers, std::vector<bool>({false})) << isMeasuring;
    EXPECT_EQ(myHost->IsCursorHidden, isMeasuring);
  }
  // A frame without a hover request removes the measuring's marker and shows the cursor.
  const int aRemovals = myHost->MeasureRemovals;
  myHost->IsMeasuring = true;
  Frame();
  EXPECT_EQ(myHost->MeasureRemovals, aRemovals + 1);
  EXPECT_FALSE(myHost->IsCursorHidden);

  // An open polygon of two points: shown as a band; its commit removes the
  // band and publishes an area selection that selected nothing (an area
  // selection itself needs a view with a window).
  Reset();
  myInput->AddPntForPolySelection(5.0, 5.0);
  myInput->AddPntForPolySelection(9.0, 9.0);
  Frame();
  const opencascade::handle<AIS_RubberBand>& aBand = myHost->Viewer.rubberBand;
  ASSERT_FALSE(aBand.IsNull());
  EXPECT_TRUE(myHost->Viewer.context->IsDisplayed(aBand));
  EXPECT_EQ(aBand->Points().Length(), 2);
  myInput->RemoveTouchPoint(-1, true);
  Frame();
  EXPECT_FALSE(myHost->Viewer.context->IsDisplayed(aBand));
  ASSERT_EQ(myHost->Published.size(), 1u);
  EXPECT_EQ(myHost->Published[0], std::make_pair(false, true));

  // A rectangle: four corners, (x, -y), shown again.
  myHost->HasWindow = true;
  myInput->DrawRubberBand(10.0, 20.0, 30.0, 40.0);
  Frame();
  EXPECT_TRUE(myHost->Viewer.context->IsDisplayed(aBand));
  ASSERT_EQ(aBand->Points().Length(), 4);
  EXPECT_EQ(aBand->Points().First(), Graphic3d_Vec2i(10, -20));
  EXPECT_EQ(aBand->Points().Value(3), Graphic3d_Vec2i(30, -40));
}
