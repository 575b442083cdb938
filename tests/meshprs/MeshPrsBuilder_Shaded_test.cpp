#include "meshprs/MeshPrsBuilder.h"

#include "mesh/MeshData_VolumeData.h"
#include "support/ArrayTools.h"
#include "support/PickTools.h"

#include <BRep_Builder.hxx>
#include <Poly_Triangulation.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Quaternion.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ArrayTools;

namespace
{
  typedef std::vector<std::vector<int>> Prims;

  const float THE_NAN = std::numeric_limits<float>::quiet_NaN();

  // Quad (0,0)-(1,1) in z = 0 with stored normals (0, 0, 1).
  Handle(MeshData_Data) quadMesh()
  {
    Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    for (int aNode = 0; aNode < 4; ++aNode)
    {
      aMesh->Normals.Append(Graphic3d_Vec3(0.0f, 0.0f, 1.0f));
    }
    return aMesh;
  }

  // The same four nodes as two OCCT triangles (1,2,3), (1,3,4) with normals.
  Handle(Poly_Triangulation) quadTriangulation()
  {
    Handle(Poly_Triangulation) aTris = new Poly_Triangulation(4, 2, false, true);
    const gp_Pnt aNodes[4] = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0)};
    for (int aNode = 1; aNode <= 4; ++aNode)
    {
      aTris->SetNode(aNode, aNodes[aNode - 1]);
      aTris->SetNormal(aNode, gp_Vec3f(0.0f, 0.0f, 1.0f));
    }
    aTris->SetTriangle(1, Poly_Triangle(1, 2, 3));
    aTris->SetTriangle(2, Poly_Triangle(1, 3, 4));
    return aTris;
  }

  // One tetrahedron over the unit corner; node normals (0, 0, 1).
  Handle(MeshData_VolumeData) tetraMesh()
  {
    Handle(MeshData_VolumeData) aMesh = new MeshData_VolumeData();
    for (const Graphic3d_Vec3& aNode :
         {Graphic3d_Vec3(0, 0, 0), Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(0, 1, 0), Graphic3d_Vec3(0, 0, 1)})
    {
      aMesh->Nodes.Append(aNode);
      aMesh->Normals.Append(Graphic3d_Vec3(0.0f, 0.0f, 1.0f));
    }
    MeshData_VolumeData::Tetrahedron aTetra;
    for (int aCorner = 0; aCorner < 4; ++aCorner)
    {
      aTetra[aCorner] = aCorner;
    }
    aMesh->Tetrahedra.Append(aTetra);
    return aMesh;
  }

  // Hexahedra side by side along x, each over its own 8 nodes when theIsShared is false.
  Handle(MeshData_VolumeData) hexaMesh(int theNbHexa)
  {
    Handle(MeshData_VolumeData) aMesh = new MeshData_VolumeData();
    for (int aHexa = 0; aHexa < theNbHexa; ++aHexa)
    {
      const float x = float(2 * aHexa);
      const int aFirst = aMesh->Nodes.Length();
      for (const Graphic3d_Vec3& aNode :
           {Graphic3d_Vec3(x, 0, 0), Graphic3d_Vec3(x + 1, 0, 0), Graphic3d_Vec3(x + 1, 1, 0), Graphic3d_Vec3(x, 1, 0),
            Graphic3d_Vec3(x, 0, 1), Graphic3d_Vec3(x + 1, 0, 1), Graphic3d_Vec3(x + 1, 1, 1), Graphic3d_Vec3(x, 1, 1)})
      {
        aMesh->Nodes.Append(aNode);
      }
      MeshData_VolumeData::Hexahedron aHex;
      for (int aCorner = 0; aCorner < 8; ++aCorner)
      {
        aHex[aCorner] = aFirst + aCorner;
      }
      aMesh->Hexahedra.Append(aHex);
    }
    return aMesh;
  }

  std::vector<gp_Pnt> placedNodes(const std::vector<gp_Pnt>& theNodes, const gp_Trsf& theTrsf)
  {
    std::vector<gp_Pnt> aResult;
    for (const gp_Pnt& aNode : theNodes)
    {
      aResult.push_back(aNode.Transformed(theTrsf));
    }
    return aResult;
  }

  // A face with neither surface nor triangulation.
  TopoDS_Shape bareFace()
  {
    TopoDS_Face aFace;
    BRep_Builder().MakeFace(aFace);
    return aFace;
  }

  MeshPrsBuilder::PrsProperties smooth() { return MeshPrsBuilder::PrsProperties(); }

  MeshPrsBuilder::PrsProperties flat()
  {
    MeshPrsBuilder::PrsProperties aProps;
    aProps.IsSmooth = false;
    return aProps;
  }

  Handle(MeshData_ScalarProperty) addProperty(const Handle(MeshData_Data)& theMesh, const char* theName, int theKind,
                                              std::initializer_list<float> theValues)
  {
    Handle(MeshData_ScalarProperty) aProp = new MeshData_ScalarProperty(theName, theKind);
    for (float aValue : theValues)
    {
      aProp->AddValue(aValue);
    }
    (theKind == MeshData_Property::Kind_Element ? theMesh->ElementProperties : theMesh->NodeProperties).Append(aProp);
    return aProp;
  }

  float colourScaleU(double theValue, double theMin, double theMax, int theNbColors = 128)
  {
    return float(((theValue - theMin) / (theMax - theMin) * (theNbColors - 1) + 0.5) / theNbColors);
  }

  void expectTexel(const Graphic3d_Vec2& theActual, float theU, float theV)
  {
    EXPECT_NEAR(theActual.x(), theU, 1e-6f);
    EXPECT_NEAR(theActual.y(), theV, 1e-6f);
  }

  // A wavy grid of theSize x theSize cells, every third cell a quad, the others
  // two triangles: large enough that the builders split it into many blocks.
  Handle(MeshData_Data) wavyGrid(int theSize)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    for (int aRow = 0; aRow <= theSize; ++aRow)
    {
      for (int aCol = 0; aCol <= theSize; ++aCol)
      {
        aMesh->Nodes.Append(MeshData_Data::Vec3f(float(aCol), float(aRow), std::sin(0.1f * float(aCol * aRow))));
      }
    }
    for (int aRow = 0; aRow < theSize; ++aRow)
    {
      for (int aCol = 0; aCol < theSize; ++aCol)
      {
        const int aNode = aRow * (theSize + 1) + aCol;
        const int aCorners[4] = {aNode, aNode + 1, aNode + theSize + 2, aNode + theSize + 1};
        if ((aRow * theSize + aCol) % 3 == 0)
        {
          aMesh->Elements.Append(MeshData_Data::Vec4i(aCorners[0], aCorners[1], aCorners[2], aCorners[3]));
        }
        else
        {
          aMesh->Elements.Append(MeshData_Data::Vec4i(aCorners[0], aCorners[1], aCorners[2], -1));
          aMesh->Elements.Append(MeshData_Data::Vec4i(aCorners[0], aCorners[2], aCorners[3], -1));
        }
      }
    }
    return aMesh;
  }

  void expectFull(const Handle(Graphic3d_ArrayOfPrimitives)& theArray)
  {
    ASSERT_FALSE(theArray.IsNull());
    EXPECT_EQ(theArray->VertexNumber(), theArray->VertexNumberAllocated());
    EXPECT_EQ(std::max(theArray->EdgeNumber(), 0), theArray->EdgeNumberAllocated());
  }
}

TEST(MeshPrsBuilderShaded, OrientationAndLocation)
{
  gp_Trsf aTranslation;
  aTranslation.SetTranslation(gp_Vec(1, 2, 3));
  gp_Trsf aRotation;
  aRotation.SetRotation(gp_Quaternion(gp_Vec(1, 0, 0), M_PI / 2.0));
  aRotation.SetTranslationPart(gp_Vec(0, 0, 5));
  gp_Trsf aMirror;
  aMirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()));
  struct Location
  {
    const char* name;
    gp_Trsf trsf;
    bool isMirror;
  };
  const Location aLocations[] = {{"identity", gp_Trsf(), false},
                                 {"translation", aTranslation, false},
                                 {"rotation", aRotation, false},
                                 {"mirror", aMirror, true}};

  const std::vector<gp_Pnt> aQuadNodes = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0)};
  const std::vector<gp_Pnt> aTetraNodes = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(0, 0, 1)};
  struct Source
  {
    const char* name;
    Handle(Poly_Triangulation) tris;
    bool isVolume;
    std::vector<gp_Pnt> nodes;
    Prims straight;
    Prims flipped;
  };
  const Source aSources[] = {
    {"surface quad", quadMesh(), false, aQuadNodes, {{0, 1, 2}, {0, 2, 3}}, {{0, 3, 2}, {0, 2, 1}}},
    {"plain triangles", quadTriangulation(), false, aQuadNodes, {{0, 1, 2}, {0, 2, 3}}, {{0, 2, 1}, {0, 3, 2}}},
    {"tetrahedron",
     tetraMesh(),
     true,
     aTetraNodes,
     {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}},
     {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}}},
  };

  for (const Source& aSource : aSources)
  {
    for (const Location& aLoc : aLocations)
    {
      for (bool isReversed : {false, true})
      {
        SCOPED_TRACE(std::string(aSource.name) + ", " + aLoc.name + (isReversed ? ", reversed" : ", forward"));
        const TopoDS_Shape aFace = MakeMeshFace(aSource.tris, isReversed, aLoc.trsf);
        const Handle(Graphic3d_ArrayOfTriangles) anArray = aSource.isVolume
                                                             ? MeshPrsBuilder::CreateShadedVolumeMesh(aFace, smooth())
                                                             : MeshPrsBuilder::CreateShadedMesh(aFace, smooth());
        expectFull(anArray);
        // Volume sources ignore the face orientation: only a mirror flips them.
        const bool toFlip = (isReversed && !aSource.isVolume) != aLoc.isMirror;
        EXPECT_EQ(PrimitiveNodes(*anArray, 3, placedNodes(aSource.nodes, aLoc.trsf)),
                  toFlip ? aSource.flipped : aSource.straight);
        // Normals follow the location only, never the winding.
        const gp_Dir anExpected = gp::DZ().Transformed(aLoc.trsf);
        for (int aVertex = 1; aVertex <= anArray->VertexNumber(); ++aVertex)
        {
          EXPECT_TRUE(Near(Normal(*anArray, aVertex),
                           Graphic3d_Vec3(float(anExpected.X()), float(anExpected.Y()), float(anExpected.Z()))));
        }
      }
    }
  }
}

TEST(MeshPrsBuilderShaded, FlatNormalsFaceTheSideTheWindingShows)
{
  // Flat shading lights an element from the side its drawn winding shows
  // (back faces are culled on closed meshes): the normal must point there
  // after any placement, mirrors included.
  gp_Trsf aRotation;
  aRotation.SetRotation(gp_Quaternion(gp_Vec(1, 2, 3), 0.7));
  aRotation.SetTranslationPart(gp_Vec(0, 0, 5));
  gp_Trsf aPlaneMirror;
  aPlaneMirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 1), gp_Dir(1, 1, 0)));
  gp_Trsf aPointMirror;
  aPointMirror.SetScaleFactor(-2.0);
  gp_Trsf aMatrix;
  aMatrix.SetValues(0, -1, 0, 1, -1, 0, 0, 2, 0, 0, 1, 3);
  const gp_Trsf aLocations[] = {gp_Trsf(), aRotation, aPlaneMirror, aPointMirror, aMatrix};

  MeshPrsBuilder::PrsProperties aShrunk = flat();
  aShrunk.ShrinkFactor = 0.8f;
  for (const gp_Trsf& aTrsf : aLocations)
  {
    for (const bool isReversed : {false, true})
    {
      for (const bool isVolume : {false, true})
      {
        for (const bool isPlain : {false, true})
        {
          if (isVolume && isPlain)
          {
            continue;
          }
          SCOPED_TRACE(std::string("form ") + std::to_string(int(aTrsf.Form())) + (isReversed ? ", reversed" : "")
                       + (isVolume  ? ", volume"
                          : isPlain ? ", plain"
                                    : ", surface"));
          const Handle(Poly_Triangulation) aTris =
            isVolume ? Handle(Poly_Triangulation)(tetraMesh())
                     : (isPlain ? quadTriangulation() : Handle(Poly_Triangulation)(quadMesh()));
          const TopoDS_Shape aFace = MakeMeshFace(aTris, isReversed, aTrsf);
          for (const MeshPrsBuilder::PrsProperties& aProps : {flat(), aShrunk})
          {
            const Handle(Graphic3d_ArrayOfTriangles) anArray = isVolume
                                                                 ? MeshPrsBuilder::CreateShadedVolumeMesh(aFace, aProps)
                                                                 : MeshPrsBuilder::CreateShadedMesh(aFace, aProps);
            ASSERT_FALSE(anArray.IsNull());
            ASSERT_LE(anArray->EdgeNumber(), 0); // one vertex triple per triangle
            ASSERT_GT(anArray->VertexNumber(), 0);
            for (int aFirst = 1; aFirst + 2 <= anArray->VertexNumber(); aFirst += 3)
            {
              const Graphic3d_Vec3 aP0 = Position(*anArray, aFirst);
              Graphic3d_Vec3 aShown =
                Graphic3d_Vec3::Cross(Position(*anArray, aFirst + 1) - aP0, Position(*anArray, aFirst + 2) - aP0);
              aShown.Normalize();
              for (int aVertex = aFirst; aVertex < aFirst + 3; ++aVertex)
              {
                EXPECT_GT(aShown.Dot(Normal(*anArray, aVertex)), 0.99f) << "vertex " << aVertex;
              }
            }
          }
        }
      }
    }
  }
}

TEST(MeshPrsBuilderShaded, SmoothPlainTriangulationMatchesOcctFill)
{
  // A wavy 6x5 grid with unit normals, as an exact shape's mesher would leave it.
  const int aNbX = 6, aNbY = 5;
  Handle(Poly_Triangulation) aTris = new Poly_Triangulation(aNbX * aNbY, 2 * (aNbX - 1) * (aNbY - 1), false, true);
  for (int j = 0; j < aNbY; ++j)
  {
    for (int i = 0; i < aNbX; ++i)
    {
      const double z = 0.3 * std::sin(i * 0.7) * std::cos(j * 0.5);
      aTris->SetNode(j * aNbX + i + 1, gp_Pnt(i * 1.5, j * 1.25 - 3.0, z));
      const gp_Dir aNormal(-0.21 * std::cos(i * 0.7) * std::cos(j * 0.5), 0.15 * std::sin(i * 0.7) * std::sin(j * 0.5),
                           1.0);
      aTris->SetNormal(j * aNbX + i + 1, aNormal);
    }
  }
  int aTri = 1;
  for (int j = 0; j + 1 < aNbY; ++j)
  {
    for (int i = 0; i + 1 < aNbX; ++i)
    {
      const int a = j * aNbX + i + 1, b = a + 1, c = a + aNbX + 1, d = a + aNbX;
      aTris->SetTriangle(aTri++, Poly_Triangle(a, b, c));
      aTris->SetTriangle(aTri++, Poly_Triangle(a, c, d));
    }
  }

  gp_Trsf aTranslation;
  aTranslation.SetTranslation(gp_Vec(10, -20, 30));
  gp_Trsf aRotation;
  aRotation.SetRotation(gp_Quaternion(gp_Vec(1, 2, 3), 0.7));
  aRotation.SetTranslationPart(gp_Vec(1, 1, 1));
  for (const gp_Trsf& aTrsf : {gp_Trsf(), aTranslation, aRotation})
  {
    SCOPED_TRACE(aTrsf.Form());
    const TopoDS_Shape aFace = MakeMeshFace(aTris, false, aTrsf);
    const Handle(Graphic3d_ArrayOfTriangles) aOurs = MeshPrsBuilder::CreateShadedMesh(aFace, smooth());
    const Handle(Graphic3d_ArrayOfTriangles) aPeer = StdPrs_ShadedShape::FillTriangles(aFace);
    ASSERT_FALSE(aOurs.IsNull());
    ASSERT_FALSE(aPeer.IsNull());
    ASSERT_EQ(aOurs->VertexNumber(), aPeer->VertexNumber());
    ASSERT_EQ(aOurs->EdgeNumber(), aPeer->EdgeNumber());
    for (int aVertex = 1; aVertex <= aOurs->VertexNumber(); ++aVertex)
    {
      EXPECT_TRUE(Near(Position(*aOurs, aVertex), Position(*aPeer, aVertex))) << aVertex;
      EXPECT_TRUE(Near(Normal(*aOurs, aVertex), Normal(*aPeer, aVertex), 1e-6f)) << aVertex;
    }
    for (int anEdge = 1; anEdge <= aOurs->EdgeNumber(); ++anEdge)
    {
      EXPECT_EQ(aOurs->Edge(anEdge), aPeer->Edge(anEdge)) << anEdge;
    }
  }
}

TEST(MeshPrsBuilderShaded, ComputedNormalsWeighByArea)
{
  // Node 0 is shared by a large triangle facing +z and a small one facing -y.
  Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 10, 0}, {0, 0, 1}}, {{0, 1, 2, -1}, {0, 1, 3, -1}});
  gp_Trsf aRotation;
  aRotation.SetRotation(gp_Quaternion(gp_Vec(0, 0, 1), M_PI / 2.0)); // (x, y, z) -> (-y, x, z)
  struct Case
  {
    const char* name;
    gp_Trsf trsf;
  };
  for (const Case& aCase : {Case{"identity", gp_Trsf()}, Case{"rotation", aRotation}})
  {
    SCOPED_TRACE(aCase.name);
    const Handle(Graphic3d_ArrayOfTriangles) anArray =
      MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(aMesh, false, aCase.trsf), smooth());
    expectFull(anArray);
    ASSERT_EQ(anArray->VertexNumber(), 4);
    const float aLen = std::sqrt(101.0f);
    const Graphic3d_Vec3 aLocal[4] = {Graphic3d_Vec3(0, -1 / aLen, 10 / aLen), Graphic3d_Vec3(0, -1 / aLen, 10 / aLen),
                                      Graphic3d_Vec3(0, 0, 1), Graphic3d_Vec3(0, -1, 0)};
    for (int aNode = 0; aNode < 4; ++aNode)
    {
      gp_XYZ anExpected(aLocal[aNode].x(), aLocal[aNode].y(), aLocal[aNode].z());
      aCase.trsf.Transforms(anExpected);
      if (aCase.trsf.Form() != gp_Identity)
      {
        anExpected -= aCase.trsf.TranslationPart();
      }
      EXPECT_TRUE(Near(Normal(*anArray, aNode + 1),
                       Graphic3d_Vec3(float(anExpected.X()), float(anExpected.Y()), float(anExpected.Z()))))
        << "node " << aNode;
    }
  }
}

TEST(MeshPrsBuilderShaded, FlatNormalsSkipDegenerateElements)
{
  Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2, -1}, {0, 1, 3, -1}});
  const Handle(Graphic3d_ArrayOfTriangles) anArray = MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(aMesh), flat());
  ASSERT_FALSE(anArray.IsNull());
  EXPECT_EQ(anArray->VertexNumberAllocated(), 6);
  EXPECT_EQ(anArray->VertexNumber(), 3);
  EXPECT_EQ(anArray->EdgeNumberAllocated(), 0);
  for (int aVertex = 1; aVertex <= 3; ++aVertex)
  {
    EXPECT_TRUE(Near(Normal(*anArray, aVertex), Graphic3d_Vec3(0, 0, 1)));
  }
}

TEST(MeshPrsBuilderShaded, ShrinkQuadTowardItsCentre)
{
  MeshPrsBuilder::PrsProperties aProps;
  aProps.ShrinkFactor = 0.8f;
  const Handle(Graphic3d_ArrayOfTriangles) anArray = MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(quadMesh()), aProps);
  expectFull(anArray);
  const std::vector<gp_Pnt> aShrunk = {gp_Pnt(0.1, 0.1, 0), gp_Pnt(0.9, 0.1, 0), gp_Pnt(0.9, 0.9, 0),
                                       gp_Pnt(0.1, 0.9, 0)};
  EXPECT_EQ(PrimitiveNodes(*anArray, 3, aShrunk), (Prims{{0, 1, 2}, {0, 2, 3}}));

  for (float aFactor : {1.0f, -1.0f})
  {
    aProps.ShrinkFactor = aFactor;
    const Handle(Graphic3d_ArrayOfTriangles) aPlain =
      MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(quadMesh()), aProps);
    ASSERT_FALSE(aPlain.IsNull());
    EXPECT_EQ(aPlain->VertexNumber(), 4) << "factor " << aFactor;
  }
}

TEST(MeshPrsBuilderShaded, NodePropertyTexelsIndexed)
{
  struct Case
  {
    const char* name;
    const char* propName;
    std::vector<float> values;
    double min;
    double max;
  };
  const Case aCases[] = {
    {"plain range", "p", {0.0f, 1.0f, 2.0f, 4.0f}, 0.0, 4.0},
    {"intensity widened to 0..1", "intensity", {0.2f, 0.7f, 0.5f, 0.3f}, 0.0, 1.0},
    {"intensity beyond 1", "intensity", {-1.0f, 0.5f, 2.0f, 0.0f}, -1.0, 2.0},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Handle(MeshData_Data) aMesh = quadMesh();
    MeshPrsBuilder::PrsProperties aProps;
    aProps.Property = addProperty(aMesh, aCase.propName, MeshData_Property::Kind_Node,
                                  {aCase.values[0], aCase.values[1], aCase.values[2], aCase.values[3]});
    const Handle(Graphic3d_ArrayOfTriangles) anArray = MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(aMesh), aProps);
    expectFull(anArray);
    ASSERT_EQ(anArray->VertexNumber(), 4);
    ASSERT_TRUE(anArray->HasVertexTexels());
    for (int aNode = 0; aNode < 4; ++aNode)
    {
      expectTexel(Texel(*anArray, aNode + 1), colourScaleU(aCase.values[aNode], aCase.min, aCase.max), 0.75f);
    }
  }
}

TEST(MeshPrsBuilderShaded, GreyTexelsForNanAndDegenerateRange)
{
  struct Case
  {
    const char* name;
    std::vector<float> values;
    bool isSmooth;
    Graphic3d_Vec2 expected;
  };
  const Case aCases[] = {
    {"equal values, indexed", {2, 2, 2, 2}, true, Graphic3d_Vec2(0.25f, 0.25f)},
    {"equal values, unindexed", {2, 2, 2, 2}, false, Graphic3d_Vec2(0.25f, 0.75f)},
    {"NaN, indexed", {THE_NAN, THE_NAN, THE_NAN, THE_NAN}, true, Graphic3d_Vec2(0.25f, 0.25f)},
    {"NaN, unindexed", {THE_NAN, THE_NAN, THE_NAN, THE_NAN}, false, Graphic3d_Vec2(0.25f, 0.25f)},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Handle(MeshData_Data) aMesh = quadMesh();
    MeshPrsBuilder::PrsProperties aProps;
    aProps.IsSmooth = aCase.isSmooth;
    aProps.Property = addProperty(aMesh, "p", MeshData_Property::Kind_Node,
                                  {aCase.values[0], aCase.values[1], aCase.values[2], aCase.values[3]});
    const Handle(Graphic3d_ArrayOfTriangles) anArray = MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(aMesh), aProps);
    expectFull(anArray);
    for (int aVertex = 1; aVertex <= anArray->VertexNumber(); ++aVertex)
    {
      expectTexel(Texel(*anArray, aVertex), aCase.expected.x(), aCase.expected.y());
    }
  }
}

TEST(MeshPrsBuilderShaded, ElementPropertyGoesUnindexedWithElementTexels)
{
  Handle(MeshData_Data) aMesh =
    MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2, 3}, {1, 4, 2, -1}});
  MeshPrsBuilder::PrsProperties aProps;
  aProps.Property = addProperty(aMesh, "e", MeshData_Property::Kind_Element, {1.0f, 3.0f});
  const Handle(Graphic3d_ArrayOfTriangles) anArray = MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(aMesh), aProps);
  expectFull(anArray);
  ASSERT_EQ(anArray->VertexNumber(), 9);
  EXPECT_EQ(anArray->EdgeNumberAllocated(), 0);
  for (int aVertex = 1; aVertex <= 9; ++aVertex)
  {
    expectTexel(Texel(*anArray, aVertex), colourScaleU(aVertex <= 6 ? 1.0 : 3.0, 1.0, 3.0), 0.75f);
  }
}

TEST(MeshPrsBuilderShaded, PropertyAppliesOnlyToTheMeshOwningIt)
{
  Handle(MeshData_Data) anOwner = quadMesh();
  MeshPrsBuilder::PrsProperties aProps = flat();
  aProps.Property = addProperty(anOwner, "p", MeshData_Property::Kind_Node, {0.0f, 1.0f, 2.0f, 3.0f});
  // Same name and values, but another property object.
  Handle(MeshData_Data) aStranger = quadMesh();
  addProperty(aStranger, "p", MeshData_Property::Kind_Node, {0.0f, 1.0f, 2.0f, 3.0f});

  const TopoDS_Shape aShape =
    MakeCompound({MakeMeshFace(anOwner), MakeMeshFace(aStranger), MakeMeshFace(quadTriangulation())});
  const Handle(Graphic3d_ArrayOfTriangles) anArray = MeshPrsBuilder::CreateShadedMesh(aShape, aProps);
  expectFull(anArray);
  ASSERT_EQ(anArray->VertexNumber(), 18);
  // Owner's corners (0,1,2), (0,2,3) carry their node values; the others are grey.
  const int anOwnerNodes[6] = {0, 1, 2, 0, 2, 3};
  for (int aVertex = 1; aVertex <= 18; ++aVertex)
  {
    if (aVertex <= 6)
    {
      expectTexel(Texel(*anArray, aVertex), colourScaleU(anOwnerNodes[aVertex - 1], 0.0, 3.0), 0.75f);
    }
    else
    {
      expectTexel(Texel(*anArray, aVertex), 0.25f, 0.25f);
    }
  }

  // Without the owner nothing needs texels.
  const Handle(Graphic3d_ArrayOfTriangles) aStrangers = MeshPrsBuilder::CreateShadedMesh(
    MakeCompound({MakeMeshFace(aStranger), MakeMeshFace(quadTriangulation())}), aProps);
  ASSERT_FALSE(aStrangers.IsNull());
  EXPECT_FALSE(aStrangers->HasVertexTexels());
}

TEST(MeshPrsBuilderShaded, NodeColoursDarkenedWhenIndexedCopiedWhenNot)
{
  Handle(MeshData_Data) aMesh = quadMesh();
  for (int aNode = 0; aNode < 4; ++aNode)
  {
    aMesh->Colors.Append(Graphic3d_Vec4ub(200, 100, 50, Standard_Byte(255 - aNode)));
  }
  struct Case
  {
    const char* name;
    bool isSmooth;
    Graphic3d_Vec4ub rgb;
  };
  for (const Case& aCase : {Case{"indexed", true, Graphic3d_Vec4ub(140, 70, 35, 0)},
                            Case{"unindexed", false, Graphic3d_Vec4ub(200, 100, 50, 0)}})
  {
    SCOPED_TRACE(aCase.name);
    MeshPrsBuilder::PrsProperties aProps;
    aProps.IsSmooth = aCase.isSmooth;
    aProps.ToUseNodalColors = true;
    const Handle(Graphic3d_ArrayOfTriangles) anArray =
      MeshPrsBuilder::CreateShadedMesh(MakeCompound({MakeMeshFace(aMesh), MakeMeshFace(quadTriangulation())}), aProps);
    expectFull(anArray);
    ASSERT_TRUE(anArray->HasVertexColors());
    const Prims aNodes =
      PrimitiveNodes(*anArray, 3, {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0)});
    const Prims aVertices = Primitives(*anArray, 3);
    for (size_t aTri = 0; aTri < 2; ++aTri)
    {
      for (size_t aCorner = 0; aCorner < 3; ++aCorner)
      {
        const Graphic3d_Vec4ub aColour = Color(*anArray, aVertices[aTri][aCorner]);
        EXPECT_EQ(aColour.rgb(), aCase.rgb.rgb());
        EXPECT_EQ(aColour.a(), 255 - aNodes[aTri][aCorner]);
      }
    }
  }

  // Plain triangulations have no colours to give.
  MeshPrsBuilder::PrsProperties aProps;
  aProps.ToUseNodalColors = true;
  const Handle(Graphic3d_ArrayOfTriangles) aPlain =
    MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(quadTriangulation()), aProps);
  ASSERT_FALSE(aPlain.IsNull());
  EXPECT_FALSE(aPlain->HasVertexColors());
}

TEST(MeshPrsBuilderShaded, NodalTextureCoordinates)
{
  Handle(MeshData_Data) aMesh = quadMesh();
  for (const Graphic3d_Vec2& aUV :
       {Graphic3d_Vec2(0.0f, 0.1f), Graphic3d_Vec2(1.0f, 0.2f), Graphic3d_Vec2(1.0f, 0.9f), Graphic3d_Vec2(0.0f, 0.8f)})
  {
    aMesh->TexCoords.Append(aUV);
  }
  for (bool isSmooth : {true, false})
  {
    SCOPED_TRACE(isSmooth ? "indexed" : "unindexed");
    MeshPrsBuilder::PrsProperties aProps;
    aProps.IsSmooth = isSmooth;
    aProps.ToUseNodalTexCoords = true;
    aProps.ToFlipY = true; // reset by the builder: mesh textures are not mirrored
    const Handle(Graphic3d_ArrayOfTriangles) anArray = MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(aMesh), aProps);
    expectFull(anArray);
    EXPECT_FALSE(aProps.ToFlipY);
    for (int aVertex = 1; aVertex <= anArray->VertexNumber(); ++aVertex)
    {
      const Graphic3d_Vec3 aPos = Position(*anArray, aVertex);
      const int aNode = NodeAt({gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0)}, aPos);
      expectTexel(Texel(*anArray, aVertex), aMesh->TexCoords.Value(aNode).x(), aMesh->TexCoords.Value(aNode).y());
    }
  }
}

TEST(MeshPrsBuilderShaded, NothingToDrawGivesNull)
{
  Handle(MeshData_Data) aCloud = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {});
  Handle(Poly_Triangulation) aPlainCloud = new Poly_Triangulation();
  aPlainCloud->ResizeNodes(3, false);
  for (int aNode = 1; aNode <= 3; ++aNode)
  {
    aPlainCloud->SetNode(aNode, gp_Pnt(aNode, 0, 0));
  }
  struct Case
  {
    const char* name;
    TopoDS_Shape shape;
  };
  const Case aCases[] = {
    {"null shape", TopoDS_Shape()},
    {"empty compound", MakeCompound({})},
    {"face without triangulation", MakeCompound({bareFace()})},
    {"point cloud mesh", MakeMeshFace(aCloud)},
    {"triangulation without triangles", MakeMeshFace(aPlainCloud)},
    {"volume mesh without surface elements", MakeMeshFace(hexaMesh(1))},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    for (bool isSmooth : {true, false})
    {
      MeshPrsBuilder::PrsProperties aProps;
      aProps.IsSmooth = isSmooth;
      EXPECT_TRUE(MeshPrsBuilder::CreateShadedMesh(aCase.shape, aProps).IsNull());
    }
  }
  EXPECT_TRUE(MeshPrsBuilder::CreateShadedVolumeMesh(MakeMeshFace(quadMesh()), smooth()).IsNull());
}

TEST(MeshPrsBuilderShaded, VolumeElementFaces)
{
  // Two hexahedra: 12 element faces, 24 triangles; no stored normals.
  const Handle(MeshData_VolumeData) aHexa = hexaMesh(2);
  for (bool isSmooth : {true, false})
  {
    SCOPED_TRACE(isSmooth ? "indexed" : "unindexed");
    MeshPrsBuilder::PrsProperties aProps;
    aProps.IsSmooth = isSmooth;
    const Handle(Graphic3d_ArrayOfTriangles) anArray =
      MeshPrsBuilder::CreateShadedVolumeMesh(MakeMeshFace(aHexa), aProps);
    expectFull(anArray);
    EXPECT_EQ(Primitives(*anArray, 3).size(), 24u);
    EXPECT_EQ(anArray->VertexNumber(), isSmooth ? 16 : 72);
  }

  // Tetrahedra and hexahedra over one node set: the nodes are appended per element type.
  Handle(MeshData_VolumeData) aMixed = hexaMesh(1);
  MeshData_VolumeData::Tetrahedron aTetra;
  aTetra[0] = 0;
  aTetra[1] = 1;
  aTetra[2] = 3;
  aTetra[3] = 4;
  aMixed->Tetrahedra.Append(aTetra);
  const Handle(Graphic3d_ArrayOfTriangles) aMixedArray =
    MeshPrsBuilder::CreateShadedVolumeMesh(MakeMeshFace(aMixed), smooth());
  expectFull(aMixedArray);
  EXPECT_EQ(aMixedArray->VertexNumber(), 16);
  EXPECT_EQ(aMixedArray->EdgeNumber(), 3 * (4 + 12));

  // The surface part of a volume mesh is drawn by the surface builder.
  aMixed->Elements.Append(Graphic3d_Vec4i(0, 1, 2, 3));
  const Handle(Graphic3d_ArrayOfTriangles) aSurface = MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(aMixed), smooth());
  expectFull(aSurface);
  EXPECT_EQ(aSurface->EdgeNumber(), 6);
}

TEST(MeshPrsBuilderShaded, ElementPropertyOfVolumeTakesVolumeElementValue)
{
  Handle(MeshData_VolumeData) aHexa = hexaMesh(2);
  MeshPrsBuilder::PrsProperties aProps;
  aProps.Property = addProperty(aHexa, "e", MeshData_Property::Kind_Element, {10.0f, 20.0f});
  const Handle(Graphic3d_ArrayOfTriangles) anArray =
    MeshPrsBuilder::CreateShadedVolumeMesh(MakeMeshFace(aHexa), aProps);
  expectFull(anArray);
  ASSERT_EQ(anArray->VertexNumber(), 72);
  for (int aVertex = 1; aVertex <= 72; ++aVertex)
  {
    expectTexel(Texel(*anArray, aVertex), colourScaleU(aVertex <= 36 ? 10.0 : 20.0, 10.0, 20.0), 0.75f);
  }
}

TEST(MeshPrsBuilderShaded, BigMeshMatchesElementByElementDefinition)
{
  // A small mesh first, so that the big one's vertices and indices start past
  // zero; the big one reversed and rotated. Without stored normals, each node
  // gets the normalised sum of its elements' (first triangle's) cross products.
  const Handle(MeshData_Data) aSmall = MakeMesh({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {{0, 1, 2, -1}});
  const Handle(MeshData_Data) aBig = wavyGrid(300);
  gp_Trsf aRotation;
  aRotation.SetRotation(gp_Quaternion(gp_Vec(1, 1, 0), 0.7));
  const Handle(Graphic3d_ArrayOfTriangles) anArray = MeshPrsBuilder::CreateShadedMesh(
    MakeCompound({MakeMeshFace(aSmall), MakeMeshFace(aBig, true, aRotation)}), smooth());
  expectFull(anArray);
  const int aNbNodes = aBig->Nodes.Length();
  ASSERT_EQ(anArray->VertexNumber(), 3 + aNbNodes);

  std::vector<Graphic3d_Vec3> aSums(size_t(aNbNodes), Graphic3d_Vec3(0.0f));
  std::vector<int> anIndices;
  for (int anElem = 0; anElem < aBig->Elements.Length(); ++anElem)
  {
    const MeshData_Data::Vec4i& aNodes = aBig->Elements.Value(anElem);
    const Graphic3d_Vec3 aNormal = Graphic3d_Vec3::Cross(aBig->Nodes.Value(aNodes[1]) - aBig->Nodes.Value(aNodes[0]),
                                                         aBig->Nodes.Value(aNodes[2]) - aBig->Nodes.Value(aNodes[0]));
    const int aNbCorners = aNodes[3] < 0 ? 3 : 4;
    for (int aCorner = 0; aCorner < aNbCorners; ++aCorner)
    {
      aSums[size_t(aNodes[aCorner])] += aNormal;
    }
    // Reversed: a triangle (0, 2, 1); a quad (0, 3, 2, 1), cut along its first diagonal.
    const std::vector<int> aCorners = aNbCorners == 3 ? std::vector<int>{0, 2, 1} : std::vector<int>{0, 3, 2, 0, 2, 1};
    for (int aCorner : aCorners)
    {
      anIndices.push_back(3 + aNodes[aCorner]);
    }
  }
  ASSERT_EQ(anArray->EdgeNumber(), 3 + int(anIndices.size()));
  int aNbWrong = 0;
  for (size_t anIdx = 0; anIdx < anIndices.size(); ++anIdx)
  {
    aNbWrong += anArray->Edge(4 + int(anIdx)) != anIndices[anIdx] + 1 ? 1 : 0;
  }
  EXPECT_EQ(aNbWrong, 0) << "indices differ";

  aNbWrong = 0;
  for (int aNode = 0; aNode < aNbNodes; ++aNode)
  {
    const MeshData_Data::Vec3f& aPos = aBig->Nodes.Value(aNode);
    const gp_Pnt aPlaced = gp_Pnt(aPos.x(), aPos.y(), aPos.z()).Transformed(aRotation);
    const gp_Dir aTurned =
      gp_Dir(aSums[size_t(aNode)].x(), aSums[size_t(aNode)].y(), aSums[size_t(aNode)].z()).Transformed(aRotation);
    const bool isRight =
      Near(Position(*anArray, 4 + aNode), Graphic3d_Vec3(float(aPlaced.X()), float(aPlaced.Y()), float(aPlaced.Z())),
           1e-4f)
      && Near(Normal(*anArray, 4 + aNode), Graphic3d_Vec3(float(aTurned.X()), float(aTurned.Y()), float(aTurned.Z())));
    aNbWrong += isRight ? 0 : 1;
  }
  EXPECT_EQ(aNbWrong, 0) << "vertices differ";
}

TEST(MeshPrsBuilderShaded, BadNodeIndexEndsInOcctException)
{
  // A big mesh whose bad element comes last, in a block of its own; with and
  // without stored normals.
  Handle(MeshData_Data) aBig = wavyGrid(300);
  aBig->Elements.Append(MeshData_Data::Vec4i(0, 1, aBig->Nodes.Length(), -1));
  Handle(MeshData_Data) aBigWithNormals = wavyGrid(300);
  for (int aNode = 0; aNode < aBigWithNormals->Nodes.Length(); ++aNode)
  {
    aBigWithNormals->Normals.Append(Graphic3d_Vec3(0.0f, 0.0f, 1.0f));
  }
  aBigWithNormals->Elements.Append(MeshData_Data::Vec4i(0, -1, 2, -1));
  const Handle(MeshData_Data) aMeshes[] = {MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 7, -1}}), aBig,
                                           aBigWithNormals};
  for (const Handle(MeshData_Data)& aMesh : aMeshes)
  {
    for (bool isSmooth : {true, false})
    {
      SCOPED_TRACE(testing::Message() << aMesh->Elements.Length() << " elements, smooth " << isSmooth);
      MeshPrsBuilder::PrsProperties aProps;
      aProps.IsSmooth = isSmooth;
      EXPECT_THROW(MeshPrsBuilder::CreateShadedMesh(MakeMeshFace(aMesh), aProps), Standard_OutOfRange);
    }
  }
}
