#include "common/PrivateDisplay.h"
#include "common/SettingsLockHolder.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

// Closing the real program while another program holds its settings file:
// the window placement saved at closing must reach the file once the lock
// goes, or the window stays open and says what closing would lose.
namespace
{
  QByteArray readFile(const QString& thePath)
  {
    QFile aFile(thePath);
    return aFile.open(QIODevice::ReadOnly) ? aFile.readAll() : QByteArray();
  }

  struct LockCase
  {
    const char* name;
    int releaseAfterMs; //!< after the close request; the wait is 5 s
  };

  void PrintTo(const LockCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class SettingsLockTest : public ::testing::TestWithParam<LockCase>
  {
  };

  TEST_P(SettingsLockTest, ClosingWhileHeldKeepsTheWindowPlacement)
  {
    const LockCase& aCase = GetParam();
    const QString aHome = TestFolders::NewFolder("settingslock");
    TestFolders::SeedProgramSettings(aHome.toStdString());
    const QString anIni = aHome + "/Velmora/vmxviewer.ini";

    PrivateDisplay aDisplay;
    QString anError;
    const QStringList anArgs{"-c", "export XDG_CONFIG_HOME='" + aHome + "'; exec \"$0\" \"$@\"", VMX_VIEWER_EXE};
    ASSERT_TRUE(aDisplay.Start("sh", anArgs, anError)) << anError.toStdString();
    ASSERT_TRUE(aDisplay.WaitForMainWindow())
      << "no main window; stderr: " << aDisplay.Process().readAllStandardError().toStdString();
    // Whatever the start wrote is on disk before the other program comes.
    QThread::msleep(1000);

    SettingsLockHolder aHolder(anIni + ".lock");
    ASSERT_TRUE(TaskTestSupport::WaitUntil([&] { return aHolder.IsHeld(); }, 10000)) << "the lock was never taken";
    ASSERT_FALSE(readFile(anIni).contains("windowPosition=")) << "the placement is saved at closing only";
    ASSERT_TRUE(aDisplay.CloseMainWindow());

    // Held: the program neither ends nor drops the placement.
    ASSERT_FALSE(aDisplay.WaitForExit(aCase.releaseAfterMs))
      << "ended while the settings were held; placement saved: " << readFile(anIni).contains("windowPosition=");
    aHolder.Release();
    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(15000))) << "did not close once the settings were released";
    EXPECT_EQ(aDisplay.Process().exitCode(), 0) << aDisplay.Process().readAllStandardError().toStdString();

    EXPECT_TRUE(readFile(anIni).contains("windowPosition=")) << "the window placement was lost";
  }

  // Released during the wait: the program saves and closes as asked. Still
  // held after it: the window stays (its strip tells why) and closes as soon
  // as the lock goes.
  INSTANTIATE_TEST_SUITE_P(Held, SettingsLockTest,
                           ::testing::Values(LockCase{"ReleasedWithinTheWait", 3500},
                                             LockCase{"HeldBeyondTheWait", 8000}),
                           [](const ::testing::TestParamInfo<LockCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
