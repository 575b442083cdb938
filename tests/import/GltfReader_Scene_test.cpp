// The glTF scene graph, meshes and primitives, read through GltfReaderContext.

#include "import/gltf/GltfReaderContext.h"

#include "support/GltfSceneKit.h"
#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <string>
#include <vector>

using namespace GltfSceneKit;
using GltfTest::ContextRun;
using GltfTest::errorPrefix;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{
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

  std::vector<gp_Pnt> operator+(std::vector<gp_Pnt> theFirst, const std::vector<gp_Pnt>& theSecond)
  {
    theFirst.insert(theFirst.end(), theSecond.begin(), theSecond.end());
    return theFirst;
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
    {"scale -1 1 1 mirrors across x = 0",
     R"([{"mesh":0,"scale":[-1,1,1]}])",
     "[0]",
     "",
     true,
     "",
     Message_Fail,
     1,
     {gp_Pnt(0, 0, 0), gp_Pnt(-1000, 0, 0), gp_Pnt(0, 1000, 0)},
     -1},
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
