#include "meshprs/MeshPrsArrays.h"

#include "common/FailCapture.h"
#include "common/OutOfMemoryChild.h"

#include "mesh/MeshData_VolumeData.h"
#include "meshprs/MeshPrsArrayOfPoints.h"
#include "meshprs/MeshPrsBuilder.h"
#include "support/ArrayTools.h"
#include "support/PickTools.h"

#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_ArrayOfTriangles.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
  using TestKit::FailCapture;

  // A triangle and a quad sharing the side 1-2, with a node property.
  Handle(MeshData_Data) triQuad()
  {
    Handle(MeshData_Data) aMesh =
      MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{1, 4, 2, -1}, {0, 1, 2, 3}});
    return aMesh;
  }

  Handle(MeshData_Data) cloud(int theNbNodes)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Append, true);
    for (int aNode = 0; aNode < theNbNodes; ++aNode)
    {
      aMesh->Nodes.Append(Graphic3d_Vec3(float(aNode), float(aNode % 3), 0.0f));
    }
    aMesh->InitFreeNodes();
    return aMesh;
  }

  Handle(MeshData_VolumeData) tetra()
  {
    Handle(MeshData_VolumeData) aMesh = new MeshData_VolumeData();
    for (const Graphic3d_Vec3& aNode :
         {Graphic3d_Vec3(0, 0, 0), Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(0, 1, 0), Graphic3d_Vec3(0, 0, 1)})
    {
      aMesh->Nodes.Append(aNode);
    }
    MeshData_VolumeData::Tetrahedron aTetra;
    for (int aCorner = 0; aCorner < 4; ++aCorner)
    {
      aTetra[aCorner] = aCorner;
    }
    aMesh->Tetrahedra.Append(aTetra);
    return aMesh;
  }

  // What OCCT leaves behind when the buffers of an array cannot be allocated:
  // no attributes and no indices (the members are private; their getters
  // hand out references).
  Handle(Graphic3d_ArrayOfTriangles) unallocatedTriangles()
  {
    Handle(Graphic3d_ArrayOfTriangles) anArray = new Graphic3d_ArrayOfTriangles(3, 3, Graphic3d_ArrayFlags_None);
    const_cast<Handle(Graphic3d_Buffer)&>(anArray->Attributes()).Nullify();
    const_cast<Handle(Graphic3d_IndexBuffer)&>(anArray->Indices()).Nullify();
    return anArray;
  }
}

TEST(MeshPrsArrays, IsAllocatedChecksTheBuffersAgainstTheRequest)
{
  struct Case
  {
    const char* name;
    Handle(Graphic3d_ArrayOfPrimitives) array;
    int nbVertices;
    int nbEdges;
    bool expected;
  };
  const Case aCases[] = {
    {"as asked", new Graphic3d_ArrayOfTriangles(6, 9, Graphic3d_ArrayFlags_VertexNormal), 6, 9, true},
    {"unindexed", new Graphic3d_ArrayOfSegments(4, 0, Graphic3d_ArrayFlags_None), 4, 0, true},
    {"no buffers at all", unallocatedTriangles(), 3, 3, false},
    {"fewer vertices than asked", new Graphic3d_ArrayOfTriangles(3, 3, Graphic3d_ArrayFlags_None), 6, 3, false},
    {"indices missing", new Graphic3d_ArrayOfTriangles(3, 0, Graphic3d_ArrayFlags_None), 3, 3, false},
    {"fewer indices than asked", new Graphic3d_ArrayOfTriangles(3, 3, Graphic3d_ArrayFlags_None), 3, 6, false},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    EXPECT_EQ(MeshPrsArrays::IsAllocated(*aCase.array, aCase.nbVertices, aCase.nbEdges), aCase.expected);
  }
}

TEST(MeshPrsArrays, HookFailsExactlyTheAllocationsAskedFor)
{
  FailCapture aCapture;
  const auto allocate = []()
  {
    return !MeshPrsArrays::Allocate<Graphic3d_ArrayOfSegments>("test", 1, "segments", 2, 0, Graphic3d_ArrayFlags_None)
              .IsNull();
  };
  MeshPrsArrays::FailNextAllocations(2, 1);
  EXPECT_EQ(MeshPrsArrays::PendingFailures(), 2);
  EXPECT_TRUE(allocate());
  EXPECT_FALSE(allocate());
  EXPECT_FALSE(allocate());
  EXPECT_TRUE(allocate());
  EXPECT_EQ(MeshPrsArrays::PendingFailures(), 0);
  EXPECT_EQ(aCapture.Messages(), std::vector<std::string>(2, "Not enough memory to display test (1 segments)"));
}

TEST(MeshPrsArrays, BuildersGiveNothingAndSayWhyWhenMemoryRunsOut)
{
  const TopoDS_Shape aTriQuad = MakeMeshFace(triQuad());
  const TopoDS_Shape aCloud = MakeMeshFace(cloud(5));
  const TopoDS_Shape aTetra = MakeMeshFace(tetra());
  Handle(MeshData_Data) aFieldMesh = MakeMesh({{0, 0, 0}, {2, 0, 0}}, {});
  Handle(MeshData_Vec3Property) aField = new MeshData_Vec3Property("v", MeshData_Property::Kind_Node);
  aField->Vectors.Append(Graphic3d_Vec3(1, 0, 0));
  aField->AddValue(1.0);
  aField->Vectors.Append(Graphic3d_Vec3(0, 1, 0));
  aField->AddValue(2.0);
  aFieldMesh->NodeProperties.Append(aField);
  const TopoDS_Shape aFieldShape = MakeMeshFace(aFieldMesh);

  MeshPrsBuilder::PrsProperties aSmooth;
  MeshPrsBuilder::PrsProperties aFlat;
  aFlat.IsSmooth = false;

  // Each builder returns whether it produced anything.
  struct Case
  {
    const char* name;
    int skipped; // allocations of the builder let through before the failing one
    std::function<bool()> build;
    std::string message;
  };
  const auto vectorField = [&]()
  {
    Handle(Graphic3d_ArrayOfSegments) aSegments;
    Handle(Graphic3d_ArrayOfTriangles) aHeads;
    MeshPrsBuilder::CreateVec3Field(aSegments, aHeads, aFieldShape, aField);
    EXPECT_EQ(aSegments.IsNull(), aHeads.IsNull()) << "arrows come whole or not at all";
    return !aSegments.IsNull() || !aHeads.IsNull();
  };
  const Case aCases[] = {
    {"indexed shading", 0, [&]() { return !MeshPrsBuilder::CreateShadedMesh(aTriQuad, aSmooth).IsNull(); },
     "Not enough memory to display mesh (3 triangles)"},
    {"flat shading", 0, [&]() { return !MeshPrsBuilder::CreateShadedMesh(aTriQuad, aFlat).IsNull(); },
     "Not enough memory to display mesh (3 triangles)"},
    {"volume shading", 0, [&]() { return !MeshPrsBuilder::CreateShadedVolumeMesh(aTetra, aSmooth).IsNull(); },
     "Not enough memory to display volume mesh (4 triangles)"},
    {"mesh edges", 0, [&]() { return !MeshPrsBuilder::CreateMeshEdges(aTriQuad).IsNull(); },
     "Not enough memory to display mesh edges (7 segments)"},
    {"boundaries", 0, [&]() { return !MeshPrsBuilder::CreateFaceBoundaries(aTriQuad).IsNull(); },
     "Not enough memory to display mesh boundaries (5 segments)"},
    {"free nodes", 0, [&]() { return !MeshPrsBuilder::CreateFreeNodes(aCloud, aSmooth).IsNull(); },
     "Not enough memory to display points (5 nodes)"},
    {"arrow shafts", 0, vectorField, "Not enough memory to display vector field (2 arrows)"},
    {"arrow heads", 1, vectorField, "Not enough memory to display vector field (2 arrows)"},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    FailCapture aCapture;
    // The fixture is drawable: only the allocation failure can empty it.
    ASSERT_TRUE(aCase.build());
    ASSERT_TRUE(aCapture.Messages().empty());

    MeshPrsArrays::FailNextAllocations(1, aCase.skipped);
    EXPECT_FALSE(aCase.build());
    EXPECT_EQ(MeshPrsArrays::PendingFailures(), 0);
    EXPECT_EQ(aCapture.Messages(), std::vector<std::string>{aCase.message});

    // Nothing is left in a state that breaks the next build.
    EXPECT_TRUE(aCase.build());
  }
}

namespace
{
  //! 2 M flat-shaded triangles over 3 nodes: 32 MB of elements, but 144 MB of
  //! vertices and normals once shaded flat.
  TopoDS_Shape manyFlatTriangles()
  {
    Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {});
    const int aNbTriangles = 2000000;
    for (int anElem = 0; anElem < aNbTriangles; ++anElem)
    {
      aMesh->Elements.Append(Graphic3d_Vec4i(0, 1, 2, -1));
    }
    return MakeMeshFace(aMesh);
  }

  //! In a forked child: lets the address space grow by theRoom only, builds
  //! theFace flat-shaded and exits 0 when the builder gave nothing and said why.
  void buildFlatWithRoom(const TopoDS_Shape& theFace, rlim_t theRoom)
  {
    MeshPrsBuilder::PrsProperties aFlat;
    aFlat.IsSmooth = false;
    long aPages = 0;
    std::ifstream("/proc/self/statm") >> aPages;
    const rlim_t aLimit = rlim_t(aPages) * rlim_t(sysconf(_SC_PAGESIZE)) + theRoom;
    const rlimit aRlimit = {aLimit, aLimit};
    if (setrlimit(RLIMIT_AS, &aRlimit) != 0)
    {
      std::exit(2);
    }
    FailCapture aCapture;
    const bool isNull = MeshPrsBuilder::CreateShadedMesh(theFace, aFlat).IsNull();
    const std::vector<std::string> anExpected(1, "Not enough memory to display mesh (2000000 triangles)");
    std::exit(isNull && aCapture.Messages() == anExpected ? 0 : 1);
  }
}

TEST(MeshPrsArraysDeathTest, RealShortageIsReportedNotACrash)
{
  // The forked child may grow by 64 MB only, so the array's buffer cannot be
  // had, while the mesh already exists.
  const TopoDS_Shape aFace = manyFlatTriangles();
  const OutOfMemoryChild::Scope aChild;
  EXPECT_EXIT(buildFlatWithRoom(aFace, rlim_t(64) << 20), ::testing::ExitedWithCode(0), "");
}

// An array that fits, but leaves the graphic driver no room for its copy and
// its own work, is not built either: the driver would fail inside, where
// nothing can catch it (Mesa's llvmpipe ends the process).
TEST(MeshPrsArraysDeathTest, ArrayWithoutRoomForTheDriverIsNotBuilt)
{
  // The same 144 MB of vertices and normals, now with 200 MB to grow by:
  // the array fits, its copy and the driver's reserve do not.
  const TopoDS_Shape aFace = manyFlatTriangles();
  const OutOfMemoryChild::Scope aChild;
  EXPECT_EXIT(buildFlatWithRoom(aFace, rlim_t(200) << 20), ::testing::ExitedWithCode(0), "");
}
