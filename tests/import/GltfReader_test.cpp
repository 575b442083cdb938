// The glTF scene graph, meshes, primitives, materials and textures, and the
// whole reader with the mesh-import driver.

#include "import/MachineMemory.h"
#include "import/gltf/GltfReader.h"
#include "import/gltf/GltfReaderContext.h"

#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <algorithm>
#include <string>
#include <vector>

using GltfTest::ContextRun;
using GltfTest::errorPrefix;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{

  //! Two triangles in metres, (0,0,0) (1,0,0) (0,1,0) and the same at z = 1,
  //! then the indices 0 1 2.
  std::string sceneBuffer()
  {
    const std::string aBytes = GltfTest::Bytes(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1})
                               + GltfTest::Bytes(std::vector<uint16_t>{0, 1, 2, 0});
    return "data:application/octet-stream;base64," + GltfTest::Base64(aBytes);
  }

  //! Accessors: 0 the first triangle, 1 the second, 2 both (six nodes), 3 the indices.
  //! Meshes: 0 and 1 the triangles, then theExtraMeshes.
  std::string sceneFile(const std::string& theNodes, const std::string& theSceneNodes,
                        const std::string& theExtraMeshes = "")
  {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":)" + theSceneNodes + R"(}],"nodes":)" + theNodes
           + R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":3}]},)"
             R"({"primitives":[{"attributes":{"POSITION":1},"indices":3}]})"
           + (theExtraMeshes.empty() ? "" : "," + theExtraMeshes)
           + R"(],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
             R"({"bufferView":0,"byteOffset":36,"componentType":5126,"count":3,"type":"VEC3"},)"
             R"({"bufferView":0,"componentType":5126,"count":6,"type":"VEC3"},)"
             R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],)"
             R"("bufferViews":[{"buffer":0,"byteLength":72},{"buffer":0,"byteOffset":72,"byteLength":6}],)"
             R"("buffers":[{"byteLength":80,"uri":")"
           + sceneBuffer() + "\"}]}";
  }

  //! Every node of every face of the shape, placed by the face's location.
  std::vector<gp_Pnt> placedNodes(const TopoDS_Shape& theShape)
  {
    std::vector<gp_Pnt> aRes;
    for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      TopLoc_Location aLoc;
      const Handle(MeshData_Data) aMesh =
        Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc));
      if (aMesh.IsNull())
      {
        continue;
      }
      for (int aNode = 0; aNode < aMesh->Nodes.Length(); ++aNode)
      {
        const MeshData_Data::Vec3f& aPnt = aMesh->Nodes.Value(aNode);
        aRes.push_back(gp_Pnt(aPnt.x(), aPnt.y(), aPnt.z()).Transformed(aLoc.Transformation()));
      }
    }
    return aRes;
  }

  std::vector<gp_Pnt> placedNodes(const NCollection_Sequence<TopoDS_Shape>& theShapes)
  {
    std::vector<gp_Pnt> aRes;
    for (NCollection_Sequence<TopoDS_Shape>::Iterator aShape(theShapes); aShape.More(); aShape.Next())
    {
      const std::vector<gp_Pnt> aNodes = placedNodes(aShape.Value());
      aRes.insert(aRes.end(), aNodes.begin(), aNodes.end());
    }
    return aRes;
  }

  int nbTriangles(const NCollection_Sequence<TopoDS_Shape>& theShapes)
  {
    int aNb = 0;
    for (NCollection_Sequence<TopoDS_Shape>::Iterator aShape(theShapes); aShape.More(); aShape.Next())
    {
      for (TopExp_Explorer aFaceIter(aShape.Value(), TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
      {
        TopLoc_Location aLoc;
        const Handle(MeshData_Data) aMesh =
          Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc));
        aNb += aMesh.IsNull() ? 0 : aMesh->Elements.Length();
      }
    }
    return aNb;
  }

  std::string text(const std::vector<gp_Pnt>& thePoints)
  {
    std::string aRes;
    for (const gp_Pnt& aPnt : thePoints)
    {
      aRes += "(" + std::to_string(aPnt.X()) + " " + std::to_string(aPnt.Y()) + " " + std::to_string(aPnt.Z()) + ")";
    }
    return aRes;
  }

  //! The two triangles in millimetres, moved and scaled.
  std::vector<gp_Pnt> tri(int theWhich, double theScale = 1.0, const gp_Vec& theShift = gp_Vec())
  {
    const double aZ = theWhich == 0 ? 0.0 : 1000.0;
    std::vector<gp_Pnt> aRes = {gp_Pnt(0, 0, aZ), gp_Pnt(1000, 0, aZ), gp_Pnt(0, 1000, aZ)};
    for (gp_Pnt& aPnt : aRes)
    {
      aPnt = gp_Pnt(aPnt.XYZ() * theScale + theShift.XYZ());
    }
    return aRes;
  }

  std::vector<gp_Pnt> operator+(std::vector<gp_Pnt> theFirst, const std::vector<gp_Pnt>& theSecond)
  {
    theFirst.insert(theFirst.end(), theSecond.begin(), theSecond.end());
    return theFirst;
  }

  bool samePoints(const std::vector<gp_Pnt>& theFirst, const std::vector<gp_Pnt>& theSecond)
  {
    if (theFirst.size() != theSecond.size())
    {
      return false;
    }
    for (size_t anIter = 0; anIter < theFirst.size(); ++anIter)
    {
      if (theFirst[anIter].Distance(theSecond[anIter]) > 1e-3)
      {
        return false;
      }
    }
    return true;
  }

} // namespace

// ---------------------------------------------------------------------------
// Scene graph, meshes and primitives

namespace
{
  struct SceneCase
  {
    const char* Name;
    std::string Nodes;
    std::string SceneNodes;
    std::string ExtraMeshes;
    bool Result;
    //! Expected message: a failure after the error prefix, or a warning as sent.
    std::string Message;
    Message_Gravity Gravity;
    int Roots;
    std::vector<gp_Pnt> Points;
    //! -1: not checked.
    int Triangles;
  };
} // namespace

TEST(GltfReaderScene, PlacesNodesAndTranslatesMeshes)
{
  const std::string aLines = R"({"primitives":[{"attributes":{"POSITION":0},"mode":1}]})";
  const std::vector<SceneCase> aCases = {
    {"no transformation", R"([{"mesh":0}])", "[0]", "", true, "", Message_Fail, 1, tri(0), 1},
    {"rotation 90 degrees about Z",
     R"([{"mesh":0,"rotation":[0,0,0.7071068,0.7071068]}])",
     "[0]",
     "",
     true,
     "",
     Message_Fail,
     1,
     {gp_Pnt(0, 0, 0), gp_Pnt(0, 1000, 0), gp_Pnt(-1000, 0, 0)},
     -1},
    {"identity quaternion", R"([{"mesh":0,"rotation":[0,0,0,1]}])", "[0]", "", true, "", Message_Fail, 1, tri(0), -1},
    {"scale 2 2 2", R"([{"mesh":0,"scale":[2,2,2]}])", "[0]", "", true, "", Message_Fail, 1, tri(0, 2.0), -1},
    {"scale 1 1 2 warns, no scale", R"([{"mesh":0,"scale":[1,1,2]}])", "[0]", "", true,
     "glTF reader, scene node '0' defines unsupported scaling 1 1 2", Message_Warning, 1, tri(0), -1},
    {"scale 2 3 4 warns, scales by 2", R"([{"mesh":0,"scale":[2,3,4]}])", "[0]", "", true,
     "glTF reader, scene node '0' defines unsupported scaling 2 3 4", Message_Warning, 1, tri(0, 2.0), -1},
    // Factors of one size with unlike signs mirror: placed exactly, no warning.
    {"scale -1 1 1 mirrors across x = 0", R"([{"mesh":0,"scale":[-1,1,1]}])", "[0]", "", true, "", Message_Fail, 1,
     {gp_Pnt(0, 0, 0), gp_Pnt(-1000, 0, 0), gp_Pnt(0, 1000, 0)}, -1},
    {"scale 2 -2 -2 with a turn and a move",
     R"([{"mesh":0,"translation":[1,0,0],"scale":[2,-2,-2],"rotation":[0,0,0.7071068,0.7071068]}])",
     "[0]",
     "",
     true,
     "",
     Message_Fail,
     1,
     {gp_Pnt(1000, 0, 0), gp_Pnt(1000, 2000, 0), gp_Pnt(3000, 0, 0)},
     -1},
    {"scale 1 0 1",
     R"([{"mesh":0,"scale":[1,0,1]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid scale.",
     Message_Fail,
     0,
     {},
     -1},
    {"translation into mm", R"([{"mesh":0,"translation":[1,2,3]}])", "[0]", "", true, "", Message_Fail, 1,
     tri(0, 1.0, gp_Vec(1000, 2000, 3000)), -1},
    {"translation, rotation and scale",
     R"([{"mesh":0,"translation":[1,0,0],"scale":[2,2,2],"rotation":[0,0,1,0]}])",
     "[0]",
     "",
     true,
     "",
     Message_Fail,
     1,
     {gp_Pnt(1000, 0, 0), gp_Pnt(-1000, 0, 0), gp_Pnt(1000, -2000, 0)},
     -1},
    {"matrix translation", R"([{"mesh":0,"matrix":[1,0,0,0, 0,1,0,0, 0,0,1,0, 1,2,3,1]}])", "[0]", "", true, "",
     Message_Fail, 1, tri(0, 1.0, gp_Vec(1000, 2000, 3000)), -1},
    {"matrix rotation and scale",
     R"([{"mesh":0,"matrix":[0,2,0,0, -2,0,0,0, 0,0,2,0, 0,0,0,1]}])",
     "[0]",
     "",
     true,
     "",
     Message_Fail,
     1,
     {gp_Pnt(0, 0, 0), gp_Pnt(0, 2000, 0), gp_Pnt(-2000, 0, 0)},
     -1},
    {"nested transformations",
     R"([{"children":[1],"translation":[1,0,0]},{"mesh":0,"translation":[0,1,0],"scale":[2,2,2]}])", "[0]", "", true,
     "", Message_Fail, 1, tri(0, 2.0, gp_Vec(1000, 1000, 0)), -1},
    {"nested, parent with a second child",
     R"([{"children":[1,2],"translation":[1,0,0]},{"mesh":0,"translation":[0,1,0],"scale":[2,2,2]},{"mesh":1}])", "[0]",
     "", true, "", Message_Fail, 1, tri(0, 2.0, gp_Vec(1000, 1000, 0)) + tri(1, 1.0, gp_Vec(1000, 0, 0)), -1},
    {"crossed node and mesh ids", R"([{"mesh":1},{"mesh":0}])", "[0,1]", "", true, "", Message_Fail, 2, tri(1) + tri(0),
     -1},
    {"one mesh under two nodes", R"([{"mesh":0,"translation":[1,0,0]},{"mesh":0,"translation":[2,0,0]}])", "[0,1]", "",
     true, "", Message_Fail, 2, tri(0, 1.0, gp_Vec(1000, 0, 0)) + tri(0, 1.0, gp_Vec(2000, 0, 0)), -1},
    {"missing node mid-list", R"([{"mesh":0},{"mesh":1}])", "[0,5,1]", "", true,
     "Scene refers to non-existing node '5'.", Message_Warning, 1, tri(0), -1},
    {"lines only", R"([{"mesh":2},{"mesh":0}])", "[0,1]", aLines, true,
     "Primitive array within Mesh '2' skipped due to unsupported mode.", Message_Warning, 1, tri(0), -1},
    {"no indices: nodes three by three", R"([{"mesh":2}])", "[0]", R"({"primitives":[{"attributes":{"POSITION":2}}]})",
     true, "", Message_Fail, 1, tri(0) + tri(1), 2},
    {"other attribute names passed over", R"([{"mesh":2}])", "[0]",
     R"({"primitives":[{"attributes":{"COLOR_0":1,"POSITION":0,"JOINTS_0":1},"indices":3}]})", true, "", Message_Fail,
     1, tri(0), 1},
    {"two primitives, one face each", R"([{"mesh":2}])", "[0]",
     R"({"primitives":[{"attributes":{"POSITION":0},"indices":3},{"attributes":{"POSITION":1},"indices":3}]})", true,
     "", Message_Fail, 1, tri(0) + tri(1), 2},
    // Refused placements.
    {"matrix with scale",
     R"([{"mesh":0,"matrix":[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],"scale":[1,1,1]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines ambiguous transformation.",
     Message_Fail,
     0,
     {},
     -1},
    {"matrix of 3 entries",
     R"([{"mesh":0,"matrix":[1,0,0]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid transformation matrix array.",
     Message_Fail,
     0,
     {},
     -1},
    {"matrix entry not a number",
     R"([{"mesh":0,"matrix":[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,"x",1]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid transformation matrix.",
     Message_Fail,
     0,
     {},
     -1},
    {"singular matrix",
     R"([{"mesh":0,"matrix":[0,0,0,0, 0,0,0,0, 0,0,0,0, 0,0,0,1]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid transformation matrix.",
     Message_Fail,
     0,
     {},
     -1},
    {"huge matrix",
     R"([{"mesh":0,"matrix":[1e300,0,0,0, 0,1e300,0,0, 0,0,1e300,0, 0,0,0,1]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid transformation matrix.",
     Message_Fail,
     0,
     {},
     -1},
    {"zero quaternion",
     R"([{"mesh":0,"rotation":[0,0,0,0]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid rotation.",
     Message_Fail,
     0,
     {},
     -1},
    {"rotation of 3 entries",
     R"([{"mesh":0,"rotation":[0,0,0]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid rotation quaternion.",
     Message_Fail,
     0,
     {},
     -1},
    {"translation of 2 entries",
     R"([{"mesh":0,"translation":[0,0]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid translation vector.",
     Message_Fail,
     0,
     {},
     -1},
    {"translation entry not a number",
     R"([{"mesh":0,"translation":[0,0,null]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid translation.",
     Message_Fail,
     0,
     {},
     -1},
    {"translation beyond double range once in mm",
     R"([{"mesh":0,"translation":[1e308,0,0]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid translation.",
     Message_Fail,
     0,
     {},
     -1},
    {"scale of 4 entries",
     R"([{"mesh":0,"scale":[1,1,1,1]}])",
     "[0]",
     "",
     false,
     "Scene node '0' defines invalid scale vector.",
     Message_Fail,
     0,
     {},
     -1},
    // Refused graphs, meshes and primitives.
    {"cycle of two nodes",
     R"([{"children":[1]},{"children":[0],"mesh":0}])",
     "[0]",
     "",
     false,
     "Scene node '0' is its own ancestor.",
     Message_Fail,
     0,
     {},
     -1},
    {"node its own child",
     R"([{"children":[0]}])",
     "[0]",
     "",
     false,
     "Scene node '0' is its own ancestor.",
     Message_Fail,
     0,
     {},
     -1},
    {"children not an array",
     R"([{"children":1}])",
     "[0]",
     "",
     false,
     "Scene nodes is not array.",
     Message_Fail,
     0,
     {},
     -1},
    {"unknown mesh",
     R"([{"mesh":9}])",
     "[0]",
     "",
     false,
     "Scene node '0' refers to non-existing mesh.",
     Message_Fail,
     0,
     {},
     -1},
    {"primitives not an array",
     R"([{"mesh":2}])",
     "[0]",
     R"({"primitives":{}})",
     false,
     "Primitive array attributes within Mesh '2' is not an array.",
     Message_Fail,
     0,
     {},
     -1},
    {"primitive without attributes",
     R"([{"mesh":2}])",
     "[0]",
     R"({"primitives":[{}]})",
     false,
     "Primitive array within Mesh '2' defines no attributes.",
     Message_Fail,
     0,
     {},
     -1},
    {"mode 4.0",
     R"([{"mesh":2}])",
     "[0]",
     R"({"primitives":[{"attributes":{"POSITION":0},"mode":4.0}]})",
     false,
     "Primitive array within Mesh '2' has unknown mode.",
     Message_Fail,
     0,
     {},
     -1},
    {"mode 7",
     R"([{"mesh":2}])",
     "[0]",
     R"({"primitives":[{"attributes":{"POSITION":0},"mode":7}]})",
     false,
     "Primitive array within Mesh '2' has unknown mode.",
     Message_Fail,
     0,
     {},
     -1},
    {"attribute object",
     R"([{"mesh":2}])",
     "[0]",
     R"({"primitives":[{"attributes":{"POSITION":0,"NORMAL":{}}}]})",
     false,
     "Primitive array attribute accessor key within Mesh '2' is not a string.",
     Message_Fail,
     0,
     {},
     -1},
    {"unknown attribute accessor",
     R"([{"mesh":2}])",
     "[0]",
     R"({"primitives":[{"attributes":{"POSITION":8}}]})",
     false,
     "Primitive array attribute accessor key '8' points to non-existing object.",
     Message_Fail,
     0,
     {},
     -1},
    {"no positions",
     R"([{"mesh":2}])",
     "[0]",
     R"({"primitives":[{"attributes":{"NORMAL":0}}]})",
     false,
     "Primitive array within Mesh '2' does not define vertex positions.",
     Message_Fail,
     0,
     {},
     -1},
    {"unknown indices accessor",
     R"([{"mesh":2}])",
     "[0]",
     R"({"primitives":[{"attributes":{"POSITION":0},"indices":"x"}]})",
     false,
     "Primitive array indices accessor key 'x' points to non-existing object.",
     Message_Fail,
     0,
     {},
     -1},
    {"failure after a first root keeps it", R"([{"mesh":0},{"mesh":9}])", "[0,1]", "", false,
     "Scene node '1' refers to non-existing mesh.", Message_Fail, 1, tri(0), -1},
  };

  TempDir aDir;
  for (const SceneCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = aDir.Write("scene.gltf", sceneFile(aCase.Nodes, aCase.SceneNodes, aCase.ExtraMeshes));
    ScopedRecorder aLog;
    ContextRun aRun(aPath, 1000.0);
    EXPECT_EQ(aCase.Result, aRun.ReadAll());
    if (aCase.Message.empty())
    {
      EXPECT_EQ(0u, aLog->Records().size()) << aLog->Dump();
    }
    else
    {
      const std::string anExpected = aCase.Gravity == Message_Fail || aCase.Message.rfind("Scene refers", 0) == 0
                                       ? errorPrefix(aPath) + aCase.Message
                                       : aCase.Message;
      EXPECT_TRUE(aLog->Has(aCase.Gravity, anExpected)) << aLog->Dump();
      EXPECT_EQ(1u, aLog->Records().size()) << aLog->Dump();
    }
    EXPECT_EQ(aCase.Roots, aRun.Shapes.Length());
    const std::vector<gp_Pnt> aPoints = placedNodes(aRun.Shapes);
    EXPECT_TRUE(samePoints(aCase.Points, aPoints)) << text(aPoints);
    if (aCase.Triangles >= 0)
    {
      EXPECT_EQ(aCase.Triangles, nbTriangles(aRun.Shapes));
    }
  }
}

TEST(GltfReaderScene, SharesMeshesAndNodesAndNamesShapes)
{
  TempDir aDir;
  const std::string aPath =
    aDir.Write("shared.gltf", sceneFile(R"([{"mesh":0,"translation":[1,0,0],"name":"left"},{"mesh":0,"name":5},)"
                                        R"({"children":[0,0]},{"mesh":1,"name":"holder"}])",
                                        "[0,1,2,3]", ""));
  ScopedRecorder aLog;
  ContextRun aRun(aPath, 1000.0);
  ASSERT_TRUE(aRun.ReadAll()) << aLog->Dump();
  ASSERT_EQ(4, aRun.Shapes.Length());

  // One mesh, one TShape, placed twice; node 0 met twice is one shape.
  const TopoDS_Shape& aLeft = aRun.Shapes.Value(1);
  const TopoDS_Shape& aPlain = aRun.Shapes.Value(2);
  EXPECT_TRUE(aLeft.IsPartner(aPlain));
  EXPECT_FALSE(aLeft.IsSame(aPlain));
  const TopoDS_Shape& aPair = aRun.Shapes.Value(3);
  ASSERT_EQ(TopAbs_COMPOUND, aPair.ShapeType());
  EXPECT_EQ(2, aPair.NbChildren());

  // Names: a string "name", else the id; a node without placement holding
  // one mesh gives the mesh's face its own name.
  const GltfReaderContext::NodeAttribsMap& anAttribs = aRun.Attribs;
  ASSERT_TRUE(anAttribs.IsBound(aLeft));
  EXPECT_STREQ("left", anAttribs.Find(aLeft).Name.ToCString());
  EXPECT_STREQ("0", anAttribs.Find(aLeft).Id.ToCString());
  ASSERT_TRUE(anAttribs.IsBound(aPlain));
  EXPECT_STREQ("1", anAttribs.Find(aPlain).Name.ToCString());
  EXPECT_STREQ("holder", anAttribs.Find(aRun.Shapes.Value(4)).Name.ToCString());
  EXPECT_STREQ("3", anAttribs.Find(aRun.Shapes.Value(4)).Id.ToCString());
  EXPECT_EQ(0u, aLog->Records().size()) << aLog->Dump();
}

TEST(GltfReaderScene, DeepChainsAreCutAndUserBreakKeepsEarlierRoots)
{
  TempDir aDir;
  for (const int aDepth : {900, 1001, 100000})
  {
    SCOPED_TRACE(aDepth);
    std::string aNodes = "[";
    for (int anIter = 0; anIter < aDepth - 1; ++anIter)
    {
      aNodes += "{\"children\":[" + std::to_string(anIter + 1) + "]},";
    }
    aNodes += R"({"mesh":0}])";
    const std::string aPath = aDir.Write("deep.gltf", sceneFile(aNodes, "[0]"));
    ScopedRecorder aLog;
    ContextRun aRun(aPath, 1000.0);
    const bool isShallow = aDepth <= 1000;
    EXPECT_EQ(isShallow, aRun.ReadAll());
    EXPECT_EQ(isShallow ? 1 : 0, aRun.Shapes.Length());
    EXPECT_EQ(isShallow ? 0 : 1, aLog->Count(Message_Fail)) << aLog->Dump();
    if (!isShallow)
    {
      EXPECT_TRUE(aLog->Has(Message_Fail, errorPrefix(aPath) + "Scene node '1000' is nested too deeply."));
    }
  }

  // A break raised while the first root is read ends the list after it.
  const std::string aPath = aDir.Write("three.gltf", sceneFile(R"([{"mesh":0},{"mesh":1},{"mesh":0}])", "[0,1,2]"));
  Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  aProgress->BreakAfterShows = 2; // Start() shows once
  ContextRun aRun(aPath, 1000.0);
  EXPECT_TRUE(aRun.ReadAll(aProgress->Start()));
  EXPECT_TRUE(aProgress->ToBreak.load());
  EXPECT_EQ(1, aRun.Shapes.Length());
}

// ---------------------------------------------------------------------------
// Materials and textures

namespace
{
  struct MaterialCase
  {
    const char* Name;
    //! Root members after "buffers" (materials, textures, images...).
    std::string Members;
    const char* Id;
    bool InMap;
    const char* MaterialName;
    Quantity_Color Diffuse;
    float Transparency;
    float Shininess;
    //! Expected texture path relative to the file's folder; "-" for none.
    std::string Texture;
    std::string Message;
    Message_Gravity Gravity;
  };

  const Quantity_Color THE_DEFAULT_DIFFUSE(0.8, 0.8, 0.8, Quantity_TOC_sRGB);

  std::string materialFile(const std::string& theMembers)
  {
    return R"({"asset":{},"scene":0,"scenes":[{"nodes":[]}],"nodes":[],"meshes":[],"accessors":[],)"
           R"("bufferViews":[{"buffer":0}],"buffers":[{"uri":"b.bin"}],)"
           + theMembers + "}";
  }
} // namespace

TEST(GltfReaderMaterials, BuildsMaterialRecords)
{
  const std::string aTex =
    R"("textures":[{"source":0},{"source":1,"target":3553},{"source":0,"target":34067},{"source":2},{"source":7},{"sampler":0}],)"
    R"("images":[{"uri":"tex/a b.png"},{"uri":"data:image/png;base64,AAAA"},{"bufferView":0,"mimeType":"image/png"}])";
  const Quantity_Color aRed(1, 0, 0, Quantity_TOC_sRGB);
  const std::vector<MaterialCase> aCases = {
    {"1.0 diffuse with alpha", R"("materials":{"m":{"values":{"diffuse":[1,0,0,0.5]}}})", "m", true, "m", aRed, 0.5f,
     -1.0f, "-", "", Message_Fail},
    {"1.0 diffuse above 1 ignored", R"("materials":{"m":{"values":{"diffuse":[1.2,0,0,1],"shininess":250}}})", "m",
     true, "m", THE_DEFAULT_DIFFUSE, 0.0f, 0.25f, "-", "", Message_Fail},
    {"1.0 shininess 5000", R"("materials":{"m":{"values":{"shininess":5000}}})", "m", true, "m", THE_DEFAULT_DIFFUSE,
     0.0f, 1.0f, "-", "", Message_Fail},
    {"1.0 common extension",
     R"("materials":{"m":{"extensions":{"KHR_materials_common":{"values":{"diffuse":[1,0,0,1]}}}}})", "m", true, "m",
     aRed, 0.0f, -1.0f, "-", "", Message_Fail},
    {"1.0 diffuse texture", R"("materials":{"m":{"values":{"diffuse":"0"}}},)" + aTex, "m", true, "m",
     THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "tex/a b.png", "", Message_Fail},
    {"1.0 ambient and diffuse textures", R"("materials":{"m":{"values":{"ambient":"1","diffuse":"0"}}},)" + aTex, "m",
     true, "m", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "tex/a b.png", "glTF reader - embedded image has been skipped",
     Message_Warning},
    {"no form: not in the map", R"("materials":{"m":{"technique":"t"}})", "m", false, "", THE_DEFAULT_DIFFUSE, 0.0f,
     -1.0f, "-", "", Message_Fail},
    {"2.0 metallic-roughness", R"("materials":[{"name":"shiny","pbrMetallicRoughness":{}}])", "0", true, "mat_0",
     THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
    {"2.0 second material", R"("materials":[{},{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}])", "1", true,
     "mat_1", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
    {"2.0 relative image", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)" + aTex, "0",
     true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "tex/a b.png", "", Message_Fail},
    {"2.0 data image", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":1}}}],)" + aTex, "0", true,
     "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "glTF reader - embedded image has been skipped", Message_Warning},
    {"2.0 target other than 2D", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":2}}}],)" + aTex,
     "0", true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
    {"2.0 image in a bufferView", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":3}}}],)" + aTex,
     "0", true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
    {"texture not found", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":-1}}}],)" + aTex, "0",
     true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "Texture node '-1' is not found.", Message_Warning},
    {"image not found", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":4}}}],)" + aTex, "0", true,
     "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "Invalid texture node '4' points to non-existing image '7'.",
     Message_Warning},
    {"texture without source", R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":5}}}],)" + aTex,
     "0", true, "mat_0", THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "Invalid texture node '5' without a 'source' property.",
     Message_Warning},
    {"base colour factor", R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.5,0.25,1,0.75]}}])", "0", true,
     "mat_0", Quantity_Color(0.5, 0.25, 1, Quantity_TOC_RGB), 0.25f, -1.0f, "-", "", Message_Fail},
    {"base colour factor alpha 1.5 ignored",
     R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.5,0.25,1,1.5]}}])", "0", true, "mat_0",
     THE_DEFAULT_DIFFUSE, 0.0f, -1.0f, "-", "", Message_Fail},
  };

  TempDir aDir;
  for (const MaterialCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = aDir.Write("mat.gltf", materialFile(aCase.Members));
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    ASSERT_TRUE(aRun.Parse()) << aLog->Dump();
    aRun.Context->parseMaterials();
    if (aCase.Message.empty())
    {
      EXPECT_EQ(0u, aLog->Records().size()) << aLog->Dump();
    }
    else
    {
      const std::string anExpected =
        aCase.Message.rfind("glTF reader", 0) == 0 ? aCase.Message : errorPrefix(aPath) + aCase.Message;
      EXPECT_TRUE(aLog->Has(aCase.Gravity, anExpected)) << aLog->Dump();
    }
    const MeshData_Material* aMat = aRun.Context->findMaterial(aCase.Id);
    ASSERT_EQ(aCase.InMap, aMat != nullptr);
    if (aMat == nullptr)
    {
      continue;
    }
    const Graphic3d_MaterialAspect& anAspect = aMat->MaterialAspect;
    EXPECT_EQ(Graphic3d_NameOfMaterial_UserDefined, anAspect.Name());
    EXPECT_STREQ(aCase.MaterialName, anAspect.StringName().ToCString());
    EXPECT_EQ(Graphic3d_MATERIAL_PHYSIC, anAspect.MaterialType());
    EXPECT_TRUE(anAspect.DiffuseColor().IsEqual(aCase.Diffuse))
      << anAspect.DiffuseColor().Red() << " " << anAspect.DiffuseColor().Green() << " "
      << anAspect.DiffuseColor().Blue();
    EXPECT_NEAR(aCase.Transparency, anAspect.Transparency(), 1e-6);
    if (aCase.Shininess >= 0.0f)
    {
      EXPECT_NEAR(aCase.Shininess, anAspect.Shininess(), 1e-6);
    }
    // A see-through material is transparent for the path tracer too.
    EXPECT_EQ(aCase.Transparency > 0.01f, anAspect.BSDF().Kt.maxComp() > 0.0f);
    const std::string aTexture = aMat->TexturePath.ToCString();
    EXPECT_EQ(aCase.Texture == "-" ? std::string() : aDir.Path() + "/" + aCase.Texture, aTexture);
  }
}

TEST(GltfReaderMaterials, ImagesInTheBinaryBodyAreCheckedAndSkipped)
{
  struct Case
  {
    const char* Extension;
    const char* Message;
    Message_Gravity Gravity;
  };
  const std::vector<Case> aCases = {
    {R"({"bufferView":"v"})", "glTF reader - embedded image has been skipped", Message_Warning},
    {R"({"bufferView":"none"})", "Invalid texture node 't' points to invalid buffer view 'none'.", Message_Warning},
    {R"({})", "Invalid texture node 't' points to invalid data source.", Message_Warning},
    {R"({"bufferView":"other"})", "BufferView 'other' does not define binary_glTF buffer.", Message_Fail},
    {R"({"bufferView":"long"})", "BufferView 'long' defines invalid byteLength.", Message_Fail},
    {R"({"bufferView":"far"})", "BufferView 'far' defines invalid byteOffset.", Message_Fail},
  };
  TempDir aDir;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Extension);
    const std::string aJson =
      std::string(R"({"asset":{},"scene":"s","scenes":{},"nodes":{},"meshes":{},"accessors":{},"buffers":{},)")
      + R"("bufferViews":{"v":{"buffer":"binary_glTF","byteLength":4},"other":{"buffer":"b"},)"
        R"("long":{"buffer":"binary_glTF","byteLength":-4},"far":{"byteOffset":-1}},)"
        R"("materials":{"m":{"values":{"diffuse":"t"}}},"textures":{"t":{"source":"i"}},)"
        R"("images":{"i":{"uri":"data:,","extensions":{"KHR_binary_glTF":)"
      + aCase.Extension + "}}}}";
    const std::string aPath = aDir.Write("bin.glb", GltfTest::Gltf1Binary(aJson, "body"));
    ScopedRecorder aLog;
    ContextRun aRun(aPath);
    ASSERT_TRUE(aRun.Parse()) << aLog->Dump();
    aRun.Context->parseMaterials();
    const std::string aMessage = aCase.Message;
    EXPECT_TRUE(
      aLog->Has(aCase.Gravity, aMessage.rfind("glTF reader", 0) == 0 ? aMessage : errorPrefix(aPath) + aMessage))
      << aLog->Dump();
    EXPECT_EQ(1u, aLog->Records().size()) << aLog->Dump();
    const MeshData_Material* aMat = aRun.Context->findMaterial("m");
    ASSERT_NE(nullptr, aMat);
    EXPECT_TRUE(aMat->TexturePath.IsEmpty());
  }
}

TEST(GltfReaderMaterials, PrimitivesCopyTheirMaterial)
{
  TempDir aDir;
  std::string aJson = sceneFile(R"([{"mesh":2},{"mesh":3}])", "[0,1]",
                                R"({"primitives":[{"attributes":{"POSITION":0},"material":0}]},)"
                                R"({"primitives":[{"attributes":{"POSITION":1},"material":1}]})");
  aJson.insert(aJson.size() - 1, R"(,"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0,1,0,1]}},{}])");
  const std::string aPath = aDir.Write("m.gltf", aJson);
  ContextRun aRun(aPath, 1000.0);
  ASSERT_TRUE(aRun.ReadAll());
  ASSERT_EQ(2, aRun.Shapes.Length());
  TopLoc_Location aLoc;
  const Handle(MeshData_Data) aGreen =
    Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aRun.Shapes.Value(1)), aLoc));
  const Handle(MeshData_Data) aPlain =
    Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aRun.Shapes.Value(2)), aLoc));
  ASSERT_FALSE(aGreen.IsNull());
  ASSERT_FALSE(aPlain.IsNull());
  EXPECT_STREQ("mat_0", aGreen->Material.MaterialAspect.StringName().ToCString());
  EXPECT_TRUE(aGreen->Material.MaterialAspect.DiffuseColor().IsEqual(Quantity_Color(0, 1, 0, Quantity_TOC_RGB)));
  EXPECT_STREQ("2", aGreen->Name.ToCString());
  // Material 1 has no known form: the mesh keeps its constructed material.
  EXPECT_EQ(Graphic3d_NameOfMaterial_DEFAULT, aPlain->Material.MaterialAspect.Name());
}

// ---------------------------------------------------------------------------
// The whole reader with the mesh-import driver

namespace
{
  class GltfReaderDriver : public ::testing::Test
  {
  protected:
    GltfTest::ScopedMillimetres myUnit;
  };
} // namespace

namespace
{
  //! A scene of theLevels nodes, each naming the next twice (the first one
  //! theRoots times in the scene): the last, holding mesh 0, is placed
  //! theRoots x 2^(theLevels - 1) times.
  std::string diamondFile(int theLevels, int theRoots)
  {
    std::string aNodes = "[";
    for (int aLevel = 0; aLevel + 1 < theLevels; ++aLevel)
    {
      aNodes += "{\"children\":[" + std::to_string(aLevel + 1) + "," + std::to_string(aLevel + 1) + "]},";
    }
    aNodes += R"({"mesh":0}])";
    std::string aRoots = "[";
    for (int aRoot = 0; aRoot < theRoots; ++aRoot)
    {
      aRoots += aRoot == 0 ? "0" : ",0";
    }
    return sceneFile(aNodes, aRoots + "]");
  }
} // namespace

// A node named along many paths is placed at each: the whole placement is
// weighed against the budget before anything is built, as JT files are.
TEST_F(GltfReaderDriver, PlacementsBeyondTheBudgetAreRefusedBeforeTheyAreBuilt)
{
  struct BudgetCase
  {
    const char* Name;
    int Levels;
    int Roots;
    int BudgetMiB;
    //! Placements of the one-triangle mesh; 0 when read.
    int64_t Refused;
  };
  // A placement weighs 32 KiB: 2^10 of them 32 MiB, 2^14 512 MiB.
  const BudgetCase aCases[] = {
    {"diamond within", 11, 1, 64, 0},
    {"diamond beyond", 11, 1, 16, 1024},
    {"roots multiply", 11, 3, 64, 3072},
    {"far beyond any machine", 61, 1, -1, int64_t(1) << 60},
  };
  TempDir aDir;
  for (const BudgetCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = aDir.Write("diamond.gltf", diamondFile(aCase.Levels, aCase.Roots));
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(GltfReader) aReader = new GltfReader(aDoc, aCase.BudgetMiB, FileFormat::glTF);
    ScopedRecorder aLog;
    const bool isRead = aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
    TDF_LabelSequence aRoots;
    aDoc->ShapeTool()->GetFreeShapes(aRoots);
    if (aCase.Refused == 0)
    {
      EXPECT_TRUE(isRead) << aLog->Dump();
      EXPECT_EQ(aCase.Roots, aRoots.Length());
      continue;
    }
    EXPECT_FALSE(isRead);
    EXPECT_EQ(0, aRoots.Length()) << "a refused file is not in the document";
    EXPECT_EQ(0, aReader->ResultShapes().Length()) << "the refusal comes before the scene is built";
    const int64_t aBudget = aCase.BudgetMiB >= 0 ? aCase.BudgetMiB : MachineMemory::Bytes() >> 20;
    EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + aPath + "' would place " + std::to_string(aCase.Refused)
                                          + " instances of " + std::to_string(aCase.Refused)
                                          + " triangles: more than the memory limit of " + std::to_string(aBudget)
                                          + " MiB allows"))
      << aLog->Dump();
    EXPECT_EQ(1, aLog->Count(Message_Fail)) << aLog->Dump();
  }
}

TEST_F(GltfReaderDriver, NamesAndColoursLabels)
{
  TempDir aDir;
  std::string aJson = sceneFile(
    R"([{"mesh":2,"name":"Body"},{"children":[2,3],"name":"Group"},{"mesh":0,"translation":[0,0,1]},{"mesh":1}])",
    "[0,1]", R"({"name":"body mesh","primitives":[{"attributes":{"POSITION":0},"material":0}]})");
  aJson.insert(aJson.size() - 1, R"(,"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,0.75]}}])");
  const std::string aPath = aDir.Write("model.gltf", aJson);

  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  Handle(GltfReader) aReader = new GltfReader(aDoc, -1, FileFormat::glTF);
  EXPECT_DOUBLE_EQ(1000.0, aReader->ScaleFactor());
  ScopedRecorder aLog;
  ASSERT_TRUE(aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)())) << aLog->Dump();
  EXPECT_EQ(0, aLog->Count(Message_Fail) + aLog->Count(Message_Warning)) << aLog->Dump();

  TDF_LabelSequence aRoots;
  aDoc->ShapeTool()->GetFreeShapes(aRoots);
  ASSERT_EQ(2, aRoots.Length());
  // A node holding one mesh without placement names the mesh's face.
  EXPECT_STREQ("Body", CadDocument::ReadNameAttribute(aRoots.Value(1)).ToCString());
  EXPECT_STREQ("Group", CadDocument::ReadNameAttribute(aRoots.Value(2)).ToCString());
  Quantity_ColorRGBA aColor;
  ASSERT_TRUE(aDoc->ColorTool()->GetColor(aRoots.Value(1), XCAFDoc_ColorGen, aColor));
  EXPECT_TRUE(aColor.GetRGB().IsEqual(Quantity_Color(1, 0, 0, Quantity_TOC_RGB)));
  EXPECT_NEAR(0.75, aColor.Alpha(), 1e-6);
  EXPECT_EQ("9", ImportTest::Metadata(aDoc, "Overall nodes number"));
  EXPECT_EQ("3", ImportTest::Metadata(aDoc, "Overall elements number"));
}

TEST_F(GltfReaderDriver, ReadsBinaryAndEmbeddedFilesAlike)
{
  TempDir aDir;
  // The same triangle from a GLB body, an external file and a base64 uri.
  const std::string aBytes = GltfTest::Bytes(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
  const std::string aHead =
    R"({"asset":{"generator":"unit test","copyright":"nobody"},"scene":0,"scenes":[{"nodes":[0]}],)"
    R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
    R"("bufferViews":[{"buffer":0}],"buffers":[)";
  aDir.Write("tri.bin", aBytes);
  const std::vector<std::string> aPaths = {
    aDir.Write("a.glb", GltfTest::Glb({GltfTest::JsonChunk(aHead + "{}]}"), GltfTest::BinChunk(aBytes)})),
    aDir.Write("b.gltf", aHead + R"({"uri":"tri.bin"}]})"),
    aDir.Write("\xC3\xA7 \xC3\xA9.gltf",
               aHead + R"({"uri":"data:application/octet-stream;base64,)" + GltfTest::Base64(aBytes) + "\"}]}")};
  for (const std::string& aPath : aPaths)
  {
    SCOPED_TRACE(aPath);
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(GltfReader) aReader = new GltfReader(aDoc, -1, FileFormat::glb);
    ScopedRecorder aLog;
    ASSERT_TRUE(aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)())) << aLog->Dump();
    ASSERT_EQ(1, aReader->ResultShapes().Length());
    EXPECT_TRUE(samePoints(tri(0), placedNodes(aReader->ResultShapes().First())));
    EXPECT_EQ("unit test", ImportTest::Metadata(aDoc, "Originating system"));
    EXPECT_EQ("glTF copyright: nobody", ImportTest::Metadata(aDoc, "Comments"));
  }
}

namespace
{
  //! One node with one mesh of two primitives over a strip of theNbNodes
  //! nodes: packed positions, then positions strided 16 bytes apart, both
  //! indexed by one accessor of 32-bit triangles. Several MiB of arrays.
  std::string stripGlb(int theNbNodes)
  {
    std::vector<float> aPacked, aStrided;
    for (int aNode = 0; aNode < theNbNodes; ++aNode)
    {
      const float aPoint[3] = {float(aNode / 2), float(aNode % 2), 0.0f};
      aPacked.insert(aPacked.end(), aPoint, aPoint + 3);
      aStrided.insert(aStrided.end(), aPoint, aPoint + 3);
      aStrided.push_back(0.0f);
    }
    std::vector<uint32_t> anIndices;
    for (int aTri = 0; aTri + 2 < theNbNodes; ++aTri)
    {
      anIndices.insert(anIndices.end(), {uint32_t(aTri), uint32_t(aTri + 1), uint32_t(aTri + 2)});
    }
    const std::string aBin = GltfTest::Bytes(aPacked) + GltfTest::Bytes(aStrided) + GltfTest::Bytes(anIndices);
    const std::string aCount = std::to_string(theNbNodes);
    const std::string aPackedLength = std::to_string(aPacked.size() * 4);
    const std::string aStridedLength = std::to_string(aStrided.size() * 4);
    const std::string aJson =
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":2},)"
      R"({"attributes":{"POSITION":1},"indices":2}]}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":)"
      + aCount + R"(,"type":"VEC3"},{"bufferView":1,"componentType":5126,"count":)" + aCount
      + R"(,"type":"VEC3"},{"bufferView":2,"componentType":5125,"count":)" + std::to_string(anIndices.size())
      + R"(,"type":"SCALAR"}],"bufferViews":[{"buffer":0,"byteLength":)" + aPackedLength
      + R"(},{"buffer":0,"byteOffset":)" + aPackedLength + R"(,"byteLength":)" + aStridedLength
      + R"(,"byteStride":16},{"buffer":0,"byteOffset":)" + std::to_string(aPacked.size() * 4 + aStrided.size() * 4)
      + R"(,"byteLength":)" + std::to_string(anIndices.size() * 4) + R"(}],"buffers":[{"byteLength":)"
      + std::to_string(aBin.size()) + "}]}";
    return GltfTest::Glb({GltfTest::JsonChunk(aJson), GltfTest::BinChunk(aBin)});
  }
} // namespace

TEST_F(GltfReaderDriver, ProgressMovesWhileMeshDataIsReadAndABreakStopsIt)
{
  TempDir aDir;
  const int aNbNodes = 200000;
  const std::string aPath = aDir.Write("strip.glb", stripGlb(aNbNodes));

  // one mesh of one node: without progress inside its data the bar would
  // jump from start to end
  {
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(GltfReader) aReader = new GltfReader(aDoc, -1, FileFormat::glb);
    aReader->SetPollInterval(0.0);
    Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
    ScopedRecorder aLog;
    ASSERT_TRUE(aReader->Perform(aPath.c_str(), aProgress)) << aLog->Dump();
    EXPECT_EQ(std::to_string(2 * (aNbNodes - 2)), ImportTest::Metadata(aDoc, "Overall elements number"));
    const std::vector<double> aPositions = aProgress->Positions();
    ASSERT_FALSE(aPositions.empty());
    EXPECT_TRUE(std::is_sorted(aPositions.begin(), aPositions.end())) << ::testing::PrintToString(aPositions);
    EXPECT_NEAR(aPositions.back(), 1.0, 1e-9);
    for (const auto& aBounds : {std::make_pair(0.0, 0.4), std::make_pair(0.6, 1.0)})
    {
      EXPECT_TRUE(std::any_of(aPositions.begin(), aPositions.end(),
                              [&](double thePos) { return thePos > aBounds.first && thePos < aBounds.second; }))
        << aBounds.first << ".." << aBounds.second << ": " << ::testing::PrintToString(aPositions);
    }
  }

  // a break raised part-way stops the read within the mesh, quietly, and
  // the import adds nothing
  {
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(GltfReader) aReader = new GltfReader(aDoc, -1, FileFormat::glb);
    aReader->SetPollInterval(0.0);
    Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
    aProgress->BreakAtPosition = 0.2;
    ScopedRecorder aLog;
    EXPECT_FALSE(aReader->Perform(aPath.c_str(), aProgress));
    EXPECT_TRUE(aReader->ResultShapes().IsEmpty()) << "the mesh was read to its end";
    EXPECT_EQ(0, aLog->Count(Message_Fail)) << aLog->Dump();
    TDF_LabelSequence aRoots;
    aDoc->ShapeTool()->GetFreeShapes(aRoots);
    EXPECT_TRUE(aRoots.IsEmpty());
  }
}
