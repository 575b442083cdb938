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
#include <map>
#include <memory>
#include <thread>

// Key handlers on a viewer without a display, and the controller's pointer
// entries with the options and the controller mutex (the gestures themselves
// are PointerInput's, tested in PointerInput_test.cpp).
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

    void SetTreeModel(TreeModel* theModel) { myTreeModel = theModel; }

    //! One frame's hand-over with the frame's one-shot requests dropped first.
    OcctViewInputBuffer& Sync()
    {
      viewInput.frameBuffer.ResetRequests();
      processTouchInput();
      return viewInput.frameBuffer;
    }
  };

  const PointerInput::MouseSource THE_PRECISE = PointerInput::MouseSource_PreciseDevice;

  //! A command that only counts its runs.
  class CountingCommand : public CmdBase
  {
  public:
    explicit CountingCommand(int& theRuns)
    : CmdBase(nullptr, nullptr),
      myRuns(theRuns)
    {
    }

    CmdResult perform() override
    {
      ++myRuns;
      return CmdResult_Done;
    }

  private:
    int& myRuns;
  };

  //! The first Qt key (Latin and special keys) that gives theCode; 0 when none.
  int qtKeyOf(OcctVKey theCode)
  {
    for (const std::pair<int, int>& aRange : {std::make_pair(0x20, 0x7e), std::make_pair(0x01000000, 0x010000ff)})
    {
      for (int aKey = aRange.first; aKey <= aRange.second; ++aKey)
      {
        if (Corvisto::KeyFromQt(aKey) == theCode)
        {
          return aKey;
        }
      }
    }
    return 0;
  }

  //! The Qt modifier keys of OcctVKeyFlags, in the order they go down.
  std::vector<int> qtModifierKeys(unsigned int theFlags)
  {
    std::vector<int> aKeys;
    const std::pair<unsigned int, int> THE_FLAGS[] = {
      {OcctVKeyFlags_SHIFT, Qt::Key_Shift}, {OcctVKeyFlags_CTRL, Qt::Key_Control}, {OcctVKeyFlags_ALT, Qt::Key_Alt}};
    for (const auto& aFlag : THE_FLAGS)
    {
      if ((theFlags & aFlag.first) != 0)
      {
        aKeys.push_back(aFlag.second);
      }
    }
    return aKeys;
  }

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
    int QtKey;
    OcctVKey Code;
  };
  const Case aCases[] = {
    {Qt::Key_A, OcctVKey_A},
    {Qt::Key_Z, OcctVKey_Z},
    {Qt::Key_0, OcctVKey_0},
    {Qt::Key_9, OcctVKey_9},
    {Qt::Key_F1, OcctVKey_F1},
    {Qt::Key_F12, OcctVKey_F12},
    {Qt::Key_F13, OcctVKey_UNKNOWN},
    {Qt::Key_Enter, OcctVKey_Enter},
    {Qt::Key_Return, OcctVKey_UNKNOWN},
    {Qt::Key_Tab, OcctVKey_UNKNOWN},
    {Qt::Key_Space, OcctVKey_Space},
    {Qt::Key_Delete, OcctVKey_Delete},
    {Qt::Key_Shift, OcctVKey_Shift},
    {Qt::Key_Meta, OcctVKey_Meta},
    {Qt::Key_PageDown, OcctVKey_PageDown},
    // Russian layout: the Latin key at the same place.
    {0x0424, OcctVKey_A},
    {0x0426, OcctVKey_W},
    {0x042F, OcctVKey_Z},
    {0x0414, OcctVKey_L},
    {0x0444, OcctVKey_UNKNOWN}, // small letters are not key values
  };
  for (const Case& aCase : aCases)
  {
    EXPECT_EQ(Corvisto::KeyFromQt(aCase.QtKey), aCase.Code) << std::hex << aCase.QtKey;
  }
}

TEST_F(CorvistoInput, HandlersReturnWhileAnotherThreadHoldsTheMutex)
{
  std::promise<void> aLocked, aDone;
  std::thread aHolder(
    [&]
    {
      QMutexLocker aLocker(&myCtrl->Mutex());
      aLocked.set_value();
      aDone.get_future().wait();
    });
  aLocked.get_future().wait();
  auto aCalls = std::async(std::launch::async,
                           [&]
                           {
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

  for (const bool hasSelection : {false, true})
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

// Each row of the key table pressed as QML presses it (modifier keys first,
// then the key) runs the command it names and nothing else.
class CorvistoInputKeyTable : public CorvistoInput
{
protected:
  void SetUp() override
  {
    CorvistoInput::SetUp();
    myTree.reset(new TreeModel());
    myWindow.reset(new QQuickWindow());
    myCtrl->SetTreeModel(myTree.get());
    myCtrl->setParentItem(myWindow->contentItem());
    // Every command a row can name counts its runs.
    CommandTable& aTable = myCtrl->ChangeCommands();
    for (const CommandTable::KeyBinding& aRow : CommandTable::KeyTable())
    {
      if (aRow.Action != OcctVKey_UNKNOWN)
      {
        aTable.SetNavigationCommand(aRow.Action, new CountingCommand(myRuns[navId(aRow.Action)]));
      }
      else if (aRow.Command != CommandTable::KeyCommand_ClearSelection)
      {
        aTable.SetCommand(aRow.Command, new CountingCommand(myRuns[aRow.Command]));
      }
    }
  }

  void TearDown() override { myCtrl->setParentItem(nullptr); }

  //! Where the runs of theAction's navigation command are counted.
  static int navId(OcctVKey theAction) { return 1000 + int(theAction); }

  //! Presses theQtKey with theModifiers held (and an auto-repeat of it),
  //! gives the runs of each command and keeps the key down.
  std::map<int, int> press(int theQtKey, const std::vector<int>& theModifiers, bool theHasSelection)
  {
    myTree->setSelectedTreeItems(QModelIndexList(), theHasSelection);
    for (auto& aRun : myRuns)
    {
      aRun.second = 0;
    }
    for (int aModifier : theModifiers)
    {
      EXPECT_TRUE(myCtrl->navigationKeyPressed(aModifier, 0, 0, false));
    }
    EXPECT_TRUE(myCtrl->navigationKeyPressed(theQtKey, 0, 0, false));
    EXPECT_TRUE(myCtrl->navigationKeyPressed(theQtKey, 0, 0, true));
    std::map<int, int> aRan;
    for (const auto& aRun : myRuns)
    {
      if (aRun.second != 0)
      {
        aRan[aRun.first] = aRun.second;
      }
    }
    return aRan;
  }

  void release(int theQtKey, const std::vector<int>& theModifiers)
  {
    EXPECT_TRUE(myCtrl->navigationKeyReleased(theQtKey, 0, 0, false));
    for (auto aModifier = theModifiers.rbegin(); aModifier != theModifiers.rend(); ++aModifier)
    {
      EXPECT_TRUE(myCtrl->navigationKeyReleased(*aModifier, 0, 0, false));
    }
  }

  std::unique_ptr<TreeModel> myTree;
  std::unique_ptr<QQuickWindow> myWindow;
  std::map<int, int> myRuns; //!< runs by command id, navigation commands at navId()
};

TEST_F(CorvistoInputKeyTable, EveryRowRunsTheCommandItNames)
{
  QSignalSpy aSelected(myCtrl.get(), &Corvisto::objectsSelected);
  OcctVKeySet& aKeys = myCtrl->viewInput.keys;
  for (const CommandTable::KeyBinding& aRow : CommandTable::KeyTable())
  {
    const OcctVKey aCode = OcctVKey(aRow.Key & (unsigned(OcctVKeyFlags_SHIFT) - 1u));
    const int aQtKey = qtKeyOf(aCode);
    ASSERT_NE(aQtKey, 0) << "no Qt key gives " << aRow.Key;
    const std::vector<int> aModifiers = qtModifierKeys(aRow.Key);
    const bool isNavigation = aRow.Action != OcctVKey_UNKNOWN;
    aSelected.clear();
    const std::map<int, int> aRan = press(aQtKey, aModifiers, (aRow.When & CommandTable::KeyWhen_Selected) != 0);
    if (isNavigation)
    {
      EXPECT_EQ(aRan, (std::map<int, int>{{navId(aRow.Action), 1}})) << aRow.Key;
      EXPECT_TRUE(aKeys.IsHeld(aRow.Action)) << aRow.Key;
    }
    else if (aRow.Command == CommandTable::KeyCommand_ClearSelection)
    {
      EXPECT_TRUE(aRan.empty()) << aRow.Key;
      EXPECT_EQ(aSelected.count(), 1) << aRow.Key;
    }
    else
    {
      EXPECT_EQ(aRan, (std::map<int, int>{{aRow.Command, 1}})) << aRow.Key;
    }
    release(aQtKey, aModifiers);
    if (isNavigation)
    {
      EXPECT_FALSE(aKeys.IsHeld(aRow.Action)) << aRow.Key;
    }
  }
}

TEST_F(CorvistoInputKeyTable, SelectionRowsNeedASelectionAndMayIgnoreModifiers)
{
  struct Case
  {
    const char* Name;
    int QtKey;
    std::vector<int> Modifiers;
    bool HasSelection;
    std::map<int, int> Ran;
  };
  const Case THE_CASES[] = {
    {"Space, nothing selected", Qt::Key_Space, {}, false, {}},
    {"Alt+H, nothing selected", Qt::Key_H, {Qt::Key_Alt}, false, {}},
    {"Alt+A shows the erased without a selection",
     Qt::Key_A,
     {Qt::Key_Alt},
     false,
     {{Corvisto::CmdId_CmdShowHide_ShowErased, 1}}},
    {"Shift+Delete hides", Qt::Key_Delete, {Qt::Key_Shift}, true, {{Corvisto::CmdId_CmdShowHide_Hide, 1}}},
    {"Ctrl+Space toggles", Qt::Key_Space, {Qt::Key_Control}, true, {{Corvisto::CmdId_CmdShowHide_ShowOrHide, 1}}},
    {"A still slides with a selection", Qt::Key_A, {}, true, {{navId(OcctVKey_NavSlideLeft), 1}}},
    {"Shift+A still slides with a selection", Qt::Key_A, {Qt::Key_Shift}, true, {{navId(OcctVKey_NavSlideLeft), 1}}},
  };
  for (const Case& aCase : THE_CASES)
  {
    EXPECT_EQ(press(aCase.QtKey, aCase.Modifiers, aCase.HasSelection), aCase.Ran) << aCase.Name;
    release(aCase.QtKey, aCase.Modifiers);
  }

  // Without a tree the selection's keys run nothing.
  myCtrl->SetTreeModel(nullptr);
  EXPECT_TRUE(press(Qt::Key_A, {Qt::Key_Alt}, false).empty());
  release(Qt::Key_A, {Qt::Key_Alt});
}

TEST_F(CorvistoInput, GeneralOptionsSetTheGainsAndTheTwist)
{
  auto anApply = [this](const char* theId, const QVariant& theValue)
  {
    opencascade::handle<CmdApplyOption>(
      new CmdApplyOption(myCtrl.get(), QString::fromLatin1(theId), theValue, CmdApplyOption::OptionGroup_General))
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
  myCtrl->navigation.navigationMode = PointerInput::UiNavigateMode_FirstPersonWalk;
  myCtrl->AddTouchPoint(0, 100.0, 100.0);
  myCtrl->Sync();
  myCtrl->UpdateTouchPoint(0, 120.0, 100.0);
  EXPECT_EQ(myCtrl->Sync().rotationTarget, Graphic3d_Vec2d(110.0, 100.0));
  myCtrl->RemoveTouchPoint(-1);

  // The twist follows "zRotation".
  for (const bool isOn : {true, false})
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
