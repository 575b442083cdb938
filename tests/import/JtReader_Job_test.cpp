// The JT reader's loading job: levels loaded in parallel or on the calling
// thread, shared parts, cancelling, bad levels, exceptions and file units.

#include "import/jt/JtReader.h"

#include "common/TestWaits.h"
#include "import/ThreadPool.h"
#include "import/jt/JtReaderContext.h"
#include "import/support/ImportTestSupport.h"
#include "import/support/JtFakes.h"
#include "import/support/JtTransfer.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace JtFakes;
using namespace JtTransfer;
using ImportTest::ScopedRecorder;

TEST(JtReaderJob, ParallelLoadingMatchesSerialAndLoadsEachPropertyOnce)
{
  std::vector<std::vector<float>> aNodes[2];
  for (const bool isParallel : {false, true})
  {
    SCOPED_TRACE(isParallel);
    FakeLateLoaded::Uses().clear();
    const Handle(FakeModel) aModel = MakeFlatModel(200, 30);
    const Transfer aRead = transfer(aModel, [&](JtReaderContext& theContext) { theContext.SetParallel(isParallel); });
    ASSERT_TRUE(aRead.Ok);
    ASSERT_EQ(aRead.Context->Faces().Length(), 200);
    for (int aFace = 1; aFace <= 200; ++aFace)
    {
      const Handle(MeshData_Data) aMesh = meshOf(aRead.Context->Faces().Value(aFace));
      ASSERT_FALSE(aMesh.IsNull()) << aFace;
      EXPECT_EQ(aMesh->Name, TCollection_AsciiString(("face" + std::to_string(aFace - 1)).c_str()));
      std::vector<float> aCoords;
      for (int aNode = 0; aNode < aMesh->Nodes.Length(); ++aNode)
      {
        const MeshData_Data::Vec3f& aPnt = aMesh->Nodes.Value(aNode);
        aCoords.insert(aCoords.end(), {aPnt.x(), aPnt.y(), aPnt.z()});
      }
      aNodes[isParallel ? 1 : 0].push_back(aCoords);
      const Handle(JtFaceTriangulation)& aPlaceholder = aModel->Roots.front()->Faces[size_t(aFace - 1)];
      const Handle(FakeLateLoaded) aProperty = PropertyOf(aPlaceholder->Lods().front());
      EXPECT_EQ(aProperty->NbLoads.load(), 1);
      EXPECT_TRUE(aProperty->Object().IsNull()) << "loaded data kept";
    }
    // Each stream is read by one thread only.
    std::map<const JtStream*, std::set<std::thread::id>> aThreads;
    for (const auto& aUse : FakeLateLoaded::Uses())
    {
      aThreads[aUse.first].insert(aUse.second);
    }
    for (const auto& aStream : aThreads)
    {
      EXPECT_EQ(aStream.second.size(), 1u);
    }
    // The reader's own stream plus at most one per worker.
    EXPECT_LE(aModel->NbStreams.load(), isParallel ? int(std::thread::hardware_concurrency()) + 1 : 2);
  }
  EXPECT_EQ(aNodes[0], aNodes[1]);
}

TEST(JtReaderJob, ThePoolLoadsLargeModelsAndTheCallingThreadSmallOnes)
{
  // Levels that say how much they read: a small model loads on the calling
  // thread alone, a large one (or one that cannot tell) also on the pool's
  // workers, which start while the calling thread writes the assembly.
  struct Case
  {
    const char* Name;
    int64_t BytesPerLevel;
    bool IsPooled;
  };
  for (const Case& aCase : {Case{"small", 512, false}, Case{"large", 64 * 1024, true}, Case{"unknown", -1, true}})
  {
    SCOPED_TRACE(aCase.Name);
    FakeLateLoaded::Uses().clear();
    const Handle(FakeModel) aModel = MakeFlatModel(40, 30);
    for (const Handle(JtFaceTriangulation)& aFace : aModel->Roots.front()->Faces)
    {
      PropertyOf(aFace->Lods().front())->Size = aCase.BytesPerLevel;
      // Long enough in all for woken workers to take their share, and
      // longer than any span the calling thread might load alone first.
      PropertyOf(aFace->Lods().front())->BusySeconds = 0.001;
    }
    const Transfer aRead = transfer(aModel);
    ASSERT_TRUE(aRead.Ok);
    ASSERT_EQ(aRead.Context->Faces().Length(), 40);
    for (int aFace = 1; aFace <= 40; ++aFace)
    {
      EXPECT_FALSE(meshOf(aRead.Context->Faces().Value(aFace)).IsNull()) << aFace;
      const Handle(JtFaceTriangulation)& aPlaceholder = aModel->Roots.front()->Faces[size_t(aFace - 1)];
      EXPECT_EQ(PropertyOf(aPlaceholder->Lods().front())->NbLoads.load(), 1) << aFace;
    }
    const std::vector<std::pair<const JtStream*, std::thread::id>>& aUses = FakeLateLoaded::Uses();
    ASSERT_EQ(aUses.size(), 40u);
    std::map<const JtStream*, std::set<std::thread::id>> aThreads;
    size_t aNbByWorkers = 0;
    for (const auto& aUse : aUses)
    {
      aThreads[aUse.first].insert(aUse.second);
      aNbByWorkers += aUse.second != std::this_thread::get_id() ? 1 : 0;
    }
    // Each stream is read by one thread only, the calling thread's too.
    for (const auto& aStream : aThreads)
    {
      EXPECT_EQ(aStream.second.size(), 1u);
    }
    if (!aCase.IsPooled)
    {
      EXPECT_EQ(aNbByWorkers, 0u);
    }
    else if (ThreadPool::Shared().NbWorkers() >= 2)
    {
      EXPECT_GT(aNbByWorkers, 0u);
    }
  }
}

namespace
{
  //! Orders a worker's level against the calling thread's primitive set.
  struct Handshake
  {
    std::thread::id Caller = std::this_thread::get_id();
    std::atomic<bool> IsWorkerIn{false};
    std::atomic<bool> IsWorkerOut{false};
    std::atomic<bool> IsCaught{false};

    //! Waits for theFlag, at most theMs.
    static bool Await(const std::atomic<bool>& theFlag, int theMs)
    {
      const auto aDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(theMs);
      while (!theFlag.load() && std::chrono::steady_clock::now() < aDeadline)
      {
        std::this_thread::yield();
      }
      return theFlag.load();
    }
  };

  //! A level that a worker holds until the calling thread's exception has
  //! been caught, or for a bounded while.
  class WorkerLevel : public JtLateLoaded
  {
  public:
    explicit WorkerLevel(Handshake& theShake)
    : myShake(theShake)
    {
    }

    bool Load(const Handle(JtStream)&) override
    {
      if (std::this_thread::get_id() != myShake.Caller)
      {
        myShake.IsWorkerIn = true;
        Handshake::Await(myShake.IsCaught, TestWaits::Ms(200));
        myShake.IsWorkerOut = true;
      }
      myObject = MakeStrip(2);
      return true;
    }

  private:
    Handshake& myShake;
  };

  //! A primitive set whose loading, on the thread that writes the assembly,
  //! throws once a worker holds the level.
  class ThrowingPrimitives : public JtLateLoaded
  {
  public:
    explicit ThrowingPrimitives(Handshake& theShake)
    : myShake(theShake)
    {
    }

    bool Load(const Handle(JtStream)&) override
    {
      Handshake::Await(myShake.IsWorkerIn, TestWaits::Ms(5000));
      throw std::runtime_error("the primitive set is unreadable");
    }

  private:
    Handshake& myShake;
  };
} // namespace

// An exception on the thread that writes the assembly leaves the transfer
// only once the workers are out of the loading job, whose levels and
// streams the transfer owns.
TEST(JtReaderJob, AnExceptionOfTheTransferWaitsForTheWorkers)
{
  if (ThreadPool::Shared().NbWorkers() < 2)
  {
    GTEST_SKIP() << "no worker besides the calling thread";
  }
  Handshake aShake;
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 1;
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Name = "root";
  const Handle(JtShapeNode) aLevel = new JtShapeNode();
  aLevel->ChangeLateLoads().push_back(new WorkerLevel(aShake));
  const Handle(JtFaceTriangulation) aFace = new JtFaceTriangulation();
  aFace->SetName("held");
  aFace->ChangeLods().push_back(aLevel);
  aRoot->Faces.push_back(aFace);
  const Handle(JtPrimitiveSetNode) aSet = new JtPrimitiveSetNode();
  aSet->ChangeLateLoads().push_back(new ThrowingPrimitives(aShake));
  aRoot->PrimitiveSets.push_back(aSet);
  aModel->Roots.push_back(aRoot);

  bool isCaught = false;
  bool wasWorkerOut = false;
  try
  {
    transfer(aModel);
  }
  catch (const std::runtime_error&)
  {
    isCaught = true;
    wasWorkerOut = aShake.IsWorkerOut.load();
  }
  aShake.IsCaught = true;
  ASSERT_TRUE(isCaught);
  ASSERT_TRUE(aShake.IsWorkerIn.load());
  EXPECT_TRUE(wasWorkerOut);
}

TEST(JtReaderJob, SharedPartIsOnePartLoadedOnce)
{
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 1;
  const Handle(JtModelNode) aPart = new JtModelNode();
  aPart->Name = "bolt";
  aPart->Faces.push_back(MakeFace("bolt", {MakeStrip(4)}));
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Name = "assembly";
  for (int anInstance = 0; anInstance < 2; ++anInstance)
  {
    const Handle(JtModelNode) anInstanceNode = new JtModelNode();
    anInstanceNode->Name = "instance";
    anInstanceNode->Children.push_back(aPart);
    anInstanceNode->Location.SetTranslation(gp_Vec(10.0 * anInstance, 0.0, 0.0));
    aRoot->Children.push_back(anInstanceNode);
  }
  aModel->Roots.push_back(aRoot);
  const Transfer aRead = transfer(aModel);
  ASSERT_TRUE(aRead.Ok);
  EXPECT_EQ(aRead.Context->Faces().Length(), 1);
  EXPECT_EQ(PropertyOf(aPart->Faces.front()->Lods().front())->NbLoads.load(), 1);
  TDF_LabelSequence aFree;
  aRead.Doc->ShapeTool()->GetFreeShapes(aFree);
  ASSERT_EQ(aFree.Length(), 1);
  TDF_LabelSequence aShapes;
  aRead.Doc->ShapeTool()->GetShapes(aShapes);
  int aNbBolts = 0;
  for (const TDF_Label& aLabel : aShapes)
  {
    Handle(TDataStd_Name) aName;
    if (aLabel.FindAttribute(TDataStd_Name::GetID(), aName) && aName->Get() == "bolt")
    {
      ++aNbBolts;
    }
  }
  EXPECT_EQ(aNbBolts, 1);
  int aNbFacesInDoc = 0;
  for (TopExp_Explorer anExp(aRead.Doc->ShapeTool()->GetShape(aFree.First()), TopAbs_FACE); anExp.More(); anExp.Next())
  {
    EXPECT_FALSE(meshOf(anExp.Current()).IsNull());
    ++aNbFacesInDoc;
  }
  EXPECT_EQ(aNbFacesInDoc, 2);
}

TEST(JtReaderJob, CancelStopsLoading)
{
  const Handle(FakeModel) aModel = MakeFlatModel(50, 10);
  const Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  aProgress->BreakAfterShows = 3;
  const Transfer aRead = transfer(aModel, {}, aProgress);
  EXPECT_FALSE(aRead.Ok);
  int aNbLoaded = 0;
  for (const Handle(JtFaceTriangulation)& aFace : aModel->Roots.front()->Faces)
  {
    aNbLoaded += PropertyOf(aFace->Lods().front())->NbLoads.load();
  }
  EXPECT_LT(aNbLoaded, 50);
}

TEST(JtReaderJob, LevelAboveTheCountLoadsTheCoarsest)
{
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 2;
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Faces.push_back(MakeFace("f", {MakeStrip(8), MakeStrip(2)}));
  aModel->Roots.push_back(aRoot);
  for (const int aLod : {0, 1, 4})
  {
    SCOPED_TRACE(aLod);
    const Transfer aRead = transfer(aModel, [&](JtReaderContext& theContext) { theContext.SetLod(aLod); });
    ASSERT_TRUE(aRead.Ok);
    EXPECT_EQ(aRead.Context->Lod(), std::min(aLod, 1));
    EXPECT_EQ(meshOf(aRead.Context->Faces().First())->Elements.Length(), aLod == 0 ? 8 : 2);
  }
}

TEST(JtReaderJob, BadLevelsKeepThePlaceholder)
{
  ScopedRecorder aRecorder;
  const Handle(JtShapeNode) aTwoLoads = MakeLevel(MakeStrip(2));
  aTwoLoads->ChangeLateLoads().push_back(aTwoLoads->LateLoads().front());
  const Handle(JtShapeNode) aNoLoad = new JtShapeNode();
  const Handle(JtFaceTriangulation) aNullLevel = new JtFaceTriangulation();
  aNullLevel->ChangeLods().push_back(Handle(JtShapeNode)());
  const Handle(JtFaceTriangulation) aTwo = new JtFaceTriangulation();
  aTwo->ChangeLods().push_back(aTwoLoads);
  const Handle(JtFaceTriangulation) aNone = new JtFaceTriangulation();
  aNone->ChangeLods().push_back(aNoLoad);
  const Handle(JtFaceTriangulation) aThrowing = MakeFace("throwing", {Handle(Standard_Transient)(MakeStrip(2))});
  PropertyOf(aThrowing->Lods().front())->ToThrow = true;
  const Handle(JtTriStripSet) aOneBad = MakeStrip(3);
  aOneBad->Indices[4] = 99;
  // Every face but the last keeps its placeholder.
  const std::vector<Handle(JtFaceTriangulation)> aFaces = {aNullLevel,
                                                           aTwo,
                                                           aNone,
                                                           MakeFace("failing", {Handle(Standard_Transient)()}),
                                                           MakeFace("wrong type", {new JtMaterial()}),
                                                           aThrowing,
                                                           MakeFace("one bad", {Handle(Standard_Transient)(aOneBad)})};
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 1;
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Faces = aFaces;
  aModel->Roots.push_back(aRoot);
  const Transfer aRead = transfer(aModel);
  ASSERT_TRUE(aRead.Ok);
  ASSERT_EQ(aRead.Context->Faces().Length(), int(aFaces.size()));
  for (int aFace = 1; aFace <= aRead.Context->Faces().Length(); ++aFace)
  {
    TopLoc_Location aLoc;
    const Handle(Poly_Triangulation) aTri = BRep_Tool::Triangulation(aRead.Context->Faces().Value(aFace), aLoc);
    EXPECT_EQ(aTri->IsKind(STANDARD_TYPE(MeshData_Data)), aFace == int(aFaces.size())) << aFace;
  }
  EXPECT_TRUE(PropertyOf(aFaces[4]->Lods().front())->Object().IsNull()) << "wrong object kept";
  EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, "the mesh of 'throwing' cannot be loaded [decoder fault]"))
    << aRecorder->Dump();
  // A level that cannot be loaded is told, not only left empty.
  EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, "the mesh of 'failing' cannot be loaded [no data]"))
    << aRecorder->Dump();
  EXPECT_TRUE(aRecorder->HasSubstring(Message_Warning, "1 triangles with invalid nodes are skipped in 'one bad'."))
    << aRecorder->Dump();
  EXPECT_EQ(meshOf(aRead.Context->Faces().Last())->Elements.Length(), 2);
}

TEST(JtReaderJob, FileUnitScalesIntoTheDocumentUnit)
{
  std::vector<double> aLastX;
  for (const LengthUnit aTarget : {LengthUnit_UNDEFINED, LengthUnit_MM})
  {
    SCOPED_TRACE(int(aTarget));
    const Handle(FakeModel) aModel = MakeFlatModel(1, 2);
    aModel->Unit = LengthUnit_INCH;
    const Transfer aRead =
      transfer(aModel, [&](JtReaderContext& theContext) { theContext.SetFileUnitTarget(aTarget); });
    ASSERT_TRUE(aRead.Ok);
    EXPECT_DOUBLE_EQ(aRead.Context->UnitScale(), aTarget == LengthUnit_MM ? 25.4 : 1.0);
    const Handle(MeshData_Data) aMesh = meshOf(aRead.Context->Faces().First());
    ASSERT_FALSE(aMesh.IsNull());
    aLastX.push_back(aMesh->Nodes.Value(1).x());
  }
  EXPECT_NEAR(aLastX[1], 25.4 * aLastX[0], 1e-4);
  EXPECT_NE(aLastX[0], 0.0);
}
