#ifndef VMX_TESTS_COMMON_SETTINGSLOCKHOLDER_H
#define VMX_TESTS_COMMON_SETTINGSLOCKHOLDER_H

#include <QProcess>
#include <QString>

//! Holds "<file>.lock" in another process, as a running program holds it:
//! a kernel lock on the file, with the owner's process id written in it.
//! Settings tests of services and of the real program both need the same
//! holder, so that both meet the lock a second program would leave.
class SettingsLockHolder
{
public:
  explicit SettingsLockHolder(const QString& theLockPath);

  ~SettingsLockHolder();

  SettingsLockHolder(const SettingsLockHolder&) = delete;
  SettingsLockHolder& operator=(const SettingsLockHolder&) = delete;

  //! Whether the other process holds the kernel lock now.
  bool IsHeld() const;

  //! Ends the process; its lock file stays, naming a process that is gone.
  void Release();

private:
  QString myPath;
  QProcess myProcess;
};

#endif
