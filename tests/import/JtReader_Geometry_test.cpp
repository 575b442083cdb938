// What the JT reader builds: meshes from triangle strips, materials from
// colours, and shapes from primitive sets.

#include "import/jt/JtReader.h"

#include "import/jt/JtReaderContext.h"
#include "import/support/ImportTestSupport.h"
#include "import/support/JtFakes.h"
#include "import/support/JtTransfer.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace JtFakes;
using namespace JtTransfer;
using ImportTest::ScopedRecorder;

namespace
{
  //! Nodes of a mesh face, placed by the face's location.
  std::vector<gp_Pnt> placedNodes(const TopoDS_Shape& theFace)
  {
    std::vector<gp_Pnt> aNodes;
    const Handle(MeshData_Data) aMesh = meshOf(theFace);
    for (int anIndex = 0; !aMesh.IsNull() && anIndex < aMesh->Nodes.Length(); ++anIndex)
    {
      const MeshData_Data::Vec3f& aNode = aMesh->Nodes.Value(anIndex);
      aNodes.push_back(gp_Pnt(aNode.x(), aNode.y(), aNode.z()).Transformed(theFace.Location().Transformation()));
    }
    return aNodes;
  }

  bool hasNodeAt(const std::vector<gp_Pnt>& theNodes, const gp_Pnt& thePoint)
  {
    for (const gp_Pnt& aNode : theNodes)
    {
      if (aNode.Distance(thePoint) < 1.0e-5)
      {
        return true;
      }
    }
    return false;
  }
} // namespace

TEST(JtReaderMesh, TriStripsBecomeMeshesOrNothing)
{
  struct Case
  {
    const char* Name;
    std::vector<float> Positions;
    std::vector<float> Normals;
    std::vector<int> Indices;
    double Scale;
    int64_t Budget;
    int NbNodes; //!< -1: no mesh
    int NbNormals;
    int NbElements;
    int NbDropped;
    float LastX; //!< x of the last node
    MeshData_Data::Vec3f FirstNormal;
  };
  const std::vector<float> aSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const std::vector<float> aNormals = {0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 1};
  const MeshData_Data::Vec3f aZ(0, 0, 1);
  const MeshData_Data::Vec3f aNone(0, 0, 0);
  const std::vector<Case> aCases = {
    {"scale 1", aSquare, aNormals, {0, 1, 2, 0, 2, 3}, 1.0, -1, 4, 4, 2, 0, 0.0f, aZ},
    {"scale 2", aSquare, aNormals, {0, 1, 2, 0, 2, 3}, 2.0, -1, 4, 4, 2, 0, 0.0f, aZ},
    {"normal count differs", aSquare, {0, 0, 1}, {0, 1, 2, 0, 2, 3}, 1.0, -1, 4, 0, 2, 0, 0.0f, aNone},
    {"index out of range dropped", aSquare, aNormals, {0, 1, 2, 0, 2, 4, -1, 0, 1}, 1.0, -1, 4, 4, 1, 2, 0.0f, aZ},
    {"all indices bad", aSquare, aNormals, {4, 5, 6}, 1.0, -1, -1, 0, 0, 1, 0.0f, aNone},
    {"index count not a multiple of 3", aSquare, aNormals, {0, 1, 2, 0}, 1.0, -1, -1, 0, 0, 0, 0.0f, aNone},
    {"no vertex", {}, {}, {0, 1, 2}, 1.0, -1, -1, 0, 0, 0, 0.0f, aNone},
    {"no triangle", aSquare, aNormals, {}, 1.0, -1, -1, 0, 0, 0, 0.0f, aNone},
    {"beyond the budget", aSquare, aNormals, {0, 1, 2, 0, 2, 3}, 1.0, 100, -1, 0, 0, 0, 0.0f, aNone},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    JtTriStripSet aSet;
    aSet.Positions = aCase.Positions;
    aSet.Normals = aCase.Normals;
    aSet.Indices = aCase.Indices;
    JtReaderContext::MessageList aMessages;
    int aNbDropped = -1;
    const Handle(MeshData_Data) aMesh =
      JtReaderContext::MeshFromTriStrips(aSet, aCase.Scale, "part", aCase.Budget, aMessages, aNbDropped);
    EXPECT_EQ(aNbDropped, aCase.NbDropped);
    if (aCase.NbNodes < 0)
    {
      EXPECT_TRUE(aMesh.IsNull());
      EXPECT_EQ(!aMessages.empty(), aCase.Budget >= 0);
      if (!aMessages.empty())
      {
        EXPECT_EQ(aMessages.front().second, Message_Fail);
        EXPECT_EQ(std::string(aMessages.front().first.ToCString())
                    .rfind("Cannot allocated memory for triangulation for part\n[", 0),
                  0u);
      }
      continue;
    }
    ASSERT_FALSE(aMesh.IsNull());
    EXPECT_EQ(aMesh->Nodes.Length(), aCase.NbNodes);
    EXPECT_EQ(aMesh->Normals.Length(), aCase.NbNormals);
    ASSERT_EQ(aMesh->Elements.Length(), aCase.NbElements);
    EXPECT_FLOAT_EQ(aMesh->Nodes.Value(2).x(), float(aCase.Scale));
    for (int anElem = 0; anElem < aMesh->Elements.Length(); ++anElem)
    {
      const MeshData_Data::Vec4i& anIndices = aMesh->Elements.Value(anElem);
      EXPECT_EQ(anIndices[3], -1);
      EXPECT_FALSE(anIndices[0] == 0 && anIndices[1] == 0 && anIndices[2] == 0) << "degenerate element kept";
    }
    if (aCase.NbNormals > 0)
    {
      EXPECT_EQ(aMesh->Normals.Value(0), aCase.FirstNormal); // unit length
      EXPECT_EQ(aMesh->Normals.Value(1), aNone);             // zero normal kept as is
    }
  }
}

// A vertex that is no point (NaN, infinite, or beyond what a view holds once
// scaled) fails the whole mesh with the per-face message; nothing stands in
// for it, in either way of building the mesh.
TEST(JtReaderMesh, VertexThatIsNoPointFailsTheMesh)
{
  const float aNan = std::numeric_limits<float>::quiet_NaN();
  const float anInf = std::numeric_limits<float>::infinity();
  struct Case
  {
    const char* Name;
    float Value; //!< y of the third vertex
    double Scale;
    bool IsSound;
  };
  const Case aCases[] = {
    {"NaN", aNan, 1.0, false},
    {"infinite", anInf, 1.0, false},
    {"minus infinite", -anInf, 1.0, false},
    {"beyond the view's range", 2.0e30f, 1.0, false},
    {"beyond once scaled", 1.0e29f, 100.0, false},
    {"large but sound", 1.0e29f, 1.0, true},
  };
  for (const Case& aCase : aCases)
  {
    for (const bool isMerged : {false, true})
    {
      SCOPED_TRACE(std::string(aCase.Name) + (isMerged ? " merged" : " plain"));
      JtTriStripSet aSet;
      aSet.Positions = {0, 0, 0, 1, 0, 0, 1, aCase.Value, 0, 0, 1, 0};
      aSet.Indices = {0, 1, 2, 0, 2, 3};
      JtReaderContext::MessageList aMessages;
      int aNbDropped = -1;
      const Handle(MeshData_Data) aMesh =
        isMerged ? JtReaderContext::MeshFromTriStripsMerged(aSet, aCase.Scale, MeshData_MergeSmoothAngle_45, "part", -1,
                                                            aMessages, aNbDropped, "JT file 'a.jt': ")
                 : JtReaderContext::MeshFromTriStrips(aSet, aCase.Scale, "part", -1, aMessages, aNbDropped,
                                                      "JT file 'a.jt': ");
      if (aCase.IsSound)
      {
        ASSERT_FALSE(aMesh.IsNull());
        EXPECT_TRUE(aMessages.empty());
        EXPECT_EQ(aMesh->Elements.Length(), 2);
        continue;
      }
      EXPECT_TRUE(aMesh.IsNull());
      ASSERT_EQ(aMessages.size(), 1u);
      EXPECT_EQ(aMessages.front().second, Message_Fail);
      EXPECT_STREQ(aMessages.front().first.ToCString(), "JT file 'a.jt': the mesh of 'part' cannot be loaded [vertex 2 "
                                                        "has coordinates that are not numbers or exceed 1e+30]");
    }
  }
}

TEST(JtReaderMesh, MergedMeshSharesNodesAndIgnoresFileNormals)
{
  // Two triangles of a flat square, each with its own three vertices, and
  // normals that point sideways.
  JtTriStripSet aSet;
  aSet.Positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
  aSet.Normals.assign(18, 0.0f);
  for (size_t anIndex = 0; anIndex < 18; anIndex += 3)
  {
    aSet.Normals[anIndex] = 1.0f;
  }
  aSet.Indices = {0, 1, 2, 3, 4, 5};
  JtReaderContext::MessageList aMessages;
  int aNbDropped = -1;
  const Handle(MeshData_Data) aMerged = JtReaderContext::MeshFromTriStripsMerged(
    aSet, 2.0, MeshData_MergeSmoothAngle_45, "part", -1, aMessages, aNbDropped);
  ASSERT_FALSE(aMerged.IsNull());
  EXPECT_EQ(aMerged->Nodes.Length(), 4);
  EXPECT_EQ(aMerged->Elements.Length(), 2);
  EXPECT_EQ(aNbDropped, 0);
  float aMaxX = 0.0f;
  for (int anIndex = 0; anIndex < aMerged->Nodes.Length(); ++anIndex)
  {
    aMaxX = std::max(aMaxX, aMerged->Nodes.Value(anIndex).x());
  }
  EXPECT_FLOAT_EQ(aMaxX, 2.0f);
  for (int anIndex = 0; anIndex < aMerged->Normals.Length(); ++anIndex)
  {
    EXPECT_NE(aMerged->Normals.Value(anIndex), MeshData_Data::Vec3f(1, 0, 0));
  }
}

TEST(JtReaderMaterial, ColoursBecomeAPhysicalDescription)
{
  struct Case
  {
    float Alpha;
    float Shininess;
    bool IsTransparent;
  };
  for (const Case& aCase : {Case{0.5f, 0.2f, true}, Case{1.0f, 0.0f, false}, Case{1.0f, 1.0f, false}})
  {
    SCOPED_TRACE(aCase.Alpha);
    const Handle(JtMaterial) aMaterial = new JtMaterial();
    aMaterial->Diffuse.SetValues(0.5f, 0.25f, 0.1f, aCase.Alpha);
    aMaterial->Specular.SetValues(0.1f, 0.1f, 0.1f, 1.0f);
    aMaterial->Emission.SetValues(0.05f, 0.0f, 0.0f, 1.0f);
    aMaterial->Shininess = aCase.Shininess;
    Graphic3d_MaterialAspect anAspect;
    ASSERT_TRUE(JtFaceTriangulation::ConvertMaterial(aMaterial, anAspect));
    // Screen colours: 0.5 sRGB is about 0.214 linear.
    EXPECT_NEAR(anAspect.DiffuseColor().Red(), 0.214, 0.002);
    EXPECT_NEAR(anAspect.Transparency(), 1.0f - aCase.Alpha, 1.0e-6);
    JtReaderContext::SetBsdfFromColors(anAspect);
    const Graphic3d_BSDF& aBsdf = anAspect.BSDF();
    const float aRoughness = float(std::sqrt(2.0 / (aCase.Shininess * 1000.0 + 2.0)));
    EXPECT_NEAR(aBsdf.Ks.w(), aRoughness, 1.0e-5);
    if (aCase.IsTransparent)
    {
      EXPECT_NEAR(aBsdf.Kt.r(), 1.0f, 1.0e-5);
      EXPECT_NEAR(aBsdf.Absorption.r(), float(anAspect.DiffuseColor().Red()), 1.0e-5);
      EXPECT_NEAR(aBsdf.Absorption.w(), 0.5f, 1.0e-5);
    }
    else
    {
      EXPECT_NEAR(aBsdf.Kd.r(), float(anAspect.DiffuseColor().Red()), 1.0e-5);
      EXPECT_NEAR(aBsdf.Ks.r(), float(anAspect.SpecularColor().Red()), 1.0e-5);
      EXPECT_NEAR(aBsdf.Le.r(), float(anAspect.EmissiveColor().Red()), 1.0e-5);
      EXPECT_NEAR(aBsdf.Kt.r(), 0.0f, 1.0e-6);
    }
  }
}

TEST(JtReaderPrimitives, EqualCylindersShareOneMeshWhenDeduplicated)
{
  // Two equal cylinders (radius 1, height 2), one along Z at the origin,
  // one along X at (5, 0, 0).
  const std::vector<int> aTypes = {1, 1};
  const std::vector<float> aBases = {0, 0, 0, 5, 0, 0};
  const std::vector<float> anAxes = {0, 0, 2, 2, 0, 0};
  const std::vector<float> aRadii = {1, 1, 0, 0, 1, 1, 0, 0};
  for (const bool isDedup : {true, false})
  {
    SCOPED_TRACE(isDedup);
    const Handle(FakeModel) aModel = new FakeModel();
    const Handle(JtModelNode) aRoot = new JtModelNode();
    aRoot->PrimitiveSets.push_back(MakePrimitives("pins", aTypes, aBases, anAxes, aRadii));
    aModel->Roots.push_back(aRoot);
    const Transfer aRead = transfer(aModel, [&](JtReaderContext& theContext) { theContext.SetDeduplicate(isDedup); });
    ASSERT_TRUE(aRead.Ok);
    ASSERT_EQ(aRead.Context->PrimitiveShapes().Length(), 1);
    const TopoDS_Shape& aShape = aRead.Context->PrimitiveShapes().First();
    const int aNbSlices = JtReaderContext::QuadricSlices(1.0, 0.0, M_PI / 4.0);
    ASSERT_EQ(aNbSlices, 8);
    if (isDedup)
    {
      ASSERT_EQ(aShape.ShapeType(), TopAbs_COMPOUND);
      std::vector<TopoDS_Shape> aFaces;
      for (TopoDS_Iterator anIter(aShape); anIter.More(); anIter.Next())
      {
        aFaces.push_back(anIter.Value());
      }
      ASSERT_EQ(aFaces.size(), 2u);
      EXPECT_TRUE(aFaces[0].IsPartner(aFaces[1]));
      EXPECT_EQ(meshOf(aFaces[0])->Nodes.Length(), 6 * aNbSlices + 6);
      EXPECT_TRUE(hasNodeAt(placedNodes(aFaces[0]), gp_Pnt(0, 0, 2)));
      EXPECT_TRUE(hasNodeAt(placedNodes(aFaces[1]), gp_Pnt(5, 0, 0)));
      EXPECT_TRUE(hasNodeAt(placedNodes(aFaces[1]), gp_Pnt(7, 0, 0)));
    }
    else
    {
      ASSERT_EQ(aShape.ShapeType(), TopAbs_FACE);
      EXPECT_EQ(meshOf(aShape)->Nodes.Length(), 2 * (6 * aNbSlices + 6));
      EXPECT_EQ(meshOf(aShape)->Normals.Length(), 2 * (6 * aNbSlices + 6));
      EXPECT_TRUE(hasNodeAt(placedNodes(aShape), gp_Pnt(7, 0, 0)));
    }
  }
}

TEST(JtReaderPrimitives, SetsOfSpheresBoxesAndBadValues)
{
  struct Case
  {
    const char* Name;
    std::vector<int> Types;
    std::vector<float> P1, P2, P3;
    TopAbs_ShapeEnum Result; //!< TopAbs_SHAPE: no shape
    std::string Warning;
  };
  const std::vector<Case> aCases = {
    {"one sphere", {3}, {1, 2, 3}, {0.5f, 0, 0}, {0, 0, 0, 0}, TopAbs_FACE, ""},
    {"box and sphere",
     {0, 3},
     {0, 0, 0, 1, 2, 3},
     {1, 1, 1, 0.5f, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     TopAbs_FACE,
     "Box primitive '/model/set' is skipped."},
    {"zero axis", {1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0, 0}, TopAbs_SHAPE, "Invalid cylinder '/model/set' is skipped."},
    {"zero radii", {1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0, 0}, TopAbs_SHAPE, "Invalid cylinder '/model/set' is skipped."},
    {"infinite base",
     {1},
     {INFINITY, 0, 0},
     {0, 0, 1},
     {1, 1, 0, 0},
     TopAbs_SHAPE,
     "Invalid cylinder '/model/set' is skipped."},
    {"negative sphere",
     {3},
     {0, 0, 0},
     {-1, 0, 0},
     {0, 0, 0, 0},
     TopAbs_SHAPE,
     "Invalid sphere '/model/set' is skipped."},
    {"unknown code and short params",
     {9, 3, 3},
     {0, 0, 0, 0, 0, 0},
     {1, 0, 0, 1, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     TopAbs_FACE,
     ""},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    ScopedRecorder aRecorder;
    const Handle(FakeModel) aModel = new FakeModel();
    const Handle(JtModelNode) aRoot = new JtModelNode();
    aRoot->PrimitiveSets.push_back(MakePrimitives("set", aCase.Types, aCase.P1, aCase.P2, aCase.P3));
    aModel->Roots.push_back(aRoot);
    const Transfer aRead = transfer(aModel);
    ASSERT_TRUE(aRead.Ok) << aRecorder->Dump();
    if (aCase.Result == TopAbs_SHAPE)
    {
      EXPECT_EQ(aRead.Context->PrimitiveShapes().Length(), 0);
    }
    else
    {
      ASSERT_EQ(aRead.Context->PrimitiveShapes().Length(), 1);
      EXPECT_EQ(aRead.Context->PrimitiveShapes().First().ShapeType(), aCase.Result);
    }
    if (!aCase.Warning.empty())
    {
      EXPECT_TRUE(aRecorder->Has(Message_Warning, aCase.Warning)) << aRecorder->Dump();
    }
    EXPECT_EQ(aRecorder->Count(Message_Fail), 0) << aRecorder->Dump();
  }
}

TEST(JtReaderPrimitives, SetOfAnotherKindIsLeftOutWithAWarning)
{
  ScopedRecorder aRecorder;
  const Handle(JtPrimitiveSetNode) aNode = MakePrimitives("odd", {3}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0, 0});
  Handle(FakeLateLoaded)::DownCast(aNode->LateLoads().front())->Data = MakeStrip(1);
  const Handle(FakeModel) aModel = new FakeModel();
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->PrimitiveSets.push_back(aNode);
  aModel->Roots.push_back(aRoot);
  const Transfer aRead = transfer(aModel);
  ASSERT_TRUE(aRead.Ok);
  EXPECT_EQ(aRead.Context->PrimitiveShapes().Length(), 0);
  EXPECT_TRUE(
    aRecorder->HasSubstring(Message_Warning, "Incorrect first representation in Primitive Set node '/model/odd'."))
    << aRecorder->Dump();
  EXPECT_TRUE(aNode->LateLoads().front()->Object().IsNull());
}

TEST(JtReaderPrimitives, CylinderCapsFaceOutwards)
{
  JtReaderContext::Cylinder aCyl;
  aCyl.Height = 3.0;
  aCyl.BottomRadius = 1.0f;
  aCyl.TopRadius = 1.0f;
  MeshData_Data aMesh(MeshData_Data::AllocStrategy_Preset, false);
  JtReaderContext::AddCylinder(aMesh, aCyl, 8, gp_Trsf(), true);
  ASSERT_EQ(aMesh.Nodes.Length(), 54);
  ASSERT_EQ(aMesh.Elements.Length(), 24);
  int aNbTop = 0;
  int aNbBottom = 0;
  // Side nodes come first (18), then the bottom disk (18), then the top disk (18).
  for (int aNode = 18; aNode < 54; ++aNode)
  {
    const bool isTop = aNode >= 36;
    EXPECT_FLOAT_EQ(aMesh.Nodes.Value(aNode).z(), isTop ? 3.0f : 0.0f);
    EXPECT_FLOAT_EQ(aMesh.Normals.Value(aNode).z(), isTop ? 1.0f : -1.0f) << aNode;
    (isTop ? aNbTop : aNbBottom) += 1;
  }
  EXPECT_EQ(aNbTop, 18);
  EXPECT_EQ(aNbBottom, 18);
}
