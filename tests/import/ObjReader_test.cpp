#include "import/mesh/ObjReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"

#include <BRep_Tool.hxx>
#include <Interface_Static.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <RWObj_CafReader.hxx>
#include <STEPControl_Controller.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFDoc_VisMaterial.hxx>
#include <XCAFDoc_VisMaterialTool.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <map>
#include <set>
#include <sys/stat.h>

using ImportTest::Metadata;
using ImportTest::ScopedRecorder;

namespace
{
  struct Msg
  {
    Message_Gravity Gravity;
    std::string Text;
    bool operator<(const Msg& theOther) const
    {
      return Gravity != theOther.Gravity ? Gravity < theOther.Gravity : Text < theOther.Text;
    }
    bool operator==(const Msg& theOther) const { return Gravity == theOther.Gravity && Text == theOther.Text; }
  };

  std::ostream& operator<<(std::ostream& theStream, const Msg& theMsg)
  {
    return theStream << (theMsg.Gravity == Message_Fail ? "FAIL " : "WARN ") << '"' << theMsg.Text << '"';
  }

  Handle(MeshData_Data) meshOf(const TopoDS_Shape& theFace)
  {
    TopLoc_Location aLoc;
    return Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(theFace), aLoc));
  }

  //! "F(name)" for a mesh face, "C{...}" for a compound of such entries.
  std::string structureOf(const TopoDS_Shape& theShape)
  {
    if (theShape.IsNull())
    {
      return "";
    }
    if (theShape.ShapeType() == TopAbs_FACE)
    {
      const Handle(MeshData_Data) aMesh = meshOf(theShape);
      return "F(" + std::string(aMesh.IsNull() ? "?" : aMesh->Name.ToCString()) + ")";
    }
    std::string aRes = "C{";
    bool isFirst = true;
    for (TopoDS_Iterator anIter(theShape); anIter.More(); anIter.Next())
    {
      aRes += (isFirst ? "" : " ") + structureOf(anIter.Value());
      isFirst = false;
    }
    return aRes + "}";
  }

  //! What one read produced.
  struct ObjRead
  {
    bool Ok = false;
    Handle(ObjReader) Reader;
    Handle(CadDocument) Doc;
    std::vector<Handle(MeshData_Data)> Meshes; //!< in result order
    std::string Structure;
    std::vector<Msg> Messages; //!< fails and warnings, sorted

    int Count(int (*theField)(const MeshData_Data&)) const
    {
      int aSum = 0;
      for (const Handle(MeshData_Data)& aMesh : Meshes)
        aSum += theField(*aMesh);
      return aSum;
    }
    int NbNodes() const
    {
      return Count([](const MeshData_Data& m) { return m.Nodes.Length(); });
    }
    int NbUVs() const
    {
      return Count([](const MeshData_Data& m) { return m.TexCoords.Length(); });
    }
    int NbNormals() const
    {
      return Count([](const MeshData_Data& m) { return m.Normals.Length(); });
    }
    int NbTriangles() const
    {
      return Count(
        [](const MeshData_Data& m)
        {
          int t = 0, q = 0;
          m.NbElements(t, q);
          return t;
        });
    }
    int NbQuads() const
    {
      return Count(
        [](const MeshData_Data& m)
        {
          int t = 0, q = 0;
          m.NbElements(t, q);
          return q;
        });
    }
    std::vector<float> Coords() const
    {
      std::vector<float> aRes;
      for (const Handle(MeshData_Data)& aMesh : Meshes)
      {
        for (int i = 0; i < aMesh->Nodes.Length(); ++i)
        {
          const MeshData_Data::Vec3f& aNode = aMesh->Nodes.Value(i);
          aRes.insert(aRes.end(), {aNode.x(), aNode.y(), aNode.z()});
        }
      }
      return aRes;
    }
  };

  std::string replaceAll(std::string theText, const std::string& theWhat, const std::string& theBy)
  {
    for (size_t aPos = theText.find(theWhat); aPos != std::string::npos;
         aPos = theText.find(theWhat, aPos + theBy.size()))
    {
      theText.replace(aPos, theWhat.size(), theBy);
    }
    return theText;
  }

  //! Whether the assimp sample models must be present: under CI a missing
  //! package is a failure, elsewhere a visible skip.
  bool mustHaveSamples()
  {
    const char* aCi = std::getenv("CI");
    return aCi != nullptr && std::string(aCi) == "true";
  }

  const std::string THE_OBJ_SAMPLES = "/usr/share/assimp/models/OBJ/";

  class ObjReaderTest : public ::testing::Test
  {
  protected:
    static void SetUpTestSuite()
    {
      STEPControl_Controller::Init(); // declares "xstep.cascade.unit"
      ObjReader::StaticInit();
    }

    void SetUp() override
    {
      mySavedUnit = Interface_Static::CVal("read.obj.unit");
      mySavedSystemUnit = Interface_Static::CVal("xstep.cascade.unit");
      mySavedCs = Interface_Static::IVal("read.obj.cs0");
      Interface_Static::SetCVal("read.obj.unit", "MM");
      Interface_Static::SetCVal("xstep.cascade.unit", "MM");
      Interface_Static::SetIVal("read.obj.cs0", 0);
    }

    void TearDown() override
    {
      Interface_Static::SetCVal("read.obj.unit", mySavedUnit.ToCString());
      Interface_Static::SetCVal("xstep.cascade.unit", mySavedSystemUnit.ToCString());
      Interface_Static::SetIVal("read.obj.cs0", mySavedCs);
    }

    ObjRead readPath(const std::string& thePath, int theBudget = -1,
                     const Handle(Message_ProgressIndicator)& theProgress = nullptr, double thePollInterval = -1.0)
    {
      ObjRead aRes;
      ScopedRecorder aLog;
      aRes.Doc = ImportTest::NewDocument();
      aRes.Reader = new ObjReader(aRes.Doc, theBudget, FileFormat::OBJ);
      if (thePollInterval >= 0.0)
      {
        aRes.Reader->SetPollInterval(thePollInterval);
      }
      aRes.Ok = aRes.Reader->Perform(thePath.c_str(), theProgress);
      std::string aStructure;
      for (NCollection_Sequence<TopoDS_Shape>::Iterator anIter(aRes.Reader->ResultShapes()); anIter.More();
           anIter.Next())
      {
        aStructure += (aStructure.empty() ? "" : " ") + structureOf(anIter.Value());
        for (TopExp_Explorer aFaceIter(anIter.Value(), TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
        {
          aRes.Meshes.push_back(meshOf(aFaceIter.Current()));
        }
      }
      aRes.Structure = aStructure;
      for (const ImportTest::RecordingPrinter::Record& aRec : aLog->Records())
      {
        if (aRec.Gravity == Message_Fail || aRec.Gravity == Message_Warning)
        {
          aRes.Messages.push_back(Msg{aRec.Gravity, replaceAll(aRec.Text, myDir.Path(), "{dir}")});
        }
      }
      std::sort(aRes.Messages.begin(), aRes.Messages.end());
      return aRes;
    }

    //! Writes the OBJ text (and any further files) and reads it.
    ObjRead readText(const std::string& theObj, const std::map<std::string, std::string>& theFiles = {},
                     int theBudget = -1, const Handle(Message_ProgressIndicator)& theProgress = nullptr,
                     double thePollInterval = -1.0)
    {
      for (const auto& aFile : theFiles)
      {
        myDir.Write(aFile.first, aFile.second);
      }
      return readPath(myDir.Write("model.obj", theObj), theBudget, theProgress, thePollInterval);
    }

    ImportTest::TempDir myDir;
    TCollection_AsciiString mySavedUnit, mySavedSystemUnit;
    int mySavedCs = 0;
  };

  const std::string THE_TRIANGLE = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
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

namespace
{
  //! A grid of n x n quads split into triangles, one face line per triangle.
  std::string gridObj(int theNb, const std::string& theHead = "")
  {
    std::string aText = theHead;
    for (int j = 0; j <= theNb; ++j)
      for (int i = 0; i <= theNb; ++i)
        aText += "v " + std::to_string(i) + " " + std::to_string(j) + " 0\n";
    const int aRow = theNb + 1;
    for (int j = 0; j < theNb; ++j)
      for (int i = 0; i < theNb; ++i)
      {
        const int a = j * aRow + i + 1, b = a + 1, c = a + aRow + 1, d = a + aRow;
        aText += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
        aText += "f " + std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(d) + "\n";
      }
    return aText;
  }
}

// The byte estimate stops the read at the budget; 100 elements or more are
// kept as a partial model, fewer are not. A dropped face must not switch the
// check off.
TEST_F(ObjReaderTest, BudgetTruncatesTheMesh)
{
  const std::string aGrid = gridObj(200); // 80 000 triangles, about 3.5 MiB estimated
  const struct
  {
    const char* Name;
    std::string Obj;
    int Budget;
    bool Ok;
    bool IsTruncated;
    std::string Message;
  } aCases[] = {
    {"no limit", aGrid, -1, true, false, ""},
    {"other negative budget", aGrid, -7, true, false, ""},
    {"budget 0 stops at the first data line", aGrid, 0, false, true,
     "OBJ file contains more than 0 elements and 1 vertices\nwhich does not fit into 0 MiB limit.\n"
     "Mesh data will be truncated!"},
    {"small budget keeps a partial mesh", aGrid, 2, true, true, "which does not fit into 2 MiB limit."},
    {"after an invalid face", "f 7 8 9\n" + aGrid, 2, true, true, "which does not fit into 2 MiB limit."},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const ObjRead aRead = readText(aCase.Obj, {}, aCase.Budget);
    EXPECT_EQ(aRead.Ok, aCase.Ok);
    if (!aCase.IsTruncated)
    {
      EXPECT_EQ(aRead.NbTriangles(), 80000);
      EXPECT_EQ(aRead.NbNodes(), 201 * 201);
      continue;
    }
    EXPECT_LT(aRead.NbTriangles(), 80000);
    bool hasMessage = false;
    for (const Msg& aMsg : aRead.Messages)
    {
      hasMessage = hasMessage
                   || (aMsg.Gravity == Message_Fail && aMsg.Text.find(aCase.Message) != std::string::npos
                       && aMsg.Text.find("Mesh data will be truncated!") != std::string::npos);
    }
    EXPECT_TRUE(hasMessage) << ::testing::PrintToString(aRead.Messages);
    if (aCase.Ok)
    {
      EXPECT_GE(aRead.NbTriangles(), 100);
      EXPECT_NE(Metadata(aRead.Doc, "Overall elements number"), "<missing>");
    }
  }
}

TEST_F(ObjReaderTest, UserBreakStopsWithNothingRead)
{
  Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  aProgress->ToBreak = true;
  const ObjRead aRead = readText(gridObj(30), {}, -1, aProgress, 0.0);
  EXPECT_FALSE(aRead.Ok);
  EXPECT_TRUE(aRead.Reader->ResultShapes().IsEmpty());
  EXPECT_TRUE(aRead.Messages.empty()) << ::testing::PrintToString(aRead.Messages);
}

// MTL values reach the mesh's material: screen colours, shininess,
// transparency and the texture path, with the file's own warnings.
TEST_F(ObjReaderTest, MaterialFileValuesReachTheMesh)
{
  myDir.Write("tex.png", "x");
  myDir.Write("sub/tex.png", "x");
  myDir.Write("sub/only.png", "x");
  myDir.Write("abs/tex.png", "x");
  const std::string aLongName = std::string(300, 'n') + ".png";
  struct Case
  {
    const char* Name;
    std::string Mtl;
    bool IsUser;                //!< user-defined aspect named "m", else OCCT's default aspect
    std::vector<float> Diffuse; //!< sRGB; checked for user aspects
    float Transparency, Shininess;
    std::string Texture;
    std::vector<Msg> Messages;
  };
  const float aDefShine = Graphic3d_MaterialAspect().Shininess();
  const Case aCases[] = {
    {"colours are screen values",
     "newmtl m\nKa 0.2 0.2 0.2\nKd 0.5 0.25 1\nKs 0.5 0.5 0.5\nNs 500\n",
     true,
     {0.5f, 0.25f, 1},
     0,
     0.5f,
     "",
     {}},
    {"Tr in range", "newmtl m\nKd 1 0 0\nTr 0.25\n", true, {1, 0, 0}, 0.25f, aDefShine, "", {}},
    {"d in range", "newmtl m\nKd 1 0 0\nd 0.75\n", true, {1, 0, 0}, 0.25f, aDefShine, "", {}},
    {"Tr 1 and d 0 leave the transparency", "newmtl m\nKd 1 0 0\nTr 1\nd 0\n", true, {1, 0, 0}, 0, aDefShine, "", {}},
    {"Tr and d out of range are ignored",
     "newmtl m\nKd 1 0 0\nTr 1.5\nd -0.5\n",
     true,
     {1, 0, 0},
     0,
     aDefShine,
     "",
     {{Message_Warning, "Invalid scalar in OBJ material at line 3 in file {dir}/m.mtl"},
      {Message_Warning, "Invalid scalar in OBJ material at line 4 in file {dir}/m.mtl"}}},
    {"colour out of range is ignored",
     "newmtl m\nKd 0 0 0.5\nKd 1.2 0 0\nKa nan 0 0\n",
     true,
     {0, 0, 0.5f},
     0,
     aDefShine,
     "",
     {{Message_Warning, "Invalid color in OBJ material at line 3 in file {dir}/m.mtl"},
      {Message_Warning, "Invalid color in OBJ material at line 4 in file {dir}/m.mtl"}}},
    {"Ns capped, negative ignored", "newmtl m\nKd 1 1 1\nNs 2000\n", true, {1, 1, 1}, 0, 1.0f, "", {}},
    {"negative Ns ignored", "newmtl m\nKd 1 1 1\nNs -5\n", true, {1, 1, 1}, 0, aDefShine, "", {}},
    {"only Ks and map_Kd: default aspect with texture",
     "newmtl m\n  Ks 1 1 1\n\tmap_Kd tex.png\n",
     false,
     {},
     0,
     aDefShine,
     "{dir}/tex.png",
     {}},
    {"backslash texture path",
     "newmtl m\nKd 1 1 1\nmap_Kd .\\sub\\tex.png\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/sub/tex.png",
     {}},
    {"absolute texture path present",
     "newmtl m\nKd 1 1 1\nmap_Kd {dir}/abs/tex.png\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/abs/tex.png",
     {{Message_Warning, "OBJ file specifies absolute path to the texture image file which may be inaccessible on "
                        "another device\n{dir}/abs/tex.png"}}},
    {"absolute texture path missing",
     "newmtl m\nKd 1 1 1\nmap_Kd /nowhere/x/sub/only.png\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/sub/only.png",
     {{Message_Warning, "OBJ file specifies absolute path to the texture image file which may be inaccessible on "
                        "another device\n/nowhere/x/sub/only.png"}}},
    {"Windows absolute texture path",
     "newmtl m\nKd 1 1 1\nmap_Kd C:\\models\\tex.png\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/tex.png",
     {{Message_Warning, "OBJ file specifies absolute path to the texture image file which may be inaccessible on "
                        "another device\nC:\\models\\tex.png"}}},
    {"long texture name is one line",
     "newmtl m\nKd 1 1 1\nmap_Kd " + aLongName + "\n",
     true,
     {1, 1, 1},
     0,
     aDefShine,
     "{dir}/" + aLongName,
     {}},
    {"empty newmtl is never stored",
     "newmtl\nKd 1 0 0\nnewmtl m\nKd 0 1 0\n",
     true,
     {0, 1, 0},
     0,
     aDefShine,
     "",
     {{Message_Warning, "Empty OBJ material at line 1 in file {dir}/m.mtl"}}},
    {"later definition replaces", "newmtl m\nKd 1 0 0\nnewmtl m\nKd 0 0 1\n", true, {0, 0, 1}, 0, aDefShine, "", {}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const ObjRead aRead = readText("mtllib m.mtl\n" + THE_TRIANGLE + "usemtl m\nf 1 2 3\n",
                                   {{"m.mtl", replaceAll(aCase.Mtl, "{dir}", myDir.Path())}});
    EXPECT_TRUE(aRead.Ok);
    std::vector<Msg> anExpected = aCase.Messages;
    std::sort(anExpected.begin(), anExpected.end());
    EXPECT_EQ(aRead.Messages, anExpected);
    ASSERT_EQ(aRead.Meshes.size(), 1u);
    const MeshData_Material& aMat = aRead.Meshes[0]->Material;
    EXPECT_EQ(replaceAll(aMat.TexturePath.ToCString(), myDir.Path(), "{dir}"), aCase.Texture);
    if (!aCase.IsUser)
    {
      EXPECT_EQ(aMat.MaterialAspect.Name(), Graphic3d_NameOfMaterial_DEFAULT);
      EXPECT_EQ(aMat.MaterialAspect.MaterialType(), Graphic3d_MATERIAL_ASPECT);
      continue;
    }
    EXPECT_EQ(aMat.MaterialAspect.Name(), Graphic3d_NameOfMaterial_UserDefined);
    EXPECT_STREQ(aMat.MaterialAspect.MaterialName(), "m");
    double aRgb[3];
    aMat.MaterialAspect.DiffuseColor().Values(aRgb[0], aRgb[1], aRgb[2], Quantity_TOC_sRGB);
    for (int aComp = 0; aComp < 3; ++aComp)
    {
      EXPECT_NEAR(aRgb[aComp], aCase.Diffuse[size_t(aComp)], 1.0e-3) << aComp;
    }
    EXPECT_NEAR(aMat.MaterialAspect.Transparency(), aCase.Transparency, 1.0e-6);
    EXPECT_NEAR(aMat.MaterialAspect.Shininess(), aCase.Shininess, 1.0e-6);
  }
}

// The driver colours the labels from the materials: diffuse colour with
// alpha 1 - transparency.
TEST_F(ObjReaderTest, MaterialsColourTheLabels)
{
  const ObjRead aRead =
    readText("mtllib m.mtl\n" + THE_TRIANGLE + "g A\nusemtl m\nf 1 2 3\n", {{"m.mtl", "newmtl m\nKd 1 0 0\nd 0.75\n"}});
  ASSERT_TRUE(aRead.Ok);
  TDF_LabelSequence aLabels;
  aRead.Doc->ShapeTool()->GetFreeShapes(aLabels);
  ASSERT_EQ(aLabels.Length(), 1);
  Quantity_ColorRGBA aColor;
  ASSERT_TRUE(aRead.Doc->ColorTool()->GetColor(aLabels.First(), XCAFDoc_ColorGen, aColor));
  EXPECT_NEAR(aColor.Alpha(), 0.75f, 1.0e-6);
  EXPECT_NEAR(aColor.GetRGB().Red(), 1.0, 1.0e-6);
  EXPECT_NEAR(aColor.GetRGB().Blue(), 0.0, 1.0e-6);
}

namespace
{
  struct PeerCounts
  {
    bool Ok = false;
    int Faces = 0, Nodes = 0, Triangles = 0;
    std::map<std::string, Handle(XCAFDoc_VisMaterial)> Materials;
  };

  //! OCCT's own OBJ reader on the same file, in millimetres.
  PeerCounts readWithPeer(const std::string& thePath)
  {
    PeerCounts aRes;
    Handle(CadDocument) aDoc = ImportTest::NewDocument();
    RWObj_CafReader aReader;
    aReader.SetDocument(aDoc->Document());
    aReader.SetFileLengthUnit(0.001);
    aReader.SetSystemLengthUnit(0.001);
    aRes.Ok = aReader.Perform(thePath.c_str(), Message_ProgressRange());
    for (TopExp_Explorer aFaceIter(aReader.SingleShape(), TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      TopLoc_Location aLoc;
      const Handle(Poly_Triangulation) aTri = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
      ++aRes.Faces;
      if (!aTri.IsNull())
      {
        aRes.Nodes += aTri->NbNodes();
        aRes.Triangles += aTri->NbTriangles();
      }
    }
    const Handle(XCAFDoc_VisMaterialTool) aMatTool = XCAFDoc_DocumentTool::VisMaterialTool(aDoc->Document()->Main());
    TDF_LabelSequence aMatLabels;
    aMatTool->GetMaterials(aMatLabels);
    for (TDF_LabelSequence::Iterator anIter(aMatLabels); anIter.More(); anIter.Next())
    {
      const Handle(XCAFDoc_VisMaterial) aMat = aMatTool->GetMaterial(anIter.Value());
      if (!aMat.IsNull() && !aMat->RawName().IsNull())
      {
        aRes.Materials[aMat->RawName()->ToCString()] = aMat;
      }
    }
    return aRes;
  }

//! Skips visibly, or fails under CI, when the sample file is missing.
#define OBJ_REQUIRE_SAMPLE(thePath)                                                                                    \
  if (!std::filesystem::exists(thePath))                                                                               \
  {                                                                                                                    \
    if (mustHaveSamples())                                                                                             \
    {                                                                                                                  \
      FAIL() << "missing sample file " << (thePath);                                                                   \
    }                                                                                                                  \
    GTEST_SKIP() << "assimp-testmodels is not installed: " << (thePath);                                               \
  }
}

// Every sample OBJ: our triangle total (quad = 2) and node total equal
// OCCT's reader's. spider.obj differs in nodes only: OCCT opens a sub-mesh
// at each of its "s" lines, which this reader ignores.
TEST_F(ObjReaderTest, SampleFilesMatchOcctReader)
{
  OBJ_REQUIRE_SAMPLE(THE_OBJ_SAMPLES + "box.obj");
  int aNbFiles = 0;
  for (const auto& anEntry : std::filesystem::directory_iterator(THE_OBJ_SAMPLES))
  {
    if (anEntry.path().extension() != ".obj")
    {
      continue;
    }
    const std::string aPath = anEntry.path().string();
    const std::string aName = anEntry.path().filename().string();
    SCOPED_TRACE(aName);
    ++aNbFiles;
    const PeerCounts aPeer = readWithPeer(aPath);
    const ObjRead aRead = readPath(aPath);
    // A file without a single node is a failure here, not an empty model.
    EXPECT_EQ(aRead.Ok, aRead.NbNodes() != 0);
    EXPECT_EQ(aRead.Ok, aPeer.Ok && aPeer.Nodes != 0);
    EXPECT_EQ(aRead.NbTriangles() + 2 * aRead.NbQuads(), aPeer.Triangles);
    if (aName == "spider.obj")
    {
      EXPECT_EQ(aRead.NbNodes(), 974);
      EXPECT_EQ(aRead.Meshes.size(), 19u);
    }
    else
    {
      EXPECT_EQ(aRead.NbNodes(), aPeer.Nodes);
    }
    if (aName == "box_UTF16BE.obj" || aName == "point_cloud.obj" || aName == "testline.obj"
        || aName == "testpoints.obj")
    {
      EXPECT_TRUE(aRead.Meshes.empty());
    }
  }
  EXPECT_GT(aNbFiles, 20);
}

// regr01's meshes carry its 12 materials with the diffuse colour and
// transparency that OCCT's reader gives the material of the same name.
TEST_F(ObjReaderTest, SampleMaterialsMatchOcctReader)
{
  const std::string aPath = THE_OBJ_SAMPLES + "regr01.obj";
  OBJ_REQUIRE_SAMPLE(aPath);
  const PeerCounts aPeer = readWithPeer(aPath);
  const ObjRead aRead = readPath(aPath);
  ASSERT_TRUE(aRead.Ok);
  std::set<std::string> aNames;
  for (const Handle(MeshData_Data)& aMesh : aRead.Meshes)
  {
    const Graphic3d_MaterialAspect& anAspect = aMesh->Material.MaterialAspect;
    ASSERT_EQ(anAspect.Name(), Graphic3d_NameOfMaterial_UserDefined) << aMesh->Name;
    const std::string aName = anAspect.MaterialName();
    aNames.insert(aName);
    const auto aPeerMat = aPeer.Materials.find(aName);
    ASSERT_NE(aPeerMat, aPeer.Materials.end()) << aName;
    const XCAFDoc_VisMaterialCommon& aCommon = aPeerMat->second->CommonMaterial();
    EXPECT_LT(anAspect.DiffuseColor().Distance(aCommon.DiffuseColor), 1.0e-3) << aName;
    EXPECT_NEAR(anAspect.Transparency(), aCommon.Transparency, 1.0e-3) << aName;
  }
  EXPECT_EQ(aNames.size(), 12u);
}

TEST_F(ObjReaderTest, SampleTexturesAreFound)
{
  const std::string aPath = THE_OBJ_SAMPLES + "spider.obj";
  OBJ_REQUIRE_SAMPLE(aPath);
  const ObjRead aRead = readPath(aPath);
  ASSERT_TRUE(aRead.Ok);
  std::set<std::string> aTextures;
  for (const Handle(MeshData_Data)& aMesh : aRead.Meshes)
  {
    if (!aMesh->Material.TexturePath.IsEmpty())
    {
      aTextures.insert(aMesh->Material.TexturePath.ToCString());
    }
  }
  EXPECT_EQ(aTextures.size(), 4u);
  for (const std::string& aTexture : aTextures)
  {
    EXPECT_TRUE(std::filesystem::is_regular_file(aTexture)) << aTexture;
  }
}

// box_longline.obj holds a face line of 1875 characters repeating few nodes.
TEST_F(ObjReaderTest, SampleLongFaceLineIsSplitOnce)
{
  const std::string aPath = THE_OBJ_SAMPLES + "box_longline.obj";
  OBJ_REQUIRE_SAMPLE(aPath);
  const ObjRead aRead = readPath(aPath);
  ASSERT_TRUE(aRead.Ok);
  EXPECT_EQ(aRead.NbTriangles() + 2 * aRead.NbQuads(), 12);
  const Msg aSplit{Message_Warning, "OBJ reader, 1 polygon(s) have been split into triangles"};
  EXPECT_EQ(std::count(aRead.Messages.begin(), aRead.Messages.end(), aSplit), 1);
  EXPECT_EQ(std::count_if(aRead.Messages.begin(), aRead.Messages.end(),
                          [](const Msg& theMsg) { return theMsg.Text.find("split") != std::string::npos; }),
            1);
}
