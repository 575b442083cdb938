#include "services/PersistentSettings.h"

#include "support/ServicesTestEnvironment.h"
#include "common/TaskTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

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
    QByteArray    myOldConfig;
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
    for (bool isFolderInTheWay : { false, true })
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
    for (bool isFolderReadOnly : { false, true })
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
      { "t", QVariant(true) }, { "f", QVariant(false) }, { "upper", QVariant(QString("TRUE")) },
      { "one", QVariant(QString("1")) }, { "num", QVariant(QString("5")) },
      { "windowPosition", QVariant(QRect(10, 20, 300, 200)) },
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
    aSettings->setArray(aScope, { "a", "b" }, "recent");
    EXPECT_EQ(aSettings->getArray(aScope, "recent"), QStringList({ "a", "b" }));
    aSettings->setArray(aScope, { "c" }, "recent");
    EXPECT_EQ(aSettings->getArray(aScope, "recent"), QStringList({ "c" }));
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
    EXPECT_EQ(aSettings->getArray(PersistentSettings::Storage_Roaming, "recent"), QStringList({ "a", "b" }));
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
      { "junk", QByteArray("\x00\x01\xff\xfe\x80[\x00=\n\x7f", 11) },
      { "unclosed", "[General\nk=v\n" },
      { "equals", "=\n=\n" },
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
    for (int aCode : { 0, 3 })
    {
      auto aSettings = open();
      const QString aKey = QString("placement%1").arg(aCode);
      QTimer::singleShot(0, [&] {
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
    aSettings.setArray(PersistentSettings::Storage_Roaming, { "a" }, "arr");
    EXPECT_TRUE(aSettings.getArray(PersistentSettings::Storage_Roaming, "arr").isEmpty());
    aSettings.clearArray(PersistentSettings::Storage_Roaming, "arr");
    aSettings.remove(PersistentSettings::Storage_Roaming, "k");
    aSettings.sync();
    EXPECT_TRUE(aSettings.fileName(PersistentSettings::Storage_Local).isEmpty());
  }
}
