#include "services/StorageData.h"

#include <OSD_Process.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextCodec>
#include <QVariantMap>

#include <cctype>

namespace
{
  // Folder beside the executable, or empty when it does not exist.
  QString programFolder(const QString& theName)
  {
    const QString aPath = QCoreApplication::applicationDirPath() + "/" + theName;
    return QDir(aPath).exists() ? aPath : QString();
  }

  StorageInfo userFolder(QStandardPaths::StandardLocation theLocation, const QString& theName)
  {
    StorageInfo anInfo;
    anInfo.mountPoint = QStandardPaths::writableLocation(theLocation);
    anInfo.mountName = theName;
    return anInfo;
  }

  // Decodes each valid %XX sequence once; anything else is copied as it is.
  QByteArray percentDecoded(const QByteArray& theBytes)
  {
    QByteArray aResult;
    aResult.reserve(theBytes.size());
    for (int anIter = 0; anIter < theBytes.size(); ++anIter)
    {
      if (theBytes[anIter] == '%' && anIter + 2 < theBytes.size()
          && std::isxdigit(static_cast<unsigned char>(theBytes[anIter + 1]))
          && std::isxdigit(static_cast<unsigned char>(theBytes[anIter + 2])))
      {
        aResult.append(char(theBytes.mid(anIter + 1, 2).toInt(nullptr, 16)));
        anIter += 2;
        continue;
      }
      aResult.append(theBytes[anIter]);
    }
    return aResult;
  }

  bool isValidUtf8(const QByteArray& theBytes, QString& theText)
  {
    QTextCodec::ConverterState aState;
    theText = QTextCodec::codecForName("UTF-8")->toUnicode(theBytes.constData(), theBytes.size(), &aState);
    return aState.invalidChars == 0 && aState.remainingChars == 0;
  }

  // Common form of two paths compared by isRelative().
  QString comparableForm(const StorageData& theData, const QString& thePath)
  {
    return QDir::fromNativeSeparators(theData.removeProtoPrefix(thePath)).toLower();
  }

  const QString THE_FILE_URL_PREFIX = "file:///";
}

StorageData::StorageData(QObject* theParent)
: QObject(theParent)
{
}

QString StorageData::urlPrefix() const { return THE_FILE_URL_PREFIX; }

QString StorageData::packageName() const { return QFileInfo(QCoreApplication::applicationFilePath()).baseName(); }

QString StorageData::deviceStorage() const { return QDir::rootPath(); }

QString StorageData::resourcesStorage() const { return programFolder("resources"); }

QString StorageData::translationsStorage() const { return resourcesStorage() + "/translations"; }

QUrl StorageData::licenseStorage() const { return QUrl::fromLocalFile(resourcesStorage()); }

QString StorageData::placeInSharedFolder(const QString&) const { return QString(); }

QString StorageData::samplesStorage() const { return programFolder("samples"); }

QString StorageData::downloadStorage() const
{
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString StorageData::documentStorage() const
{
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QList<StorageInfo> StorageData::storageList() const
{
  QList<StorageInfo> aList;
  // Volume labels and drive types are not queried here: the drive list is
  // the file-system root only.
  for (const QFileInfo& aDrive : QDir::drives())
  {
    StorageInfo anInfo;
    anInfo.mountPoint = aDrive.absoluteFilePath();
    anInfo.mountName = anInfo.mountPoint;
    aList.append(anInfo);
  }
  aList.append(userFolder(QStandardPaths::DesktopLocation, "Desktop"));
  aList.append(userFolder(QStandardPaths::DocumentsLocation, "Documents"));
  aList.append(userFolder(QStandardPaths::DownloadLocation, "Downloads"));
  return aList;
}

QVariantList StorageData::storageMapList() const
{
  QVariantList aList;
  for (const StorageInfo& anInfo : storageList())
  {
    QVariantMap aMap;
    aMap.insert("mountName", anInfo.mountName);
    aMap.insert("mountPoint", anInfo.mountPoint);
    aMap.insert("mountLabel", anInfo.mountLabel);
    aMap.insert("mountType", anInfo.mountType);
    aList.append(aMap);
  }
  return aList;
}

QList<StorageInfo> StorageData::shortcurtStorageList() const
{
  return {userFolder(QStandardPaths::DesktopLocation, "Desktop"),
          userFolder(QStandardPaths::DownloadLocation, "Downloads")};
}

QStringList StorageData::shortcurtStorageListInStr() const
{
  QStringList aList;
  for (const StorageInfo& anInfo : shortcurtStorageList())
  {
    aList << anInfo.mountName << anInfo.mountPoint;
  }
  return aList;
}

QString StorageData::baseName(const QString& theFilePath) const { return QFileInfo(theFilePath).baseName(); }

QString StorageData::fileName(const QString& theFilePath) const
{
  return theFilePath.isEmpty() ? QString() : QFileInfo(theFilePath).fileName();
}

QString StorageData::fileDirectory(const QString& theFilePath) const
{
  const QFileInfo anInfo(theFilePath);
  if (theFilePath.isEmpty() || anInfo.isRoot())
  {
    return QString();
  }
  const QString aDir = anInfo.path();
  return aDir == "." ? QString() : aDir;
}

QString StorageData::fileExtension(const QString& theFilePath) const { return QFileInfo(theFilePath).suffix(); }

QString StorageData::fileSize(const QString& theFilePath) const
{
  QString aPath = theFilePath;
  const QUrl anUrl(theFilePath, QUrl::TolerantMode);
  if (anUrl.isLocalFile())
  {
    aPath = anUrl.toLocalFile();
  }
  return sizeAsStr(QFileInfo(aPath).size());
}

QString StorageData::sizeAsStr(qlonglong theSize) const
{
  QStringList aUnits = {tr("b"), tr("KiB"), tr("MiB"), tr("GiB")};
  QString aUnit = aUnits.takeFirst();
  while (theSize > 1024 && !aUnits.isEmpty())
  {
    aUnit = aUnits.takeFirst();
    theSize /= 1024;
  }
  return QString::number(theSize) + " " + aUnit;
}

bool StorageData::isNumber(const QString& theSize) const
{
  bool isOk = false;
  theSize.toInt(&isOk, 10);
  return isOk;
}

bool StorageData::fileIsDir(const QString& theFilePath) const { return QFileInfo(theFilePath).isDir(); }

bool StorageData::fileIsExist(const QString& theFilePath) const { return QFileInfo::exists(theFilePath); }

QStringList StorageData::parseItem(const QString& theSettingItem) const
{
  static const QRegularExpression THE_ITEM_EXPR(R"((?:'(?:\\'|[^'])*'))");
  QStringList aList;
  QRegularExpressionMatchIterator aMatchIter = THE_ITEM_EXPR.globalMatch(theSettingItem);
  while (aMatchIter.hasNext())
  {
    QString anItem = aMatchIter.next().captured(0);
    if (anItem.size() >= 2 && anItem.startsWith('\'') && anItem.endsWith('\''))
    {
      anItem = anItem.mid(1, anItem.size() - 2);
    }
    aList.append(anItem);
  }
  if (aList.isEmpty())
  {
    aList.append(theSettingItem);
  }
  return aList;
}

bool StorageData::isWritable(const QString& theFilePath) const
{
  return QFileInfo(theFilePath).permission(QFileDevice::WriteUser);
}

bool StorageData::isReadable(const QString& theFilePath) const
{
  return QFileInfo(theFilePath).permission(QFileDevice::ReadUser);
}

bool StorageData::isRelative(const QString& theRoot, const QString& theFilePath) const
{
  const QString aRoot = comparableForm(*this, theRoot);
  const QString aPath = comparableForm(*this, theFilePath);
  if (!aPath.startsWith(aRoot))
  {
    return false;
  }
  // "/data2/x" shares the text "/data" with the root but does not lie under it.
  return aRoot.isEmpty() || aRoot.endsWith('/') || aPath.size() == aRoot.size() || aPath.at(aRoot.size()) == '/';
}

QString StorageData::toNativeSeparators(const QString& theFilePath) const
{
  return QDir::toNativeSeparators(theFilePath);
}

QString StorageData::fromNativeSeparators(const QString& theFilePath) const
{
  return QDir::fromNativeSeparators(theFilePath);
}

bool StorageData::mkPath(const QString& theFilePath) const
{
  return !theFilePath.isEmpty() && QDir().mkpath(theFilePath);
}

QString StorageData::removeProtoPrefix(const QString& theFilePath) const
{
  // A local file URL keeps the slash that starts its absolute path.
  if (theFilePath.startsWith(THE_FILE_URL_PREFIX, Qt::CaseInsensitive))
  {
    return theFilePath.mid(THE_FILE_URL_PREFIX.size() - 1);
  }

  static const QRegularExpression THE_SCHEME_EXPR(R"(^(\S{2,}:///)\S+|(\S{2,}:)//\w+)",
                                                  QRegularExpression::UseUnicodePropertiesOption);
  const QRegularExpressionMatch aMatch = THE_SCHEME_EXPR.match(theFilePath);
  if (!aMatch.hasMatch())
  {
    return theFilePath;
  }
  int aLength = qMax(aMatch.capturedLength(1), aMatch.capturedLength(2));
  if (aLength <= 0)
  {
    aLength = aMatch.capturedLength(0);
  }
  QString aResult = theFilePath;
  aResult.remove(aMatch.capturedStart(0), aLength);
  return aResult;
}

QString StorageData::insertProtoPrefix(const QString& theFilePath, const QString& thePrefix) const
{
  static const QRegularExpression THE_PREFIX_EXPR(R"(^(\S+:///))", QRegularExpression::UseUnicodePropertiesOption);
  if (THE_PREFIX_EXPR.match(theFilePath).hasMatch())
  {
    return theFilePath;
  }
  // An absolute path brings its own leading slash: "file:///home", not "file:////home".
  const QString aJoin = theFilePath.startsWith('/') ? "%1://%2" : "%1:///%2";
  return aJoin.arg(thePrefix, theFilePath);
}

void StorageData::rescanFile(const QString&) const {}

QString StorageData::encodePath(const QString& aPath) const
{
  QByteArray aBytes = QUrl(aPath, QUrl::TolerantMode).toEncoded();
  if (aBytes.isEmpty())
  {
    aBytes = aPath.toLocal8Bit();
  }
  return QString::fromUtf8(aBytes);
}

QString StorageData::decodePath(const QString& aPath) const
{
  if (!aPath.contains('%'))
  {
    return aPath;
  }
  // Each sequence is decoded once, as UTF-8: "a%2541" is the name "a%41".
  // Bytes that do not form UTF-8 text mean the "%" was part of the name.
  QString aDecoded;
  return isValidUtf8(percentDecoded(aPath.toUtf8()), aDecoded) ? aDecoded : aPath;
}

std::string StorageData::logFilePath()
{
  static const std::string THE_PATH = QDir::toNativeSeparators(QDir::tempPath() + QDir::separator()
                                                               + QString("Kiso_%1.log").arg(OSD_Process().ProcessId()))
                                        .toStdString();
  return THE_PATH;
}

QString StorageData::urlToLocalPath(const QString& theText)
{
  QString aPath = theText;
  if (aPath.startsWith("file:", Qt::CaseInsensitive))
  {
    aPath = QUrl(aPath, QUrl::TolerantMode).toLocalFile();
    if (aPath.isEmpty())
    {
      return QString();
    }
  }
  return QFileInfo(aPath).absoluteFilePath();
}
