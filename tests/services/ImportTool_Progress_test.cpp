// Progress, cancellation and faults while an import runs.

#include "services/ImportTool.h"

#include "import/FileFormat.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/ImportToolTestKit.h"
#include "support/ServicesTestEnvironment.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "support/ImportToolFixture.h"

using namespace ImportToolFixture;
using TaskTestSupport::ScopedPrinter;

TEST_F(ImportToolTest, PercentsStartAtZeroAndNeverGoDown)
{
  Scene aScene;
  Handle(ProgressIndicator) anIndicator = new ProgressIndicator(-1);
  std::mutex aMutex;
  std::vector<int> aPercents;
  QObject::connect(anIndicator->Connector(), &ProgressQtConnector::updated,
                   [&](int thePercent)
                   {
                     std::lock_guard<std::mutex> aLock(aMutex);
                     aPercents.push_back(thePercent);
                   });
  ASSERT_EQ(TaskStatus_Done, import(aScene, {screwCopy()}, anIndicator));
  std::lock_guard<std::mutex> aLock(aMutex);
  ASSERT_FALSE(aPercents.empty());
  EXPECT_EQ(0, aPercents.front());
  EXPECT_TRUE(std::is_sorted(aPercents.begin(), aPercents.end()));
  EXPECT_LE(aPercents.back(), 100);
}

TEST_F(ImportToolTest, CancelAtAnyPointLeavesConsistentScene)
{
  enum Trigger
  {
    Trigger_Queued,
    Trigger_ReaderProgress,
    Trigger_LoadedMessage,
    Trigger_MeshTrace,
    Trigger_Displaying
  };
  struct Case
  {
    const char* what;
    Trigger trigger;
    std::string file;
  };
  const Case aCases[] = {
    {"while queued", Trigger_Queued, THE_SCREW},
    {"first step of reading", Trigger_ReaderProgress, THE_LINKRODS},
    {"reader's loaded message", Trigger_LoadedMessage, THE_SCREW},
    {"meshing trace", Trigger_MeshTrace, THE_SCREW},
    {"first Displaying report", Trigger_Displaying, THE_SCREW},
  };
  for (const Case& aCase : aCases)
  {
    ScopedPrinter aPrinter;
    ScopedHook aHook;
    Scene aScene;
    const QString aPath = TempPath(QFileInfo(QString::fromStdString(aCase.file)).fileName());
    ASSERT_TRUE(CopyFile(aCase.file, aPath));
    Handle(HookIndicator) anIndicator = new HookIndicator();
    ProgressIndicator* anInd = anIndicator.get();
    ImportToolHost aHost = aScene.Host();
    std::shared_ptr<TaskTestSupport::Latch> aDisplayed = std::make_shared<TaskTestSupport::Latch>();
    switch (aCase.trigger)
    {
    case Trigger_ReaderProgress:
      anIndicator->OnShow = [anInd](const Message_ProgressScope& theScope)
      {
        const char* aName = theScope.Name();
        if (aName != nullptr && strcmp(aName, "Loading") != 0 && strcmp(aName, "File") != 0)
        {
          anInd->abort();
        }
      };
      break;
    case Trigger_Displaying:
      anIndicator->OnShow = [anInd, aDisplayed](const Message_ProgressScope& theScope)
      {
        if (theScope.Name() != nullptr && strcmp(theScope.Name(), "Displaying") == 0)
        {
          anInd->abort();
          aDisplayed->Open();
        }
      };
      // hold the display phase until the progress thread has reported
      aHost.FormatLength = [aDisplayed](double theValue)
      {
        aDisplayed->Wait(TestWaits::Ms(10000));
        return TCollection_AsciiString(theValue);
      };
      break;
    case Trigger_LoadedMessage:
    case Trigger_MeshTrace:
    {
      const std::string aMark = aCase.trigger == Trigger_LoadedMessage ? "loaded in" : "[brepmesh";
      aHook.Printer->OnMessage = [anInd, aMark](const std::string& theText, Message_Gravity)
      {
        if (theText.find(aMark) != std::string::npos)
        {
          anInd->abort();
        }
      };
      break;
    }
    case Trigger_Queued:
      break;
    }

    myTask = NewTask(aHost, {aPath}, anIndicator);
    int aStatus = -1;
    if (aCase.trigger == Trigger_Queued)
    {
      // A task ahead of it holds the worker until the import was cancelled.
      Scene aFirstScene;
      TaskTestSupport::Latch aRelease;
      Handle(HookIndicator) aFirstIndicator = new HookIndicator();
      aFirstIndicator->OnShow = [&aRelease](const Message_ProgressScope&) { aRelease.Wait(TestWaits::Ms(10000)); };
      QSharedPointer<ImportTool> aFirst = NewTask(aFirstScene, {screwCopy("first.step")}, aFirstIndicator);
      QObject aReceiver;
      QObject::connect(myTask.data(), &BackgroundTask::finished, &aReceiver,
                       [&aStatus](BackgroundTaskPtr, TaskStatus theStatus) { aStatus = int(theStatus); });
      myManager.AddTask(aFirst);
      myManager.AddTask(myTask);
      // cancel the queued import only: take it out as AbortAll would, first one left running
      ASSERT_TRUE(TaskTestSupport::WaitUntil([this] { return !myManager.IsIdle(); }));
      myManager.AbortAll();
      aRelease.Open();
      ASSERT_TRUE(TaskTestSupport::SpinUntil([this] { return myManager.IsIdle(); }, 60000));
    }
    else
    {
      aStatus = RunOnWorker(myManager, myTask);
    }

    EXPECT_EQ(TaskStatus_Aborted, aStatus) << aCase.what;
    const bool isWorkerWarned =
      contains(aPrinter->Texts(Message_Warning),
               "Import from " + QFileInfo(aPath).fileName().toStdString() + " has been aborted");
    EXPECT_EQ(aCase.trigger != Trigger_Queued, isWorkerWarned) << aCase.what;
    EXPECT_FALSE(contains(aPrinter->Texts(Message_Fail), "Error occurred")) << aCase.what;
    expectConsistentScene(aScene);

    // the same worker goes on
    Scene aNextScene;
    EXPECT_EQ(TaskStatus_Done, import(aNextScene, {screwCopy()})) << aCase.what;
    EXPECT_EQ(1u, aNextScene.DisplayedOwners().size()) << aCase.what;
  }
}

TEST_F(ImportToolTest, WithoutContextEndsAborted)
{
  ScopedPrinter aPrinter;
  Scene aScene;
  ImportToolHost aHost = aScene.Host();
  aHost.Context = [] { return Handle(OcctContext)(); };
  ImportTool aTask(aHost, {screwCopy()}, 0, new ProgressIndicator(-1));
  EXPECT_EQ(TaskStatus_Aborted, aTask.Perform());
  EXPECT_TRUE(aTask.Files().Value(0).loaded);
  EXPECT_TRUE(aScene.DisplayedOwners().empty());
  EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
}

// An exception or a fault while meshing must not leave the display-progress
// thread running (or destroy it while it runs): it is stopped and joined,
// then the worker reports the failure. Whatever the task held on the way (its
// handle on the default style among them) is released as for any exception.
TEST_F(ImportToolTest, FaultWhileDisplayingJoinsProgressThread)
{
  struct Case
  {
    const char* what;
    std::function<void()> fault;
  };
  const Case aCases[] = {
    {"OCCT exception", [] { throw Standard_Failure("length text broke"); }},
    {"access fault", [] { std::raise(SIGSEGV); }},
  };
  for (const Case& aCase : aCases)
  {
    ScopedPrinter aPrinter;
    Scene aScene;
    const ImportToolHost aHost = aScene.FaultingHost(aCase.fault);
    Handle(ProgressIndicator) anIndicator = new ProgressIndicator(-1);
    std::atomic<int> aNbReports(0);
    QObject::connect(anIndicator->Connector(), &ProgressQtConnector::updated, [&aNbReports](int) { ++aNbReports; });
    myTask = QSharedPointer<ImportTool>(new ImportTool(aHost, {screwCopy()}, 0, anIndicator));
    const int aRefCount = anIndicator->GetRefCount();
    ASSERT_FALSE(aHost.DefaultStyle.IsNull());
    const int aStyleRefCount = aHost.DefaultStyle->GetRefCount();

    EXPECT_EQ(TaskStatus_Failed, RunOnWorker(myManager, myTask)) << aCase.what;
    EXPECT_EQ(aStyleRefCount, aHost.DefaultStyle->GetRefCount()) << aCase.what;
    EXPECT_EQ(std::vector<std::string>{"Import from screw.step failed (internal error)"}, aPrinter->Texts(Message_Fail))
      << aCase.what;
    EXPECT_TRUE(contains(aPrinter->Texts(Message_Warning), "Exception raised during Import from screw.step\n["))
      << aCase.what;
    // the progress thread let go of the indicator and reports no more
    EXPECT_EQ(aRefCount, anIndicator->GetRefCount()) << aCase.what;
    const int aReportsAtEnd = aNbReports.load();
    QThread::msleep(1200);
    EXPECT_EQ(aReportsAtEnd, aNbReports.load()) << aCase.what;

    Scene aNextScene;
    EXPECT_EQ(TaskStatus_Done, import(aNextScene, {screwCopy()})) << aCase.what;
  }
}
