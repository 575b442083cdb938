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
  struct KeyBinding
  {
    unsigned int Key; //!< OcctVKey code ORed with OcctVKeyFlags
    OcctVKey Action;
  };

  constexpr unsigned int THE_SHIFT = OcctVKeyFlags_SHIFT;

  //! The Shift variants keep a held movement key moving while Shift is
  //! pressed (the camera step moves faster with Shift).
  const KeyBinding THE_KEY_BINDINGS[] = {
    {OcctVKey_F, OcctVKey_NavFitAll},
    {OcctVKey_F11, OcctVKey_NavFullScreen},
    {OcctVKey_F12, OcctVKey_NavPerfCounters},
    {OcctVKey_W, OcctVKey_NavForward},
    {OcctVKey_W | THE_SHIFT, OcctVKey_NavForward},
    {OcctVKey_S, OcctVKey_NavBackward},
    {OcctVKey_S | THE_SHIFT, OcctVKey_NavBackward},
    {OcctVKey_A, OcctVKey_NavSlideLeft},
    {OcctVKey_A | THE_SHIFT, OcctVKey_NavSlideLeft},
    {OcctVKey_Left | THE_SHIFT, OcctVKey_NavSlideLeft},
    {OcctVKey_D, OcctVKey_NavSlideRight},
    {OcctVKey_D | THE_SHIFT, OcctVKey_NavSlideRight},
    {OcctVKey_Right | THE_SHIFT, OcctVKey_NavSlideRight},
    {OcctVKey_Up | THE_SHIFT, OcctVKey_NavSlideUp},
    {OcctVKey_Down | THE_SHIFT, OcctVKey_NavSlideDown},
    {OcctVKey_Q, OcctVKey_NavRollCCW},
    {OcctVKey_Q | THE_SHIFT, OcctVKey_NavRollCCW},
    {OcctVKey_E, OcctVKey_NavRollCW},
    {OcctVKey_E | THE_SHIFT, OcctVKey_NavRollCW},
    {OcctVKey_Left, OcctVKey_NavYawLeft},
    {OcctVKey_Right, OcctVKey_NavYawRight},
    {OcctVKey_Up, OcctVKey_NavPitchUp},
    {OcctVKey_Down, OcctVKey_NavPitchDown},
    {OcctVKey_Z, OcctVKey_NavThrustForward},
    {OcctVKey_Z | THE_SHIFT, OcctVKey_NavThrustForward},
    {OcctVKey_X, OcctVKey_NavThrustBackward},
    {OcctVKey_X | THE_SHIFT, OcctVKey_NavThrustBackward},
    {OcctVKey_Back, OcctVKey_NavThrustStop},
    {OcctVKey_Escape, OcctVKey_NavThrustStop},
    {OcctVKey_Plus, OcctVKey_NavSpeedIncrease},
    {OcctVKey_Plus | THE_SHIFT, OcctVKey_NavSpeedIncrease},
    {OcctVKey_Minus, OcctVKey_NavSpeedDecrease},
    {OcctVKey_Minus | THE_SHIFT, OcctVKey_NavSpeedDecrease},
  };
}

CommandTable::CommandTable()
{
  for (const KeyBinding& aBinding : THE_KEY_BINDINGS)
  {
    myKeyBindings.Bind(aBinding.Key, aBinding.Action);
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
  for (int aSection = CmdShapeProperties::Section_BasicValidation; aSection <= CmdShapeProperties::Section_Materials;
       ++aSection)
  {
    SetCommand(Corvisto::CmdId_CmdShapeProperties_BasicValidation + aSection,
               new CmdShapeProperties(theController, CmdShapeProperties::Section(aSection)));
  }

  // The controller's own commands.
  for (int aMode = 0; aMode <= DisplayMode_NB; ++aMode)
  {
    SetCommand(OwnId_DisplayMode + aMode, new CmdDisplayMode(theController, Corvisto::DisplayMode(aMode)));
  }
  SetCommand(OwnId_AdjustMaterial, new CmdAdjustMaterial(theController));
  SetCommand(OwnId_PrintViewerStats, new CmdPrintViewerStats(theController));
  SetCommand(OwnId_UpdateViewerScale, new CmdUpdateViewerScale(theController));
  // Apart from the report QML shows: the box must not change what the panel holds.
  SetCommand(OwnId_VolumeReport, new CmdShapeProperties(theController, CmdShapeProperties::Section_BasicComputed));
  // The actions of the keys, and fitting the selection from the tree's menu.
  for (const KeyBinding& aBinding : THE_KEY_BINDINGS)
  {
    if (!myNavCommands.IsBound(int(aBinding.Action)))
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
    if (theSection < CmdShapeProperties::Section_BasicValidation || theSection > CmdShapeProperties::Section_Materials)
    {
      return opencascade::handle<CmdShapeProperties>();
    }
    return opencascade::handle<CmdShapeProperties>::DownCast(
      theTable.Command(Corvisto::CmdId_CmdShapeProperties_BasicValidation + theSection));
  }
}

void CommandTable::InvalidateShapeReports() const
{
  for (int aSection = CmdShapeProperties::Section_BasicValidation; aSection <= CmdShapeProperties::Section_Materials;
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
