#ifndef VMX_MODELS_FILEPROPERTIESMODEL_H
#define VMX_MODELS_FILEPROPERTIESMODEL_H

#include "document/CadDocument.h"

#include <NCollection_Map.hxx>
#include <TCollection_AsciiString.hxx>

#include <QAbstractListModel>

//! The opened document's metadata as rows of title, value and read-only
//! flag. The model shares the document's map and edits it in place; titles
//! are translated on every read in the context "FilePropertiesModel".
//!
//! GUI thread only. The import task writes the map on its worker: the
//! controller hands the model a null map while a request is pending and the
//! document's map at a successful end, so that no read races with a refill.
class FilePropertiesModel : public QAbstractListModel
{
  Q_OBJECT
public:
  enum Role
  {
    NameRole = Qt::UserRole + 1, //!< 257 "propTitle": the title, translated
    ValueRole,                   //!< 258 "propValue"
    ReadOnlyRole                 //!< 259 "propReadOnly"
  };
  Q_ENUM(Role)

  explicit FilePropertiesModel(QObject* theParent = nullptr);
  ~FilePropertiesModel() override;

  int rowCount(const QModelIndex& theParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& theIndex, int theRole) const override;
  bool setData(const QModelIndex& theIndex, const QVariant& theValue, int theRole) override;
  QHash<int, QByteArray> roleNames() const override;

  //! Shows theMap (null: no rows), always in one model reset: the document
  //! keeps one map object whose content changes between imports.
  void setPropertyMap(const opencascade::handle<CadDocument::SharedMetadataMap>& theMap);

  //! Asks views for every title again (after a language change).
  void notifyAllRowsChanged();

private:
  bool isRow(const QModelIndex& theIndex) const;

private:
  opencascade::handle<CadDocument::SharedMetadataMap> myMap;
  NCollection_Map<TCollection_AsciiString> myReadOnlyTitles;
};

#endif
