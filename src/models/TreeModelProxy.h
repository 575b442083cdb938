#ifndef VMX_MODELS_TREEMODELPROXY_H
#define VMX_MODELS_TREEMODELPROXY_H

#include <QSortFilterProxyModel>
#include <QString>

//! The assembly tree narrowed to the items whose names contain a search
//! text: a row stays while its name or a name below it contains the text.
//! Top-level rows always stay. The text is a plain substring (no wildcards)
//! compared with the lower-cased name. GUI thread only.
class TreeModelProxy : public QSortFilterProxyModel
{
  Q_OBJECT
  Q_PROPERTY(QAbstractItemModel* model READ sourceModel WRITE setSourceModel)
  Q_PROPERTY(QString pattern READ pattern WRITE setPattern)
public:
  explicit TreeModelProxy(QObject* theParent = nullptr);
  ~TreeModelProxy() override;

  const QString& pattern() const { return myPattern; }

  //! Sets the search text and filters every row again.
  void setPattern(const QString& thePattern);

protected:
  bool filterAcceptsRow(int theSourceRow, const QModelIndex& theSourceParent) const override;

private:
  //! Whether the item's name or a name in its subtree contains the pattern.
  //! Iterative: assemblies from files may be deeper than the stack allows.
  bool matchesSubtree(const QModelIndex& theSourceIndex) const;

  bool matches(const QModelIndex& theSourceIndex) const;

private:
  QString myPattern;
};

#endif
