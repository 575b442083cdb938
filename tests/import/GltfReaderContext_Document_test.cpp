// The glTF container, JSON document, root index and asset metadata, driven
// through GltfReaderContext.

#include "import/gltf/GltfReaderContext.h"

#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <utility>

using GltfTest::BinChunk;
using GltfTest::ContextRun;
using GltfTest::errorPrefix;
using GltfTest::Glb;
using GltfTest::Gltf1Binary;
using GltfTest::JsonChunk;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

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
