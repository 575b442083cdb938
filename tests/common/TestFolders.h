#ifndef VMX_TESTS_COMMON_TESTFOLDERS_H
#define VMX_TESTS_COMMON_TESTFOLDERS_H

#include <QString>

#include <string>

// Before main runs, every test program linked with the test kit points the
// user configuration, run-time and temporary folders (XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR, TMPDIR) at a fresh folder of its own
// ("<tmp>/<program>_XXXXXX"), removed at exit: code under test, run
// in-process or as a child, never touches the real user's settings or logs.
// The program's settings there start with the file association on: else the
// program (or the in-process start-up) would first ask about it in a modal box.
// The Qt platform is left to each program.
namespace TestFolders
{
  // The private folder; empty before static initialisation.
  QString Root();

  // A new empty folder below Root(), named after theName.
  QString NewFolder(const QString& theName);

  // Writes the settings of the program (and of theProgram, a test program
  // running the start-up in-process) below theConfigHome with the file
  // association on; for tests that give a child a configuration folder of
  // its own.
  void SeedProgramSettings(const std::string& theConfigHome, const std::string& theProgram = std::string());
}

#endif
