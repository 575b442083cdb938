#include "app/CmdApplyOption.h"
#include "app/Corvisto.h"
#include "models/TreeModel.h"

#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QApplication>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <thread>

// Pointer, wheel, touch and key handlers on a viewer without a display: what
// each one records for the render thread, and what the synchronisation step
// makes of touch points.
namespace
{
  class InputController : public Corvisto
  {
  public:
    InputController()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
    }

    InputState& Input() { return myInput; }
    void SetTreeModel(TreeModel* theModel) { myTreeModel = theModel; }

    //! One frame's hand-over with the frame's one-shot requests dropped first.
    OcctViewInputBuffer& Sync()
    {
      viewInput.frameBuffer.ResetRequests();
      processTouchInput();
      return viewInput.frameBuffer;
    }
  };

  const Corvisto::MouseSource THE_PRECISE = Corvisto::MouseSource_PreciseDevice;
  const Corvisto::MouseSource THE_EMULATED = Corvisto::MouseSource_Emulated;

  class CorvistoInput : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"input"});
      myCtrl.reset(new InputController());
    }

    OcctViewInputBuffer& Gui() { return myCtrl->viewInput.guiBuffer; }

    std::unique_ptr<InputController> myCtrl;
  };
}

TEST(CorvistoInputKeys, QtKeysConvertToNavigationCodes)
{
  struct Case
  {
    int      QtKey;
    OcctVKey Code;
  };
  const Case aCases[] = {
    { Qt::Key_A, OcctVKey_A },           { Qt::Key_Z, OcctVKey_Z },
    { Qt::Key_0, OcctVKey_0 },           { Qt::Key_9, OcctVKey_9 },
    { Qt::Key_F1, OcctVKey_F1 },         { Qt::Key_F12, OcctVKey_F12 },
    { Qt::Key_F13, OcctVKey_UNKNOWN },   { Qt::Key_Enter, OcctVKey_Enter },
    { Qt::Key_Return, OcctVKey_UNKNOWN },{ Qt::Key_Tab, OcctVKey_UNKNOWN },
    { Qt::Key_Space, OcctVKey_Space },   { Qt::Key_Delete, OcctVKey_Delete },
    { Qt::Key_Shift, OcctVKey_Shift },   { Qt::Key_Meta, OcctVKey_Meta },
    { Qt::Key_PageDown, OcctVKey_PageDown },
    // Russian layout: the Latin key at the same place.
    { 0x0424, OcctVKey_A },              { 0x0426, OcctVKey_W },
    { 0x042F, OcctVKey_Z },              { 0x0414, OcctVKey_L },
    { 0x0444, OcctVKey_UNKNOWN }, // small letters are not key values
  };
  for (const Case& aCase : aCases)
  {
    EXPECT_EQ(Corvisto::KeyFromQt(aCase.QtKey), aCase.Code) << std::hex << aCase.QtKey;
  }
}

TEST_F(CorvistoInput, ButtonsChooseGesturePickAndClick)
{
  struct Case
  {
    const char* Name;
    int         Buttons;
    int         Modifiers;
    Corvisto::MouseSource Source;
    int         Mode;
    Corvisto::MouseGesture Gesture;
    int         SelectionKind;
    bool        IsAdd;
    int         Clicks;
  };
  const int L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
  const int S = Qt::ShiftModifier, C = Qt::ControlModifier;
  const Corvisto::MouseGesture None = Corvisto::MouseGesture_None;
  const Corvisto::MouseGesture Rot = Corvisto::MouseGesture_Rotate;
  const Corvisto::MouseGesture Pan = Corvisto::MouseGesture_Pan;
  const Case aCases[] = {
    { "middle rotates",           M, 0, THE_PRECISE,  0, Rot,  0, false, 0 },
    { "middle from touch",        M, 0, THE_EMULATED, 0, Rot,  0, false, 0 },
    { "shift middle pans",        M, S, THE_PRECISE,  0, Pan,  0, false, 0 },
    { "shift middle in flight",   M, S, THE_PRECISE,  1, Rot,  0, false, 0 },
    { "middle in walk",           M, 0, THE_PRECISE,  2, None, 0, false, 0 },
    { "control middle",           M, C, THE_PRECISE,  0, None, 0, false, 0 },
    { "left picks and clicks",    L, 0, THE_PRECISE,  0, None, 1, false, 1 },
    { "control left adds",        L, C, THE_PRECISE,  0, None, 1, true,  1 },
    { "right picks, no click",    R, 0, THE_PRECISE,  0, None, 1, false, 0 },
  };
  for (const Case& aCase : aCases)
  {
    myCtrl.reset(new InputController());
    myCtrl->navigation.navigationMode = aCase.Mode;
    QSignalSpy aClicks(myCtrl.get(), &Corvisto::clickInViewer);
    myCtrl->mouseButtonPressed(QPoint(40, 30), aCase.Buttons, aCase.Modifiers, aCase.Source, QString());
    EXPECT_EQ(myCtrl->ActiveGesture(), aCase.Gesture) << aCase.Name;
    EXPECT_EQ(Gui().selectionKind, aCase.SelectionKind) << aCase.Name;
    EXPECT_EQ(Gui().toAddToSelection, aCase.IsAdd) << aCase.Name;
    EXPECT_EQ(aClicks.count(), aCase.Clicks) << aCase.Name;

    // The release ends any gesture and a middle release picks nothing.
    Gui().selectionKind = 0;
    myCtrl->mouseButtonReleased(QPoint(40, 30), 0, aCase.Modifiers, aCase.Source, QString());
    EXPECT_EQ(myCtrl->ActiveGesture(), None) << aCase.Name;
    EXPECT_EQ(Gui().selectionKind, 0) << aCase.Name;
  }
}

TEST_F(CorvistoInput, DragsRotateAndPanPastTheirThresholds)
{
  struct Case
  {
    const char* Name;
    int         Modifiers;
    Corvisto::MouseSource Source;
    double      OrbitAccel;
    QPoint      Move;
    bool        ToRotate;
    Graphic3d_Vec2d Target;
    bool        ToPan;
  };
  const Case aCases[] = {
    // T is 1 here: touch needs more than 6 pixels to turn, a mouse none.
    { "emulated 5 px",     0, THE_EMULATED, 1.0, QPoint(105, 100), false, Graphic3d_Vec2d(0, 0), false },
    { "emulated 7 px",     0, THE_EMULATED, 1.0, QPoint(107, 100), true,  Graphic3d_Vec2d(107, 100), false },
    { "precise 5 px",      0, THE_PRECISE,  1.0, QPoint(105, 100), true,  Graphic3d_Vec2d(105, 100), false },
    { "precise with gain", 0, THE_PRECISE,  2.0, QPoint(105, 90),  true,  Graphic3d_Vec2d(110, 80), false },
    { "emulated pan 3 px", Qt::ShiftModifier, THE_EMULATED, 1.0, QPoint(103, 100), false, Graphic3d_Vec2d(0, 0), false },
    { "precise pan",       Qt::ShiftModifier, THE_PRECISE,  1.0, QPoint(103, 100), false, Graphic3d_Vec2d(0, 0), true },
  };
  for (const Case& aCase : aCases)
  {
    myCtrl.reset(new InputController());
    myCtrl->OptionSwitches().orbitFactor = aCase.OrbitAccel;
    myCtrl->mouseButtonPressed(QPoint(100, 100), Qt::MiddleButton, aCase.Modifiers, aCase.Source, QString());
    myCtrl->mousePositionChanged(aCase.Move, Qt::MiddleButton, aCase.Modifiers, aCase.Source, QString(), nullptr);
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

TEST_F(CorvistoInput, PanDeltasMergeUntilTheFrameTakesThem)
{
  myCtrl->mouseButtonPressed(QPoint(100, 100), Qt::MiddleButton, Qt::ShiftModifier, THE_PRECISE, QString());
  myCtrl->mousePositionChanged(QPoint(110, 100), Qt::MiddleButton, Qt::ShiftModifier, THE_PRECISE, QString(), nullptr);
  myCtrl->mousePositionChanged(QPoint(110, 120), Qt::MiddleButton, Qt::ShiftModifier, THE_PRECISE, QString(), nullptr);
  EXPECT_TRUE(Gui().toPan);
  // x right, y up.
  EXPECT_EQ(Gui().panDelta, Graphic3d_Vec2i(10, -20));

  const OcctViewInputBuffer& aFrame = myCtrl->Sync();
  EXPECT_TRUE(aFrame.toPan);
  EXPECT_EQ(aFrame.panDelta, Graphic3d_Vec2i(10, -20));
  EXPECT_FALSE(Gui().toPan);
  myCtrl->mousePositionChanged(QPoint(115, 120), Qt::MiddleButton, Qt::ShiftModifier, THE_PRECISE, QString(), nullptr);
  EXPECT_EQ(Gui().panDelta, Graphic3d_Vec2i(5, 0));
}

TEST_F(CorvistoInput, HoverIsRequestedOnlyWithoutButtonsOutsideWalk)
{
  struct Case
  {
    int  Buttons;
    int  Mode;
    bool ToMoveTo;
  };
  const Case aCases[] = { { 0, 0, true }, { 0, 1, true }, { Qt::LeftButton, 0, false }, { 0, 2, false } };
  for (const Case& aCase : aCases)
  {
    myCtrl.reset(new InputController());
    myCtrl->navigation.navigationMode = aCase.Mode;
    myCtrl->mousePositionChanged(QPoint(12, 34), aCase.Buttons, 0, THE_EMULATED, QString(), nullptr);
    EXPECT_EQ(Gui().toMoveTo, aCase.ToMoveTo) << aCase.Buttons << " " << aCase.Mode;
    if (aCase.ToMoveTo)
    {
      EXPECT_EQ(Gui().moveToPoint, Graphic3d_Vec2i(12, 34));
    }
  }
}

TEST_F(CorvistoInput, WheelStepsMergeAtOnePointAndBadNumbersAreIgnored)
{
  const double aNaN = std::numeric_limits<double>::quiet_NaN();
  const double anInf = std::numeric_limits<double>::infinity();
  myCtrl->UpdateZoom(10.0, 20.0, 50.0);
  myCtrl->UpdateZoom(10.4, 20.0, 25.0); // the same pixel
  myCtrl->UpdateZoom(aNaN, 20.0, 50.0);
  myCtrl->UpdateZoom(10.0, anInf, 50.0);
  myCtrl->UpdateZoom(10.0, 20.0, -anInf);
  myCtrl->UpdateZoom(-5.0, 3.0, 10.0); // about the centre
  myCtrl->UpdateZoom(3.0, -1.0, 5.0);  // about the centre, merged
  myCtrl->UpdateZoom(1.0e300, 1.0e300, 1.0);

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
  myCtrl->AddTouchPoint(1, aNaN, 0.0);
  myCtrl->UpdateTouchPoint(2, 0.0, anInf);
  EXPECT_TRUE(myCtrl->Input().touchPoints.empty());
  myCtrl->AddPntForPolySelection(anInf, 1.0);
  EXPECT_EQ(Gui().selectionKind, 0);
  EXPECT_TRUE(Gui().selectionPoints.empty());
}

TEST_F(CorvistoInput, OneFingerTurnsPastSixPixels)
{
  myCtrl->AddTouchPoint(0, 100.0, 100.0);
  OcctViewInputBuffer& aFrame = myCtrl->Sync();
  EXPECT_TRUE(aFrame.toStartRotation);
  EXPECT_EQ(aFrame.rotationStart, Graphic3d_Vec2d(100.0, 100.0));
  EXPECT_FALSE(aFrame.toRotate);

  // Below the threshold the motion accumulates over frames.
  myCtrl->UpdateTouchPoint(0, 104.0, 100.0);
  EXPECT_FALSE(myCtrl->Sync().toRotate);
  myCtrl->UpdateTouchPoint(0, 104.0, 103.0);
  EXPECT_TRUE(myCtrl->Sync().toRotate);
  EXPECT_EQ(aFrame.rotationTarget, Graphic3d_Vec2d(104.0, 103.0));
  EXPECT_FALSE(aFrame.toStartRotation);
}

TEST_F(CorvistoInput, TwoFingersPinchPanAndTwist)
{
  struct Case
  {
    const char* Name;
    double      AngleDeg;   //!< both fingers turn about their centre
    double      Spread;     //!< distance gained
    double      Shift;      //!< both fingers move right
    bool        ZRotation;
    bool        ToTwist;
    bool        ToZoom;
    bool        ToPan;
  };
  const Case aCases[] = {
    { "pinch only",          0.0, 10.0, 0.0, true,  false, true,  false },
    { "small spread",        0.0,  5.0, 0.0, true,  false, false, false },
    { "1 degree, pinch",     1.0, 10.0, 0.0, true,  false, true,  false },
    { "3 degrees",           3.0,  0.0, 0.0, true,  true,  false, false },
    { "3 degrees, disabled", 3.0,  0.0, 0.0, false, false, false, false },
    { "pan",                 0.0,  0.0, 5.0, false, false, false, true },
    { "pan below 4",         0.0,  0.0, 3.0, false, false, false, false },
  };
  for (const Case& aCase : aCases)
  {
    myCtrl.reset(new InputController());
    myCtrl->OptionSwitches().isZRotation = aCase.ZRotation;
    const double aHalf = 50.0;
    myCtrl->AddTouchPoint(3, 150.0 - aHalf, 100.0);
    myCtrl->AddTouchPoint(7, 150.0 + aHalf, 100.0);
    myCtrl->Sync();

    const double anAngle = aCase.AngleDeg * M_PI / 180.0;
    const double aNewHalf = aHalf + aCase.Spread * 0.5;
    const double aDx = aNewHalf * std::cos(anAngle), aDy = aNewHalf * std::sin(anAngle);
    myCtrl->UpdateTouchPoint(3, 150.0 - aDx + aCase.Shift, 100.0 - aDy);
    myCtrl->UpdateTouchPoint(7, 150.0 + aDx + aCase.Shift, 100.0 + aDy);
    const OcctViewInputBuffer& aFrame = myCtrl->Sync();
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

TEST_F(CorvistoInput, OnlyTheLastRemovedTouchPointCommitsOnRequest)
{
  struct Case
  {
    const char* Name;
    std::vector<std::pair<int, bool>> Removals;
    bool        ToCommit;
    size_t      Left;
  };
  const Case aCases[] = {
    { "unknown id",                { { 5, true } },              false, 2 },
    { "first of two",              { { 0, true } },              false, 1 },
    { "both, last with commit",    { { 0, false }, { 1, true } }, true,  0 },
    { "both, last without commit", { { 0, true }, { 1, false } }, false, 0 },
    { "all at once",               { { -1, true } },             true,  0 },
  };
  for (const Case& aCase : aCases)
  {
    myCtrl.reset(new InputController());
    myCtrl->AddTouchPoint(0, 10.0, 10.0);
    myCtrl->AddTouchPoint(1, 50.0, 10.0);
    myCtrl->UpdateTouchPoint(1, 60.0, 10.0);
    for (const auto& aRemoval : aCase.Removals)
    {
      myCtrl->RemoveTouchPoint(aRemoval.first, aRemoval.second);
    }
    EXPECT_EQ(Gui().toCommitSelection, aCase.ToCommit) << aCase.Name;
    EXPECT_EQ(myCtrl->Input().touchPoints.size(), aCase.Left) << aCase.Name;
    if (aCase.Left == 1)
    {
      // The remaining finger restarts the one-finger turn where it is.
      EXPECT_TRUE(myCtrl->Input().rotationStartPending) << aCase.Name;
      EXPECT_EQ(myCtrl->Input().touchStart, Graphic3d_Vec2d(50.0, 10.0)) << aCase.Name;
    }
  }
}

TEST_F(CorvistoInput, HandlersReturnWhileAnotherThreadHoldsTheMutex)
{
  std::promise<void> aLocked, aDone;
  std::thread aHolder([&] {
    QMutexLocker aLocker(&myCtrl->Mutex());
    aLocked.set_value();
    aDone.get_future().wait();
  });
  aLocked.get_future().wait();
  auto aCalls = std::async(std::launch::async, [&] {
    myCtrl->mousePositionChanged(QPoint(5, 5), 0, 0, THE_PRECISE, QString(), nullptr);
    myCtrl->UpdateZoom(5.0, 5.0, 10.0);
    myCtrl->AddTouchPoint(0, 1.0, 1.0);
  });
  const bool isReturned = aCalls.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  aDone.set_value();
  aHolder.join();
  aCalls.wait();
  EXPECT_TRUE(isReturned);
}

TEST_F(CorvistoInput, KeysFollowModifiersAndAutoRepeat)
{
  // No window: keys are refused.
  EXPECT_FALSE(myCtrl->navigationKeyPressed(Qt::Key_W, 0, 0, false));

  QQuickWindow aWindow;
  myCtrl->setParentItem(aWindow.contentItem());
  OcctVKeySet& aKeys = myCtrl->viewInput.keys;
  EXPECT_FALSE(myCtrl->navigationKeyPressed(Qt::Key_Return, 0, 0, false));

  // An auto-repeat never presses a key.
  EXPECT_TRUE(myCtrl->navigationKeyPressed(Qt::Key_W, 0, 0, true));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_NavForward));

  EXPECT_TRUE(myCtrl->navigationKeyPressed(Qt::Key_W, 0, 0, false));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_NavForward));
  // Shift+W is bound to moving ahead too: it keeps going.
  EXPECT_TRUE(myCtrl->navigationKeyPressed(Qt::Key_Shift, 0, 0, false));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_NavForward));
  EXPECT_TRUE(myCtrl->navigationKeyReleased(Qt::Key_Shift, 0, 0, false));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_NavForward));
  // Control+W has no binding: it stops.
  EXPECT_TRUE(myCtrl->navigationKeyPressed(Qt::Key_Control, 0, 0, false));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_NavForward));
  EXPECT_TRUE(myCtrl->navigationKeyReleased(Qt::Key_Control, 0, 0, false));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_NavForward));

  // A repeated release returns at once and keeps the key held.
  EXPECT_TRUE(myCtrl->navigationKeyReleased(Qt::Key_W, 0, 0, true));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_W));
  EXPECT_TRUE(myCtrl->navigationKeyReleased(Qt::Key_W, 0, 0, false));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_W));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_NavForward));

  // A press and its release: nothing stays held.
  myCtrl->navigationKeyPressRelease(Qt::Key_W);
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_W));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_NavForward));
  myCtrl->setParentItem(nullptr);
}

TEST_F(CorvistoInput, ShiftControlAClearsOnlyAnExistingSelection)
{
  TreeModel aTree;
  myCtrl->SetTreeModel(&aTree);
  QQuickWindow aWindow;
  myCtrl->setParentItem(aWindow.contentItem());
  QSignalSpy aSelected(myCtrl.get(), &Corvisto::objectsSelected);

  for (const bool hasSelection : { false, true })
  {
    aSelected.clear();
    aTree.setSelectedTreeItems(QModelIndexList(), hasSelection);
    myCtrl->navigationKeyPressed(Qt::Key_Shift, 0, 0, false);
    myCtrl->navigationKeyPressed(Qt::Key_Control, 0, 0, false);
    myCtrl->navigationKeyPressed(Qt::Key_A, 0, 0, false);
    // An auto-repeat runs nothing.
    myCtrl->navigationKeyPressed(Qt::Key_A, 0, 0, true);
    myCtrl->navigationKeyReleased(Qt::Key_A, 0, 0, false);
    myCtrl->navigationKeyReleased(Qt::Key_Control, 0, 0, false);
    myCtrl->navigationKeyReleased(Qt::Key_Shift, 0, 0, false);
    EXPECT_EQ(aSelected.count(), hasSelection ? 1 : 0) << hasSelection;
  }
  myCtrl->setParentItem(nullptr);
}

TEST_F(CorvistoInput, GeneralOptionsSetTheGainsAndTheTwist)
{
  auto anApply = [this](const char* theId, const QVariant& theValue)
  {
    opencascade::handle<CmdApplyOption>(new CmdApplyOption(myCtrl.get(), QString::fromLatin1(theId), theValue,
                                                           CmdApplyOption::OptionGroup_General))
      ->Perform();
  };
  anApply("orbitAccel", 200);
  anApply("mouseAccel", 50);

  // Orbit: a mouse drag of (5, -10) turns twice as far.
  myCtrl->mouseButtonPressed(QPoint(100, 100), Qt::MiddleButton, 0, THE_PRECISE, QString());
  myCtrl->mousePositionChanged(QPoint(105, 90), Qt::MiddleButton, 0, THE_PRECISE, QString(), nullptr);
  EXPECT_EQ(Gui().rotationTarget, Graphic3d_Vec2d(110, 80));
  myCtrl->mouseButtonReleased(QPoint(105, 90), 0, 0, THE_PRECISE, QString());

  // Walk: a touch drag of 20 pixels turns half as far.
  myCtrl->navigation.navigationMode = Corvisto::UiNavigateMode_FirstPersonWalk;
  myCtrl->AddTouchPoint(0, 100.0, 100.0);
  myCtrl->Sync();
  myCtrl->UpdateTouchPoint(0, 120.0, 100.0);
  EXPECT_EQ(myCtrl->Sync().rotationTarget, Graphic3d_Vec2d(110.0, 100.0));
  myCtrl->RemoveTouchPoint(-1);

  // The twist follows "zRotation".
  for (const bool isOn : { true, false })
  {
    anApply("zRotation", isOn);
    myCtrl->AddTouchPoint(1, 100.0, 100.0);
    myCtrl->AddTouchPoint(2, 200.0, 100.0);
    myCtrl->Sync();
    const double anAngle = 3.0 * M_PI / 180.0;
    myCtrl->UpdateTouchPoint(1, 150.0 - 50.0 * std::cos(anAngle), 100.0 - 50.0 * std::sin(anAngle));
    myCtrl->UpdateTouchPoint(2, 150.0 + 50.0 * std::cos(anAngle), 100.0 + 50.0 * std::sin(anAngle));
    EXPECT_EQ(myCtrl->Sync().toRotateZ, isOn) << isOn;
    myCtrl->RemoveTouchPoint(-1);
  }
}
