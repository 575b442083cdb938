// Colour-scale texels of scalar properties, node colours and texture
// coordinates in the shaded arrays.

#include "meshprs/MeshPrsBuilder.h"

#include "mesh/MeshData_VolumeData.h"
#include "support/ArrayTools.h"
#include "support/PickTools.h"
#include "support/ShadedMeshKit.h"

#include <Poly_Triangulation.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ArrayTools;
using namespace ShadedMeshKit;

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
