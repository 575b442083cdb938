#include "app/CmdShowHide.h"

#include "app/Corvisto.h"
#include "models/TreeModel.h"
#include "viewer/CafShapePrsWalk.h"
#include "viewer/ClipPlanePrs.h"

#include <AIS_ListOfInteractive.hxx>

IMPLEMENT_STANDARD_RTTIEXT(CmdShowHide, CmdBase)

namespace
{
  //! Ids of the selected items in list order; an item without id gets an
  //! empty one, which matches nothing, so that positions stay those of the list.
  std::vector<TCollection_AsciiString> selectedIds(const TreeModel& theTree, const QModelIndexList& theIndexes)
  {
    std::vector<TCollection_AsciiString> anIds;
    for (const QModelIndex& anIndex : theIndexes)
    {
      const TreeItem* anItem = theTree.itemForIndex(anIndex);
      anIds.push_back(anItem != nullptr && !anItem->myPathId.IsNull() ? anItem->myPathId->String()
                                                                      : TCollection_AsciiString());
    }
    return anIds;
  }

  //! Displays an erased object and selects its global owner, if it has one.
  void displayAndSelect(OcctContext& theContext, const opencascade::handle<AIS_InteractiveObject>& theObject)
  {
    theContext.Display(theObject, false);
    const opencascade::handle<SelectMgr_EntityOwner> anOwner = theObject->GlobalSelOwner();
    if (!anOwner.IsNull())
    {
      theContext.SetSelectedState(anOwner, true);
    }
  }

  //! Sets the hidden flag of the items at the marked positions.
  void markRows(TreeModel& theTree, const QModelIndexList& theIndexes, const std::vector<bool>& theMarks,
                bool theToHide)
  {
    for (size_t aPos = 0; aPos < theMarks.size() && aPos < size_t(theIndexes.size()); ++aPos)
    {
      if (theMarks[aPos])
      {
        theTree.setItemHidden(theIndexes.at(int(aPos)), theToHide);
      }
    }
  }

  //! The root has no index of its own: its top-level rows stand for it.
  void setTreeHidden(TreeModel& theTree, bool theToHide)
  {
    for (int aRow = 0; aRow < theTree.rowCount(); ++aRow)
    {
      theTree.setItemHidden(theTree.index(aRow, 0), theToHide);
    }
  }
}

CmdShowHide::CmdShowHide(Corvisto* theController, ShowAction theAction)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr),
  myShowAction(theAction)
{
}

int CmdShowHide::MatchingItem(const std::vector<TCollection_AsciiString>& theIds,
                              const opencascade::handle<TCollection_HAsciiString>& theEntityId)
{
  if (theEntityId.IsNull())
  {
    return -1;
  }
  const TCollection_AsciiString& anEntityId = theEntityId->String();
  for (size_t aPos = 0; aPos < theIds.size(); ++aPos)
  {
    if (!theIds[aPos].IsEmpty() && anEntityId.StartsWith(theIds[aPos]))
    {
      return int(aPos);
    }
  }
  return -1;
}

opencascade::handle<TCollection_HAsciiString>
CmdShowHide::ObjectId(const opencascade::handle<AIS_InteractiveObject>& theObject)
{
  return theObject.IsNull() ? opencascade::handle<TCollection_HAsciiString>()
                            : opencascade::handle<TCollection_HAsciiString>::DownCast(theObject->GetOwner());
}

CmdResult CmdShowHide::perform()
{
  if (myController == nullptr || myController->treeModel() == nullptr)
  {
    return CmdResult_Fail;
  }
  switch (myShowAction)
  {
  case ShowAction_ShowOnly:
    return showOnly();
  case ShowAction_ShowErased:
    return showErased();
  default:
    return showOrHide();
  }
}

int CmdShowHide::changePass(const std::vector<TCollection_AsciiString>& theIds, bool theToShow,
                            std::vector<bool>& theMarks)
{
  OcctContext& aCtx = *myController->context;
  if (!theToShow)
  {
    aCtx.ClearSelected(false);
  }
  int aNbChanged = 0;
  const AIS_ListOfInteractive anObjects = AllObjects(aCtx);
  for (AIS_ListOfInteractive::Iterator anObjIter(anObjects); anObjIter.More(); anObjIter.Next())
  {
    const opencascade::handle<AIS_InteractiveObject>& anObject = anObjIter.Value();
    const opencascade::handle<CafShapePrs> aPrs = AsShapePrs(anObject);
    if (aPrs.IsNull())
    {
      const int aMatch = MatchingItem(theIds, ObjectId(anObject));
      const bool isDisplayed = aCtx.DisplayStatus(anObject) == PrsMgr_DisplayStatus_Displayed;
      if (aMatch < 0 || isDisplayed == theToShow)
      {
        continue;
      }
      if (theToShow)
      {
        displayAndSelect(aCtx, anObject);
      }
      else
      {
        aCtx.Erase(anObject, false);
      }
      ++aNbChanged;
      theMarks[size_t(aMatch)] = true;
      continue;
    }
    for (NCollection_Sequence<opencascade::handle<CafShapeOwner>>::Iterator anOwnerIter(aPrs->Owners());
         anOwnerIter.More(); anOwnerIter.Next())
    {
      const opencascade::handle<CafShapeOwner>& anOwner = anOwnerIter.Value();
      if (anOwner->label.IsNull())
      {
        continue;
      }
      const int aMatch = MatchingItem(theIds, anOwner->label->Id);
      if (aMatch < 0 || anOwner->label->Style.IsVisible() == theToShow)
      {
        continue;
      }
      aCtx.SetEntityVisibility(anOwner, theToShow);
      if (theToShow)
      {
        aCtx.SetSelectedState(anOwner, true);
      }
      ++aNbChanged;
      theMarks[size_t(aMatch)] = true;
    }
  }
  return aNbChanged;
}

CmdResult CmdShowHide::showOrHide()
{
  TreeModel& aTree = *myController->treeModel();
  const QModelIndexList aSelected = aTree.selectedItems();
  if (aSelected.isEmpty())
  {
    return CmdResult_Fail;
  }
  const std::vector<TCollection_AsciiString> anIds = selectedIds(aTree, aSelected);
  std::vector<bool> aShownMarks(anIds.size(), false), aHiddenMarks(anIds.size(), false);
  int aNbChanged = 0;
  const CmdResult aResult = performLocked(
    [&]()
    {
      if (myController->context.IsNull())
      {
        return CmdResult_Fail;
      }
      int aNbShown = 0;
      if (myShowAction != ShowAction_Hide)
      {
        aNbShown = changePass(anIds, true, aShownMarks);
      }
      int aNbHidden = 0;
      if (myShowAction == ShowAction_Hide || (myShowAction == ShowAction_ShowOrHide && aNbShown == 0))
      {
        aNbHidden = changePass(anIds, false, aHiddenMarks);
      }
      myController->context->PendingUpdatePerform();
      aNbChanged = aNbShown + aNbHidden;
      return CmdResult_Done;
    });
  if (aResult != CmdResult_Done)
  {
    return aResult;
  }
  // The tree follows outside the lock: its views react on this thread.
  markRows(aTree, aSelected, aShownMarks, false);
  markRows(aTree, aSelected, aHiddenMarks, true);
  if (aNbChanged > 0)
  {
    myController->publishTreeItemModel();
  }
  myController->invalidateView();
  return CmdResult_Done;
}

CmdResult CmdShowHide::showOnly()
{
  TreeModel& aTree = *myController->treeModel();
  const QModelIndexList aSelected = aTree.selectedItems();
  if (aSelected.isEmpty())
  {
    return CmdResult_Fail;
  }
  const std::vector<TCollection_AsciiString> anIds = selectedIds(aTree, aSelected);
  const CmdResult aResult = performLocked(
    [&]()
    {
      if (myController->context.IsNull())
      {
        return CmdResult_Fail;
      }
      OcctContext& aCtx = *myController->context;
      const AIS_ListOfInteractive anObjects = AllObjects(aCtx);
      for (AIS_ListOfInteractive::Iterator anObjIter(anObjects); anObjIter.More(); anObjIter.Next())
      {
        const opencascade::handle<AIS_InteractiveObject>& anObject = anObjIter.Value();
        const opencascade::handle<CafShapePrs> aPrs = AsShapePrs(anObject);
        if (aPrs.IsNull())
        {
          if (anObject->IsKind(STANDARD_TYPE(ClipPlanePrs)))
          {
            continue; // the section plane stays, as with the item filter
          }
          const bool toShow = MatchingItem(anIds, ObjectId(anObject)) >= 0;
          const bool isDisplayed = aCtx.DisplayStatus(anObject) == PrsMgr_DisplayStatus_Displayed;
          if (toShow && !isDisplayed)
          {
            displayAndSelect(aCtx, anObject);
          }
          else if (!toShow && isDisplayed)
          {
            aCtx.Erase(anObject, false);
          }
          continue;
        }
        for (NCollection_Sequence<opencascade::handle<CafShapeOwner>>::Iterator anOwnerIter(aPrs->Owners());
             anOwnerIter.More(); anOwnerIter.Next())
        {
          const opencascade::handle<CafShapeOwner>& anOwner = anOwnerIter.Value();
          if (anOwner->label.IsNull())
          {
            continue;
          }
          const bool toShow = MatchingItem(anIds, anOwner->label->Id) >= 0;
          if (anOwner->label->Style.IsVisible() == toShow)
          {
            continue;
          }
          aCtx.SetEntityVisibility(anOwner, toShow);
          if (toShow)
          {
            aCtx.SetSelectedState(anOwner, true);
          }
        }
      }
      aCtx.PendingUpdatePerform();
      return CmdResult_Done;
    });
  if (aResult != CmdResult_Done)
  {
    return aResult;
  }
  setTreeHidden(aTree, true);
  for (const QModelIndex& anIndex : aSelected)
  {
    aTree.setItemHidden(anIndex, false);
  }
  myController->publishTreeItemModel();
  myController->invalidateView();
  return CmdResult_Done;
}

CmdResult CmdShowHide::showErased()
{
  TreeModel& aTree = *myController->treeModel();
  const std::vector<TCollection_AsciiString> anIds = selectedIds(aTree, aTree.selectedItems());
  const CmdResult aResult = performLocked(
    [&]()
    {
      if (myController->context.IsNull())
      {
        return CmdResult_Fail;
      }
      OcctContext& aCtx = *myController->context;
      ForEachShapePrsOwner(
        AllObjects(aCtx),
        [&](const opencascade::handle<CafShapePrs>&, const opencascade::handle<CafShapeOwner>& theOwner)
        {
          if (theOwner->label.IsNull())
          {
            return;
          }
          aCtx.SetEntityVisibility(theOwner, true);
          // The view's selection follows the tree's.
          aCtx.SetSelectedState(theOwner, MatchingItem(anIds, theOwner->label->Id) >= 0);
        });
      aCtx.PendingUpdatePerform();
      return CmdResult_Done;
    });
  if (aResult != CmdResult_Done)
  {
    return aResult;
  }
  setTreeHidden(aTree, false);
  myController->publishTreeItemModel();
  myController->invalidateView();
  return CmdResult_Done;
}
