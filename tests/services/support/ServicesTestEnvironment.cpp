#include "ServicesTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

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
      std::string aTemplate = std::string(aBase != nullptr && *aBase != '\0' ? aBase : "/tmp") + "/services_tests_XXXXXX";
      std::vector<char> aBuffer(aTemplate.begin(), aTemplate.end());
      aBuffer.push_back('\0');
      if (::mkdtemp(aBuffer.data()) == nullptr)
      {
        std::fprintf(stderr, "services tests: cannot create a private folder under '%s'\n", aTemplate.c_str());
        std::exit(1);
      }
      myRoot = aBuffer.data();
      const std::string aConfig = myRoot + "/config";
      const std::string aTemp = myRoot + "/tmp";
      const std::string aRuntime = myRoot + "/runtime";
      std::error_code anError;
      std::filesystem::create_directories(aConfig, anError);
      std::filesystem::create_directories(aTemp, anError);
      std::filesystem::create_directories(aRuntime, anError);
      std::filesystem::permissions(aRuntime, std::filesystem::perms::owner_all, anError);
      ::setenv("XDG_RUNTIME_DIR", aRuntime.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", aConfig.c_str(), 1);
      ::setenv("TMPDIR", aTemp.c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
      ::setenv("QT_FONT_DPI", "144", 0);
    }

    ~IsolatedFolders()
    {
      std::error_code anError;
      std::filesystem::remove_all(myRoot, anError);
    }

  private:
    std::string myRoot;
  };

  const IsolatedFolders THE_FOLDERS;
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

  bool ArePermissionsEnforced()
  {
    return ::geteuid() != 0;
  }
}
