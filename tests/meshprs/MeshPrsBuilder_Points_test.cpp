#include "meshprs/MeshPrsBuilder.h"

#include "meshprs/MeshPrsArrayOfPoints.h"
#include "support/ArrayTools.h"
#include "support/PickTools.h"

#include "common/SharedBufferGltf.h"
#include "import/CadImportFactory.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Quaternion.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

using namespace ArrayTools;

namespace
{
  Handle(MeshData_Data) cloud(int theNbNodes, bool theToInitFree = true)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Append, true);
    for (int aNode = 0; aNode < theNbNodes; ++aNode)
    {
      aMesh->Nodes.Append(Graphic3d_Vec3(float(aNode), 2.0f, 3.0f));
    }
    if (theToInitFree)
    {
      aMesh->InitFreeNodes();
    }
    return aMesh;
  }

  // A vector field over the nodes of a mesh: magnitudes and directions.
  Handle(MeshData_Vec3Property) addField(const Handle(MeshData_Data)& theMesh,
                                         const std::vector<Graphic3d_Vec3>& theVectors,
                                         const std::vector<float>& theMagnitudes)
  {
    Handle(MeshData_Vec3Property) aField = new MeshData_Vec3Property("v", MeshData_Property::Kind_Node);
    for (size_t anIdx = 0; anIdx < theVectors.size(); ++anIdx)
    {
      aField->Vectors.Append(theVectors[anIdx]);
      aField->AddValue(theMagnitudes[anIdx]);
    }
    theMesh->NodeProperties.Append(aField);
    return aField;
  }
}

TEST(MeshPrsBuilderFreeNodes, WhichNodesAreFree)
{
  Handle(MeshData_Data) aUsed = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, -1}});
  aUsed->InitFreeNodes();
  Handle(MeshData_Data) aStray = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 8, 9}}, {{0, 1, 2, -1}});
  aStray->InitFreeNodes();
  gp_Trsf aShift;
  aShift.SetTranslation(gp_Vec(0, 0, 10));

  struct Case
  {
    const char* name;
    TopoDS_Shape shape;
    std::vector<Graphic3d_Vec3> points;
  };
  const Case aCases[] = {
    {"every node used", MakeMeshFace(aUsed), {}},
    {"free set never computed", MakeMeshFace(cloud(3, false)), {}},
    {"point cloud in node order",
     MakeMeshFace(cloud(3)),
     {Graphic3d_Vec3(0, 2, 3), Graphic3d_Vec3(1, 2, 3), Graphic3d_Vec3(2, 2, 3)}},
    {"stray node, located", MakeMeshFace(aStray, false, aShift), {Graphic3d_Vec3(7, 8, 19)}},
    {"null shape", TopoDS_Shape(), {}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    const Handle(Graphic3d_ArrayOfPrimitives) anArray =
      MeshPrsBuilder::CreateFreeNodes(aCase.shape, MeshPrsBuilder::PrsProperties());
    if (aCase.points.empty())
    {
      EXPECT_TRUE(anArray.IsNull());
      continue;
    }
    ASSERT_FALSE(anArray.IsNull());
    EXPECT_TRUE(anArray->IsKind(STANDARD_TYPE(MeshPrsArrayOfPoints)));
    EXPECT_EQ(anArray->Type(), Graphic3d_TOPA_POINTS);
    ASSERT_EQ(anArray->VertexNumber(), int(aCase.points.size()));
    EXPECT_EQ(anArray->VertexNumberAllocated(), anArray->VertexNumber());
    for (int aVertex = 1; aVertex <= anArray->VertexNumber(); ++aVertex)
    {
      EXPECT_TRUE(Near(Position(*anArray, aVertex), aCase.points[size_t(aVertex - 1)]));
    }
  }
}

TEST(MeshPrsBuilderFreeNodes, AttributesOfFreeNodes)
{
  // A point cloud with colours and normals, and a stray node of a mesh without either.
  Handle(MeshData_Data) aCloud = cloud(2, false);
  aCloud->Colors.Append(Graphic3d_Vec4ub(200, 100, 50, 255));
  aCloud->Colors.Append(Graphic3d_Vec4ub(10, 20, 30, 40));
  aCloud->Normals.Append(Graphic3d_Vec3(1, 0, 0));
  aCloud->Normals.Append(Graphic3d_Vec3(0, 1, 0));
  aCloud->InitFreeNodes();
  Handle(MeshData_Data) aStray = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 8, 9}}, {{0, 1, 2, -1}});
  aStray->InitFreeNodes();

  MeshPrsBuilder::PrsProperties aProps;
  aProps.ToUseNodalColors = true;
  const Handle(Graphic3d_ArrayOfPrimitives) anArray =
    MeshPrsBuilder::CreateFreeNodes(MakeCompound({MakeMeshFace(aCloud), MakeMeshFace(aStray)}), aProps);
  ASSERT_FALSE(anArray.IsNull());
  ASSERT_EQ(anArray->VertexNumber(), 3);
  ASSERT_TRUE(anArray->HasVertexColors());
  ASSERT_TRUE(anArray->HasVertexNormals());
  EXPECT_EQ(Color(*anArray, 1), Graphic3d_Vec4ub(140, 70, 35, 255));
  EXPECT_EQ(Color(*anArray, 2), Graphic3d_Vec4ub(7, 14, 21, 40));
  EXPECT_TRUE(Near(Normal(*anArray, 1), Graphic3d_Vec3(1, 0, 0)));
  EXPECT_TRUE(Near(Normal(*anArray, 2), Graphic3d_Vec3(0, 1, 0)));
  EXPECT_TRUE(Near(Normal(*anArray, 3), Graphic3d_Vec3(0, 0, 1)));

  // Node property texels for a point cloud owning the property.
  MeshPrsBuilder::PrsProperties aTexelProps;
  Handle(MeshData_ScalarProperty) aProp = new MeshData_ScalarProperty("p", MeshData_Property::Kind_Node);
  aProp->AddValue(1.0);
  aProp->AddValue(3.0);
  aCloud->NodeProperties.Append(aProp);
  aTexelProps.Property = aProp;
  const Handle(Graphic3d_ArrayOfPrimitives) aTexels =
    MeshPrsBuilder::CreateFreeNodes(MakeMeshFace(aCloud), aTexelProps);
  ASSERT_FALSE(aTexels.IsNull());
  ASSERT_TRUE(aTexels->HasVertexTexels());
  EXPECT_NEAR(Texel(*aTexels, 1).x(), 0.5f / 128.0f, 1e-6f);
  EXPECT_NEAR(Texel(*aTexels, 2).x(), 127.5f / 128.0f, 1e-6f);
  EXPECT_NEAR(Texel(*aTexels, 2).y(), 0.75f, 1e-6f);
}

TEST(MeshPrsBuilderVec3Field, ArrowsEndAtNodePlusScaledVector)
{
  // Three nodes; the box diagonal is 2, so s = 2 x 100 / 3 / (2 - 1).
  Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 0, 0}}, {});
  Handle(MeshData_Vec3Property) aField = addField(
    aMesh, {Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(0, 2, 0), Graphic3d_Vec3(0, 0, -1.5f)}, {1.0f, 2.0f, 1.5f});
  const double aScale = 2.0 * 100.0 / 3.0 / 1.0;

  Handle(Graphic3d_ArrayOfSegments) aSegments;
  Handle(Graphic3d_ArrayOfTriangles) aHeads;
  MeshPrsBuilder::CreateVec3Field(aSegments, aHeads, MakeMeshFace(aMesh), aField);
  ASSERT_FALSE(aSegments.IsNull());
  ASSERT_FALSE(aHeads.IsNull());
  EXPECT_EQ(aSegments->VertexNumberAllocated(), 6);
  EXPECT_EQ(aHeads->VertexNumberAllocated(), 3 * 48);
  ASSERT_EQ(aSegments->VertexNumber(), 6);
  ASSERT_EQ(aHeads->VertexNumber(), 3 * 48);

  const gp_Pnt aBases[3] = {gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(0, 0, 0)};
  const gp_Vec aVectors[3] = {gp_Vec(1, 0, 0), gp_Vec(0, 2, 0), gp_Vec(0, 0, -1.5)};
  for (int anArrow = 0; anArrow < 3; ++anArrow)
  {
    SCOPED_TRACE(anArrow);
    const gp_Pnt aTip = aBases[anArrow].Translated(aVectors[anArrow] * aScale);
    EXPECT_LT(aSegments->Vertice(2 * anArrow + 1).Distance(aBases[anArrow]), 1e-4);
    EXPECT_LT(aSegments->Vertice(2 * anArrow + 2).Distance(aTip), 1e-3);
    // The cone vertex farthest along the vector is its tip.
    const gp_Dir aDir(aVectors[anArrow]);
    double aFarthest = -1e100;
    gp_Pnt aFarthestPnt;
    for (int aVertex = 48 * anArrow + 1; aVertex <= 48 * (anArrow + 1); ++aVertex)
    {
      const gp_Pnt aPnt = aHeads->Vertice(aVertex);
      const double anAlong = gp_Vec(aPnt.XYZ()).Dot(gp_Vec(aDir));
      if (anAlong > aFarthest)
      {
        aFarthest = anAlong;
        aFarthestPnt = aPnt;
      }
      EXPECT_EQ(Color(*aHeads, aVertex), Color(*aSegments, 2 * anArrow + 1));
    }
    EXPECT_LT(aFarthestPnt.Distance(aTip), 1e-3);
  }
  // Blue at the smallest magnitude, red at the largest.
  EXPECT_GT(Color(*aSegments, 1).b(), 200);
  EXPECT_GT(Color(*aSegments, 3).r(), 200);
}

TEST(MeshPrsBuilderVec3Field, NothingToScaleLeavesHandlesUntouched)
{
  Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {1, 0, 0}}, {});
  Handle(MeshData_Vec3Property) anEqual =
    addField(aMesh, {Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(0, 1, 0)}, {2.0f, 2.0f});
  Handle(MeshData_Vec3Property) anEmpty = new MeshData_Vec3Property("empty", MeshData_Property::Kind_Node);
  aMesh->NodeProperties.Append(anEmpty);
  for (const Handle(MeshData_Vec3Property)& aField : {anEqual, anEmpty, Handle(MeshData_Vec3Property)()})
  {
    Handle(Graphic3d_ArrayOfSegments) aSegments = new Graphic3d_ArrayOfSegments(1);
    Handle(Graphic3d_ArrayOfTriangles) aHeads = new Graphic3d_ArrayOfTriangles(3);
    const Handle(Graphic3d_ArrayOfSegments) aSegmentsBefore = aSegments;
    const Handle(Graphic3d_ArrayOfTriangles) aHeadsBefore = aHeads;
    MeshPrsBuilder::CreateVec3Field(aSegments, aHeads, MakeMeshFace(aMesh), aField);
    EXPECT_EQ(aSegments, aSegmentsBefore);
    EXPECT_EQ(aHeads, aHeadsBefore);
  }
}

TEST(MeshPrsBuilderVec3Field, UndrawableArrowsAreSkippedNotThrown)
{
  const float aNaN = std::numeric_limits<float>::quiet_NaN();
  const float anInf = std::numeric_limits<float>::infinity();
  // Node 0 draws; the others have a zero, non-finite or zero-magnitude arrow.
  Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, {});
  Handle(MeshData_Vec3Property) aField =
    addField(aMesh,
             {Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(0, 0, 0), Graphic3d_Vec3(aNaN, 0, 0), Graphic3d_Vec3(anInf, 1, 0),
              Graphic3d_Vec3(0, 1, 0), Graphic3d_Vec3(0, 1, 0)},
             {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, -1.0f});
  Handle(Graphic3d_ArrayOfSegments) aSegments;
  Handle(Graphic3d_ArrayOfTriangles) aHeads;
  ASSERT_NO_THROW(MeshPrsBuilder::CreateVec3Field(aSegments, aHeads, MakeMeshFace(aMesh), aField));
  ASSERT_FALSE(aSegments.IsNull());
  EXPECT_EQ(aSegments->VertexNumber(), 2);
  EXPECT_EQ(aHeads->VertexNumber(), 48);
}

TEST(MeshPrsBuilderVec3Field, PropertyShorterThanNodesOrSharedDoesNotThrow)
{
  // Three values over four nodes: that face cannot be drawn.
  Handle(MeshData_Data) aShort = MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {});
  Handle(MeshData_Vec3Property) aShortField =
    addField(aShort, {Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(1, 0, 0)}, {1.0f, 2.0f, 3.0f});
  Handle(Graphic3d_ArrayOfSegments) aSegments;
  Handle(Graphic3d_ArrayOfTriangles) aHeads;
  ASSERT_NO_THROW(MeshPrsBuilder::CreateVec3Field(aSegments, aHeads, MakeMeshFace(aShort), aShortField));
  ASSERT_FALSE(aSegments.IsNull());
  EXPECT_EQ(aSegments->VertexNumber(), 0);

  // One property owned by two meshes: arrays sized for one are filled, not overrun.
  Handle(MeshData_Data) aFirst = MakeMesh({{0, 0, 0}, {1, 0, 0}}, {});
  Handle(MeshData_Vec3Property) aShared =
    addField(aFirst, {Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(0, 1, 0)}, {1.0f, 2.0f});
  Handle(MeshData_Data) aSecond = MakeMesh({{5, 0, 0}, {6, 0, 0}}, {});
  aSecond->NodeProperties.Append(aShared);
  ASSERT_NO_THROW(MeshPrsBuilder::CreateVec3Field(
    aSegments, aHeads, MakeCompound({MakeMeshFace(aFirst), MakeMeshFace(aSecond)}), aShared));
  EXPECT_EQ(aSegments->VertexNumber(), 4);
  EXPECT_EQ(aHeads->VertexNumber(), 2 * 48);

  // A per-element field draws nothing.
  Handle(MeshData_Data) aTri = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, -1}});
  Handle(MeshData_Vec3Property) aPerElem = new MeshData_Vec3Property("e", MeshData_Property::Kind_Element);
  aPerElem->Vectors.Append(Graphic3d_Vec3(1, 0, 0));
  aPerElem->AddValue(1.0);
  aPerElem->Vectors.Append(Graphic3d_Vec3(1, 0, 0));
  aPerElem->AddValue(2.0);
  aTri->ElementProperties.Append(aPerElem);
  MeshPrsBuilder::CreateVec3Field(aSegments, aHeads, MakeMeshFace(aTri), aPerElem);
  ASSERT_FALSE(aSegments.IsNull());
  EXPECT_EQ(aSegments->VertexNumber(), 0);
  EXPECT_EQ(aHeads->VertexNumber(), 0);
}

// glTF primitives that index one shared vertex buffer, read by the real
// reader: each draws its own triangle and no point of the other's.
TEST(MeshPrsBuilderFreeNodes, SharedGltfBufferDrawsNoPoints)
{
  // Six nodes; primitive 0 uses 0 1 2, primitive 1 uses 5 3 4.
  const std::string aJson = TestGltf::SharedBufferGltf();
  const std::filesystem::path aPath =
    std::filesystem::temp_directory_path() / ("vmx_shared_" + std::to_string(::getpid()) + ".gltf");
  {
    std::ofstream aFile(aPath, std::ios::binary);
    aFile << aJson;
  }
  const Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
  CadImportFactory::StaticInit();
  const Handle(CadImport) aReader = CadImportFactory::CreateReader(aDoc, -1, FileFormat::glTF);
  const bool isRead = aReader->Perform(aPath.string().c_str(), Handle(Message_ProgressIndicator)());
  std::filesystem::remove(aPath);
  ASSERT_TRUE(isRead);
  TDF_LabelSequence aLabels;
  aDoc->ShapeTool()->GetFreeShapes(aLabels);
  ASSERT_EQ(aLabels.Length(), 1);
  const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aLabels.First());
  int aNbFaces = 0;
  for (TopExp_Explorer aFaceIter(aShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next(), ++aNbFaces)
  {
    TopLoc_Location aLoc;
    const Handle(MeshData_Data) aMesh =
      Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc));
    ASSERT_FALSE(aMesh.IsNull());
    aMesh->InitFreeNodes(); // as the shape presentation does before drawing
  }
  EXPECT_EQ(aNbFaces, 2);
  EXPECT_TRUE(MeshPrsBuilder::CreateFreeNodes(aShape, MeshPrsBuilder::PrsProperties()).IsNull());
  const Handle(Graphic3d_ArrayOfPrimitives) aShaded =
    MeshPrsBuilder::CreateShadedMesh(aShape, MeshPrsBuilder::PrsProperties());
  ASSERT_FALSE(aShaded.IsNull());
  EXPECT_EQ(aShaded->VertexNumber(), 6);
}
