// Memory running out after a model is read, for every mesh reader: the real
// program (Qt Quick's default render loop, the Mesa driver) says "Not enough
// memory to display ..." and stays usable: its window is drawn and it quits
// normally when the window is closed.
//
// The address-space limit is set from outside on the running program once
// its log says the read has ended, a little above what the program then
// uses: the presentation, its upload to the driver and the picking hierarchy
// all run short, the read never does.

#include "common/GridMesh.h"
#include "common/PrivateDisplay.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/types.h>

namespace
{
  // 1.6 M triangles: read in about a second, displayed in about as long.
  constexpr int THE_CELLS = 900;
  // Address space left to the program once it has read the model.
  constexpr rlim_t THE_HEADROOM = rlim_t(24) << 20;

  bool writeModel(const std::string& thePath, const std::string& theExt)
  {
    if (theExt == "stl")
    {
      return GridMesh::WriteStl(thePath, THE_CELLS);
    }
    if (theExt == "obj")
    {
      return GridMesh::WriteObj(thePath, THE_CELLS);
    }
    if (theExt == "ply")
    {
      return GridMesh::WritePly(thePath, THE_CELLS);
    }
    return GridMesh::WriteGltf(thePath, THE_CELLS, true);
  }

  //! The program's log in theFolder (it names it after its process) and that process; empty before it exists.
  QString findLog(const QString& theFolder, pid_t& thePid)
  {
    const QStringList aLogs = QDir(theFolder).entryList({"Kiso_*.log"}, QDir::Files);
    if (aLogs.isEmpty())
    {
      return QString();
    }
    thePid = pid_t(aLogs.first().mid(5).chopped(4).toLongLong());
    return theFolder + "/" + aLogs.first();
  }

  QString readAll(const QString& thePath)
  {
    QFile aFile(thePath);
    return aFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(aFile.readAll()) : QString();
  }

  //! Address space in use by thePid, in bytes; 0 when unknown.
  rlim_t addressSpace(pid_t thePid)
  {
    std::ifstream aStatus("/proc/" + std::to_string(thePid) + "/status");
    std::string aLine;
    while (std::getline(aStatus, aLine))
    {
      if (aLine.rfind("VmSize:", 0) == 0)
      {
        return rlim_t(std::stoull(aLine.substr(7))) << 10;
      }
    }
    return 0;
  }

  //! Polls theCondition every 20 ms until it holds; false after theTimeoutMs.
  template <class Condition> bool waitFor(const Condition& theCondition, int theTimeoutMs)
  {
    QElapsedTimer aTimer;
    aTimer.start();
    while (!theCondition())
    {
      if (aTimer.elapsed() > theTimeoutMs)
      {
        return false;
      }
      QThread::msleep(20);
    }
    return true;
  }

  class MemoryAfterReadTest : public ::testing::TestWithParam<const char*>
  {
  };
}

TEST_P(MemoryAfterReadTest, ProgramSaysSoAndStaysUsable)
{
  const std::string anExt = GetParam();
  const QString aFolder = TestFolders::NewFolder(QString("memory_after_read_") + GetParam());
  const QString aConfig = aFolder + "/config";
  const QString aTemp = aFolder + "/tmp";
  ASSERT_TRUE(QDir().mkpath(aTemp));
  TestFolders::SeedProgramSettings(aConfig.toStdString());
  {
    // The log is what the test reads of the program.
    std::ofstream anIni(aConfig.toStdString() + "/Velmora/vmxviewer.ini", std::ios::app);
    anIni << "toWriteLogFile=true\n";
  }
  const std::string aModel = aFolder.toStdString() + "/grid." + anExt;
  ASSERT_TRUE(writeModel(aModel, anExt));

  PrivateDisplay aDisplay;
  QString anError;
  ASSERT_TRUE(aDisplay.Start(
    "env", {"XDG_CONFIG_HOME=" + aConfig, "TMPDIR=" + aTemp, VMX_VIEWER_EXE, QString::fromStdString(aModel)}, anError))
    << anError.toStdString();

  pid_t aPid = 0;
  QString aLog;
  ASSERT_TRUE(waitFor(
    [&]
    {
      aLog = findLog(aTemp, aPid);
      return !aLog.isEmpty() && readAll(aLog).contains("[read in");
    },
    TestWaits::Ms(60000)))
    << "the model was not read; log: " << readAll(aLog).toStdString();

  const rlim_t aLimit = addressSpace(aPid) + THE_HEADROOM;
  const rlimit aRlimit = {aLimit, aLimit};
  ASSERT_EQ(::prlimit(aPid, RLIMIT_AS, &aRlimit, nullptr), 0);

  const bool hasMessage =
    waitFor([&] { return readAll(aLog).contains("Not enough memory to display"); }, TestWaits::Ms(60000));
  // Frames after the message: the scene drawn, the picking hierarchy tried.
  ASSERT_TRUE(aDisplay.WaitForMainWindow());
  QThread::msleep(3000);
  const QString aText = readAll(aLog);
  ASSERT_EQ(aDisplay.Process().state(), QProcess::Running)
    << "the program ended; log: " << aText.toStdString()
    << "\nstderr: " << aDisplay.Process().readAllStandardError().toStdString();
  EXPECT_TRUE(hasMessage) << "log: " << aText.toStdString();
  EXPECT_FALSE(aDisplay.GrabMainWindow().isNull());

  ASSERT_TRUE(aDisplay.CloseMainWindow());
  ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(30000))) << "the program did not end after its window was closed";
  EXPECT_EQ(aDisplay.Process().exitCode(), 0) << "stderr: " << aDisplay.Process().readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Readers, MemoryAfterReadTest, ::testing::Values("stl", "glb", "obj", "ply"),
                         [](const ::testing::TestParamInfo<const char*>& theInfo) { return theInfo.param; });
