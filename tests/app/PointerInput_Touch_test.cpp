// Touch points: one finger turns, two pinch, pan and twist, and the last one
// lifted commits on request.

#include "app/PointerInput.h"

#include "support/PointerInputFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace PointerInputKit;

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
