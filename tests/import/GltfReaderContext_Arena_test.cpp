// The mesh arena: its blocks, the pages it gives back, and the meshes of a
// big file that come from it and outlive the read.

#include "import/gltf/GltfMeshArena.h"
#include "import/gltf/GltfReaderContext.h"

#include "support/GltfContextKit.h"
#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

using namespace GltfContextKit;
using GltfTest::BinChunk;
using GltfTest::Bytes;
using GltfTest::ContextRun;
using GltfTest::errorPrefix;
using GltfTest::Glb;
using GltfTest::JsonChunk;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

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
