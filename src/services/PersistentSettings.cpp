#include "services/PersistentSettings.h"

#include "services/LogOptionIds.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <TCollection_AsciiString.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <iterator>

#include <unistd.h>

namespace
{
  // How long a save on the GUI thread may wait for another program's lock.
  const int THE_LOCK_WAIT_MS = 100;
  // At quit (and when the store goes) there is no later pass: wait longer.
  const int THE_LAST_LOCK_WAIT_MS = 1000;
  // An empty lock older than this is a program that died creating it (Qt
  // waits 30 s); a lock naming a process that is gone is taken at once.
  const int THE_STALE_LOCK_MS = 1000;
  // A save the lock kept out is tried again this often...
  const int THE_RETRY_MS = 500;
  // ...and the user is told once it has been kept out this long.
  const qint64 THE_TELL_LOCKED_MS = 10000;

  qint64 steadyMs()
  {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
  }

  // What the program itself stores, in one place: add every new top-level key
  // here. A file holding none of it is not ours (random bytes parse into junk
  // keys that every save would write back). Qt writes top-level keys under a
  // "[General]" section, and each array of setArray as a section of its own
  // with a numeric "size" entry.
  const char* const THE_KNOWN_KEYS[] = {"windowPosition", "windowVisibility", LogOptionIds::IsVerboseOutput,
                                        LogOptionIds::ToWriteLogFile};
  const char* const THE_KNOWN_SECTIONS[] = {"General"};

  enum class FileContent
  {
    Blank,  //!< nothing but blanks: a fresh file
    Ours,   //!< at least one known section, key or array
    Foreign //!< something, but nothing the program wrote
  };

  template <size_t N>
  bool isListed(const QByteArray& theName, const char* const (&theList)[N], Qt::CaseSensitivity theCase)
  {
    return std::any_of(std::begin(theList), std::end(theList),
                       [&](const char* theKnown) { return theName.compare(theKnown, theCase) == 0; });
  }

  FileContent classifyContent(const QByteArray& theBytes)
  {
    bool isBlank = true;
    bool isInSection = false; // keys before any section header are top-level keys
    for (const QByteArray& aRawLine : theBytes.split('\n'))
    {
      const QByteArray aLine = aRawLine.trimmed();
      if (aLine.isEmpty())
      {
        continue;
      }
      isBlank = false;
      if (aLine.startsWith('[') && aLine.endsWith(']'))
      {
        // Qt reads "[general]" in any case as the top-level section
        if (isListed(aLine.mid(1, aLine.size() - 2).trimmed(), THE_KNOWN_SECTIONS, Qt::CaseInsensitive))
        {
          return FileContent::Ours;
        }
        isInSection = true;
        continue;
      }
      const int anEqual = aLine.indexOf('=');
      if (anEqual <= 0)
      {
        continue;
      }
      const QByteArray aKey = aLine.left(anEqual).trimmed();
      if (!isInSection && isListed(aKey, THE_KNOWN_KEYS, Qt::CaseSensitive))
      {
        return FileContent::Ours;
      }
      bool isNumber = false;
      aLine.mid(anEqual + 1).trimmed().toLongLong(&isNumber);
      if (isInSection && aKey == "size" && isNumber)
      {
        return FileContent::Ours;
      }
    }
    return isBlank ? FileContent::Blank : FileContent::Foreign;
  }

  bool isWritablePath(const QString& thePath, bool theIsFolder)
  {
    return ::access(QFile::encodeName(thePath).constData(), theIsFolder ? (W_OK | X_OK) : W_OK) == 0;
  }

  // Whether a save can succeed, checked without writing: Qt writes a new file
  // beside the file a link leads to and renames it over that file, creating
  // missing folders first.
  bool isSaveable(const QString& theFile)
  {
    QFileInfo aTarget(theFile);
    for (int aDepth = 0; aTarget.isSymLink() && aDepth < 64; ++aDepth)
    {
      aTarget.setFile(aTarget.symLinkTarget());
    }
    if (aTarget.exists())
    {
      return aTarget.isFile() && isWritablePath(aTarget.absoluteFilePath(), false)
             && isWritablePath(aTarget.absolutePath(), true);
    }
    QFileInfo aFolder(aTarget.absolutePath());
    while (!aFolder.exists() && !aFolder.isRoot())
    {
      aFolder.setFile(aFolder.absolutePath());
    }
    return aFolder.isDir() && isWritablePath(aFolder.absoluteFilePath(), true);
  }

  // A FIFO blocks the reader for ever, and saving through a link to a device
  // or a folder would replace the link's target: only regular files (or
  // links to them) and missing files are settings files.
  bool isRegularOrMissing(const QString& theFile)
  {
    const QFileInfo anInfo(theFile);
    return !anInfo.exists() || anInfo.isFile();
  }

  QByteArray readRegularFile(const QString& theFile)
  {
    QFile aFile(theFile);
    return aFile.open(QIODevice::ReadOnly) ? aFile.readAll() : QByteArray();
  }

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
  myIsPortable =
    !theAppDirPath.isEmpty() && aPortable.isFile() && aPortable.isWritable() && QFileInfo(theAppDirPath).isWritable();

  if (myIsPortable)
  {
    myFileName = aPortablePath;
  }
  else
  {
    const QString aConfigDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!aConfigDir.isEmpty())
    {
      myFileName = aConfigDir + "/" + theOrganization + "/" + theApplication + ".ini";
    }
  }

  QSettings* aStore = nullptr;
  if (myFileName.isEmpty())
  {
    aStore = new QSettings(QSettings::IniFormat, QSettings::UserScope, theOrganization, theApplication, this);
    myFileName = aStore->fileName();
  }
  else if (!isRegularOrMissing(myFileName))
  {
    // Not even opened: Qt would read it at once (a FIFO never answers).
    myIsRefused = true;
  }
  else
  {
    const FileContent aContent = classifyContent(readRegularFile(myFileName));
    aStore = new QSettings(myFileName, QSettings::IniFormat, this);
    const bool isUnparsable = aStore->status() == QSettings::FormatError;
    if (isUnparsable || aContent == FileContent::Foreign)
    {
      backUpDamagedFile(myFileName);
    }
    if (isUnparsable)
    {
      // The error status never clears; a second object over the same (cached)
      // content starts clean, so that a later failed save can still be told.
      QSettings* aFresh = new QSettings(myFileName, QSettings::IniFormat, this);
      delete aStore;
      aStore = aFresh;
    }
    if (aContent == FileContent::Foreign)
    {
      aStore->clear();
    }
  }

  if (aStore != nullptr)
  {
    aStore->installEventFilter(this);
  }
  myLocal = aStore;
  myRoaming = aStore;

  if (myIsRefused || !isSaveable(myFileName))
  {
    // Told when the event loop first runs: by then the log printer is in
    // place and the main window listens. A save before that tells it at once.
    myPendingFailure = myFileName;
    if (QCoreApplication::instance() != nullptr)
    {
      QTimer::singleShot(0, this,
                         [this]
                         {
                           if (!myPendingFailure.isEmpty())
                           {
                             reportSaveFailure(myPendingFailure);
                           }
                         });
    }
    else
    {
      reportSaveFailure(myPendingFailure);
    }
  }

  // Values set in the event-loop pass that quits (the window placement saved
  // on closing) would otherwise never reach the disk: the store lives on.
  if (QCoreApplication* anApp = QCoreApplication::instance())
  {
    connect(anApp, &QCoreApplication::aboutToQuit, this, &PersistentSettings::syncAtQuit);
    myRetryTimer = new QTimer(this);
    myRetryTimer->setSingleShot(true);
    myRetryTimer->setInterval(THE_RETRY_MS);
    connect(myRetryTimer, &QTimer::timeout, this, &PersistentSettings::sync);
  }
}

PersistentSettings::~PersistentSettings()
{
  if (!myIsDirty || myLocal == nullptr)
  {
    return;
  }
  // QSettings saves what is pending when it is destroyed, waiting for the
  // lock without end: save first, or leave the stores undestroyed.
  if (!syncWithin(THE_LAST_LOCK_WAIT_MS))
  {
    reportLockedSave();
    myLocal->setParent(nullptr);
    myRoaming->setParent(nullptr);
  }
}

bool PersistentSettings::eventFilter(QObject* theWatched, QEvent* theEvent)
{
  if (theEvent->type() == QEvent::UpdateRequest && (theWatched == myLocal || theWatched == myRoaming))
  {
    sync();
    return true;
  }
  return QObject::eventFilter(theWatched, theEvent);
}

// Takes a copy: the name may be the pending one, cleared here.
void PersistentSettings::reportSaveFailure(QString theFile)
{
  myPendingFailure.clear();
  if (myIsSaveFailReported)
  {
    return;
  }
  myIsSaveFailReported = true;
  sendMessage(QString("Settings cannot be saved to '%1'").arg(theFile), Message_Fail);
}

QSettings* PersistentSettings::store(Storage theStorage) const
{
  return theStorage != Storage_Roaming ? myLocal : myRoaming;
}

QString PersistentSettings::fileName(Storage theStorage) const
{
  (void)theStorage; // both scopes share one file
  return myFileName;
}

void PersistentSettings::sync() { syncWithin(THE_LOCK_WAIT_MS); }

bool PersistentSettings::saveBeforeClose() { return !myIsDirty || syncWithin(THE_LOCK_WAIT_MS); }

void PersistentSettings::setSaveHeld(bool theIsHeld)
{
  if (myIsSaveHeld != theIsHeld)
  {
    myIsSaveHeld = theIsHeld;
    emit saveHeldChanged();
  }
}

void PersistentSettings::syncAtQuit()
{
  if (!syncWithin(THE_LAST_LOCK_WAIT_MS))
  {
    reportLockedSave();
  }
}

bool PersistentSettings::syncWithin(int theWaitMs)
{
  if (!myPendingFailure.isEmpty())
  {
    reportSaveFailure(myPendingFailure);
  }
  if (myIsRefused)
  {
    reportSaveFailure(myFileName);
    return true;
  }
  if (myLocal == nullptr)
  {
    return true;
  }
  // The path may have become a link to a device since it was opened.
  if (!isRegularOrMissing(myFileName))
  {
    reportSaveFailure(myFileName);
    return true;
  }
  if (!isLockFree(theWaitMs))
  {
    if (myLockedSinceMs < 0)
    {
      myLockedSinceMs = steadyMs();
    }
    else if (steadyMs() - myLockedSinceMs >= THE_TELL_LOCKED_MS && !myIsSaveHeld)
    {
      // The window tells it in a strip of its own: a box would cover the
      // window's controls while nothing is lost yet.
      sendMessage(QString("Settings cannot be saved to '%1' yet: '%1.lock' is held by another program; "
                          "changes are kept until it is released")
                    .arg(myFileName),
                  Message_Warning);
      setSaveHeld(true);
    }
    if (myRetryTimer != nullptr)
    {
      myRetryTimer->start();
    }
    return false;
  }
  myLockedSinceMs = -1;
  setSaveHeld(false);
  if (myRetryTimer != nullptr)
  {
    myRetryTimer->stop();
  }
  myLocal->sync();
  if (myRoaming != myLocal)
  {
    myRoaming->sync();
  }
  myIsDirty = false;
  for (QSettings* aStore : {myLocal, myRoaming})
  {
    if (aStore->status() == QSettings::AccessError)
    {
      reportSaveFailure(aStore->fileName());
    }
  }
  return true;
}

// QSettings waits for its lock without end and takes an empty one for stale
// only after 30 s: it is handed a free lock or not called. Between our
// release and its own lock another program may take it; that one is alive
// and saves in a moment.
bool PersistentSettings::isLockFree(int theWaitMs) const
{
  const QFileInfo aFile(myFileName);
  if (!QFileInfo(aFile.absolutePath()).isDir())
  {
    return true; // no lock can be there; the save creates the folder
  }
  QLockFile aLock(aFile.absoluteFilePath() + ".lock");
  aLock.setStaleLockTime(THE_STALE_LOCK_MS);
  if (aLock.tryLock(theWaitMs))
  {
    return true; // released again when aLock goes
  }
  // A folder that cannot be written fails the save itself, which is told.
  return aLock.error() != QLockFile::LockFailedError;
}

void PersistentSettings::reportLockedSave()
{
  if (myIsLockFailReported)
  {
    return;
  }
  myIsLockFailReported = true;
  // Only at the end: the program goes, and what waited goes with it.
  sendMessage(QString("Settings cannot be saved to '%1': '%1.lock' is held by another program; "
                      "changes not saved yet are lost when the program ends")
                .arg(myFileName),
              Message_Fail);
}

void PersistentSettings::setValue(Storage theStorage, const QString& theKey, const QVariant& theValue)
{
  if (QSettings* aStore = store(theStorage))
  {
    aStore->setValue(theKey, theValue);
    myIsDirty = true;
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
    myIsDirty = true;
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
  myIsDirty = true;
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
    myIsDirty = true;
  }
}
