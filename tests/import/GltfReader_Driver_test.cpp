// The whole glTF reader with the mesh-import driver: placement budget, labels,
// binary and embedded files, progress and user break.

#include "import/MachineMemory.h"
#include "import/gltf/GltfReader.h"

#include "support/GltfSceneKit.h"
#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <algorithm>
#include <string>
#include <vector>

using namespace GltfSceneKit;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

// ---------------------------------------------------------------------------
// The whole reader with the mesh-import driver

namespace
{
  class GltfReaderDriver : public ::testing::Test
  {
  protected:
    GltfTest::ScopedMillimetres myUnit;
  };
} // namespace

namespace
{
  //! A scene of theLevels nodes, each naming the next twice (the first one
  //! theRoots times in the scene): the last, holding mesh 0, is placed
  //! theRoots x 2^(theLevels - 1) times.
  std::string diamondFile(int theLevels, int theRoots)
  {
    std::string aNodes = "[";
    for (int aLevel = 0; aLevel + 1 < theLevels; ++aLevel)
    {
      aNodes += "{\"children\":[" + std::to_string(aLevel + 1) + "," + std::to_string(aLevel + 1) + "]},";
    }
    aNodes += R"({"mesh":0}])";
    std::string aRoots = "[";
    for (int aRoot = 0; aRoot < theRoots; ++aRoot)
    {
      aRoots += aRoot == 0 ? "0" : ",0";
    }
    return sceneFile(aNodes, aRoots + "]");
  }
} // namespace

// A node named along many paths is placed at each: the whole placement is
// weighed against the budget before anything is built, as JT files are.
TEST_F(GltfReaderDriver, PlacementsBeyondTheBudgetAreRefusedBeforeTheyAreBuilt)
{
  struct BudgetCase
  {
    const char* Name;
    int Levels;
    int Roots;
    int BudgetMiB;
    //! Placements of the one-triangle mesh; 0 when read.
    int64_t Refused;
  };
  // A placement weighs 32 KiB: 2^10 of them 32 MiB, 2^14 512 MiB.
  const BudgetCase aCases[] = {
    {"diamond within", 11, 1, 64, 0},
    {"diamond beyond", 11, 1, 16, 1024},
    {"roots multiply", 11, 3, 64, 3072},
    {"far beyond any machine", 61, 1, -1, int64_t(1) << 60},
  };
  TempDir aDir;
  for (const BudgetCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = aDir.Write("diamond.gltf", diamondFile(aCase.Levels, aCase.Roots));
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(GltfReader) aReader = new GltfReader(aDoc, aCase.BudgetMiB, FileFormat::glTF);
    ScopedRecorder aLog;
    const bool isRead = aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
    TDF_LabelSequence aRoots;
    aDoc->ShapeTool()->GetFreeShapes(aRoots);
    if (aCase.Refused == 0)
    {
      EXPECT_TRUE(isRead) << aLog->Dump();
      EXPECT_EQ(aCase.Roots, aRoots.Length());
      continue;
    }
    EXPECT_FALSE(isRead);
    EXPECT_EQ(0, aRoots.Length()) << "a refused file is not in the document";
    EXPECT_EQ(0, aReader->ResultShapes().Length()) << "the refusal comes before the scene is built";
    const int64_t aBudget = aCase.BudgetMiB >= 0 ? aCase.BudgetMiB : MachineMemory::Bytes() >> 20;
    EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + aPath + "' would place " + std::to_string(aCase.Refused)
                                          + " instances of " + std::to_string(aCase.Refused)
                                          + " triangles: more than the memory limit of " + std::to_string(aBudget)
                                          + " MiB allows"))
      << aLog->Dump();
    EXPECT_EQ(1, aLog->Count(Message_Fail)) << aLog->Dump();
  }
}

TEST_F(GltfReaderDriver, NamesAndColoursLabels)
{
  TempDir aDir;
  std::string aJson = sceneFile(
    R"([{"mesh":2,"name":"Body"},{"children":[2,3],"name":"Group"},{"mesh":0,"translation":[0,0,1]},{"mesh":1}])",
    "[0,1]", R"({"name":"body mesh","primitives":[{"attributes":{"POSITION":0},"material":0}]})");
  aJson.insert(aJson.size() - 1, R"(,"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,0.75]}}])");
  const std::string aPath = aDir.Write("model.gltf", aJson);

  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  Handle(GltfReader) aReader = new GltfReader(aDoc, -1, FileFormat::glTF);
  EXPECT_DOUBLE_EQ(1000.0, aReader->ScaleFactor());
  ScopedRecorder aLog;
  ASSERT_TRUE(aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)())) << aLog->Dump();
  EXPECT_EQ(0, aLog->Count(Message_Fail) + aLog->Count(Message_Warning)) << aLog->Dump();

  TDF_LabelSequence aRoots;
  aDoc->ShapeTool()->GetFreeShapes(aRoots);
  ASSERT_EQ(2, aRoots.Length());
  // A node holding one mesh without placement names the mesh's face.
  EXPECT_STREQ("Body", CadDocument::ReadNameAttribute(aRoots.Value(1)).ToCString());
  EXPECT_STREQ("Group", CadDocument::ReadNameAttribute(aRoots.Value(2)).ToCString());
  Quantity_ColorRGBA aColor;
  ASSERT_TRUE(aDoc->ColorTool()->GetColor(aRoots.Value(1), XCAFDoc_ColorGen, aColor));
  EXPECT_TRUE(aColor.GetRGB().IsEqual(Quantity_Color(1, 0, 0, Quantity_TOC_RGB)));
  EXPECT_NEAR(0.75, aColor.Alpha(), 1e-6);
  EXPECT_EQ("9", ImportTest::Metadata(aDoc, "Overall nodes number"));
  EXPECT_EQ("3", ImportTest::Metadata(aDoc, "Overall elements number"));
}

TEST_F(GltfReaderDriver, ReadsBinaryAndEmbeddedFilesAlike)
{
  TempDir aDir;
  // The same triangle from a GLB body, an external file and a base64 uri.
  const std::string aBytes = GltfTest::Bytes(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
  const std::string aHead =
    R"({"asset":{"generator":"unit test","copyright":"nobody"},"scene":0,"scenes":[{"nodes":[0]}],)"
    R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
    R"("bufferViews":[{"buffer":0}],"buffers":[)";
  aDir.Write("tri.bin", aBytes);
  const std::vector<std::string> aPaths = {
    aDir.Write("a.glb", GltfTest::Glb({GltfTest::JsonChunk(aHead + "{}]}"), GltfTest::BinChunk(aBytes)})),
    aDir.Write("b.gltf", aHead + R"({"uri":"tri.bin"}]})"),
    aDir.Write("\xC3\xA7 \xC3\xA9.gltf",
               aHead + R"({"uri":"data:application/octet-stream;base64,)" + GltfTest::Base64(aBytes) + "\"}]}")};
  for (const std::string& aPath : aPaths)
  {
    SCOPED_TRACE(aPath);
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(GltfReader) aReader = new GltfReader(aDoc, -1, FileFormat::glb);
    ScopedRecorder aLog;
    ASSERT_TRUE(aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)())) << aLog->Dump();
    ASSERT_EQ(1, aReader->ResultShapes().Length());
    EXPECT_TRUE(samePoints(tri(0), placedNodes(aReader->ResultShapes().First())));
    EXPECT_EQ("unit test", ImportTest::Metadata(aDoc, "Originating system"));
    EXPECT_EQ("glTF copyright: nobody", ImportTest::Metadata(aDoc, "Comments"));
  }
}

namespace
{
  //! One node with one mesh of two primitives over a strip of theNbNodes
  //! nodes: packed positions, then positions strided 16 bytes apart, both
  //! indexed by one accessor of 32-bit triangles. Several MiB of arrays.
  std::string stripGlb(int theNbNodes)
  {
    std::vector<float> aPacked, aStrided;
    for (int aNode = 0; aNode < theNbNodes; ++aNode)
    {
      const float aPoint[3] = {float(aNode / 2), float(aNode % 2), 0.0f};
      aPacked.insert(aPacked.end(), aPoint, aPoint + 3);
      aStrided.insert(aStrided.end(), aPoint, aPoint + 3);
      aStrided.push_back(0.0f);
    }
    std::vector<uint32_t> anIndices;
    for (int aTri = 0; aTri + 2 < theNbNodes; ++aTri)
    {
      anIndices.insert(anIndices.end(), {uint32_t(aTri), uint32_t(aTri + 1), uint32_t(aTri + 2)});
    }
    const std::string aBin = GltfTest::Bytes(aPacked) + GltfTest::Bytes(aStrided) + GltfTest::Bytes(anIndices);
    const std::string aCount = std::to_string(theNbNodes);
    const std::string aPackedLength = std::to_string(aPacked.size() * 4);
    const std::string aStridedLength = std::to_string(aStrided.size() * 4);
    const std::string aJson =
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":2},)"
      R"({"attributes":{"POSITION":1},"indices":2}]}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":)"
      + aCount + R"(,"type":"VEC3"},{"bufferView":1,"componentType":5126,"count":)" + aCount
      + R"(,"type":"VEC3"},{"bufferView":2,"componentType":5125,"count":)" + std::to_string(anIndices.size())
      + R"(,"type":"SCALAR"}],"bufferViews":[{"buffer":0,"byteLength":)" + aPackedLength
      + R"(},{"buffer":0,"byteOffset":)" + aPackedLength + R"(,"byteLength":)" + aStridedLength
      + R"(,"byteStride":16},{"buffer":0,"byteOffset":)" + std::to_string(aPacked.size() * 4 + aStrided.size() * 4)
      + R"(,"byteLength":)" + std::to_string(anIndices.size() * 4) + R"(}],"buffers":[{"byteLength":)"
      + std::to_string(aBin.size()) + "}]}";
    return GltfTest::Glb({GltfTest::JsonChunk(aJson), GltfTest::BinChunk(aBin)});
  }
} // namespace

TEST_F(GltfReaderDriver, ProgressMovesWhileMeshDataIsReadAndABreakStopsIt)
{
  TempDir aDir;
  const int aNbNodes = 200000;
  const std::string aPath = aDir.Write("strip.glb", stripGlb(aNbNodes));

  // one mesh of one node: without progress inside its data the bar would
  // jump from start to end
  {
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(GltfReader) aReader = new GltfReader(aDoc, -1, FileFormat::glb);
    aReader->SetPollInterval(0.0);
    Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
    ScopedRecorder aLog;
    ASSERT_TRUE(aReader->Perform(aPath.c_str(), aProgress)) << aLog->Dump();
    EXPECT_EQ(std::to_string(2 * (aNbNodes - 2)), ImportTest::Metadata(aDoc, "Overall elements number"));
    const std::vector<double> aPositions = aProgress->Positions();
    ASSERT_FALSE(aPositions.empty());
    EXPECT_TRUE(std::is_sorted(aPositions.begin(), aPositions.end())) << ::testing::PrintToString(aPositions);
    EXPECT_NEAR(aPositions.back(), 1.0, 1e-9);
    for (const auto& aBounds : {std::make_pair(0.0, 0.4), std::make_pair(0.6, 1.0)})
    {
      EXPECT_TRUE(std::any_of(aPositions.begin(), aPositions.end(),
                              [&](double thePos) { return thePos > aBounds.first && thePos < aBounds.second; }))
        << aBounds.first << ".." << aBounds.second << ": " << ::testing::PrintToString(aPositions);
    }
  }

  // a break raised part-way stops the read within the mesh, quietly, and
  // the import adds nothing
  {
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(GltfReader) aReader = new GltfReader(aDoc, -1, FileFormat::glb);
    aReader->SetPollInterval(0.0);
    Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
    aProgress->BreakAtPosition = 0.2;
    ScopedRecorder aLog;
    EXPECT_FALSE(aReader->Perform(aPath.c_str(), aProgress));
    EXPECT_TRUE(aReader->ResultShapes().IsEmpty()) << "the mesh was read to its end";
    EXPECT_EQ(0, aLog->Count(Message_Fail)) << aLog->Dump();
    TDF_LabelSequence aRoots;
    aDoc->ShapeTool()->GetFreeShapes(aRoots);
    EXPECT_TRUE(aRoots.IsEmpty());
  }
}
