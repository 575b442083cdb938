#include "app/CmdDelete.h"
#include "app/CmdDisplayMode.h"
#include "app/CmdNavigationAction.h"
#include "app/CmdShapeProperties.h"
#include "app/CmdShowHide.h"
#include "app/Corvisto.h"
#include "models/TreeModel.h"

#include "common/TaskTestSupport.h"
#include "support/AppTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

// The controller's command table and cadRunCommand, without a window.
namespace
{
  using TaskTestSupport::ScopedPrinter;

  class CorvistoCommands : public ::testing::Test
  {
  protected:
    void SetUp() override { AppTest::SetArguments({"corvisto"}); }
  };

  //! The command's type name and its parameter (-1 for none).
  std::pair<std::string, int> describe(const opencascade::handle<CmdBase>& theCmd)
  {
    if (theCmd.IsNull())
    {
      return {"none", -1};
    }
    int aParam = -1;
    if (const opencascade::handle<CmdShowHide> aShowHide = opencascade::handle<CmdShowHide>::DownCast(theCmd))
    {
      aParam = int(aShowHide->Action());
    }
    else if (const opencascade::handle<CmdNavigationAction> aNav =
               opencascade::handle<CmdNavigationAction>::DownCast(theCmd))
    {
      aParam = int(aNav->Action());
    }
    else if (const opencascade::handle<CmdShapeProperties> aProps =
               opencascade::handle<CmdShapeProperties>::DownCast(theCmd))
    {
      aParam = int(aProps->ReportSection());
    }
    return {theCmd->DynamicType()->Name(), aParam};
  }
}

TEST_F(CorvistoCommands, TableHoldsEachCommandWithItsParameter)
{
  const std::pair<std::string, int> THE_TABLE[] = {
    {"CmdShowHide", 0},          {"CmdShowHide", 1},          {"CmdShowHide", 3},          {"CmdShowHide", 4},
    {"CmdShowHide", 2},          {"CmdDelete", -1},           {"CmdNavigationAction", 70}, {"CmdNavigationAction", 71},
    {"CmdNavigationAction", 78}, {"CmdNavigationAction", 76}, {"CmdNavigationAction", 77}, {"CmdNavigationAction", 79},
    {"CmdNavigationAction", 80}, {"CmdNavigationAction", 81}, {"CmdNavigationAction", 82}, {"CmdNavigationAction", 83},
    {"CmdShapeProperties", 0},   {"CmdShapeProperties", 1},   {"CmdShapeProperties", 2},   {"CmdShapeProperties", 3},
  };
  static_assert(sizeof(THE_TABLE) / sizeof(THE_TABLE[0]) == Corvisto::CmdId_NB, "one row per command id");
  Corvisto aController;
  for (int anId = 0; anId < Corvisto::CmdId_NB; ++anId)
  {
    EXPECT_EQ(describe(aController.Commands().Command(anId)), THE_TABLE[anId]) << anId;
  }
}

TEST_F(CorvistoCommands, RunCommandReportsOutOfRangeAndEmptyEntries)
{
  Corvisto aController;
  struct Case
  {
    int Id;
    const char* Fail;
  };
  const Case THE_CASES[] = {
    {Corvisto::CmdId_NB, "Internal error: Corvisto::cadRunCommand (20) - command identifier is out of range!"},
    {Corvisto::CmdId_UNKNOWN, "Internal error: Corvisto::cadRunCommand (-1) - command identifier is out of range!"},
    {99, "Internal error: Corvisto::cadRunCommand (99) - command identifier is out of range!"},
  };
  for (const Case& aCase : THE_CASES)
  {
    ScopedPrinter aPrinter;
    EXPECT_FALSE(aController.cadRunCommand(Corvisto::CmdId(aCase.Id))) << aCase.Id;
    EXPECT_EQ(aPrinter->Texts(Message_Fail), std::vector<std::string>({aCase.Fail}));
  }

  {
    // As QML calls it: the error comes back as false, nothing unwinds.
    ScopedPrinter aPrinter;
    bool isDone = true;
    ASSERT_TRUE(QMetaObject::invokeMethod(&aController, "cadRunCommand", Q_RETURN_ARG(bool, isDone),
                                          Q_ARG(Corvisto::CmdId, Corvisto::CmdId_NB)));
    EXPECT_FALSE(isDone);
    EXPECT_EQ(aPrinter->Texts(Message_Fail).size(), 1u);
  }

  aController.ChangeCommands().SetCommand(Corvisto::CmdId_CmdDelete, opencascade::handle<CmdBase>());
  ScopedPrinter aPrinter;
  EXPECT_FALSE(aController.cadRunCommand(Corvisto::CmdId_CmdDelete));
  EXPECT_EQ(aPrinter->Texts(Message_Trace),
            std::vector<std::string>({"Error: Corvisto::cadRunCommand (5) - command identifier is not accessible!"}));
  EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
}

TEST_F(CorvistoCommands, SceneCommandsRefuseAMissingTreeSelectionOrContext)
{
  Corvisto aController;
  TreeModel aTree;
  aController.setGlobalObjects(nullptr, &aTree, nullptr);
  for (int anId = Corvisto::CmdId_CmdShowHide_Hide; anId <= Corvisto::CmdId_CmdDelete; ++anId)
  {
    ScopedPrinter aPrinter;
    // No tree selection (show-erased needs none, but there is no context).
    EXPECT_FALSE(aController.cadRunCommand(Corvisto::CmdId(anId))) << anId;
    EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty()) << anId;
  }
}

TEST_F(CorvistoCommands, TableHoldsTheControllersOwnCommands)
{
  Corvisto aController;
  const CommandTable& aTable = aController.Commands();
  for (int aMode = 0; aMode <= DisplayMode_NB; ++aMode)
  {
    const opencascade::handle<CmdDisplayMode> aCmd =
      opencascade::handle<CmdDisplayMode>::DownCast(aTable.Command(CommandTable::OwnId_DisplayMode + aMode));
    ASSERT_FALSE(aCmd.IsNull()) << aMode;
    EXPECT_EQ(int(aCmd->Mode()), aMode);
  }
  const std::pair<int, std::pair<std::string, int>> THE_TABLE[] = {
    {CommandTable::OwnId_AdjustMaterial, {"CmdAdjustMaterial", -1}},
    {CommandTable::OwnId_PrintViewerStats, {"CmdPrintViewerStats", -1}},
    {CommandTable::OwnId_UpdateViewerScale, {"CmdUpdateViewerScale", -1}},
    {CommandTable::OwnId_VolumeReport, {"CmdShapeProperties", 1}},
    {CommandTable::OwnId_NB, {"none", -1}},
  };
  for (const auto& aRow : THE_TABLE)
  {
    EXPECT_EQ(describe(aTable.Command(aRow.first)), aRow.second) << aRow.first;
  }
  // The volume box has a report of its own: the panel's stays as QML left it.
  EXPECT_NE(aTable.Command(CommandTable::OwnId_VolumeReport),
            aTable.Command(Corvisto::CmdId_CmdShapeProperties_BasicComputed));

  // Every action a key is bound to, and fitting the selection, has its command.
  for (CommandTable::KeyBindingMap::Iterator anIter(aTable.KeyBindings()); anIter.More(); anIter.Next())
  {
    EXPECT_EQ(describe(aTable.NavigationCommand(anIter.Value())),
              std::make_pair(std::string("CmdNavigationAction"), int(anIter.Value())))
      << anIter.Key();
  }
  EXPECT_EQ(describe(aTable.NavigationCommand(OcctVKey_NavFitSelected)),
            std::make_pair(std::string("CmdNavigationAction"), int(OcctVKey_NavFitSelected)));
  EXPECT_TRUE(aTable.NavigationCommand(OcctVKey_UNKNOWN).IsNull());

  // QML runs only the command ids.
  ScopedPrinter aPrinter;
  EXPECT_FALSE(aController.cadRunCommand(Corvisto::CmdId(CommandTable::OwnId_AdjustMaterial)));
  EXPECT_EQ(aPrinter->Texts(Message_Fail).size(), 1u);
}
