#include "common/TestFolders.h"

#include <QDir>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// The test kit is a static library: a program would leave this file out,
// since tests need not call anything of it. The kit's link options name this
// symbol as undefined, which makes the linker take the file, and with it the
// initialiser below, into every program that links the kit.
extern "C" const int vmx_testkit_isolated_folders = 1;

namespace TestFolders
{
  void SeedProgramSettings(const std::string& theConfigHome, const std::string& theProgram)
  {
    const std::string aFolder = theConfigHome + "/Velmora";
    std::error_code anError;
    std::filesystem::create_directories(aFolder, anError);
    for (const std::string& aName : {std::string("vmxviewer"), theProgram})
    {
      if (aName.empty())
      {
        continue;
      }
      if (std::FILE* aFile = std::fopen((aFolder + "/" + aName + ".ini").c_str(), "w"))
      {
        std::fputs("[General]\ntoAssociateFileTypes=true\n", aFile);
        std::fclose(aFile);
      }
    }
  }
}

namespace
{
  // Runs during static initialisation: before main, before any Qt object
  // reads the environment or caches a path.
  class IsolatedFolders
  {
  public:
    IsolatedFolders()
    {
      const char* aBase = std::getenv("TMPDIR");
      const char* aProgram = program_invocation_short_name;
      std::string aTemplate = std::string(aBase != nullptr && *aBase != '\0' ? aBase : "/tmp") + "/"
                              + (aProgram != nullptr && *aProgram != '\0' ? aProgram : "tests") + "_XXXXXX";
      std::vector<char> aBuffer(aTemplate.begin(), aTemplate.end());
      aBuffer.push_back('\0');
      if (::mkdtemp(aBuffer.data()) == nullptr)
      {
        std::fprintf(stderr, "test kit: cannot create a private folder under '%s'\n", aTemplate.c_str());
        std::exit(1);
      }
      myRoot = aBuffer.data();
      std::error_code anError;
      for (const char* aSub : {"/config", "/tmp", "/runtime"})
      {
        std::filesystem::create_directories(myRoot + aSub, anError);
      }
      std::filesystem::permissions(myRoot + "/runtime", std::filesystem::perms::owner_all, anError);
      ::setenv("XDG_CONFIG_HOME", (myRoot + "/config").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", (myRoot + "/runtime").c_str(), 1);
      ::setenv("TMPDIR", (myRoot + "/tmp").c_str(), 1);
      TestFolders::SeedProgramSettings(myRoot + "/config", aProgram != nullptr ? aProgram : "");
    }

    ~IsolatedFolders()
    {
      std::error_code anError;
      std::filesystem::remove_all(myRoot, anError);
    }

    const std::string& Root() const { return myRoot; }

  private:
    std::string myRoot;
  };

  const IsolatedFolders THE_FOLDERS;
}

namespace TestFolders
{
  QString Root() { return QString::fromStdString(THE_FOLDERS.Root()); }

  QString NewFolder(const QString& theName)
  {
    static std::atomic<int> THE_COUNTER{0};
    const QString aPath = Root() + "/" + theName + "_" + QString::number(++THE_COUNTER);
    QDir().mkpath(aPath);
    return aPath;
  }
}
