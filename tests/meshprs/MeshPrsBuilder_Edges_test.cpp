#include "meshprs/MeshPrsBuilder.h"

#include "mesh/MeshData_VolumeData.h"
#include "support/ArrayTools.h"
#include "support/PickTools.h"

#include <Poly_Triangulation.hxx>
#include <gp_Quaternion.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace ArrayTools;

namespace
{
  typedef std::vector<std::vector<int>> Segments;

  const std::vector<gp_Pnt> THE_SQUARE = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0)};

  // One hexahedron over the unit cube, nodes 0..7 in the usual order.
  Handle(MeshData_VolumeData) cube()
  {
    Handle(MeshData_VolumeData) aMesh = new MeshData_VolumeData();
    for (const Graphic3d_Vec3& aNode :
         {Graphic3d_Vec3(0, 0, 0), Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(1, 1, 0), Graphic3d_Vec3(0, 1, 0),
          Graphic3d_Vec3(0, 0, 1), Graphic3d_Vec3(1, 0, 1), Graphic3d_Vec3(1, 1, 1), Graphic3d_Vec3(0, 1, 1)})
    {
      aMesh->Nodes.Append(aNode);
    }
    MeshData_VolumeData::Hexahedron aHex;
    for (int aCorner = 0; aCorner < 8; ++aCorner)
    {
      aHex[aCorner] = aCorner;
    }
    aMesh->Hexahedra.Append(aHex);
    return aMesh;
  }
}

TEST(MeshPrsBuilderEdges, SharedDiagonalOnceAndOnlyOuterBoundary)
{
  struct Case
  {
    const char* name;
    Handle(MeshData_Data) mesh;
    Segments edges;
    Segments boundaries;
  };
  const Case aCases[] = {
    {"two triangles",
     MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, -1}, {0, 2, 3, -1}}),
     {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
    {"one quad",
     MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}),
     {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    const TopoDS_Shape aFace = MakeMeshFace(aCase.mesh);
    const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(aFace);
    ASSERT_FALSE(anEdges.IsNull());
    EXPECT_EQ(anEdges->VertexNumber(), 4);
    EXPECT_EQ(anEdges->VertexNumberAllocated(), 4);
    EXPECT_FALSE(anEdges->HasVertexNormals() || anEdges->HasVertexColors() || anEdges->HasVertexTexels());
    EXPECT_EQ(PrimitiveNodes(*anEdges, 2, THE_SQUARE), aCase.edges);

    const Handle(Graphic3d_ArrayOfSegments) aBounds = MeshPrsBuilder::CreateFaceBoundaries(aFace);
    ASSERT_FALSE(aBounds.IsNull());
    EXPECT_EQ(aBounds->EdgeNumber(), -1);
    EXPECT_EQ(PrimitiveNodes(*aBounds, 2, THE_SQUARE), aCase.boundaries);
  }
}

TEST(MeshPrsBuilderEdges, EdgeSharedByThreeTrianglesIsNoBoundary)
{
  // Triangles fanning around the edge (0, 1); a fourth triangle shares (1, 2) with the first.
  const std::vector<gp_Pnt> aNodes = {gp_Pnt(0, 0, 0),    gp_Pnt(1, 0, 0),   gp_Pnt(0.5, 1, 0),
                                      gp_Pnt(0.5, -1, 0), gp_Pnt(0.5, 0, 1), gp_Pnt(1.5, 1, 0)};
  Handle(MeshData_Data) aMesh =
    MakeMesh({{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0}, {0.5f, 0, 1}, {1.5f, 1, 0}},
             {{0, 1, 2, -1}, {1, 0, 3, -1}, {0, 1, 4, -1}, {1, 5, 2, -1}});
  const Handle(Graphic3d_ArrayOfSegments) aBounds = MeshPrsBuilder::CreateFaceBoundaries(MakeMeshFace(aMesh));
  ASSERT_FALSE(aBounds.IsNull());
  Segments aFound = PrimitiveNodes(*aBounds, 2, aNodes);
  EXPECT_EQ(aFound, (Segments{{2, 0}, {0, 3}, {3, 1}, {1, 4}, {4, 0}, {1, 5}, {5, 2}}));

  const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(MakeMeshFace(aMesh));
  ASSERT_FALSE(anEdges.IsNull());
  EXPECT_EQ(anEdges->EdgeNumber(), 2 * 9);
  EXPECT_EQ(anEdges->EdgeNumberAllocated(), 4 * 6);
}

TEST(MeshPrsBuilderEdges, ClosedVolumeHasNoBoundaryButItsEdges)
{
  Handle(MeshData_VolumeData) aCube = cube();
  EXPECT_TRUE(MeshPrsBuilder::CreateFaceBoundaries(MakeMeshFace(aCube)).IsNull());

  const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(MakeMeshFace(aCube));
  ASSERT_FALSE(anEdges.IsNull());
  EXPECT_EQ(anEdges->VertexNumber(), 8);
  EXPECT_EQ(anEdges->EdgeNumber(), 2 * 12);
  EXPECT_EQ(anEdges->EdgeNumberAllocated(), 48);

  // A surface part is outlined as any surface mesh, and its nodes come again.
  aCube->Elements.Append(Graphic3d_Vec4i(0, 1, 2, 3));
  const Handle(Graphic3d_ArrayOfSegments) aWithSurface = MeshPrsBuilder::CreateMeshEdges(MakeMeshFace(aCube));
  ASSERT_FALSE(aWithSurface.IsNull());
  EXPECT_EQ(aWithSurface->VertexNumber(), 16);
  EXPECT_EQ(aWithSurface->EdgeNumber(), 2 * 12 + 2 * 4);
  const Handle(Graphic3d_ArrayOfSegments) aBounds = MeshPrsBuilder::CreateFaceBoundaries(MakeMeshFace(aCube));
  ASSERT_FALSE(aBounds.IsNull());
  EXPECT_EQ(aBounds->VertexNumber(), 8);
}

TEST(MeshPrsBuilderEdges, LocatedFacesGiveGlobalPoints)
{
  gp_Trsf aTrsf;
  aTrsf.SetRotation(gp_Quaternion(gp_Vec(0, 0, 1), M_PI / 2.0));
  aTrsf.SetTranslationPart(gp_Vec(5, 0, 0));
  std::vector<gp_Pnt> aPlaced;
  for (const gp_Pnt& aNode : THE_SQUARE)
  {
    aPlaced.push_back(aNode.Transformed(aTrsf));
  }

  Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
  Handle(Poly_Triangulation) aPlain = new Poly_Triangulation(4, 2, false);
  for (int aNode = 1; aNode <= 4; ++aNode)
  {
    aPlain->SetNode(aNode, THE_SQUARE[aNode - 1]);
  }
  aPlain->SetTriangle(1, Poly_Triangle(1, 2, 3));
  aPlain->SetTriangle(2, Poly_Triangle(1, 3, 4));

  struct Case
  {
    const char* name;
    Handle(Poly_Triangulation) tris;
    Segments edges;
  };
  const Case aCases[] = {
    {"surface mesh", aMesh, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
    {"plain triangulation", aPlain, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    const TopoDS_Shape aFace = MakeMeshFace(aCase.tris, true, aTrsf);
    const Handle(Graphic3d_ArrayOfSegments) aBounds = MeshPrsBuilder::CreateFaceBoundaries(aFace);
    ASSERT_FALSE(aBounds.IsNull());
    EXPECT_EQ(PrimitiveNodes(*aBounds, 2, aPlaced), (Segments{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(aFace);
    ASSERT_FALSE(anEdges.IsNull());
    EXPECT_EQ(PrimitiveNodes(*anEdges, 2, aPlaced), aCase.edges);
  }
}

TEST(MeshPrsBuilderEdges, NothingToDrawGivesNull)
{
  const TopoDS_Shape aCloud = MakeMeshFace(MakeMesh({{0, 0, 0}, {1, 0, 0}}, {}));
  for (const TopoDS_Shape& aShape : {TopoDS_Shape(), aCloud})
  {
    EXPECT_TRUE(MeshPrsBuilder::CreateMeshEdges(aShape).IsNull());
    EXPECT_TRUE(MeshPrsBuilder::CreateFaceBoundaries(aShape).IsNull());
  }
}

// A mesh of every kind of side at once: a grid of triangles and quads with
// holes, elements repeated (sides used three and four times), a degenerate
// triangle, and a fan of 60 triangles around one node (many sides per node).
// The boundaries are the sides no other side repeats either way round, the
// mesh edges every side once where it first comes; both in element order and
// as their element gives them.
TEST(MeshPrsBuilderEdges, BoundariesAndEdgesOfAMixedMeshFollowTheSides)
{
  Handle(MeshData_Data) aMesh = new MeshData_Data();
  const int aSide = 60;
  for (int aY = 0; aY <= aSide; ++aY)
  {
    for (int aX = 0; aX <= aSide; ++aX)
    {
      aMesh->Nodes.Append(Graphic3d_Vec3(float(aX), float(aY), 0.0f));
    }
  }
  unsigned int aState = 12345u;
  const auto aRandom = [&aState]()
  {
    aState = aState * 1103515245u + 12345u;
    return (aState >> 16) % 100u;
  };
  for (int aY = 0; aY < aSide; ++aY)
  {
    for (int aX = 0; aX < aSide; ++aX)
    {
      const int a00 = aY * (aSide + 1) + aX, a10 = a00 + 1, a01 = a00 + aSide + 1, a11 = a01 + 1;
      const unsigned int aKind = aRandom();
      if (aKind < 10)
      {
        continue; // a hole
      }
      if (aKind < 50)
      {
        aMesh->Elements.Append(Graphic3d_Vec4i(a00, a10, a11, a01));
      }
      else
      {
        aMesh->Elements.Append(Graphic3d_Vec4i(a00, a10, a11, -1));
        aMesh->Elements.Append(Graphic3d_Vec4i(a00, a11, a01, -1));
      }
      if (aKind >= 95)
      {
        aMesh->Elements.Append(aMesh->Elements.Value(aMesh->Elements.Upper())); // once more
      }
    }
  }
  aMesh->Elements.Append(Graphic3d_Vec4i(0, 0, 1, -1));
  const int aCentre = aMesh->Nodes.Length();
  aMesh->Nodes.Append(Graphic3d_Vec3(30.5f, 30.5f, 5.0f));
  for (int aSpoke = 0; aSpoke < aSide; ++aSpoke)
  {
    aMesh->Elements.Append(Graphic3d_Vec4i(aCentre, aSpoke, aSpoke + 1, -1));
  }

  // Counted the plain way.
  std::map<std::pair<int, int>, int> aUses;
  std::vector<std::pair<int, int>> aSides;
  for (int anElem = 0; anElem < aMesh->Elements.Length(); ++anElem)
  {
    const Graphic3d_Vec4i& aNodes = aMesh->Elements.Value(anElem);
    const int aNbNodes = aNodes[3] < 0 ? 3 : 4;
    for (int aCorner = 0; aCorner < aNbNodes; ++aCorner)
    {
      const int aFrom = aNodes[aCorner], aTo = aNodes[(aCorner + 1) % aNbNodes];
      aSides.emplace_back(aFrom, aTo);
      ++aUses[std::make_pair(std::min(aFrom, aTo), std::max(aFrom, aTo))];
    }
  }
  std::vector<Graphic3d_Vec3> anExpected;
  for (const std::pair<int, int>& aSideNodes : aSides)
  {
    if (aUses[std::make_pair(std::min(aSideNodes.first, aSideNodes.second),
                             std::max(aSideNodes.first, aSideNodes.second))]
        == 1)
    {
      anExpected.push_back(aMesh->Nodes.Value(aSideNodes.first));
      anExpected.push_back(aMesh->Nodes.Value(aSideNodes.second));
    }
  }
  ASSERT_GT(anExpected.size(), 400u);

  const Handle(Graphic3d_ArrayOfSegments) aBounds = MeshPrsBuilder::CreateFaceBoundaries(MakeMeshFace(aMesh));
  ASSERT_FALSE(aBounds.IsNull());
  std::vector<Graphic3d_Vec3> aFound;
  for (int aVertex = 1; aVertex <= aBounds->VertexNumber(); ++aVertex)
  {
    const gp_Pnt aPnt = aBounds->Vertice(aVertex);
    aFound.emplace_back(float(aPnt.X()), float(aPnt.Y()), float(aPnt.Z()));
  }
  EXPECT_TRUE(aFound == anExpected) << aFound.size() << " points, " << anExpected.size() << " expected";

  std::vector<std::pair<int, int>> anExpectedEdges;
  std::set<std::pair<int, int>> aSeen;
  for (const std::pair<int, int>& aSideNodes : aSides)
  {
    if (aSeen
          .insert(std::make_pair(std::min(aSideNodes.first, aSideNodes.second),
                                 std::max(aSideNodes.first, aSideNodes.second)))
          .second)
    {
      anExpectedEdges.push_back(aSideNodes);
    }
  }
  const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(MakeMeshFace(aMesh));
  ASSERT_FALSE(anEdges.IsNull());
  ASSERT_EQ(anEdges->VertexNumber(), aMesh->Nodes.Length());
  std::vector<std::pair<int, int>> aFoundEdges;
  for (int anEdge = 1; anEdge + 1 <= anEdges->EdgeNumber(); anEdge += 2)
  {
    aFoundEdges.emplace_back(anEdges->Edge(anEdge) - 1, anEdges->Edge(anEdge + 1) - 1);
  }
  EXPECT_TRUE(aFoundEdges == anExpectedEdges)
    << aFoundEdges.size() << " edges, " << anExpectedEdges.size() << " expected";
}

// A node index past the nodes is never read past them: where only shared
// sides reach it (a closed fan around it) the outer sides are the
// boundaries; where a boundary reaches it, the read reports it.
TEST(MeshPrsBuilderEdges, NodeOutsideTheMeshIsNeverReadPastThem)
{
  const std::vector<gp_Pnt> aNodes = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0)};
  Handle(MeshData_Data) aFan =
    MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{9, 0, 1, -1}, {9, 1, 2, -1}, {9, 2, 0, -1}});
  const Handle(Graphic3d_ArrayOfSegments) aBounds = MeshPrsBuilder::CreateFaceBoundaries(MakeMeshFace(aFan));
  ASSERT_FALSE(aBounds.IsNull());
  EXPECT_EQ(PrimitiveNodes(*aBounds, 2, aNodes), (Segments{{0, 1}, {1, 2}, {2, 0}}));

  Handle(MeshData_Data) anOpen = MakeMesh({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 9, -1}});
  EXPECT_THROW(MeshPrsBuilder::CreateFaceBoundaries(MakeMeshFace(anOpen)), Standard_OutOfRange);
}
