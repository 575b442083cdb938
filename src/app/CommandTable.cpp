#include "app/CommandTable.h"

#include "app/CmdAdjustMaterial.h"
#include "app/CmdDelete.h"
#include "app/CmdDisplayMode.h"
#include "app/CmdNavigationAction.h"
#include "app/CmdPrintViewerStats.h"
#include "app/CmdSaveScreenshot.h"
#include "app/CmdShapeProperties.h"
#include "app/CmdShowHide.h"
#include "app/CmdUpdateViewerScale.h"
#include "app/Corvisto.h"

namespace
{
  constexpr unsigned int THE_SHIFT = OcctVKeyFlags_SHIFT;
  constexpr unsigned int THE_CTRL = OcctVKeyFlags_CTRL;
  constexpr unsigned int THE_ALT = OcctVKeyFlags_ALT;

  //! A navigation row: theAction held while theKey is down.
  constexpr CommandTable::KeyBinding nav(unsigned int theKey, OcctVKey theAction)
  {
    return CommandTable::KeyBinding{theKey, theAction, CommandTable::KeyCommand_None, CommandTable::KeyWhen_Always};
  }

  //! A command row: theCommand run once when theKey goes down.
  constexpr CommandTable::KeyBinding cmd(unsigned int theKey, int theCommand, int theWhen)
  {
    return CommandTable::KeyBinding{theKey, OcctVKey_UNKNOWN, theCommand, theWhen};
  }

  constexpr int THE_SELECTED = CommandTable::KeyWhen_Selected;
  constexpr int THE_SELECTED_ANY = CommandTable::KeyWhen_Selected | CommandTable::KeyWhen_AnyModifiers;

  //! Every key binding. The selection's commands come first: they take their
  //! key from the navigation rows while they apply. The Shift variants keep a
  //! held movement key moving while Shift is pressed (the camera step moves
  //! faster with Shift).
  const std::vector<CommandTable::KeyBinding> THE_KEY_TABLE = {
    cmd(OcctVKey_A | THE_ALT, Corvisto::CmdId_CmdShowHide_ShowErased, CommandTable::KeyWhen_Always),
    cmd(OcctVKey_A | THE_SHIFT | THE_CTRL, CommandTable::KeyCommand_ClearSelection, THE_SELECTED),
    cmd(OcctVKey_H | THE_ALT, Corvisto::CmdId_CmdShowHide_Hide, THE_SELECTED),
    cmd(OcctVKey_I | THE_ALT, Corvisto::CmdId_CmdShowHide_ShowOnly, THE_SELECTED),
    cmd(OcctVKey_Space, Corvisto::CmdId_CmdShowHide_ShowOrHide, THE_SELECTED_ANY),
    cmd(OcctVKey_Delete, Corvisto::CmdId_CmdShowHide_Hide, THE_SELECTED_ANY),
    nav(OcctVKey_F, OcctVKey_NavFitAll),
    nav(OcctVKey_F11, OcctVKey_NavFullScreen),
    nav(OcctVKey_F12, OcctVKey_NavPerfCounters),
    nav(OcctVKey_W, OcctVKey_NavForward),
    nav(OcctVKey_W | THE_SHIFT, OcctVKey_NavForward),
    nav(OcctVKey_S, OcctVKey_NavBackward),
    nav(OcctVKey_S | THE_SHIFT, OcctVKey_NavBackward),
    nav(OcctVKey_A, OcctVKey_NavSlideLeft),
    nav(OcctVKey_A | THE_SHIFT, OcctVKey_NavSlideLeft),
    nav(OcctVKey_Left | THE_SHIFT, OcctVKey_NavSlideLeft),
    nav(OcctVKey_D, OcctVKey_NavSlideRight),
    nav(OcctVKey_D | THE_SHIFT, OcctVKey_NavSlideRight),
    nav(OcctVKey_Right | THE_SHIFT, OcctVKey_NavSlideRight),
    nav(OcctVKey_Up | THE_SHIFT, OcctVKey_NavSlideUp),
    nav(OcctVKey_Down | THE_SHIFT, OcctVKey_NavSlideDown),
    nav(OcctVKey_Q, OcctVKey_NavRollCCW),
    nav(OcctVKey_Q | THE_SHIFT, OcctVKey_NavRollCCW),
    nav(OcctVKey_E, OcctVKey_NavRollCW),
    nav(OcctVKey_E | THE_SHIFT, OcctVKey_NavRollCW),
    nav(OcctVKey_Left, OcctVKey_NavYawLeft),
    nav(OcctVKey_Right, OcctVKey_NavYawRight),
    nav(OcctVKey_Up, OcctVKey_NavPitchUp),
    nav(OcctVKey_Down, OcctVKey_NavPitchDown),
    nav(OcctVKey_Z, OcctVKey_NavThrustForward),
    nav(OcctVKey_Z | THE_SHIFT, OcctVKey_NavThrustForward),
    nav(OcctVKey_X, OcctVKey_NavThrustBackward),
    nav(OcctVKey_X | THE_SHIFT, OcctVKey_NavThrustBackward),
    nav(OcctVKey_Back, OcctVKey_NavThrustStop),
    nav(OcctVKey_Escape, OcctVKey_NavThrustStop),
    nav(OcctVKey_Plus, OcctVKey_NavSpeedIncrease),
    nav(OcctVKey_Plus | THE_SHIFT, OcctVKey_NavSpeedIncrease),
    nav(OcctVKey_Minus, OcctVKey_NavSpeedDecrease),
    nav(OcctVKey_Minus | THE_SHIFT, OcctVKey_NavSpeedDecrease),
  };

  //! Qt keys First to Last are the codes from Code on.
  struct QtKeyRange
  {
    int First;
    int Last;
    OcctVKey Code;
  };

  const QtKeyRange THE_QT_KEYS[] = {
    {Qt::Key_A, Qt::Key_Z, OcctVKey_A},
    {Qt::Key_0, Qt::Key_9, OcctVKey_0},
    {Qt::Key_F1, Qt::Key_F12, OcctVKey_F1},
    {Qt::Key_Up, Qt::Key_Up, OcctVKey_Up},
    {Qt::Key_Down, Qt::Key_Down, OcctVKey_Down},
    {Qt::Key_Left, Qt::Key_Left, OcctVKey_Left},
    {Qt::Key_Right, Qt::Key_Right, OcctVKey_Right},
    {Qt::Key_Plus, Qt::Key_Plus, OcctVKey_Plus},
    {Qt::Key_Minus, Qt::Key_Minus, OcctVKey_Minus},
    {Qt::Key_PageUp, Qt::Key_PageUp, OcctVKey_PageUp},
    {Qt::Key_PageDown, Qt::Key_PageDown, OcctVKey_PageDown},
    {Qt::Key_Home, Qt::Key_Home, OcctVKey_Home},
    {Qt::Key_End, Qt::Key_End, OcctVKey_End},
    {Qt::Key_Escape, Qt::Key_Escape, OcctVKey_Escape},
    {Qt::Key_Back, Qt::Key_Back, OcctVKey_Back},
    {Qt::Key_Enter, Qt::Key_Enter, OcctVKey_Enter},
    {Qt::Key_Backspace, Qt::Key_Backspace, OcctVKey_Backspace},
    {Qt::Key_Space, Qt::Key_Space, OcctVKey_Space},
    {Qt::Key_Delete, Qt::Key_Delete, OcctVKey_Delete},
    {Qt::Key_Shift, Qt::Key_Shift, OcctVKey_Shift},
    {Qt::Key_Control, Qt::Key_Control, OcctVKey_Control},
    {Qt::Key_Alt, Qt::Key_Alt, OcctVKey_Alt},
    {Qt::Key_Menu, Qt::Key_Menu, OcctVKey_Menu},
    {Qt::Key_Meta, Qt::Key_Meta, OcctVKey_Meta},
    // Russian layout: the Latin key at the same place.
    {0x0424, 0x0424, OcctVKey_A},
    {0x0418, 0x0418, OcctVKey_B},
    {0x0421, 0x0421, OcctVKey_C},
    {0x0412, 0x0412, OcctVKey_D},
    {0x0423, 0x0423, OcctVKey_E},
    {0x0410, 0x0410, OcctVKey_F},
    {0x0426, 0x0426, OcctVKey_W},
    {0x0427, 0x0427, OcctVKey_X},
    {0x0414, 0x0414, OcctVKey_L},
    {0x0419, 0x0419, OcctVKey_Q},
    {0x041A, 0x041A, OcctVKey_R},
    {0x042B, 0x042B, OcctVKey_S},
    {0x0415, 0x0415, OcctVKey_T},
    {0x041C, 0x041C, OcctVKey_V},
    {0x042F, 0x042F, OcctVKey_Z},
  };
}

const std::vector<CommandTable::KeyBinding>& CommandTable::KeyTable() { return THE_KEY_TABLE; }

OcctVKey CommandTable::KeyFromQt(int theQtKey)
{
  for (const QtKeyRange& aRange : THE_QT_KEYS)
  {
    if (theQtKey >= aRange.First && theQtKey <= aRange.Last)
    {
      return OcctVKey(aRange.Code + (theQtKey - aRange.First));
    }
  }
  return OcctVKey_UNKNOWN;
}

const CommandTable::KeyBinding* CommandTable::KeyCommandRow(OcctVKey theCode, int theModifiers, bool theHasSelection)
{
  for (const KeyBinding& aRow : THE_KEY_TABLE)
  {
    if (aRow.Command == KeyCommand_None)
    {
      continue;
    }
    // The codes lie below the modifier flags.
    const bool isKey = (aRow.When & KeyWhen_AnyModifiers) != 0
                         ? (aRow.Key & (unsigned(OcctVKeyFlags_SHIFT) - 1u)) == unsigned(theCode)
                         : aRow.Key == (unsigned(theCode) | unsigned(theModifiers));
    if (isKey && (theHasSelection || (aRow.When & KeyWhen_Selected) == 0))
    {
      return &aRow;
    }
  }
  return nullptr;
}

CommandTable::CommandTable()
{
  for (const KeyBinding& aBinding : THE_KEY_TABLE)
  {
    if (aBinding.Action != OcctVKey_UNKNOWN)
    {
      myKeyBindings.Bind(aBinding.Key, aBinding.Action);
    }
  }
}

void CommandTable::Fill(Corvisto* theController)
{
  // The show actions are numbered apart from the command ids.
  SetCommand(Corvisto::CmdId_CmdShowHide_Hide, new CmdShowHide(theController, CmdShowHide::ShowAction_Hide));
  SetCommand(Corvisto::CmdId_CmdShowHide_Show, new CmdShowHide(theController, CmdShowHide::ShowAction_Show));
  SetCommand(Corvisto::CmdId_CmdShowHide_ShowOnly, new CmdShowHide(theController, CmdShowHide::ShowAction_ShowOnly));
  SetCommand(Corvisto::CmdId_CmdShowHide_ShowErased,
             new CmdShowHide(theController, CmdShowHide::ShowAction_ShowErased));
  SetCommand(Corvisto::CmdId_CmdShowHide_ShowOrHide,
             new CmdShowHide(theController, CmdShowHide::ShowAction_ShowOrHide));
  SetCommand(Corvisto::CmdId_CmdDelete, new CmdDelete(theController));
  const OcctVKey THE_VIEW_ACTIONS[] = {
    OcctVKey_NavFitAll,  OcctVKey_NavFitSelected, OcctVKey_ViewTop,  OcctVKey_ViewLeft, OcctVKey_ViewRight,
    OcctVKey_ViewBottom, OcctVKey_ViewFront,      OcctVKey_ViewBack, OcctVKey_ViewIso1, OcctVKey_ViewIso2};
  for (int anIndex = 0; anIndex < 10; ++anIndex)
  {
    SetCommand(Corvisto::CmdId_CmdNavigationAction_FitAll + anIndex,
               new CmdNavigationAction(theController, THE_VIEW_ACTIONS[anIndex]));
  }
  for (int aSection = Corvisto::ShapeProperties_BasicValidation; aSection <= Corvisto::ShapeProperties_Materials;
       ++aSection)
  {
    SetCommand(Corvisto::CmdId_CmdShapeProperties_BasicValidation + aSection,
               new CmdShapeProperties(theController, Corvisto::ShapeProperties(aSection)));
  }

  // The controller's own commands.
  for (int aMode = 0; aMode <= DisplayMode_NB; ++aMode)
  {
    SetCommand(OwnId_DisplayMode + aMode, new CmdDisplayMode(theController, OcctDisplayMode(aMode)));
  }
  SetCommand(OwnId_AdjustMaterial, new CmdAdjustMaterial(theController));
  SetCommand(OwnId_PrintViewerStats, new CmdPrintViewerStats(theController));
  SetCommand(OwnId_UpdateViewerScale, new CmdUpdateViewerScale(theController));
  // Apart from the report QML shows: the box must not change what the panel holds.
  SetCommand(OwnId_VolumeReport, new CmdShapeProperties(theController, Corvisto::ShapeProperties_BasicComputed));
  // The actions of the keys, and fitting the selection from the tree's menu.
  for (const KeyBinding& aBinding : THE_KEY_TABLE)
  {
    if (aBinding.Action != OcctVKey_UNKNOWN && !myNavCommands.IsBound(int(aBinding.Action)))
    {
      myNavCommands.Bind(int(aBinding.Action), new CmdNavigationAction(theController, aBinding.Action));
    }
  }
  myNavCommands.Bind(int(OcctVKey_NavFitSelected), new CmdNavigationAction(theController, OcctVKey_NavFitSelected));
}

bool CommandTable::Run(int theId) const
{
  const opencascade::handle<CmdBase> aCmd = Command(theId);
  return !aCmd.IsNull() && aCmd->Perform() == CmdResult_Done;
}

opencascade::handle<CmdBase> CommandTable::NavigationCommand(OcctVKey theAction) const
{
  const opencascade::handle<CmdBase>* aCmd = myNavCommands.Seek(int(theAction));
  return aCmd != nullptr ? *aCmd : opencascade::handle<CmdBase>();
}

bool CommandTable::RunNavigation(OcctVKey theAction) const
{
  const opencascade::handle<CmdBase> aCmd = NavigationCommand(theAction);
  return !aCmd.IsNull() && aCmd->Perform() == CmdResult_Done;
}

void CommandTable::SendHeldKeyNames(Corvisto* theController) { CmdNavigationAction::sendKeyNames(theController); }

namespace
{
  //! The shape report of theSection in theTable; null outside the sections.
  opencascade::handle<CmdShapeProperties> shapeReport(const CommandTable& theTable, int theSection)
  {
    if (theSection < Corvisto::ShapeProperties_BasicValidation || theSection > Corvisto::ShapeProperties_Materials)
    {
      return opencascade::handle<CmdShapeProperties>();
    }
    return opencascade::handle<CmdShapeProperties>::DownCast(
      theTable.Command(Corvisto::CmdId_CmdShapeProperties_BasicValidation + theSection));
  }
}

void CommandTable::InvalidateShapeReports() const
{
  for (int aSection = Corvisto::ShapeProperties_BasicValidation; aSection <= Corvisto::ShapeProperties_Materials;
       ++aSection)
  {
    const opencascade::handle<CmdShapeProperties> aCmd = shapeReport(*this, aSection);
    if (!aCmd.IsNull())
    {
      aCmd->SetValid(false);
    }
  }
}

bool CommandTable::HasShapeReportResult(int theSection) const
{
  const opencascade::handle<CmdShapeProperties> aCmd = shapeReport(*this, theSection);
  return !aCmd.IsNull() && aCmd->IsValidResult();
}

QStringList CommandTable::ShapeReport(int theSection) const
{
  const opencascade::handle<CmdShapeProperties> aCmd = shapeReport(*this, theSection);
  return aCmd.IsNull() ? QStringList() : aCmd->Result();
}

void CommandTable::SetShapeReportToUpdate(int theSection, bool theToUpdate) const
{
  const opencascade::handle<CmdShapeProperties> aCmd = shapeReport(*this, theSection);
  if (!aCmd.IsNull())
  {
    aCmd->SetToUpdate(theToUpdate);
  }
}

bool CommandTable::RefreshShapeReport(int theSection) const
{
  const opencascade::handle<CmdShapeProperties> aCmd = shapeReport(*this, theSection);
  if (aCmd.IsNull() || !aCmd->ToUpdate() || aCmd->IsValid() || aCmd->IsOnDemand())
  {
    return false;
  }
  const bool hadRows = !aCmd->Result().isEmpty();
  // Without a selection the report stays out of date: announce only the change to empty.
  return aCmd->Perform() == CmdResult_Done || hadRows;
}

QString CommandTable::ComputeVolumeText() const
{
  const opencascade::handle<CmdShapeProperties> aCmd =
    opencascade::handle<CmdShapeProperties>::DownCast(Command(OwnId_VolumeReport));
  if (aCmd.IsNull())
  {
    return QString();
  }
  aCmd->Perform();
  const QStringList& aRows = aCmd->Result();
  const QString aVolumeName = CmdShapeProperties::tr("Volume");
  for (int aRow = 0; aRow + 1 < aRows.size(); ++aRow)
  {
    if (aRows.at(aRow) == aVolumeName)
    {
      return aRows.at(aRow + 1);
    }
  }
  return QString();
}

QImage CommandTable::DumpView(Corvisto* theController, NCollection_Vec2<int>& theSize)
{
  return CmdSaveScreenshot::dumpView(theController, theSize);
}

OcctVKey CommandTable::KeyAction(unsigned int theKey) const
{
  const OcctVKey* anAction = myKeyBindings.Seek(theKey);
  return anAction != nullptr ? *anAction : OcctVKey_UNKNOWN;
}
