// Whole gestures into the GUI buffer and the controller's operations, hover
// points, mouse look and raw motion, and the rendering step's picks, hovers
// and rubber band.

#include "app/PointerInput.h"

#include "support/PointerInputFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

#include <functional>
#include <vector>

using namespace PointerInputKit;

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
