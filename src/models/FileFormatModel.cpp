#include "models/FileFormatModel.h"

#include "import/FileFormat.h"
#include "import/FileFormatTable.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>

namespace
{
  //! Ids of every catalogue of the process; above the type values, so that
  //! an index's internal id tells a format row from a type row.
  std::atomic<qint64> THE_LAST_FORMAT_ID{99};

  const int THE_FIRST_TYPE = FileFormatModel::CAD;
  const int THE_LAST_TYPE = FileFormatModel::OTHER;

  struct TypeTexts
  {
    FileFormatModel::FormatType Type;
    const char* Name;
    const char* Title;
  };

  const TypeTexts THE_TYPE_TEXTS[] = {
    {FileFormatModel::CAD, "CAD", QT_TRANSLATE_NOOP("FileFormatModel", "CAD models formats")},
    {FileFormatModel::MESH, "Mesh", QT_TRANSLATE_NOOP("FileFormatModel", "Mesh models formats")},
    {FileFormatModel::CADMESH, "CADMesh", QT_TRANSLATE_NOOP("FileFormatModel", "CAD/mesh models formats")},
    {FileFormatModel::PNTCLOUD, "PointCloud", QT_TRANSLATE_NOOP("FileFormatModel", "Point Cloud data formats")},
    {FileFormatModel::OTHER, "Other", QT_TRANSLATE_NOOP("FileFormatModel", "Auxillury formats: text, images, etc")},
  };

  const TypeTexts* typeTexts(FileFormatModel::FormatType theType)
  {
    for (const TypeTexts& aTexts : THE_TYPE_TEXTS)
    {
      if (aTexts.Type == theType)
      {
        return &aTexts;
      }
    }
    return nullptr;
  }

  QString translated(const char* theText) { return QCoreApplication::translate("FileFormatModel", theText); }

  bool isFormatId(quintptr theId) { return theId > quintptr(FileFormatModel::OTHER); }
}

FileFormatModel::FileFormatModel(QObject* theParent)
: QAbstractItemModel(theParent),
  myCurrentOperation(Import),
  mySupportedTimer(new QTimer(this)),
  myFiltersTimer(new QTimer(this))
{
  for (QTimer* aTimer : {mySupportedTimer, myFiltersTimer})
  {
    aTimer->setSingleShot(true);
    aTimer->setInterval(0);
  }
  connect(mySupportedTimer, &QTimer::timeout, this, &FileFormatModel::updateSupported);
  connect(myFiltersTimer, &QTimer::timeout, this, &FileFormatModel::updateFilters);
  connect(this, &FileFormatModel::rowCountChanged, this, &FileFormatModel::countChanged);

  // Names and extensions come from the format table.
  auto aName = [](FileFormat theFormat) { return QString::fromLatin1(FileFormat_Name(theFormat)); };
  auto anExts = [](FileFormat theFormat)
  {
    QStringList anExtensions;
    for (const char* anExt : FileFormatTable::CatalogueExtensions(theFormat))
    {
      anExtensions.append(QString::fromLatin1(anExt));
    }
    return anExtensions;
  };
  registerFormat(aName(FileFormat::BREP), CADMESH, Import,
                 QT_TRANSLATE_NOOP("FileFormatModel", "OpenCascade Boundary Representation"), anExts(FileFormat::BREP));
  registerFormat(aName(FileFormat::STEP), CAD, Import,
                 QT_TRANSLATE_NOOP("FileFormatModel", "STandard for Exchange of Product model data"),
                 anExts(FileFormat::STEP));
  registerFormat(aName(FileFormat::IGES), CAD, Import,
                 QT_TRANSLATE_NOOP("FileFormatModel", "Initial Graphics Exchange Specification"),
                 anExts(FileFormat::IGES));
  registerFormat(aName(FileFormat::JT), MESH, Import, QT_TRANSLATE_NOOP("FileFormatModel", "JT"),
                 anExts(FileFormat::JT));
  registerFormat(aName(FileFormat::PLY), MESH, Import, QT_TRANSLATE_NOOP("FileFormatModel", "Polygon File Format"),
                 anExts(FileFormat::PLY));
  registerFormat(aName(FileFormat::STL), MESH, Import,
                 QT_TRANSLATE_NOOP("FileFormatModel", "STereo Lithography Format"), anExts(FileFormat::STL));
  registerFormat(aName(FileFormat::OBJ), MESH, Import, QT_TRANSLATE_NOOP("FileFormatModel", "Wavefront Object"),
                 anExts(FileFormat::OBJ));
  registerFormat(aName(FileFormat::glTF), MESH, Import, QT_TRANSLATE_NOOP("FileFormatModel", "GL Transmission Format"),
                 anExts(FileFormat::glTF));
  registerFormat(aName(FileFormat::glb), MESH, Export,
                 QT_TRANSLATE_NOOP("FileFormatModel", "GL Transmission Format (Binary)"), anExts(FileFormat::glb));
  registerFormat(aName(FileFormat::PNG), OTHER, Export,
                 QT_TRANSLATE_NOOP("FileFormatModel", "Portable Network Graphics"), anExts(FileFormat::PNG));
}

bool FileFormatModel::registerFormat(const QString& theName, FormatType theType, int theOperations,
                                     const char* theTitle, const QStringList& theExtensions)
{
  if (theName.isEmpty() || findFormat(theName) != nullptr)
  {
    return false;
  }
  FileFormatEntry anEntry;
  anEntry.Id = ++THE_LAST_FORMAT_ID;
  anEntry.Name = theName;
  anEntry.Type = theType;
  anEntry.Operations = theOperations;
  anEntry.Title = theTitle;
  for (const QString& anExt : theExtensions)
  {
    anEntry.Extensions.append(anExt.toLower());
  }
  myFormats.append(anEntry);
  mySupportedTimer->start();
  return true;
}

const FileFormatModel::FileFormatEntry* FileFormatModel::findFormat(const QString& theName) const
{
  for (const FileFormatEntry& aFormat : myFormats)
  {
    if (aFormat.Name.compare(theName, Qt::CaseInsensitive) == 0)
    {
      return &aFormat;
    }
  }
  return nullptr;
}

const FileFormatModel::FileFormatEntry* FileFormatModel::findFormat(qint64 theId) const
{
  for (const FileFormatEntry& aFormat : myFormats)
  {
    if (aFormat.Id == theId)
    {
      return &aFormat;
    }
  }
  return nullptr;
}

// ---- structure ----

QModelIndex FileFormatModel::index(int theRow, int theColumn, const QModelIndex& theParent) const
{
  if (!hasIndex(theRow, theColumn, theParent))
  {
    return QModelIndex();
  }
  if (!theParent.isValid())
  {
    return createIndex(theRow, theColumn, quintptr((mySupported.constBegin() + theRow).key()));
  }
  const QVector<qint64> aFormats = mySupported.value(int(theParent.internalId()));
  return createIndex(theRow, theColumn, quintptr(aFormats.at(theRow)));
}

QModelIndex FileFormatModel::parent(const QModelIndex& theIndex) const
{
  if (!theIndex.isValid() || !isFormatId(theIndex.internalId()))
  {
    return QModelIndex();
  }
  const FileFormatEntry* aFormat = findFormat(qint64(theIndex.internalId()));
  return aFormat != nullptr ? typeIndex(aFormat->Type) : QModelIndex();
}

int FileFormatModel::rowCount(const QModelIndex& theParent) const
{
  if (!theParent.isValid())
  {
    return mySupported.size();
  }
  if (theParent.column() != 0 || isFormatId(theParent.internalId()))
  {
    return 0;
  }
  return mySupported.value(int(theParent.internalId())).size();
}

int FileFormatModel::columnCount(const QModelIndex&) const { return 1; }

QModelIndex FileFormatModel::typeIndex(FormatType theType) const
{
  int aRow = 0;
  for (auto anIter = mySupported.constBegin(); anIter != mySupported.constEnd(); ++anIter, ++aRow)
  {
    if (anIter.key() == theType)
    {
      return createIndex(aRow, 0, quintptr(theType));
    }
  }
  return QModelIndex();
}

QModelIndex FileFormatModel::formatIndex(const FileFormatEntry& theFormat) const
{
  const int aRow = mySupported.value(theFormat.Type).indexOf(theFormat.Id);
  return aRow >= 0 ? createIndex(aRow, 0, quintptr(theFormat.Id)) : QModelIndex();
}

// ---- data ----

QHash<int, QByteArray> FileFormatModel::roleNames() const
{
  return {{FormatNameRole, "formatName"},    {FormatTypeRole, "formatType"},     {FormatStateRole, "formatState"},
          {FormatTitleRole, "formatTitle"},  {FormatFilterRole, "formatFilter"}, {FormatExtListRole, "formatExtList"},
          {FormatObjectRole, "formatObject"}};
}

QVariant FileFormatModel::data(const QModelIndex& theIndex, int theRole) const
{
  if (!theIndex.isValid() || theIndex.model() != this)
  {
    return QVariant();
  }
  int aRole = theRole;
  if (aRole == Qt::DisplayRole || aRole == Qt::EditRole)
  {
    aRole = theIndex.column() == 1 ? FormatStateRole : FormatNameRole;
  }
  if (aRole == FormatObjectRole)
  {
    const QHash<int, QByteArray> aNames = roleNames();
    QVariantMap aMap;
    for (int aPart = FormatNameRole; aPart <= FormatExtListRole; ++aPart)
    {
      aMap.insert(QString::fromLatin1(aNames.value(aPart)), data(theIndex, aPart));
    }
    return aMap;
  }
  if (!isFormatId(theIndex.internalId()))
  {
    return typeData(FormatType(theIndex.internalId()), aRole);
  }
  const FileFormatEntry* aFormat = findFormat(qint64(theIndex.internalId()));
  return aFormat != nullptr ? formatData(*aFormat, aRole) : QVariant();
}

QVariant FileFormatModel::formatData(const FileFormatEntry& theFormat, int theRole) const
{
  switch (theRole)
  {
  case FormatNameRole:
    return theFormat.Name;
  case FormatTypeRole:
    return int(theFormat.Type);
  case FormatStateRole:
    return int(theFormat.IsEnabled ? Qt::Checked : Qt::Unchecked);
  case FormatTitleRole:
    return translated(theFormat.Title);
  case FormatFilterRole:
    return formatNameFilters(theFormat.Name);
  case FormatExtListRole:
    return extensions(theFormat.Name);
  default:
    return QVariant();
  }
}

QVariant FileFormatModel::typeData(FormatType theType, int theRole) const
{
  const TypeTexts* aTexts = typeTexts(theType);
  switch (theRole)
  {
  case FormatNameRole:
    return aTexts != nullptr ? QVariant(QString::fromLatin1(aTexts->Name)) : QVariant();
  case FormatTypeRole:
    return int(theType);
  case FormatStateRole:
    return isFormatTypeEnabled(theType);
  case FormatTitleRole:
    return aTexts != nullptr ? QVariant(translated(aTexts->Title)) : QVariant();
  case FormatFilterRole:
    return typeNameFilters(theType);
  case FormatExtListRole:
    return extensions(theType);
  default:
    return QVariant();
  }
}

bool FileFormatModel::setData(const QModelIndex& theIndex, const QVariant& theValue, int theRole)
{
  if (!theIndex.isValid() || theIndex.model() != this
      || (theRole != FormatStateRole && theRole != Qt::DisplayRole && theRole != Qt::EditRole))
  {
    return false;
  }
  if (!isFormatId(theIndex.internalId()))
  {
    setFormatTypeEnabled(FormatType(theIndex.internalId()), theValue.toBool());
    return true;
  }
  const FileFormatEntry* aFormat = findFormat(qint64(theIndex.internalId()));
  if (aFormat == nullptr)
  {
    return false;
  }
  setFormatEnabled(aFormat->Name, theValue.toBool());
  return true;
}

QVariant FileFormatModel::get(int theRow, const QString& theRoleName) const
{
  const int aRole = roleNames().key(theRoleName.toLatin1(), -1);
  if (aRole < 0)
  {
    return QVariant();
  }
  return data(index(theRow, 0), aRole);
}

// ---- current operation and format ----

void FileFormatModel::setCurrentFormat(const QString& theFormat)
{
  if (theFormat == myCurrentFormat)
  {
    return;
  }
  myCurrentFormat = theFormat;
  mySupportedTimer->start();
  emit currentFormatChanged();
}

void FileFormatModel::setCurrentOperation(FormatOperation theOperation)
{
  if (theOperation == myCurrentOperation)
  {
    return;
  }
  myCurrentOperation = theOperation;
  mySupportedTimer->start();
  emit currentOperationChanged();
}

bool FileFormatModel::isTypeShown(FormatType theType, FormatOperation theOperation, FormatType theCurrent)
{
  if (theOperation == Import)
  {
    return theType != OTHER;
  }
  if (theOperation == Export)
  {
    if (theType == CAD && (theCurrent == MESH || theCurrent == PNTCLOUD))
    {
      return false;
    }
    if ((theType == MESH || theType == CADMESH) && theCurrent == PNTCLOUD)
    {
      return false;
    }
  }
  return true;
}

void FileFormatModel::updateSupported()
{
  mySupportedTimer->stop();
  beginResetModel();
  mySupported.clear();
  const FormatType aCurrent = currentType();
  for (const FileFormatEntry& aFormat : myFormats)
  {
    if (isTypeShown(aFormat.Type, myCurrentOperation, aCurrent))
    {
      mySupported[aFormat.Type].append(aFormat.Id);
    }
  }
  endResetModel();
  emit rowCountChanged();
  myFiltersTimer->stop();
  emit nameFiltersChanged();
}

void FileFormatModel::updateFilters()
{
  myFiltersTimer->stop();
  emit nameFiltersChanged();
}

// ---- enabled flags ----

bool FileFormatModel::isFormatEnabled(const QString& theName) const
{
  const FileFormatEntry* aFormat = findFormat(theName);
  return aFormat != nullptr && aFormat->IsEnabled;
}

void FileFormatModel::setFormatEnabled(const QString& theName, bool theIsEnabled)
{
  const FileFormatEntry* aFound = findFormat(theName);
  if (aFound == nullptr || aFound->IsEnabled == theIsEnabled)
  {
    return;
  }
  FileFormatEntry& aFormat = myFormats[int(aFound - myFormats.constData())];
  const int aTypeState = isFormatTypeEnabled(aFormat.Type);
  aFormat.IsEnabled = theIsEnabled;
  // Only rows on show have indexes to announce.
  const QModelIndex aRow = formatIndex(aFormat);
  if (aRow.isValid())
  {
    emit dataChanged(aRow, aRow.siblingAtColumn(columnCount() - 1));
  }
  const QModelIndex aTypeRow = typeIndex(aFormat.Type);
  if (aTypeRow.isValid() && isFormatTypeEnabled(aFormat.Type) != aTypeState)
  {
    emit dataChanged(aTypeRow, aTypeRow.siblingAtColumn(columnCount() - 1));
  }
  myFiltersTimer->start();
}

int FileFormatModel::isFormatTypeEnabled(FormatType theType) const
{
  int aNbFormats = 0;
  int aNbEnabled = 0;
  for (const FileFormatEntry& aFormat : myFormats)
  {
    if (aFormat.Type == theType)
    {
      ++aNbFormats;
      aNbEnabled += aFormat.IsEnabled ? 1 : 0;
    }
  }
  if (aNbEnabled == 0)
  {
    return 0;
  }
  return aNbEnabled == aNbFormats ? 2 : 1;
}

void FileFormatModel::setFormatTypeEnabled(FormatType theType, bool theIsEnabled)
{
  for (int anIndex = 0; anIndex < myFormats.size(); ++anIndex)
  {
    if (myFormats.at(anIndex).Type == theType)
    {
      setFormatEnabled(myFormats.at(anIndex).Name, theIsEnabled);
    }
  }
}

QStringList FileFormatModel::save() const
{
  QStringList aList;
  for (const FileFormatEntry& aFormat : myFormats)
  {
    aList.append(QString("%1%2").arg(aFormat.IsEnabled ? "+" : "-", aFormat.Name));
  }
  return aList;
}

void FileFormatModel::load(const QStringList& theList)
{
  QMap<QString, bool> aStates;
  for (const QString& anEntry : theList)
  {
    const QString aText = anEntry.toLower();
    if (aText.startsWith('+') || aText.startsWith('-'))
    {
      aStates.insert(aText.mid(1), !aText.startsWith('-'));
    }
    else
    {
      aStates.insert(aText, true);
    }
  }
  for (FileFormatEntry& aFormat : myFormats)
  {
    const auto aState = aStates.constFind(aFormat.Name.toLower());
    if (aState != aStates.constEnd())
    {
      aFormat.IsEnabled = aState.value();
    }
  }
}

// ---- questions ----

FileFormatModel::FormatType FileFormatModel::formatType(const QString& theName) const
{
  const FileFormatEntry* aFormat = findFormat(theName);
  return aFormat != nullptr ? aFormat->Type : Unknown;
}

QString FileFormatModel::formatByExtension(const QString& theExtension) const
{
  const QString anExt = theExtension.toLower();
  for (const FileFormatEntry& aFormat : myFormats)
  {
    if (aFormat.Extensions.isEmpty() ? aFormat.Name.toLower() == anExt : aFormat.Extensions.contains(anExt))
    {
      return aFormat.Name;
    }
  }
  return QString();
}

QStringList FileFormatModel::formatNameFilters(const QString& theName) const
{
  QStringList aFilters;
  if (!isFormatEnabled(theName))
  {
    return aFilters;
  }
  QStringList anExts = extensions(theName);
  for (QString& anExt : anExts)
  {
    anExt = anExt.toLower();
  }
  anExts.removeDuplicates();
  for (const QString& anExt : anExts)
  {
    aFilters.append(QString("*.%1").arg(anExt));
  }
  return aFilters;
}

QStringList FileFormatModel::typeNameFilters(FormatType theType) const
{
  QStringList aFilters;
  for (const FileFormatEntry& aFormat : myFormats)
  {
    if (aFormat.Type == theType)
    {
      aFilters.append(formatNameFilters(aFormat.Name));
    }
  }
  return aFilters;
}

QStringList FileFormatModel::nameFilters() const
{
  QStringList aFilters;
  for (const QVariant& aType : supportedOperationTypes())
  {
    aFilters.append(typeNameFilters(FormatType(aType.toInt())));
  }
  return aFilters;
}

QStringList FileFormatModel::supportedFormats(FormatOperation theOperation) const
{
  QStringList aNames;
  const FormatType aCurrent = currentType();
  for (const FileFormatEntry& aFormat : myFormats)
  {
    if ((aFormat.Operations & theOperation) != 0 && isTypeShown(aFormat.Type, theOperation, aCurrent))
    {
      aNames.append(aFormat.Name);
    }
  }
  return aNames;
}

QVariantList FileFormatModel::supportedOperationTypes() const
{
  return supportedOperationTypes(currentType(), myCurrentOperation);
}

QVariantList FileFormatModel::supportedOperationTypes(FormatType theType, FormatOperation theOperation) const
{
  QVariantList aTypes;
  for (int aType = THE_FIRST_TYPE; aType <= THE_LAST_TYPE; ++aType)
  {
    if (isTypeShown(FormatType(aType), theOperation, theType))
    {
      aTypes.append(aType);
    }
  }
  return aTypes;
}

QStringList FileFormatModel::extensions() const
{
  QStringList anExts;
  for (const QVariant& aType : supportedOperationTypes())
  {
    anExts.append(extensions(FormatType(aType.toInt())));
  }
  return anExts;
}

QStringList FileFormatModel::extensions(FormatType theType) const
{
  QStringList anExts;
  for (const FileFormatEntry& aFormat : myFormats)
  {
    if (aFormat.Type == theType)
    {
      anExts.append(extensions(aFormat.Name));
    }
  }
  return anExts;
}

QStringList FileFormatModel::extensions(const QString& theName) const
{
  const FileFormatEntry* aFormat = findFormat(theName);
  if (aFormat == nullptr)
  {
    return QStringList();
  }
  return aFormat->Extensions.isEmpty() ? QStringList(aFormat->Name.toLower()) : aFormat->Extensions;
}

QStringList FileFormatModel::extensions(const QStringList& theNames) const
{
  QStringList anExts;
  for (const QString& aName : theNames)
  {
    anExts.append(extensions(aName));
  }
  return anExts;
}
