#ifndef VMX_SERVICES_PERSISTENTSETTINGS_H
#define VMX_SERVICES_PERSISTENTSETTINGS_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;
class QTimer;

// The application's one settings store: INI files with a roaming scope (values
// that follow the user) and a local scope (values bound to the machine).
// A writable "<application>.ini" in a writable application folder makes the
// program portable; otherwise the per-user file under the configuration folder
// is used. Both scopes share one file in either mode.
// A file that cannot be saved is reported once, as soon as it is known: at the
// first pass of the event loop after opening, or at the first save, whichever
// comes first. A path that is (or links to) anything but a regular file is
// neither read nor ever written. A file holding nothing the program wrote is
// kept aside as "<file>.corrupt" and the store starts from the defaults.
// A save never holds the GUI thread for more than a moment: a lock left by a
// program that is gone (or an empty one older than a second) is taken over,
// and while another program holds "<file>.lock" the values stay in memory and
// a later pass saves them; the user is told when that never succeeds.
// Closing the window while another program holds the lock is the main
// window's to decide (saveBeforeClose): the values still in memory go with
// the program.
class PersistentSettings : public QObject
{
  Q_OBJECT
  //! Values wait in memory because another program has held the lock for a
  //! while (the user is to be told, without a box over the window).
  Q_PROPERTY(bool isSaveHeld READ isSaveHeld NOTIFY saveHeldChanged)
  //! The file behind both scopes.
  Q_PROPERTY(QString settingsFile READ settingsFile CONSTANT)
public:
  enum Storage
  {
    Storage_Roaming = 0,
    Storage_Local = 1
  };
  Q_ENUM(Storage)

  // Without stores: exists for QML, which reads only the enumeration;
  // its methods give the defaults and change nothing.
  explicit PersistentSettings(QObject* theParent = nullptr);

  // Opens the stores for the application folder of the running program.
  PersistentSettings(const QString& theOrganization, const QString& theApplication, QObject* theParent = nullptr);

  // Opens the stores with the portable file looked up in the given folder.
  PersistentSettings(const QString& theOrganization, const QString& theApplication, const QString& theAppDirPath,
                     QObject* theParent = nullptr);

  ~PersistentSettings() override;

  Q_INVOKABLE void sync();
  Q_INVOKABLE void setValue(Storage theStorage, const QString& theKey, const QVariant& theValue);
  Q_INVOKABLE QVariant value(Storage theStorage, const QString& theKey, const QVariant& theDefaultValue) const;
  Q_INVOKABLE bool contains(Storage theStorage, const QString& theKey) const;
  Q_INVOKABLE void remove(Storage theStorage, const QString& theKey);
  Q_INVOKABLE void setArray(Storage theStorage, const QStringList& theArr, const QString& theArrName);
  Q_INVOKABLE QStringList getArray(Storage theStorage, const QString& theArrName) const;
  Q_INVOKABLE void clearArray(Storage theStorage, const QString& theArrName);

  // Saves what waits at once (waiting a moment for another program's lock);
  // false while values are kept out by that lock, which a later pass retries.
  Q_INVOKABLE bool saveBeforeClose();

  bool isSaveHeld() const { return myIsSaveHeld; }
  QString settingsFile() const { return myFileName; }

  // True when both scopes live in the file beside the executable.
  bool isPortable() const { return myIsPortable; }

  // Path of the file behind a scope; empty without stores.
  QString fileName(Storage theStorage) const;

signals:
  void saveHeldChanged();

protected:
  // Qt's own deferred save of a store runs through sync(): every write is checked.
  bool eventFilter(QObject* theWatched, QEvent* theEvent) override;

private:
  void open(const QString& theOrganization, const QString& theApplication, const QString& theAppDirPath);
  QSettings* store(Storage theStorage) const;
  void reportSaveFailure(QString theFile);
  //! Saves unless another program holds the lock for theWaitMs; false then
  //! (a later pass retries).
  bool syncWithin(int theWaitMs);
  bool isLockFree(int theWaitMs) const;
  //! The last chance at quit: a lock still held is told.
  void syncAtQuit();
  void reportLockedSave();
  void setSaveHeld(bool theIsHeld);

private:
  QSettings* myLocal = nullptr;
  QSettings* myRoaming = nullptr;
  QString myFileName;       //!< the file behind both scopes, also when it is refused
  QString myPendingFailure; //!< file found unsaveable at opening, not yet reported
  bool myIsPortable = false;
  bool myIsRefused = false; //!< the path is no regular file: nothing is read or written
  bool myIsSaveFailReported = false;
  bool myIsLockFailReported = false;
  bool myIsDirty = false;         //!< values set since the last save
  QTimer* myRetryTimer = nullptr; //!< a later pass of a save the lock kept out
  qint64 myLockedSinceMs = -1;    //!< steady time of the first save the lock kept out; -1: none
  bool myIsSaveHeld = false;      //!< kept out long enough to tell the user
};

#endif
