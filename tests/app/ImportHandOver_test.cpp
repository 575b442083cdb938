#include "app/Corvisto.h"
#include "app/ImportHandOver.h"
#include "common/TaskTestSupport.h"
#include "import/FileFormat.h"
#include "import/MachineMemory.h"
#include "models/FilePropertiesModel.h"
#include "models/TreeModel.h"
#include "services/ImportTool.h"
#include "support/AppTestEnvironment.h"

#include "viewer/OcctContext.h"

#include <OpenGl_GraphicDriver.hxx>
#include <TCollection_HAsciiString.hxx>
#include <V3d_Viewer.hxx>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The controller's imports (ImportHandOver) without a window: requests, the
// hand-over the test runs in place of a frame, the task's end, the scene's
// clearing and the model named on the command line.
namespace
{
  //! A controller whose hand-over step the test runs without a window.
  class HandOverController : public Corvisto
  {
  public:
    void SetTreeModel(TreeModel* theModel) { myTreeModel = theModel; }
    void HandOver() { myImport.HandOver(); }
    bool Reissue() { return myImport.ReissueWaiting(); }

    //! A context without display, for the import's display phase.
    void MakeContext()
    {
      viewer = new V3d_Viewer(new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false));
      context = new OcctContext(viewer, defaultStyle);
    }
  };

  //! A one-facet ASCII STL file in theDir, a model any import reads quickly;
  //! its path, empty when it cannot be written.
  QString writeFacetStl(const QTemporaryDir& theDir)
  {
    const QString aPath = theDir.filePath("facet.stl");
    QFile aFile(aPath);
    const QByteArray aText = "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
                             "   vertex 0 1 0\n  endloop\n endfacet\nendsolid t\n";
    return aFile.open(QIODevice::WriteOnly) && aFile.write(aText) == aText.size() ? aPath : QString();
  }

  class ImportHandOverTest : public ::testing::Test
  {
  protected:
    void SetUp() override { AppTest::SetArguments({"corvisto"}); }
  };
}

// The worker clears and refills the document's metadata map while the import
// runs: the file page must not read it from the request to the end, and shows
// the new file's metadata afterwards.
TEST(CorvistoFileProperties, NoRowsFromTheRequestToTheEndThenTheNewFile)
{
  AppTest::SetArguments({"corvisto"});
  QTemporaryDir aDir;
  ASSERT_TRUE(aDir.isValid());
  const QString aPath = writeFacetStl(aDir);
  ASSERT_FALSE(aPath.isEmpty());

  HandOverController aController;
  aController.MakeContext();
  FilePropertiesModel aProps;
  aController.setFilePropertiesModel(&aProps);

  // What an earlier import left on the page.
  opencascade::handle<CadDocument::SharedMetadataMap> anOld = new CadDocument::SharedMetadataMap();
  anOld->Add("File path", new TCollection_HAsciiString("/old.step"));
  aProps.setPropertyMap(anOld);
  ASSERT_EQ(aProps.rowCount(), 1);

  ASSERT_TRUE(aController.OnFileImport(aPath));
  EXPECT_EQ(aProps.rowCount(), 0) << "the page still reads a map the worker is about to refill";
  aController.HandOver();
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&aController] { return aController.IsSceneReady(); }, 20000));
  ASSERT_FALSE(aController.OpenedFiles().isEmpty()) << "the fixture was not imported";

  ASSERT_GT(aProps.rowCount(), 0);
  const QModelIndex aFirst = aProps.index(0, 0);
  EXPECT_EQ(aFirst.data(FilePropertiesModel::NameRole).toString(), QString("File path"));
  EXPECT_TRUE(aFirst.data(FilePropertiesModel::ReadOnlyRole).toBool());
  EXPECT_TRUE(aFirst.data(FilePropertiesModel::ValueRole).toString().endsWith("facet.stl"));

  // A failed import leaves the page empty.
  ASSERT_TRUE(aController.OnFileImport(aDir.filePath("missing.stl")));
  EXPECT_EQ(aProps.rowCount(), 0);
  aController.HandOver();
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&aController] { return aController.IsSceneReady(); }, 20000));
  EXPECT_EQ(aProps.rowCount(), 0);
}

// Every import is held to what the machine can hold: the readers' budgets
// and the heap watchdog are made of that limit.
TEST_F(ImportHandOverTest, EachImportIsLimitedToTheMachinesMemory)
{
  QTemporaryDir aDir;
  ASSERT_TRUE(aDir.isValid());
  const QString aPath = writeFacetStl(aDir);
  ASSERT_FALSE(aPath.isEmpty());
  HandOverController aController;
  aController.MakeContext();
  ASSERT_TRUE(aController.OnFileImport(aPath));
  const QSharedPointer<ImportTool> aTask = qSharedPointerDynamicCast<ImportTool>(aController.PendingTask());
  ASSERT_FALSE(aTask.isNull());
  EXPECT_GT(aTask->MemoryLimitMiB(), 0);
  EXPECT_EQ(aTask->MemoryLimitMiB(), MachineMemory::LimitMiB());
  ASSERT_FALSE(aTask->Indicator().IsNull());
  EXPECT_EQ(aTask->Indicator()->MemoryLimitMiB(), aTask->MemoryLimitMiB()) << "the watchdog has no limit";

  aController.HandOver();
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&aController] { return aController.IsSceneReady(); }, 20000));
  EXPECT_FALSE(aController.OpenedFiles().isEmpty()) << "the limit keeps a small model out";
}

TEST_F(ImportHandOverTest, ClearSceneRenewsTheDocumentContentOnlyWhenAsked)
{
  Corvisto aController;
  const opencascade::handle<CadDocument> aDocument = aController.Document();
  const opencascade::handle<TDocStd_Document> anOcafDoc = aDocument->Document();
  aDocument->Metadata()->Add("File path", new TCollection_HAsciiString("a.stp"));

  aController.clearScene(false);
  EXPECT_EQ(aController.Document()->Document(), anOcafDoc);
  EXPECT_EQ(aDocument->Metadata()->Extent(), 1);

  aController.clearScene(true);
  EXPECT_EQ(aController.Document(), aDocument);
  EXPECT_NE(aController.Document()->Document(), anOcafDoc);
  EXPECT_FALSE(aController.Document()->Document().IsNull());
  EXPECT_EQ(aDocument->Metadata()->Extent(), 0);
}

TEST_F(ImportHandOverTest, FileTypesAndRequestsByTypeName)
{
  Corvisto aController;
  EXPECT_EQ(aController.openedFile(), QString());
  EXPECT_EQ(aController.openedFileFormat(), QString("UNKNOWN"));
  EXPECT_EQ(aController.FileUnknownType(), QString("UNKNOWN"));
  EXPECT_STREQ(FileFormat_NameOfValue(-1), "UNKNOWN");
  EXPECT_STREQ(FileFormat_NameOfValue(52), "UNKNOWN");

  QSignalSpy anEmptyStarted(&aController, &Corvisto::importExportProcessStarted);
  EXPECT_FALSE(aController.onFileListImport(QStringList()));
  EXPECT_TRUE(aController.PendingTask().isNull());
  EXPECT_EQ(anEmptyStarted.count(), 0);

  struct Case
  {
    const char* Type;
    bool IsAccepted;
  };
  const Case THE_CASES[] = {{"step", false}, {"XYZ", false}, {"UNKNOWN", false}, {"STEP", true}, {"", true}};
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Type);
    Corvisto aRequested;
    QSignalSpy aStarted(&aRequested, &Corvisto::importExportProcessStarted);
    EXPECT_EQ(aRequested.OnFileImport("relative/a.stp", aCase.Type), aCase.IsAccepted);
    EXPECT_EQ(aStarted.count(), aCase.IsAccepted ? 1 : 0);
    EXPECT_EQ(!aRequested.PendingTask().isNull(), aCase.IsAccepted);
    if (aCase.IsAccepted)
    {
      EXPECT_EQ(aStarted.first().at(2).toString(), QDir::current().absoluteFilePath("relative/a.stp"));
    }
    EXPECT_TRUE(aRequested.Tasks().IsIdle()) << "nothing goes to the worker before a frame";
  }
}

TEST_F(ImportHandOverTest, FileTypeOfUrlsAndPaths)
{
  Corvisto aController;
  QTemporaryDir aDir;
  ASSERT_TRUE(aDir.isValid());
  const QString aPath = aDir.filePath(QString::fromUtf8("a b#\xC3\xA9.step"));
  ASSERT_TRUE(QFile::copy("/usr/share/opencascade/data/step/screw.step", aPath));
  const QString aNoExtension = aDir.filePath("model");
  ASSERT_TRUE(QFile::copy(aPath, aNoExtension));
  const QString anUrl = QUrl::fromLocalFile(aPath).toString(QUrl::FullyEncoded);
  ASSERT_TRUE(anUrl.startsWith("file:///") && anUrl.contains("%20") && anUrl.contains("%23")) << anUrl.toStdString();
  const QString aRelative = QDir::current().relativeFilePath(aPath);

  struct Case
  {
    QString Entry;
    const char* ByContent;
    const char* ByExtension;
  };
  const Case THE_CASES[] = {
    {aPath, "STEP", "STEP"},
    {anUrl, "STEP", "STEP"},
    {aRelative, "STEP", "STEP"},
    {aNoExtension, "STEP", "UNKNOWN"},
    {aDir.filePath("missing.stl"), "UNKNOWN", "STL"},
    {QString(), "UNKNOWN", "UNKNOWN"},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Entry.toStdString());
    EXPECT_EQ(aController.FileContentType(aCase.Entry), QString(aCase.ByContent));
    EXPECT_EQ(aController.FileExtentionType(aCase.Entry), QString(aCase.ByExtension));
  }
}

TEST_F(ImportHandOverTest, FirstActivationTakesTheModelFromTheCommandLineOnce)
{
  const auto activate = [](Corvisto& theController, Qt::ApplicationState theState) {
    ASSERT_TRUE(QMetaObject::invokeMethod(&theController, "onAppStateChanged", Q_ARG(Qt::ApplicationState, theState)));
  };
  {
    AppTest::SetArguments({"prog", "--glcore", "model.step"});
    Corvisto aController;
    QSignalSpy aWelcome(&aController, &Corvisto::showWelcomeDialog);
    activate(aController, Qt::ApplicationInactive);
    EXPECT_TRUE(aController.PendingFiles().isEmpty());
    activate(aController, Qt::ApplicationActive);
    // no viewer yet: the first frame takes it
    EXPECT_EQ(aController.PendingFiles(), QStringList("model.step"));
    EXPECT_TRUE(aController.Arguments().isEmpty());
    EXPECT_EQ(aWelcome.count(), 0);
  }
  {
    AppTest::SetArguments({"prog"});
    Corvisto aController;
    QSignalSpy aWelcome(&aController, &Corvisto::showWelcomeDialog);
    activate(aController, Qt::ApplicationActive);
    activate(aController, Qt::ApplicationActive);
    EXPECT_EQ(aWelcome.count(), 1);
    EXPECT_TRUE(aController.PendingFiles().isEmpty());
  }
}

TEST_F(ImportHandOverTest, CommandLineModelIsRequestedAtStartWithoutWaitingForActivation)
{
  // X11 activates the window only after its first frame: the model must be
  // waiting for that frame already, and the later activation must neither
  // ask again nor show the welcome dialog.
  ASSERT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
  AppTest::SetArguments({"prog", "model.step"});
  Corvisto aController;
  QSignalSpy aWelcome(&aController, &Corvisto::showWelcomeDialog);
  aController.initStartupTimer(0.0);
  EXPECT_EQ(aController.PendingFiles(), QStringList("model.step"));
  EXPECT_TRUE(aController.Arguments().isEmpty());

  ASSERT_TRUE(
    QMetaObject::invokeMethod(&aController, "onAppStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive)));
  EXPECT_EQ(aController.PendingFiles(), QStringList("model.step"));
  EXPECT_EQ(aWelcome.count(), 0);
}

// A request while an import waits behind another task: the import ends
// aborted inside the request, and that end must find the request waiting
// (not announce an end of its own, nor lose the request).
TEST_F(ImportHandOverTest, RequestWhileAnImportIsQueuedWaitsAndIsIssuedAfterwards)
{
  struct BlockingTask : public BackgroundTask
  {
    BlockingTask()
    : BackgroundTask(opencascade::handle<ProgressIndicator>())
    {
      myName = "Blocking";
    }
    QSemaphore Started, Release;
    TaskStatus Perform() override
    {
      Started.release();
      Release.tryAcquire(1, 10000);
      return TaskStatus_Done;
    }
  };

  HandOverController aController;
  QSignalSpy aFinished(&aController, &Corvisto::importFinished);
  ASSERT_TRUE(aController.OnFileImport("first.step"));
  QSharedPointer<BlockingTask> aBlocking(new BlockingTask());
  aController.Tasks().AddTask(aBlocking); // another kind of task, started meanwhile
  ASSERT_TRUE(aBlocking->Started.tryAcquire(1, 5000));
  aController.HandOver(); // the import queues behind it
  EXPECT_FALSE(aController.IsSceneReady());

  EXPECT_FALSE(aController.OnFileImport("second.step", QString(), true));
  EXPECT_EQ(aController.PendingFiles(), QStringList("second.step"));
  EXPECT_EQ(aFinished.count(), 0) << "the aborted import announced an end";
  EXPECT_TRUE(aController.PendingTask().isNull());

  // the end of the other task issues the waiting request
  aBlocking->Release.release();
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&aController] { return aController.Tasks().IsIdle(); }));
  EXPECT_TRUE(aController.Reissue());
  EXPECT_TRUE(aController.PendingFiles().isEmpty());
  ASSERT_FALSE(aController.PendingTask().isNull());
  EXPECT_EQ(aController.PendingTask()->Name(), TCollection_AsciiString("Import from second.step"));
  EXPECT_FALSE(aController.Reissue()) << "nothing waits any more";
}

// The hand-over runs on the render thread while views read the tree on the
// GUI thread: the tree is reset there, before the import's tree arrives.
TEST_F(ImportHandOverTest, TreeResetFromAnotherThreadRunsOnTheModelsThread)
{
  HandOverController aController;
  TreeModel aModel;
  aModel.setRootItem(new TreeItem("root", "0:1", new TCollection_HAsciiString("0:1."), nullptr));
  aModel.rootItem()->appendChild(
    new TreeItem("part", "0:1:1", new TCollection_HAsciiString("0:1:1."), aModel.rootItem()));
  aController.SetTreeModel(&aModel);
  std::atomic<int> aForeignResets(0);
  int aResets = 0;
  QObject::connect(
    &aModel, &QAbstractItemModel::modelReset, &aModel,
    [&]
    {
      ++aResets;
      if (QThread::currentThread() != aModel.thread())
      {
        ++aForeignResets;
      }
    },
    Qt::DirectConnection);

  ASSERT_TRUE(aController.OnFileImport("a.step"));
  std::thread aRenderThread([&aController] { aController.HandOver(); });
  aRenderThread.join();
  EXPECT_EQ(aModel.rowCount(), 1) << "reset on the render thread";
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&aResets] { return aResets > 0; }));
  EXPECT_EQ(aModel.rowCount(), 0);
  EXPECT_EQ(aForeignResets.load(), 0);
  // the missing file's end comes after the reset
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&aController] { return aController.IsSceneReady(); }, 10000));
  EXPECT_EQ(aResets, 2) << "the failed import resets once more, on the GUI thread";
  EXPECT_EQ(aForeignResets.load(), 0);
}

// The imports with a host of their own, on a viewer without a display: what
// the part asks of the controller from the request to the task's end.
namespace
{
  typedef std::vector<std::string> CallLog;

  class FakeImportHost : public ImportHandOverHost
  {
  public:
    explicit FakeImportHost(CallLog& theLog)
    : myLog(theLog)
    {
    }

    const opencascade::handle<CadDocument>& HostDocument() const override { return Document; }
    TreeModel* HostTree() const override { return Tree; }
    TaskManager& HostTasks() override { return Tasks; }
    QThread* HostThread() const override { return QThread::currentThread(); }
    opencascade::handle<ProgressIndicator> NewProgressIndicator(int theMemoryLimitMiB) override
    {
      return new ProgressIndicator(theMemoryLimitMiB);
    }
    void WatchImportTask(const BackgroundTaskPtr& theTask) override
    {
      myLog.push_back("WatchImportTask");
      QObject::connect(theTask.data(), &BackgroundTask::finished, &Receiver,
                       [this](BackgroundTaskPtr theDone, TaskStatus theStatus)
                       {
                         if (OnFinished)
                         {
                           OnFinished(theDone, theStatus);
                         }
                       });
    }
    void ImportStarted(const QString& theFirstPath) override
    {
      myLog.push_back("ImportStarted");
      StartedPaths << theFirstPath;
    }
    void ImportEnded() override { myLog.push_back("ImportEnded"); }
    void ShowFileProperties(const opencascade::handle<CadDocument::SharedMetadataMap>& theMetadata) override
    {
      myLog.push_back(theMetadata.IsNull() ? "ShowFileProperties none" : "ShowFileProperties");
    }
    void RequestFrame() override { myLog.push_back("RequestFrame"); }
    void RequestViewerStats() override { myLog.push_back("RequestViewerStats"); }
    void FitSectionToScene() override { myLog.push_back("FitSectionToScene"); }
    void SwitchSectionOff() override { myLog.push_back("SwitchSectionOff"); }
    void FlushExchangeOptions() override { myLog.push_back("FlushExchangeOptions"); }
    void SetNavigationOption(int theMode) override
    {
      myLog.push_back("SetNavigationOption " + std::to_string(theMode));
    }
    void ResetDisplayStyle() override { myLog.push_back("ResetDisplayStyle"); }
    void ResetTree() override { myLog.push_back("ResetTree"); }
    void ColorScaleCleared() override { myLog.push_back("ColorScaleCleared"); }

    opencascade::handle<CadDocument> Document = new CadDocument(CadDocument::CreateXCAFApp());
    TreeModel* Tree = nullptr;
    TaskManager Tasks;
    QObject Receiver;
    std::function<void(const BackgroundTaskPtr&, TaskStatus)> OnFinished;
    QStringList StartedPaths;

  private:
    CallLog& myLog;
  };

  //! A viewer without a display whose context the import fills.
  class ImportViewer : public OcctViewer
  {
  public:
    void MakeContext()
    {
      createV3dViewer(new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false));
      context = new OcctContext(viewer, defaultStyle);
    }
  };

  class ImportHandOverHostTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::SetArguments({"corvisto"});
      myHost.Tasks.start(QThread::InheritPriority);
      myHost.Tree = &myTree;
      myHost.OnFinished = [this](const BackgroundTaskPtr& theTask, TaskStatus theStatus)
      { myImport.Finished(theTask, theStatus); };
    }

    bool logged(const std::string& theName) const
    {
      return std::find(myLog.begin(), myLog.end(), theName) != myLog.end();
    }
    int at(const std::string& theName) const
    {
      const auto anIter = std::find(myLog.begin(), myLog.end(), theName);
      return anIter == myLog.end() ? -1 : int(anIter - myLog.begin());
    }

    CallLog myLog;
    TreeModel myTree;
    ImportViewer myViewer;
    QRecursiveMutex myMutex;
    FakeImportHost myHost{myLog};
    ImportHandOver myImport{myViewer, myMutex, myHost};
  };
}

// From the request to the end: the request announces itself and empties
// the file page, the frame's hand-over clears the scene and gives the task
// to the worker, the end brings the tree, the camera's fit, the section
// plane's place in the new scene, and leaves the section off and the
// user's style. A failed import clears the scene and still ends; walking
// gives way to flying, as the new model may have no floor.
TEST_F(ImportHandOverHostTest, RequestHandOverAndEndThroughTheHost)
{
  QTemporaryDir aDir;
  ASSERT_TRUE(aDir.isValid());
  const QString aFacet = aDir.filePath("facet.stl");
  {
    QFile aFile(aFacet);
    ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
    aFile.write("solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 1 0\n"
                "  endloop\n endfacet\nendsolid t\n");
  }
  myViewer.MakeContext();

  struct Case
  {
    const char* Name;
    QString Path;
    bool IsRead;
    PointerInput::UiNavigateMode Mode;
  };
  const Case THE_CASES[] = {
    {"read, orbit", aFacet, true, PointerInput::UiNavigateMode_Orbit},
    {"missing, walk", aDir.filePath("missing.stl"), false, PointerInput::UiNavigateMode_FirstPersonWalk},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    myLog.clear();
    myViewer.viewInput.guiBuffer.toFitAll = false;
    myViewer.navigation.navigationMode = aCase.Mode;

    ASSERT_TRUE(myImport.Request(QStringList(aCase.Path), QString(), false));
    EXPECT_EQ(myLog, CallLog({"WatchImportTask", "ShowFileProperties none", "ImportStarted", "RequestFrame"}));
    EXPECT_EQ(myHost.StartedPaths.last(), aCase.Path);
    EXPECT_TRUE(myHost.Tasks.IsIdle()) << "nothing goes to the worker before a frame";

    myLog.clear();
    myImport.HandOver();
    EXPECT_TRUE(logged("ResetTree"));
    EXPECT_FALSE(myImport.isSceneReady);
    EXPECT_TRUE(myImport.pendingTask.isNull());
    myLog.clear();
    ASSERT_TRUE(TaskTestSupport::SpinUntil([this] { return myImport.isSceneReady; }, 20000));

    EXPECT_EQ(logged("FitSectionToScene"), aCase.IsRead);
    EXPECT_EQ(logged("RequestViewerStats"), aCase.IsRead);
    EXPECT_EQ(logged("ShowFileProperties"), aCase.IsRead);
    EXPECT_EQ(myViewer.viewInput.guiBuffer.toFitAll, aCase.IsRead);
    // A failed import leaves nothing of itself: the tree goes too.
    EXPECT_EQ(logged("ResetTree"), !aCase.IsRead);
    if (aCase.IsRead)
    {
      EXPECT_GT(myTree.rowCount(), 0) << "the import's tree did not arrive";
    }
    EXPECT_EQ(logged("SetNavigationOption " + std::to_string(int(PointerInput::UiNavigateMode_FirstPersonFlight))),
              aCase.Mode == PointerInput::UiNavigateMode_FirstPersonWalk);
    EXPECT_TRUE(logged("FlushExchangeOptions"));
    ASSERT_TRUE(logged("ImportEnded"));
    EXPECT_GT(at("SwitchSectionOff"), at("ImportEnded"));
    EXPECT_GT(at("ResetDisplayStyle"), at("ImportEnded"));
  }
}

// The model named on the command line before the viewer exists waits for
// the first frame; once the viewer is there it is requested at once.
TEST_F(ImportHandOverHostTest, CommandLineModelWaitsForTheViewer)
{
  {
    QMutexLocker aLocker(&myMutex);
    myImport.RequestModelArgument("model.step", aLocker);
  }
  EXPECT_EQ(myImport.pendingFiles, QStringList("model.step"));
  EXPECT_FALSE(logged("ImportStarted"));

  myViewer.MakeContext();
  {
    QMutexLocker aLocker(&myMutex);
    myImport.RequestModelArgument("other.step", aLocker);
  }
  EXPECT_TRUE(logged("ImportStarted"));
  EXPECT_FALSE(myImport.pendingTask.isNull());
  EXPECT_EQ(myHost.StartedPaths, QStringList(QDir::current().absoluteFilePath("other.step")));
}
