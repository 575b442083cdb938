#ifndef VMX_MODELS_TREESELECTIONMODEL_H
#define VMX_MODELS_TREESELECTIONMODEL_H

#include <QItemSelectionModel>
#include <QModelIndexList>
#include <QStringList>

class TreeModel;

//! The tree view's selection over TreeModelProxy. Every change of the view's
//! selection is copied into the TreeModel below the proxy; QML selects tree
//! items (parts picked in the 3D view) with setSelectedObjects(), a fully
//! picked assembly becoming one row. GUI thread only.
class TreeSelectionModel : public QItemSelectionModel
{
  Q_OBJECT
public:
  explicit TreeSelectionModel(QAbstractItemModel* theModel = nullptr, QObject* theParent = nullptr);
  ~TreeSelectionModel() override;

  //! Selects the given items of the TreeModel (source indexes): each marked
  //! with its subtree, assemblies whose children are all marked too; the
  //! topmost marked items become the selection (one item: also the current
  //! index). Invalid, foreign and filtered-out indexes are skipped; an empty
  //! list clears the selection and every mark.
  Q_INVOKABLE void setSelectedObjects(const QModelIndexList& theList);

  //! Names of the selected items, in selection order.
  Q_INVOKABLE QStringList getSelectedObjectName() const;

public slots:
  //! Copies the view's selection into the tree model.
  void onSelectionChangedSlot(const QItemSelection& theSelected, const QItemSelection& theDeselected);

private:
  //! The TreeModel below the proxy; null when there is none.
  TreeModel* treeModel() const;
};

#endif
