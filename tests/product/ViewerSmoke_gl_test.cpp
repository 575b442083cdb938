#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "common/ViewImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// The program as a user starts it: a window on an X server, a model file on
// the command line, the window closed by the window manager.
namespace
{
  const QString THE_STEP_DIR = "/usr/share/opencascade/data/step/";

  //! What the view must show.
  enum class View
  {
    Model, //!< the model
    Empty, //!< nothing
    Any    //!< not checked (a failed import shows its message in a dialog)
  };

  struct SmokeCase
  {
    const char* name;
    QStringList args;
    View view;
    QString expectedOutput; //!< a line printed on standard output (the case passes "--cout"); empty for none
    bool closeWhileLoading;
    QString expectedError = QString(); //!< a line the program writes to standard error; empty for none
    QString absentError = QString();   //!< a text standard error must not hold; empty for none
  };

  //! A folder of odd command-line inputs: an empty file, a text file, a
  //! model under a non-ASCII name. "{fixtures}" in an argument names it.
  QString fixtureFolder()
  {
    static const QString THE_FOLDER = []()
    {
      const QString aFolder = TestFolders::NewFolder("smoke");
      QFile(aFolder + "/empty.step").open(QIODevice::WriteOnly);
      QFile aText(aFolder + "/notes.txt");
      if (aText.open(QIODevice::WriteOnly))
      {
        aText.write("not a model\n");
      }
      QFile::copy(THE_STEP_DIR + "screw.step", aFolder + QString::fromUtf8("/\u00e9crou \u6a21\u578b.step"));
      return aFolder;
    }();
    return THE_FOLDER;
  }

  void runViewer(const SmokeCase& theCase)
  {
    QStringList anArgs;
    for (const QString& anArg : theCase.args)
    {
      anArgs << QString(anArg).replace("{fixtures}", fixtureFolder());
    }
    PrivateDisplay aDisplay;
    QString anError;
    ASSERT_TRUE(aDisplay.Start(VMX_VIEWER_EXE, anArgs, anError)) << anError.toStdString();
    ASSERT_TRUE(aDisplay.WaitForMainWindow())
      << "no main window; stderr: " << aDisplay.Process().readAllStandardError().toStdString();

    QString anOutput; // what the program printed so far
    if (theCase.closeWhileLoading)
    {
      QThread::msleep(300);
    }
    else if (theCase.view == View::Model)
    {
      const bool isShown =
        TaskTestSupport::WaitUntil([&]() { return TestKit::ShowsModel(aDisplay.GrabMainWindow()); }, 30000);
      if (!isShown)
      {
        const QString aShot = QDir::tempPath() + "/viewer_smoke_" + theCase.name + ".png";
        aDisplay.GrabMainWindow().save(aShot);
        ADD_FAILURE() << "the model never appeared; last view: " << aShot.toStdString();
      }
    }
    else if (theCase.view == View::Empty)
    {
      QThread::msleep(2500);
      const QImage aShot = aDisplay.GrabMainWindow();
      ASSERT_FALSE(aShot.isNull()) << "the window cannot be grabbed";
      if (TestKit::ShowsModel(aShot))
      {
        const QString aFile = QDir::tempPath() + "/viewer_smoke_" + theCase.name + ".png";
        aShot.save(aFile);
        ADD_FAILURE() << "the view is expected to be empty; last view: " << aFile.toStdString();
      }
    }
    else if (!theCase.expectedOutput.isEmpty())
    {
      // A loaded machine starts the import late: wait for its message.
      TaskTestSupport::WaitUntil(
        [&]()
        {
          aDisplay.Process().waitForReadyRead(200);
          anOutput += QString::fromUtf8(aDisplay.Process().readAllStandardOutput());
          return anOutput.contains(theCase.expectedOutput);
        },
        30000);
    }
    else
    {
      QThread::msleep(2500);
    }
    EXPECT_EQ(aDisplay.Process().state(), QProcess::Running) << "the program ended by itself";

    ASSERT_TRUE(aDisplay.CloseMainWindow());
    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(20000))) << "the program did not end after its window was closed";
    EXPECT_EQ(aDisplay.Process().exitStatus(), QProcess::NormalExit);
    const QString aStderr = QString::fromUtf8(aDisplay.Process().readAllStandardError());
    EXPECT_EQ(aDisplay.Process().exitCode(), 0) << "stderr: " << aStderr.toStdString();
    if (!theCase.expectedError.isEmpty())
    {
      EXPECT_TRUE(aStderr.split('\n').contains(theCase.expectedError)) << aStderr.toStdString();
    }
    if (!theCase.absentError.isEmpty())
    {
      EXPECT_FALSE(aStderr.contains(theCase.absentError)) << aStderr.toStdString();
    }
    // The second main window is compiled in, never loaded by the program.
    EXPECT_FALSE(aStderr.contains("main.qml")) << aStderr.toStdString();
    if (!theCase.expectedOutput.isEmpty())
    {
      anOutput += QString::fromUtf8(aDisplay.Process().readAllStandardOutput());
      EXPECT_TRUE(anOutput.contains(theCase.expectedOutput)) << anOutput.toStdString();
    }
  }

  class ViewerSmokeTest : public ::testing::TestWithParam<SmokeCase>
  {
  };

  TEST_P(ViewerSmokeTest, StartsShowsAndCloses) { runViewer(GetParam()); }

  INSTANTIATE_TEST_SUITE_P(
    CommandLines, ViewerSmokeTest,
    ::testing::Values(
      // A file named on the command line is opened in place of the sample,
      // which is never read.
      SmokeCase{"Model", {THE_STEP_DIR + "screw.step"}, View::Model, QString(), false, QString(), "Turbine4.obj"},
      SmokeCase{"MissingFile",
                {"--cout", "/nonexistent/missing.step"},
                View::Any,
                "Import failed - file '/nonexistent/missing.step' does not exist!",
                false},
      // Without a file the sample next to the program shows; the controller's
      // report of it reaches standard error as a plain debug line.
      SmokeCase{"NoArgument",
                {},
                View::Model,
                QString(),
                false,
                "SLOT onImportFinished:  opened file=" + QFileInfo(VMX_VIEWER_EXE).absolutePath() + "/Turbine4.obj"},
      SmokeCase{
        "Folder", {"--cout", THE_STEP_DIR}, View::Any, "Import failed - '" + THE_STEP_DIR + "' is a folder", false},
      SmokeCase{
        "EmptyFile", {"--cout", "{fixtures}/empty.step"}, View::Any, "Error occurred reading STEP file!", false},
      SmokeCase{
        "UnknownFormat", {"--cout", "{fixtures}/notes.txt"}, View::Any, "File notes.txt has unknown format", false},
      SmokeCase{
        "NonAsciiName", {QString::fromUtf8("{fixtures}/\u00e9crou \u6a21\u578b.step")}, View::Model, QString(), false},
      // Only the first argument names a model.
      SmokeCase{"ExtraArguments",
                {THE_STEP_DIR + "screw.step", "{fixtures}/notes.txt", "--unknown"},
                View::Model,
                QString(),
                false},
      SmokeCase{"CloseWhileLoading", {THE_STEP_DIR + "linkrods.step"}, View::Any, QString(), true},
      SmokeCase{"CoreProfileSwitch", {"--GLCORE", THE_STEP_DIR + "screw.step"}, View::Model, QString(), false}),
    [](const ::testing::TestParamInfo<SmokeCase>& theInfo) { return std::string(theInfo.param.name); });

  // The README's first command builds the program and starts it: its last
  // step, run against this build, must start the viewer.
  TEST(ViewerSmokeReadmeTest, ReadmeCommandStartsTheViewer)
  {
    QFile aReadme(QString(VMX_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(aReadme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString aText = QString::fromUtf8(aReadme.readAll());
    const QString aBegin = "<!-- start-viewer -->";
    const QString anEnd = "<!-- /start-viewer -->";
    const int aFrom = aText.indexOf(aBegin);
    const int aTo = aText.indexOf(anEnd);
    ASSERT_TRUE(aFrom >= 0 && aTo > aFrom)
      << "README.md has no command between " << aBegin.toStdString() << " and " << anEnd.toStdString();
    const QString aCommand = aText.mid(aFrom + aBegin.size(), aTo - aFrom - aBegin.size()).simplified();
    const QString aStart = aCommand.split("&&").last().trimmed();
    const QString aProgram = "build/bin/vmxviewer";
    ASSERT_TRUE(aStart.startsWith(aProgram + " ") || aStart == aProgram)
      << "the command does not end by starting " << aProgram.toStdString() << ": " << aCommand.toStdString();

    // With or without a model on the command line, the view shows one (the
    // sample when none is named).
    SmokeCase aCase{"Readme", QProcess::splitCommand(aStart.mid(aProgram.size())), View::Model, QString(), false};
    runViewer(aCase);
  }
}
