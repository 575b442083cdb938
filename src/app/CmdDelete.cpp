#include "app/CmdDelete.h"

#include "app/Corvisto.h"
#include "models/TreeModel.h"
#include "viewer/CafShapePrsWalk.h"

#include <AIS_ListOfInteractive.hxx>
#include <NCollection_DataMap.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_Tool.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <vector>

IMPLEMENT_STANDARD_RTTIEXT(CmdDelete, CmdBase)

namespace
{
  QString entryOf(const TDF_Label& theLabel)
  {
    TCollection_AsciiString anEntry;
    TDF_Tool::Entry(theLabel, anEntry);
    return QString::fromLatin1(anEntry.ToCString());
  }

  //! The referred shape of a reference; the label itself otherwise.
  TDF_Label shapeOf(const TDF_Label& theLabel)
  {
    TDF_Label aReferred;
    if (XCAFDoc_ShapeTool::IsReference(theLabel) && XCAFDoc_ShapeTool::GetReferredShape(theLabel, aReferred))
    {
      return aReferred;
    }
    return theLabel;
  }

  //! Leaf shapes below an assembly; theVisited guards against reference cycles.
  void collectLeaves(const TDF_Label& theAssembly, TDF_LabelIndexedMap& theLabels, TDF_LabelMap& theVisited)
  {
    if (!theVisited.Add(theAssembly))
    {
      return;
    }
    for (TDF_ChildIterator aChildIter(theAssembly); aChildIter.More(); aChildIter.Next())
    {
      const TDF_Label aChild = aChildIter.Value();
      if (aChild.NbAttributes() == 0 && !aChild.HasChild())
      {
        continue;
      }
      const TDF_Label aShape = shapeOf(aChild);
      if (XCAFDoc_ShapeTool::IsAssembly(aShape))
      {
        collectLeaves(aShape, theLabels, theVisited);
      }
      else
      {
        theLabels.Add(aShape);
      }
    }
  }

  //! Entries of the direct users (the instances) of theShape.
  void addUserEntries(const TDF_Label& theShape, QSet<QString>& theEntries)
  {
    TDF_LabelSequence aUsers;
    XCAFDoc_ShapeTool::GetUsers(theShape, aUsers, false);
    for (TDF_LabelSequence::Iterator aUserIter(aUsers); aUserIter.More(); aUserIter.Next())
    {
      theEntries.insert(entryOf(aUserIter.Value()));
    }
  }

  //! The assemblies holding an instance of theShape, each with the entries
  //! of its own row and of its instances' rows: rows that go when the
  //! deletion leaves the assembly empty and the document drops it.
  void addHolders(const TDF_Label& theShape,
                  NCollection_DataMap<TDF_Label, QSet<QString>, TDF_LabelMapHasher>& theHolders)
  {
    TDF_LabelSequence aUsers;
    XCAFDoc_ShapeTool::GetUsers(theShape, aUsers, false);
    for (TDF_LabelSequence::Iterator aUserIter(aUsers); aUserIter.More(); aUserIter.Next())
    {
      const TDF_Label anAssembly = aUserIter.Value().Father();
      if (theHolders.IsBound(anAssembly))
      {
        continue;
      }
      QSet<QString> anEntries{entryOf(anAssembly)};
      addUserEntries(anAssembly, anEntries);
      theHolders.Bind(anAssembly, anEntries);
    }
  }
}

CmdDelete::CmdDelete(Corvisto* theController)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr)
{
}

void CmdDelete::CollectShapes(const TDF_Label& theLabel, TDF_LabelIndexedMap& theLabels)
{
  const TDF_Label aShape = shapeOf(theLabel);
  if (XCAFDoc_ShapeTool::IsAssembly(aShape))
  {
    TDF_LabelMap aVisited;
    collectLeaves(aShape, theLabels, aVisited);
  }
  else
  {
    theLabels.Add(aShape);
  }
}

CmdResult CmdDelete::perform()
{
  if (myController == nullptr || myController->treeModel() == nullptr)
  {
    return CmdResult_Fail;
  }
  TreeModel& aTree = *myController->treeModel();
  const QModelIndexList aSelected = aTree.selectedItems();
  if (aSelected.isEmpty())
  {
    return CmdResult_Fail;
  }
  QStringList anItemEntries;
  for (const QModelIndex& anIndex : aSelected)
  {
    if (const TreeItem* anItem = aTree.itemForIndex(anIndex))
    {
      anItemEntries.append(anItem->myEntry);
    }
  }

  const CmdResult aResult = performLocked(
    [&]()
    {
      const opencascade::handle<CadDocument>& aDoc = myController->Document();
      if (myController->context.IsNull() || aDoc.IsNull() || aDoc->Document().IsNull())
      {
        return CmdResult_Fail;
      }
      OcctContext& aCtx = *myController->context;
      QSet<QString> anEntries;
      TDF_LabelIndexedMap aLabels;
      for (const QString& anEntry : qAsConst(anItemEntries))
      {
        TDF_Label aLabel;
        const TCollection_AsciiString anOcafEntry(anEntry.toLatin1().constData());
        TDF_Tool::Label(aDoc->Document()->GetData(), anOcafEntry, aLabel, false);
        if (aLabel.IsNull())
        {
          continue;
        }
        anEntries.insert(anEntry);
        CollectShapes(aLabel, aLabels);
      }
      // Deleting a shape removes all its instances, in every assembly: so
      // do their rows.
      NCollection_DataMap<TDF_Label, QSet<QString>, TDF_LabelMapHasher> aHolders;
      for (TDF_LabelIndexedMap::Iterator aLabelIter(aLabels); aLabelIter.More(); aLabelIter.Next())
      {
        addUserEntries(aLabelIter.Value(), anEntries);
        addHolders(aLabelIter.Value(), aHolders);
      }

      std::vector<opencascade::handle<CafShapeOwner>> anOwners;
      ForEachShapePrsOwner(
        AllObjects(aCtx),
        [&](const opencascade::handle<CafShapePrs>&, const opencascade::handle<CafShapeOwner>& theOwner)
        {
          if (!theOwner->label.IsNull() && aLabels.Contains(theOwner->label->Label))
          {
            anOwners.push_back(theOwner);
          }
        });
      for (const opencascade::handle<CafShapeOwner>& anOwner : anOwners)
      {
        aCtx.EntityRemove(anOwner);
      }
      aCtx.ClearSelected(false);

      for (TDF_LabelIndexedMap::Iterator aLabelIter(aLabels); aLabelIter.More(); aLabelIter.Next())
      {
        aDoc->DeleteShape(aLabelIter.Value(), false);
      }
      aDoc->ShapeTool()->UpdateAssemblies();
      for (NCollection_DataMap<TDF_Label, QSet<QString>, TDF_LabelMapHasher>::Iterator aHolderIter(aHolders);
           aHolderIter.More(); aHolderIter.Next())
      {
        if (!XCAFDoc_ShapeTool::IsShape(aHolderIter.Key()))
        {
          anEntries.unite(aHolderIter.Value());
        }
      }

      // The render thread reads the tree's structure under this lock.
      aTree.removeItems(anEntries);
      aCtx.PendingUpdatePerform();
      return CmdResult_Done;
    });
  if (aResult != CmdResult_Done)
  {
    return aResult;
  }
  // Announces the empty selection to the tree and the selection flags.
  myController->clearSelection();
  myController->invalidateView();
  return CmdResult_Done;
}
