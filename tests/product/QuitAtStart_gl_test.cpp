#include "common/PrivateDisplay.h"
#include "common/ScopedConfigHome.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

#include <signal.h>

// A polite kill at any moment of the start ends the program cleanly (exit
// code 0): not by the default action while the viewer's library, Qt or the
// window are still on their way.
namespace
{
  //! Whether process thePid runs the viewer's program and is loading the
  //! viewer itself: the starter is past its first steps and Qt, OCCT and the
  //! window are still to come.
  bool loadsTheViewer(qint64 thePid)
  {
    if (QFileInfo(QString("/proc/%1/exe").arg(thePid)).canonicalFilePath()
        != QFileInfo(VMX_VIEWER_EXE).canonicalFilePath())
    {
      return false;
    }
    QFile aMaps(QString("/proc/%1/maps").arg(thePid));
    return aMaps.open(QIODevice::ReadOnly) && aMaps.readAll().contains("libvmxviewer_main.so");
  }

  class QuitAtStartTest : public ::testing::TestWithParam<int>
  {
  };

  TEST_P(QuitAtStartTest, TerminateEndsTheProgramWithExitCodeZero)
  {
    const int aDelayMs = GetParam();
    const QString aConfig = TestFolders::NewFolder(QString("quit_at_start_%1").arg(aDelayMs));
    TestFolders::SeedProgramSettings(aConfig.toStdString());
    const QString aPidFile = aConfig + "/pid";

    PrivateDisplay aDisplay;
    {
      ScopedConfigHome aHome(aConfig);
      QString anError;
      // The shell writes its process number, which the program keeps.
      ASSERT_TRUE(aDisplay.Start("sh", {"-c", "echo $$ > '" + aPidFile + "'; exec '" + VMX_VIEWER_EXE + "'"}, anError))
        << anError.toStdString();
    }
    qint64 aPid = 0;
    ASSERT_TRUE(TaskTestSupport::WaitUntil(
      [&]()
      {
        QFile aFile(aPidFile);
        aPid = aFile.open(QIODevice::ReadOnly) ? aFile.readAll().trimmed().toLongLong() : 0;
        return aPid > 1 && loadsTheViewer(aPid);
      },
      TestWaits::Ms(30000)))
      << "the program never started";

    QThread::msleep(static_cast<unsigned long>(aDelayMs));
    ASSERT_EQ(::kill(pid_t(aPid), SIGTERM), 0);

    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(30000))) << "the program did not end after SIGTERM";
    const QString anOutput = QString::fromUtf8(aDisplay.Process().readAll());
    EXPECT_EQ(aDisplay.Process().exitStatus(), QProcess::NormalExit);
    // xvfb-run passes the program's exit code on; 143 is the default action's.
    EXPECT_EQ(aDisplay.Process().exitCode(), 0) << anOutput.toStdString();
    QFile aSettings(aConfig + "/Velmora/vmxviewer.ini");
    ASSERT_TRUE(aSettings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(aSettings.readAll().contains("toAssociateFileTypes=true")) << "the settings were lost";
  }

  // From the load of the viewer's library to a window on the screen.
  INSTANTIATE_TEST_SUITE_P(Delays, QuitAtStartTest, ::testing::Values(0, 10, 50, 150, 300, 500, 700, 1200),
                           [](const ::testing::TestParamInfo<int>& theInfo)
                           { return std::to_string(theInfo.param) + "ms"; });
}
