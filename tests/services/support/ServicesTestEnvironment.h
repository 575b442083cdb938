#ifndef VMX_TESTS_SERVICES_SERVICESTESTENVIRONMENT_H
#define VMX_TESTS_SERVICES_SERVICESTESTENVIRONMENT_H

#include <QByteArray>
#include <QString>

// Before anything else runs, the services test program selects the offscreen
// Qt platform and a 144 dpi font resolution unless the caller set them. Its
// private configuration, run-time and temporary folders come from the test
// kit (common/TestFolders.h).
namespace ServicesTestEnvironment
{
  // Writes the bytes to the file, creating missing folders; false on failure.
  bool WriteFile(const QString& thePath, const QByteArray& theBytes);

  // The file's bytes; empty when it cannot be read.
  QByteArray ReadFile(const QString& thePath);

  // Whether permission bits are enforced for this process (not so for root).
  bool ArePermissionsEnforced();
}

#endif
