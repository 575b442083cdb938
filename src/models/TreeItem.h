#ifndef VMX_MODELS_TREEITEM_H
#define VMX_MODELS_TREEITEM_H

#include <Standard_Handle.hxx>
#include <TCollection_HAsciiString.hxx>

#include <QList>
#include <QString>

#include <atomic>

//! One node of the assembly tree: a document label shown as a row, with the
//! path id shared with the label's presentation. Owns its children.
//!
//! Structure (children, names, entries) changes only on the GUI thread under
//! the controller mutex; the hidden and selected flags are written on the GUI
//! thread without a lock while the render thread reads them, hence relaxed
//! atomics. Deep assemblies come from files: destruction and the propagating
//! setters are iterative, never recursive.
class TreeItem
{
public:
  //! Does not add itself to theParent: call appendChild() on the parent, or
  //! append to its myChildren directly.
  TreeItem(const QString& theName, const QString& theEntry,
           const opencascade::handle<TCollection_HAsciiString>& thePathId, TreeItem* theParent);

  //! Deletes the whole subtree.
  ~TreeItem();

  TreeItem(const TreeItem&) = delete;
  TreeItem& operator=(const TreeItem&) = delete;

  //! Appends theChild (made with this item as parent) to the children.
  void appendChild(TreeItem* theChild);

  //! Position in the parent's children; 0 for the root; -1 when the parent
  //! does not list this item. Amortised constant: a cached row is checked
  //! against the parent's list, and a miss renumbers all siblings at once.
  int row() const;

  //! Sets the hidden flag; toChildren gives the whole subtree the flag;
  //! toParents then walks up: a parent is hidden when all its children are,
  //! visible when one is (the walk stops at the first parent that keeps its state).
  void setHiddenRecursive(bool theIsHidden, bool theToParents, bool theToChildren);

  //! The same rule for the selection mark.
  void setSelectedRecursive(bool theIsSelected, bool theToParents, bool theToChildren);

  bool isHidden() const { return myIsHidden.load(std::memory_order_relaxed); }
  bool isSelected() const { return myIsSelected.load(std::memory_order_relaxed); }

public:
  // Read by the model, the controller and the commands; the import task's
  // builder fills them. Write the flags through the setters above.
  TreeItem* myParent;
  QList<TreeItem*> myChildren;
  QString myName;
  QString myEntry;
  opencascade::handle<TCollection_HAsciiString> myPathId;
  std::atomic<bool> myIsHidden;
  std::atomic<bool> myIsSelected;

private:
  //! Which flag the shared propagation works on.
  typedef std::atomic<bool> TreeItem::*FlagMember;
  void setFlagRecursive(FlagMember theFlag, bool theValue, bool theToParents, bool theToChildren);

private:
  //! Last known position in the parent's list; only a hint, validated on use.
  mutable std::atomic<int> myRowHint;
};

#endif
