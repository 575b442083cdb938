#include "app/Corvisto.h"
#include "app/KeyInput.h"
#include "models/TreeModel.h"

#include "support/AppTestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// The navigation keys with a host of their own: no controller, no window.
namespace
{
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

  class FakeHost : public KeyInputHost
  {
  public:
    bool HasInputWindow() const override { return HasWindow; }
    TreeModel* HostTree() const override { return Tree; }
    void ClearSelection() override { ++NbClears; }
    void RunKeyCommand(int theCmdId) override { ++Runs[theCmdId]; }
    void RequestFrame() override {}
    void HeldKeysChanged() override {}

    bool HasWindow = true;
    TreeModel* Tree = nullptr;
    int NbClears = 0;
    std::map<int, int> Runs; //!< runs by command id
  };

  //! The first Qt key (Latin and special keys) that gives theCode; 0 when none.
  int qtKeyOf(OcctVKey theCode)
  {
    for (const std::pair<int, int>& aRange : {std::make_pair(0x20, 0x7e), std::make_pair(0x01000000, 0x010000ff)})
    {
      for (int aKey = aRange.first; aKey <= aRange.second; ++aKey)
      {
        if (CommandTable::KeyFromQt(aKey) == theCode)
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

  class KeyInputTest : public ::testing::Test
  {
  protected:
    void SetUp() override { AppTest::App(); }

    OcctViewInput myInput;
    CommandTable myCommands;
    FakeHost myHost;
    KeyInput myKeys{myInput, myCommands, myHost};
  };
}

TEST_F(KeyInputTest, KeysFollowModifiersAndAutoRepeat)
{
  // No window: keys are refused.
  myHost.HasWindow = false;
  EXPECT_FALSE(myKeys.Pressed(Qt::Key_W, false));

  myHost.HasWindow = true;
  OcctVKeySet& aKeys = myInput.keys;
  EXPECT_FALSE(myKeys.Pressed(Qt::Key_Return, false));

  // An auto-repeat never presses a key.
  EXPECT_TRUE(myKeys.Pressed(Qt::Key_W, true));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_NavForward));

  EXPECT_TRUE(myKeys.Pressed(Qt::Key_W, false));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_NavForward));
  // Shift+W is bound to moving ahead too: it keeps going.
  EXPECT_TRUE(myKeys.Pressed(Qt::Key_Shift, false));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_NavForward));
  EXPECT_TRUE(myKeys.Released(Qt::Key_Shift, false));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_NavForward));
  // Control+W has no binding: it stops.
  EXPECT_TRUE(myKeys.Pressed(Qt::Key_Control, false));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_NavForward));
  EXPECT_TRUE(myKeys.Released(Qt::Key_Control, false));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_NavForward));

  // A repeated release returns at once and keeps the key held.
  EXPECT_TRUE(myKeys.Released(Qt::Key_W, true));
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_W));
  EXPECT_TRUE(myKeys.Released(Qt::Key_W, false));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_W));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_NavForward));

  // A press and its release: nothing stays held.
  myKeys.PressRelease(Qt::Key_W);
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_W));
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_NavForward));
}

TEST_F(KeyInputTest, ShiftControlAClearsOnlyAnExistingSelection)
{
  TreeModel aTree;
  myHost.Tree = &aTree;
  for (const bool hasSelection : {false, true})
  {
    myHost.NbClears = 0;
    aTree.setSelectedTreeItems(QModelIndexList(), hasSelection);
    myKeys.Pressed(Qt::Key_Shift, false);
    myKeys.Pressed(Qt::Key_Control, false);
    myKeys.Pressed(Qt::Key_A, false);
    // An auto-repeat runs nothing.
    myKeys.Pressed(Qt::Key_A, true);
    myKeys.Released(Qt::Key_A, false);
    myKeys.Released(Qt::Key_Control, false);
    myKeys.Released(Qt::Key_Shift, false);
    EXPECT_EQ(myHost.NbClears, hasSelection ? 1 : 0) << hasSelection;
  }
}

// Each row of the key table pressed as QML presses it (modifier keys first,
// then the key) runs the command it names and nothing else.
class KeyInputTable : public KeyInputTest
{
protected:
  void SetUp() override
  {
    KeyInputTest::SetUp();
    myHost.Tree = &myTree;
    // Every navigation command a row can name counts its runs; the host
    // counts the command rows.
    for (const CommandTable::KeyBinding& aRow : CommandTable::KeyTable())
    {
      if (aRow.Action != OcctVKey_UNKNOWN)
      {
        myCommands.SetNavigationCommand(aRow.Action, new CountingCommand(myNavRuns[navId(aRow.Action)]));
      }
    }
  }

  //! Where the runs of theAction's navigation command are counted.
  static int navId(OcctVKey theAction) { return 1000 + int(theAction); }

  //! Presses theQtKey with theModifiers held (and an auto-repeat of it),
  //! gives the runs of each command and keeps the key down.
  std::map<int, int> press(int theQtKey, const std::vector<int>& theModifiers, bool theHasSelection)
  {
    myTree.setSelectedTreeItems(QModelIndexList(), theHasSelection);
    myHost.Runs.clear();
    for (auto& aRun : myNavRuns)
    {
      aRun.second = 0;
    }
    for (int aModifier : theModifiers)
    {
      EXPECT_TRUE(myKeys.Pressed(aModifier, false));
    }
    EXPECT_TRUE(myKeys.Pressed(theQtKey, false));
    EXPECT_TRUE(myKeys.Pressed(theQtKey, true));
    std::map<int, int> aRan = myHost.Runs;
    for (const auto& aRun : myNavRuns)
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
    EXPECT_TRUE(myKeys.Released(theQtKey, false));
    for (auto aModifier = theModifiers.rbegin(); aModifier != theModifiers.rend(); ++aModifier)
    {
      EXPECT_TRUE(myKeys.Released(*aModifier, false));
    }
  }

  TreeModel myTree;
  std::map<int, int> myNavRuns; //!< runs of the navigation commands, at navId()
};

TEST_F(KeyInputTable, EveryRowRunsTheCommandItNames)
{
  OcctVKeySet& aKeys = myInput.keys;
  for (const CommandTable::KeyBinding& aRow : CommandTable::KeyTable())
  {
    const OcctVKey aCode = OcctVKey(aRow.Key & (unsigned(OcctVKeyFlags_SHIFT) - 1u));
    const int aQtKey = qtKeyOf(aCode);
    ASSERT_NE(aQtKey, 0) << "no Qt key gives " << aRow.Key;
    const std::vector<int> aModifiers = qtModifierKeys(aRow.Key);
    const bool isNavigation = aRow.Action != OcctVKey_UNKNOWN;
    myHost.NbClears = 0;
    const std::map<int, int> aRan = press(aQtKey, aModifiers, (aRow.When & CommandTable::KeyWhen_Selected) != 0);
    if (isNavigation)
    {
      EXPECT_EQ(aRan, (std::map<int, int>{{navId(aRow.Action), 1}})) << aRow.Key;
      EXPECT_TRUE(aKeys.IsHeld(aRow.Action)) << aRow.Key;
    }
    else if (aRow.Command == CommandTable::KeyCommand_ClearSelection)
    {
      EXPECT_TRUE(aRan.empty()) << aRow.Key;
      EXPECT_EQ(myHost.NbClears, 1) << aRow.Key;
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

TEST_F(KeyInputTable, SelectionRowsNeedASelectionAndMayIgnoreModifiers)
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
  myHost.Tree = nullptr;
  EXPECT_TRUE(press(Qt::Key_A, {Qt::Key_Alt}, false).empty());
  release(Qt::Key_A, {Qt::Key_Alt});
}
