#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "common/ViewImage.h"

#include <QFile>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

// Stored options survive a restart of the real program, those adapted to
// the GL context included: what the user chose is still there afterwards.
namespace
{
  //! Starts the program on settings of its own with a model, waits until
  //! the model is shown and closes it as a window manager does.
  void runOnce(const QString& theConfigHome, QString& theStderr)
  {
    PrivateDisplay aDisplay;
    QString anError;
    const QStringList anArgs{"-c", "export XDG_CONFIG_HOME='" + theConfigHome + "'; exec \"$0\" \"$@\"", VMX_VIEWER_EXE,
                             "/usr/share/opencascade/data/step/screw.step"};
    ASSERT_TRUE(aDisplay.Start("sh", anArgs, anError)) << anError.toStdString();
    ASSERT_TRUE(aDisplay.WaitForMainWindow())
      << "no main window; stderr: " << aDisplay.Process().readAllStandardError().toStdString();
    EXPECT_TRUE(TaskTestSupport::WaitUntil([&]() { return TestKit::ShowsModel(aDisplay.GrabMainWindow()); }, 30000));
    // The options adapted to the context come a few frames after the first.
    QThread::msleep(1500);
    ASSERT_TRUE(aDisplay.CloseMainWindow());
    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(20000)));
    theStderr = QString::fromUtf8(aDisplay.Process().readAllStandardError());
    EXPECT_EQ(aDisplay.Process().exitCode(), 0) << theStderr.toStdString();
  }

  struct RestartCase
  {
    const char* name;
    const char* stored;       //!< lines written under [General] before the first start
    const char* antialiasing; //!< "antialiasingMode" after each run
    const char* style;        //!< "displayMode2" after each run
  };

  void PrintTo(const RestartCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class OptionRestartTest : public ::testing::TestWithParam<RestartCase>
  {
  };

  // Two starts in a row: the stored choices are read, shown and written back
  // unchanged, and the model opened at start is shown in the stored style.
  TEST_P(OptionRestartTest, StoredChoicesSurviveTwoStarts)
  {
    const RestartCase& aCase = GetParam();
    const QString aHome = TestFolders::NewFolder("restart");
    TestFolders::SeedProgramSettings(aHome.toStdString());
    const QString anIni = aHome + "/Velmora/vmxviewer.ini";
    {
      QFile aFile(anIni);
      ASSERT_TRUE(aFile.open(QIODevice::Append));
      aFile.write(aCase.stored);
    }
    for (int aRun = 1; aRun <= 2; ++aRun)
    {
      SCOPED_TRACE(aRun);
      QString aStderr;
      ASSERT_NO_FATAL_FAILURE(runOnce(aHome, aStderr));
      QSettings aStored(anIni, QSettings::IniFormat);
      EXPECT_EQ(aStored.value("antialiasingMode").toString(), QString(aCase.antialiasing));
      EXPECT_EQ(aStored.value("displayMode2").toString(), QString(aCase.style));
      EXPECT_EQ(aStored.value("QualityOptions").toString(), QString("4"));
    }
  }

  INSTANTIATE_TEST_SUITE_P(
    Stored, OptionRestartTest,
    ::testing::Values(
      // "Best" with the 4x the context offers, as the options page stores it.
      RestartCase{"BestWithFourSamples", "QualityOptions=4\nantialiasingMode=2\ndisplayMode2=wireframe_id\n", "2",
                  "wireframe_id"},
      RestartCase{"EdgesStyle", "QualityOptions=4\nantialiasingMode=2\ndisplayMode2=edgeshaded_id\n", "2",
                  "edgeshaded_id"}),
    [](const ::testing::TestParamInfo<RestartCase>& theInfo) { return std::string(theInfo.param.name); });
}
