#include "common/SettingsLockHolder.h"

#include "common/TestWaits.h"

#include <QFile>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SettingsLockHolder::SettingsLockHolder(const QString& theLockPath)
: myPath(theLockPath)
{
  const QString aScript = "printf '%s\\nvmxviewer\\n%s\\n' $$ \"$1\" > \"$0\" && exec flock -o \"$0\" cat";
  myProcess.start("sh", {"-c", aScript, theLockPath, QSysInfo::machineHostName()});
}

SettingsLockHolder::~SettingsLockHolder() { Release(); }

bool SettingsLockHolder::IsHeld() const
{
  const int aFd = ::open(QFile::encodeName(myPath).constData(), O_RDONLY | O_CLOEXEC);
  if (aFd < 0)
  {
    return false;
  }
  const bool isHeld = ::flock(aFd, LOCK_EX | LOCK_NB) != 0;
  ::close(aFd);
  return isHeld;
}

void SettingsLockHolder::Release()
{
  if (myProcess.state() != QProcess::NotRunning)
  {
    myProcess.closeWriteChannel();
    if (!myProcess.waitForFinished(TestWaits::Ms(5000)))
    {
      myProcess.kill();
      myProcess.waitForFinished(TestWaits::Ms(5000));
    }
  }
}
