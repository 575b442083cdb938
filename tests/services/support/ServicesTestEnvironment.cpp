#include "ServicesTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include <unistd.h>

namespace
{
  // Runs during static initialisation, before any Qt object reads the
  // environment; the private folders come from the test kit.
  struct QtDefaults
  {
    QtDefaults()
    {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
      ::setenv("QT_FONT_DPI", "144", 0);
    }
  };

  const QtDefaults THE_QT_DEFAULTS;
}

namespace ServicesTestEnvironment
{
  bool WriteFile(const QString& thePath, const QByteArray& theBytes)
  {
    QDir().mkpath(QFileInfo(thePath).absolutePath());
    QFile aFile(thePath);
    return aFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && aFile.write(theBytes) == theBytes.size();
  }

  QByteArray ReadFile(const QString& thePath)
  {
    QFile aFile(thePath);
    return aFile.open(QIODevice::ReadOnly) ? aFile.readAll() : QByteArray();
  }

  bool ArePermissionsEnforced() { return ::geteuid() != 0; }
}
