#include "app/CmdDisplayMode.h"

#include "viewer/CafShapePrsWalk.h"

#include <PrsMgr_PresentationManager.hxx>

IMPLEMENT_STANDARD_RTTIEXT(CmdDisplayMode, CmdBase)

CmdDisplayMode::CmdDisplayMode(Corvisto* theController, OcctDisplayMode theMode)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr),
  myMode(theMode)
{
}

CmdResult CmdDisplayMode::perform()
{
  if (myController == nullptr)
  {
    return CmdResult_Fail;
  }
  bool isChanged = false;
  const CmdResult aResult = performLocked(
    [this, &isChanged]()
    {
      const opencascade::handle<OcctContext>& aCtx = myController->context;
      if (aCtx.IsNull())
      {
        return CmdResult_Fail;
      }
      const int aMode = int(myMode);
      if (aMode >= 0 && aMode < int(DisplayMode_NB) && aMode != aCtx->DisplayMode())
      {
        const int aCurrent = aCtx->DisplayMode();
        if (aCurrent != 0)
        {
          // The old mode's presentation would otherwise stay drawn beside the new one.
          ForEachShownShapePrs(*aCtx, [&](const opencascade::handle<CafShapePrs>& thePrs)
                               { aCtx->MainPrsMgr()->Erase(thePrs, aCurrent); });
        }
        aCtx->SetDisplayMode(aMode, false);
        isChanged = true;
      }
      if (!myController->view.IsNull())
      {
        myController->updateDisplayModeMask();
      }
      return CmdResult_Done;
    });
  if (aResult == CmdResult_Done && isChanged)
  {
    // From the GUI thread there is no GL context to draw with: the next frame redraws.
    myController->invalidateView();
  }
  return aResult;
}
