#include "services/PersistentSettings.h"

#include "common/SettingsLockHolder.h"
#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/ServicesTestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using ServicesTestEnvironment::ReadFile;
using ServicesTestEnvironment::WriteFile;

// Qt's QSettings saves under "<file>.lock" and waits for it without end (an
// empty lock counts as stale only after 30 s). A program killed while it
// creates the lock leaves it empty; another program may hold it. Neither may
// freeze the window, and no value set meanwhile may be lost.
namespace
{
  const char* const THE_ORG = "Velmora";
  const char* const THE_APP = "vmxlock";
  // Far below the 30 s Qt waits for an empty lock, far above a save.
  const qint64 THE_MOMENT_MS = 5000;

  class PersistentSettingsLockTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      TaskTestSupport::App();
      ASSERT_TRUE(myRoot.isValid());
      myOldConfig = qgetenv("XDG_CONFIG_HOME");
      qputenv("XDG_CONFIG_HOME", myRoot.filePath("config").toUtf8());
      QDir().mkpath(QFileInfo(userFile()).absolutePath());
    }

    void TearDown() override { qputenv("XDG_CONFIG_HOME", myOldConfig); }

    QString userFile() const { return myRoot.filePath("config") + "/" + THE_ORG + "/" + THE_APP + ".ini"; }
    QString lockFile() const { return userFile() + ".lock"; }

    std::unique_ptr<PersistentSettings> open() const
    {
      return std::make_unique<PersistentSettings>(THE_ORG, THE_APP, myRoot.filePath("app"));
    }

    bool isSaved(const QByteArray& theLine) const { return ReadFile(userFile()).contains(theLine); }

    //! Sets a value and saves; the time the save took.
    static qint64 timedSave(PersistentSettings& theSettings, int theValue)
    {
      theSettings.setValue(PersistentSettings::Storage_Local, "placement", theValue);
      QElapsedTimer aTimer;
      aTimer.start();
      theSettings.sync();
      return aTimer.elapsed();
    }

    QTemporaryDir myRoot;
    QByteArray myOldConfig;
  };

  //! Dates the file theSeconds back.
  bool makeOld(const QString& thePath, int theSeconds)
  {
    struct utimbuf aTimes
    {
    };
    aTimes.actime = aTimes.modtime = ::time(nullptr) - theSeconds;
    return ::utime(QFile::encodeName(thePath).constData(), &aTimes) == 0;
  }

  //! A process id that no process has now.
  qint64 goneProcessId()
  {
    QProcess aProcess;
    aProcess.start("true", QStringList());
    aProcess.waitForFinished(TestWaits::Ms(5000));
    return aProcess.processId() > 0 ? aProcess.processId() : 0x3ffffffe;
  }

  struct LeftLockCase
  {
    const char* name;
    std::function<QByteArray()> content; //!< what the lock holds
    bool isOld;                          //!< made seconds ago (Qt waits for 30)
    bool isSavedAtOnce;                  //!< else by a later pass of the event loop
  };

  class LeftLockTest : public PersistentSettingsLockTest, public ::testing::WithParamInterface<LeftLockCase>
  {
  };

  // A lock nobody holds any more is taken over: at once when it is empty and
  // old or names a process that is gone, by a later pass when it is empty
  // and new (its program may be writing its name in it right now).
  TEST_P(LeftLockTest, SaveTakesTheLockOverWithoutFreezing)
  {
    const LeftLockCase& aCase = GetParam();
    auto aSettings = open();
    ASSERT_TRUE(WriteFile(lockFile(), aCase.content()));
    if (aCase.isOld)
    {
      ASSERT_TRUE(makeOld(lockFile(), 5));
    }
    EXPECT_LT(timedSave(*aSettings, 7), THE_MOMENT_MS);
    EXPECT_EQ(aSettings->value(PersistentSettings::Storage_Local, "placement", 0).toInt(), 7);
    if (aCase.isSavedAtOnce)
    {
      EXPECT_TRUE(isSaved("placement=7"));
    }
    EXPECT_TRUE(TaskTestSupport::SpinUntil([&] { return isSaved("placement=7"); }, int(THE_MOMENT_MS)))
      << "the value never reached the disk";
    EXPECT_FALSE(QFile::exists(lockFile()));
  }

  INSTANTIATE_TEST_SUITE_P(Locks, LeftLockTest,
                           ::testing::Values(LeftLockCase{"EmptyAndOld", [] { return QByteArray(); }, true, true},
                                             LeftLockCase{"OwnerGone",
                                                          [] {
                                                            return QByteArray::number(goneProcessId()) + "\nvmxviewer\n"
                                                                   + QSysInfo::machineHostName().toUtf8() + "\n";
                                                          },
                                                          false, true},
                                             LeftLockCase{"EmptyAndNew", [] { return QByteArray(); }, false, false}),
                           [](const ::testing::TestParamInfo<LeftLockCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  // While another program holds the lock the window goes on: the value stays
  // in memory and a later pass saves it once the lock is free.
  TEST_F(PersistentSettingsLockTest, LockHeldByAnotherProgramDefersTheSave)
  {
    auto aSettings = open();
    SettingsLockHolder aHolder(lockFile());
    ASSERT_TRUE(TaskTestSupport::WaitUntil([&] { return aHolder.IsHeld(); }, 10000)) << "the lock was never taken";
    // Old enough for any rule of age: only its holder keeps it.
    ASSERT_TRUE(makeOld(lockFile(), 60));

    TaskTestSupport::ScopedPrinter aPrinter;
    EXPECT_LT(timedSave(*aSettings, 3), THE_MOMENT_MS);
    EXPECT_LT(timedSave(*aSettings, 4), THE_MOMENT_MS);
    EXPECT_FALSE(isSaved("placement=")) << "saved under another program's lock";
    EXPECT_EQ(aSettings->value(PersistentSettings::Storage_Local, "placement", 0).toInt(), 4);
    // Passes of the event loop keep trying without freezing it.
    QElapsedTimer aLoop;
    aLoop.start();
    TaskTestSupport::SpinUntil([] { return false; }, 1500);
    EXPECT_LT(aLoop.elapsed(), THE_MOMENT_MS);
    EXPECT_TRUE(aHolder.IsHeld());
    EXPECT_FALSE(isSaved("placement="));

    aHolder.Release();
    EXPECT_TRUE(TaskTestSupport::SpinUntil([&] { return isSaved("placement=4"); }, int(THE_MOMENT_MS)))
      << "the value was lost";
    EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
  }

  // At quit there is no later pass: the program ends in a moment and the
  // user is told what was not saved.
  TEST_F(PersistentSettingsLockTest, LockStillHeldAtQuitIsToldAndQuitGoesOn)
  {
    auto aSettings = open();
    SettingsLockHolder aHolder(lockFile());
    ASSERT_TRUE(TaskTestSupport::WaitUntil([&] { return aHolder.IsHeld(); }, 10000)) << "the lock was never taken";

    TaskTestSupport::ScopedPrinter aPrinter;
    QTimer::singleShot(0,
                       [&]
                       {
                         aSettings->setValue(PersistentSettings::Storage_Local, "placement", 5);
                         QCoreApplication::exit(0);
                       });
    QElapsedTimer aTimer;
    aTimer.start();
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_LT(aTimer.elapsed(), THE_MOMENT_MS);
    const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
    ASSERT_EQ(aFails.size(), 1u);
    EXPECT_EQ(aFails.front(),
              "Settings cannot be saved to '" + userFile().toStdString() + "': '" + userFile().toStdString()
                + ".lock' is held by another program; changes not saved yet are lost when the program ends");

    // Kept: the store's last save, when it goes, finds the lock free.
    aHolder.Release();
    aSettings.reset();
    EXPECT_TRUE(isSaved("placement=5"));
  }
}
