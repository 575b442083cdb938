#include "product/ViewerStartup.h"

#include "app/Corvisto.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "services/QmlContextNames.h"
#include "services/StorageData.h"
#include "services/WindowRect.h"

#include <Standard_Failure.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

// The start-up function in this process: the box is replaced by a recorder,
// the main QML file by fixtures where the case needs it.
namespace
{
  using TaskTestSupport::ScopedPrinter;

  const char* const THE_CRITICAL_LOADING = "Application will exit. Critical error occurred: QML Engine script loading fails";

  struct RunResult
  {
    int         exitCode = -1;
    QStringList boxTexts;
  };

  //! Runs the start-up function once; the loop, when it runs, is ended by
  //! theInLoop (or by a safety time-out that makes the exit code 42).
  RunResult runStartup(const QUrl& theMainQml,
                       const std::function<void(QQmlApplicationEngine&)>& thePrepare = nullptr,
                       const std::function<void(QQmlApplicationEngine&)>& theInLoop = nullptr)
  {
    RunResult aResult;
    ViewerStartup::Options anOptions;
    anOptions.mainQml = theMainQml;
    anOptions.showCriticalBox = [&aResult](const QString& theText) { aResult.boxTexts << theText; };
    anOptions.prepareEngine = [&](QQmlApplicationEngine& theEngine) {
      if (thePrepare)
      {
        thePrepare(theEngine);
      }
      QQmlApplicationEngine* anEngine = &theEngine;
      QTimer::singleShot(500, anEngine, [anEngine, theInLoop]() {
        if (theInLoop)
        {
          theInLoop(*anEngine);
        }
        else
        {
          QCoreApplication::exit(0);
        }
      });
      QTimer::singleShot(15000, anEngine, []() { QCoreApplication::exit(42); });
    };
    int anArgc = 1;
    char anArg0[] = "product_gl_tests";
    char* anArgv[] = { anArg0, nullptr };
    aResult.exitCode = ViewerStartup::Run(anArgc, anArgv, anOptions);
    return aResult;
  }

  QUrl writeFixture(const QString& theName, const QByteArray& theText)
  {
    const QString aPath = TestFolders::NewFolder("qml") + "/" + theName;
    QFile aFile(aPath);
    EXPECT_TRUE(aFile.open(QIODevice::WriteOnly) && aFile.write(theText) == theText.size());
    return QUrl::fromLocalFile(aPath);
  }

  QString readLogFile()
  {
    QFile aFile(QString::fromStdString(StorageData::logFilePath()));
    return aFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(aFile.readAll()) : QString();
  }

  struct FixtureCase
  {
    const char* name;
    const char* qml;
  };

  class StartupFixtureTest : public ::testing::TestWithParam<FixtureCase> {};

  // Whatever is wrong with the main QML file, the program reports it once
  // (log and box) and ends with 1, without running the loop.
  TEST_P(StartupFixtureTest, UnusableMainQmlEndsWithTheCriticalBox)
  {
    ScopedPrinter aPrinter;
    const RunResult aResult = runStartup(writeFixture("main_fixture.qml", GetParam().qml));
    EXPECT_EQ(aResult.exitCode, 1);
    ASSERT_EQ(aResult.boxTexts.size(), 1);
    EXPECT_TRUE(aResult.boxTexts.first().endsWith(".\n[QML Engine script loading fails]"))
      << aResult.boxTexts.first().toStdString();
    EXPECT_TRUE(aResult.boxTexts.first().contains(QString::fromStdString(StorageData::logFilePath())));
    EXPECT_EQ(aPrinter->Texts(Message_Fail), std::vector<std::string> { THE_CRITICAL_LOADING });
    // Log writing is off by default, yet the reason for the exit stays on disk.
    EXPECT_TRUE(readLogFile().contains(THE_CRITICAL_LOADING));
  }

  INSTANTIATE_TEST_SUITE_P(Fixtures, StartupFixtureTest, ::testing::Values(
    FixtureCase { "NoViewer",
      "import QtQuick 2.6\nimport QtQuick.Window 2.2\n"
      "Item {\n"
      "  Window { objectName: \"rootWindow\"; width: 200; height: 100 }\n"
      "  Window { objectName: \"aeroWindow\"; width: 1; height: 1 }\n"
      "}\n" },
    FixtureCase { "NoWindows", "import QtQuick 2.6\nItem { }\n" },
    FixtureCase { "RootNotAnItem", "import QtQml 2.2\nQtObject { }\n" },
    FixtureCase { "SyntaxError", "import QtQuick 2.6\nItem { width: }\n" },
    FixtureCase { "UnknownType", "import QtQuick 2.6\nItem { NoSuchType { } }\n" }),
    [](const ::testing::TestParamInfo<FixtureCase>& theInfo) { return std::string(theInfo.param.name); });

  struct ThrowCase
  {
    const char* name;
    std::function<void()> doThrow;
    const char* expected;
  };

  class StartupExceptionTest : public ::testing::TestWithParam<ThrowCase> {};

  // An exception inside the guarded span is the critical error, not a crash.
  TEST_P(StartupExceptionTest, ExceptionBeforeLoadingIsReported)
  {
    ScopedPrinter aPrinter;
    const RunResult aResult = runStartup(QUrl("qrc:///main_vmx.qml"),
                                         [](QQmlApplicationEngine&) { GetParam().doThrow(); });
    EXPECT_EQ(aResult.exitCode, 1);
    ASSERT_EQ(aResult.boxTexts.size(), 1);
    EXPECT_TRUE(aResult.boxTexts.first().endsWith(QString(".\n[%1]").arg(GetParam().expected)))
      << aResult.boxTexts.first().toStdString();
    EXPECT_EQ(aPrinter->Texts(Message_Fail),
              std::vector<std::string> { std::string("Application will exit. Critical error occurred: ") + GetParam().expected });
  }

  INSTANTIATE_TEST_SUITE_P(Exceptions, StartupExceptionTest, ::testing::Values(
    ThrowCase { "Occt", []() { throw Standard_Failure("boom"); }, "boom" },
    ThrowCase { "Standard", []() { throw std::runtime_error("x"); }, "std::runtime_error : x" }),
    [](const ::testing::TestParamInfo<ThrowCase>& theInfo) { return std::string(theInfo.param.name); });

  QQuickWindow* findWindow(QQmlApplicationEngine& theEngine, const char* theName)
  {
    return theEngine.rootObjects().isEmpty() ? nullptr
                                             : theEngine.rootObjects().first()->findChild<QQuickWindow*>(theName);
  }

  // The compiled main window loads cleanly, is shown with its snap-preview
  // window, and closing it ends the program although that window stays visible.
  TEST(ViewerStartupGlTest, MainWindowLoadsAndClosingItEndsTheProgram)
  {
    ScopedPrinter aPrinter;
    QList<QQmlError> aWarnings;
    bool isChecked = false;
    const RunResult aResult = runStartup(
      QUrl("qrc:///main_vmx.qml"),
      [&aWarnings](QQmlApplicationEngine& theEngine) {
        QObject::connect(&theEngine, &QQmlEngine::warnings,
                         [&aWarnings](const QList<QQmlError>& theList) { aWarnings += theList; });
      },
      [&isChecked](QQmlApplicationEngine& theEngine) {
        QQuickWindow* aMain = findWindow(theEngine, "rootWindow");
        QQuickWindow* anAero = findWindow(theEngine, "aeroWindow");
        ASSERT_NE(aMain, nullptr);
        ASSERT_NE(anAero, nullptr);
        EXPECT_TRUE(aMain->isVisible());
        EXPECT_TRUE(anAero->isVisible());
        EXPECT_NE(aMain->findChild<Corvisto*>("kisoviewer"), nullptr);
        EXPECT_EQ(theEngine.rootContext()->contextProperty(QmlContextNames::VersionOfQt).toString(), QString(qVersion()));
        isChecked = true;
        aMain->close();
      });
    EXPECT_TRUE(isChecked);
    EXPECT_EQ(aResult.exitCode, 0) << "42: the loop outlived the main window";
    EXPECT_TRUE(aResult.boxTexts.isEmpty());
    for (const QQmlError& aWarning : aWarnings)
    {
      ADD_FAILURE() << aWarning.toString().toStdString();
    }
  }

  // A stored rectangle and visibility are what the window starts with.
  TEST(ViewerStartupGlTest, StoredPlacementIsRestored)
  {
    const QString anIni = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                        + "/Velmora/product_gl_tests.ini";
    QDir().mkpath(QFileInfo(anIni).absolutePath());
    {
      QFile aFile(anIni);
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      aFile.write("[General]\nwindowPosition=@Rect(120 70 900 500)\nwindowVisibility=4\n");
    }
    QRect aPlacement;
    Qt::WindowStates aStates;
    runStartup(QUrl("qrc:///main_vmx.qml"), nullptr, [&](QQmlApplicationEngine& theEngine) {
      if (auto* aRect = qobject_cast<WindowRect*>(
            theEngine.rootContext()->contextProperty(QmlContextNames::RootWindowPlacement).value<QObject*>()))
      {
        aPlacement = aRect->windowed();
      }
      if (QQuickWindow* aMain = findWindow(theEngine, "rootWindow"))
      {
        aStates = aMain->windowStates();
      }
      QCoreApplication::exit(0);
    });
    QFile::remove(anIni);
    EXPECT_EQ(aPlacement, QRect(120, 70, 900, 500));
    EXPECT_TRUE(aStates.testFlag(Qt::WindowMaximized));
  }
}
