#include "models/TreeModel.h"

#include <QMutexLocker>
#include <QVariantMap>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
  //! True when theText begins with thePrefix (byte comparison).
  bool startsWith(const TCollection_HAsciiString& theText, const TCollection_HAsciiString& thePrefix)
  {
    return theText.Length() >= thePrefix.Length()
           && std::memcmp(theText.ToCString(), thePrefix.ToCString(), size_t(thePrefix.Length())) == 0;
  }

  //! Same object, or both non-null with equal texts.
  bool isSameId(const opencascade::handle<TCollection_HAsciiString>& theLeft,
                const opencascade::handle<TCollection_HAsciiString>& theRight)
  {
    if (theLeft == theRight)
    {
      return true;
    }
    return !theLeft.IsNull() && !theRight.IsNull() && theLeft->Length() == theRight->Length()
           && startsWith(*theLeft, *theRight);
  }
}

TreeModel::TreeModel(QObject* theParent)
: QAbstractItemModel(theParent),
  myRoot(new TreeItem(QString(), QString(), opencascade::handle<TCollection_HAsciiString>(), nullptr)),
  myHasIds(false),
  myHasSelectedItems(false)
{
}

TreeModel::~TreeModel() { delete myRoot; }

TreeItem* TreeModel::itemForIndex(const QModelIndex& theIndex) const
{
  // A foreign index (for instance one of the filter proxy handed over by
  // mistake) does not point at a TreeItem.
  if (!theIndex.isValid() || theIndex.model() != this)
  {
    return nullptr;
  }
  return static_cast<TreeItem*>(theIndex.internalPointer());
}

QModelIndex TreeModel::index(int theRow, int theColumn, const QModelIndex& theParent) const
{
  if (!hasIndex(theRow, theColumn, theParent))
  {
    return QModelIndex();
  }
  const TreeItem* aParent = theParent.isValid() ? itemForIndex(theParent) : myRoot;
  if (aParent == nullptr)
  {
    return QModelIndex();
  }
  TreeItem* aChild = aParent->myChildren.value(theRow, nullptr);
  return aChild != nullptr ? createIndex(theRow, theColumn, aChild) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex& theIndex) const
{
  const TreeItem* anItem = itemForIndex(theIndex);
  if (anItem == nullptr || anItem->myParent == nullptr || anItem->myParent == myRoot)
  {
    return QModelIndex();
  }
  return indexForItem(anItem->myParent);
}

int TreeModel::rowCount(const QModelIndex& theParent) const
{
  if (theParent.column() > 0)
  {
    return 0;
  }
  const TreeItem* anItem = theParent.isValid() ? itemForIndex(theParent) : myRoot;
  return anItem != nullptr ? anItem->myChildren.size() : 0;
}

int TreeModel::columnCount(const QModelIndex&) const { return 2; }

QVariant TreeModel::data(const QModelIndex& theIndex, int theRole) const
{
  const TreeItem* anItem = itemForIndex(theIndex);
  if (anItem == nullptr)
  {
    return QVariant();
  }
  switch (theRole)
  {
  case Role_Name:
    return anItem->myName;
  case Role_Ocaf:
    return anItem->myEntry;
  case Role_Comp:
  {
    QVariantMap aMap;
    aMap.insert(QStringLiteral("name"), anItem->myName);
    aMap.insert(QStringLiteral("visible"), !anItem->isHidden());
    return aMap;
  }
  default:
    return QVariant();
  }
}

bool TreeModel::setData(const QModelIndex& theIndex, const QVariant& theValue, int theRole)
{
  TreeItem* anItem = itemForIndex(theIndex);
  if (anItem == nullptr || (theRole != Role_Name && theRole != Role_Ocaf))
  {
    return false;
  }
  QString& aField = theRole == Role_Name ? anItem->myName : anItem->myEntry;
  const QString aValue = theValue.toString();
  if (aField != aValue)
  {
    aField = aValue;
    // "comp" carries the name too; the whole row, so that a view showing
    // either column follows.
    QVector<int> aRoles{theRole};
    if (theRole == Role_Name)
    {
      aRoles.append(Role_Comp);
    }
    const QModelIndex aFirst = indexForItem(anItem);
    emit dataChanged(aFirst, aFirst.siblingAtColumn(1), aRoles);
  }
  return true;
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& theIndex) const
{
  if (itemForIndex(theIndex) == nullptr)
  {
    return Qt::NoItemFlags;
  }
  return QAbstractItemModel::flags(theIndex);
}

QVariant TreeModel::headerData(int, Qt::Orientation, int theRole) const
{
  switch (theRole)
  {
  case Role_Name:
    return myRoot->myName;
  case Role_Ocaf:
    return myRoot->myEntry;
  default:
    return QVariant();
  }
}

QHash<int, QByteArray> TreeModel::roleNames() const
{
  return QHash<int, QByteArray>{{Role_Name, QByteArrayLiteral("name")},
                                {Role_Ocaf, QByteArrayLiteral("ocaf")},
                                {Role_Comp, QByteArrayLiteral("comp")}};
}

bool TreeModel::isItemHidden(const QModelIndex& theIndex) const
{
  const TreeItem* anItem = itemForIndex(theIndex);
  return anItem != nullptr && anItem->isHidden();
}

void TreeModel::setItemHidden(const QModelIndex& theIndex, bool theToHide)
{
  TreeItem* anItem = itemForIndex(theIndex);
  if (anItem == nullptr)
  {
    return;
  }

  // Only the subtree and the ancestors can change. The subtree takes the
  // flag here, in the one pass that notes which rows change (with their row
  // numbers, so that the notices need not visit the items again); the walk
  // up is the item's own, with the ancestors' flags recorded around it.
  std::vector<std::pair<TreeItem*, int>> aChanged;
  std::vector<std::pair<TreeItem*, int>> aStack{{anItem, anItem->row()}};
  while (!aStack.empty())
  {
    const std::pair<TreeItem*, int> aNext = aStack.back();
    aStack.pop_back();
    if (aNext.first->isHidden() != theToHide)
    {
      aNext.first->myIsHidden.store(theToHide, std::memory_order_relaxed);
      aChanged.push_back(aNext);
    }
    const QList<TreeItem*>& aChildren = aNext.first->myChildren;
    for (int aRow = 0; aRow < aChildren.size(); ++aRow)
    {
      if (aChildren.at(aRow) != nullptr)
      {
        aStack.emplace_back(aChildren.at(aRow), aRow);
      }
    }
  }
  std::vector<std::pair<TreeItem*, bool>> anAncestors;
  for (TreeItem* anUp = anItem->myParent; anUp != nullptr && anUp->myParent != nullptr; anUp = anUp->myParent)
  {
    anAncestors.emplace_back(anUp, anUp->isHidden());
  }

  anItem->setHiddenRecursive(theToHide, true, false);

  for (const std::pair<TreeItem*, bool>& anAncestor : anAncestors)
  {
    if (anAncestor.first->isHidden() != anAncestor.second)
    {
      aChanged.emplace_back(anAncestor.first, anAncestor.first->row());
    }
  }
  for (const std::pair<TreeItem*, int>& aRow : aChanged)
  {
    if (aRow.second >= 0)
    {
      const QModelIndex aChangedIndex = createIndex(aRow.second, 0, aRow.first);
      emit dataChanged(aChangedIndex, aChangedIndex, QVector<int>());
    }
  }
}

void TreeModel::setSelectedTreeItems(const QModelIndexList& theSelectedItems, bool theHasSelection)
{
  bool isChanged = false;
  {
    QMutexLocker aLocker(&mySelectionMutex);
    mySelectedItems = theSelectedItems;
    isChanged = myHasSelectedItems != theHasSelection;
    myHasSelectedItems = theHasSelection;
  }
  if (isChanged)
  {
    emit hasSelectedTreeItemsChanged();
  }
}

QString TreeModel::getRootItemName() const
{
  const TreeItem* aFirst = myRoot->myChildren.value(0, nullptr);
  return aFirst != nullptr ? aFirst->myName : QString();
}

bool TreeModel::hasSelectedTreeItems() const
{
  QMutexLocker aLocker(&mySelectionMutex);
  return myHasSelectedItems;
}

QModelIndexList TreeModel::selectedItems() const
{
  QMutexLocker aLocker(&mySelectionMutex);
  return mySelectedItems;
}

bool TreeModel::clearSelection()
{
  QMutexLocker aLocker(&mySelectionMutex);
  mySelectedItems.clear();
  const bool wasSet = myHasSelectedItems;
  myHasSelectedItems = false;
  return wasSet;
}

void TreeModel::setRootItem(TreeItem* theRoot)
{
  beginResetModel();
  // The stored indexes point into the tree about to go: drop them first.
  const bool wasSelected = clearSelection();
  if (theRoot == nullptr)
  {
    theRoot = new TreeItem(QString(), QString(), opencascade::handle<TCollection_HAsciiString>(), nullptr);
  }
  if (theRoot != myRoot)
  {
    // A subtree of the current tree must survive the deletion below.
    if (TreeItem* anOldParent = theRoot->myParent)
    {
      anOldParent->myChildren.removeAll(theRoot);
      theRoot->myParent = nullptr;
    }
    TreeItem* anOld = myRoot;
    myRoot = theRoot;
    delete anOld;
  }
  invalidateIds();
  endResetModel();
  if (wasSelected)
  {
    emit hasSelectedTreeItemsChanged();
  }
}

QModelIndex TreeModel::indexForItem(const TreeItem* theItem) const
{
  if (theItem == nullptr || theItem->myParent == nullptr)
  {
    return QModelIndex();
  }
  const int aRow = theItem->row();
  return aRow >= 0 ? createIndex(aRow, 0, const_cast<TreeItem*>(theItem)) : QModelIndex();
}

QModelIndex TreeModel::indexForId(const opencascade::handle<TCollection_HAsciiString>& theId,
                                  const QModelIndex& theStart) const
{
  if (theId.IsNull())
  {
    return QModelIndex();
  }
  const TreeItem* anItem = theStart.isValid() ? itemForIndex(theStart) : myRoot;
  if (anItem == nullptr)
  {
    return QModelIndex();
  }
  if (anItem->myPathId == theId)
  {
    return theStart;
  }
  if (!theStart.isValid())
  {
    if (myRoot->myPathId.IsNull())
    {
      return QModelIndex();
    }
    if (const TreeItem* aHeld = itemHoldingId(theId.get()))
    {
      return indexForItem(aHeld);
    }
  }

  // Descend along the child whose id is a prefix of the sought one; the
  // first such child decides. The same object is the usual case (the id is
  // shared with the presentation); an equal copy is the answer when the
  // descent finds no identical object below it. A loop, not recursion: depth
  // comes from the file.
  QModelIndex anEqual = isSameId(anItem->myPathId, theId) ? theStart : QModelIndex();
  for (;;)
  {
    if (anItem->myPathId.IsNull() || !startsWith(*theId, *anItem->myPathId))
    {
      return anEqual;
    }
    const TreeItem* aNext = nullptr;
    int aNextRow = -1;
    for (int aRow = 0; aRow < anItem->myChildren.size(); ++aRow)
    {
      const TreeItem* aChild = anItem->myChildren.at(aRow);
      if (aChild != nullptr && !aChild->myPathId.IsNull() && startsWith(*theId, *aChild->myPathId))
      {
        aNext = aChild;
        aNextRow = aRow;
        break;
      }
    }
    if (aNext == nullptr)
    {
      return anEqual;
    }
    const QModelIndex aNextIndex = createIndex(aNextRow, 0, const_cast<TreeItem*>(aNext));
    if (aNext->myPathId == theId)
    {
      return aNextIndex;
    }
    if (!anEqual.isValid() && isSameId(aNext->myPathId, theId))
    {
      anEqual = aNextIndex;
    }
    anItem = aNext;
  }
}

void TreeModel::invalidateIds()
{
  QMutexLocker aLocker(&myIdsMutex);
  myItemsById = QHash<const TCollection_HAsciiString*, TreeItem*>();
  myHasIds = false;
}

const TreeItem* TreeModel::itemHoldingId(const TCollection_HAsciiString* theId) const
{
  QMutexLocker aLocker(&myIdsMutex);
  if (!myHasIds)
  {
    myHasIds = true;
    // Items in row order, parents first; inserted backwards so that the
    // first holder of an id object wins, with one hash operation per item.
    std::vector<TreeItem*> anItems;
    std::vector<TreeItem*> aStack(myRoot->myChildren.crbegin(), myRoot->myChildren.crend());
    while (!aStack.empty())
    {
      TreeItem* anItem = aStack.back();
      aStack.pop_back();
      if (anItem == nullptr)
      {
        continue;
      }
      if (!anItem->myPathId.IsNull())
      {
        anItems.push_back(anItem);
      }
      aStack.insert(aStack.end(), anItem->myChildren.crbegin(), anItem->myChildren.crend());
    }
    myItemsById.reserve(int(anItems.size()));
    for (auto anItem = anItems.crbegin(); anItem != anItems.crend(); ++anItem)
    {
      myItemsById.insert((*anItem)->myPathId.get(), *anItem);
    }
  }
  return myItemsById.value(theId, nullptr);
}

void TreeModel::removeItems(const QSet<QString>& theEntries)
{
  QSet<QString> anEntries = theEntries;
  anEntries.remove(QString());
  if (anEntries.isEmpty())
  {
    return;
  }

  beginResetModel();
  const bool wasSelected = clearSelection();
  if (anEntries.contains(myRoot->myEntry))
  {
    const QList<TreeItem*> aTopLevel = std::exchange(myRoot->myChildren, QList<TreeItem*>());
    qDeleteAll(aTopLevel);
  }
  else
  {
    std::vector<TreeItem*> aStack{myRoot};
    while (!aStack.empty())
    {
      TreeItem* aParent = aStack.back();
      aStack.pop_back();
      QList<TreeItem*> aKept;
      aKept.reserve(aParent->myChildren.size());
      for (TreeItem* aChild : qAsConst(aParent->myChildren))
      {
        if (aChild == nullptr)
        {
          continue;
        }
        if (anEntries.contains(aChild->myEntry))
        {
          delete aChild;
          continue;
        }
        aKept.append(aChild);
        if (!aChild->myChildren.isEmpty())
        {
          aStack.push_back(aChild);
        }
      }
      aParent->myChildren = aKept;
    }
  }
  invalidateIds();
  endResetModel();
  if (wasSelected)
  {
    emit hasSelectedTreeItemsChanged();
  }
}
