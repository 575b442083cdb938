#include "models/TreeSelectionModel.h"

#include "models/TreeModel.h"

#include <QAbstractProxyModel>

#include <vector>

namespace
{
  //! Marks every assembly whose children are all marked, bottom-up in one
  //! pass: marking each item with its parents would test the siblings again
  //! for every item (quadratic for wide assemblies).
  void markFullAssemblies(TreeItem* theRoot)
  {
    std::vector<std::pair<TreeItem*, bool>> aStack; // item, children done
    aStack.emplace_back(theRoot, false);
    while (!aStack.empty())
    {
      auto& aTop = aStack.back();
      TreeItem* anItem = aTop.first;
      if (!aTop.second)
      {
        aTop.second = true;
        for (TreeItem* aChild : anItem->myChildren)
        {
          if (aChild != nullptr && !aChild->myChildren.isEmpty() && !aChild->isSelected())
          {
            aStack.emplace_back(aChild, false);
          }
        }
        continue;
      }
      aStack.pop_back();
      if (anItem == theRoot || anItem->isSelected() || anItem->myChildren.isEmpty())
      {
        continue;
      }
      bool isFull = true;
      for (const TreeItem* aChild : anItem->myChildren)
      {
        if (aChild != nullptr && !aChild->isSelected())
        {
          isFull = false;
          break;
        }
      }
      if (isFull)
      {
        anItem->myIsSelected.store(true, std::memory_order_relaxed);
      }
    }
  }
}

TreeSelectionModel::TreeSelectionModel(QAbstractItemModel* theModel, QObject* theParent)
: QItemSelectionModel(theModel, theParent)
{
  connect(this, &QItemSelectionModel::selectionChanged, this, &TreeSelectionModel::onSelectionChangedSlot);
}

TreeSelectionModel::~TreeSelectionModel() = default;

TreeModel* TreeSelectionModel::treeModel() const
{
  const QAbstractProxyModel* aProxy = qobject_cast<const QAbstractProxyModel*>(model());
  return aProxy != nullptr ? qobject_cast<TreeModel*>(aProxy->sourceModel()) : nullptr;
}

void TreeSelectionModel::onSelectionChangedSlot(const QItemSelection&, const QItemSelection&)
{
  const QAbstractProxyModel* aProxy = qobject_cast<const QAbstractProxyModel*>(model());
  TreeModel* aTree = treeModel();
  if (aTree == nullptr)
  {
    return;
  }
  QModelIndexList aSourceList;
  const QModelIndexList aSelected = selectedIndexes();
  aSourceList.reserve(aSelected.size());
  for (const QModelIndex& anIndex : aSelected)
  {
    aSourceList.append(aProxy->mapToSource(anIndex));
  }
  aTree->setSelectedTreeItems(aSourceList, hasSelection());
}

void TreeSelectionModel::setSelectedObjects(const QModelIndexList& theList)
{
  const QAbstractProxyModel* aProxy = qobject_cast<const QAbstractProxyModel*>(model());
  TreeModel* aTree = treeModel();
  if (aTree == nullptr)
  {
    return;
  }

  TreeItem* aRoot = aTree->rootItem();
  aRoot->setSelectedRecursive(false, false, true);
  for (const QModelIndex& anIndex : theList)
  {
    if (TreeItem* anItem = anIndex.model() == aTree ? aTree->itemForIndex(anIndex) : nullptr)
    {
      anItem->setSelectedRecursive(true, false, true);
    }
  }
  markFullAssemblies(aRoot);

  // The topmost marked items in row order, as proxy indexes; consecutive
  // rows of one parent form one range, and ranges are appended, never merged:
  // they cannot overlap.
  QItemSelection aSelection;
  QModelIndex aSingle;
  int aCount = 0;
  std::vector<TreeItem*> aStack(aRoot->myChildren.crbegin(), aRoot->myChildren.crend());
  while (!aStack.empty())
  {
    TreeItem* anItem = aStack.back();
    aStack.pop_back();
    if (anItem == nullptr)
    {
      continue;
    }
    if (!anItem->isSelected())
    {
      aStack.insert(aStack.end(), anItem->myChildren.crbegin(), anItem->myChildren.crend());
      continue;
    }
    const QModelIndex aProxyIndex = aProxy->mapFromSource(aTree->indexForItem(anItem));
    if (!aProxyIndex.isValid())
    {
      continue; // filtered out
    }
    ++aCount;
    aSingle = aProxyIndex;
    if (!aSelection.isEmpty())
    {
      QItemSelectionRange& aLast = aSelection.last();
      if (aLast.parent() == aProxyIndex.parent() && aLast.bottom() + 1 == aProxyIndex.row())
      {
        aLast = QItemSelectionRange(aLast.topLeft(), aProxyIndex);
        continue;
      }
    }
    aSelection.append(QItemSelectionRange(aProxyIndex));
  }

  if (aCount == 1)
  {
    setCurrentIndex(aSingle, QItemSelectionModel::ClearAndSelect);
  }
  else
  {
    select(aSelection, QItemSelectionModel::ClearAndSelect);
  }
}

QStringList TreeSelectionModel::getSelectedObjectName() const
{
  const QAbstractProxyModel* aProxy = qobject_cast<const QAbstractProxyModel*>(model());
  TreeModel* aTree = treeModel();
  QStringList aNames;
  if (aTree == nullptr)
  {
    return aNames;
  }
  for (const QModelIndex& anIndex : selectedIndexes())
  {
    if (const TreeItem* anItem = aTree->itemForIndex(aProxy->mapToSource(anIndex)))
    {
      aNames.append(anItem->myName);
    }
  }
  return aNames;
}
