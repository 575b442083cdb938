// The import/export handlers of CmdApplyOption: each id is the name of the
// readers' static parameter it writes.
#include "app/CmdApplyOption.h"

#include "models/OptionIds.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

struct CmdApplyOption::ExchangeHandlers
{
  //! Combo index of the unit choices to the unit number (the first is 1).
  static void plusOne(CmdApplyOption& theCmd) { setStaticParameter(theCmd.myOptionId, theCmd.myValue.toInt() + 1); }

  static void asIs(CmdApplyOption& theCmd) { setStaticParameter(theCmd.myOptionId, theCmd.myValue.toInt()); }

  static void onOff(CmdApplyOption& theCmd) { setStaticParameter(theCmd.myOptionId, theCmd.myValue.toBool() ? 1 : 0); }

  //! The system unit scales the mesher's minimum size too.
  static void systemUnit(CmdApplyOption& theCmd)
  {
    plusOne(theCmd);
    theCmd.updateMesherMinSize();
  }

  //! Combo index of the edge representation to its parameter value.
  static void surfaceCurveMode(CmdApplyOption& theCmd)
  {
    static const int THE_MODES[] = {0, 2, -2, 3, -3};
    const int anIndex = theCmd.myValue.toInt();
    setStaticParameter(theCmd.myOptionId, anIndex >= 1 && anIndex <= 4 ? THE_MODES[anIndex] : 0);
  }
};

const CmdApplyOption::HandlerTable& CmdApplyOption::exchangeTable()
{
  using H = ExchangeHandlers;
  static const HandlerTable THE_TABLE = {
    {OptionIds::XstepCascadeUnit, &H::systemUnit},
    {OptionIds::XstepGuiUnit, &H::plusOne},
    {OptionIds::ReadObjUnit, &H::plusOne},
    {OptionIds::ReadStepProductContext, &H::plusOne},
    {OptionIds::ReadStepShapeRepr, &H::plusOne},
    {OptionIds::ReadStepAssemblyLevel, &H::plusOne},
    {OptionIds::ReadJtUnit, &H::plusOne},
    {OptionIds::ReadPlyUnit, &H::plusOne},
    {OptionIds::ReadStlUnit, &H::plusOne},
    {OptionIds::ReadStepProductMode, &H::asIs},
    {OptionIds::ReadIgesBsplineContinuity, &H::asIs},
    {OptionIds::ReadJtLod0, &H::asIs},
    {OptionIds::ReadJtSmoothangle2, &H::asIs},
    {OptionIds::ReadObjCs0, &H::asIs},
    {OptionIds::ReadStlSmoothangle2, &H::asIs},
    {OptionIds::ReadStepShapeRelationship, &H::onOff},
    {OptionIds::ReadStepShapeAspect, &H::onOff},
    {OptionIds::ReadIgesOnlyvisible, &H::onOff},
    {OptionIds::ReadJtPrim2brep, &H::onOff},
    {OptionIds::ReadJtPrimdedupl, &H::onOff},
    {OptionIds::ReadSurfacecurveMode, &H::surfaceCurveMode},
  };
  return THE_TABLE;
}

void CmdApplyOption::applyExchangeOption()
{
  if (const Handler aHandler = findHandler(exchangeTable()))
  {
    aHandler(*this);
    return;
  }
  Message::DefaultMessenger()->Send(
    TCollection_AsciiString(
      (QStringLiteral("Internal Error. Unhandled exchange option \n") + myOptionId).toUtf8().constData()),
    Message_Fail);
}
