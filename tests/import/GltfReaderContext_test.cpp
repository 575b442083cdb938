// The glTF container, JSON document, root index, asset metadata, accessors,
// bufferViews, buffers and binary data, driven through GltfReaderContext.

#include "import/gltf/GltfMeshArena.h"
#include "import/gltf/GltfReaderContext.h"

#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <OSD_MemInfo.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using GltfTest::BinChunk;
using GltfTest::Bytes;
using GltfTest::ContextRun;
using GltfTest::errorPrefix;
using GltfTest::Glb;
using GltfTest::Gltf1Binary;
using GltfTest::JsonChunk;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{

  const std::string THE_MIN_JSON = R"({"asset":{"version":"2.0"}})";

  //! The mandatory root members around the given accessors, bufferViews and buffers.
  std::string gltfJson(const std::string& theAccessors, const std::string& theViews, const std::string& theBuffers)
  {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[]}],"nodes":[],"meshes":[],)"
           R"("accessors":)"
           + theAccessors + R"(,"bufferViews":)" + theViews + R"(,"buffers":)" + theBuffers + "}";
  }

  Handle(MeshData_Data) newMesh() { return new MeshData_Data(MeshData_Data::AllocStrategy_Preset); }

  //! Gives the mesh theNb nodes at (i, 0, 0).
  void addNodes(const Handle(MeshData_Data)& theMesh, int theNb)
  {
    for (int anIter = 0; anIter < theNb; ++anIter)
    {
      theMesh->Nodes.SetValue(anIter, MeshData_Data::Vec3f(float(anIter), 0.0f, 0.0f));
    }
  }

  std::vector<float> flat(const MeshData_DataVector<MeshData_Data::Vec3f>& theVec)
  {
    std::vector<float> aRes;
    for (int anIter = 0; anIter < theVec.Length(); ++anIter)
    {
      for (int aComp = 0; aComp < 3; ++aComp)
      {
        aRes.push_back(theVec.Value(anIter)[aComp]);
      }
    }
    return aRes;
  }

  std::vector<float> flat(const MeshData_DataVector<MeshData_Data::Vec2f>& theVec)
  {
    std::vector<float> aRes;
    for (int anIter = 0; anIter < theVec.Length(); ++anIter)
    {
      aRes.push_back(theVec.Value(anIter).x());
      aRes.push_back(theVec.Value(anIter).y());
    }
    return aRes;
  }

  //! Triangles as three indices each; a fourth index other than -1 shows as 99.
  std::vector<int> flat(const MeshData_DataVector<MeshData_Data::Vec4i>& theVec)
  {
    std::vector<int> aRes;
    for (int anIter = 0; anIter < theVec.Length(); ++anIter)
    {
      const MeshData_Data::Vec4i& anElem = theVec.Value(anIter);
      aRes.insert(aRes.end(), {anElem[0], anElem[1], anElem[2]});
      if (anElem[3] != -1)
      {
        aRes.push_back(99);
      }
    }
    return aRes;
  }

  //! Peak resident size of the process so far, in MiB.
  double peakResidentMiB()
  {
    OSD_MemInfo aMem(false);
    aMem.SetActive(OSD_MemInfo::MemWorkingSetPeak, true);
    aMem.Update();
    return aMem.ValuePreciseMiB(OSD_MemInfo::MemWorkingSetPeak);
  }

} // namespace

// ---------------------------------------------------------------------------
// Container and JSON document

namespace
{
  struct ContainerCase
  {
    const char* Name;
    std::string Bytes;
    //! Expected message after "File '<path>'"; empty: none.
    std::string Message;
    Message_Gravity Gravity;
    bool Result;
    bool Binary;
    int64_t BodyOffset;
  };
} // namespace

TEST(GltfReaderContext, TellsContainersApartAndReportsBrokenOnes)
{
  const std::string aJson = R"({"asset":{"version":"1.0"}})"; // 27 bytes
  const std::string aPadded = aJson + " ";                    // 28 bytes, a multiple of 4
  GltfTest::Chunk aLongJson = JsonChunk(aJson);
  aLongJson.LengthField = 100000;
  const std::vector<ContainerCase> aCases = {
    {"text with junk after the root", aJson + " x",
     "' defines invalid JSON document!\nThe document root must not follow by other values.", Message_Fail, false, false,
     0},
    {"GLB with junk after the JSON value", Glb({JsonChunk(aJson + " x")}), "", Message_Fail, true, true, 0},
    {"empty file", "", "' is empty!", Message_Fail, false, false, 0},
    {"white space only", std::string(40, ' ') + "\n\t", "' is empty!", Message_Fail, false, false, 0},
    {"five bytes of an object", "{\"a\":", "' is empty!", Message_Fail, false, false, 0},
    {"text glTF", aJson, "", Message_Fail, true, false, 0},
    {"version 3 reads as 2", Glb({JsonChunk(aJson)}, 3), "' is written using unknown version 3!", Message_Warning, true,
     true, 0},
    {"JSON-only GLB", Glb({JsonChunk(aJson)}), "", Message_Fail, true, true, 0},
    {"GLB with BIN before JSON", Glb({BinChunk("abcdefgh"), JsonChunk(aJson)}), "", Message_Fail, true, true, 20},
    {"GLB with JSON then BIN", Glb({JsonChunk(aJson), BinChunk("abcd")}), "", Message_Fail, true, true, 20 + 28 + 8},
    {"GLB JSON chunk length past the end", Glb({aLongJson}), "", Message_Fail, true, true, 0},
    {"GLB without JSON chunk", Glb({BinChunk("abcd")}), "' defines invalid JSON document!\nInvalid value.",
     Message_Fail, false, true, 20},
    {"GLB chunk header cut short", "glTF" + GltfTest::U32(2) + GltfTest::U32(100) + GltfTest::U32(5),
     "' is written using unsupported format!", Message_Fail, false, true, 0},
    {"glTF 1.0 binary, length 19", Gltf1Binary(aPadded, "body", 0, 19), "' has broken glTF format!", Message_Fail,
     false, true, 0},
    {"glTF 1.0 binary, length 20", Gltf1Binary(aPadded, "body", 0, 20), "", Message_Fail, true, true, 20 + 28},
    {"glTF 1.0 binary, content format 1", Gltf1Binary(aPadded, "body", 1),
     "' is written using unsupported Scene format!", Message_Fail, false, true, 48},
    {"byte-order mark", "\xEF\xBB\xBF" + aJson, "' defines invalid JSON document!\nInvalid value.", Message_Fail, false,
     false, 0},
  };
  TempDir aDir;
  int anIndex = 0;
  for (const ContainerCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = aDir.Write("c" + std::to_string(anIndex++) + ".gltf", aCase.Bytes);
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    EXPECT_EQ(aCase.Result, aRun.Context->parseFile());
    if (aCase.Message.empty())
    {
      EXPECT_EQ(0u, aLog->Records().size()) << aLog->Dump();
    }
    else
    {
      EXPECT_TRUE(aLog->Has(aCase.Gravity, "File '" + aPath + aCase.Message)) << aLog->Dump();
      EXPECT_EQ(1u, aLog->Records().size()) << aLog->Dump();
    }
    if (aCase.Result)
    {
      EXPECT_TRUE(aRun.Context->document().IsObject());
      EXPECT_EQ(aCase.Binary, aRun.Context->isBinary());
      EXPECT_EQ(aCase.BodyOffset, aRun.Context->binaryBodyOffset());
    }
  }
}

TEST(GltfReaderContext, OpensRegularFilesOnly)
{
  TempDir aDir;
  const std::string aFifo = aDir / "pipe.gltf";
  ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
  const std::string aLink = aDir / "zero.gltf";
  std::filesystem::create_symlink("/dev/zero", aLink);
  const std::string aSubDir = aDir.MakeDir("folder.gltf");

  for (const std::string& aPath : {aFifo, aLink, aSubDir, aDir / "missing.gltf"})
  {
    SCOPED_TRACE(aPath);
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    // A FIFO would block the worker for good: run under a time-out and
    // release a blocked reader by opening the other end.
    std::future<bool> aResult = std::async(std::launch::async, [&aRun] { return aRun.Context->parseFile(); });
    EXPECT_TRUE(GltfTest::WaitOrUnblock(aResult, aFifo)) << "reading blocked";
    EXPECT_FALSE(aResult.get());
    EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + aPath + "' is not found!")) << aLog->Dump();
  }
}

TEST(GltfReaderContext, ReportsEachJsonSyntaxError)
{
  const std::vector<std::pair<std::string, std::string>> aCases = {
    {R"({} {})", "The document root must not follow by other values"},
    {R"({"a":tru})", "Invalid value"},
    {R"({1:2})", "Missing a name for object member"},
    {R"({"a" 1})", "Missing a colon after a name of object member"},
    {R"({"a":1 "b":2})", "Missing a comma or '}' after an object member"},
    {R"([1 2])", "Missing a comma or ']' after an array element"},
    {R"(["\u12G4"])", "Incorrect hex digit after \\u escape in string"},
    {R"(["\uD800x"])", "The surrogate pair in string is invalid"},
    {R"(["\q"])", "Invalid escape character in string"},
    {R"(["abc)", "Missing a closing quotation mark in string"},
    {R"([1e400])", "Number is too big to be stored in double"},
    {R"([1.])", "Miss fraction part in number"},
    {R"([1e])", "Miss exponent in number"},
  };
  TempDir aDir;
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.first);
    // Leading blanks keep short inputs above the 12-byte header read.
    const std::string aPath = aDir.Write("e.gltf", std::string(12, ' ') + aCase.first);
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    EXPECT_FALSE(aRun.Context->parseFile());
    EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + aPath + "' defines invalid JSON document!\n" + aCase.second + "."))
      << aLog->Dump();
  }
}

TEST(GltfReaderContext, DeepNestingNeitherOverflowsTheStackNorFails)
{
  TempDir aDir;
  const size_t aDepth = 2 * 1024 * 1024;
  {
    const std::string aPath = aDir.Write("open.gltf", std::string(aDepth, '['));
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    EXPECT_FALSE(aRun.Context->parseFile());
    EXPECT_TRUE(aLog->HasSubstring(Message_Fail, "' defines invalid JSON document!\n")) << aLog->Dump();
  }
  {
    // Valid but not an object: parsed, then refused by the root pass.
    const std::string aPath = aDir.Write("closed.glb", std::string(aDepth, '[') + std::string(aDepth, ']'));
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    EXPECT_TRUE(aRun.Context->parseFile());
    EXPECT_FALSE(aRun.Context->parseRoot());
    EXPECT_TRUE(aLog->Has(Message_Fail, errorPrefix(aPath) + "Member 'asset' is not found.")) << aLog->Dump();
  }
}

// ---------------------------------------------------------------------------
// Root index and asset

TEST(GltfReaderContext, RootNeedsEveryMandatoryMember)
{
  const char* const aNames[] = {"asset", "scenes", "scene", "nodes", "meshes", "accessors", "bufferViews", "buffers"};
  const char* const aValues[] = {R"({"version":"1.0"})", R"({"s":{}})", R"("s")", "{}", "{}", "{}", "{}", "{}"};
  TempDir aDir;
  for (int aMissing = -1; aMissing < 8; ++aMissing)
  {
    SCOPED_TRACE(aMissing);
    std::string aJson = "{";
    for (int anIter = 0; anIter < 8; ++anIter)
    {
      if (anIter != aMissing)
      {
        aJson += std::string(aJson.size() > 1 ? "," : "") + "\"" + aNames[anIter] + "\":" + aValues[anIter];
      }
    }
    aJson += "}";
    const std::string aPath = aDir.Write("r.gltf", aJson);
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    ASSERT_TRUE(aRun.Context->parseFile());
    EXPECT_EQ(aMissing < 0, aRun.Context->parseRoot());
    if (aMissing >= 0)
    {
      EXPECT_TRUE(aLog->Has(Message_Fail, errorPrefix(aPath) + "Member '" + aNames[aMissing] + "' is not found."))
        << aLog->Dump();
    }
    EXPECT_EQ(aMissing < 0 ? 0 : 1, aLog->Count(Message_Fail));
  }

  // glTF 2.0 (scenes in an array) may leave the default scene out: a warning,
  // not a failure; glTF 1.0 may not.
  for (const char* aScenes : {"[{}]", "{\"s\":{}}"})
  {
    SCOPED_TRACE(aScenes);
    const std::string aPath = aDir.Write("noscene.gltf", std::string(R"({"asset":{},"scenes":)") + aScenes
                                                           + R"(,"nodes":[],"meshes":[],"accessors":[],)"
                                                             R"("bufferViews":[],"buffers":[]})");
    const bool isArray = aScenes[0] == '[';
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    ASSERT_TRUE(aRun.Context->parseFile());
    EXPECT_EQ(isArray, aRun.Context->parseRoot());
    EXPECT_EQ(isArray ? 1 : 0, aLog->Count(Message_Warning));
    EXPECT_EQ(isArray ? 0 : 1, aLog->Count(Message_Fail));
    EXPECT_EQ(isArray, aLog->Has(Message_Warning, "File '" + aPath + "' defines no default scene: scene 0 is read."));
  }

  // A root that is not an object lacks "asset".
  const std::string aPath = aDir.Write("array.gltf", "[1, 2, 3, 4, 5, 6]");
  ScopedRecorder aLog;
  ContextRun aRun(aPath);
  ASSERT_TRUE(aRun.Context->parseFile());
  EXPECT_FALSE(aRun.Context->parseRoot());
  EXPECT_TRUE(aLog->Has(Message_Fail, errorPrefix(aPath) + "Member 'asset' is not found.")) << aLog->Dump();
}

TEST(GltfReaderContext, IndexesDictionariesAndArraysByIdText)
{
  TempDir aDir;
  const std::string aPath = aDir.Write(
    "idx.gltf", R"({"asset":{},"scenes":{},"scene":"s","meshes":{},"accessors":{},"bufferViews":{},"buffers":{},)"
                R"("nodes":{"a":{"name":"first"},"b":{},"a":{"name":"second"},"a":{"name":"third"}},)"
                R"("nodes":{"c":{}},"images":[{"uri":"x"},{"uri":"y"}]})");
  ScopedRecorder aLog;
  ContextRun aRun(aPath);
  ASSERT_TRUE(aRun.Parse()) << aLog->Dump();

  // A repeated key warns once per repetition and keeps the last value; a
  // second root member of the same name is ignored silently.
  EXPECT_EQ(2, aLog->Count(Message_Warning));
  EXPECT_TRUE(aLog->Has(Message_Warning, "Invalid glTF syntax - key 'a' is already defined in 'nodes'."));
  const GltfReaderContext::JsonValue* aNode = aRun.Context->findChild(GltfRootElement_Nodes, "a");
  ASSERT_NE(nullptr, aNode);
  EXPECT_STREQ("third", (*aNode)["name"].GetString());
  EXPECT_EQ(nullptr, aRun.Context->findChild(GltfRootElement_Nodes, "c"));
  EXPECT_EQ(2, aRun.Context->rootIndex(GltfRootElement_Nodes).Children.Extent());

  ASSERT_NE(nullptr, aRun.Context->findChild(GltfRootElement_Images, "1"));
  EXPECT_STREQ("y", (*aRun.Context->findChild(GltfRootElement_Images, "1"))["uri"].GetString());

  // Ids: strings and 32-bit integers; anything else finds nothing.
  rapidjson::Document anIds;
  anIds.Parse(R"(["a", 1, 1.0, 3000000000, -2, null])");
  EXPECT_STREQ("a", GltfReaderContext::idText(&anIds[0]).ToCString());
  EXPECT_STREQ("1", GltfReaderContext::idText(&anIds[1]).ToCString());
  EXPECT_STREQ("", GltfReaderContext::idText(&anIds[2]).ToCString());
  EXPECT_STREQ("", GltfReaderContext::idText(&anIds[3]).ToCString());
  EXPECT_STREQ("-2", GltfReaderContext::idText(&anIds[4]).ToCString());
  EXPECT_EQ(nullptr, aRun.Context->findChild(GltfRootElement_Images, &anIds[2]));
  EXPECT_NE(nullptr, aRun.Context->findChild(GltfRootElement_Images, &anIds[1]));
}

TEST(GltfReaderContext, AssetFillsMetadataBesideExistingEntries)
{
  TempDir aDir;
  const std::string aPath =
    aDir.Write("asset.gltf", R"({"asset":{"generator":"Gen 1","copyright":"ACME"},"scene":0,"scenes":[],"nodes":[],)"
                             R"("meshes":[],"accessors":[],"bufferViews":[],"buffers":[]})");
  struct Case
  {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Before;
    const char* Origin;
    const char* Comments;
  };
  const std::vector<Case> aCases = {
    {"empty metadata", {}, "Gen 1", "glTF copyright: ACME"},
    {"existing entries",
     {{"Originating system", "Other"}, {"Comments", "note"}},
     "Other",
     "note\nglTF copyright: ACME"},
    {"empty comments", {{"Comments", ""}}, "Gen 1", "glTF copyright: ACME"},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    ContextRun aRun(aPath);
    for (const auto& anEntry : aCase.Before)
    {
      aRun.Metadata->Add(anEntry.first, new TCollection_HAsciiString(anEntry.second));
    }
    ASSERT_TRUE(aRun.Parse());
    aRun.Context->parseAsset();
    EXPECT_STREQ(aCase.Origin, aRun.Metadata->FindFromKey("Originating system")->ToCString());
    EXPECT_STREQ(aCase.Comments, aRun.Metadata->FindFromKey("Comments")->ToCString());
    EXPECT_EQ(2, aRun.Metadata->Extent());
  }
}

// ---------------------------------------------------------------------------
// Accessors, bufferViews and buffers

namespace
{
  enum class Container
  {
    Text,
    Glb,
    Gltf1Binary
  };

  struct AccessorCase
  {
    const char* Name;
    //! Root members "accessors", "bufferViews" and "buffers" (accessor "0" is read).
    std::string Accessors;
    std::string Views;
    std::string Buffers;
    Container Kind;
    //! Binary body; "data.bin" beside the file.
    std::string Body;
    std::string External;
    GltfArrayType Type;
    double Scale;
    bool Result;
    //! Expected failure after the error prefix; empty: no message at all.
    std::string Message;
    //! Expected content of the vector the type fills (three indices a triangle).
    std::vector<float> Values;
    std::vector<int> Triangles;
  };

  const std::vector<float> THE_POS = {1, 2, 3, 4, 5, 6, 7, 8, 9.5f};
  const std::string THE_POS_BYTES = Bytes(THE_POS);
  const std::string THE_VIEW = R"([{"buffer":0,"byteLength":36}])";
  const std::string THE_BUFFER = R"([{"byteLength":36}])";

  std::string acc(const std::string& theMembers) { return "[{" + theMembers + "}]"; }
  const std::string THE_VEC3 = R"("bufferView":0,"componentType":5126,"count":3,"type":"VEC3")";

  //! Positions and normals interleaved: p0 n0 p1 n1 p2 n2.
  std::string interleaved() { return Bytes(std::vector<float>{1, 2, 3, 0, 0, 1, 4, 5, 6, 0, 1, 0, 7, 8, 9, 1, 0, 0}); }

  //! Enough interleaved positions and normals that reading them takes several
  //! reads of the chunk buffer (a row of 24 bytes never divides it evenly).
  const int THE_NB_MANY = 3 * GltfReaderContext::GltfChunkReader::THE_BUFFER_SIZE / 24 + 5;

  //! p_i = (i, i + 0.25, -i), n_i = (0, 0, 1), interleaved.
  std::string manyInterleaved()
  {
    std::vector<float> aValues;
    for (int anIter = 0; anIter < THE_NB_MANY; ++anIter)
    {
      const float aPos[6] = {float(anIter), float(anIter) + 0.25f, -float(anIter), 0, 0, 1};
      aValues.insert(aValues.end(), aPos, aPos + 6);
    }
    return Bytes(aValues);
  }

  std::vector<float> manyPositions(double theScale)
  {
    std::vector<float> aValues;
    for (int anIter = 0; anIter < THE_NB_MANY; ++anIter)
    {
      for (const float aCoord : {float(anIter), float(anIter) + 0.25f, -float(anIter)})
      {
        aValues.push_back(float(double(aCoord) * theScale));
      }
    }
    return aValues;
  }

  //! Triangle i is (i % 4, (i + 1) % 4, (i + 2) % 4), over several chunk buffers.
  std::vector<uint32_t> manyIndices()
  {
    std::vector<uint32_t> anIndices;
    for (int anIter = 0; anIter < THE_NB_MANY; ++anIter)
    {
      for (int aCorner = 0; aCorner < 3; ++aCorner)
      {
        anIndices.push_back(uint32_t((anIter + aCorner) % 4));
      }
    }
    return anIndices;
  }

  std::vector<int> asInts(const std::vector<uint32_t>& theValues)
  {
    return std::vector<int>(theValues.begin(), theValues.end());
  }

  std::string manyAccessor(const char* theMembers)
  {
    return acc(R"("bufferView":0,"componentType":5126,"count":)" + std::to_string(THE_NB_MANY) + theMembers);
  }

  std::string fileFor(const AccessorCase& theCase)
  {
    const std::string aJson = theCase.Kind == Container::Gltf1Binary
                                ? R"({"asset":{},"scene":"s","scenes":{},"nodes":{},"meshes":{},"accessors":)"
                                    + theCase.Accessors + R"(,"bufferViews":)" + theCase.Views + R"(,"buffers":)"
                                    + theCase.Buffers + "}"
                                : gltfJson(theCase.Accessors, theCase.Views, theCase.Buffers);
    switch (theCase.Kind)
    {
    case Container::Text:
      return aJson;
    case Container::Glb:
      return Glb({JsonChunk(aJson), BinChunk(theCase.Body)});
    case Container::Gltf1Binary:
      return Gltf1Binary(aJson, theCase.Body);
    }
    return aJson;
  }
} // namespace

TEST(GltfReaderContext, ReadsAccessorsIntoTheMesh)
{
  const std::string aB64 = "data:application/octet-stream;base64,";
  const std::vector<AccessorCase> aCases = {
    // Rows that are read.
    {"positions",
     acc(THE_VEC3),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     true,
     "",
     THE_POS,
     {}},
    {"positions into mm",
     acc(THE_VEC3),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1000.0,
     true,
     "",
     {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9500},
     {}},
    {"normals are not scaled",
     acc(THE_VEC3),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Normal,
     1000.0,
     true,
     "",
     THE_POS,
     {}},
    {"uv flips v",
     acc(R"("bufferView":0,"componentType":5126,"count":2,"type":"VEC2")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     Bytes(std::vector<float>{0.25f, 0.25f, 1, 0}),
     "",
     GltfArrayType_TCoord0,
     1.0,
     true,
     "",
     {0.25f, 0.75f, 1, 1},
     {}},
    {"8-bit indices",
     acc(R"("bufferView":0,"componentType":5121,"count":6,"type":"SCALAR")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     Bytes(std::vector<uint8_t>{0, 1, 2, 2, 3, 0}),
     "",
     GltfArrayType_Indices,
     1.0,
     true,
     "",
     {},
     {0, 1, 2, 2, 3, 0}},
    {"16-bit indices",
     acc(R"("bufferView":0,"componentType":5123,"count":6,"type":"SCALAR")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     Bytes(std::vector<uint16_t>{0, 1, 2, 2, 3, 0}),
     "",
     GltfArrayType_Indices,
     1.0,
     true,
     "",
     {},
     {0, 1, 2, 2, 3, 0}},
    {"32-bit indices",
     acc(R"("bufferView":0,"componentType":5125,"count":6,"type":"SCALAR")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     Bytes(std::vector<uint32_t>{0, 1, 2, 2, 3, 0}),
     "",
     GltfArrayType_Indices,
     1.0,
     true,
     "",
     {},
     {0, 1, 2, 2, 3, 0}},
    {"count 7 gives two triangles",
     acc(R"("bufferView":0,"componentType":5123,"count":7,"type":"SCALAR")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     Bytes(std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 77}),
     "",
     GltfArrayType_Indices,
     1.0,
     true,
     "",
     {},
     {0, 1, 2, 2, 3, 0}},
    {"count 2 gives none",
     acc(R"("bufferView":0,"componentType":5123,"count":2,"type":"SCALAR")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     Bytes(std::vector<uint16_t>{0, 1}),
     "",
     GltfArrayType_Indices,
     1.0,
     true,
     "",
     {},
     {}},
    {"bad triangles dropped with one message",
     acc(R"("bufferView":0,"componentType":5123,"count":12,"type":"SCALAR")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     Bytes(std::vector<uint16_t>{0, 1, 2, 0, 1, 9, 9, 9, 9, 3, 2, 1}),
     "",
     GltfArrayType_Indices,
     1.0,
     true,
     "Buffer '0' refers to invalid indices.",
     {},
     {0, 1, 2, 3, 2, 1}},
    {"non-float positions read nothing",
     acc(R"("bufferView":0,"componentType":5123,"count":3,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     true,
     "",
     {},
     {}},
    {"colours read nothing",
     acc(THE_VEC3),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Color,
     1.0,
     true,
     "",
     {},
     {}},
    {"byteOffset 4.9 is 4",
     acc(THE_VEC3 + R"(,"byteOffset":4.9)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     "abcd" + THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     true,
     "",
     THE_POS,
     {}},
    {"offsets of accessor and view add up",
     acc(THE_VEC3 + R"(,"byteOffset":4)"),
     R"([{"buffer":0,"byteOffset":8}])",
     THE_BUFFER,
     Container::Glb,
     "abcdefghijkl" + THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     true,
     "",
     THE_POS,
     {}},
    {"byteStride 12.0 counts as not given",
     acc(R"("bufferView":0,"componentType":5126,"count":2,"type":"VEC2","byteStride":12.0)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     Bytes(std::vector<float>{1, 1, 2, 0}),
     "",
     GltfArrayType_TCoord0,
     1.0,
     true,
     "",
     {1, 0, 2, 1},
     {}},
    // Strides.
    {"bufferView stride 24: positions",
     acc(THE_VEC3),
     R"([{"buffer":0,"byteStride":24}])",
     THE_BUFFER,
     Container::Glb,
     interleaved(),
     "",
     GltfArrayType_Position,
     1.0,
     true,
     "",
     {1, 2, 3, 4, 5, 6, 7, 8, 9},
     {}},
    {"bufferView stride 24: normals end the data",
     acc(THE_VEC3 + R"(,"byteOffset":12)"),
     R"([{"buffer":0,"byteStride":24}])",
     THE_BUFFER,
     Container::Glb,
     interleaved(),
     "",
     GltfArrayType_Normal,
     1.0,
     true,
     "",
     {0, 0, 1, 0, 1, 0, 1, 0, 0},
     {}},
    {"glTF 1.0 interleaved normals",
     R"({"0":{"bufferView":"v","componentType":5126,"count":3,"type":"VEC3","byteOffset":12,"byteStride":24}})",
     R"({"v":{"buffer":"binary_glTF"}})",
     R"({"binary_glTF":{"uri":"data.bin"}})",
     Container::Gltf1Binary,
     interleaved(),
     "",
     GltfArrayType_Normal,
     1.0,
     true,
     "",
     {0, 0, 1, 0, 1, 0, 1, 0, 0},
     {}},
    {"glTF 1.0 interleaved, last normal cut short",
     R"({"0":{"bufferView":"v","componentType":5126,"count":3,"type":"VEC3","byteOffset":12,"byteStride":24}})",
     R"({"v":{"buffer":"binary_glTF"}})",
     R"({"binary_glTF":{}})",
     Container::Gltf1Binary,
     interleaved().substr(0, 68),
     "",
     GltfArrayType_Normal,
     1.0,
     false,
     "Buffer 'binary_glTF' reading error.",
     {},
     {}},
    {"interleaved positions over several chunks, scaled",
     manyAccessor(R"(,"type":"VEC3","byteStride":24)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     manyInterleaved(),
     "",
     GltfArrayType_Position,
     1000.0,
     true,
     "",
     manyPositions(1000.0),
     {}},
    {"packed data over several chunks",
     manyAccessor(R"(,"type":"VEC3","byteOffset":12)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     "abcdefghijkl" + Bytes(manyPositions(1.0)),
     "",
     GltfArrayType_Normal,
     1.0,
     true,
     "",
     manyPositions(1.0),
     {}},
    {"32-bit indices over several chunks",
     acc(R"("bufferView":0,"componentType":5125,"type":"SCALAR","count":)" + std::to_string(3 * THE_NB_MANY)),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     Bytes(manyIndices()),
     "",
     GltfArrayType_Indices,
     1.0,
     true,
     "",
     {},
     asInts(manyIndices())},
    {"stride below the element size",
     acc(THE_VEC3 + R"(,"byteStride":4)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' defines invalid byteStride.",
     {},
     {}},
    {"bufferView stride below the element size",
     acc(THE_VEC3),
     R"([{"buffer":0,"byteStride":8}])",
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' defines invalid byteStride.",
     {},
     {}},
    {"small stride on a row not read",
     acc(THE_VEC3 + R"(,"byteStride":4)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Joint,
     1.0,
     true,
     "",
     {},
     {}},
    // Sources.
    {"external file",
     acc(THE_VEC3),
     THE_VIEW,
     R"([{"uri":"data.bin"}])",
     Container::Text,
     "",
     THE_POS_BYTES,
     GltfArrayType_Position,
     1.0,
     true,
     "",
     THE_POS,
     {}},
    {"glTF 1.0 binary_glTF with a uri reads the body",
     R"({"0":{"bufferView":"v","componentType":5126,"count":3,"type":"VEC3"}})",
     R"({"v":{"buffer":"binary_glTF"}})",
     R"({"binary_glTF":{"uri":"data.bin"}})",
     Container::Gltf1Binary,
     THE_POS_BYTES,
     Bytes(std::vector<float>(9, 0.0f)),
     GltfArrayType_Position,
     1.0,
     true,
     "",
     THE_POS,
     {}},
    {"GLB buffer with a uri reads the file",
     acc(THE_VEC3),
     THE_VIEW,
     R"([{"uri":"data.bin"}])",
     Container::Glb,
     Bytes(std::vector<float>(9, 0.0f)),
     THE_POS_BYTES,
     GltfArrayType_Position,
     1.0,
     true,
     "",
     THE_POS,
     {}},
    {"base64 uri",
     acc(THE_VEC3),
     THE_VIEW,
     R"([{"uri":")" + aB64 + GltfTest::Base64(THE_POS_BYTES) + R"("}])",
     Container::Text,
     "",
     "",
     GltfArrayType_Position,
     1.0,
     true,
     "",
     THE_POS,
     {}},
    {"base64 uri of type gltf-buffer",
     acc(THE_VEC3),
     THE_VIEW,
     R"([{"uri":"data:application/gltf-buffer;base64,)" + GltfTest::Base64(THE_POS_BYTES) + R"("}])",
     Container::Text,
     "",
     "",
     GltfArrayType_Position,
     1.0,
     true,
     "",
     THE_POS,
     {}},
    // Messages of the accessor.
    {"no type",
     acc(R"("bufferView":0,"componentType":5126,"count":3)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' does not define type.",
     {},
     {}},
    {"unknown type",
     acc(R"("bufferView":0,"componentType":5126,"count":3,"type":"VEC5")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' has invalid type.",
     {},
     {}},
    {"no bufferView",
     acc(R"("componentType":5126,"count":3,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' does not define bufferView.",
     {},
     {}},
    {"componentType not an integer",
     acc(R"("bufferView":0,"componentType":5126.0,"count":3,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' does not define componentType.",
     {},
     {}},
    {"componentType 5124",
     acc(R"("bufferView":0,"componentType":5124,"count":3,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' defines invalid componentType value.",
     {},
     {}},
    {"componentType 5127",
     acc(R"("bufferView":0,"componentType":5127,"count":3,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' defines invalid componentType value.",
     {},
     {}},
    {"no count",
     acc(R"("bufferView":0,"componentType":5126,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' does not define count.",
     {},
     {}},
    {"negative byteOffset",
     acc(THE_VEC3 + R"(,"byteOffset":-4)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' defines invalid byteOffset.",
     {},
     {}},
    {"byteOffset 1e300",
     acc(THE_VEC3 + R"(,"byteOffset":1e300)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' defines invalid byteOffset.",
     {},
     {}},
    {"byteStride 256",
     acc(THE_VEC3 + R"(,"byteStride":256)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' defines invalid byteStride.",
     {},
     {}},
    {"count 0",
     acc(R"("bufferView":0,"componentType":5126,"count":0,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' defines invalid count.",
     {},
     {}},
    {"count 1e300",
     acc(R"("bufferView":0,"componentType":5126,"count":1e300,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' defines invalid count.",
     {},
     {}},
    {"unknown bufferView",
     acc(R"("bufferView":5,"componentType":5126,"count":3,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Accessor '0' refers to non-existing bufferView.",
     {},
     {}},
    // Messages of the bufferView.
    {"view without buffer",
     acc(THE_VEC3),
     R"([{"byteLength":36}])",
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "BufferView '0' does not define buffer.",
     {},
     {}},
    {"view target 34961",
     acc(THE_VEC3),
     R"([{"buffer":0,"target":34961}])",
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "BufferView '0' defines invalid target.",
     {},
     {}},
    {"view negative byteLength",
     acc(THE_VEC3),
     R"([{"buffer":0,"byteLength":-1}])",
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "BufferView '0' defines invalid byteLength.",
     {},
     {}},
    {"view negative byteOffset",
     acc(THE_VEC3),
     R"([{"buffer":0,"byteOffset":-1}])",
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "BufferView '0' defines invalid byteOffset.",
     {},
     {}},
    {"view huge byteLength sizes nothing",
     acc(THE_VEC3),
     R"([{"buffer":0,"byteLength":1e15}])",
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     true,
     "",
     THE_POS,
     {}},
    {"unknown buffer",
     acc(THE_VEC3),
     R"([{"buffer":3}])",
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "BufferView '0' refers to non-existing buffer.",
     {},
     {}},
    // Messages of the buffer.
    {"text buffer without uri",
     acc(THE_VEC3),
     THE_VIEW,
     THE_BUFFER,
     Container::Text,
     "",
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Buffer '0' does not define uri.",
     {},
     {}},
    {"empty uri",
     acc(THE_VEC3),
     THE_VIEW,
     R"([{"uri":""}])",
     Container::Text,
     "",
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Buffer '0' does not define uri.",
     {},
     {}},
    {"missing file",
     acc(THE_VEC3),
     THE_VIEW,
     R"([{"uri":"gone.bin"}])",
     Container::Text,
     "",
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Buffer '0' refers to non-existing file 'gone.bin'.",
     {},
     {}},
    {"other data uri names a file, shortened",
     acc(THE_VEC3),
     THE_VIEW,
     R"([{"uri":"data:text/plain;base64,)" + std::string(400, 'A') + R"("}])",
     Container::Text,
     "",
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Buffer '0' refers to non-existing file '" + ("data:text/plain;base64," + std::string(400, 'A')).substr(0, 64)
       + "...'.",
     {},
     {}},
    {"data past the end",
     acc(THE_VEC3 + R"(,"byteOffset":4)"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Buffer '0' reading error.",
     {},
     {}},
    {"offset far past the end",
     acc(THE_VEC3 + R"(,"byteOffset":9000000000000000000)"),
     R"([{"buffer":0,"byteOffset":9000000000000000000}])",
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Buffer '0' reading error.",
     {},
     {}},
    {"indices count above the limit",
     acc(R"("bufferView":0,"componentType":5125,"count":6442450944,"type":"SCALAR")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Indices,
     1.0,
     false,
     "Buffer '0' defines too big array.",
     {},
     {}},
    {"positions count above the limit",
     acc(R"("bufferView":0,"componentType":5126,"count":2147483648,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Buffer '0' defines too big array.",
     {},
     {}},
    {"positions count 2e9 on 36 bytes",
     acc(R"("bufferView":0,"componentType":5126,"count":2000000000,"type":"VEC3")"),
     THE_VIEW,
     THE_BUFFER,
     Container::Glb,
     THE_POS_BYTES,
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Buffer '0' reading error.",
     {},
     {}},
    {"base64 data too short",
     acc(THE_VEC3),
     THE_VIEW,
     R"([{"uri":")" + aB64 + GltfTest::Base64(THE_POS_BYTES.substr(0, 34)) + R"("}])",
     Container::Text,
     "",
     "",
     GltfArrayType_Position,
     1.0,
     false,
     "Buffer '0' reading error.",
     {},
     {}},
  };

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

// ---------------------------------------------------------------------------
// Mesh arena

TEST(GltfMeshArena, HandsOutAlignedBlocksThenFallsBackToTheCommonAllocator)
{
  const Handle(GltfMeshArena) anArena = new GltfMeshArena(size_t(1) << 20);
  ASSERT_TRUE(anArena->IsValid());
  std::vector<std::pair<char*, size_t>> aBlocks;
  for (const size_t aSize : {size_t(1), size_t(100), size_t(4096), size_t(300000)})
  {
    char* aBlock = static_cast<char*>(anArena->Allocate(aSize));
    ASSERT_TRUE(anArena->Owns(aBlock)) << aSize;
    ASSERT_TRUE(anArena->Owns(aBlock + aSize - 1)) << aSize;
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aBlock) % 64) << aSize;
    std::memset(aBlock, 0x5A, aSize);
    aBlocks.emplace_back(aBlock, aSize);
  }
  std::sort(aBlocks.begin(), aBlocks.end());
  for (size_t anIter = 1; anIter < aBlocks.size(); ++anIter)
  {
    EXPECT_LE(aBlocks[anIter - 1].first + aBlocks[anIter - 1].second, aBlocks[anIter].first);
  }
  // Too big for what is left: the common allocator serves it, and every
  // later request too.
  char* aBig = static_cast<char*>(anArena->Allocate(size_t(1) << 20));
  ASSERT_NE(nullptr, aBig);
  EXPECT_FALSE(anArena->Owns(aBig));
  std::memset(aBig, 1, size_t(1) << 20);
  void* aSmall = anArena->Allocate(16);
  EXPECT_FALSE(anArena->Owns(aSmall));
  anArena->Free(aSmall);
  anArena->Free(aBig);
  for (const auto& aBlock : aBlocks)
  {
    EXPECT_EQ(0x5A, aBlock.first[aBlock.second - 1]);
    anArena->Free(aBlock.first);
  }

  const Handle(GltfMeshArena) anEmpty = new GltfMeshArena(0);
  EXPECT_FALSE(anEmpty->IsValid());
  void* aBlock = anEmpty->Allocate(64);
  ASSERT_NE(nullptr, aBlock);
  EXPECT_FALSE(anEmpty->Owns(aBlock));
  anEmpty->Free(aBlock);
}

TEST(GltfMeshArena, AFreedBlockGivesItsPagesBack)
{
  const size_t aPage = size_t(::sysconf(_SC_PAGESIZE));
  const Handle(GltfMeshArena) anArena = new GltfMeshArena(size_t(4) << 20);
  (void)anArena->Allocate(100);
  const size_t aSize = size_t(1) << 20;
  char* aBlock = static_cast<char*>(anArena->Allocate(aSize));
  ASSERT_TRUE(anArena->Owns(aBlock));
  std::memset(aBlock, 7, aSize);
  // The pages wholly inside the block.
  char* aFirst = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(aBlock) + aPage - 1) & ~uintptr_t(aPage - 1));
  const size_t aNbPages = size_t(aBlock + aSize - aFirst) / aPage;
  const auto nbResident = [&]()
  {
    std::vector<unsigned char> aState(aNbPages);
    EXPECT_EQ(0, ::mincore(aFirst, aNbPages * aPage, aState.data()));
    return std::count_if(aState.begin(), aState.end(), [](unsigned char theState) { return (theState & 1) != 0; });
  };
  EXPECT_EQ(std::ptrdiff_t(aNbPages), nbResident());
  anArena->Free(aBlock);
  const std::ptrdiff_t aResident = nbResident();
  if (aResident != 0)
  {
    // The system may fill the range again at once with a zeroed large page
    // (khugepaged, proactive reclaim daemons): the block's own pages are
    // gone all the same when its data is.
    EXPECT_TRUE(std::all_of(aFirst, aFirst + aNbPages * aPage, [](char theByte) { return theByte == 0; }))
      << aResident << " pages still resident with the block's data";
  }
}

TEST(GltfMeshArena, VectorsKeepTheArenaAlive)
{
  MeshData_DataVector<MeshData_Data::Vec3f> aVec(0);
  {
    const Handle(GltfMeshArena) anArena = new GltfMeshArena(size_t(1) << 20);
    ASSERT_TRUE(aVec.SetAllocator(anArena));
    aVec.ResizeForOverwrite(1000);
    EXPECT_TRUE(anArena->Owns(&aVec.Value(0)));
  }
  // The vector holds the last handle: its block is still mapped.
  for (int anIter = 0; anIter < 1000; ++anIter)
  {
    aVec.ChangeValue(anIter) = MeshData_Data::Vec3f(float(anIter));
  }
  EXPECT_EQ(MeshData_Data::Vec3f(999.0f), aVec.Value(999));
  EXPECT_EQ(1, aVec.Allocator()->GetRefCount());
  // Growing beyond the block takes more from the arena or the common allocator.
  aVec.Append(MeshData_Data::Vec3f(-1.0f));
  EXPECT_EQ(MeshData_Data::Vec3f(999.0f), aVec.Value(999));
  EXPECT_EQ(MeshData_Data::Vec3f(-1.0f), aVec.Value(1000));
}

namespace
{
  //! Nodes per primitive of the big file: its arrays take more than the arena threshold.
  const int THE_NB_BIG = 120000;

  MeshData_Data::Vec3f bigNode(int theIndex)
  {
    return MeshData_Data::Vec3f(float(theIndex), float(theIndex) * 0.5f, -float(theIndex));
  }

  MeshData_Data::Vec3f bigNormal(int theIndex) { return MeshData_Data::Vec3f(0.0f, float(theIndex % 3), 1.0f); }

  MeshData_Data::Vec4i bigTriangle(int theIndex)
  {
    return MeshData_Data::Vec4i(theIndex, (theIndex + 1) % THE_NB_BIG, (theIndex + 2) % THE_NB_BIG, -1);
  }

  //! Two meshes: the first has its own indices, the second shares the first's
  //! positions and normals (read twice) and has indices with one triangle
  //! naming a missing node (the second).
  std::string bigGlb()
  {
    std::vector<float> aPositions, aNormals;
    std::vector<uint32_t> anIndices, aBadIndices;
    for (int anIter = 0; anIter < THE_NB_BIG; ++anIter)
    {
      const MeshData_Data::Vec3f aNode = bigNode(anIter), aNormal = bigNormal(anIter);
      aPositions.insert(aPositions.end(), {aNode.x(), aNode.y(), aNode.z()});
      aNormals.insert(aNormals.end(), {aNormal.x(), aNormal.y(), aNormal.z()});
      const MeshData_Data::Vec4i aTri = bigTriangle(anIter);
      anIndices.insert(anIndices.end(), {uint32_t(aTri[0]), uint32_t(aTri[1]), uint32_t(aTri[2])});
      aBadIndices.insert(aBadIndices.end(),
                         {uint32_t(aTri[0]), uint32_t(anIter == 1 ? THE_NB_BIG : aTri[1]), uint32_t(aTri[2])});
    }
    const std::string aLen = std::to_string(THE_NB_BIG * 12);
    const std::string aCount = std::to_string(THE_NB_BIG);
    const std::string aJson =
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],"nodes":[{"mesh":0},{"mesh":1}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]},)"
      R"({"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":3}]}],"accessors":[)"
      R"({"bufferView":0,"componentType":5126,"count":)"
      + aCount
      + R"(,"type":"VEC3"},)"
        R"({"bufferView":1,"componentType":5126,"count":)"
      + aCount
      + R"(,"type":"VEC3"},)"
        R"({"bufferView":2,"componentType":5125,"count":)"
      + std::to_string(3 * THE_NB_BIG)
      + R"(,"type":"SCALAR"},)"
        R"({"bufferView":3,"componentType":5125,"count":)"
      + std::to_string(3 * THE_NB_BIG)
      + R"(,"type":"SCALAR"}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":)"
      + aLen + R"(},{"buffer":0,"byteOffset":)" + aLen
      + "},"
        R"({"buffer":0,"byteOffset":)"
      + std::to_string(2 * THE_NB_BIG * 12)
      + "},"
        R"({"buffer":0,"byteOffset":)"
      + std::to_string(3 * THE_NB_BIG * 12) + R"(}],"buffers":[{}]})";
    return Glb(
      {JsonChunk(aJson), BinChunk(Bytes(aPositions) + Bytes(aNormals) + Bytes(anIndices) + Bytes(aBadIndices))});
  }

  //! The mesh of each face of the shapes, in order.
  std::vector<Handle(MeshData_Data)> meshesOf(const NCollection_Sequence<TopoDS_Shape>& theShapes)
  {
    std::vector<Handle(MeshData_Data)> aMeshes;
    for (const TopoDS_Shape& aShape : theShapes)
    {
      for (TopExp_Explorer aFace(aShape, TopAbs_FACE); aFace.More(); aFace.Next())
      {
        TopLoc_Location aLoc;
        aMeshes.push_back(
          Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFace.Current()), aLoc)));
      }
    }
    return aMeshes;
  }

  //! Every array of a mesh of the big file against the values written.
  void expectBigMesh(const Handle(MeshData_Data)& theMesh, bool theHasBadTriangle)
  {
    ASSERT_FALSE(theMesh.IsNull());
    ASSERT_EQ(THE_NB_BIG, theMesh->Nodes.Length());
    ASSERT_EQ(THE_NB_BIG, theMesh->Normals.Length());
    ASSERT_EQ(THE_NB_BIG - (theHasBadTriangle ? 1 : 0), theMesh->Elements.Length());
    int aNbWrong = 0;
    for (int anIter = 0; anIter < THE_NB_BIG; ++anIter)
    {
      aNbWrong += theMesh->Nodes.Value(anIter) == bigNode(anIter) ? 0 : 1;
      aNbWrong += theMesh->Normals.Value(anIter) == bigNormal(anIter) ? 0 : 1;
    }
    for (int anIter = 0; anIter < theMesh->Elements.Length(); ++anIter)
    {
      const int aTri = theHasBadTriangle && anIter >= 1 ? anIter + 1 : anIter;
      aNbWrong += theMesh->Elements.Value(anIter) == bigTriangle(aTri) ? 0 : 1;
    }
    EXPECT_EQ(0, aNbWrong);
  }
} // namespace

TEST(GltfReaderContext, BigMeshesComeFromOneArenaAndOutliveTheRead)
{
  TempDir aDir;
  const std::string aPath = aDir.Write("big.glb", bigGlb());
  std::vector<Handle(MeshData_Data)> aMeshes;
  {
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    ASSERT_TRUE(aRun.ReadAll()) << aLog->Dump();
    EXPECT_EQ(1, aLog->Count(Message_Fail)) << aLog->Dump();
    EXPECT_TRUE(aLog->Has(Message_Fail, errorPrefix(aPath) + "Buffer '0' refers to invalid indices.")) << aLog->Dump();
    EXPECT_GE(aRun.Context->meshArrayBytes(), GltfReaderContext::THE_MIN_ARENA_BYTES);
    const Handle(GltfMeshArena) anArena = Handle(GltfMeshArena)::DownCast(aRun.Context->meshAllocator());
    ASSERT_FALSE(anArena.IsNull());
    aMeshes = meshesOf(aRun.Shapes);
    ASSERT_EQ(2u, aMeshes.size());
    // The first mesh fits; the second reads the shared arrays again and
    // runs past the arena's end into the common allocator.
    EXPECT_TRUE(anArena->Owns(&aMeshes[0]->Nodes.Value(0)));
    EXPECT_TRUE(anArena->Owns(&aMeshes[0]->Elements.Value(0)));
    EXPECT_FALSE(anArena->Owns(&aMeshes[1]->Elements.Value(0)));
  }
  // Context, reader streams and the arena handle are gone: the meshes keep it.
  expectBigMesh(aMeshes[0], false);
  expectBigMesh(aMeshes[1], true);
  // An edit after the read grows the arrays wherever there is room.
  aMeshes[0]->Nodes.Append(MeshData_Data::Vec3f(-1.0f));
  EXPECT_EQ(MeshData_Data::Vec3f(-1.0f), aMeshes[0]->Nodes.Value(THE_NB_BIG));
  EXPECT_EQ(bigNode(THE_NB_BIG - 1), aMeshes[0]->Nodes.Value(THE_NB_BIG - 1));
}

TEST(GltfReaderContext, SmallMeshesUseTheCommonAllocator)
{
  TempDir aDir;
  const std::string aJson = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
                            R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
                            R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
                            R"("bufferViews":[{"buffer":0,"byteLength":36}],"buffers":[{}]})";
  const std::string aPath = aDir.Write("small.glb", Glb({JsonChunk(aJson), BinChunk(THE_POS_BYTES)}));
  ContextRun aRun(aPath);
  ASSERT_TRUE(aRun.ReadAll());
  EXPECT_TRUE(aRun.Context->meshAllocator().IsNull());
  const std::vector<Handle(MeshData_Data)> aMeshes = meshesOf(aRun.Shapes);
  ASSERT_EQ(1u, aMeshes.size());
  EXPECT_EQ(THE_POS, flat(aMeshes[0]->Nodes));
  EXPECT_EQ(NCollection_BaseAllocator::CommonBaseAllocator(), aMeshes[0]->Nodes.Allocator());
}
