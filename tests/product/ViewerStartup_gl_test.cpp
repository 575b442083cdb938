#include "product/ViewerStartup.h"

#include "app/Corvisto.h"
#include "common/FrameWatch.h"
#include "common/GridMesh.h"
#include "common/QmlWarningGuard.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "services/QmlContextNames.h"
#include "services/StorageData.h"
#include "services/WindowRect.h"

#include <Standard_Failure.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTouchDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The start-up function in this process: the box is replaced by a recorder,
// the main QML file by fixtures where the case needs it.
namespace
{
  using TaskTestSupport::ScopedPrinter;

  const char* const THE_CRITICAL_LOADING =
    "Application will exit. Critical error occurred: QML Engine script loading fails";

  struct RunResult
  {
    int exitCode = -1;
    QStringList boxTexts;
  };

  //! Runs the start-up function once; the loop, when it runs, is ended by
  //! theInLoop, which may wait as long as its own limits allow; a loop that
  //! outlives it (the main window left open, or theInLoop failed half-way) is
  //! ended by a safety time-out with the exit code 42.
  RunResult runStartup(const QUrl& theMainQml, const std::function<void(QQmlApplicationEngine&)>& thePrepare = nullptr,
                       const std::function<void(QQmlApplicationEngine&)>& theInLoop = nullptr)
  {
    RunResult aResult;
    ViewerStartup::Options anOptions;
    anOptions.mainQml = theMainQml;
    anOptions.showCriticalBox = [&aResult](const QString& theText) { aResult.boxTexts << theText; };
    anOptions.prepareEngine = [&](QQmlApplicationEngine& theEngine)
    {
      if (thePrepare)
      {
        thePrepare(theEngine);
      }
      QQmlApplicationEngine* anEngine = &theEngine;
      QTimer::singleShot(500, anEngine,
                         [anEngine, theInLoop]()
                         {
                           if (theInLoop)
                           {
                             theInLoop(*anEngine);
                           }
                           else
                           {
                             QCoreApplication::exit(0);
                           }
                           // Armed only now: when the main window loads slowly both timers are
                           // due at once as the loop starts, and this one, fired second, would
                           // replace the exit code 0 just set.
                           QTimer::singleShot(TestWaits::LoadMs(15000), anEngine, []() { QCoreApplication::exit(42); });
                         });
    };
    int anArgc = 1;
    char anArg0[] = "product_gl_tests";
    char* anArgv[] = {anArg0, nullptr};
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

  class StartupFixtureTest : public ::testing::TestWithParam<FixtureCase>
  {
  };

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
    EXPECT_EQ(aPrinter->Texts(Message_Fail), std::vector<std::string>{THE_CRITICAL_LOADING});
    // Log writing is off by default, yet the reason for the exit stays on disk.
    EXPECT_TRUE(readLogFile().contains(THE_CRITICAL_LOADING));
  }

  INSTANTIATE_TEST_SUITE_P(
    Fixtures, StartupFixtureTest,
    ::testing::Values(FixtureCase{"NoViewer", "import QtQuick 2.6\nimport QtQuick.Window 2.2\n"
                                              "Item {\n"
                                              "  Window { objectName: \"rootWindow\"; width: 200; height: 100 }\n"
                                              "  Window { objectName: \"aeroWindow\"; width: 1; height: 1 }\n"
                                              "}\n"},
                      FixtureCase{"NoWindows", "import QtQuick 2.6\nItem { }\n"},
                      FixtureCase{"RootNotAnItem", "import QtQml 2.2\nQtObject { }\n"},
                      FixtureCase{"SyntaxError", "import QtQuick 2.6\nItem { width: }\n"},
                      FixtureCase{"UnknownType", "import QtQuick 2.6\nItem { NoSuchType { } }\n"}),
    [](const ::testing::TestParamInfo<FixtureCase>& theInfo) { return std::string(theInfo.param.name); });

  struct ThrowCase
  {
    const char* name;
    std::function<void()> doThrow;
    const char* expected;
  };

  class StartupExceptionTest : public ::testing::TestWithParam<ThrowCase>
  {
  };

  // An exception inside the guarded span is the critical error, not a crash.
  TEST_P(StartupExceptionTest, ExceptionBeforeLoadingIsReported)
  {
    ScopedPrinter aPrinter;
    const RunResult aResult =
      runStartup(QUrl("qrc:///main_vmx.qml"), [](QQmlApplicationEngine&) { GetParam().doThrow(); });
    EXPECT_EQ(aResult.exitCode, 1);
    ASSERT_EQ(aResult.boxTexts.size(), 1);
    EXPECT_TRUE(aResult.boxTexts.first().endsWith(QString(".\n[%1]").arg(GetParam().expected)))
      << aResult.boxTexts.first().toStdString();
    EXPECT_EQ(
      aPrinter->Texts(Message_Fail),
      std::vector<std::string>{std::string("Application will exit. Critical error occurred: ") + GetParam().expected});
  }

  INSTANTIATE_TEST_SUITE_P(Exceptions, StartupExceptionTest,
                           ::testing::Values(ThrowCase{"Occt", []() { throw Standard_Failure("boom"); }, "boom"},
                                             ThrowCase{"Standard", []() { throw std::runtime_error("x"); },
                                                       "std::runtime_error : x"}),
                           [](const ::testing::TestParamInfo<ThrowCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  struct EndingCase
  {
    const char* name;
    bool isThrowing; //!< an exception before the main window is loaded, else the loop runs and ends
  };

  class StartupEndingTest : public ::testing::TestWithParam<EndingCase>
  {
  };

  // Every object start-up hands to QML is gone once the start-up function
  // returns, however it ended: a second run in the same process (or a leak
  // checker at exit) finds nothing of the first one left.
  TEST_P(StartupEndingTest, PublishedObjectsGoWithTheRun)
  {
    ScopedPrinter aPrinter;
    std::vector<std::pair<std::string, QPointer<QObject>>> anObjects;
    const RunResult aResult = runStartup(QUrl("qrc:///main_vmx.qml"),
                                         [&anObjects](QQmlApplicationEngine& theEngine)
                                         {
                                           for (const char* aName : QmlContextNames::All)
                                           {
                                             QObject* anObject =
                                               theEngine.rootContext()->contextProperty(aName).value<QObject*>();
                                             if (anObject != nullptr)
                                             {
                                               anObjects.emplace_back(aName, anObject);
                                             }
                                           }
                                           if (GetParam().isThrowing)
                                           {
                                             throw std::runtime_error("x");
                                           }
                                         });
    EXPECT_EQ(aResult.exitCode, GetParam().isThrowing ? 1 : 0);
    ASSERT_FALSE(anObjects.empty());
    for (const auto& anObject : anObjects)
    {
      EXPECT_TRUE(anObject.second.isNull()) << anObject.first << " outlives the run";
    }
  }

  INSTANTIATE_TEST_SUITE_P(Endings, StartupEndingTest,
                           ::testing::Values(EndingCase{"LoopEnds", false}, EndingCase{"ExceptionBeforeLoading", true}),
                           [](const ::testing::TestParamInfo<EndingCase>& theInfo)
                           { return std::string(theInfo.param.name); });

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
      [&aWarnings](QQmlApplicationEngine& theEngine)
      {
        QObject::connect(&theEngine, &QQmlEngine::warnings,
                         [&aWarnings](const QList<QQmlError>& theList) { aWarnings += theList; });
      },
      [&isChecked](QQmlApplicationEngine& theEngine)
      {
        QQuickWindow* aMain = findWindow(theEngine, "rootWindow");
        QQuickWindow* anAero = findWindow(theEngine, "aeroWindow");
        ASSERT_NE(aMain, nullptr);
        ASSERT_NE(anAero, nullptr);
        EXPECT_TRUE(aMain->isVisible());
        EXPECT_TRUE(anAero->isVisible());
        EXPECT_NE(aMain->findChild<Corvisto*>("kisoviewer"), nullptr);
        EXPECT_EQ(theEngine.rootContext()->contextProperty(QmlContextNames::VersionOfQt).toString(),
                  QString(qVersion()));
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
    const QString anIni =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Velmora/product_gl_tests.ini";
    QDir().mkpath(QFileInfo(anIni).absolutePath());
    {
      QFile aFile(anIni);
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      aFile.write("[General]\nwindowPosition=@Rect(120 70 900 500)\nwindowVisibility=4\n");
    }
    QRect aPlacement;
    Qt::WindowStates aStates;
    runStartup(
      QUrl("qrc:///main_vmx.qml"), nullptr,
      [&](QQmlApplicationEngine& theEngine)
      {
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

  //! What a user does over the view, in window coordinates below the tool bar.
  struct InputCase
  {
    const char* name;
    std::function<void(QQuickWindow*)> act;
  };

  void PrintTo(const InputCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  void sendWheel(QQuickWindow* theWindow, const QPoint& thePos, Qt::KeyboardModifiers theModifiers)
  {
    QWheelEvent aWheel(QPointF(thePos), QPointF(theWindow->mapToGlobal(thePos)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       theModifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(theWindow, &aWheel);
  }

  void sendKey(QQuickWindow* theWindow, int theKey, Qt::KeyboardModifiers theModifiers = Qt::NoModifier)
  {
    QKeyEvent aPress(QEvent::KeyPress, theKey, theModifiers);
    QCoreApplication::sendEvent(theWindow, &aPress);
    QKeyEvent aRelease(QEvent::KeyRelease, theKey, theModifiers);
    QCoreApplication::sendEvent(theWindow, &aRelease);
  }

  class ViewerInputTest : public ::testing::TestWithParam<InputCase>
  {
  };

  // The window hands pointer, wheel, touch and key input to the viewer the
  // program really has, whatever methods it lacks yet: not one QML warning.
  TEST_P(ViewerInputTest, InputOverTheViewRaisesNoQmlWarning)
  {
    QmlWarningGuard aWarnings;
    bool isDone = false;
    runStartup(QUrl("qrc:///main_vmx.qml"), nullptr,
               [&isDone](QQmlApplicationEngine& theEngine)
               {
                 QQuickWindow* aMain = findWindow(theEngine, "rootWindow");
                 ASSERT_NE(aMain, nullptr);
                 ASSERT_TRUE(QTest::qWaitForWindowExposed(aMain, TestWaits::LoadMs(5000)));
                 GetParam().act(aMain);
                 QCoreApplication::processEvents();
                 isDone = true;
                 aMain->close();
               });
    EXPECT_TRUE(isDone);
  }

  INSTANTIATE_TEST_SUITE_P(
    Gestures, ViewerInputTest,
    ::testing::Values(InputCase{"Hover",
                                [](QQuickWindow* theWindow)
                                {
                                  for (int aStep = 0; aStep < 5; ++aStep)
                                  {
                                    QTest::mouseMove(theWindow, QPoint(400 + 20 * aStep, 300 + 10 * aStep));
                                  }
                                }},
                      InputCase{"Drag",
                                [](QQuickWindow* theWindow)
                                {
                                  QTest::mousePress(theWindow, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
                                  QTest::mouseMove(theWindow, QPoint(450, 320));
                                  QTest::mouseMove(theWindow, QPoint(500, 340));
                                  QTest::mouseRelease(theWindow, Qt::LeftButton, Qt::NoModifier, QPoint(500, 340));
                                }},
                      InputCase{"RightClick", [](QQuickWindow* theWindow)
                                { QTest::mouseClick(theWindow, Qt::RightButton, Qt::NoModifier, QPoint(420, 310)); }},
                      InputCase{"DoubleClick", [](QQuickWindow* theWindow)
                                { QTest::mouseDClick(theWindow, Qt::LeftButton, Qt::NoModifier, QPoint(420, 310)); }},
                      InputCase{"Wheel",
                                [](QQuickWindow* theWindow)
                                {
                                  sendWheel(theWindow, QPoint(400, 300), Qt::NoModifier);
                                  sendWheel(theWindow, QPoint(400, 300), Qt::ControlModifier);
                                }},
                      InputCase{"Touch",
                                [](QQuickWindow* theWindow)
                                {
                                  QTouchDevice* aDevice = QTest::createTouchDevice();
                                  // A tap, then two fingers moving apart.
                                  QTest::touchEvent(theWindow, aDevice).press(0, QPoint(400, 300), theWindow);
                                  QTest::touchEvent(theWindow, aDevice).release(0, QPoint(400, 300), theWindow);
                                  QTest::touchEvent(theWindow, aDevice)
                                    .press(0, QPoint(400, 300), theWindow)
                                    .press(1, QPoint(500, 300), theWindow);
                                  QTest::touchEvent(theWindow, aDevice)
                                    .move(0, QPoint(380, 300), theWindow)
                                    .move(1, QPoint(520, 300), theWindow);
                                  QTest::touchEvent(theWindow, aDevice)
                                    .release(0, QPoint(380, 300), theWindow)
                                    .release(1, QPoint(520, 300), theWindow);
                                }},
                      InputCase{"Keys",
                                [](QQuickWindow* theWindow)
                                {
                                  sendKey(theWindow, Qt::Key_W);
                                  sendKey(theWindow, Qt::Key_W, Qt::ShiftModifier);
                                  sendKey(theWindow, Qt::Key_Return);
                                  sendKey(theWindow, Qt::Key_F1);
                                  sendKey(theWindow, Qt::Key_Escape);
                                  sendKey(theWindow, Qt::Key_Escape);
                                }}),
    [](const ::testing::TestParamInfo<InputCase>& theInfo) { return std::string(theInfo.param.name); });
}

namespace
{
  //! Pixels of the view area that are neither the background nor near it.
  int modelPixels(const QImage& theImage, const QColor& theBackground)
  {
    int aCount = 0;
    for (int aRow = theImage.height() / 4; aRow < theImage.height() * 3 / 4; ++aRow)
    {
      for (int aCol = theImage.width() / 8; aCol < theImage.width() * 7 / 8; ++aCol)
      {
        const QColor aColor = theImage.pixelColor(aCol, aRow);
        if (std::abs(aColor.red() - theBackground.red()) + std::abs(aColor.green() - theBackground.green())
              + std::abs(aColor.blue() - theBackground.blue())
            > 30)
        {
          ++aCount;
        }
      }
    }
    return aCount;
  }

  // In the compiled main window: the section cuts the model, "OFF" brings it
  // back whole, and the wireframe style leaves no shaded area.
  TEST(ViewerStartupGlTest, SectionAndWireframeChangeWhatTheWindowShows)
  {
    int aWhole = 0, aCut = 0, aBack = 0, aWire = 0;
    bool isDone = false;
    runStartup(
      QUrl("qrc:///main_vmx.qml"), nullptr,
      [&](QQmlApplicationEngine& theEngine)
      {
        QQuickWindow* aMain = findWindow(theEngine, "rootWindow");
        ASSERT_NE(aMain, nullptr);
        Corvisto* aViewer = aMain->findChild<Corvisto*>("kisoviewer");
        ASSERT_NE(aViewer, nullptr);
        const QString aScrew = "/usr/share/opencascade/data/step/screw.step";
        aViewer->OnFileImport(aScrew);
        // The sample model queued at start may end first (or be aborted for this one).
        ASSERT_TRUE(TaskTestSupport::SpinUntilUnderLoad([&]() { return aViewer->openedFile() == aScrew; }, 10000))
          << "the model was not opened";
        // The progress band fills its line and fades out after the import.
        QQuickItem* aBand = aMain->findChild<QQuickItem*>("progress_dialog");
        ASSERT_NE(aBand, nullptr);
        ASSERT_TRUE(TaskTestSupport::SpinUntilUnderLoad([&]() { return !aBand->isVisible(); }, 5000))
          << "the progress band stayed after the import";
        // A change shows once the frames it asked for have been drawn.
        const auto aShot = [aMain]()
        {
          EXPECT_TRUE(FrameWatch(aMain).Settle()) << "the window keeps drawing";
          return aMain->grabWindow();
        };
        // Shaded whatever style an earlier run in this process stored.
        aViewer->UpdateDisplayModes(DisplayMode_SmoothShading);
        const QImage aFirst = aShot();
        const QColor aBackground = aFirst.pixelColor(aFirst.width() - 5, aFirst.height() - 5);
        aWhole = modelPixels(aFirst, aBackground);
        aViewer->setClipPlaneNormal("DX", 1);
        aCut = modelPixels(aShot(), aBackground);
        aViewer->setClipPlaneNormal("OFF", 1);
        aBack = modelPixels(aShot(), aBackground);
        aViewer->UpdateDisplayModes(DisplayMode_Wireframe);
        aWire = modelPixels(aShot(), aBackground);
        isDone = true;
        aMain->close();
      });
    ASSERT_TRUE(isDone);
    RecordProperty("pixels", std::to_string(aWhole) + " " + std::to_string(aCut) + " " + std::to_string(aBack) + " "
                               + std::to_string(aWire));
    ASSERT_GT(aWhole, 2000) << "no model in the view";
    EXPECT_LT(aCut, aWhole * 9 / 10) << "the section did not cut the model";
    EXPECT_GT(aCut, aWhole / 10) << "the section left too little";
    EXPECT_NEAR(aBack, aWhole, aWhole / 50) << "the model did not come back whole";
    EXPECT_LT(aWire, aWhole / 3) << "shaded areas are left in the wireframe style";
  }

  // While a model is read, the window is drawn only when the progress band
  // shows something new (its per cent), never at the display rate: every
  // frame redraws the whole window, and a software rasteriser pays for it
  // with the CPU the import needs. Counted, not timed: however long the read
  // takes, the frames follow the band's label.
  TEST(ViewerStartupGlTest, WhileAModelIsReadOnlyTheBandsPerCentDrawsFrames)
  {
    // 1.1 M triangles: long enough a read for the band to count.
    const std::string aPath = TestFolders::NewFolder("grid").toStdString() + "/grid.stl";
    ASSERT_TRUE(GridMesh::WriteStl(aPath, 750));
    std::atomic<int> aFrames{0};
    int aLabels = -1;
    int aFramesRead = -1;
    runStartup(QUrl("qrc:///main_vmx.qml"), nullptr,
               [&](QQmlApplicationEngine& theEngine)
               {
                 QQuickWindow* aMain = findWindow(theEngine, "rootWindow");
                 ASSERT_NE(aMain, nullptr);
                 Corvisto* aViewer = aMain->findChild<Corvisto*>("kisoviewer");
                 QQuickItem* aBand = aMain->findChild<QQuickItem*>("progress_dialog");
                 QQuickItem* aLabel = aMain->findChild<QQuickItem*>("progress_label");
                 ASSERT_TRUE(aViewer != nullptr && aBand != nullptr && aLabel != nullptr);
                 QObject::connect(
                   aMain, &QQuickWindow::frameSwapped, aMain, [&aFrames]() { ++aFrames; }, Qt::DirectConnection);
                 // Start-up's own frames end first, with the sample model the
                 // program opens when started without a file: its read and its
                 // band's frames are not the ones counted here.
                 ASSERT_TRUE(TaskTestSupport::SpinUntilUnderLoad(
                   [&]() { return QFileInfo(aViewer->openedFile()).fileName() == "Turbine4.obj"; }, 20000))
                   << "the sample model was not opened: " << aViewer->openedFile().toStdString();
                 ASSERT_TRUE(TaskTestSupport::SpinUntilUnderLoad([&]() { return !aBand->isVisible(); }, 10000))
                   << "the sample's band stayed";
                 ASSERT_TRUE(FrameWatch(aMain).Settle(500)) << "the window did not settle after start";

                 QSignalSpy aFinished(aViewer, &Corvisto::importFinished);
                 QSignalSpy aLabelChanges(aLabel, SIGNAL(textChanged(QString)));
                 aFrames = 0;
                 ASSERT_TRUE(aViewer->OnFileImport(QString::fromStdString(aPath)));
                 ASSERT_TRUE(TaskTestSupport::SpinUntilUnderLoad([&]() { return !aFinished.isEmpty(); }, 60000))
                   << "the model was not opened";
                 aFramesRead = aFrames;
                 aLabels = aLabelChanges.count();
                 aMain->close();
               });
    RecordProperty("frames", aFramesRead);
    RecordProperty("labels", aLabels);
    ASSERT_GE(aLabels, 1) << "the band never showed the import";
    // One frame per label at most, and a few for the band and the tool bar
    // to appear.
    EXPECT_LE(aFramesRead, aLabels + 4) << "frames drawn while the model was read";
  }
}
