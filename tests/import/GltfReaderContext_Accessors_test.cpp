// Accessors read into a mesh through GltfReaderContext: component types,
// strides, sources and the failures of accessors, bufferViews and buffers.

#include "import/gltf/GltfReaderContext.h"

#include "support/GltfContextKit.h"
#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GltfContextKit;
using GltfTest::BinChunk;
using GltfTest::Bytes;
using GltfTest::ContextRun;
using GltfTest::errorPrefix;
using GltfTest::Glb;
using GltfTest::JsonChunk;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

TEST(GltfReaderContext, ReadsAccessorsIntoTheMesh)
{
  // The table is long: rows that read and rows refused with a message.
  std::vector<AccessorCase> aCases = AccessorReadCases();
  const std::vector<AccessorCase> aRefused = AccessorMessageCases();
  aCases.insert(aCases.end(), aRefused.begin(), aRefused.end());

  TempDir aDir;
  int anIndex = 0;
  for (const AccessorCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aSub = "case" + std::to_string(anIndex++);
    const std::string aPath = aDir.Write(aSub + "/model.gltf", fileFor(aCase));
    if (!aCase.External.empty())
    {
      aDir.Write(aSub + "/data.bin", aCase.External);
    }
    ScopedRecorder aLog;
    ContextRun aRun(aPath, aCase.Scale);
    ASSERT_TRUE(aRun.Parse()) << aLog->Dump();
    Handle(MeshData_Data) aMesh = newMesh();
    if (aCase.Type == GltfArrayType_Indices)
    {
      addNodes(aMesh, 4);
    }
    EXPECT_EQ(aCase.Result, aRun.Read(aMesh, "0", aCase.Type));
    if (aCase.Message.empty())
    {
      EXPECT_EQ(0u, aLog->Records().size()) << aLog->Dump();
    }
    else
    {
      EXPECT_TRUE(aLog->Has(Message_Fail, errorPrefix(aPath) + aCase.Message)) << aLog->Dump();
      EXPECT_EQ(1u, aLog->Records().size()) << aLog->Dump();
    }
    if (!aCase.Result)
    {
      // A refused accessor sizes nothing.
      EXPECT_EQ(aCase.Type == GltfArrayType_Indices ? 4 : 0, aMesh->Nodes.Length());
      EXPECT_EQ(0, aMesh->Normals.Length() + aMesh->TexCoords.Length() + aMesh->Elements.Length());
      continue;
    }
    switch (aCase.Type)
    {
    case GltfArrayType_Position:
      EXPECT_EQ(aCase.Values, flat(aMesh->Nodes));
      break;
    case GltfArrayType_Normal:
      EXPECT_EQ(aCase.Values, flat(aMesh->Normals));
      break;
    case GltfArrayType_TCoord0:
      EXPECT_EQ(aCase.Values, flat(aMesh->TexCoords));
      break;
    case GltfArrayType_Indices:
      EXPECT_EQ(aCase.Triangles, flat(aMesh->Elements));
      break;
    default:
      EXPECT_EQ(0,
                aMesh->Nodes.Length() + aMesh->Normals.Length() + aMesh->TexCoords.Length() + aMesh->Elements.Length());
      break;
    }
  }
}

TEST(GltfReaderContext, NonFloatPositionsLeaveEveryTriangleInvalid)
{
  TempDir aDir;
  const std::string aJson = gltfJson(R"([{"bufferView":0,"componentType":5123,"count":3,"type":"VEC3"},)"
                                     R"({"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"}])",
                                     R"([{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36}])", THE_BUFFER);
  const std::string aPath = aDir.Write(
    "m.glb", Glb({JsonChunk(aJson), BinChunk(THE_POS_BYTES + Bytes(std::vector<uint16_t>{0, 1, 2, 2, 1, 0}))}));
  ScopedRecorder aLog;
  ContextRun aRun(aPath);
  ASSERT_TRUE(aRun.Parse());
  Handle(MeshData_Data) aMesh = newMesh();
  EXPECT_TRUE(aRun.Read(aMesh, "0", GltfArrayType_Position));
  EXPECT_TRUE(aRun.Read(aMesh, "1", GltfArrayType_Indices));
  EXPECT_EQ(0, aMesh->Nodes.Length());
  EXPECT_EQ(0, aMesh->Elements.Length());
  EXPECT_EQ(1, aLog->Count(Message_Fail)) << aLog->Dump();
  EXPECT_TRUE(aLog->Has(Message_Fail, errorPrefix(aPath) + "Buffer '0' refers to invalid indices."));
}

TEST(GltfReaderContext, ASecondAccessorReplacesTheVectorWhateverItsBlocks)
{
  // The first read fixes the block size at 3: the second, longer one spans
  // many blocks and must still land entry by entry, packed or strided.
  for (const bool isStrided : {false, true})
  {
    SCOPED_TRACE(isStrided ? "strided" : "packed");
    TempDir aDir;
    const std::string aSecond = isStrided ? manyInterleaved() : Bytes(manyPositions(1.0));
    const std::string aJson =
      gltfJson("[{" + THE_VEC3 + "}," + R"({"bufferView":1,"componentType":5126,"type":"VEC3","count":)"
                 + std::to_string(THE_NB_MANY) + (isStrided ? R"(,"byteStride":24)" : "") + "}]",
               R"([{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36}])", THE_BUFFER);
    const std::string aPath = aDir.Write("m.glb", Glb({JsonChunk(aJson), BinChunk(THE_POS_BYTES + aSecond)}));
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    ASSERT_TRUE(aRun.Parse());
    Handle(MeshData_Data) aMesh = newMesh();
    ASSERT_TRUE(aRun.Read(aMesh, "0", GltfArrayType_Position));
    ASSERT_EQ(3, aMesh->Nodes.BlockSize());
    ASSERT_TRUE(aRun.Read(aMesh, "1", GltfArrayType_Position)) << aLog->Dump();
    EXPECT_EQ(manyPositions(1.0), flat(aMesh->Nodes));
    EXPECT_EQ(0u, aLog->Records().size()) << aLog->Dump();
  }
}

TEST(GltfReaderContext, HugeCountAllocatesNothing)
{
  TempDir aDir;
  const std::string aPath =
    aDir.Write("huge.glb",
               Glb({JsonChunk(gltfJson(acc(R"("bufferView":0,"componentType":5125,"count":6000000000,"type":"SCALAR")"),
                                       THE_VIEW, THE_BUFFER)),
                    BinChunk(THE_POS_BYTES)}));
  ScopedRecorder aLog;
  ContextRun aRun(aPath);
  ASSERT_TRUE(aRun.Parse());
  Handle(MeshData_Data) aMesh = newMesh();
  addNodes(aMesh, 4);
  const double aPeakBefore = peakResidentMiB();
  EXPECT_FALSE(aRun.Read(aMesh, "0", GltfArrayType_Indices));
  const double aPeakAfter = peakResidentMiB();
  EXPECT_TRUE(aLog->Has(Message_Fail, errorPrefix(aPath) + "Buffer '0' reading error.")) << aLog->Dump();
  EXPECT_EQ(0, aMesh->Elements.Length());
  EXPECT_LT(aPeakAfter - aPeakBefore, 64.0);
}
