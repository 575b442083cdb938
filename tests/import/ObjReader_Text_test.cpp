// OBJ text forms through ObjReader: faces, groups, nodes, comments, units
// and the messages of each.

#include "import/mesh/ObjReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/ObjReaderFixture.h"

#include <Interface_Static.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sys/stat.h>

using namespace ObjReaderFixture;
using ImportTest::Metadata;
using ImportTest::ScopedRecorder;

namespace
{
  const std::string THE_SQUARE = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

  //! Positions of a regular polygon of n corners in the plane z = 0.
  std::string circlePositions(int theNb)
  {
    std::string aText;
    for (int i = 0; i < theNb; ++i)
    {
      const double anAngle = 2.0 * M_PI * i / theNb;
      aText += "v " + std::to_string(std::cos(anAngle)) + " " + std::to_string(std::sin(anAngle)) + " 0\n";
    }
    return aText;
  }

  //! The bytes of a literal, NUL bytes included.
  template <size_t N> std::string bytes(const char (&theText)[N]) { return std::string(theText, N - 1); }

  std::string polygonFace(int theNb)
  {
    std::string aText = "f";
    for (int i = 1; i <= theNb; ++i)
      aText += " " + std::to_string(i);
    return aText + "\n";
  }
}

// One table over the text forms: what each gives in faces, group names,
// elements, nodes, UVs, normals and messages.
TEST_F(ObjReaderTest, TextFormsGiveFacesNodesAndMessages)
{
  struct Case
  {
    const char* Name;
    std::string Obj;
    std::string Structure; //!< result shapes; "" when none
    int Triangles, Quads, Nodes, UVs, Normals;
    std::vector<Msg> Messages;
    std::vector<float> Coords; //!< every node of every mesh; empty: not checked
  };
  const std::string aUvNormals = "vt 0 0\nvt 1 0\nvt\t0 1\nvn 0 0 1\nvn\t0 0 -1\n";
  const Case aCases[] = {
    {"positions only",
     THE_TRIANGLE,
     "",
     0,
     0,
     0,
     0,
     0,
     {{Message_Fail, "File '{dir}/model.obj' contains no readable geometry"}},
     {}},
    {"triangle p/t/n", THE_TRIANGLE + aUvNormals + "f 1/1/1 2/2/1 3/3/1\n", "F()", 1, 0, 3, 3, 3, {}, {}},
    {"CR LF and tabs", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf\t1\t2\t3\r\n", "F()", 1, 0, 3, 0, 0, {}, {}},
    {"quad kept", THE_SQUARE + "f 1 2 3 4\n", "F()", 0, 1, 4, 0, 0, {}, {}},
    {"pentagon split",
     circlePositions(5) + polygonFace(5),
     "F()",
     3,
     0,
     5,
     0,
     0,
     {{Message_Warning, "OBJ reader, 1 polygon(s) have been split into triangles"}},
     {}},
    {"more than 1024 corners",
     circlePositions(1500) + polygonFace(1500),
     "F()",
     1498,
     0,
     1500,
     0,
     0,
     {{Message_Warning, "OBJ reader, 1 polygon(s) have been split into triangles"}},
     {}},
    {"negative indices",
     "v 9 9 9\n" + THE_TRIANGLE + "f -3 -2 -1\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {},
     {0, 0, 0, 1, 0, 0, 0, 1, 0}},
    {"nodes shared by position, UV and normal",
     THE_SQUARE
       + "vt 0 0\nvt 1 1\n"
         "f 1/1 2/1 3/1\nf 1/1 3/1 4/1\nf 1/2 2/2 3/2\n",
     "F()",
     3,
     0,
     7,
     7,
     0,
     {},
     {}},
    {"p//n without normals: first node with its line, then a count",
     THE_TRIANGLE + "f 1//1 2//1 3//1\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {{Message_Warning, "Invalid OBJ syntax at line 4: Normal index is specified but no Normals nodes are defined!"},
      {Message_Warning,
       "OBJ reader, 2 more node(s) after line 4: Normal index is specified but no Normals nodes are defined!"}},
     {}},
    {"p/t without UVs",
     THE_TRIANGLE + "f 1/1 2/1 3/1\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {{Message_Warning, "Invalid OBJ syntax at line 4: UV index is specified but no UV nodes are defined!"},
      {Message_Warning, "OBJ reader, 2 more node(s) after line 4: UV index is specified but no UV nodes are defined!"}},
     {}},
    {"UV and normal past the lists",
     THE_TRIANGLE + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/7/9\n",
     "F()",
     1,
     0,
     3,
     3,
     3,
     {{Message_Warning, "Invalid OBJ syntax at line 6: UV index is out of range!"},
      {Message_Warning, "Invalid OBJ syntax at line 6: Normal index is out of range!"}},
     {}},
    {"indented v and vn without blank are not data",
     "v 0 0 0\n  v 9 9 9\nv 1 0 0\nv 0 1 0\nvn0 0 1\nf 1 2 3\nf 1 2 4\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {{Message_Fail, "Invalid OBJ syntax at line 7"}},
     {0, 0, 0, 1, 0, 0, 0, 1, 0}},
    {"invalid positions: first face with its line, then a count",
     THE_TRIANGLE + "f 0 1 2\nf 1 2 3\nf 4294967297 2 3\nf -5 -1 -2\nf 1 2 4\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {{Message_Fail, "Invalid OBJ syntax at line 4"},
      {Message_Fail, "OBJ reader, 3 more face(s) with an invalid position index dropped after line 4"}},
     {}},
    {"one and two corners give no element",
     THE_TRIANGLE + "f 1\nf 1 2\n",
     "",
     0,
     0,
     0,
     0,
     0,
     {{Message_Fail, "File '{dir}/model.obj' contains no readable geometry"}},
     {}},
    {"joined line", THE_TRIANGLE + "f 1 2 \\\n 3\n", "F()", 1, 0, 3, 0, 0, {}, {}},
    {"long face line is one line",
     THE_TRIANGLE + "f 1 2" + std::string(400, ' ') + "3\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {},
     {}},
    {"long comment tail is no data",
     "v 5 5 5\n#" + std::string(300, 'x') + "v 1 2 3\n" + THE_TRIANGLE + "f 2 3 4\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {},
     {0, 0, 0, 1, 0, 0, 0, 1, 0}},
    {"NaN, infinite and overflowing normals and UVs become 0",
     THE_TRIANGLE
       + "vn 0 0 -inf\nvt nan 1e39\n"
         "f 1/1/1 2/1/1 3/1/1\n",
     "F()",
     1,
     0,
     3,
     3,
     3,
     {{Message_Warning, "OBJ reader, 3 value(s) that are NaN, infinite or too large have been reset to 0"}},
     {0, 0, 0, 1, 0, 0, 0, 1, 0}},
    // A 0 in their place would draw spikes to the origin: their faces go.
    {"NaN, infinite and overflowing positions drop their faces",
     "v nan 0 0\nv 1 inf 0\nv 0 1 1e39\nvn 0 0 1\nvt 0 0\nf 1/1/1 2/1/1 3/1/1\n" + THE_TRIANGLE + "f 4 5 6\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {{Message_Warning, "File '{dir}/model.obj' is damaged: 1 of 2 elements with coordinates that are not numbers "
                        "or exceed 1e+30 were left out"}},
     {0, 0, 0, 1, 0, 0, 0, 1, 0}},
    {"groups", THE_TRIANGLE + "g A\nf 1 2 3\ng B\nf 1 2 3\n", "C{F(A) F(B)}", 2, 0, 6, 0, 0, {}, {}},
    {"groups without faces leave no face", THE_TRIANGLE + "g A\ng B\nf 1 2 3\n", "F(B)", 1, 0, 3, 0, 0, {}, {}},
    {"same group twice in a row is one entry",
     THE_TRIANGLE + "g A\nf 1 2 3\ng A\nf 1 3 2\n",
     "C{F(A) F(A)}",
     2,
     0,
     6,
     0,
     0,
     {},
     {}},
    {"group name of several words",
     THE_TRIANGLE + "g   two words \t\r\nf 1 2 3\n",
     "F(two words)",
     1,
     0,
     3,
     0,
     0,
     {},
     {}},
    {"undefined usemtl: first with its line, then a count",
     THE_TRIANGLE + "usemtl a\nf 1 2 3\nusemtl b\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {{Message_Warning, "Use of undefined OBJ material at line 4"},
      {Message_Warning, "OBJ reader, 1 more use(s) of undefined OBJ materials after line 4"}},
     {}},
    {"empty mtllib",
     "mtllib  \n" + THE_TRIANGLE + "f 1 2 3\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {{Message_Warning, "Invalid OBJ syntax at line 1"}},
     {}},
    {"missing mtllib",
     "mtllib missing file.mtl\n" + THE_TRIANGLE + "f 1 2 3\n",
     "F()",
     1,
     0,
     3,
     0,
     0,
     {{Message_Warning, "OBJ material file '{dir}/missing file.mtl' is not found!"}},
     {}},
    {"binary junk",
     bytes("\x01\x02\xff\xfe\n\0v 1 2 3\nf\x01 1 2 3\n\x7f"),
     "",
     0,
     0,
     0,
     0,
     0,
     {{Message_Fail, "File '{dir}/model.obj' contains no readable geometry (3 lines not understood)"}},
     {}},
    {"UTF-16",
     bytes("\xfe\xff\0v\0 \0"
           "1\0 \0"
           "2\0 \0"
           "3\0\n\0f\0 \0"
           "1\0\n"),
     "",
     0,
     0,
     0,
     0,
     0,
     {{Message_Fail, "File '{dir}/model.obj' contains no readable geometry (1 lines not understood)"}},
     {}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const ObjRead aRead = readText(aCase.Obj);
    EXPECT_EQ(aRead.Ok, aCase.Nodes != 0);
    EXPECT_EQ(aRead.Structure, aCase.Structure);
    EXPECT_EQ(aRead.NbTriangles(), aCase.Triangles);
    EXPECT_EQ(aRead.NbQuads(), aCase.Quads);
    EXPECT_EQ(aRead.NbNodes(), aCase.Nodes);
    EXPECT_EQ(aRead.NbUVs(), aCase.UVs);
    EXPECT_EQ(aRead.NbNormals(), aCase.Normals);
    std::vector<Msg> anExpected = aCase.Messages;
    std::sort(anExpected.begin(), anExpected.end());
    EXPECT_EQ(aRead.Messages, anExpected);
    if (!aCase.Coords.empty())
    {
      EXPECT_EQ(aRead.Coords(), aCase.Coords);
    }
    for (const Handle(MeshData_Data)& aMesh : aRead.Meshes)
    {
      for (int i = 0; i < aMesh->Elements.Length(); ++i)
      {
        const MeshData_Data::Vec4i& anElem = aMesh->Elements.Value(i);
        for (int aCorner = 0; aCorner < (anElem[3] == -1 ? 3 : 4); ++aCorner)
        {
          ASSERT_TRUE(anElem[aCorner] >= 0 && anElem[aCorner] < aMesh->Nodes.Length());
        }
      }
    }
  }
}

// A material change followed at once by a new group must not merge the
// pending faces of the old group into the new group's entry.
TEST_F(ObjReaderTest, MaterialsSplitGroupsAndGroupChangesCloseEntries)
{
  const std::string aMtl = "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n";
  struct Case
  {
    const char* Name;
    std::string Obj;
    std::string Structure;
    std::vector<std::string> Materials; //!< material name of each mesh
  };
  const Case aCases[] = {
    {"usemtl inside a group", "g A\nusemtl red\nf 1 2 3\nusemtl blue\nf 1 3 2\n", "C{F(A) F(A)}", {"red", "blue"}},
    {"same usemtl again does not split", "g A\nusemtl red\nf 1 2 3\nusemtl red\nf 1 3 2\n", "F(A)", {"red"}},
    {"usemtl right before a group",
     "g A\nusemtl red\nf 1 2 3\nusemtl blue\ng B\nf 1 2 3\ng C\nf 1 2 3\n",
     "C{F(A) F(B) F(C)}",
     {"red", "blue", "blue"}},
    {"material taken at the mesh's first element", "usemtl red\ng A\nusemtl blue\nf 1 2 3\n", "F(A)", {"blue"}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const ObjRead aRead = readText("mtllib m.mtl\n" + THE_TRIANGLE + aCase.Obj, {{"m.mtl", aMtl}});
    EXPECT_TRUE(aRead.Ok);
    EXPECT_TRUE(aRead.Messages.empty());
    EXPECT_EQ(aRead.Structure, aCase.Structure);
    std::vector<std::string> aNames;
    for (const Handle(MeshData_Data)& aMesh : aRead.Meshes)
    {
      aNames.push_back(aMesh->Material.MaterialAspect.MaterialName());
    }
    EXPECT_EQ(aNames, aCase.Materials);
  }
}

TEST_F(ObjReaderTest, MissingEmptyAndFolderPathsFail)
{
  const std::string aFolder = myDir.MakeDir("folder.obj");
  const std::string anEmpty = myDir.Write("empty.obj", "");
  const std::string aFifo = myDir / "pipe.obj";
  ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
  const struct
  {
    std::string Path;
    std::string Message;
  } aCases[] = {
    {myDir / "missing.obj", "File '{dir}/missing.obj' is not found!"},
    {aFolder, "File '{dir}/folder.obj' is not found!"},
    {anEmpty, "File '{dir}/empty.obj' is empty!"},
    {aFifo, "File '{dir}/pipe.obj' is not found!"},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Path);
    // A FIFO without writer would block an open() for good.
    ObjRead aRead;
    EXPECT_TRUE(ImportTest::RunsWithoutBlocking([&] { aRead = readPath(aCase.Path); }, aFifo)) << "the read blocked";
    EXPECT_FALSE(aRead.Ok);
    EXPECT_TRUE(aRead.Reader->ResultShapes().IsEmpty());
    EXPECT_EQ(aRead.Messages, (std::vector<Msg>{{Message_Fail, aCase.Message}}));
  }
}

TEST_F(ObjReaderTest, LeadingCommentsBecomeDocumentComments)
{
  const struct
  {
    std::string Obj;
    std::string Comments;
  } aCases[] = {
    {"# first  \n#\n\n#  second\t\nv 0 0 0\n# later\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "first\nsecond"},
    {"# first\r\n\r\n# second\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", "first"},
    {"v 0 0 0\n# late\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "<missing>"},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Obj);
    const ObjRead aRead = readText(aCase.Obj);
    EXPECT_TRUE(aRead.Ok);
    EXPECT_EQ(Metadata(aRead.Doc, "Comments"), aCase.Comments);
  }
}

TEST_F(ObjReaderTest, CoordinateSystemAndUnitsConvertPositionsAndNormals)
{
  const struct
  {
    int Cs;
    const char* Unit;
    std::vector<float> Position, Normal, Uv;
  } aCases[] = {
    {0, "MM", {1, 2, 3}, {0.6f, 0.8f, 0}, {0.25f, 0.5f}},
    {1, "MM", {1, -3, 2}, {0.6f, 0, 0.8f}, {0.25f, 0.5f}},
    {2, "MM", {1, 2, 3}, {0.6f, 0.8f, 0}, {0.25f, 0.5f}}, // not a valid code: read as 0
    {0, "M", {1000, 2000, 3000}, {0.6f, 0.8f, 0}, {0.25f, 0.5f}},
    {1, "CM", {10, -30, 20}, {0.6f, 0, 0.8f}, {0.25f, 0.5f}},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(std::to_string(aCase.Cs) + " " + aCase.Unit);
    ASSERT_TRUE(Interface_Static::SetIVal("read.obj.cs0", aCase.Cs));
    ASSERT_TRUE(Interface_Static::SetCVal("read.obj.unit", aCase.Unit));
    const ObjRead aRead = readText("v 1 2 3\nv 0 0 0\nv 0 0 1\nvn 0.6 0.8 0\nvt 0.25 0.5\nf 1/1/1 2/1/1 3/1/1\n");
    ASSERT_EQ(aRead.Meshes.size(), 1u);
    const MeshData_Data& aMesh = *aRead.Meshes[0];
    const MeshData_Data::Vec3f& aPos = aMesh.Nodes.Value(0);
    const MeshData_Data::Vec3f& aNorm = aMesh.Normals.Value(0);
    const MeshData_Data::Vec2f& anUv = aMesh.TexCoords.Value(0);
    EXPECT_EQ(aRead.Reader->CoordinateSystemCode(), aCase.Cs == 1 ? 1 : 0);
    EXPECT_EQ((std::vector<float>{aPos.x(), aPos.y(), aPos.z()}), aCase.Position);
    EXPECT_EQ((std::vector<float>{aNorm.x(), aNorm.y(), aNorm.z()}), aCase.Normal);
    EXPECT_EQ((std::vector<float>{anUv.x(), anUv.y()}), aCase.Uv);
  }
}
