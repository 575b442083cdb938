#include "app/CommandTable.h"

#include "app/CmdDelete.h"
#include "app/CmdNavigationAction.h"
#include "app/CmdShapeProperties.h"
#include "app/CmdShowHide.h"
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
}

OcctVKey CommandTable::KeyAction(unsigned int theKey) const
{
  const OcctVKey* anAction = myKeyBindings.Seek(theKey);
  return anAction != nullptr ? *anAction : OcctVKey_UNKNOWN;
}
