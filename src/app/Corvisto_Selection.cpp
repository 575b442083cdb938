// The controller's selection: the view's and the tree's selections kept in
// step, the selection flags, the context menu's actions, the material of the
// selection, the item filter and the shape-properties reports.
#include "app/Corvisto.h"

#include "models/TreeModel.h"
#include "services/QmlContextNames.h"
#include "viewer/CafShapePrsWalk.h"
#include "viewer/ClipPlanePrs.h"

#include <AIS_ListOfInteractive.hxx>
#include <StdSelect_BRepOwner.hxx>
#include <TCollection_HAsciiString.hxx>

#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>

namespace
{
  //! The text of an id object; empty for null.
  TCollection_AsciiString idText(const opencascade::handle<TCollection_HAsciiString>& theId)
  {
    return theId.IsNull() ? TCollection_AsciiString() : theId->String();
  }

  //! Ids of the valid items among the indexes; items without id are left out.
  std::vector<TCollection_AsciiString> itemIds(const TreeModel& theTree, const QModelIndexList& theIndexes)
  {
    std::vector<TCollection_AsciiString> anIds;
    for (const QModelIndex& anIndex : theIndexes)
    {
      const TreeItem* anItem = theTree.itemForIndex(anIndex);
      if (anItem != nullptr && !anItem->myPathId.IsNull())
      {
        anIds.push_back(anItem->myPathId->String());
      }
    }
    return anIds;
  }

  //! The application-defined owner id of an interactive object; null when it has none.
  opencascade::handle<TCollection_HAsciiString> objectId(const opencascade::handle<AIS_InteractiveObject>& theObject)
  {
    return theObject.IsNull() ? opencascade::handle<TCollection_HAsciiString>()
                              : opencascade::handle<TCollection_HAsciiString>::DownCast(theObject->GetOwner());
  }

  //! A shape presentation's part is shown and has an id.
  bool isShownWithId(const CafShapeOwner& theOwner)
  {
    return !theOwner.label.IsNull() && theOwner.label->Style.IsVisible() && !theOwner.label->Id.IsNull();
  }

  //! The distinct shape presentations holding a selected owner, in selection order.
  std::vector<opencascade::handle<CafShapePrs>> selectedShapePrs(OcctContext& theContext)
  {
    std::vector<opencascade::handle<CafShapePrs>> aList;
    for (theContext.InitSelected(); theContext.MoreSelected(); theContext.NextSelected())
    {
      const opencascade::handle<SelectMgr_EntityOwner> anOwner = theContext.SelectedOwner();
      // A measuring pick of a vertex, edge or face is no part of the presentation.
      const opencascade::handle<CafShapePrs> aPrs =
        anOwner.IsNull() || anOwner->IsKind(STANDARD_TYPE(StdSelect_BRepOwner)) ? opencascade::handle<CafShapePrs>()
                                                                                : ShapePrsOf(anOwner);
      if (!aPrs.IsNull() && std::find(aList.begin(), aList.end(), aPrs) == aList.end())
      {
        aList.push_back(aPrs);
      }
    }
    return aList;
  }
}

void Corvisto::publishViewSelection(bool theIsAdded, bool theIsArea)
{
  std::vector<opencascade::handle<TCollection_HAsciiString>> anIds;
  if (!context.IsNull())
  {
    for (context->InitSelected(); context->MoreSelected(); context->NextSelected())
    {
      const opencascade::handle<SelectMgr_EntityOwner> anOwner = context->SelectedOwner();
      if (anOwner.IsNull() || anOwner->IsKind(STANDARD_TYPE(StdSelect_BRepOwner)))
      {
        continue; // measuring picks of vertices, edges and faces are no tree items
      }
      const opencascade::handle<CafShapeOwner> aPart = opencascade::handle<CafShapeOwner>::DownCast(anOwner);
      if (!aPart.IsNull())
      {
        if (!aPart->label.IsNull() && !aPart->label->Id.IsNull())
        {
          anIds.push_back(aPart->label->Id);
        }
        continue;
      }
      if (theIsArea)
      {
        continue;
      }
      const opencascade::handle<TCollection_HAsciiString> anId =
        objectId(opencascade::handle<AIS_InteractiveObject>::DownCast(anOwner->Selectable()));
      if (!anId.IsNull())
      {
        anIds.push_back(anId);
      }
    }
  }
  if (theIsAdded && !theIsArea && myTreeModel != nullptr)
  {
    // Hidden items cannot be picked in the view but stay selected.
    const QModelIndexList aSelected = myTreeModel->selectedItems();
    for (const QModelIndex& anIndex : aSelected)
    {
      const TreeItem* anItem = myTreeModel->itemForIndex(anIndex);
      if (anItem != nullptr && anItem->isHidden() && !anItem->myPathId.IsNull())
      {
        anIds.push_back(anItem->myPathId);
      }
    }
  }
  if (!view.IsNull())
  {
    view->Invalidate();
  }
  // The GUI thread may reset or prune the tree before this arrives: the ids
  // become indexes there, at delivery.
  QMetaObject::invokeMethod(
    this, [this, anIds] { deliverViewSelection(anIds); }, Qt::QueuedConnection);
}

void Corvisto::deliverViewSelection(const std::vector<opencascade::handle<TCollection_HAsciiString>>& theIds)
{
  QModelIndexList aList;
  if (myTreeModel != nullptr)
  {
    for (const opencascade::handle<TCollection_HAsciiString>& anId : theIds)
    {
      const QModelIndex anIndex = myTreeModel->indexForId(anId);
      if (anIndex.isValid())
      {
        aList.append(anIndex);
      }
    }
  }
  emit objectsSelected(aList);
  updateSelectionState(aList);
  updateWindow();
}

void Corvisto::publishTreeItemModel()
{
  QQmlEngine* anEngine = qmlEngine(this);
  if (anEngine != nullptr && myTreeModel != nullptr)
  {
    anEngine->rootContext()->setContextProperty(QLatin1String(QmlContextNames::TreeItemModel), myTreeModel);
  }
}

void Corvisto::invalidateShapeProperties() { myCommands.InvalidateShapeReports(); }

void Corvisto::updateSelectionState(const QModelIndexList& theIndexes)
{
  invalidateShapeProperties();

  TCollection_AsciiString aDimTolPrefix, aViewPrefix;
  {
    // Reading the prefixes may add the tool labels: not while the worker fills the document.
    QMutexLocker aLocker(&myMutex);
    if (!myDocument.IsNull() && !myDocument->Document().IsNull() && IsSceneReady())
    {
      aDimTolPrefix = myDocument->DimTolEntry();
      aViewPrefix = myDocument->ViewEntry();
    }
  }

  bool hasPart = false;
  for (const QModelIndex& anIndex : theIndexes)
  {
    const TreeItem* anItem = myTreeModel != nullptr ? myTreeModel->itemForIndex(anIndex) : nullptr;
    if (anItem == nullptr)
    {
      continue;
    }
    const TCollection_AsciiString anId = idText(anItem->myPathId);
    const bool isAnnotation = (!aDimTolPrefix.IsEmpty() && anId.StartsWith(aDimTolPrefix))
                              || (!aViewPrefix.IsEmpty() && anId.StartsWith(aViewPrefix));
    if (anItem->myPathId.IsNull() || !isAnnotation)
    {
      hasPart = true;
      break;
    }
  }

  bool isEmptyChanged = false, isPartChanged = false;
  mySelection.Set(!hasPart, hasPart, isEmptyChanged, isPartChanged);
  if (isEmptyChanged)
  {
    emit isEmptySelectionChanged(mySelection.isEmpty);
  }
  if (isPartChanged)
  {
    emit isModelPartSelectionChanged(mySelection.isModelPartSelected);
  }
}

void Corvisto::applyTreeSelection(const QModelIndexList& theIndexes)
{
  {
    QMutexLocker aLocker(&myMutex);
    if (!context.IsNull())
    {
      context->ClearSelected(false);
      const std::vector<TCollection_AsciiString> anIds = itemIds(*myTreeModel, theIndexes);
      AIS_ListOfInteractive anObjects;
      context->DisplayedObjects(anObjects);
      for (AIS_ListOfInteractive::Iterator anObjIter(anObjects); anObjIter.More(); anObjIter.Next())
      {
        const opencascade::handle<CafShapePrs> aPrs = AsShapePrs(anObjIter.Value());
        if (aPrs.IsNull())
        {
          const TCollection_AsciiString anOwnerId = idText(objectId(anObjIter.Value()));
          for (const TCollection_AsciiString& anId : anIds)
          {
            if (!anOwnerId.IsEmpty() && anOwnerId.StartsWith(anId))
            {
              context->SetSelectedState(anObjIter.Value()->GlobalSelOwner(), true);
              break;
            }
          }
          continue;
        }
        for (const TCollection_AsciiString& anId : anIds)
        {
          int aNbShown = 0, aNbSelected = 0;
          for (NCollection_Sequence<opencascade::handle<CafShapeOwner>>::Iterator anOwnerIter(aPrs->Owners());
               anOwnerIter.More(); anOwnerIter.Next())
          {
            const opencascade::handle<CafShapeOwner>& anOwner = anOwnerIter.Value();
            if (!isShownWithId(*anOwner))
            {
              continue;
            }
            ++aNbShown;
            if (context->IsSelected(anOwner))
            {
              ++aNbSelected;
            }
            else if (anOwner->label->Id->String().StartsWith(anId))
            {
              context->SetSelectedState(anOwner, true);
              ++aNbSelected;
            }
          }
          // The presentation's highlight follows its owners at the next pass.
          context->PendingUpdateAdd(aPrs, OcctUpdateFlags_UpdateHighlight);
          if (aNbSelected == aNbShown)
          {
            break;
          }
        }
      }
    }
    invalidateView();
  }
  updateSelectionState(theIndexes);
  updateWindow();
}

void Corvisto::onTreeItemsSelected()
{
  if (myTreeModel == nullptr || !IsSceneReady())
  {
    return;
  }
  applyTreeSelection(myTreeModel->selectedItems());
}

void Corvisto::onParentSelection()
{
  if (myTreeModel == nullptr || !IsSceneReady())
  {
    return;
  }
  QModelIndexList aParents;
  const QModelIndexList aSelected = myTreeModel->selectedItems();
  for (const QModelIndex& anIndex : aSelected)
  {
    if (myTreeModel->itemForIndex(anIndex) == nullptr)
    {
      continue;
    }
    const QModelIndex aParent = anIndex.parent();
    if (aParent.isValid() && !aParents.contains(aParent))
    {
      aParents.append(aParent);
    }
  }
  if (aParents.isEmpty())
  {
    return;
  }
  applyTreeSelection(aParents);
  emit objectsSelected(aParents);
}

void Corvisto::clearSelection()
{
  {
    QMutexLocker aLocker(&myMutex);
    if (context.IsNull())
    {
      return;
    }
    context->ClearSelected(false);
    invalidateView();
  }
  emit objectsSelected(QModelIndexList());
  updateSelectionState(QModelIndexList());
  updateWindow();
}

void Corvisto::fitSelected() { myCommands.RunNavigation(OcctVKey_NavFitSelected); }

QStringList Corvisto::getSelectedTreeItemPath() const
{
  QStringList aPath;
  if (myTreeModel == nullptr)
  {
    return aPath;
  }
  const QModelIndexList aSelected = myTreeModel->selectedItems();
  if (aSelected.size() != 1 || myTreeModel->itemForIndex(aSelected.first()) == nullptr)
  {
    return aPath;
  }
  static const QRegularExpression THE_LINE_BREAKS(QStringLiteral("[\\r\\n]+"));
  for (QModelIndex anIndex = aSelected.first(); anIndex.isValid(); anIndex = anIndex.parent())
  {
    const QString aName = anIndex.data(TreeModel::Role_Name).toString();
    aPath.prepend(aName.split(THE_LINE_BREAKS, Qt::SkipEmptyParts).join(QLatin1Char(' ')));
  }
  return aPath;
}

void Corvisto::filterItems(const QModelIndexList& theIndexes)
{
  if (myTreeModel == nullptr || myDocument.IsNull() || !IsSceneReady())
  {
    return;
  }
  // The root has no index of its own: hide it through its rows.
  for (int aRow = 0; aRow < myTreeModel->rowCount(); ++aRow)
  {
    myTreeModel->setItemHidden(myTreeModel->index(aRow, 0), true);
  }
  std::vector<TCollection_AsciiString> aKept;
  for (const QModelIndex& anIndex : theIndexes)
  {
    const TreeItem* anItem = myTreeModel->itemForIndex(anIndex);
    if (anItem == nullptr)
    {
      continue;
    }
    if (!anItem->myPathId.IsNull())
    {
      aKept.push_back(anItem->myPathId->String());
    }
    myTreeModel->setItemHidden(anIndex, false);
  }
  auto isKept = [&aKept](const TCollection_AsciiString& theId, bool theIsPrefix)
  {
    for (const TCollection_AsciiString& aKeptId : aKept)
    {
      if (theIsPrefix ? theId.StartsWith(aKeptId) : theId.IsEqual(aKeptId))
      {
        return true;
      }
    }
    return false;
  };

  {
    QMutexLocker aLocker(&myMutex);
    if (!context.IsNull())
    {
      AIS_ListOfInteractive anObjects;
      context->DisplayedObjects(anObjects);
      for (AIS_ListOfInteractive::Iterator anObjIter(anObjects); anObjIter.More(); anObjIter.Next())
      {
        const opencascade::handle<AIS_InteractiveObject>& anObject = anObjIter.Value();
        if (anObject->IsKind(STANDARD_TYPE(ClipPlanePrs)))
        {
          continue;
        }
        // A shape presentation stays; its parts follow the kept items (a
        // part carries its item's id, the presentation none).
        const opencascade::handle<CafShapePrs> aPrs = AsShapePrs(anObject);
        if (!aPrs.IsNull())
        {
          for (NCollection_Sequence<opencascade::handle<CafShapeOwner>>::Iterator anOwnerIter(aPrs->Owners());
               anOwnerIter.More(); anOwnerIter.Next())
          {
            const opencascade::handle<CafShapeOwner>& anOwner = anOwnerIter.Value();
            const bool toShow =
              !anOwner->label.IsNull() && !anOwner->label->Id.IsNull() && isKept(anOwner->label->Id->String(), true);
            context->SetEntityVisibility(anOwner, toShow);
          }
          continue;
        }
        const opencascade::handle<TCollection_HAsciiString> anId = objectId(anObject);
        if (anId.IsNull() || !isKept(anId->String(), false))
        {
          context->Erase(anObject, false);
        }
      }
    }
  }
  publishTreeItemModel();
  invalidateView();
  updateWindow();
}

QList<int> Corvisto::actionsForContextMenu()
{
  QList<int> anActions;
  if (myTreeModel == nullptr || !IsSceneReady())
  {
    return anActions;
  }
  const std::vector<TCollection_AsciiString> anIds = itemIds(*myTreeModel, myTreeModel->selectedItems());
  int aNbDisplayed = 0;
  {
    QMutexLocker aLocker(&myMutex);
    // Every shown part counts: parts of one style share a presentation.
    std::vector<TCollection_AsciiString> aShownIds;
    if (!context.IsNull())
    {
      ForEachShownShapePrsOwner(
        *context,
        [&](const opencascade::handle<CafShapePrs>&, const opencascade::handle<CafShapeOwner>& theOwner)
        {
          if (isShownWithId(*theOwner))
          {
            aShownIds.push_back(theOwner->label->Id->String());
          }
        });
    }
    for (const TCollection_AsciiString& anId : anIds)
    {
      for (const TCollection_AsciiString& aShown : aShownIds)
      {
        if (aShown.StartsWith(anId))
        {
          ++aNbDisplayed;
          break;
        }
      }
    }
  }
  // Valid items without id never match a presentation: not displayed.
  int aNbValid = 0;
  for (const QModelIndex& anIndex : myTreeModel->selectedItems())
  {
    aNbValid += myTreeModel->itemForIndex(anIndex) != nullptr ? 1 : 0;
  }
  if (aNbValid > aNbDisplayed)
  {
    anActions << CmdId_CmdShowHide_Show;
  }
  if (aNbDisplayed > 0)
  {
    anActions << CmdId_CmdShowHide_Hide << CmdId_CmdShowHide_ShowOnly;
  }
  if (myTreeModel->rowCount() > 0)
  {
    anActions << CmdId_CmdShowHide_ShowErased << CmdId_CmdShowHide_ShowOnly;
  }
  return anActions;
}

int Corvisto::getSelectedMaterial()
{
  QMutexLocker aLocker(&myMutex);
  if (context.IsNull())
  {
    return -2;
  }
  const std::vector<opencascade::handle<CafShapePrs>> aList = selectedShapePrs(*context);
  if (aList.empty())
  {
    return -2;
  }
  int aResult = -3;
  for (const opencascade::handle<CafShapePrs>& aPrs : aList)
  {
    int anIndex = 0; // without a material of its own it shows the document's
    if (aPrs->HasMaterial())
    {
      const auto aFound = std::find(myMaterials.begin(), myMaterials.end(), aPrs->Material());
      anIndex = aFound != myMaterials.end() ? int(aFound - myMaterials.begin()) : -1;
    }
    if (aResult != -3 && aResult != anIndex)
    {
      return -1;
    }
    aResult = anIndex;
  }
  return aResult;
}

void Corvisto::setSelectedMaterial(int theIndex)
{
  bool isChanged = false;
  {
    QMutexLocker aLocker(&myMutex);
    if (!context.IsNull() && theIndex >= 0 && theIndex < THE_NB_MATERIALS)
    {
      for (const opencascade::handle<CafShapePrs>& aPrs : selectedShapePrs(*context))
      {
        if (theIndex == 0)
        {
          aPrs->UnsetMaterial();
          // OCCT 7.6's shape keeps its own-material flag through UnsetMaterial().
          aPrs->PrsMgr_PresentableObject::UnsetMaterial();
          aPrs->UpdateMaterial();
        }
        else
        {
          aPrs->SetMaterial(Graphic3d_MaterialAspect(myMaterials[size_t(theIndex)]));
        }
        context->Redisplay(aPrs, false);
        isChanged = true;
      }
    }
    invalidateView();
  }
  if (isChanged)
  {
    emit shapePropertiesChanged();
  }
  updateWindow();
}

bool Corvisto::hasShapeProperties(int theSection) const
{
  if (theSection < ShapeProperties_BasicValidation || theSection > ShapeProperties_Materials
      || myCommands.Command(CmdId_CmdShapeProperties_BasicValidation + theSection).IsNull())
  {
    return false;
  }
  return theSection == ShapeProperties_BasicValidation || myCommands.HasShapeReportResult(theSection);
}

QStringList Corvisto::getShapeProperties(int theSection) const
{
  if (theSection < ShapeProperties_BasicValidation || theSection > ShapeProperties_Materials)
  {
    return QStringList();
  }
  return myCommands.ShapeReport(theSection);
}

void Corvisto::setUpdateShapeProperties(int theSection, bool theToUpdate)
{
  if (theSection < ShapeProperties_BasicValidation || theSection > ShapeProperties_Materials)
  {
    return;
  }
  myCommands.SetShapeReportToUpdate(theSection, theToUpdate);
}

QString Corvisto::FormatFloat(double theValue)
{
  QString aText;
  aText.setNum(theValue, 'g', 6);
  return aText;
}

QString Corvisto::FormatXYZ(double theX, double theY, double theZ) const
{
  return FormatLength(theX) + ", " + FormatLength(theY) + ", " + FormatLength(theZ);
}
