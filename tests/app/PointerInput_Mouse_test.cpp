// Mouse buttons, drags, hover and the wheel: the gesture each one starts and
// what it leaves for the frame.

#include "app/PointerInput.h"

#include "support/PointerInputFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace PointerInputKit;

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
