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

// The first start of the real program asks about the file association. The
// question must hold nothing hostage: the model named on the command line is
// read behind it, and closing the window or a polite kill ends the program
// cleanly with its settings saved while the question is still open.
namespace
{
  const QString THE_MODEL = "/usr/share/opencascade/data/step/screw.step";

  enum class Ending
  {
    CloseWindow, //!< the window manager's close button
    Terminate    //!< SIGTERM, as at log-out
  };

  struct QuestionCase
  {
    const char* name;
    Ending ending;
  };

  //! Ids of the program's visible windows whose title is exactly theTitle.
  QStringList windowsTitled(const PrivateDisplay& theDisplay, const QString& theTitle)
  {
    QString anOutput;
    theDisplay.RunTool("xdotool", {"search", "--onlyvisible", "--name", "^" + theTitle + "$"}, &anOutput);
    return anOutput.split('\n', Qt::SkipEmptyParts);
  }

  class AssociationQuestionTest : public ::testing::TestWithParam<QuestionCase>
  {
  };

  TEST_P(AssociationQuestionTest, ModelIsReadAndTheProgramEndsCleanlyWhileTheQuestionIsOpen)
  {
    const QuestionCase& aCase = GetParam();
    // A first start: no answer stored. The stored quality is out of range,
    // so the program stores its default: a setting written during the run.
    const QString aConfig = TestFolders::NewFolder(QString("question_") + aCase.name);
    const QString anIni = aConfig + "/Velmora/vmxviewer.ini";
    QDir().mkpath(QFileInfo(anIni).absolutePath());
    {
      QFile aFile(anIni);
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
      aFile.write("[General]\nQualityOptions=9\n");
    }

    PrivateDisplay aDisplay;
    {
      ScopedConfigHome aHome(aConfig);
      QString anError;
      ASSERT_TRUE(aDisplay.Start(VMX_VIEWER_EXE, {THE_MODEL}, anError)) << anError.toStdString();
    }
    ASSERT_TRUE(aDisplay.WaitForMainWindow())
      << "no main window; stderr: " << aDisplay.Process().readAllStandardError().toStdString();

    ASSERT_TRUE(
      TaskTestSupport::WaitUntil([&] { return !windowsTitled(aDisplay, "File association").isEmpty(); }, 30000))
      << "the file-association question never showed";

    QString anErrors;
    const QString aRead = "SLOT onImportFinished:  opened file=" + THE_MODEL;
    const bool isRead = TaskTestSupport::WaitUntil(
      [&]
      {
        aDisplay.Process().waitForReadyRead(200);
        anErrors += QString::fromUtf8(aDisplay.Process().readAllStandardError());
        return anErrors.contains(aRead);
      },
      60000);
    EXPECT_TRUE(isRead) << "the model was not read while the question was open; stderr: " << anErrors.toStdString();
    ASSERT_FALSE(windowsTitled(aDisplay, "File association").isEmpty()) << "the question went away by itself";

    if (aCase.ending == Ending::CloseWindow)
    {
      ASSERT_TRUE(aDisplay.CloseMainWindow());
    }
    else
    {
      const QStringList aMain = windowsTitled(aDisplay, "Velmora Viewer");
      ASSERT_FALSE(aMain.isEmpty()) << "no main window by its title";
      QString aPid;
      ASSERT_TRUE(aDisplay.RunTool("xdotool", {"getwindowpid", aMain.first()}, &aPid));
      ASSERT_GT(aPid.trimmed().toLongLong(), 1);
      ASSERT_EQ(::kill(pid_t(aPid.trimmed().toLongLong()), SIGTERM), 0);
    }
    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(30000))) << "the program did not end while its question was open";
    anErrors += QString::fromUtf8(aDisplay.Process().readAllStandardError());
    EXPECT_EQ(aDisplay.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aDisplay.Process().exitCode(), 0) << "stderr: " << anErrors.toStdString();

    QFile aSaved(anIni);
    ASSERT_TRUE(aSaved.open(QIODevice::ReadOnly));
    const QByteArray aSettings = aSaved.readAll();
    EXPECT_TRUE(aSettings.contains("QualityOptions=4")) << aSettings.toStdString();
    // Unanswered: nothing about the association was decided.
    EXPECT_FALSE(aSettings.contains("toAssociateFileTypes=true")) << aSettings.toStdString();
  }

  INSTANTIATE_TEST_SUITE_P(Endings, AssociationQuestionTest,
                           ::testing::Values(QuestionCase{"Close", Ending::CloseWindow},
                                             QuestionCase{"Terminate", Ending::Terminate}),
                           [](const ::testing::TestParamInfo<QuestionCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
