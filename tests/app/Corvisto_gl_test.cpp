#include "app/Corvisto.h"
#include "common/ViewImage.h"
#include "models/TreeModel.h"
#include "services/MsgPrinter.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_OutOfMemory.hxx>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

// The controller item inside a QML window on the X display: the OCCT view is
// drawn under the window's QML content and files are opened through it.
namespace
{
  using TaskTestSupport::ScopedPrinter;
  using TaskTestSupport::SpinUntil;

  const QString THE_STEP_DIR = QStringLiteral("/usr/share/opencascade/data/step/");
  const int THE_IMPORT_TIMEOUT_MS = 60000;

  const char* const THE_SCENE = R"(
import QtQuick 2.12
import QtQuick.Window 2.12
import OCCT 1.0
Window {
  width: 480; height: 360; visible: true
  Corvisto { objectName: "viewer"; anchors.fill: parent }
  Rectangle { objectName: "overlay"; x: 8; y: 8; width: 80; height: 40; color: "#ff00ff" }
  Rectangle {
    x: 8; y: 300; width: 200; height: 30; color: "#8c8c8c"
    Text { x: 4; y: 4; text: "Velmora Viewer"; color: "white"; font.pixelSize: 16; renderType: Text.NativeRendering }
  }
}
)";

  //! The same label in a window without the viewer: how its text must look.
  const char* const THE_LABEL_ONLY = R"(
import QtQuick 2.12
import QtQuick.Window 2.12
Window {
  width: 480; height: 360; visible: true; color: "black"
  Rectangle {
    x: 8; y: 300; width: 200; height: 30; color: "#8c8c8c"
    Text { x: 4; y: 4; text: "Velmora Viewer"; color: "white"; font.pixelSize: 16; renderType: Text.NativeRendering }
  }
}
)";

  //! The overlay rectangle's colour.
  const QRgb THE_OVERLAY = qRgb(255, 0, 255);

  //! The drawing tests' colour tolerance.
  const int THE_TOLERANCE = 30;

  bool differs(QRgb theA, QRgb theB) { return TestKit::Differs(theA, theB, THE_TOLERANCE); }

  //! The middle of the image, away from the trihedron in its corner.
  QRect centre(const QImage& theImage)
  {
    return QRect(theImage.width() * 3 / 10, theImage.height() * 3 / 10, theImage.width() * 4 / 10,
                 theImage.height() * 4 / 10);
  }

  //! Share of the centre's pixels that differ between two images of one size.
  double centreDifference(const QImage& theA, const QImage& theB)
  {
    return TestKit::DifferingFraction(theA, theB, centre(theA), THE_TOLERANCE);
  }

  //! Share of the centre's pixels of one colour.
  double centreShareOf(const QImage& theImage, QRgb theColor)
  {
    const QRect anArea = centre(theImage);
    long aCount = 0;
    for (int aRow = anArea.top(); aRow <= anArea.bottom(); ++aRow)
    {
      for (int aCol = anArea.left(); aCol <= anArea.right(); ++aCol)
      {
        aCount += differs(theImage.pixel(aCol, aRow), theColor) ? 0 : 1;
      }
    }
    return double(aCount) / double(anArea.width() * anArea.height());
  }

  //! The overlay rectangle is drawn intact over the view.
  bool overlayIntact(const QImage& theImage, double theRatio)
  {
    const QRect aRect(qRound(10 * theRatio), qRound(10 * theRatio), qRound(76 * theRatio), qRound(36 * theRatio));
    for (int aRow = aRect.top(); aRow <= aRect.bottom(); aRow += 3)
    {
      for (int aCol = aRect.left(); aCol <= aRect.right(); aCol += 3)
      {
        if (differs(theImage.pixel(aCol, aRow), THE_OVERLAY))
        {
          return false;
        }
      }
    }
    return true;
  }

  //! Fails the running test when the tree model is reset off its own thread.
  void watchTreeThread(TreeModel& theModel, std::atomic<int>& theForeignResets)
  {
    QObject::connect(
      &theModel, &QAbstractItemModel::modelAboutToBeReset, &theModel,
      [&theModel, &theForeignResets]
      {
        if (QThread::currentThread() != theModel.thread())
        {
          ++theForeignResets;
        }
      },
      Qt::DirectConnection);
  }

  //! Blocks the worker until released; exclusive like an import.
  class BlockingTask : public BackgroundTask
  {
  public:
    BlockingTask()
    : BackgroundTask(opencascade::handle<ProgressIndicator>())
    {
      myName = "Blocking task";
    }
    QSemaphore Started;
    QSemaphore Release;
    TaskStatus Perform() override
    {
      Started.release();
      Release.tryAcquire(1, 30000);
      return TaskStatus_Done;
    }
  };

  class CorvistoGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      AppTest::SceneOptions anOptions;
      anOptions.toWaitExposed = false; // WaitForViewer waits for it and the viewer
      anOptions.beforeLoad = [this] { watchTreeThread(*myTree, myForeignResets); };
      ASSERT_NO_FATAL_FAILURE(LoadScene(THE_SCENE, anOptions));

      AppTest::WaitForViewer(myWindow, myViewer);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_FALSE(myViewer->getOpenGLInfo().isEmpty());
      myEmpty = Grab();
      ASSERT_FALSE(myEmpty.isNull());
    }

    void TearDown() override
    {
      myEngine.reset(); // the window and the controller with it
      EXPECT_EQ(myForeignResets.load(), 0) << "the tree model was reset off its own thread";
      AppTest::ViewerSceneTest::TearDown();
    }

    QImage Grab() { return myWindow->grabWindow(); }

    //! Requests theFiles and waits for the end of their import; false on time-out.
    bool Open(const QStringList& theFiles)
    {
      QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
      if (!myViewer->onFileListImport(theFiles))
      {
        return false;
      }
      return aFinished.wait(THE_IMPORT_TIMEOUT_MS);
    }

    //! The frame after the end of an import: the fit and orientation requests
    //! reach the camera at the next frame.
    QImage GrabAfterImport()
    {
      Grab();
      return Grab();
    }

    //! A copy of screw.step in a folder of the test's own.
    QString CopyOfScrew(const QString& theName = QStringLiteral("screw.step"))
    {
      const QString aCopy = myTemp.filePath(theName);
      QFile::remove(aCopy);
      EXPECT_TRUE(QFile::copy(THE_STEP_DIR + "screw.step", aCopy));
      QFile(aCopy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
      return aCopy;
    }

    double Ratio() const { return myWindow->effectiveDevicePixelRatio(); }

  protected:
    std::atomic<int> myForeignResets{0};
    QImage myEmpty;
    QTemporaryDir myTemp;
  };
}

TEST_F(CorvistoGl, OpensDrawsFittedModelUnderTheQmlContent)
{
  EXPECT_TRUE(overlayIntact(myEmpty, Ratio()));
  QSignalSpy aStarted(myViewer, &Corvisto::importExportProcessStarted);
  QSignalSpy anOpened(myViewer, &Corvisto::openedFileChanged);
  QSignalSpy aFinished(myViewer, &Corvisto::importFinished);

  const QString aPath = THE_STEP_DIR + "screw.step";
  ASSERT_TRUE(myViewer->OnFileImport(aPath));
  ASSERT_EQ(aStarted.count(), 1);
  EXPECT_EQ(aStarted.first().at(0).toBool(), true);
  EXPECT_EQ(aStarted.first().at(1).toString(), QString("Import"));
  EXPECT_EQ(aStarted.first().at(2).toString(), aPath);

  ASSERT_TRUE(aFinished.wait(THE_IMPORT_TIMEOUT_MS));
  EXPECT_EQ(anOpened.count(), 1);
  EXPECT_EQ(aFinished.count(), 1);

  const QImage aModel = GrabAfterImport();
  EXPECT_GT(centreDifference(myEmpty, aModel), 0.15) << "the model is not drawn in the middle of the view";
  EXPECT_TRUE(overlayIntact(aModel, Ratio())) << "the QML content is not drawn over the view";

  EXPECT_EQ(myViewer->openedFile(), aPath);
  EXPECT_EQ(myViewer->openedFileFormat(), QString("STEP"));
  EXPECT_EQ(myTree->getRootItemName(), QString("the product name"));
  EXPECT_TRUE(myViewer->IsSceneReady());
}

// The viewer is made on the window's context at the first frame, right before
// the scene graph uploads its glyphs, and draws every frame before the QML
// items: a label over the view (text and colour) must look exactly as in a
// window without it.
TEST_F(CorvistoGl, LabelOverTheViewIsDrawnAsWithoutIt)
{
  QQmlApplicationEngine aReferenceEngine;
  aReferenceEngine.loadData(QByteArray(THE_LABEL_ONLY));
  ASSERT_EQ(aReferenceEngine.rootObjects().size(), 1);
  QQuickWindow* aReference = qobject_cast<QQuickWindow*>(aReferenceEngine.rootObjects().first());
  ASSERT_NE(aReference, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(aReference, TestWaits::Ms(10000)));

  const QImage anExpected = aReference->grabWindow();
  const QImage anActual = Grab();
  ASSERT_EQ(anExpected.size(), anActual.size());
  const double aRatio = Ratio();
  const QRect aLabel(qRound(8 * aRatio), qRound(300 * aRatio), qRound(200 * aRatio), qRound(30 * aRatio));
  int aNbDiffering = 0;
  for (int aRow = aLabel.top(); aRow <= aLabel.bottom(); ++aRow)
  {
    for (int aCol = aLabel.left(); aCol <= aLabel.right(); ++aCol)
    {
      aNbDiffering += differs(anExpected.pixel(aCol, aRow), anActual.pixel(aCol, aRow)) ? 1 : 0;
    }
  }
  EXPECT_EQ(aNbDiffering, 0) << "the label is drawn garbled or discoloured over the view";
}

// A band drawn over the top of the view (the main window's tool bar) is left
// free when a model is fitted: its height reaches the fit in device pixels.
TEST_F(CorvistoGl, MainMenuHeightBecomesTheFitTopMargin)
{
  EXPECT_EQ(myViewer->mainMenuHeight(), 0);
  EXPECT_TRUE(myViewer->setProperty("mainMenuHeight", 60));
  myViewer->setMainMenuHeight(-5);
  EXPECT_EQ(myViewer->mainMenuHeight(), 0) << "a negative height counts as none";
  myViewer->setMainMenuHeight(60);
  Grab();
  EXPECT_EQ(myViewer->navigation.fitTopMargin, qRound(60 * Ratio()));
}

// The same run on Qt Quick's threaded render loop, where the hooks run on a
// thread of their own: a process of its own, since the loop is chosen once.
TEST(CorvistoGlThreaded, OpensDrawsFittedModelOnTheThreadedLoop)
{
  if (qEnvironmentVariable("QSG_RENDER_LOOP") == "threaded")
  {
    GTEST_SKIP() << "this process already runs the threaded loop";
  }
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
  QProcess aChild;
  QProcessEnvironment anEnv = QProcessEnvironment::systemEnvironment();
  anEnv.insert("QSG_RENDER_LOOP", "threaded");
  aChild.setProcessEnvironment(anEnv);
  aChild.setProcessChannelMode(QProcess::MergedChannels);
  AppTest::GlApp();
  aChild.start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=CorvistoGl.OpensDrawsFittedModelUnderTheQmlContent"});
  ASSERT_TRUE(aChild.waitForFinished(TestWaits::Ms(100000))) << "the threaded run did not end";
  const std::string anOutput = aChild.readAll().toStdString();
  EXPECT_EQ(aChild.exitStatus(), QProcess::NormalExit) << anOutput;
  EXPECT_EQ(aChild.exitCode(), 0) << anOutput;
  EXPECT_NE(anOutput.find("[  PASSED  ] 1 test"), std::string::npos) << anOutput;
}

TEST_F(CorvistoGl, UnchangedOpenFileIsRefusedUntilItChanges)
{
  const QString aPath = CopyOfScrew("screw copy #1.step");
  ASSERT_TRUE(Open({aPath}));
  ASSERT_EQ(myViewer->openedFile(), aPath);

  const opencascade::handle<MsgPrinter> aPrinter = new MsgPrinter(myTemp.filePath("log.txt").toStdString());
  Message::DefaultMessenger()->AddPrinter(aPrinter);
  QSignalSpy anInfo(aPrinter->Connector(), &MsgPrinterConnector::infoMessagePushed);
  QSignalSpy aStarted(myViewer, &Corvisto::importExportProcessStarted);
  const QString anUrl = QUrl::fromLocalFile(aPath).toString(QUrl::FullyEncoded);
  ASSERT_TRUE(anUrl.contains("%20") && anUrl.contains("%23")) << anUrl.toStdString();
  for (const QString& anEntry : {aPath, anUrl})
  {
    SCOPED_TRACE(anEntry.toStdString());
    anInfo.clear();
    EXPECT_FALSE(myViewer->OnFileImport(anEntry));
    ASSERT_EQ(anInfo.count(), 1);
    EXPECT_EQ(anInfo.first().at(0).toString(), QString("This file has been already opened!"));
    EXPECT_TRUE(myViewer->PendingTask().isNull());
  }
  EXPECT_EQ(aStarted.count(), 0);
  Message::DefaultMessenger()->RemovePrinter(aPrinter);

  // Another case of the name is another file here, even with the same time.
  const QString anUpper = CopyOfScrew("SCREW COPY #1.step");
  {
    QFile anUpperFile(anUpper);
    ASSERT_TRUE(anUpperFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(anUpperFile.setFileTime(QFileInfo(aPath).lastModified(), QFileDevice::FileModificationTime));
  }
  EXPECT_TRUE(Open({anUpper}));
  EXPECT_EQ(myViewer->openedFile(), anUpper);

  // Two paths, or the file saved again, are imported.
  EXPECT_TRUE(Open({anUpper, anUpper}));
  EXPECT_EQ(myViewer->OpenedFiles().size(), 2);
  ASSERT_TRUE(Open({aPath}));
  QFile aFile(aPath);
  ASSERT_TRUE(aFile.open(QIODevice::ReadWrite));
  ASSERT_TRUE(aFile.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  aFile.close();
  EXPECT_TRUE(Open({aPath}));
  EXPECT_GT(centreDifference(myEmpty, GrabAfterImport()), 0.15);
}

TEST_F(CorvistoGl, OfTwoRequestsBeforeAFrameOnlyTheLastIsImported)
{
  const QString aFirst = CopyOfScrew("first.step");
  const QString aSecond = CopyOfScrew("second.step");
  QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
  ScopedPrinter aMessages;
  ASSERT_TRUE(myViewer->OnFileImport(aFirst));
  const QWeakPointer<BackgroundTask> aFirstTask = myViewer->PendingTask().toWeakRef();
  ASSERT_TRUE(myViewer->OnFileImport(aSecond));
  EXPECT_TRUE(aFirstTask.isNull()) << "the replaced task is still held";

  ASSERT_TRUE(aFinished.wait(THE_IMPORT_TIMEOUT_MS));
  EXPECT_FALSE(aFinished.wait(500)) << "more than one import ended";
  EXPECT_EQ(myViewer->openedFile(), aSecond);
  for (const std::string& aText : aMessages->Texts(Message_Info))
  {
    EXPECT_EQ(aText.find("first.step"), std::string::npos) << aText;
  }
}

// The open file asked for again right after another one, both before a
// frame: the last request wins, the other file is never opened.
TEST_F(CorvistoGl, OpenFileAskedAgainAfterAnotherBeforeAFrameStaysOpen)
{
  const QString anOpen = CopyOfScrew("open.step");
  const QString anOther = CopyOfScrew("other.step");
  QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
  ASSERT_TRUE(myViewer->OnFileImport(anOpen));
  ASSERT_TRUE(aFinished.wait(THE_IMPORT_TIMEOUT_MS));
  ASSERT_EQ(myViewer->openedFile(), anOpen);

  ASSERT_TRUE(myViewer->OnFileImport(anOther));
  EXPECT_TRUE(myViewer->OnFileImport(anOpen));
  ASSERT_TRUE(aFinished.wait(THE_IMPORT_TIMEOUT_MS));
  EXPECT_FALSE(aFinished.wait(500)) << "more than one import ended";
  EXPECT_EQ(myViewer->openedFile(), anOpen);
}

TEST_F(CorvistoGl, RequestDuringAnImportAbortsItAndRunsAfterIt)
{
  ScopedPrinter aMessages;
  QSignalSpy aProgress(myViewer, &Corvisto::progressUpdated);
  QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
  ASSERT_TRUE(myViewer->OnFileImport(THE_STEP_DIR + "linkrods.step"));
  ASSERT_TRUE(aProgress.wait(THE_IMPORT_TIMEOUT_MS)) << "the import never reported progress";

  const QString aScrew = CopyOfScrew();
  EXPECT_FALSE(myViewer->OnFileImport(aScrew, QString(), true)) << "the request waits for the running import";
  EXPECT_EQ(myViewer->PendingFiles(), QStringList(aScrew));

  ASSERT_TRUE(aFinished.wait(THE_IMPORT_TIMEOUT_MS));
  EXPECT_FALSE(aFinished.wait(300));
  EXPECT_EQ(aFinished.count(), 1) << "the aborted import announced an end of its own";
  EXPECT_EQ(myViewer->openedFile(), aScrew);
  const std::vector<std::string> aWarnings = aMessages->Texts(Message_Warning);
  EXPECT_NE(std::find(aWarnings.begin(), aWarnings.end(), "Import from linkrods.step has been aborted"),
            aWarnings.end());
  EXPECT_GT(centreDifference(myEmpty, GrabAfterImport()), 0.15);
}

TEST_F(CorvistoGl, FailedAbortedAndClosedImportsLeaveAnEmptyScene)
{
  // a STEP file cut short
  const QString aTruncated = myTemp.filePath("truncated.step");
  {
    QFile aSource(THE_STEP_DIR + "screw.step");
    QFile aTarget(aTruncated);
    ASSERT_TRUE(aSource.open(QIODevice::ReadOnly) && aTarget.open(QIODevice::WriteOnly));
    aTarget.write(aSource.read(3000));
  }

  struct Case
  {
    const char* Name;
    std::function<void(Corvisto&)> Request;
    bool AbortAtFirstProgress;
    bool IsReported; //!< a failure or an abort the user is told of
  };
  const QString aMissing = myTemp.filePath("missing.step");
  const Case THE_CASES[] = {
    {"truncated", [&](Corvisto& theViewer) { EXPECT_TRUE(theViewer.OnFileImport(aTruncated)); }, false, true},
    {"missing", [&](Corvisto& theViewer) { EXPECT_TRUE(theViewer.OnFileImport(aMissing)); }, false, true},
    {"aborted", [&](Corvisto& theViewer) { EXPECT_TRUE(theViewer.OnFileImport(THE_STEP_DIR + "linkrods.step")); }, true,
     true},
    // Closing is no failure: the user asked for the empty scene.
    {"closed", [](Corvisto& theViewer) { theViewer.closeStudy(); }, false, false},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    ASSERT_TRUE(Open({CopyOfScrew()}));
    ASSERT_GT(centreDifference(myEmpty, GrabAfterImport()), 0.15);

    ScopedPrinter aMessages;
    QSignalSpy anOpened(myViewer, &Corvisto::openedFileChanged);
    QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
    QSignalSpy aProgress(myViewer, &Corvisto::progressUpdated);
    aCase.Request(*myViewer);
    if (aCase.AbortAtFirstProgress)
    {
      ASSERT_TRUE(aProgress.wait(THE_IMPORT_TIMEOUT_MS));
      myViewer->OnProgressAbort();
    }
    ASSERT_TRUE(aFinished.count() > 0 || aFinished.wait(THE_IMPORT_TIMEOUT_MS));
    EXPECT_EQ(anOpened.count(), 1);
    EXPECT_TRUE(myViewer->openedFile().isEmpty());
    EXPECT_TRUE(myViewer->OpenedFiles().isEmpty());
    EXPECT_EQ(myTree->rowCount(), 0);
    EXPECT_EQ(!aMessages->Texts(aCase.AbortAtFirstProgress ? Message_Warning : Message_Fail).empty(), aCase.IsReported)
      << "the end was reported or not as it should";
    EXPECT_LT(centreDifference(myEmpty, GrabAfterImport()), 0.01) << "the scene was not emptied";
  }
  // and the program goes on opening files
  EXPECT_TRUE(Open({THE_STEP_DIR + "screw.step"}));
  EXPECT_GT(centreDifference(myEmpty, GrabAfterImport()), 0.15);
}

// While an exclusive task runs the view shows only its cleared background,
// with the QML content drawn over it; the model comes back afterwards.
TEST_F(CorvistoGl, FramesDuringAnExclusiveTaskOnlyClearTheView)
{
  ASSERT_TRUE(Open({THE_STEP_DIR + "screw.step"}));
  const QImage aModel = GrabAfterImport();
  ASSERT_GT(centreDifference(myEmpty, aModel), 0.15);

  QSharedPointer<BlockingTask> aTask(new BlockingTask());
  myViewer->Tasks().AddTask(aTask);
  ASSERT_TRUE(aTask->Started.tryAcquire(1, 10000));
  const QImage aCleared = Grab();
  EXPECT_GT(centreShareOf(aCleared, qRgb(0, 0, 0)), 0.99) << "the scene is drawn during the task";
  EXPECT_TRUE(overlayIntact(aCleared, Ratio()));

  aTask->Release.release();
  ASSERT_TRUE(SpinUntil([this] { return myViewer->Tasks().IsIdle(); }, 10000));
  EXPECT_LT(centreDifference(aModel, Grab()), 0.01);
}

namespace
{
  //! Frame steps that throw once when armed.
  enum FailingStep
  {
    FailingStep_None,
    FailingStep_Creation,      //!< making the context, inside the synchronisation hook
    FailingStep_Presentations, //!< the presentations step of the render hook
    FailingStep_Projection,    //!< the projection step of the render hook
    FailingStep_Camera         //!< the camera step of the render hook
  };

  //! A controller whose armed step throws what the test gives it, once.
  class ThrowingController : public Corvisto
  {
  public:
    std::atomic<int> Armed{FailingStep_None};
    std::function<void()> Thrower;

    void createAisContext() override
    {
      fireAt(FailingStep_Creation);
      Corvisto::createAisContext();
    }
    void viewerUpdatePresentations() override
    {
      fireAt(FailingStep_Presentations);
      Corvisto::viewerUpdatePresentations();
    }
    void viewerSetProjection() override
    {
      fireAt(FailingStep_Projection);
      Corvisto::viewerSetProjection();
    }
    void viewerCameraActions() override
    {
      fireAt(FailingStep_Camera);
      Corvisto::viewerCameraActions();
    }

  private:
    void fireAt(FailingStep theStep)
    {
      int anExpected = theStep;
      if (Armed.compare_exchange_strong(anExpected, FailingStep_None))
      {
        Thrower();
      }
    }
  };

}

// An exception inside a render hook reaches no caller that could catch it:
// the hook reports it, leaves the mutex free and the GL state reset, and the
// next frame draws as usual.
TEST(CorvistoGlFailures, ExceptionInARenderHookIsReportedAndTheNextFrameDraws)
{
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
  AppTest::GlApp();
  AppTest::SetArguments({"app_gl_tests"});

  struct Case
  {
    const char* Name;
    FailingStep Step;
    std::function<void()> Thrower;
    const char* Message;
  };
  const Case THE_CASES[] = {
    {"OCCT out of memory while drawing", FailingStep_Presentations,
     [] { throw Standard_OutOfMemory("no memory for the frame"); }, "Rendering failed: no memory for the frame"},
    {"OCCT failure without text", FailingStep_Camera, [] { throw Standard_OutOfMemory(); },
     "Rendering failed: Standard_OutOfMemory"},
    {"standard exception while drawing", FailingStep_Projection, [] { throw std::runtime_error("bad projection"); },
     "Rendering failed: bad projection"},
    {"anything else while drawing", FailingStep_Presentations, [] { throw 42; }, "Rendering failed: unknown exception"},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    // The window goes first: its scene graph releases the viewer while its
    // GL context is still there.
    ThrowingController aController;
    QQuickWindow aWindow;
    aWindow.resize(320, 240);
    aController.Thrower = aCase.Thrower;
    aController.setParentItem(aWindow.contentItem());
    aController.setSize(QSizeF(320, 240));
    aWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&aWindow, TestWaits::Ms(10000)));
    aWindow.grabWindow();
    ASSERT_FALSE(aController.view.IsNull()) << "the first frame made no viewer";

    ScopedPrinter aPrinter;
    aController.Armed = aCase.Step;
    aWindow.grabWindow();
    EXPECT_EQ(aController.Armed.load(), int(FailingStep_None)) << "the step never ran";
    EXPECT_EQ(aPrinter->Texts(Message_Fail), std::vector<std::string>({aCase.Message}));
    EXPECT_TRUE(TaskTestSupport::IsFreeForOtherThreads(aController.Mutex()));

    // the next frame draws the empty scene's grey background
    const QImage aNext = aWindow.grabWindow();
    ASSERT_FALSE(aController.view.IsNull()) << "no viewer after the failure";
    EXPECT_FALSE(aController.getOpenGLInfo().isEmpty());
    EXPECT_GT(centreShareOf(aNext, qRgb(240, 240, 240)), 0.99) << "the frame after the failure is not drawn";
  }
}

// The same while the viewer is being made, in the synchronisation hook: the
// half-made viewer is dropped and the next frame makes it again.
TEST(CorvistoGlFailures, FailureWhileMakingTheViewerIsReported)
{
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
  AppTest::GlApp();
  AppTest::SetArguments({"app_gl_tests"});
  ScopedPrinter aPrinter;
  ThrowingController aController;
  QQuickWindow aWindow;
  aWindow.resize(320, 240);
  aController.Thrower = [] { throw std::bad_alloc(); };
  aController.Armed = FailingStep_Creation;
  aController.setParentItem(aWindow.contentItem());
  aController.setSize(QSizeF(320, 240));
  aWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&aWindow, TestWaits::Ms(10000)));
  aWindow.grabWindow();
  EXPECT_EQ(aController.Armed.load(), int(FailingStep_None)) << "the viewer was never made";
  const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
  EXPECT_EQ(std::count(aFails.begin(), aFails.end(), std::string("Rendering failed: std::bad_alloc")), 1);
  EXPECT_TRUE(TaskTestSupport::IsFreeForOtherThreads(aController.Mutex()));
  aWindow.grabWindow();
  EXPECT_FALSE(aController.view.IsNull()) << "no viewer after the failure";
}
