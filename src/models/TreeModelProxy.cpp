#include "models/TreeModelProxy.h"

#include "models/TreeModel.h"

#include <vector>

TreeModelProxy::TreeModelProxy(QObject* theParent)
: QSortFilterProxyModel(theParent)
{
}

TreeModelProxy::~TreeModelProxy() = default;

void TreeModelProxy::setPattern(const QString& thePattern)
{
  myPattern = thePattern;
  invalidateFilter();
}

bool TreeModelProxy::filterAcceptsRow(int theSourceRow, const QModelIndex& theSourceParent) const
{
  if (myPattern.isEmpty() || !theSourceParent.isValid())
  {
    return true;
  }
  return matchesSubtree(sourceModel()->index(theSourceRow, 0, theSourceParent));
}

bool TreeModelProxy::matches(const QModelIndex& theSourceIndex) const
{
  return theSourceIndex.data(TreeModel::Role_Name).toString().toLower().contains(myPattern, Qt::CaseSensitive);
}

bool TreeModelProxy::matchesSubtree(const QModelIndex& theSourceIndex) const
{
  const QAbstractItemModel* aModel = sourceModel();
  std::vector<QModelIndex> aStack(1, theSourceIndex);
  while (!aStack.empty())
  {
    const QModelIndex anIndex = aStack.back();
    aStack.pop_back();
    if (!anIndex.isValid())
    {
      continue;
    }
    if (matches(anIndex))
    {
      return true;
    }
    // Children pushed last-first: visited in row order.
    for (int aRow = aModel->rowCount(anIndex) - 1; aRow >= 0; --aRow)
    {
      aStack.push_back(aModel->index(aRow, 0, anIndex));
    }
  }
  return false;
}
