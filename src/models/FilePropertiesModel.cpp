#include "models/FilePropertiesModel.h"

#include <QCoreApplication>

namespace
{
  // The titles the document writes, for the translation tools: the map holds
  // them untranslated and data() translates them at run time.
  const char* const THE_TITLES[] = {
    QT_TRANSLATE_NOOP("FilePropertiesModel", "File path"),
    QT_TRANSLATE_NOOP("FilePropertiesModel", "Author"),
    QT_TRANSLATE_NOOP("FilePropertiesModel", "Originating system"),
    QT_TRANSLATE_NOOP("FilePropertiesModel", "Organization"),
    QT_TRANSLATE_NOOP("FilePropertiesModel", "Pre-processor"),
    QT_TRANSLATE_NOOP("FilePropertiesModel", "Comments"),
    QT_TRANSLATE_NOOP("FilePropertiesModel", "Overall nodes number"),
    QT_TRANSLATE_NOOP("FilePropertiesModel", "Overall elements number"),
    QT_TRANSLATE_NOOP("FilePropertiesModel", "Nb. LODs"),
  };
  static_assert(sizeof(THE_TITLES) / sizeof(THE_TITLES[0]) == size_t(CadDocument::MetadataKey_NB),
                "every metadata title is known to the translation tools");
}

FilePropertiesModel::FilePropertiesModel(QObject* theParent)
: QAbstractListModel(theParent)
{
  for (CadDocument::MetadataKey aKey :
       {CadDocument::MetadataKey_FilePath, CadDocument::MetadataKey_PreProcessor,
        CadDocument::MetadataKey_OverallNodesNumber, CadDocument::MetadataKey_OverallElementsNumber,
        CadDocument::MetadataKey_NbLods})
  {
    myReadOnlyTitles.Add(TCollection_AsciiString(CadDocument::MetadataKeyName(aKey)));
  }
}

FilePropertiesModel::~FilePropertiesModel() = default;

int FilePropertiesModel::rowCount(const QModelIndex& theParent) const
{
  // A list: rows have no children of their own.
  return myMap.IsNull() || theParent.isValid() ? 0 : myMap->Extent();
}

bool FilePropertiesModel::isRow(const QModelIndex& theIndex) const
{
  return theIndex.isValid() && !myMap.IsNull() && theIndex.row() >= 0 && theIndex.row() < myMap->Extent();
}

QVariant FilePropertiesModel::data(const QModelIndex& theIndex, int theRole) const
{
  if (!isRow(theIndex))
  {
    return QVariant();
  }
  const TCollection_AsciiString& aKey = myMap->FindKey(theIndex.row() + 1);
  switch (theRole)
  {
  case NameRole:
    return tr(aKey.ToCString());
  case ValueRole:
  {
    const opencascade::handle<TCollection_HAsciiString>& aValue = myMap->FindFromIndex(theIndex.row() + 1);
    return aValue.IsNull() ? QString() : QString::fromUtf8(aValue->ToCString(), aValue->Length());
  }
  case ReadOnlyRole:
    return myReadOnlyTitles.Contains(aKey);
  default:
    return QVariant();
  }
}

bool FilePropertiesModel::setData(const QModelIndex& theIndex, const QVariant& theValue, int theRole)
{
  if (!isRow(theIndex) || theRole == NameRole)
  {
    return false;
  }
  if (theRole == ValueRole)
  {
    const QByteArray aText = theValue.toString().toUtf8();
    opencascade::handle<TCollection_HAsciiString>& aValue = myMap->ChangeFromIndex(theIndex.row() + 1);
    const QByteArray aCurrent = aValue.IsNull() ? QByteArray() : QByteArray(aValue->ToCString(), aValue->Length());
    if (aText == aCurrent)
    {
      return false;
    }
    aValue = new TCollection_HAsciiString(aText.constData());
  }
  emit dataChanged(theIndex, theIndex, {theRole});
  return true;
}

QHash<int, QByteArray> FilePropertiesModel::roleNames() const
{
  return {{NameRole, "propTitle"}, {ValueRole, "propValue"}, {ReadOnlyRole, "propReadOnly"}};
}

void FilePropertiesModel::setPropertyMap(const opencascade::handle<CadDocument::SharedMetadataMap>& theMap)
{
  beginResetModel();
  myMap = theMap;
  endResetModel();
}

void FilePropertiesModel::notifyAllRowsChanged()
{
  emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {NameRole});
}
