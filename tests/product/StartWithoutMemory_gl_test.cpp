#include "common/GridMesh.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <signal.h>

// A start that cannot get memory says so and ends with exit code 1: never a
// process that waits for ever without a window. The real program starts on
// a private X server under limits set before it runs, as a user's shell or
// service manager sets them.
namespace
{
  struct StartCase
  {
    const char* name;
    //! prlimit's options.
    QStringList limits;
  };

  class StartWithoutMemoryTest : public ::testing::TestWithParam<StartCase>
  {
  };

  const StartCase THE_CASES[] = {
    // Less address space than any start needs: refused before Qt starts.
    {"too_little_address_space", {"--as=300000000"}},
    // Room enough, but every thread would take a 64 GiB stack (glibc sizes
    // a thread's stack by the stack limit): the first thread Qt starts fails.
    {"no_thread_can_start", {"--as=8000000000", "--stack=68719476736"}},
  };
}

TEST_P(StartWithoutMemoryTest, SaysSoAndExitsNonZero)
{
#if defined(VMX_SANITIZE)
  GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than these limits leave";
#endif
  const StartCase& aCase = GetParam();
  const QString aFolder = TestFolders::NewFolder(QString("start_without_memory_") + aCase.name);
  const QString aConfig = aFolder + "/config";
  TestFolders::SeedProgramSettings(aConfig.toStdString());
  const QString aModel = aFolder + "/plate.stl";
  ASSERT_TRUE(GridMesh::WriteStl(aModel.toStdString(), 4));

  QProcess aProcess;
  QProcessEnvironment anEnv = QProcessEnvironment::systemEnvironment();
  anEnv.insert("XDG_CONFIG_HOME", aConfig);
  anEnv.remove("QSG_RENDER_LOOP");
  aProcess.setProcessEnvironment(anEnv);
  aProcess.setProcessChannelMode(QProcess::MergedChannels);
  // A session of its own: the program, xvfb-run and the server end together
  // should the program hang.
  aProcess.start("setsid", QStringList{"xvfb-run", "-a", "-s", "-screen 0 1280x800x24 -noreset", "prlimit"}
                             + aCase.limits + QStringList{"--", VMX_VIEWER_EXE, aModel});
  ASSERT_TRUE(aProcess.waitForStarted(TestWaits::Ms(15000))) << aProcess.errorString().toStdString();
  const bool hasEnded = aProcess.waitForFinished(TestWaits::Ms(30000));
  if (!hasEnded)
  {
    ::kill(-pid_t(aProcess.processId()), SIGKILL);
    aProcess.waitForFinished(TestWaits::Ms(15000));
  }
  const std::string anOutput = QString::fromUtf8(aProcess.readAll()).toStdString();
  ASSERT_TRUE(hasEnded) << "the program was still running; output:\n" << anOutput;
  EXPECT_EQ(aProcess.exitStatus(), QProcess::NormalExit) << anOutput;
  // xvfb-run passes the program's exit code on.
  EXPECT_EQ(aProcess.exitCode(), 1) << anOutput;
  EXPECT_NE(anOutput.find("Application will exit. Critical error occurred: std::bad_alloc"), std::string::npos)
    << anOutput;
}

INSTANTIATE_TEST_SUITE_P(Limits, StartWithoutMemoryTest, ::testing::ValuesIn(THE_CASES),
                         [](const ::testing::TestParamInfo<StartCase>& theInfo) { return theInfo.param.name; });
