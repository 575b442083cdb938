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

using namespace ImportToolTestKit;
using TaskTestSupport::ScopedPrinter;

namespace
{
  std::string gText(double theValue)
  {
    char aBuffer[64];
    std::snprintf(aBuffer, sizeof(aBuffer), "%g", theValue);
    return aBuffer;
  }

  bool contains(const std::vector<std::string>& theTexts, const std::string& thePart)
  {
    return std::any_of(theTexts.begin(), theTexts.end(),
                       [&thePart](const std::string& theText) { return theText.find(thePart) != std::string::npos; });
  }

  //! Adds a hook printer to the default messenger for its lifetime.
  struct ScopedHook
  {
    Handle(HookPrinter) Printer = new HookPrinter();
    ScopedHook() { Message::DefaultMessenger()->AddPrinter(Printer); }
    ~ScopedHook() { Message::DefaultMessenger()->RemovePrinter(Printer); }
  };

  //! A worker of its own for each test, with the application object in place.
  class ImportToolTest : public ::testing::Test
  {
  protected:
    ImportToolTest()
    {
      TaskTestSupport::App();
      myManager.start();
    }

    //! Imports theFiles into theScene on the worker; the status, -1 on time-out.
    int import(const Scene& theScene, const QStringList& theFiles,
               const Handle(ProgressIndicator)& theIndicator = new ProgressIndicator(-1))
    {
      myTask = NewTask(theScene, theFiles, theIndicator);
      return RunOnWorker(myManager, myTask);
    }

    //! The tree of the last task, owned by the caller.
    std::unique_ptr<Item> takeTree() { return std::unique_ptr<Item>(myTask->TakeObjectTree<Item>()); }

    TaskManager myManager;
    QSharedPointer<ImportTool> myTask;
  };

  const std::string THE_SCREW = OcctData("step/screw.step");
  const std::string THE_LINKRODS = OcctData("step/linkrods.step");

  QString screwCopy(const QString& theName = "screw.step")
  {
    const QString aPath = TempPath(theName);
    EXPECT_TRUE(CopyFile(THE_SCREW, aPath));
    return aPath;
  }

  //! Pending updates applied, every shown part from the document.
  void expectConsistentScene(const Scene& theScene)
  {
    EXPECT_EQ(0, theScene.Context->NbPendingUpdates());
    for (const Handle(CafShapeOwner)& anOwner : theScene.DisplayedOwners())
    {
      EXPECT_EQ(theScene.Doc->Document()->GetData(), anOwner->label->Label.Data());
    }
  }
}

TEST(ImportFileInfoTest, EntryGivesPathNameAndFormat)
{
  TaskTestSupport::App();
  const QString aStep = screwCopy("a b.dat");
  struct Case
  {
    const char* what;
    QString entry;
    int format;
    std::string path;
    std::string name;
    int expectedFormat;
    bool expectCannotOpen;
  };
  const std::string aStepPath = aStep.toStdString();
  const std::vector<Case> aCases = {
    {"URL of a local file, format detected by content", QUrl::fromLocalFile(aStep).toString(QUrl::FullyEncoded), 0,
     aStepPath, "a b.dat", int(FileFormat::STEP), false},
    {"plain path, given format wins over content", aStep, int(FileFormat::IGES), aStepPath, "a b.dat",
     int(FileFormat::IGES), false},
    {"missing file with a given format is not opened", "/no/such/m.iges", int(FileFormat::STL), "/no/such/m.iges",
     "m.iges", int(FileFormat::STL), false},
    // the task tells what the path is; a vaguer "cannot be opened" comes first no more
    {"missing file, detection falls back to the extension", "/no/such/m.iges", 0, "/no/such/m.iges", "m.iges",
     int(FileFormat::IGES), false},
    {"empty entry (closing the model): nothing to open", "", 0, "", "", int(FileFormat::UNKNOWN), false},
  };
  for (const Case& aCase : aCases)
  {
    ScopedPrinter aPrinter;
    const ImportFileInfo anInfo = ImportFileInfo::FromEntry(aCase.entry, aCase.format);
    EXPECT_EQ(aCase.entry, anInfo.url) << aCase.what;
    EXPECT_EQ(aCase.path, anInfo.path.ToCString()) << aCase.what;
    EXPECT_EQ(aCase.name, anInfo.name.ToCString()) << aCase.what;
    EXPECT_EQ(aCase.expectedFormat, anInfo.format) << aCase.what;
    EXPECT_FALSE(anInfo.modified.isValid()) << aCase.what;
    EXPECT_FALSE(anInfo.loaded) << aCase.what;
    EXPECT_EQ(aCase.expectCannotOpen, contains(aPrinter->Texts(Message_Fail), "The file cannot be opened"))
      << aCase.what;
  }
}

TEST(ImportToolBudgetTest, LimitMinusHeap)
{
  struct Case
  {
    int limit;
    long long heap;
    int budget;
  };
  const Case aCases[] = {
    {-1, 100, -1},                                       // no limit stays no limit
    {0, 100, -1},    {4000, 100, 3900}, {4000, 4000, 1}, // a heap at or over the limit must not read as "no limit"
    {4000, 9000, 1}, {4000, -1, 4000},                   // heap counter unavailable
  };
  for (const Case& aCase : aCases)
  {
    EXPECT_EQ(aCase.budget, ImportTool::MemoryBudget(aCase.limit, aCase.heap)) << aCase.limit << " " << aCase.heap;
  }
}

TEST_F(ImportToolTest, TaskNameListsFileNames)
{
  Scene aScene;
  ImportTool aTask(aScene.Host(), {"file:///tmp/x/a.stp", "/tmp/y/b.stl"}, int(FileFormat::STEP), nullptr);
  EXPECT_STREQ("Import from a.stp, b.stl", aTask.Name().ToCString());
  ASSERT_EQ(2, aTask.Files().Length());
  EXPECT_STREQ("/tmp/x/a.stp", aTask.Files().Value(0).path.ToCString());
  EXPECT_TRUE(aTask.IsExclusive());
}

TEST_F(ImportToolTest, ScrewStepDisplaysOnePartAndTree)
{
  ScopedPrinter aPrinter;
  Scene aScene;
  const QString aPath = screwCopy();
  ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath}));

  TDF_LabelSequence aFree;
  aScene.Doc->ShapeTool()->GetFreeShapes(aFree);
  ASSERT_EQ(1, aFree.Length());

  const std::vector<Handle(CafShapeOwner)> anOwners = aScene.DisplayedOwners();
  ASSERT_EQ(1u, anOwners.size());
  EXPECT_EQ(0, aScene.Context->NbPendingUpdates());

  const double aDeflection = aScene.Style->MaximalChordialDeviation();
  int aNbFaces = 0;
  for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aFree.First()), TopAbs_FACE); aFaceIter.More();
       aFaceIter.Next())
  {
    ++aNbFaces;
    TopLoc_Location aLoc;
    const Handle(Poly_Triangulation) aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
    ASSERT_FALSE(aTris.IsNull());
    EXPECT_LE(aTris->Deflection(), aDeflection * (1.0 + 1e-9));
  }
  EXPECT_EQ(10, aNbFaces);

  std::unique_ptr<Item> aRoot = takeTree();
  ASSERT_TRUE(aRoot);
  EXPECT_TRUE(aRoot->Name.isEmpty());
  EXPECT_TRUE(aRoot->Entry.isEmpty());
  ASSERT_FALSE(aRoot->PathId.IsNull());
  EXPECT_EQ(0, aRoot->PathId->Length());
  ASSERT_EQ(1u, aRoot->Children.size());
  const Item* aPart = aRoot->Children.front();
  EXPECT_EQ("the product name", aPart->Name);
  EXPECT_EQ("0:1:1:1", aPart->Entry);
  EXPECT_STREQ("0:1:1:1.", aPart->PathId->ToCString());
  EXPECT_EQ(aPart->PathId.get(), anOwners.front()->label->Id.get());
  EXPECT_EQ(nullptr, myTask->TakeObjectTree<Item>());

  const ImportFileInfo& anInfo = myTask->Files().Value(0);
  EXPECT_TRUE(anInfo.loaded);
  EXPECT_EQ(QFileInfo(aPath).lastModified(), anInfo.modified);
  EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
}

TEST_F(ImportToolTest, AssemblyTreeSharesIdsWithShownLabels)
{
  Scene aScene;
  const QString aPath = TempPath("asm.step");
  const TopoDS_Shape aBoxA = BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape();
  const TopoDS_Shape aBoxB = BRepPrimAPI_MakeBox(5.0, 20.0, 5.0).Shape();
  ASSERT_TRUE(WriteStep(aPath, {{"BoxA", aBoxA}, {"BoxA", aBoxA}, {"BoxB", aBoxB}}, true));
  ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath}));

  std::unique_ptr<Item> aRoot = takeTree();
  ASSERT_TRUE(aRoot);
  ASSERT_EQ(1u, aRoot->Children.size());
  const Item* anAsm = aRoot->Children.front();
  EXPECT_EQ("Asm", anAsm->Name);
  std::vector<QString> aNames;
  for (const Item* aChild : anAsm->Children)
  {
    aNames.push_back(aChild->Name);
    EXPECT_TRUE(aChild->Children.empty());
    EXPECT_EQ(anAsm, aChild->Parent);
    // a prefix match on the assembly's id selects the whole subtree
    EXPECT_TRUE(aChild->PathId->String().StartsWith(anAsm->PathId->String())) << aChild->PathId->ToCString();
  }
  EXPECT_EQ((std::vector<QString>{"BoxA", "BoxA", "BoxB"}), aNames);

  const std::vector<Handle(CafShapeOwner)> anOwners = aScene.DisplayedOwners();
  ASSERT_EQ(3u, anOwners.size());
  for (const Handle(CafShapeOwner)& anOwner : anOwners)
  {
    const bool isShared =
      std::any_of(anAsm->Children.begin(), anAsm->Children.end(),
                  [&anOwner](const Item* theItem) { return theItem->PathId.get() == anOwner->label->Id.get(); });
    EXPECT_TRUE(isShared) << anOwner->label->Id->ToCString();
  }
}

TEST_F(ImportToolTest, LoneCompoundBecomesAssembly)
{
  BRep_Builder aBuilder;
  TopoDS_Compound aSolids;
  aBuilder.MakeCompound(aSolids);
  aBuilder.Add(aSolids, BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape());
  aBuilder.Add(aSolids, BRepPrimAPI_MakeBox(gp_Pnt(20.0, 0.0, 0.0), 5.0, 5.0, 5.0).Shape());

  // (STEP keeps a vertex at the head of a compound only among other vertices)
  TopoDS_Compound aWithVertex;
  aBuilder.MakeCompound(aWithVertex);
  aBuilder.Add(aWithVertex, BRepBuilderAPI_MakeVertex(gp_Pnt(-5.0, 0.0, 0.0)).Vertex());
  aBuilder.Add(aWithVertex, BRepBuilderAPI_MakeVertex(gp_Pnt(5.0, 0.0, 0.0)).Vertex());

  struct Case
  {
    const char* what;
    TopoDS_Shape shape;
    size_t nbChildren;
    const char* childName;
  };
  const Case aCases[] = {
    {"compound of two solids: expanded", aSolids, 2, "SOLID"},
    {"compound of vertices: kept", aWithVertex, 0, ""},
  };
  for (const Case& aCase : aCases)
  {
    Scene aScene;
    const QString aPath = TempPath("lone.step");
    ASSERT_TRUE(WriteStepSingleProduct(aPath, aCase.shape)) << aCase.what;
    ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath})) << aCase.what;
    std::unique_ptr<Item> aRoot = takeTree();
    ASSERT_EQ(1u, aRoot->Children.size()) << aCase.what;
    const Item* aTop = aRoot->Children.front();
    ASSERT_EQ(aCase.nbChildren, aTop->Children.size()) << aCase.what;
    for (const Item* aChild : aTop->Children)
    {
      EXPECT_EQ(aCase.childName, aChild->Name) << aCase.what;
    }
    EXPECT_EQ(std::max<size_t>(aCase.nbChildren, 1), aScene.DisplayedOwners().size()) << aCase.what;
  }
}

TEST_F(ImportToolTest, RelativeDeflectionIsStoredAndTraced)
{
  ScopedPrinter aPrinter;
  Scene aScene;
  ASSERT_EQ(Aspect_TOD_RELATIVE, aScene.Style->TypeOfDeflection());
  const QString aPath = screwCopy();
  myTask = QSharedPointer<ImportTool>(new ImportTool(
    [&aScene]
    {
      ImportToolHost aHost = aScene.Host();
      aHost.FormatLength = [](double theValue)
      { return TCollection_AsciiString("L(") + gText(theValue).c_str() + ")"; };
      return aHost;
    }(),
    {aPath}, 0, new ProgressIndicator(-1)));
  ASSERT_EQ(TaskStatus_Done, RunOnWorker(myManager, myTask));

  TDF_LabelSequence aFree;
  aScene.Doc->ShapeTool()->GetFreeShapes(aFree);
  Bnd_Box aBox;
  BRepBndLib::Add(XCAFDoc_ShapeTool::GetShape(aFree.First()), aBox, false);
  double aXmin, aYmin, aZmin, aXmax, aYmax, aZmax;
  aBox.Get(aXmin, aYmin, aZmin, aXmax, aYmax, aZmax);
  const double aCoeff = aScene.Style->DeviationCoefficient();
  const double anExpected = std::max({aXmax - aXmin, aYmax - aYmin, aZmax - aZmin}) * aCoeff * 4.0;
  EXPECT_NEAR(anExpected, aScene.Style->MaximalChordialDeviation(), anExpected * 1e-9);

  const std::string aTrace =
    "[brepmesh Deflection:  L(" + gText(aScene.Style->MaximalChordialDeviation()) + ")" + " (rel.: " + gText(aCoeff)
    + ")" + " Angle: " + gText(aScene.Style->DeviationAngle() * 180.0 / M_PI) + "\xC2\xB0"
    + " Parallel: 0 MinSize: L(1e-07) AdaptiveMin: 0 InternalVerticesMode: 1" + " ControlSurfaceDeflection: 1]";
  std::vector<std::string> aMeshTraces;
  for (const std::string& aText : aPrinter->Texts(Message_Trace))
  {
    if (aText.rfind("[brepmesh", 0) == 0)
    {
      aMeshTraces.push_back(aText);
    }
  }
  EXPECT_EQ(std::vector<std::string>{aTrace}, aMeshTraces);
  EXPECT_TRUE(contains(aPrinter->Texts(Message_Info), "[presentation computed in "));
}

TEST_F(ImportToolTest, ExistingTriangulationIsKeptWhenFineEnough)
{
  struct Case
  {
    const char* what;
    double savedDeflection;
    double savedAngle;
    bool expectMeshing;
  };
  const Case aCases[] = {
    {"finer than needed", 0.01, 0.5, false},
    {"coarser than needed", 5.0, 1.5, true},
  };
  for (const Case& aCase : aCases)
  {
    // radius 10, height 20: the relative deflection comes to 20 * 0.001 * 4 = 0.08
    const TopoDS_Shape aCylinder = BRepPrimAPI_MakeCylinder(10.0, 20.0).Shape();
    BRepMesh_IncrementalMesh(aCylinder, aCase.savedDeflection, false, aCase.savedAngle);
    const QString aPath = TempPath("cyl.brep");
    ASSERT_TRUE(WriteBrep(aPath, aCylinder));

    ScopedPrinter aPrinter;
    Scene aScene;
    ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath})) << aCase.what;
    EXPECT_EQ(aCase.expectMeshing, contains(aPrinter->Texts(Message_Trace), "[brepmesh")) << aCase.what;
    EXPECT_NEAR(0.08, aScene.Style->MaximalChordialDeviation(), 1e-3) << aCase.what;
  }
}

TEST_F(ImportToolTest, ParallelMeshingGivesTheSameTriangles)
{
  // The program meshes on several threads (its "isMesherInParallel" option is
  // on by default): every face must get the triangles of the serial mesher.
  for (const char* aSample : {"iges/bearing.iges", "step/screw.step", "step/linkrods.step"})
  {
    std::vector<int> aCounts[2];
    for (int aParallel = 0; aParallel < 2; ++aParallel)
    {
      Scene aScene;
      aScene.Style->meshParameters.InParallel = aParallel == 1;
      ASSERT_EQ(TaskStatus_Done, import(aScene, {QString::fromStdString(OcctData(aSample))})) << aSample;
      TDF_LabelSequence aFree;
      aScene.Doc->ShapeTool()->GetFreeShapes(aFree);
      for (const TDF_Label& aLabel : aFree)
      {
        for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aLabel), TopAbs_FACE); aFaceIter.More();
             aFaceIter.Next())
        {
          TopLoc_Location aLoc;
          const Handle(Poly_Triangulation) aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
          aCounts[aParallel].push_back(aTris.IsNull() ? -1 : aTris->NbTriangles());
          aCounts[aParallel].push_back(aTris.IsNull() ? -1 : aTris->NbNodes());
        }
      }
    }
    ASSERT_FALSE(aCounts[0].empty()) << aSample;
    EXPECT_GT(*std::max_element(aCounts[0].begin(), aCounts[0].end()), 0) << aSample;
    EXPECT_EQ(aCounts[0], aCounts[1]) << aSample;
  }
}

TEST_F(ImportToolTest, OwnerPriorityFollowsShapeType)
{
  const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape();
  TopExp_Explorer aShell(aBox, TopAbs_SHELL), aFace(aBox, TopAbs_FACE), aWire(aBox, TopAbs_WIRE);
  TopExp_Explorer anEdge(aBox, TopAbs_EDGE), aVertex(aBox, TopAbs_VERTEX);
  struct Case
  {
    const char* what;
    TopoDS_Shape shape;
    int priority;
  };
  const Case aCases[] = {
    {"vertex", aVertex.Current(), 9}, {"edge", anEdge.Current(), 8},  {"wire", aWire.Current(), 7},
    {"face", aFace.Current(), 6},     {"shell", aShell.Current(), 5}, {"solid", aBox, 4},
  };
  for (const Case& aCase : aCases)
  {
    Scene aScene;
    const QString aPath = TempPath(QString(aCase.what) + ".brep");
    ASSERT_TRUE(WriteBrep(aPath, aCase.shape)) << aCase.what;
    ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath})) << aCase.what;
    const std::vector<Handle(CafShapeOwner)> anOwners = aScene.DisplayedOwners();
    ASSERT_EQ(1u, anOwners.size()) << aCase.what;
    EXPECT_EQ(aCase.priority, anOwners.front()->Priority()) << aCase.what;
    // a point-sized model must not turn the stored deflection into zero
    EXPECT_GT(aScene.Style->MaximalChordialDeviation(), 0.0) << aCase.what;
  }
}

TEST_F(ImportToolTest, GivenFormatSkipsDetection)
{
  // A STEP file whose schema line lies beyond what detection by content reads.
  QFile aScrew(QString::fromStdString(THE_SCREW));
  ASSERT_TRUE(aScrew.open(QIODevice::ReadOnly));
  QByteArray aBytes = aScrew.readAll();
  const int aHeader = aBytes.indexOf("HEADER;") + int(strlen("HEADER;"));
  aBytes.insert(aHeader, "\n/* " + QByteArray(3000, 'x') + " */\n");

  struct Case
  {
    const char* name;
    int format;
    int status;
  };
  const Case aCases[] = {
    {"late.step", 0, TaskStatus_Done},                    // content unknown: the extension decides
    {"late.dat", int(FileFormat::STEP), TaskStatus_Done}, // given format used as is
    {"late.dat", 0, TaskStatus_Failed},                   // neither content nor extension known
  };
  for (const Case& aCase : aCases)
  {
    const QString aPath = TempPath(aCase.name);
    ASSERT_TRUE(ServicesTestEnvironment::WriteFile(aPath, aBytes));
    Scene aScene;
    myTask = NewTask(aScene, {aPath}, new ProgressIndicator(-1), aCase.format);
    EXPECT_EQ(aCase.status, RunOnWorker(myManager, myTask)) << aCase.name << " " << aCase.format;
  }
}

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

TEST_F(ImportToolTest, BadInputFailsWithItsMessage)
{
  const QString aFolder = TempPath("bad");
  QDir().mkpath(aFolder);
  const QString aScrew = screwCopy();
  const QString aTruncated = aFolder + "/truncated.step";
  ASSERT_TRUE(CopyFile(THE_LINKRODS, aTruncated, 900 * 1024));
  const QString anEmpty = aFolder + "/x.step";
  ASSERT_TRUE(ServicesTestEnvironment::WriteFile(anEmpty, QByteArray()));
  const QString aJunk = aFolder + "/junk.step";
  QByteArray aJunkBytes;
  for (int anIter = 0; anIter < 4096; ++anIter)
  {
    aJunkBytes.append(char((anIter * 131 + 7) & 0xFF));
  }
  ASSERT_TRUE(ServicesTestEnvironment::WriteFile(aJunk, aJunkBytes));
  const QString anEmptyData = aFolder + "/nodata.step";
  ASSERT_TRUE(ServicesTestEnvironment::WriteFile(
    anEmptyData,
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('x','2020-01-01T00:00:00',(''),(''),'','','');\n"
    "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n"));
  const QString aText = aFolder + "/a.txt";
  ASSERT_TRUE(ServicesTestEnvironment::WriteFile(aText, "just words\n"));
  const QString aVrml = QString::fromStdString(OcctData("vrml/face.vrml"));
  const QString aMissing = aFolder + "/missing.step";
  const std::string aMissingText = "Import failed - file '" + aMissing.toStdString() + "' does not exist!";

  struct Case
  {
    const char* what;
    QStringList files;
    int status;
    std::vector<std::string> fails;    // in order
    std::vector<std::string> warnings; // in order
    size_t nbShown;
    std::vector<bool> loaded;
  };
  const std::vector<Case> aCases = {
    {"empty list", {}, TaskStatus_Failed, {"Nothing to import!"}, {}, 0, {}},
    {"one empty path (closing the model): failed, nothing reported", {""}, TaskStatus_Failed, {}, {}, 0, {false}},
    {"missing file", {aMissing}, TaskStatus_Failed, {aMissingText}, {}, 0, {false}},
    {"folder as path",
     {aFolder},
     TaskStatus_Failed,
     {"Import failed - '" + aFolder.toStdString() + "' is a folder"},
     {},
     0,
     {false}},
    {"good file then a missing one", {aScrew, aMissing}, TaskStatus_Failed, {aMissingText}, {}, 0, {true, false}},
    {"truncated STEP",
     {aTruncated},
     TaskStatus_Failed,
     {"Error occurred reading STEP file!\n" + aTruncated.toStdString()},
     {},
     0,
     {false}},
    {"empty STEP",
     {anEmpty},
     TaskStatus_Failed,
     {"Error occurred reading STEP file!\n" + anEmpty.toStdString()},
     {},
     0,
     {false}},
    {"binary junk as STEP",
     {aJunk},
     TaskStatus_Failed,
     {"Error occurred reading STEP file!\n" + aJunk.toStdString()},
     {},
     0,
     {false}},
    {"empty DATA section",
     {anEmptyData},
     TaskStatus_Failed,
     {"Error occurred transferring STEP file!\n" + anEmptyData.toStdString()},
     {},
     0,
     {false}},
    {"text file", {aText}, TaskStatus_Failed, {"File a.txt has unknown format"}, {}, 0, {false}},
    {"VRML has no reader", {aVrml}, TaskStatus_Failed, {"File face.vrml has unknown format"}, {}, 0, {false}},
    {"three unknown files",
     {aText, aVrml, aText},
     TaskStatus_Failed,
     {"Files have unknown format"},
     {"File a.txt has unknown format", "File face.vrml has unknown format", "File a.txt has unknown format"},
     0,
     {false, false, false}},
    {"good and unknown", {aScrew, aText}, TaskStatus_Done, {}, {"File a.txt has unknown format"}, 1, {true, false}},
  };
  for (const Case& aCase : aCases)
  {
    Scene aScene;
    {
      ScopedPrinter aPrinter;
      myTask = NewTask(aScene, aCase.files, new ProgressIndicator(-1));
      EXPECT_EQ(aCase.status, RunOnWorker(myManager, myTask)) << aCase.what;
      // OCCT's own parser messages may come in between
      const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
      auto aFound = aFails.begin();
      for (const std::string& anExpected : aCase.fails)
      {
        aFound = std::find(aFound, aFails.end(), anExpected);
        EXPECT_NE(aFails.end(), aFound) << aCase.what << ": " << anExpected;
      }
      EXPECT_EQ(aCase.fails.empty(), aFails.empty()) << aCase.what;
      EXPECT_EQ(aCase.warnings, aPrinter->Texts(Message_Warning)) << aCase.what;
    }
    EXPECT_EQ(aCase.nbShown, aScene.DisplayedOwners().size()) << aCase.what;
    ASSERT_EQ(int(aCase.loaded.size()), myTask->Files().Length()) << aCase.what;
    for (size_t aFileIter = 0; aFileIter < aCase.loaded.size(); ++aFileIter)
    {
      EXPECT_EQ(aCase.loaded[aFileIter], myTask->Files().Value(int(aFileIter)).loaded)
        << aCase.what << " " << aFileIter;
    }

    Scene aNextScene;
    EXPECT_EQ(TaskStatus_Done, import(aNextScene, {aScrew})) << aCase.what;
  }
}

TEST_F(ImportToolTest, NonAsciiFolderReads)
{
  Scene aScene;
  const QString aPath = TempPath(QString::fromUtf8("\xC3\x9Cnic\xC3\xB8"
                                                   "de/screw.step"));
  QDir().mkpath(QFileInfo(aPath).path());
  ASSERT_TRUE(CopyFile(THE_SCREW, aPath));
  EXPECT_EQ(TaskStatus_Done, import(aScene, {QUrl::fromLocalFile(aPath).toString()}));
  EXPECT_EQ(1u, aScene.DisplayedOwners().size());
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

// The view's first frame (shader compilation, for most of a second in
// software) holds the context back: the mesher must not wait for it.
TEST_F(ImportToolTest, ShapesAreMeshedBeforeTheContextIsAskedFor)
{
  ScopedPrinter aPrinter;
  Scene aScene;
  ImportToolHost aHost = aScene.Host();
  int aNbFaces = 0, aNbMeshed = 0;
  aHost.Context = [&aScene, &aNbFaces, &aNbMeshed]
  {
    TDF_LabelSequence aFree;
    aScene.Doc->ShapeTool()->GetFreeShapes(aFree);
    for (TDF_LabelSequence::Iterator aLabelIter(aFree); aLabelIter.More(); aLabelIter.Next())
    {
      for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aLabelIter.Value()), TopAbs_FACE); aFaceIter.More();
           aFaceIter.Next())
      {
        TopLoc_Location aLoc;
        ++aNbFaces;
        aNbMeshed += BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc).IsNull() ? 0 : 1;
      }
    }
    return aScene.Context;
  };
  ImportTool aTask(aHost, {screwCopy()}, 0, new ProgressIndicator(-1));
  EXPECT_EQ(TaskStatus_Done, aTask.Perform());
  EXPECT_EQ(10, aNbFaces);
  EXPECT_EQ(aNbFaces, aNbMeshed);
  EXPECT_EQ(1u, aScene.DisplayedOwners().size());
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
    ImportToolHost aHost = aScene.Host();
    const std::function<void()> aFault = aCase.fault;
    aHost.FormatLength = [aFault](double)
    {
      aFault();
      return TCollection_AsciiString();
    };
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
