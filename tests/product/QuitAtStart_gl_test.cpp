#include "common/PrivateDisplay.h"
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

// A polite kill at any moment of the start, from the program's first
// instruction of its own on, ends it cleanly (exit code 0): not by the
// default action while the viewer's library, Qt or the window are still
// on their way.
namespace
{
  //! Points the children started from here at theConfigHome for the scope.
  class ScopedConfigHome
  {
  public:
    explicit ScopedConfigHome(const QString& theConfigHome)
    : myOld(qgetenv("XDG_CONFIG_HOME"))
    {
      qputenv("XDG_CONFIG_HOME", theConfigHome.toUtf8());
    }
    ~ScopedConfigHome() { qputenv("XDG_CONFIG_HOME", myOld); }

  private:
    QByteArray myOld;
  };

  //! Whether process thePid runs the viewer's program and has begun its own
  //! code: SIGTERM is held back or handled (the starter's first step), no
  //! longer the shell or the loader before main.
  bool runsOwnCode(qint64 thePid)
  {
    if (QFileInfo(QString("/proc/%1/exe").arg(thePid)).canonicalFilePath()
        != QFileInfo(VMX_VIEWER_EXE).canonicalFilePath())
    {
      return false;
    }
    QFile aStatus(QString("/proc/%1/status").arg(thePid));
    if (!aStatus.open(QIODevice::ReadOnly))
    {
      return false;
    }
    const qulonglong aTermBit = 1ull << (SIGTERM - 1);
    for (const QByteArray& aLine : aStatus.readAll().split('\n'))
    {
      if (aLine.startsWith("SigBlk:") || aLine.startsWith("SigCgt:"))
      {
        bool isNumber = false;
        const qulonglong aMask = aLine.mid(7).trimmed().toULongLong(&isNumber, 16);
        if (isNumber && (aMask & aTermBit) != 0)
        {
          return true;
        }
      }
    }
    return false;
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
        return aPid > 1 && runsOwnCode(aPid);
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

  // From the first instruction of our own to a window on the screen.
  INSTANTIATE_TEST_SUITE_P(Delays, QuitAtStartTest, ::testing::Values(0, 10, 50, 150, 300, 500, 700, 1200),
                           [](const ::testing::TestParamInfo<int>& theInfo)
                           { return std::to_string(theInfo.param) + "ms"; });
}
