#include "models/TreeItem.h"

#include <vector>

TreeItem::TreeItem(const QString& theName, const QString& theEntry,
                   const opencascade::handle<TCollection_HAsciiString>& thePathId, TreeItem* theParent)
: myParent(theParent),
  myName(theName),
  myEntry(theEntry),
  myPathId(thePathId),
  myIsHidden(false),
  myIsSelected(false),
  myRowHint(-1)
{
}

TreeItem::~TreeItem()
{
  // An explicit stack: a chain of nested assemblies from a file may be far
  // deeper than the call stack allows.
  std::vector<TreeItem*> aStack(myChildren.cbegin(), myChildren.cend());
  myChildren.clear();
  while (!aStack.empty())
  {
    TreeItem* anItem = aStack.back();
    aStack.pop_back();
    if (anItem == nullptr)
    {
      continue;
    }
    aStack.insert(aStack.end(), anItem->myChildren.cbegin(), anItem->myChildren.cend());
    anItem->myChildren.clear();
    delete anItem;
  }
}

void TreeItem::appendChild(TreeItem* theChild)
{
  if (theChild == nullptr)
  {
    return;
  }
  theChild->myParent = this;
  theChild->myRowHint.store(myChildren.size(), std::memory_order_relaxed);
  myChildren.append(theChild);
}

int TreeItem::row() const
{
  if (myParent == nullptr)
  {
    return 0;
  }
  const QList<TreeItem*>& aSiblings = myParent->myChildren;
  const int aHint = myRowHint.load(std::memory_order_relaxed);
  if (aHint >= 0 && aHint < aSiblings.size() && aSiblings.at(aHint) == this)
  {
    return aHint;
  }
  // Renumber every sibling: after an insertion or removal the next rows
  // asked for are the siblings', which then hit their hints.
  int aRow = -1;
  for (int anIndex = 0; anIndex < aSiblings.size(); ++anIndex)
  {
    const TreeItem* aSibling = aSiblings.at(anIndex);
    if (aSibling == nullptr)
    {
      continue;
    }
    aSibling->myRowHint.store(anIndex, std::memory_order_relaxed);
    if (aSibling == this)
    {
      aRow = anIndex;
    }
  }
  return aRow;
}

void TreeItem::setHiddenRecursive(bool theIsHidden, bool theToParents, bool theToChildren)
{
  setFlagRecursive(&TreeItem::myIsHidden, theIsHidden, theToParents, theToChildren);
}

void TreeItem::setSelectedRecursive(bool theIsSelected, bool theToParents, bool theToChildren)
{
  setFlagRecursive(&TreeItem::myIsSelected, theIsSelected, theToParents, theToChildren);
}

void TreeItem::setFlagRecursive(FlagMember theFlag, bool theValue, bool theToParents, bool theToChildren)
{
  (this->*theFlag).store(theValue, std::memory_order_relaxed);
  if (theToChildren)
  {
    std::vector<TreeItem*> aStack(myChildren.cbegin(), myChildren.cend());
    while (!aStack.empty())
    {
      TreeItem* anItem = aStack.back();
      aStack.pop_back();
      if (anItem == nullptr)
      {
        continue;
      }
      (anItem->*theFlag).store(theValue, std::memory_order_relaxed);
      aStack.insert(aStack.end(), anItem->myChildren.cbegin(), anItem->myChildren.cend());
    }
  }
  if (!theToParents)
  {
    return;
  }

  // Walk up: a set flag reaches the parent only when every sibling has it set
  // too; a cleared flag clears every ancestor.
  for (TreeItem* anItem = this; anItem->myParent != nullptr; anItem = anItem->myParent)
  {
    TreeItem* aParent = anItem->myParent;
    if (theValue)
    {
      for (const TreeItem* aSibling : aParent->myChildren)
      {
        if (aSibling != nullptr && !(aSibling->*theFlag).load(std::memory_order_relaxed))
        {
          return;
        }
      }
    }
    (aParent->*theFlag).store(theValue, std::memory_order_relaxed);
  }
}
