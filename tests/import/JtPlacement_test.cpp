// What a JT file places, and what that costs the reader: totals counted over
// shared subtrees, the memory budget, levels shared by many faces, cancel
// and memory that runs out.
#include "common/TestWaits.h"
#include "import/jt/JtModelReader.h"
#include "import/jt/JtReader.h"
#include "import/jt/JtReaderContext.h"
#include "import/jt/JtSceneGraph.h"
#include "import/support/ImportTestSupport.h"
#include "import/support/JtFakes.h"
#include "import/support/JtFileFixture.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <STEPControl_Controller.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace JtFakes;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{
  std::string asText(const std::vector<uint8_t>& theBytes)
  {
    return std::string(reinterpret_cast<const char*>(theBytes.data()), theBytes.size());
  }

  //! Reads a file through the whole reader with our own parser as the source.
  struct FileRead
  {
    bool Ok = false;
    Handle(CadDocument) Doc;
  };

  FileRead readFile(const std::string& thePath, int theBudgetMiB)
  {
    STEPControl_Controller::Init();
    JtReader::StaticInit();
    const ScopedSource aSource(new JtModelReader());
    FileRead aRead;
    aRead.Doc = ImportTest::NewDocument();
    const Handle(JtReader) aReader = new JtReader(aRead.Doc, theBudgetMiB, FileFormat::JT);
    aRead.Ok = aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)());
    return aRead;
  }

  int nbFreeShapes(const Handle(CadDocument)& theDoc)
  {
    TDF_LabelSequence aFree;
    theDoc->ShapeTool()->GetFreeShapes(aFree);
    return aFree.Length();
  }

  Handle(MeshData_Data) meshOf(const TopoDS_Face& theFace)
  {
    TopLoc_Location aLoc;
    return Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(theFace, aLoc));
  }
} // namespace

TEST(JtPlacedTotals, SharedSubtreesMultiplyAlongTheirPaths)
{
  const int64_t THE_MAX = std::numeric_limits<int64_t>::max();
  struct Case
  {
    const char* What;
    JtFileFixture::Options Options;
    int64_t Instances;
    int64_t Triangles;
  };
  // The plain fixture: two instances of a part whose finest level is one
  // shape of 12 triangles (the coarse one has 2).
  JtFileFixture::Options aPlain;
  JtFileFixture::Options aDiamond16;
  aDiamond16.PlacedDiamondDepth = 16;
  JtFileFixture::Options aDiamond70;
  aDiamond70.PlacedDiamondDepth = 70;
  JtFileFixture::Options aWide;
  aWide.LodWidth = 100000;
  JtFileFixture::Options aLodDiamond;
  aLodDiamond.DiamondDepth = 3;
  JtFileFixture::Options aHuge;
  aHuge.PlacedDiamondDepth = 40;
  aHuge.Triangles = std::numeric_limits<int32_t>::max();
  const Case aCases[] = {
    {"plain", aPlain, 2, 24},
    {"16 groups naming the next twice", aDiamond16, 65536, 65536 * 12},
    {"70 groups: the count saturates", aDiamond70, THE_MAX, THE_MAX},
    {"a level naming one shape 100000 times", aWide, 200000, 2400000},
    {"a diamond below the level", aLodDiamond, 16, 16 * 12},
    {"2^40 placements of 2^31 triangles", aHuge, int64_t(1) << 40, THE_MAX},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.What);
    const JtFileFixture::File aFile = JtFileFixture::Make(aCase.Options);
    JtSceneGraph aGraph;
    std::string anError;
    ASSERT_TRUE(aGraph.Parse(aFile.LsgData.data(), aFile.LsgData.size(), false, anError)) << anError;
    const JtPlacedTotals aTotals = aGraph.PlacedTotals();
    EXPECT_EQ(aTotals.Instances, aCase.Instances);
    EXPECT_EQ(aTotals.Triangles, aCase.Triangles);
    EXPECT_GE(aTotals.Bytes(), aTotals.Instances > 1000 ? aTotals.Instances : 0);
  }
}

TEST(JtReaderBudget, FilesThatWouldPlaceTooMuchAreRefusedByName)
{
  struct Case
  {
    const char* What;
    JtFileFixture::Options Options;
    int BudgetMiB;
    const char* Refusal; //!< null: not refused by the budget
  };
  JtFileFixture::Options aDiamond;
  aDiamond.PlacedDiamondDepth = 16;
  JtFileFixture::Options aWide;
  aWide.LodWidth = 100000;
  JtFileFixture::Options aDiamond40;
  aDiamond40.PlacedDiamondDepth = 40;
  const Case aCases[] = {
    {"16 groups naming the next twice", aDiamond, 64,
     "' would place 65536 instances of 786432 triangles: more than the memory limit of 64 MiB allows"},
    {"a level naming one shape 100000 times", aWide, 64,
     "' would place 200000 instances of 2400000 triangles: more than the memory limit of 64 MiB allows"},
    {"the diamond without a limit", aDiamond, -1, nullptr},
    {"2^40 placements without a limit: more than any machine holds", aDiamond40, -1, "' would place "},
    {"the plain fixture", JtFileFixture::Options(), 64, nullptr},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.What);
    TempDir aDir;
    const std::string aPath = aDir.Write("placed.jt", asText(JtFileFixture::Make(aCase.Options).Bytes));
    ScopedRecorder aRecorder;
    const FileRead aRead = readFile(aPath, aCase.BudgetMiB);
    if (aCase.Refusal != nullptr)
    {
      EXPECT_FALSE(aRead.Ok);
      EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, "File '" + aPath + aCase.Refusal)) << aRecorder->Dump();
      EXPECT_EQ(nbFreeShapes(aRead.Doc), 0);
    }
    else
    {
      EXPECT_FALSE(aRecorder->HasSubstring(Message_Fail, "would place")) << aRecorder->Dump();
    }
  }
}

TEST(JtReaderBudget, LoadedMeshesAreCountedWhereTheFileUnderstatesThem)
{
  // 16 nodes that each hold the next twice, the last a face whose level
  // loads 1000 triangles: 65536 placements that no stated count announced.
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 1;
  Handle(JtModelNode) aNext = new JtModelNode();
  aNext->Faces.push_back(MakeFace("plate", {MakeStrip(1000)}));
  for (int aLevel = 0; aLevel < 16; ++aLevel)
  {
    const Handle(JtModelNode) aNode = new JtModelNode();
    aNode->Children = {aNext, aNext};
    aNext = aNode;
  }
  aModel->Roots.push_back(aNext);
  struct Case
  {
    int64_t BudgetMiB;
    bool Ok;
  };
  for (const Case& aCase : {Case{64, false}, Case{-1, true}})
  {
    SCOPED_TRACE(aCase.BudgetMiB);
    const ScopedSource aSource(new FakeSource(aModel));
    ScopedRecorder aRecorder;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    JtReaderContext aContext;
    aContext.SetModelBudget(aCase.BudgetMiB < 0 ? -1 : aCase.BudgetMiB * 1024 * 1024);
    EXPECT_EQ(aContext.Perform(aDoc->Document(), "plates.jt", Message_ProgressRange()), aCase.Ok);
    EXPECT_EQ(aContext.PlacedTotals().Instances, 65536);
    EXPECT_EQ(aContext.PlacedTotals().Triangles, 65536 * 1000);
    EXPECT_EQ(aRecorder->Has(Message_Fail, "File 'plates.jt' would place 65536 instances of 65536000 triangles: "
                                           "more than the memory limit of 64 MiB allows"),
              !aCase.Ok)
      << aRecorder->Dump();
  }
}

TEST(JtReaderBudget, ConrodReadsWithinASmallBudget)
{
  const char* aSample = "/usr/share/assimp/models/JT/conrod.jt";
  if (!std::ifstream(aSample).good())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  ScopedRecorder aRecorder;
  const FileRead aRead = readFile(aSample, 64);
  ASSERT_TRUE(aRead.Ok) << aRecorder->Dump();
  EXPECT_EQ(nbFreeShapes(aRead.Doc), 1);
}

TEST(JtReaderSharing, OneLevelPlacedByManyFacesIsLoadedOnce)
{
  // 300 faces place one level: one load, one mesh.
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 1;
  const Handle(JtShapeNode) aLevel = MakeLevel(MakeStrip(5));
  const Handle(JtModelNode) aRoot = new JtModelNode();
  for (int aFace = 0; aFace < 300; ++aFace)
  {
    const Handle(JtFaceTriangulation) aPlaceholder = new JtFaceTriangulation();
    aPlaceholder->SetName("bolt");
    aPlaceholder->ChangeLods().push_back(aLevel);
    aRoot->Faces.push_back(aPlaceholder);
  }
  aModel->Roots.push_back(aRoot);
  for (const bool isParallel : {false, true})
  {
    SCOPED_TRACE(isParallel);
    PropertyOf(aLevel)->NbLoads = 0;
    const ScopedSource aSource(new FakeSource(aModel));
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    JtReaderContext aContext;
    aContext.SetParallel(isParallel);
    ASSERT_TRUE(aContext.Perform(aDoc->Document(), "bolts.jt", Message_ProgressRange()));
    EXPECT_EQ(PropertyOf(aLevel)->NbLoads.load(), 1);
    EXPECT_EQ(aContext.NbLevelLoads(), 1);
    EXPECT_TRUE(PropertyOf(aLevel)->Object().IsNull()) << "loaded data kept";
    ASSERT_EQ(aContext.Faces().Length(), 300);
    std::set<const MeshData_Data*> aMeshes;
    for (const TopoDS_Face& aFace : aContext.Faces())
    {
      const Handle(MeshData_Data) aMesh = meshOf(aFace);
      ASSERT_FALSE(aMesh.IsNull());
      EXPECT_EQ(aMesh->Elements.Length(), 5);
      aMeshes.insert(aMesh.get());
    }
    EXPECT_EQ(aMeshes.size(), 1u);
  }
}

TEST(JtReaderSharing, FacesOfOneSegmentShareItsLoad)
{
  // A level naming one shape 1000 times: 1000 faces, one segment to decode.
  JtFileFixture::Options anOptions;
  anOptions.LodWidth = 1000;
  TempDir aDir;
  const std::string aPath = aDir.Write("wide.jt", asText(JtFileFixture::Make(anOptions).Bytes));
  const ScopedSource aSource(new JtModelReader());
  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  ScopedRecorder aRecorder;
  JtReaderContext aContext;
  ASSERT_TRUE(aContext.Perform(aDoc->Document(), aPath.c_str(), Message_ProgressRange())) << aRecorder->Dump();
  EXPECT_EQ(aContext.Faces().Length(), 1000);
  EXPECT_EQ(aContext.NbLevelLoads(), 1);
  // The fixture's shape bytes are no shape: one failure, not one per face.
  EXPECT_EQ(aRecorder->Count(Message_Fail), 1) << aRecorder->Dump();
}

TEST(JtReaderCancel, BreakFromAnotherThreadEndsTheReadSoon)
{
  // Many parts of many triangles: far more work than a second.
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 1;
  const Handle(JtModelNode) aRoot = new JtModelNode();
  for (int aPart = 0; aPart < 60000; ++aPart)
  {
    const Handle(JtModelNode) aNode = new JtModelNode();
    aNode->Name = ("part" + std::to_string(aPart)).c_str();
    aNode->Faces.push_back(MakeFace("face", {MakeStrip(50, 0.0f, float(aPart))}));
    aRoot->Children.push_back(aNode);
  }
  aModel->Roots.push_back(aRoot);
  const ScopedSource aSource(new FakeSource(aModel));
  const Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  JtReaderContext aContext;
  // The break comes once the meshes are loading (the file is read and the
  // assembly written: past half of the progress), however long a busy
  // machine takes to get there.
  std::atomic<bool> isEnded{false};
  std::atomic<bool> isBroken{false};
  std::chrono::steady_clock::time_point aBreakTime;
  std::thread aBreaker(
    [&]()
    {
      while (aProgress->LastPosition.load() <= 0.5 && !isEnded.load())
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      aBreakTime = std::chrono::steady_clock::now();
      aProgress->ToBreak = true;
      isBroken = !isEnded.load();
    });
  const bool isRead = aContext.Perform(aDoc->Document(), "parts.jt", aProgress->Start());
  const auto anEnd = std::chrono::steady_clock::now();
  isEnded = true;
  aBreaker.join();
  ASSERT_TRUE(isBroken.load()) << "the read ended before its meshes were loading";
  EXPECT_FALSE(isRead);
  const auto aReaction = std::chrono::duration_cast<std::chrono::milliseconds>(anEnd - aBreakTime).count();
  RecordProperty("reaction_ms", std::to_string(aReaction));
  EXPECT_LT(aReaction, TestWaits::LoadMs(1000)) << "load per processor " << TestWaits::LoadPerProcessor();
}

TEST(JtReaderMemory, AllocationFailuresAreNotEnoughMemory)
{
  STEPControl_Controller::Init();
  JtReader::StaticInit();
  for (const bool isParallel : {false, true})
  {
    SCOPED_TRACE(isParallel);
    const Handle(FakeModel) aModel = MakeFlatModel(40, 3);
    PropertyOf(aModel->Roots.front()->Faces[17]->Lods().front())->ToRunOutOfMemory = true;
    const ScopedSource aSource(new FakeSource(aModel));
    ScopedRecorder aRecorder;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    JtReaderContext aContext;
    aContext.SetParallel(isParallel);
    EXPECT_FALSE(aContext.Perform(aDoc->Document(), "heavy.jt", Message_ProgressRange()));
    EXPECT_TRUE(aRecorder->Has(Message_Fail, "Not enough memory to read heavy.jt")) << aRecorder->Dump();
  }
  // Through the reader, memory running out anywhere (here while parsing)
  // is the same failure.
  const Handle(FakeSource) aParser = new FakeSource(MakeFlatModel(4, 3));
  aParser->ToRunOutOfMemory = true;
  const ScopedSource aSource(aParser);
  ScopedRecorder aRecorder;
  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  const Handle(JtReader) aReader = new JtReader(aDoc, -1, FileFormat::JT);
  EXPECT_FALSE(aReader->Perform("heavy.jt", Message_ProgressRange()));
  EXPECT_TRUE(aRecorder->Has(Message_Fail, "Not enough memory to read heavy.jt")) << aRecorder->Dump();
}
