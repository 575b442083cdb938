// Buffers through GltfReaderContext: external files, shared streams, base64
// data and the sample files' variants of one model.

#include "import/gltf/GltfReaderContext.h"

#include "support/GltfContextKit.h"
#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <utility>

using namespace GltfContextKit;
using GltfTest::ContextRun;
using GltfTest::errorPrefix;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

TEST(GltfReaderContext, BufferFilesMustBeRegular)
{
  TempDir aDir;
  const std::string aFifo = aDir / "pipe.bin";
  ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
  std::filesystem::create_symlink("/dev/zero", aDir / "zero.bin");
  aDir.MakeDir("folder.bin");
  const std::pair<const char*, const char*> aCases[] = {
    {"pipe.bin", "is not a regular file"}, {"zero.bin", "is not a regular file"}, {"folder.bin", "is a folder"}};
  for (const auto& [anUri, aWhat] : aCases)
  {
    SCOPED_TRACE(anUri);
    const std::string aPath =
      aDir.Write("m.gltf", gltfJson(acc(THE_VEC3), THE_VIEW, std::string(R"([{"uri":")") + anUri + "\"}]"));
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    ASSERT_TRUE(aRun.Parse());
    Handle(MeshData_Data) aMesh = newMesh();
    std::future<bool> aResult =
      std::async(std::launch::async, [&aRun, &aMesh] { return aRun.Read(aMesh, "0", GltfArrayType_Position); });
    EXPECT_TRUE(GltfTest::WaitOrUnblock(aResult, aFifo)) << "reading blocked";
    EXPECT_FALSE(aResult.get());
    EXPECT_TRUE(
      aLog->Has(Message_Fail, errorPrefix(aPath) + "Buffer '0' refers to '" + anUri + "', which " + aWhat + "."))
      << aLog->Dump();
  }
}

TEST(GltfReaderContext, SharesOneStreamAndOneDecodedBufferPerBuffer)
{
  // Sixty external buffers (more than the cache keeps open) and one
  // embedded buffer read by two accessors each: every read succeeds.
  TempDir aDir;
  std::string anAccs = "[";
  std::string aViews = "[";
  std::string aBuffers = "[";
  for (int anIter = 0; anIter < 60; ++anIter)
  {
    const std::string anId = std::to_string(anIter);
    aDir.Write("b" + anId + ".bin", THE_POS_BYTES);
    anAccs +=
      std::string(anIter ? "," : "") + R"({"bufferView":)" + anId + R"(,"componentType":5126,"count":3,"type":"VEC3"})";
    aViews += std::string(anIter ? "," : "") + R"({"buffer":)" + anId + "}";
    aBuffers += std::string(anIter ? "," : "") + R"({"uri":"b)" + anId + R"(.bin"})";
  }
  anAccs += R"(,{"bufferView":60,"componentType":5126,"count":3,"type":"VEC3"}])";
  aViews += R"(,{"buffer":60}])";
  aBuffers += R"(,{"uri":"data:application/octet-stream;base64,)" + GltfTest::Base64(THE_POS_BYTES) + "\"}]";
  const std::string aPath = aDir.Write("many.gltf", gltfJson(anAccs, aViews, aBuffers));
  ScopedRecorder aLog;
  ContextRun aRun(aPath);
  ASSERT_TRUE(aRun.Parse());
  for (int aPass = 0; aPass < 2; ++aPass)
  {
    for (int anIter = 0; anIter <= 60; ++anIter)
    {
      Handle(MeshData_Data) aMesh = newMesh();
      EXPECT_TRUE(aRun.Read(aMesh, std::to_string(anIter).c_str(), GltfArrayType_Position)) << anIter;
      EXPECT_EQ(THE_POS, flat(aMesh->Nodes));
    }
  }
  EXPECT_EQ(0u, aLog->Records().size()) << aLog->Dump();
}

TEST(GltfReaderContext, DecodesBase64)
{
  struct Case
  {
    std::string Text;
    std::vector<uint8_t> Bytes; // the whole buffer, zero tail included
    size_t Decoded;
  };
  const std::vector<Case> aCases = {
    {"QUJD", {65, 66, 67}, 3},
    {"QUI=", {65, 66, 0}, 2},
    {"QQ==", {65, 0, 0}, 1},
    {"QUJDRA", {65, 66, 67, 68}, 4},
    {"-_-_", {0xFB, 0xFF, 0xBF}, 3},
    {"+/+/", {0xFB, 0xFF, 0xBF}, 3},
    // A line break keeps its place in the group: the bytes after it shift.
    {"QU\nJD", {65, 9, 0}, 2},
    {"", {}, 0},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Text);
    size_t aDecoded = 99;
    Handle(NCollection_Buffer) aBuffer =
      GltfReaderContext::decodeBase64(aCase.Text.data(), aCase.Text.size(), &aDecoded);
    ASSERT_FALSE(aBuffer.IsNull());
    EXPECT_EQ(aCase.Decoded, aDecoded);
    ASSERT_EQ(aCase.Bytes.size(), size_t(aBuffer->Size()));
    EXPECT_EQ(aCase.Bytes, std::vector<uint8_t>(aBuffer->Data(), aBuffer->Data() + aBuffer->Size()));
  }
}

TEST(GltfReaderContext, BoxTexturedVariantsGiveIdenticalArrays)
{
  GLTF_TEST_NEED_SAMPLES();
  const std::string& aRoot = GltfTest::SampleRoot();
  const std::vector<std::string> aFiles = {
    "glTF/BoxTextured-glTF-Binary/BoxTextured.glb",     "glTF/BoxTextured-glTF-Embedded/BoxTextured.gltf",
    "glTF/BoxTextured-glTF/BoxTextured.gltf",           "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
    "glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf", "glTF2/BoxTextured-glTF/BoxTextured.gltf"};
  std::vector<std::vector<float>> aReference;
  std::vector<int> aRefTriangles;
  for (const std::string& aFile : aFiles)
  {
    SCOPED_TRACE(aFile);
    ScopedRecorder aLog;
    ContextRun aRun(aRoot + aFile, 1000.0);
    ASSERT_TRUE(aRun.Parse()) << aLog->Dump();
    // The first primitive of the only mesh, attributes before indices.
    const GltfRootIndex& aMeshes = aRun.Context->rootIndex(GltfRootElement_Meshes);
    ASSERT_EQ(1, aMeshes.Children.Extent());
    NCollection_DataMap<TCollection_AsciiString, const rapidjson::Value*>::Iterator aMeshIter(aMeshes.Children);
    const GltfReaderContext::JsonValue* aPrims = GltfReaderContext::objectMember(aMeshIter.Value(), "primitives");
    ASSERT_NE(nullptr, aPrims);
    const GltfReaderContext::JsonValue& aPrim = (*aPrims)[0];
    Handle(MeshData_Data) aMesh = newMesh();
    for (const auto& anAttr : aPrim["attributes"].GetObject())
    {
      const TCollection_AsciiString anId = GltfReaderContext::idText(&anAttr.value);
      ASSERT_TRUE(aRun.Read(aMesh, anId.ToCString(), GltfReaderContext::parseArrayType(anAttr.name.GetString())));
    }
    ASSERT_TRUE(aRun.Read(aMesh, GltfReaderContext::idText(&aPrim["indices"]).ToCString(), GltfArrayType_Indices));
    EXPECT_EQ(0u, aLog->Records().size()) << aLog->Dump();
    EXPECT_EQ(24, aMesh->Nodes.Length());
    EXPECT_EQ(12, aMesh->Elements.Length());
    const std::vector<std::vector<float>> anArrays = {flat(aMesh->Nodes), flat(aMesh->Normals), flat(aMesh->TexCoords)};
    if (aReference.empty())
    {
      aReference = anArrays;
      aRefTriangles = flat(aMesh->Elements);
      EXPECT_EQ(500.0f, *std::max_element(aReference[0].begin(), aReference[0].end()));
    }
    else
    {
      EXPECT_EQ(aReference, anArrays);
      EXPECT_EQ(aRefTriangles, flat(aMesh->Elements));
    }
  }
}
