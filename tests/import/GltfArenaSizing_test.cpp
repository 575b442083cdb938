// The mesh arena of the glTF reader is sized from what the file's meshes
// read and its buffers hold, never from counts the file merely declares.

#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include "import/gltf/GltfMeshArena.h"
#include "import/gltf/GltfReader.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  using ImportTest::TempDir;

  //! Address space the read of the 4 M-triangle file and what follows it may
  //! add, in MiB, and the part of it that what follows it takes.
  const int THE_LIMIT_MIB = 1000;
  const int THE_LATER_MIB = 500;

  //! Keeps an allocation the compiler could otherwise drop.
  void* volatile THE_SINK = nullptr;

  const std::string THE_SCENE = R"("asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)";

  //! A GLB with one triangle primitive reading accessors 0 (positions) and,
  //! when theIndices, 1 (indices); theExtraAccessors follow them unused.
  std::string triangleGlb(const std::string& theAccessors, const std::string& theBin, bool theIndices,
                          const std::string& theBufferLength = "")
  {
    const std::string aPrimitive =
      theIndices ? R"({"attributes":{"POSITION":0},"indices":1})" : R"({"attributes":{"POSITION":0}})";
    const std::string aJson = "{" + THE_SCENE + R"("meshes":[{"primitives":[)" + aPrimitive + "]}],"
                              + R"("accessors":[)" + theAccessors + "]," + R"("bufferViews":[{"buffer":0,"byteLength":)"
                              + std::to_string(theBin.size()) + "}]," + R"("buffers":[{"byteLength":)"
                              + (theBufferLength.empty() ? std::to_string(theBin.size()) : theBufferLength) + "}]}";
    return GltfTest::Glb({GltfTest::JsonChunk(aJson), GltfTest::BinChunk(theBin)});
  }

  std::string positions(int64_t theCount)
  {
    return R"({"bufferView":0,"componentType":5126,"count":)" + std::to_string(theCount) + R"(,"type":"VEC3"})";
  }

  std::string indices(int64_t theCount, int64_t theOffset)
  {
    return R"({"bufferView":0,"byteOffset":)" + std::to_string(theOffset) + R"(,"componentType":5125,"count":)"
           + std::to_string(theCount) + R"(,"type":"SCALAR"})";
  }

  int64_t block(int64_t theBytes) { return int64_t(GltfMeshArena::BlockBytes(size_t(theBytes))); }
} // namespace

TEST(GltfArenaSizing, CountsOnlyWhatTheMeshesReadAndTheBuffersHold)
{
  // 1 KB of data: 64 nodes (768 bytes) and 21 triangles of 32-bit indices.
  const std::string aBin(1024, '\0');
  struct Case
  {
    const char* Name;
    std::string Accessors;
    bool Indices;
    std::string BufferLength;
    int64_t Expected;
  };
  const std::vector<Case> aCases = {
    {"honest positions and indices", positions(64) + "," + indices(63, 768), true, "", block(64 * 12) + block(21 * 16)},
    {"used accessor claims 55 M entries", positions(55000000), false, "", 0},
    {"used accessor near the count limit", positions(2147483647), false, "", 0},
    {"unused accessor claims 55 M entries", positions(64) + "," + positions(55000000), false, "", block(64 * 12)},
    {"unused accessor the buffer could hold", positions(64) + "," + positions(80), false, "", block(64 * 12)},
    {"indices run past the buffer", positions(64) + "," + indices(66, 768), true, "", block(64 * 12)},
    {"buffer declares a length it lacks", positions(64) + "," + positions(55000000), false, "4000000000",
     block(64 * 12)},
  };
  TempDir aDir;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    GltfTest::ContextRun aRun(
      aDir.Write("a.glb", triangleGlb(aCase.Accessors, aBin, aCase.Indices, aCase.BufferLength)));
    ASSERT_TRUE(aRun.Parse());
    EXPECT_EQ(aCase.Expected, aRun.Context->meshArrayBytes());
  }
}

TEST(GltfArenaSizing, ManyAccessorsOverOneBufferReserveNoMoreThanItCanFill)
{
  // 500 primitives, each reading the whole 1 MB buffer through an accessor of
  // its own: every one fits, but together they claim 500 MB.
  const std::string aBin(1 << 20, '\0');
  const int64_t aNbNodes = (1 << 20) / 12;
  std::string aPrimitives, anAccessors;
  for (int anIter = 0; anIter < 500; ++anIter)
  {
    aPrimitives +=
      std::string(anIter == 0 ? "" : ",") + R"({"attributes":{"POSITION":)" + std::to_string(anIter) + "}}";
    anAccessors += std::string(anIter == 0 ? "" : ",") + positions(aNbNodes);
  }
  const std::string aJson = "{" + THE_SCENE + R"("meshes":[{"primitives":[)" + aPrimitives + "]}]," + R"("accessors":[)"
                            + anAccessors + "],"
                            + R"("bufferViews":[{"buffer":0}],"buffers":[{"byteLength":1048576}]})";
  TempDir aDir;
  GltfTest::ContextRun aRun(aDir.Write("a.glb", GltfTest::Glb({GltfTest::JsonChunk(aJson), GltfTest::BinChunk(aBin)})));
  ASSERT_TRUE(aRun.Parse());
  EXPECT_LE(aRun.Context->meshArrayBytes(), 3 * int64_t(aBin.size()) + 500 * block(0));
}

TEST(GltfArenaSizing, EmbeddedBufferHoldsWhatItsTextDecodesTo)
{
  const std::string aBytes(768, '\0');
  const std::string aJson = "{" + THE_SCENE + R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
                            + R"("accessors":[)" + positions(64) + "," + positions(65) + "],"
                            + R"("bufferViews":[{"buffer":0}],"buffers":[{"byteLength":768,)"
                            + R"("uri":"data:application/octet-stream;base64,)" + GltfTest::Base64(aBytes) + "\"}]}";
  TempDir aDir;
  GltfTest::ContextRun aRun(aDir.Write("a.gltf", aJson));
  ASSERT_TRUE(aRun.Parse());
  EXPECT_EQ(block(64 * 12), aRun.Context->meshArrayBytes());

  // One entry more than the text holds: nothing is reserved for it.
  GltfTest::ContextRun aLying(aDir.Write("b.gltf", aJson.substr(0, aJson.find("\"POSITION\":0")) + "\"POSITION\":1"
                                                     + aJson.substr(aJson.find("\"POSITION\":0") + 12)));
  ASSERT_TRUE(aLying.Parse());
  EXPECT_EQ(0, aLying.Context->meshArrayBytes());
}

namespace
{
  //! Address space of the process in bytes.
  rlim_t addressSpace()
  {
    long aPages = 0;
    std::ifstream("/proc/self/statm") >> aPages;
    return rlim_t(aPages) * rlim_t(sysconf(_SC_PAGESIZE));
  }

  //! A grid of theSide x theSide nodes in two triangles a cell, with an unused
  //! accessor that claims 55 M positions of the same buffer.
  std::string gridGlbWithLyingAccessor(int theSide)
  {
    std::vector<float> aNodes;
    aNodes.reserve(size_t(theSide) * theSide * 3);
    for (int aRow = 0; aRow < theSide; ++aRow)
    {
      for (int aCol = 0; aCol < theSide; ++aCol)
      {
        aNodes.insert(aNodes.end(), {float(aCol), float(aRow), 0.0f});
      }
    }
    std::vector<uint32_t> aTris;
    aTris.reserve(size_t(theSide - 1) * (theSide - 1) * 6);
    for (int aRow = 0; aRow + 1 < theSide; ++aRow)
    {
      for (int aCol = 0; aCol + 1 < theSide; ++aCol)
      {
        const uint32_t aNode = uint32_t(aRow * theSide + aCol);
        aTris.insert(aTris.end(), {aNode, aNode + 1, aNode + uint32_t(theSide), aNode + 1,
                                   aNode + uint32_t(theSide) + 1, aNode + uint32_t(theSide)});
      }
    }
    const std::string aBin = GltfTest::Bytes(aNodes) + GltfTest::Bytes(aTris);
    const std::string aJson =
      "{" + THE_SCENE + R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"accessors":[)"
      + positions(int64_t(aNodes.size() / 3)) + "," + indices(int64_t(aTris.size()), int64_t(aNodes.size() * 4)) + ","
      + positions(55000000) + R"(],"bufferViews":[{"buffer":0}],"buffers":[{"byteLength":)"
      + std::to_string(aBin.size()) + "}]}";
    return GltfTest::Glb({GltfTest::JsonChunk(aJson), GltfTest::BinChunk(aBin)});
  }
} // namespace

TEST(GltfArenaSizingDeathTest, LargeFileWithLyingUnusedAccessorOpensUnderTheLimitItFits)
{
  // 4 M triangles (72 MB of data, 88 MB of mesh arrays) read under a limit
  // on address space, then 500 MB more taken while the mesh lives, as
  // showing it would: the honest file fits with room to spare, but not with
  // the 660 MB that an arena sized from the unused accessor's claim would
  // hold for as long as the mesh lives.
  TempDir aDir;
  const std::string aPath = aDir.Write("grid.glb", gridGlbWithLyingAccessor(1415));
  const auto readUnderLimit = [&]()
  {
    // One malloc arena: threads would each reserve their own 64 MB.
    mallopt(M_ARENA_MAX, 1);
    const rlim_t aLimit = addressSpace() + (rlim_t(THE_LIMIT_MIB) << 20);
    const rlimit aRlimit = {aLimit, aLimit};
    if (setrlimit(RLIMIT_AS, &aRlimit) != 0)
    {
      std::exit(2);
    }
    bool isFit = false;
    {
      // Gone before exit(), which destroys nothing: the leak checker sees the child's end.
      const Handle(CadDocument) aDoc = ImportTest::NewDocument();
      Handle(GltfReader) aReader = new GltfReader(aDoc, -1, FileFormat::glb);
      const bool isRead = aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
      THE_SINK = std::malloc(size_t(THE_LATER_MIB) << 20);
      isFit = isRead && aReader->ResultShapes().Length() == 1 && THE_SINK != nullptr;
      std::free(THE_SINK);
    }
    std::exit(isFit ? 0 : 1);
  };
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(readUnderLimit(), ::testing::ExitedWithCode(0), "");
}
