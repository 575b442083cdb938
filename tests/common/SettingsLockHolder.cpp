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
  // The kernel lock first, then the owner's lines. A program that holds the
  // lock file (its own settings save) removes it when done: a lock taken on
  // that file meanwhile holds nothing, so it is taken again until it is on
  // the file at the path.
  const QString aScript = "while :; do"
                          "  exec 9>>\"$0\" && flock 9"
                          "  && [ \"$(stat -c %d:%i \"$0\" 2>/dev/null)\" = \"$(stat -L -c %d:%i /proc/$$/fd/9)\" ]"
                          "  && break;"
                          "  exec 9>&-;"
                          "done;"
                          "printf '%s\\nvmxviewer\\n%s\\n' $$ \"$1\" > \"$0\" && exec cat";
  myProcess.start("sh", {"-c", aScript, theLockPath, QSysInfo::machineHostName()});
}

SettingsLockHolder::~SettingsLockHolder() { Release(); }

bool SettingsLockHolder::IsHeld() const
{
  // The file at the path is the holder's (its process id on the first line),
  // and its kernel lock cannot be had.
  QFile aFile(myPath);
  if (myProcess.processId() <= 0 || !aFile.open(QIODevice::ReadOnly)
      || aFile.readLine().trimmed() != QByteArray::number(qint64(myProcess.processId())))
  {
    return false;
  }
  aFile.close();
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
