#ifndef VMX_TESTS_PRODUCT_PRODUCTTESTENVIRONMENT_H
#define VMX_TESTS_PRODUCT_PRODUCTTESTENVIRONMENT_H

#include <QString>

// Before anything else runs, the product test programs point the user
// configuration, run-time and temporary folders (XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR, TMPDIR) at a fresh folder of their own, removed at exit:
// the program under test, started in-process or as a child, never touches the
// real user's settings or logs. The Qt platform is left to the caller.
namespace ProductTestEnvironment
{
  // The private folder; empty before static initialisation.
  QString Root();

  // A new empty folder below Root().
  QString NewFolder(const QString& theName);
}

#endif
