#include "app/CmdSetObjectColor.h"

#include "app/Corvisto.h"
#include "viewer/CafShapePrsWalk.h"

#include <vector>

IMPLEMENT_STANDARD_RTTIEXT(CmdSetObjectColor, CmdBase)

CmdSetObjectColor::CmdSetObjectColor(Corvisto* theController, const Quantity_Color& theColor, bool theToSetColor)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr),
  myColor(theColor),
  myToSetColor(theToSetColor)
{
}

CmdResult CmdSetObjectColor::perform()
{
  if (myController == nullptr)
  {
    return CmdResult_Fail;
  }
  return performLocked(
    [this]()
    {
      const opencascade::handle<CadDocument>& aDoc = myController->Document();
      if (myController->context.IsNull() || aDoc.IsNull())
      {
        return CmdResult_Fail;
      }
      OcctContext& aCtx = *myController->context;
      std::vector<opencascade::handle<CafShapeOwner>> anOwners;
      for (aCtx.InitSelected(); aCtx.MoreSelected(); aCtx.NextSelected())
      {
        const opencascade::handle<CafShapeOwner> anOwner =
          opencascade::handle<CafShapeOwner>::DownCast(aCtx.SelectedOwner());
        if (!anOwner.IsNull())
        {
          anOwners.push_back(anOwner);
        }
      }
      if (anOwners.empty())
      {
        return CmdResult_Fail;
      }

      const Quantity_Color aColor = myToSetColor ? myColor : Quantity_Color(Quantity_NOC_GRAY80);
      CafShapeStyle aStyle;
      aStyle.SetColorSurf(Quantity_ColorRGBA(aColor, 1.0f));
      aStyle.SetColorCurv(aColor);
      aStyle.material = Graphic3d_MaterialAspect();
      aStyle.texturePath.Clear();
      aStyle.hasCollision = true;
      aStyle.hasMeshProperties = false;
      for (const opencascade::handle<CafShapeOwner>& anOwner : anOwners)
      {
        if (anOwner->label.IsNull() || !aDoc->SetColor(anOwner->label->Label, myColor, myToSetColor))
        {
          continue;
        }
        CafShapeStyle& aLabelStyle = anOwner->label->Style;
        const bool isVisible = aLabelStyle.IsVisible();
        const bool isDrawnSelected = aLabelStyle.isDrawnSelected;
        aLabelStyle = aStyle;
        aLabelStyle.SetVisibility(isVisible);
        aLabelStyle.isDrawnSelected = isDrawnSelected;

        // The part moves to the presentation of its new style.
        aCtx.EntityDisplay(anOwner);
        const opencascade::handle<CafShapePrs> aPrs = ShapePrsOf(anOwner);
        if (!aPrs.IsNull())
        {
          aPrs->SetToDispatchStyles();
          aPrs->SetToUpdate();
          aCtx.PendingUpdateAdd(aPrs, OcctUpdateFlags_RecomputePrs | OcctUpdateFlags_UpdateHighlight);
        }
      }
      aCtx.PendingUpdatePerform();
      myController->invalidateView();
      return CmdResult_Done;
    });
}
