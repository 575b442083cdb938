#include "product/ViewerStartup.h"

#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "import/jt/JtInterface.h"
#include "services/PersistentSettings.h"
#include "services/QmlContextNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

// A library reader that never returns must not keep the program: after the
// band's cancel the band says that the reader does not respond, and closing
// the window or a polite kill still ends the process, exit code 0, with its
// settings saved. The program runs in a child of this test program, on an X
// server of its own, with a JT source that waits for ever without looking at
// its progress: the real import task, band and shut-down around it.
namespace
{
  const char* const THE_UNRESPONSIVE_TEXT = "The reader does not respond; it stops when the viewer closes";

  std::atomic<bool> THE_IS_READING{false};

  //! Stands for a library reader looping on hostile data.
  class NeverEndingSource : public JtModelSource
  {
  public:
    Handle(JtModel) Read(const TCollection_AsciiString&, const Message_ProgressRange&) override
    {
      THE_IS_READING = true;
      for (;;)
      {
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    }
  };

  //! One line the child reports to the test: "<key> <value>".
  void report(const char* theKey, const QString& theValue)
  {
    std::printf("%s %s\n", theKey, theValue.toUtf8().constData());
    std::fflush(stdout);
  }

  //! The child: the program on a file the never-ending source reads. Cancels
  //! the read as the band's button does and reports the band's text once it
  //! is no longer "Aborting...". Writes one setting while it runs and one in
  //! the last pass before the end, after the store's own save at quit.
  void runChild()
  {
    const QString aModel = TestFolders::NewFolder("stuck") + "/stuck.jt";
    {
      QFile aFile(aModel);
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
      aFile.write(QByteArray("Version 9.5 JT").leftJustified(80, ' '));
    }

    ViewerStartup::Options anOptions;
    anOptions.prepareEngine = [](QQmlApplicationEngine& theEngine)
    {
      JtModelSource::SetDefault(new NeverEndingSource());
      auto* aSettings = qobject_cast<PersistentSettings*>(
        theEngine.rootContext()->contextProperty(QmlContextNames::PersistentSettings).value<QObject*>());
      if (aSettings == nullptr)
      {
        report("ERROR", "no settings");
        return;
      }
      report("SETTINGS", aSettings->fileName(PersistentSettings::Storage_Roaming));
      report("PID", QString::number(::getpid()));
      QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, aSettings,
                       [aSettings]()
                       { aSettings->setValue(PersistentSettings::Storage_Roaming, "stuckReaderAtQuit", "kept"); });

      QQmlApplicationEngine* anEngine = &theEngine;
      auto* aPoll = new QTimer(anEngine);
      auto* aSinceAbort = new QElapsedTimer();
      QObject::connect(aPoll, &QTimer::timeout, anEngine,
                       [anEngine, aPoll, aSinceAbort, aSettings]()
                       {
                         QObject* aRoot = anEngine->rootObjects().value(0);
                         QObject* aBand = aRoot != nullptr ? aRoot->findChild<QObject*>("progress_dialog") : nullptr;
                         QObject* aLabel = aBand != nullptr ? aBand->findChild<QObject*>("progress_label") : nullptr;
                         if (aLabel == nullptr)
                         {
                           return;
                         }
                         if (!aSinceAbort->isValid())
                         {
                           if (THE_IS_READING && aBand->property("visible").toBool())
                           {
                             QMetaObject::invokeMethod(aBand, "abortProgress");
                             aSinceAbort->start();
                           }
                           return;
                         }
                         const QString aText = aLabel->property("text").toString();
                         if (aText.startsWith("Aborting") && aSinceAbort->elapsed() < TestWaits::Ms(20000))
                         {
                           return;
                         }
                         aPoll->stop();
                         aSettings->setValue(PersistentSettings::Storage_Roaming, "stuckReaderRun", "kept");
                         report("AFTER_MS", QString::number(aSinceAbort->elapsed()));
                         report("BAND", aText);
                       });
      aPoll->start(50);
    };

    // "--cout": the program's messages reach the test through standard output.
    QByteArray aProgram("product_gl_tests");
    QByteArray aConsole("--cout");
    QByteArray aPath = aModel.toUtf8();
    char* anArgv[] = {aProgram.data(), aConsole.data(), aPath.data(), nullptr};
    int anArgc = 3;
    const int anExitCode = ViewerStartup::Run(anArgc, anArgv, anOptions);
    report("RETURNED", QString::number(anExitCode));
  }

  //! The value after "<theKey> " on a line of theOutput; empty when none.
  QString reported(const QString& theOutput, const QString& theKey)
  {
    const QRegularExpression aLine("^" + theKey + " (.*)$", QRegularExpression::MultilineOption);
    return aLine.match(theOutput).captured(1).trimmed();
  }

  enum class Ending
  {
    CloseWindow, //!< the window manager's close button
    Terminate    //!< SIGTERM, as at log-out
  };

  struct EndingCase
  {
    const char* name;
    Ending ending;
  };

  class StuckReaderTest : public ::testing::TestWithParam<EndingCase>
  {
  };

  TEST_P(StuckReaderTest, BandTellsAndTheProgramEndsWithItsSettings)
  {
    if (PrivateDisplay::IsOwnDisplayChild())
    {
      runChild();
      return;
    }
    const ::testing::TestInfo* anInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString aFilter = QStringLiteral("--gtest_filter=%1.%2").arg(anInfo->test_suite_name(), anInfo->name());
    PrivateDisplay aDisplay;
    QString anError;
    ASSERT_TRUE(aDisplay.Start(ViewerStartup::ExecutablePath(), {aFilter, "--own-display"}, anError))
      << anError.toStdString();
    ASSERT_TRUE(aDisplay.WaitForMainWindow())
      << "no main window; output: " << aDisplay.Process().readAll().toStdString();

    QString anOutput;
    const auto readOutput = [&]()
    {
      aDisplay.Process().waitForReadyRead(200);
      anOutput += QString::fromUtf8(aDisplay.Process().readAllStandardOutput());
      anOutput += QString::fromUtf8(aDisplay.Process().readAllStandardError());
    };
    const bool isTold = TaskTestSupport::WaitUntil(
      [&]()
      {
        readOutput();
        return !reported(anOutput, "BAND").isEmpty();
      },
      TestWaits::Ms(60000));
    ASSERT_TRUE(isTold) << "the band never changed after the abort; output: " << anOutput.toStdString();
    EXPECT_EQ(reported(anOutput, "BAND"), THE_UNRESPONSIVE_TEXT)
      << "after " << reported(anOutput, "AFTER_MS").toStdString() << " ms";

    if (GetParam().ending == Ending::CloseWindow)
    {
      ASSERT_TRUE(aDisplay.CloseMainWindow());
    }
    else
    {
      const qint64 aPid = reported(anOutput, "PID").toLongLong();
      ASSERT_GT(aPid, 1) << anOutput.toStdString();
      ASSERT_EQ(::kill(pid_t(aPid), SIGTERM), 0);
    }
    const bool hasEnded = aDisplay.WaitForExit(TestWaits::Ms(20000));
    readOutput();
    ASSERT_TRUE(hasEnded) << "the program did not end; output: " << anOutput.toStdString();
    EXPECT_EQ(aDisplay.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aDisplay.Process().exitCode(), 0) << anOutput.toStdString();
    EXPECT_TRUE(anOutput.contains("does not respond to the abort")) << anOutput.toStdString();

    QFile aSaved(reported(anOutput, "SETTINGS"));
    ASSERT_TRUE(aSaved.open(QIODevice::ReadOnly)) << anOutput.toStdString();
    const QByteArray aSettings = aSaved.readAll();
    EXPECT_TRUE(aSettings.contains("stuckReaderRun=kept")) << aSettings.toStdString();
    EXPECT_TRUE(aSettings.contains("stuckReaderAtQuit=kept")) << aSettings.toStdString();
  }

  INSTANTIATE_TEST_SUITE_P(Endings, StuckReaderTest,
                           ::testing::Values(EndingCase{"Close", Ending::CloseWindow},
                                             EndingCase{"Terminate", Ending::Terminate}),
                           [](const ::testing::TestParamInfo<EndingCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
