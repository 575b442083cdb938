#ifndef VMX_SERVICES_STORAGEDATA_H
#define VMX_SERVICES_STORAGEDATA_H

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <string>

// One entry of a storage list: a drive or a well-known user folder.
struct StorageInfo
{
  QString mountPoint; // the entry's folder
  QString mountName;  // the name shown to the user
  QString mountLabel; // the volume label, empty for user folders
  QString mountType;  // "FLOPPY", "HDD", "NET", "CDROM", "RAM" or empty
};
Q_DECLARE_METATYPE(StorageInfo)

// File-system services for QML, which has no file access of its own:
// program and user folders, drives, path and URL conversions, file tests.
// Stateless: every answer depends only on the arguments, the application
// folder and the platform.
class StorageData : public QObject
{
  Q_OBJECT
public:
  explicit StorageData(QObject* theParent = nullptr);

  Q_INVOKABLE QString urlPrefix() const;
  Q_INVOKABLE QString packageName() const;
  Q_INVOKABLE QString deviceStorage() const;
  Q_INVOKABLE QString resourcesStorage() const;
  Q_INVOKABLE QString translationsStorage() const;
  Q_INVOKABLE QUrl licenseStorage() const;
  Q_INVOKABLE QString placeInSharedFolder(const QString& theFilePath) const;
  Q_INVOKABLE QString samplesStorage() const;
  Q_INVOKABLE QString downloadStorage() const;
  Q_INVOKABLE QString documentStorage() const;
  Q_INVOKABLE QList<StorageInfo> storageList() const;
  Q_INVOKABLE QVariantList storageMapList() const;
  Q_INVOKABLE QList<StorageInfo> shortcurtStorageList() const;
  Q_INVOKABLE QStringList shortcurtStorageListInStr() const;
  Q_INVOKABLE QString baseName(const QString& theFilePath) const;
  Q_INVOKABLE QString fileName(const QString& theFilePath) const;
  Q_INVOKABLE QString fileDirectory(const QString& theFilePath) const;
  Q_INVOKABLE QString fileExtension(const QString& theFilePath) const;
  Q_INVOKABLE QString fileSize(const QString& theFilePath) const;
  Q_INVOKABLE QString sizeAsStr(qlonglong theSize) const;
  Q_INVOKABLE bool isNumber(const QString& theSize) const;
  Q_INVOKABLE bool fileIsDir(const QString& theFilePath) const;
  Q_INVOKABLE bool fileIsExist(const QString& theFilePath) const;
  Q_INVOKABLE QStringList parseItem(const QString& theSettingItem) const;
  Q_INVOKABLE bool isWritable(const QString& theFilePath) const;
  Q_INVOKABLE bool isReadable(const QString& theFilePath) const;
  Q_INVOKABLE bool isRelative(const QString& theRoot, const QString& theFilePath) const;
  Q_INVOKABLE QString toNativeSeparators(const QString& theFilePath) const;
  Q_INVOKABLE QString fromNativeSeparators(const QString& theFilePath) const;
  Q_INVOKABLE bool mkPath(const QString& theFilePath) const;
  Q_INVOKABLE QString removeProtoPrefix(const QString& theFilePath) const;
  Q_INVOKABLE QString insertProtoPrefix(const QString& theFilePath, const QString& thePrefix) const;
  Q_INVOKABLE void rescanFile(const QString& thePath) const;
  Q_INVOKABLE QString encodePath(const QString& aPath) const;
  Q_INVOKABLE QString decodePath(const QString& aPath) const;

  // Path of this process's log file in the temporary folder, native separators,
  // UTF-8; computed once, so the printer that creates the file and the code
  // that removes or names it always agree.
  static std::string logFilePath();

  // Turns a local path or a "file:" URL handed over by QML into an absolute
  // local path.
  static QString urlToLocalPath(const QString& theText);
};

#endif
