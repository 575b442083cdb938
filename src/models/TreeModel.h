#ifndef VMX_MODELS_TREEMODEL_H
#define VMX_MODELS_TREEMODEL_H

#include "models/TreeItem.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QModelIndexList>
#include <QMutex>
#include <QSet>
#include <QString>

//! The assembly tree as a Qt item model of two columns: the root item is
//! invisible and its children are the top-level rows. An index's internal
//! pointer is its TreeItem.
//!
//! Threads: the structure is replaced or pruned only on the GUI thread under
//! the controller mutex that its callers take; the render thread reads
//! indexForId(), isItemHidden() and the stored selection under that mutex
//! while the GUI thread may write the item flags (atomics). The stored
//! selection has a leaf mutex of its own.
class TreeModel : public QAbstractItemModel
{
  Q_OBJECT
  Q_PROPERTY(bool hasSelectedTreeItems READ hasSelectedTreeItems NOTIFY hasSelectedTreeItemsChanged)
public:
  enum Role
  {
    Role_Name = Qt::UserRole + 1, //!< 257 "name": the item's name
    Role_Ocaf,                    //!< 258 "ocaf": the entry of the item's label
    Role_Comp                     //!< 259 "comp": map of "name" and "visible"
  };

  //! Starts with an empty root (no name, no entry, null path id).
  explicit TreeModel(QObject* theParent = nullptr);
  ~TreeModel() override;

  QModelIndex index(int theRow, int theColumn, const QModelIndex& theParent = QModelIndex()) const override;
  //! Always column 0: the parent cell is the one holding the children.
  QModelIndex parent(const QModelIndex& theIndex) const override;
  //! 0 below a cell of column 1.
  int rowCount(const QModelIndex& theParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& theParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& theIndex, int theRole) const override;
  //! Names and entries only; emits dataChanged for the item's row when the
  //! value changed.
  bool setData(const QModelIndex& theIndex, const QVariant& theValue, int theRole) override;
  Qt::ItemFlags flags(const QModelIndex& theIndex) const override;
  //! The root's name (role "name") or entry (role "ocaf").
  QVariant headerData(int theSection, Qt::Orientation theOrientation, int theRole) const override;
  //! Exactly "name", "ocaf" and "comp".
  QHash<int, QByteArray> roleNames() const override;

  //! False for an invalid or foreign index.
  Q_INVOKABLE bool isItemHidden(const QModelIndex& theIndex) const;

  //! Hides or shows the item with its subtree, updates its ancestors and
  //! emits one dataChanged per row whose flag changed. Does not touch the 3D view.
  Q_INVOKABLE void setItemHidden(const QModelIndex& theIndex, bool theToHide);

  //! Stores the view's selection (indexes of this model).
  Q_INVOKABLE void setSelectedTreeItems(const QModelIndexList& theSelectedItems, bool theHasSelection);

  //! Name of the first top-level item; empty when there is none.
  Q_INVOKABLE QString getRootItemName() const;

  bool hasSelectedTreeItems() const;

  //! Takes ownership of theRoot and deletes the previous tree (model reset).
  //! Null installs a new empty root; an item still listed by a parent is
  //! taken out of that list first. The stored selection is emptied.
  void setRootItem(TreeItem* theRoot);

  //! The root item; never null.
  TreeItem* rootItem() const { return myRoot; }

  //! A copy of the stored selection.
  QModelIndexList selectedItems() const;

  //! The item of a valid index of this model; null otherwise.
  TreeItem* itemForIndex(const QModelIndex& theIndex) const;

  //! Column-0 index of the item; invalid for null and for an item without
  //! parent (the invisible root).
  QModelIndex indexForItem(const TreeItem* theItem) const;

  //! Index of the item holding the path id, searched below theStart (the
  //! root for an invalid index) along the items whose path ids are prefixes
  //! of it: the item holding the same object, else the first one holding an
  //! equal text. Invalid for a null id, an id not in the tree, or a tree
  //! whose root has a null path id.
  QModelIndex indexForId(const opencascade::handle<TCollection_HAsciiString>& theId,
                         const QModelIndex& theStart = QModelIndex()) const;

  //! Removes the items whose label entries are in the set, with their
  //! subtrees (model reset); the root's own entry removes every top-level
  //! item. An empty set (or only empty texts) changes nothing. The stored
  //! selection is emptied.
  void removeItems(const QSet<QString>& theEntries);

signals:
  void hasSelectedTreeItemsChanged();

private:
  //! Empties the stored selection; true when the flag was set.
  bool clearSelection();

  //! Forgets the id table; after every structural change.
  void invalidateIds();

  //! The item holding the id object; fills the id table on first use.
  const TreeItem* itemHoldingId(const TCollection_HAsciiString* theId) const;

private:
  TreeItem* myRoot;
  //! Item by path id object (first in row order), so that the usual lookup
  //! (the id object shared with the presentation) costs no walk along
  //! thousands of siblings on the render thread. Filled lazily: a tree that
  //! is never searched costs nothing.
  mutable QHash<const TCollection_HAsciiString*, TreeItem*> myItemsById; //!< guarded by myIdsMutex
  mutable bool myHasIds;                                                 //!< guarded by myIdsMutex
  mutable QMutex myIdsMutex;                                             //!< leaf lock
  QModelIndexList mySelectedItems;                                       //!< guarded by mySelectionMutex
  bool myHasSelectedItems;                                               //!< guarded by mySelectionMutex
  mutable QMutex mySelectionMutex;                                       //!< leaf lock
};

#endif
