#include "services/PersistentSettings.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/ServicesTestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using ServicesTestEnvironment::ReadFile;
using ServicesTestEnvironment::WriteFile;

namespace
{
  const char* const THE_ORG = "Velmora";
  const char* const THE_APP = "vmxtest";

  // Every test gets its own application folder and user configuration folder:
  // Qt caches each INI file in-process by path.
  class PersistentSettingsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      TaskTestSupport::App();
      ASSERT_TRUE(myRoot.isValid());
      QDir().mkpath(appDir());
      myOldConfig = qgetenv("XDG_CONFIG_HOME");
      qputenv("XDG_CONFIG_HOME", configDir().toUtf8());
    }

    void TearDown() override { qputenv("XDG_CONFIG_HOME", myOldConfig); }

    QString appDir() const { return myRoot.filePath("app"); }
    QString configDir() const { return myRoot.filePath("config"); }
    QString portableFile() const { return appDir() + "/" + THE_APP + ".ini"; }
    QString userFile() const { return configDir() + "/" + THE_ORG + "/" + THE_APP + ".ini"; }

    std::unique_ptr<PersistentSettings> open() const
    {
      return std::make_unique<PersistentSettings>(THE_ORG, THE_APP, appDir());
    }

    QTemporaryDir myRoot;
    QByteArray myOldConfig;
  };

  TEST_F(PersistentSettingsTest, WritablePortableFileServesBothScopes)
  {
    ASSERT_TRUE(WriteFile(portableFile(), "[General]\nold=1\n"));
    auto aSettings = open();
    EXPECT_TRUE(aSettings->isPortable());
    EXPECT_EQ(aSettings->fileName(PersistentSettings::Storage_Local), portableFile());
    EXPECT_EQ(aSettings->value(PersistentSettings::Storage_Local, "old", QVariant()).toString(), QString("1"));

    aSettings->setValue(PersistentSettings::Storage_Roaming, "shared", 5);
    EXPECT_EQ(aSettings->value(PersistentSettings::Storage_Local, "shared", QVariant()).toInt(), 5);
    aSettings->sync();
    EXPECT_TRUE(ReadFile(portableFile()).contains("shared=5"));
    EXPECT_FALSE(QFileInfo::exists(userFile()));
  }

  TEST_F(PersistentSettingsTest, WithoutPortableFileTheUserFileIsUsed)
  {
    // a folder named like the portable file is no settings file
    for (bool isFolderInTheWay : {false, true})
    {
      if (isFolderInTheWay)
      {
        QDir().mkpath(portableFile());
      }
      auto aSettings = open();
      EXPECT_FALSE(aSettings->isPortable());
      EXPECT_EQ(aSettings->fileName(PersistentSettings::Storage_Roaming), userFile());
      EXPECT_EQ(aSettings->fileName(PersistentSettings::Storage_Local), userFile());
      aSettings->setValue(PersistentSettings::Storage_Local, "windowVisibility", 4);
      aSettings->sync();
      EXPECT_TRUE(ReadFile(userFile()).contains("windowVisibility=4"));
      EXPECT_EQ(QFileInfo(portableFile()).isDir(), isFolderInTheWay);
    }
  }

  TEST_F(PersistentSettingsTest, ReadOnlyPortableFileOrFolderIsIgnored)
  {
    if (!ServicesTestEnvironment::ArePermissionsEnforced())
    {
      GTEST_SKIP() << "running as root: write permissions are not enforced, a read-only file cannot be made";
    }
    const QByteArray aContent = "[General]\nold=1\n";
    for (bool isFolderReadOnly : {false, true})
    {
      ASSERT_TRUE(WriteFile(portableFile(), aContent));
      const QString aTarget = isFolderReadOnly ? appDir() : portableFile();
      const QFileDevice::Permissions aKept = QFile::permissions(aTarget);
      QFile::setPermissions(aTarget, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
      {
        auto aSettings = open();
        EXPECT_FALSE(aSettings->isPortable());
        aSettings->setValue(PersistentSettings::Storage_Roaming, "k", 1);
        aSettings->sync();
      }
      QFile::setPermissions(aTarget, aKept);
      EXPECT_EQ(ReadFile(portableFile()), aContent);
      EXPECT_TRUE(ReadFile(userFile()).contains("k=1"));
    }
  }

  TEST_F(PersistentSettingsTest, BooleanTextsOnlyExactlyTrueOrFalse)
  {
    ASSERT_TRUE(WriteFile(userFile(), "[General]\nt=true\nf=false\nupper=TRUE\none=1\nnum=5\n"
                                      "windowPosition=@Rect(10 20 300 200)\n"));
    auto aSettings = open();
    const struct
    {
      const char* key;
      QVariant expected;
    } aCases[] = {
      {"t", QVariant(true)},
      {"f", QVariant(false)},
      {"upper", QVariant(QString("TRUE"))},
      {"one", QVariant(QString("1"))},
      {"num", QVariant(QString("5"))},
      {"windowPosition", QVariant(QRect(10, 20, 300, 200))},
    };
    for (const auto& aCase : aCases)
    {
      const QVariant aValue = aSettings->value(PersistentSettings::Storage_Roaming, aCase.key, QVariant());
      EXPECT_EQ(aValue.type(), aCase.expected.type()) << aCase.key;
      EXPECT_EQ(aValue, aCase.expected) << aCase.key;
    }
    EXPECT_FALSE(aSettings->value(PersistentSettings::Storage_Local, "missing", QVariant()).isValid());
    EXPECT_EQ(aSettings->value(PersistentSettings::Storage_Local, "missing", 7), QVariant(7));
    EXPECT_TRUE(aSettings->contains(PersistentSettings::Storage_Local, "t"));
    aSettings->remove(PersistentSettings::Storage_Local, "t");
    EXPECT_FALSE(aSettings->contains(PersistentSettings::Storage_Local, "t"));
    // a scope is any non-zero number for the local store
    EXPECT_EQ(aSettings->value(static_cast<PersistentSettings::Storage>(7), "f", QVariant()), QVariant(false));
  }

  TEST_F(PersistentSettingsTest, ArraysAreReplacedWhole)
  {
    auto aSettings = open();
    const PersistentSettings::Storage aScope = PersistentSettings::Storage_Roaming;
    EXPECT_TRUE(aSettings->getArray(aScope, "recent").isEmpty());
    aSettings->setArray(aScope, {"a", "b"}, "recent");
    EXPECT_EQ(aSettings->getArray(aScope, "recent"), QStringList({"a", "b"}));
    aSettings->setArray(aScope, {"c"}, "recent");
    EXPECT_EQ(aSettings->getArray(aScope, "recent"), QStringList({"c"}));
    aSettings->sync();
    // Qt's array layout: entries 1\<name> ... and the size
    EXPECT_TRUE(ReadFile(userFile()).contains("[recent]\n1\\recent=c\nsize=1\n")) << ReadFile(userFile()).toStdString();
    aSettings->clearArray(aScope, "recent");
    EXPECT_TRUE(aSettings->getArray(aScope, "recent").isEmpty());
  }

  TEST_F(PersistentSettingsTest, ArraySizeFromTheFileIsNotTrusted)
  {
    ASSERT_TRUE(WriteFile(userFile(), "[recent]\n1\\recent=a\n2\\recent=b\nsize=2000000000\n"));
    auto aSettings = open();
    QElapsedTimer aClock;
    aClock.start();
    EXPECT_EQ(aSettings->getArray(PersistentSettings::Storage_Roaming, "recent"), QStringList({"a", "b"}));
    EXPECT_LT(aClock.elapsed(), 2000);
  }

  TEST_F(PersistentSettingsTest, DamagedFileIsKeptAsideBeforeItIsRewritten)
  {
    const QByteArray aDamaged = "[General]\nk1=v1\n[broken\nk2=v2\n";
    ASSERT_TRUE(WriteFile(userFile(), aDamaged));
    TaskTestSupport::ScopedPrinter aPrinter;
    auto aSettings = open();
    EXPECT_EQ(ReadFile(userFile() + ".corrupt"), aDamaged);
    EXPECT_EQ(aSettings->value(PersistentSettings::Storage_Roaming, "k1", QVariant()).toString(), QString("v1"));
    ASSERT_EQ(aPrinter->Texts(Message_Warning).size(), 1u);
    EXPECT_NE(aPrinter->Texts(Message_Warning).front().find(".corrupt"), std::string::npos);

    aSettings->setValue(PersistentSettings::Storage_Roaming, "k3", "v3");
    aSettings->sync();
    EXPECT_TRUE(ReadFile(userFile()).contains("k3=v3"));
    EXPECT_EQ(ReadFile(userFile() + ".corrupt"), aDamaged);
    EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());

    // the damage must not hide a later failure to save: put a plain file where the folder was
    const QString aFolder = QFileInfo(userFile()).absolutePath();
    ASSERT_TRUE(QDir().rename(aFolder, aFolder + ".moved"));
    ASSERT_TRUE(WriteFile(aFolder, "x"));
    aSettings->setValue(PersistentSettings::Storage_Roaming, "k4", "v4");
    aSettings->sync();
    EXPECT_EQ(aPrinter->Texts(Message_Fail).size(), 1u);
  }

  TEST_F(PersistentSettingsTest, UnreadableFilesGiveDefaults)
  {
    const struct
    {
      const char* app;
      QByteArray content;
    } aCases[] = {
      {"junk", QByteArray("\x00\x01\xff\xfe\x80[\x00=\n\x7f", 11)},
      {"unclosed", "[General\nk=v\n"},
      {"equals", "=\n=\n"},
    };
    for (const auto& aCase : aCases)
    {
      ASSERT_TRUE(WriteFile(configDir() + "/" + THE_ORG + "/" + aCase.app + ".ini", aCase.content));
      TaskTestSupport::ScopedPrinter aPrinter;
      PersistentSettings aSettings(THE_ORG, aCase.app, appDir());
      EXPECT_EQ(aSettings.value(PersistentSettings::Storage_Local, "absent", 3), QVariant(3)) << aCase.app;
      aSettings.setValue(PersistentSettings::Storage_Local, "k2", 2);
      aSettings.sync();
      EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty()) << aCase.app;
    }

    // a folder where the file should be
    QDir().mkpath(userFile());
    TaskTestSupport::ScopedPrinter aPrinter;
    auto aSettings = open();
    EXPECT_EQ(aSettings->value(PersistentSettings::Storage_Local, "absent", 3), QVariant(3));
    aSettings->setValue(PersistentSettings::Storage_Local, "k", 1);
    aSettings->sync();
    EXPECT_EQ(aPrinter->Texts(Message_Fail).size(), 1u);
  }

  TEST_F(PersistentSettingsTest, FailedSaveIsReportedOnce)
  {
    // the configuration folder lies under a plain file: nothing can be created there
    ASSERT_TRUE(WriteFile(myRoot.filePath("plain"), "x"));
    qputenv("XDG_CONFIG_HOME", myRoot.filePath("plain/config").toUtf8());
    TaskTestSupport::ScopedPrinter aPrinter;
    auto aSettings = open();
    aSettings->setValue(PersistentSettings::Storage_Roaming, "k", 1);
    aSettings->sync();
    aSettings->setValue(PersistentSettings::Storage_Roaming, "k", 2);
    aSettings->sync();
    const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
    ASSERT_EQ(aFails.size(), 1u);
    EXPECT_EQ(aFails.front(), "Settings cannot be saved to '" + myRoot.filePath("plain/config").toStdString()
                                + "/Velmora/vmxtest.ini'");
  }

  // The main window stores its placement while the application quits: the
  // event loop never comes back to write it.
  TEST_F(PersistentSettingsTest, ValueSetWhileQuittingReachesTheDisk)
  {
    for (int aCode : {0, 3})
    {
      auto aSettings = open();
      const QString aKey = QString("placement%1").arg(aCode);
      QTimer::singleShot(0,
                         [&]
                         {
                           aSettings->setValue(PersistentSettings::Storage_Local, aKey, QRect(1, 2, 30, 40));
                           QCoreApplication::exit(aCode);
                         });
      EXPECT_EQ(QCoreApplication::exec(), aCode);
      EXPECT_TRUE(ReadFile(userFile()).contains(aKey.toUtf8() + "=@Rect(1 2 30 40)")) << aCode;
    }
  }

  TEST_F(PersistentSettingsTest, StoreWithoutFilesGivesDefaults)
  {
    PersistentSettings aSettings;
    aSettings.setValue(PersistentSettings::Storage_Local, "k", 1);
    EXPECT_EQ(aSettings.value(PersistentSettings::Storage_Local, "k", 9), QVariant(9));
    EXPECT_FALSE(aSettings.contains(PersistentSettings::Storage_Roaming, "k"));
    aSettings.setArray(PersistentSettings::Storage_Roaming, {"a"}, "arr");
    EXPECT_TRUE(aSettings.getArray(PersistentSettings::Storage_Roaming, "arr").isEmpty());
    aSettings.clearArray(PersistentSettings::Storage_Roaming, "arr");
    aSettings.remove(PersistentSettings::Storage_Roaming, "k");
    aSettings.sync();
    EXPECT_TRUE(aSettings.fileName(PersistentSettings::Storage_Local).isEmpty());
  }

  // What a user with an unsaveable settings file sees must come while the
  // program runs, not at quit: the failure is told by the first pass of the
  // event loop, before anything is saved, and only once.
  TEST_F(PersistentSettingsTest, SaveFailureIsToldAtStartOnce)
  {
    const struct
    {
      const char* app;
      std::function<void(const QString& theFile)> prepare;
      bool isSaveable;
    } aCases[] = {
      {"writable", [](const QString&) {}, true},
      {"existing", [](const QString& theFile) { WriteFile(theFile, "[General]\nwindowVisibility=2\n"); }, true},
      {"folderinplace", [](const QString& theFile) { QDir().mkpath(theFile); }, false},
      {"fileinpath", [](const QString& theFile) { WriteFile(QFileInfo(theFile).absolutePath(), "x"); }, false},
    };
    for (const auto& aCase : aCases)
    {
      // an organisation folder of its own: one case puts a plain file there
      const QString aFile = configDir() + "/" + aCase.app + "/" + THE_APP + ".ini";
      aCase.prepare(aFile);
      TaskTestSupport::ScopedPrinter aPrinter;
      PersistentSettings aSettings(aCase.app, THE_APP, appDir());
      const std::vector<std::string> anExpected =
        aCase.isSaveable ? std::vector<std::string>()
                         : std::vector<std::string>{"Settings cannot be saved to '" + aFile.toStdString() + "'"};
      TaskTestSupport::SpinUntil([&] { return !aPrinter->Texts(Message_Fail).empty(); }, aCase.isSaveable ? 100 : 2000);
      EXPECT_EQ(aPrinter->Texts(Message_Fail), anExpected) << aCase.app << ": before any save";

      for (int aValue : {1, 2})
      {
        aSettings.setValue(PersistentSettings::Storage_Local, "windowVisibility", aValue);
        aSettings.sync();
        TaskTestSupport::SpinUntil([] { return false; }, 20);
      }
      EXPECT_EQ(aPrinter->Texts(Message_Fail), anExpected) << aCase.app << ": after saving";
      if (aCase.isSaveable)
      {
        EXPECT_TRUE(ReadFile(aFile).contains("windowVisibility=2")) << aCase.app;
      }
    }
  }

  // The case users meet: a settings file made read-only. Root writes it all
  // the same, so as root the check runs in a child process of this program
  // under an unprivileged user.
  TEST_F(PersistentSettingsTest, ReadOnlyFileIsToldAtStart)
  {
    if (!ServicesTestEnvironment::ArePermissionsEnforced())
    {
      const QString aSetpriv = QStandardPaths::findExecutable("setpriv");
      if (aSetpriv.isEmpty())
      {
        GTEST_SKIP() << "running as root without setpriv: a read-only file cannot be made";
      }
      QProcess aChild;
      QProcessEnvironment anEnv = QProcessEnvironment::systemEnvironment();
      anEnv.insert("TMPDIR", "/tmp"); // this process's own folder is closed to other users
      aChild.setProcessEnvironment(anEnv);
      aChild.setProcessChannelMode(QProcess::MergedChannels);
      aChild.start(aSetpriv,
                   {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                    "--gtest_filter=PersistentSettingsTest.ReadOnlyFileIsToldAtStart"});
      ASSERT_TRUE(aChild.waitForFinished(TestWaits::Ms(60000)));
      const QByteArray anOutput = aChild.readAll();
      EXPECT_EQ(aChild.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(aChild.exitCode(), 0) << anOutput.toStdString();
      EXPECT_TRUE(anOutput.contains("[  PASSED  ] 1 test.")) << anOutput.toStdString();
      EXPECT_FALSE(anOutput.contains("SKIPPED")) << anOutput.toStdString();
      return;
    }

    const QByteArray aContent = "[General]\nwindowVisibility=4\n";
    ASSERT_TRUE(WriteFile(userFile(), aContent));
    ASSERT_TRUE(QFile::setPermissions(userFile(), QFileDevice::ReadOwner));
    TaskTestSupport::ScopedPrinter aPrinter;
    auto aSettings = open();
    const std::vector<std::string> anExpected{"Settings cannot be saved to '" + userFile().toStdString() + "'"};
    TaskTestSupport::SpinUntil([&] { return !aPrinter->Texts(Message_Fail).empty(); }, 2000);
    EXPECT_EQ(aPrinter->Texts(Message_Fail), anExpected) << "before any save";
    EXPECT_EQ(aSettings->value(PersistentSettings::Storage_Local, "windowVisibility", 2), QVariant("4"));
    aSettings->setValue(PersistentSettings::Storage_Local, "windowVisibility", 3);
    aSettings->sync();
    EXPECT_EQ(aPrinter->Texts(Message_Fail), anExpected) << "after saving";
    EXPECT_EQ(ReadFile(userFile()), aContent);
    QFile::setPermissions(userFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }

  // A save before the event loop runs tells the failure at once.
  TEST_F(PersistentSettingsTest, SaveBeforeTheEventLoopTellsTheFailure)
  {
    QDir().mkpath(userFile());
    TaskTestSupport::ScopedPrinter aPrinter;
    auto aSettings = open();
    aSettings->sync();
    EXPECT_EQ(aPrinter->Texts(Message_Fail).size(), 1u);
    TaskTestSupport::SpinUntil([] { return false; }, 50);
    EXPECT_EQ(aPrinter->Texts(Message_Fail).size(), 1u);
  }

  // Random bytes parse into junk keys that would be written back at every
  // save: a file holding nothing the program stores is kept aside and the
  // store starts from the defaults. A file with anything of ours is kept.
  TEST_F(PersistentSettingsTest, FileWithNothingOfOursIsKeptAside)
  {
    QByteArray aRandom(4096, '\0');
    QRandomGenerator aGenerator(20261212);
    for (char& aByte : aRandom)
    {
      aByte = char(aGenerator.bounded(256));
    }
    const struct
    {
      const char* app;
      QByteArray content;
      bool isForeign;
      const char* keptKey; // a key of the file that must stay readable; null: none
    } aCases[] = {
      {"random", aRandom, true, nullptr},
      {"otherprogram", "color=red\nsize=3\n", true, nullptr},
      {"othersection", "[Window]\nwindowPosition=@Rect(1 2 3 4)\n", true, nullptr},
      {"comments", "; nothing here\n", true, nullptr},
      {"ourkey", "windowVisibility=4\nextra=1\n", false, "extra"},
      {"general", "[General]\nextra=1\n", false, "extra"},
      {"generalcase", "[general]\r\nextra=1\r\n", false, "extra"},
      {"array", "[recent]\n1\\recent=a\nsize=1\n", false, nullptr},
      {"empty", "", false, nullptr},
      {"blank", "\n  \n", false, nullptr},
    };
    for (const auto& aCase : aCases)
    {
      SCOPED_TRACE(aCase.app);
      const QString aFile = configDir() + "/" + THE_ORG + "/" + aCase.app + ".ini";
      ASSERT_TRUE(WriteFile(aFile, aCase.content));
      TaskTestSupport::ScopedPrinter aPrinter;
      PersistentSettings aSettings(THE_ORG, aCase.app, appDir());
      if (aCase.keptKey != nullptr)
      {
        EXPECT_EQ(aSettings.value(PersistentSettings::Storage_Roaming, aCase.keptKey, QVariant()), QVariant("1"));
      }
      aSettings.setValue(PersistentSettings::Storage_Local, "windowVisibility", 3);
      aSettings.sync();
      EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());

      const std::vector<std::string> aWarnings = aPrinter->Texts(Message_Warning);
      if (aCase.isForeign)
      {
        EXPECT_EQ(ReadFile(aFile + ".corrupt"), aCase.content);
        ASSERT_EQ(aWarnings.size(), 1u);
        EXPECT_NE(aWarnings.front().find(".corrupt"), std::string::npos);
        EXPECT_EQ(ReadFile(aFile), QByteArray("[General]\nwindowVisibility=3\n"));
      }
      else
      {
        EXPECT_FALSE(QFileInfo::exists(aFile + ".corrupt"));
        EXPECT_TRUE(aWarnings.empty());
        EXPECT_TRUE(ReadFile(aFile).contains("windowVisibility=3"));
        if (aCase.keptKey != nullptr)
        {
          EXPECT_TRUE(ReadFile(aFile).contains(QByteArray(aCase.keptKey) + "=1"));
        }
      }
    }
  }

  //! Kinds of file a settings path may lead to, made inside the test's folder.
  enum class Kind
  {
    Fifo,
    Folder,
    Socket,
    Device
  };

  //! Makes a non-regular file of that kind; false when this process cannot.
  bool makeSpecial(const QString& thePath, Kind theKind)
  {
    const QByteArray aPath = QFile::encodeName(thePath);
    switch (theKind)
    {
    case Kind::Fifo:
      return ::mkfifo(aPath.constData(), 0600) == 0;
    case Kind::Folder:
      return QDir().mkpath(thePath);
    case Kind::Socket:
    {
      sockaddr_un anAddress{};
      anAddress.sun_family = AF_UNIX;
      if (size_t(aPath.size()) >= sizeof(anAddress.sun_path))
      {
        return false;
      }
      std::memcpy(anAddress.sun_path, aPath.constData(), size_t(aPath.size()));
      const int aSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const bool isBound =
        aSocket >= 0 && ::bind(aSocket, reinterpret_cast<sockaddr*>(&anAddress), sizeof(anAddress)) == 0;
      if (aSocket >= 0)
      {
        ::close(aSocket);
      }
      return isBound;
    }
    case Kind::Device:
      // a null device node of our own: only root may make one
      return ::mknod(aPath.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    return false;
  }

  //! The file type bits of the path itself (links not followed); 0 when missing.
  mode_t typeOf(const QString& thePath)
  {
    struct stat aStat;
    return ::lstat(QFile::encodeName(thePath).constData(), &aStat) == 0 ? (aStat.st_mode & S_IFMT) : 0;
  }

  // Saving through a link resolves it and renames a new file over its
  // target: a link to a device would replace the device itself. Such a file
  // (and a FIFO, which would block the reader for ever) is never read nor
  // written; the user is told the settings cannot be saved.
  TEST_F(PersistentSettingsTest, LinkToSomethingButARegularFileIsNeverReplaced)
  {
    const struct
    {
      const char* app;
      Kind kind;
      bool isLinked;
      mode_t type;
    } aCases[] = {
      {"linkdevice", Kind::Device, true, S_IFCHR}, {"linksocket", Kind::Socket, true, S_IFSOCK},
      {"linkfolder", Kind::Folder, true, S_IFDIR}, {"socket", Kind::Socket, false, S_IFSOCK},
      {"linkfifo", Kind::Fifo, true, S_IFIFO}, // before a FIFO was blocking: last
      {"fifo", Kind::Fifo, false, S_IFIFO},
    };
    int aNbRun = 0;
    for (const auto& aCase : aCases)
    {
      SCOPED_TRACE(aCase.app);
      const QString aFile = configDir() + "/" + THE_ORG + "/" + aCase.app + ".ini";
      QDir().mkpath(QFileInfo(aFile).absolutePath());
      const QString aTarget = aCase.isLinked ? myRoot.filePath(QString("t_") + aCase.app) : aFile;
      if (!makeSpecial(aTarget, aCase.kind))
      {
        ASSERT_NE(aCase.kind, Kind::Fifo) << "a FIFO can always be made";
        continue; // a device node needs root
      }
      ++aNbRun;
      if (aCase.isLinked)
      {
        ASSERT_TRUE(QFile::link(aTarget, aFile));
      }

      TaskTestSupport::ScopedPrinter aPrinter;
      {
        PersistentSettings aSettings(THE_ORG, aCase.app, appDir());
        EXPECT_EQ(aSettings.fileName(PersistentSettings::Storage_Local), aFile);
        EXPECT_EQ(aSettings.value(PersistentSettings::Storage_Local, "windowVisibility", 2), QVariant(2));
        aSettings.setValue(PersistentSettings::Storage_Local, "windowVisibility", 4);
        aSettings.sync();
        TaskTestSupport::SpinUntil([] { return false; }, 20);
      }
      EXPECT_EQ(aPrinter->Texts(Message_Fail),
                std::vector<std::string>{"Settings cannot be saved to '" + aFile.toStdString() + "'"});
      EXPECT_EQ(typeOf(aTarget), aCase.type);
      if (aCase.isLinked)
      {
        EXPECT_EQ(typeOf(aFile), mode_t(S_IFLNK));
        EXPECT_EQ(QFileInfo(aFile).symLinkTarget(), aTarget);
      }
      if (aCase.kind == Kind::Folder)
      {
        EXPECT_TRUE(QDir(aTarget).isEmpty());
      }
    }
    EXPECT_GE(aNbRun, 5);
  }

  // A link to a regular file is read and saved through: the target gets the
  // new content and the link stays.
  TEST_F(PersistentSettingsTest, LinkToARegularFileIsSavedThrough)
  {
    const QString aTarget = myRoot.filePath("elsewhere/vmx.ini");
    ASSERT_TRUE(WriteFile(aTarget, "[General]\nwindowVisibility=4\n"));
    QDir().mkpath(QFileInfo(userFile()).absolutePath());
    ASSERT_TRUE(QFile::link(aTarget, userFile()));
    TaskTestSupport::ScopedPrinter aPrinter;
    {
      auto aSettings = open();
      EXPECT_EQ(aSettings->value(PersistentSettings::Storage_Local, "windowVisibility", 2), QVariant("4"));
      aSettings->setValue(PersistentSettings::Storage_Local, "windowVisibility", 5);
      aSettings->sync();
      TaskTestSupport::SpinUntil([] { return false; }, 20);
    }
    EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
    EXPECT_EQ(ReadFile(aTarget), QByteArray("[General]\nwindowVisibility=5\n"));
    EXPECT_EQ(typeOf(userFile()), mode_t(S_IFLNK));
  }
}
