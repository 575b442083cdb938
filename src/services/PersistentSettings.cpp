#include "services/PersistentSettings.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <TCollection_AsciiString.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace
{
  void sendMessage(const QString& theText, Message_Gravity theGravity)
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString(theText.toUtf8().constData()), theGravity);
  }

  // Qt keeps what it could parse of a damaged file and rewrites the file with
  // only that at the next save: keep the damaged original aside first.
  void backUpDamagedFile(const QString& theFile)
  {
    const QString aCopy = theFile + ".corrupt";
    QFile::remove(aCopy);
    if (QFile::copy(theFile, aCopy))
    {
      sendMessage(QString("Settings file '%1' is damaged; its content was copied to '%2'").arg(theFile, aCopy),
                  Message_Warning);
    }
    else
    {
      sendMessage(QString("Settings file '%1' is damaged and could not be copied to '%2'").arg(theFile, aCopy),
                  Message_Warning);
    }
  }
}

PersistentSettings::PersistentSettings(QObject* theParent)
: QObject(theParent)
{
}

PersistentSettings::PersistentSettings(const QString& theOrganization, const QString& theApplication,
                                       QObject* theParent)
: QObject(theParent)
{
  open(theOrganization, theApplication, QCoreApplication::applicationDirPath());
}

PersistentSettings::PersistentSettings(const QString& theOrganization, const QString& theApplication,
                                       const QString& theAppDirPath, QObject* theParent)
: QObject(theParent)
{
  open(theOrganization, theApplication, theAppDirPath);
}

void PersistentSettings::open(const QString& theOrganization, const QString& theApplication,
                              const QString& theAppDirPath)
{
  // Qt saves through a temporary file in the same folder, renamed over the
  // original: a writable file in a read-only folder could never be saved.
  const QString aPortablePath = theAppDirPath + QDir::separator() + theApplication + ".ini";
  const QFileInfo aPortable(aPortablePath);
  myIsPortable = !theAppDirPath.isEmpty() && aPortable.isFile() && aPortable.isWritable()
              && QFileInfo(theAppDirPath).isWritable();

  QSettings* aStore = nullptr;
  if (myIsPortable)
  {
    aStore = new QSettings(aPortablePath, QSettings::IniFormat, this);
  }
  else
  {
    const QString aConfigDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!aConfigDir.isEmpty())
    {
      aStore = new QSettings(aConfigDir + "/" + theOrganization + "/" + theApplication + ".ini",
                             QSettings::IniFormat, this);
    }
    else
    {
      aStore = new QSettings(QSettings::IniFormat, QSettings::UserScope, theOrganization, theApplication, this);
    }
  }

  if (aStore->status() == QSettings::FormatError)
  {
    backUpDamagedFile(aStore->fileName());
    // The error status never clears; a second object over the same (cached)
    // content starts clean, so that a later failed save can still be told.
    QSettings* aFresh = new QSettings(aStore->fileName(), QSettings::IniFormat, this);
    delete aStore;
    aStore = aFresh;
  }

  myLocal = aStore;
  myRoaming = aStore;

  // Values set in the event-loop pass that quits (the window placement saved
  // on closing) would otherwise never reach the disk: the store lives on.
  if (QCoreApplication* anApp = QCoreApplication::instance())
  {
    connect(anApp, &QCoreApplication::aboutToQuit, this, &PersistentSettings::sync);
  }
}

QSettings* PersistentSettings::store(Storage theStorage) const
{
  return theStorage != Storage_Roaming ? myLocal : myRoaming;
}

QString PersistentSettings::fileName(Storage theStorage) const
{
  const QSettings* aStore = store(theStorage);
  return aStore != nullptr ? aStore->fileName() : QString();
}

void PersistentSettings::sync()
{
  if (myLocal == nullptr)
  {
    return;
  }
  myLocal->sync();
  if (myRoaming != myLocal)
  {
    myRoaming->sync();
  }
  for (QSettings* aStore : { myLocal, myRoaming })
  {
    if (aStore->status() == QSettings::AccessError && !myIsSaveFailReported)
    {
      myIsSaveFailReported = true;
      sendMessage(QString("Settings cannot be saved to '%1'").arg(aStore->fileName()), Message_Fail);
    }
  }
}

void PersistentSettings::setValue(Storage theStorage, const QString& theKey, const QVariant& theValue)
{
  if (QSettings* aStore = store(theStorage))
  {
    aStore->setValue(theKey, theValue);
  }
}

QVariant PersistentSettings::value(Storage theStorage, const QString& theKey, const QVariant& theDefaultValue) const
{
  const QSettings* aStore = store(theStorage);
  if (aStore == nullptr)
  {
    return theDefaultValue;
  }
  const QVariant aValue = aStore->value(theKey, theDefaultValue);
  if (aValue.type() == QVariant::String)
  {
    const QString aText = aValue.toString();
    if (aText == "true")
    {
      return QVariant(true);
    }
    if (aText == "false")
    {
      return QVariant(false);
    }
  }
  return aValue;
}

bool PersistentSettings::contains(Storage theStorage, const QString& theKey) const
{
  const QSettings* aStore = store(theStorage);
  return aStore != nullptr && aStore->contains(theKey);
}

void PersistentSettings::remove(Storage theStorage, const QString& theKey)
{
  if (QSettings* aStore = store(theStorage))
  {
    aStore->remove(theKey);
  }
}

void PersistentSettings::setArray(Storage theStorage, const QStringList& theArr, const QString& theArrName)
{
  QSettings* aStore = store(theStorage);
  if (aStore == nullptr)
  {
    return;
  }
  clearArray(theStorage, theArrName);
  aStore->beginWriteArray(theArrName);
  for (int anIndex = 0; anIndex < theArr.size(); ++anIndex)
  {
    aStore->setArrayIndex(anIndex);
    aStore->setValue(theArrName, theArr.at(anIndex));
  }
  aStore->endArray();
}

QStringList PersistentSettings::getArray(Storage theStorage, const QString& theArrName) const
{
  QSettings* aStore = store(theStorage);
  QStringList aList;
  if (aStore == nullptr)
  {
    return aList;
  }
  // The "size" entry comes from the file: a damaged or hand-edited one must
  // not make us walk billions of missing entries.
  aStore->beginGroup(theArrName);
  const int anEntries = aStore->childGroups().size();
  aStore->endGroup();
  const int aSize = qMin(aStore->beginReadArray(theArrName), anEntries);
  for (int anIndex = 0; anIndex < aSize; ++anIndex)
  {
    aStore->setArrayIndex(anIndex);
    aList.append(aStore->value(theArrName, QVariant()).toString());
  }
  aStore->endArray();
  return aList;
}

void PersistentSettings::clearArray(Storage theStorage, const QString& theArrName)
{
  if (QSettings* aStore = store(theStorage))
  {
    aStore->beginGroup(theArrName);
    aStore->remove("");
    aStore->endGroup();
  }
}
