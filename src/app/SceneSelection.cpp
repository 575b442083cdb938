#include "app/SceneSelection.h"

#include "app/Corvisto.h"
#include "models/TreeModel.h"
#include "viewer/CafShapePrsWalk.h"
#include "viewer/ClipPlanePrs.h"

#include <AIS_ListOfInteractive.hxx>
#include <StdSelect_BRepOwner.hxx>

#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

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

SceneSelection::SceneSelection(OcctViewer& theViewer, QRecursiveMutex& theMutex, const CommandTable& theCommands,
                               SceneSelectionHost& theHost)
: myViewer(theViewer),
  myMutex(theMutex),
  myCommands(theCommands),
  myHost(theHost),
  myMaterials{
    Graphic3d_NameOfMaterial_Plastered, Graphic3d_NameOfMaterial_Plastified, Graphic3d_NameOfMaterial_ShinyPlastified,
    Graphic3d_NameOfMaterial_Satin,     Graphic3d_NameOfMaterial_Metalized,  Graphic3d_NameOfMaterial_Brass,
    Graphic3d_NameOfMaterial_Bronze,    Graphic3d_NameOfMaterial_Copper,     Graphic3d_NameOfMaterial_Gold,
    Graphic3d_NameOfMaterial_Pewter,    Graphic3d_NameOfMaterial_Silver,     Graphic3d_NameOfMaterial_Steel,
    Graphic3d_NameOfMaterial_Chrome,    Graphic3d_NameOfMaterial_Aluminum,   Graphic3d_NameOfMaterial_Stone,
    Graphic3d_NameOfMaterial_Obsidian,  Graphic3d_NameOfMaterial_Charcoal,   Graphic3d_NameOfMaterial_Neon,
    Graphic3d_NameOfMaterial_Jade,      Graphic3d_NameOfMaterial_Water,      Graphic3d_NameOfMaterial_Glass,
    Graphic3d_NameOfMaterial_Diamond}
{
}

void SceneSelection::Publish(bool theIsAdded, bool theIsArea)
{
  TreeModel* const aTree = myHost.HostTree();
  std::vector<opencascade::handle<TCollection_HAsciiString>> anIds;
  if (!myViewer.context.IsNull())
  {
    for (myViewer.context->InitSelected(); myViewer.context->MoreSelected(); myViewer.context->NextSelected())
    {
      const opencascade::handle<SelectMgr_EntityOwner> anOwner = myViewer.context->SelectedOwner();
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
  if (theIsAdded && !theIsArea && aTree != nullptr)
  {
    // Hidden items cannot be picked in the view but stay selected.
    const QModelIndexList aSelected = aTree->selectedItems();
    for (const QModelIndex& anIndex : aSelected)
    {
      const TreeItem* anItem = aTree->itemForIndex(anIndex);
      if (anItem != nullptr && anItem->isHidden() && !anItem->myPathId.IsNull())
      {
        anIds.push_back(anItem->myPathId);
      }
    }
  }
  if (!myViewer.view.IsNull())
  {
    myViewer.view->Invalidate();
  }
  // The GUI thread may reset or prune the tree before this arrives: the ids
  // become indexes there, at delivery.
  QMetaObject::invokeMethod(
    this, [this, anIds] { deliver(anIds); }, Qt::QueuedConnection);
}

void SceneSelection::deliver(const std::vector<opencascade::handle<TCollection_HAsciiString>>& theIds)
{
  TreeModel* const aTree = myHost.HostTree();
  QModelIndexList aList;
  if (aTree != nullptr)
  {
    for (const opencascade::handle<TCollection_HAsciiString>& anId : theIds)
    {
      const QModelIndex anIndex = aTree->indexForId(anId);
      if (anIndex.isValid())
      {
        aList.append(anIndex);
      }
    }
  }
  emit objectsSelected(aList);
  UpdateState(aList);
  myHost.RequestFrame();
}

void SceneSelection::InvalidateShapeReports() { myCommands.InvalidateShapeReports(); }

void SceneSelection::UpdateState(const QModelIndexList& theIndexes)
{
  const opencascade::handle<CadDocument>& aDocument = myHost.HostDocument();
  TreeModel* const aTree = myHost.HostTree();
  InvalidateShapeReports();

  TCollection_AsciiString aDimTolPrefix, aViewPrefix;
  {
    // Reading the prefixes may add the tool labels: not while the worker fills the document.
    QMutexLocker aLocker(&myMutex);
    if (!aDocument.IsNull() && !aDocument->Document().IsNull() && myHost.IsHostSceneReady())
    {
      aDimTolPrefix = aDocument->DimTolEntry();
      aViewPrefix = aDocument->ViewEntry();
    }
  }

  bool hasPart = false;
  for (const QModelIndex& anIndex : theIndexes)
  {
    const TreeItem* anItem = aTree != nullptr ? aTree->itemForIndex(anIndex) : nullptr;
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
  myState.Set(!hasPart, hasPart, isEmptyChanged, isPartChanged);
  if (isEmptyChanged)
  {
    emit isEmptySelectionChanged(myState.isEmpty);
  }
  if (isPartChanged)
  {
    emit isModelPartSelectionChanged(myState.isModelPartSelected);
  }
}

void SceneSelection::applyTreeSelection(const QModelIndexList& theIndexes)
{
  TreeModel* const aTree = myHost.HostTree();
  {
    QMutexLocker aLocker(&myMutex);
    if (!myViewer.context.IsNull())
    {
      myViewer.context->ClearSelected(false);
      const std::vector<TCollection_AsciiString> anIds = itemIds(*aTree, theIndexes);
      AIS_ListOfInteractive anObjects;
      myViewer.context->DisplayedObjects(anObjects);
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
              myViewer.context->SetSelectedState(anObjIter.Value()->GlobalSelOwner(), true);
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
            if (myViewer.context->IsSelected(anOwner))
            {
              ++aNbSelected;
            }
            else if (anOwner->label->Id->String().StartsWith(anId))
            {
              myViewer.context->SetSelectedState(anOwner, true);
              ++aNbSelected;
            }
          }
          // The presentation's highlight follows its owners at the next pass.
          myViewer.context->PendingUpdateAdd(aPrs, OcctUpdateFlags_UpdateHighlight);
          if (aNbSelected == aNbShown)
          {
            break;
          }
        }
      }
    }
    myHost.InvalidateView();
  }
  UpdateState(theIndexes);
  myHost.RequestFrame();
}

void SceneSelection::ApplyTreeItems()
{
  TreeModel* const aTree = myHost.HostTree();
  if (aTree == nullptr || !myHost.IsHostSceneReady())
  {
    return;
  }
  applyTreeSelection(aTree->selectedItems());
}

void SceneSelection::SelectParents()
{
  TreeModel* const aTree = myHost.HostTree();
  if (aTree == nullptr || !myHost.IsHostSceneReady())
  {
    return;
  }
  QModelIndexList aParents;
  const QModelIndexList aSelected = aTree->selectedItems();
  for (const QModelIndex& anIndex : aSelected)
  {
    if (aTree->itemForIndex(anIndex) == nullptr)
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

void SceneSelection::Clear()
{
  {
    QMutexLocker aLocker(&myMutex);
    if (myViewer.context.IsNull())
    {
      return;
    }
    myViewer.context->ClearSelected(false);
    myHost.InvalidateView();
  }
  emit objectsSelected(QModelIndexList());
  UpdateState(QModelIndexList());
  myHost.RequestFrame();
}

QStringList SceneSelection::SelectedTreeItemPath() const
{
  TreeModel* const aTree = myHost.HostTree();
  QStringList aPath;
  if (aTree == nullptr)
  {
    return aPath;
  }
  const QModelIndexList aSelected = aTree->selectedItems();
  if (aSelected.size() != 1 || aTree->itemForIndex(aSelected.first()) == nullptr)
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

void SceneSelection::FilterItems(const QModelIndexList& theIndexes)
{
  const opencascade::handle<CadDocument>& aDocument = myHost.HostDocument();
  TreeModel* const aTree = myHost.HostTree();
  if (aTree == nullptr || aDocument.IsNull() || !myHost.IsHostSceneReady())
  {
    return;
  }
  // The root has no index of its own: hide it through its rows.
  for (int aRow = 0; aRow < aTree->rowCount(); ++aRow)
  {
    aTree->setItemHidden(aTree->index(aRow, 0), true);
  }
  std::vector<TCollection_AsciiString> aKept;
  for (const QModelIndex& anIndex : theIndexes)
  {
    const TreeItem* anItem = aTree->itemForIndex(anIndex);
    if (anItem == nullptr)
    {
      continue;
    }
    if (!anItem->myPathId.IsNull())
    {
      aKept.push_back(anItem->myPathId->String());
    }
    aTree->setItemHidden(anIndex, false);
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
    if (!myViewer.context.IsNull())
    {
      AIS_ListOfInteractive anObjects;
      myViewer.context->DisplayedObjects(anObjects);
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
            myViewer.context->SetEntityVisibility(anOwner, toShow);
          }
          continue;
        }
        const opencascade::handle<TCollection_HAsciiString> anId = objectId(anObject);
        if (anId.IsNull() || !isKept(anId->String(), false))
        {
          myViewer.context->Erase(anObject, false);
        }
      }
    }
  }
  myHost.RepublishTree();
  myHost.InvalidateView();
  myHost.RequestFrame();
}

QList<int> SceneSelection::ContextMenuActions()
{
  TreeModel* const aTree = myHost.HostTree();
  QList<int> anActions;
  if (aTree == nullptr || !myHost.IsHostSceneReady())
  {
    return anActions;
  }
  const std::vector<TCollection_AsciiString> anIds = itemIds(*aTree, aTree->selectedItems());
  int aNbDisplayed = 0;
  {
    QMutexLocker aLocker(&myMutex);
    // Every shown part counts: parts of one style share a presentation.
    std::vector<TCollection_AsciiString> aShownIds;
    if (!myViewer.context.IsNull())
    {
      ForEachShownShapePrsOwner(
        *myViewer.context,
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
  for (const QModelIndex& anIndex : aTree->selectedItems())
  {
    aNbValid += aTree->itemForIndex(anIndex) != nullptr ? 1 : 0;
  }
  if (aNbValid > aNbDisplayed)
  {
    anActions << Corvisto::CmdId_CmdShowHide_Show;
  }
  if (aNbDisplayed > 0)
  {
    anActions << Corvisto::CmdId_CmdShowHide_Hide << Corvisto::CmdId_CmdShowHide_ShowOnly;
  }
  if (aTree->rowCount() > 0)
  {
    anActions << Corvisto::CmdId_CmdShowHide_ShowErased << Corvisto::CmdId_CmdShowHide_ShowOnly;
  }
  return anActions;
}

int SceneSelection::SelectedMaterial()
{
  QMutexLocker aLocker(&myMutex);
  if (myViewer.context.IsNull())
  {
    return -2;
  }
  const std::vector<opencascade::handle<CafShapePrs>> aList = selectedShapePrs(*myViewer.context);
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

void SceneSelection::SetSelectedMaterial(int theIndex)
{
  bool isChanged = false;
  {
    QMutexLocker aLocker(&myMutex);
    if (!myViewer.context.IsNull() && theIndex >= 0 && theIndex < THE_NB_MATERIALS)
    {
      for (const opencascade::handle<CafShapePrs>& aPrs : selectedShapePrs(*myViewer.context))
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
        myViewer.context->Redisplay(aPrs, false);
        isChanged = true;
      }
    }
    myHost.InvalidateView();
  }
  if (isChanged)
  {
    emit shapePropertiesChanged();
  }
  myHost.RequestFrame();
}

bool SceneSelection::HasShapeReport(int theSection) const
{
  if (theSection < Corvisto::ShapeProperties_BasicValidation || theSection > Corvisto::ShapeProperties_Materials
      || myCommands.Command(Corvisto::CmdId_CmdShapeProperties_BasicValidation + theSection).IsNull())
  {
    return false;
  }
  return theSection == Corvisto::ShapeProperties_BasicValidation || myCommands.HasShapeReportResult(theSection);
}

QStringList SceneSelection::ShapeReport(int theSection) const
{
  if (theSection < Corvisto::ShapeProperties_BasicValidation || theSection > Corvisto::ShapeProperties_Materials)
  {
    return QStringList();
  }
  return myCommands.ShapeReport(theSection);
}

void SceneSelection::SetShapeReportToUpdate(int theSection, bool theToUpdate)
{
  if (theSection < Corvisto::ShapeProperties_BasicValidation || theSection > Corvisto::ShapeProperties_Materials)
  {
    return;
  }
  myCommands.SetShapeReportToUpdate(theSection, theToUpdate);
}

void SceneSelection::RefreshShapeReports()
{
  for (int aSection = Corvisto::ShapeProperties_BasicValidation; aSection <= Corvisto::ShapeProperties_Materials;
       ++aSection)
  {
    if (myCommands.RefreshShapeReport(aSection))
    {
      emit shapePropertiesChanged();
    }
  }
}

void SceneSelection::ResetState()
{
  InvalidateShapeReports();
  bool isEmptyChanged = false, isPartChanged = false;
  myState.Reset(isEmptyChanged, isPartChanged);
  if (isEmptyChanged)
  {
    emit isEmptySelectionChanged(true);
  }
  if (isPartChanged)
  {
    emit isModelPartSelectionChanged(false);
  }
}

void SceneSelection::ResetTree()
{
  if (QThread::currentThread() != thread())
  {
    // The render thread hands imports over while the GUI thread's views
    // read the tree: the reset is theirs to run. It is posted before the task
    // goes to the worker, so it arrives before the task's end notice.
    QMetaObject::invokeMethod(
      this, [this] { ResetTree(); }, Qt::QueuedConnection);
    return;
  }
  if (TreeModel* aTree = myHost.HostTree())
  {
    aTree->setRootItem(new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr));
  }
  ResetState();
}
