#include "import/mesh/PlyReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/PlyFixture.h"

#include <BRep_Tool.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <functional>
#include <sys/stat.h>

using ImportTest::Metadata;
using ImportTest::RecordingPrinter;
using ImportTest::ScopedRecorder;
using PlyFixture::Format;

namespace
{
  //! What one read produced.
  struct PlyRead
  {
    bool Ok = false;
    std::string Path;
    Handle(PlyReader) Reader;
    Handle(CadDocument) Doc;
    Handle(MeshData_Data) Mesh; //!< the mesh of the first result shape, if any

    int NbNodes() const { return Mesh.IsNull() ? 0 : Mesh->Nodes.Length(); }
    int NbElements() const { return Mesh.IsNull() ? 0 : Mesh->Elements.Length(); }
  };

  //! Number of file descriptors of the process: a closed PLY handle leaves it unchanged.
  int openDescriptors()
  {
    int aCount = 0;
    for (const auto& anEntry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
      (void)anEntry;
      ++aCount;
    }
    return aCount;
  }

  //! Every element's indices lie within the nodes; every per-node and
  //! per-element vector has its full length.
  void expectConsistent(const PlyRead& theRead)
  {
    ASSERT_FALSE(theRead.Mesh.IsNull());
    const MeshData_Data& aMesh = *theRead.Mesh;
    const int aNbNodes = aMesh.Nodes.Length();
    for (int anIter = 0; anIter < aMesh.Elements.Length(); ++anIter)
    {
      const MeshData_Data::Vec4i& anElem = aMesh.Elements.Value(anIter);
      for (int aCorner = 0; aCorner < 4; ++aCorner)
      {
        if (aCorner == 3 && anElem[3] == -1)
          continue;
        EXPECT_TRUE(anElem[aCorner] >= 0 && anElem[aCorner] < aNbNodes)
          << "element " << anIter << " corner " << aCorner << " = " << anElem[aCorner];
      }
    }
    EXPECT_TRUE(aMesh.Normals.IsEmpty() || aMesh.Normals.Length() == aNbNodes);
    EXPECT_TRUE(aMesh.Colors.IsEmpty() || aMesh.Colors.Length() == aNbNodes);
    for (int anIter = 0; anIter < aMesh.NodeProperties.Length(); ++anIter)
    {
      EXPECT_EQ(aMesh.NodeProperties.Value(anIter)->Values.Length(), aNbNodes);
    }
    for (int anIter = 0; anIter < aMesh.ElementProperties.Length(); ++anIter)
    {
      EXPECT_EQ(aMesh.ElementProperties.Value(anIter)->Values.Length(), aMesh.Elements.Length());
    }
  }

  std::vector<float> propertyValues(const Handle(MeshData_ScalarProperty)& theProp)
  {
    std::vector<float> aRes;
    for (int anIter = 0; anIter < theProp->Values.Length(); ++anIter)
      aRes.push_back(theProp->Values.Value(anIter));
    return aRes;
  }

  std::vector<float> nodeCoords(const MeshData_Data& theMesh)
  {
    std::vector<float> aRes;
    for (int anIter = 0; anIter < theMesh.Nodes.Length(); ++anIter)
    {
      const MeshData_Data::Vec3f& aNode = theMesh.Nodes.Value(anIter);
      aRes.insert(aRes.end(), {aNode.x(), aNode.y(), aNode.z()});
    }
    return aRes;
  }

  //! A convex hexagon in the plane z = 1, with normals, colours and a scalar
  //! per vertex, and a triangle, a quad, a pentagon and the hexagon with a
  //! face scalar.
  std::vector<PlyFixture::Element> hexagonMesh()
  {
    const double aXY[6][2] = {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}};
    PlyFixture::Element aVert{"vertex",
                              {"float x", "float y", "float z", "float nx", "float ny", "float nz", "uchar red",
                               "uchar green", "uchar blue", "uchar alpha", "float intensity"},
                              {}};
    for (int i = 0; i < 6; ++i)
    {
      aVert.Rows.push_back({aXY[i][0], aXY[i][1], 1.0, 0, 0, 1, 10.0 * i, 20, 30, 200.0 + i, 0.25 * i});
    }
    PlyFixture::Element aFace{
      "face",
      {"list uchar int vertex_indices", "float quality"},
      {{3, 0, 1, 2, 0.5}, {4, 0, 1, 3, 4, 1.5}, {5, 0, 1, 2, 3, 4, 2.5}, {6, 0, 1, 2, 3, 4, 5, 3.5}}};
    return {aVert, aFace};
  }

  class PlyReaderTest : public ::testing::Test
  {
  protected:
    static void SetUpTestSuite()
    {
      STEPControl_Controller::Init(); // declares "xstep.cascade.unit"
      PlyReader::StaticInit();
    }

    void SetUp() override
    {
      mySavedPlyUnit = Interface_Static::CVal("read.ply.unit");
      mySavedSystemUnit = Interface_Static::CVal("xstep.cascade.unit");
      Interface_Static::SetCVal("read.ply.unit", "MM");
      Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    }

    void TearDown() override
    {
      Interface_Static::SetCVal("read.ply.unit", mySavedPlyUnit.ToCString());
      Interface_Static::SetCVal("xstep.cascade.unit", mySavedSystemUnit.ToCString());
    }

    PlyRead readPath(const std::string& thePath, int theBudget = -1,
                     const Handle(Message_ProgressIndicator)& theProgress = nullptr, double thePollInterval = -1.0)
    {
      PlyRead aRes;
      aRes.Path = thePath;
      aRes.Doc = ImportTest::NewDocument();
      aRes.Reader = new PlyReader(aRes.Doc, theBudget, FileFormat::PLY);
      if (thePollInterval >= 0.0)
      {
        aRes.Reader->SetPollInterval(thePollInterval);
      }
      aRes.Ok = aRes.Reader->Perform(thePath.c_str(), theProgress);
      if (!aRes.Reader->ResultShapes().IsEmpty())
      {
        TopLoc_Location aLoc;
        aRes.Mesh = Handle(MeshData_Data)::DownCast(
          BRep_Tool::Triangulation(TopoDS::Face(aRes.Reader->ResultShapes().First()), aLoc));
      }
      return aRes;
    }

    PlyRead readBytes(const std::string& theBytes, int theBudget = -1,
                      const Handle(Message_ProgressIndicator)& theProgress = nullptr, double thePollInterval = -1.0)
    {
      return readPath(myDir.Write("model.ply", theBytes), theBudget, theProgress, thePollInterval);
    }

    ImportTest::TempDir myDir;
    ScopedRecorder myLog;
    TCollection_AsciiString mySavedPlyUnit;
    TCollection_AsciiString mySavedSystemUnit;
  };
}

TEST_F(PlyReaderTest, TextAndBinaryReadTheSameMesh)
{
  Interface_Static::SetCVal("read.ply.unit", "CM");
  for (Format aFormat : {Format::Ascii, Format::BinaryLE, Format::BinaryBE})
  {
    SCOPED_TRACE(PlyFixture::FormatName(aFormat));
    myLog->Clear();
    const PlyRead aRead = readBytes(PlyFixture::Build(aFormat, hexagonMesh(), {"first", "second"}), -1,
                                    new ImportTest::TestProgressIndicator());
    ASSERT_TRUE(aRead.Ok) << myLog->Dump();
    ASSERT_FALSE(aRead.Mesh.IsNull());
    expectConsistent(aRead);
    const MeshData_Data& aMesh = *aRead.Mesh;
    EXPECT_EQ(nodeCoords(aMesh),
              (std::vector<float>{0, 0, 10, 20, 0, 10, 30, 10, 10, 20, 20, 10, 0, 20, 10, -10, 10, 10}));
    ASSERT_EQ(aMesh.Normals.Length(), 6);
    EXPECT_EQ(aMesh.Normals.Value(5), MeshData_Data::Vec3f(0, 0, 1)) << "normals are not scaled";
    ASSERT_EQ(aMesh.Colors.Length(), 6);
    EXPECT_EQ(aMesh.Colors.Value(4), MeshData_Data::Vec4ub(40, 20, 30, 204));

    ASSERT_EQ(aMesh.NodeProperties.Length(), 1);
    const Handle(MeshData_ScalarProperty)& anIntensity = aMesh.NodeProperties.Value(0);
    EXPECT_EQ(anIntensity->Name, "intensity");
    EXPECT_EQ(anIntensity->Kind, MeshData_Property::Kind_Node);
    EXPECT_EQ(anIntensity->Min, 0.0);
    EXPECT_EQ(anIntensity->Max, 1.25);

    // triangle, quad, pentagon split in 3, hexagon in 4; the face value once per element
    int aNbTriangles = 0, aNbQuads = 0;
    aMesh.NbElements(aNbTriangles, aNbQuads);
    EXPECT_EQ(aNbTriangles, 8);
    EXPECT_EQ(aNbQuads, 1);
    EXPECT_EQ(aMesh.Elements.Value(0), MeshData_Data::Vec4i(0, 1, 2, -1));
    EXPECT_EQ(aMesh.Elements.Value(1), MeshData_Data::Vec4i(0, 1, 3, 4));
    ASSERT_EQ(aMesh.ElementProperties.Length(), 1);
    EXPECT_EQ(aMesh.ElementProperties.Value(0)->Name, "quality");
    EXPECT_EQ(propertyValues(aMesh.ElementProperties.Value(0)),
              (std::vector<float>{0.5f, 1.5f, 2.5f, 2.5f, 2.5f, 3.5f, 3.5f, 3.5f, 3.5f}));

    EXPECT_EQ(Metadata(aRead.Doc, "Comments"), "first\nsecond");
    EXPECT_TRUE(myLog->Has(Message_Warning, "PLY reader, 2 polygon(s) have been split into triangles"))
      << myLog->Dump();
    EXPECT_EQ(myLog->Count(Message_Fail), 0) << myLog->Dump();
  }
}

TEST_F(PlyReaderTest, VerticesCompleteAtTheirLastProperty)
{
  // "x z y": each node takes its own y, not the previous vertex's
  const std::vector<PlyFixture::Element> aSwapped = {
    {"vertex",
     {"float x", "float z", "float y", "uchar red", "uchar green", "uchar blue"},
     {{1, 3, 2, 1, 2, 3}, {4, 6, 5, 4, 5, 6}, {7, 9, 8, 7, 8, 9}}}};
  for (Format aFormat : {Format::Ascii, Format::BinaryLE})
  {
    const PlyRead aRead = readBytes(PlyFixture::Build(aFormat, aSwapped));
    ASSERT_TRUE(aRead.Ok) << myLog->Dump();
    EXPECT_EQ(nodeCoords(*aRead.Mesh), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(aRead.Mesh->Colors.Value(1), MeshData_Data::Vec4ub(4, 5, 6, 255)) << "no alpha: opaque";
  }

  // a file cut inside the fourth vertex keeps three whole vertices with all their attributes
  const PlyFixture::Element aCloud{"vertex",
                                   {"float x", "float y", "float z", "float nx", "float ny", "float nz",
                                    "uchar diffuse_red", "uchar diffuse_green", "uchar diffuse_blue", "float psz"},
                                   {{0, 0, 0, 0, 0, 1, 1, 2, 3, 0.5},
                                    {1, 0, 0, 0, 0, 1, 4, 5, 6, 1.5},
                                    {0, 1, 0, 0, 0, 1, 7, 8, 9, 2.5},
                                    {1, 1, 0, 0, 0, 1, 9, 9, 9, 3.5},
                                    {2, 2, 0, 0, 0, 1, 9, 9, 9, 4.5}}};
  const std::string aWhole = PlyFixture::Build(Format::BinaryLE, {aCloud});
  const size_t aHeaderSize = PlyFixture::Header(Format::BinaryLE, {aCloud}).size();
  const PlyRead aCut = readBytes(aWhole.substr(0, aHeaderSize + 3 * 31 + 13));
  EXPECT_FALSE(aCut.Ok);
  expectConsistent(aCut);
  EXPECT_EQ(aCut.NbNodes(), 3);
  EXPECT_EQ(aCut.Mesh->Normals.Length(), 3);
  EXPECT_EQ(aCut.Mesh->Colors.Length(), 3);
  EXPECT_EQ(aCut.Mesh->Colors.Value(2), MeshData_Data::Vec4ub(7, 8, 9, 255));
  EXPECT_EQ(propertyValues(aCut.Mesh->NodeProperties.Value(0)), (std::vector<float>{0.5f, 1.5f, 2.5f}));
  EXPECT_TRUE(
    myLog->Has(Message_Fail, "Error occurred during reading PLY file!\n" + aCut.Path
                               + "\nelement \"vertex\", instance 3 of 5: unexpected end of file in property \"nx\""))
    << myLog->Dump();
}

TEST_F(PlyReaderTest, FacesBeforeVerticesAreSplitAfterTheRead)
{
  const std::vector<PlyFixture::Element> aMesh = {
    {"face", {"list uchar int vertex_indices", "float q"}, {{5, 0, 1, 2, 3, 4, 1.0}, {3, 0, 1, 2, 2.0}}},
    {"vertex", {"float x", "float y", "float z"}, {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}}}};
  for (Format aFormat : {Format::Ascii, Format::BinaryBE})
  {
    myLog->Clear();
    const PlyRead aRead = readBytes(PlyFixture::Build(aFormat, aMesh), -1, new ImportTest::TestProgressIndicator());
    ASSERT_TRUE(aRead.Ok) << myLog->Dump();
    expectConsistent(aRead);
    EXPECT_EQ(aRead.NbNodes(), 5);
    EXPECT_EQ(aRead.NbElements(), 4);
    EXPECT_EQ(aRead.Mesh->Elements.Value(0), MeshData_Data::Vec4i(0, 1, 2, -1));
    EXPECT_EQ(propertyValues(aRead.Mesh->ElementProperties.Value(0)), (std::vector<float>{2, 1, 1, 1}));
    EXPECT_TRUE(myLog->Has(Message_Warning, "PLY reader, 1 polygon(s) have been split into triangles"));
    EXPECT_FALSE(myLog->HasSubstring(Message_Warning, "out of range")) << myLog->Dump();
  }
}

TEST_F(PlyReaderTest, IndicesOutOfRangeAreClampedOnEveryPath)
{
  struct Case
  {
    const char* Name;
    const char* ListType;
    std::vector<double> Face;
    std::vector<int> Expected;
  };
  const Case aCases[] = {
    {"index equal to the vertex count", "int", {3, 0, 1, 6}, {0, 1, 5, -1}},
    {"negative index", "int", {4, -2, 1, 2, 3}, {0, 1, 2, 3}},
    {"uint beyond int", "uint", {3, 0, 4294967295.0, 2}, {0, 5, 2, -1}},
    {"float index truncated", "float", {3, 0.9, 1.9, 2.5}, {0, 1, 2, -1}},
    {"NaN index", "float", {3, std::nan(""), 1, 2}, {0, 1, 2, -1}},
    {"pentagon with a bad index", "int", {5, 0, 1, 2, 3, 99}, {}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    myLog->Clear();
    const std::vector<PlyFixture::Element> aMesh = {
      {"vertex",
       {"float x", "float y", "float z"},
       {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}}},
      {"face", {std::string("list uchar ") + aCase.ListType + " vertex_indices"}, {aCase.Face}}};
    const PlyRead aRead = readBytes(PlyFixture::Build(Format::BinaryLE, aMesh));
    ASSERT_TRUE(aRead.Ok) << myLog->Dump();
    expectConsistent(aRead);
    if (!aCase.Expected.empty())
    {
      ASSERT_EQ(aRead.NbElements(), 1);
      const MeshData_Data::Vec4i& anElem = aRead.Mesh->Elements.Value(0);
      EXPECT_EQ(std::vector<int>(anElem.GetData(), anElem.GetData() + 4), aCase.Expected);
    }
    else
    {
      EXPECT_EQ(aRead.NbElements(), 3);
    }
    const bool isTruncatedOnly = std::string(aCase.Name) == "float index truncated";
    EXPECT_EQ(myLog->Has(Message_Warning, "PLY file contains 1 elements with out of range indices"), !isTruncatedOnly)
      << myLog->Dump();
  }

  // a file cut after 101 triangles, one with a bad index: the reader's partial mesh is checked, and
  // the driver keeps nothing of the failed file
  PlyFixture::Element aFaces{"face", {"list uchar int vertex_indices"}, {}};
  for (int i = 0; i < 100; ++i)
    aFaces.Rows.push_back({3, 0, 1, 2});
  aFaces.Rows.push_back({3, 0, 1, 9});
  aFaces.Count = 102;
  const PlyFixture::Element aVerts{"vertex", {"float x", "float y", "float z"}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
  myLog->Clear();
  const PlyRead aCut = readBytes(PlyFixture::Build(Format::BinaryLE, {aVerts, aFaces}) + "\x03");
  EXPECT_FALSE(aCut.Ok) << "a cut file is a failure, however much of it was read";
  TDF_LabelSequence aCutLabels;
  aCut.Doc->ShapeTool()->GetFreeShapes(aCutLabels);
  EXPECT_EQ(aCutLabels.Length(), 0);
  expectConsistent(aCut);
  EXPECT_EQ(aCut.NbElements(), 101);
  EXPECT_EQ(aCut.Mesh->Elements.Value(100), MeshData_Data::Vec4i(0, 1, 2, -1));
  EXPECT_TRUE(myLog->HasSubstring(Message_Fail, "Error occurred during reading PLY file!")) << myLog->Dump();
  EXPECT_TRUE(myLog->Has(Message_Warning, "PLY file contains 1 elements with out of range indices")) << myLog->Dump();
}

TEST_F(PlyReaderTest, EdgeCasesOfTheContent)
{
  struct Case
  {
    const char* Name;
    std::string Text; //!< whole text file
    std::function<void(const PlyRead&, const RecordingPrinter&)> Check;
  };
  const std::string aHead = "ply\nformat ascii 1.0\n";
  const Case aCases[] = {
    {"no z: nodes in the plane, scaled",
     aHead + "element vertex 2\nproperty float x\nproperty float y\nend_header\n1 2\n3 4\n",
     [](const PlyRead& theRead, const RecordingPrinter&) {
       EXPECT_EQ(nodeCoords(*theRead.Mesh), (std::vector<float>{25.4f, 50.8f, 0, 76.2f, 101.6f, 0}));
     }},
    {"no y: no node and no face",
     aHead
       + "element vertex 2\nproperty float x\nproperty float z\nproperty float intensity\nend_header\n1 2 3\n3 4 5\n",
     [](const PlyRead& theRead, const RecordingPrinter&) { EXPECT_TRUE(theRead.Reader->ResultShapes().IsEmpty()); }},
    {"vertices only: a face without element",
     aHead + "element vertex 2\nproperty float x\nproperty float y\nproperty float z\nend_header\n1 2 3\n4 5 6\n",
     [](const PlyRead& theRead, const RecordingPrinter&)
     {
       EXPECT_EQ(theRead.NbNodes(), 2);
       EXPECT_EQ(theRead.NbElements(), 0);
     }},
    {"a single vertex gives nothing",
     aHead + "element vertex 1\nproperty float x\nproperty float y\nproperty float z\nend_header\n1 2 3\n",
     [](const PlyRead& theRead, const RecordingPrinter&) { EXPECT_TRUE(theRead.Reader->ResultShapes().IsEmpty()); }},
    {"float colours and integer properties are named, not read",
     aHead
       + "element vertex 2\nproperty float x\nproperty float y\nproperty float z\nproperty float red\n"
         "property float green\nproperty float blue\nproperty int flags\nelement face 1\n"
         "property list uchar int vertex_indices\nproperty uchar material\nend_header\n"
         "0 0 0 1 0.5 0.25 7\n1 1 1 1 0.5 0.25 7\n3 0 1 1 4\n",
     [](const PlyRead& theRead, const RecordingPrinter& theLog)
     {
       EXPECT_EQ(theRead.Mesh->Colors.Length(), 0);
       EXPECT_EQ(theRead.Mesh->NodeProperties.Length(), 0);
       EXPECT_EQ(theRead.Mesh->ElementProperties.Length(), 0);
       EXPECT_TRUE(theLog.Has(Message_Warning, "PLY reader, properties not read: vertex.red (float), "
                                               "vertex.green (float), vertex.blue (float), vertex.flags (int), "
                                               "face.material (uchar)\n"
                                                 + theRead.Path))
         << theLog.Dump();
     }},
    {"NaN and overflowing coordinates become 0",
     aHead
       + "element vertex 3\nproperty float x\nproperty float y\nproperty double z\nend_header\n"
         "1.#QNAN 2 3\n4 nan 6\n7 8 1e300\n",
     [](const PlyRead& theRead, const RecordingPrinter& theLog)
     {
       EXPECT_EQ(nodeCoords(*theRead.Mesh),
                 (std::vector<float>{0, 50.8f, 76.2f, 101.6f, 0, 152.4f, 177.8f, 203.2f, 0}));
       EXPECT_TRUE(theLog.Has(Message_Warning, "PLY reader, 3 node(s) with NaN values have been reset to 0"))
         << theLog.Dump();
     }},
    {"faces of 1 and 2 nodes are skipped with their own warning",
     aHead
       + "element vertex 3\nproperty float x\nproperty float y\nproperty float z\nelement face 4\n"
         "property list uchar int vertex_indices\nproperty float q\nend_header\n"
         "0 0 0\n1 0 0\n0 1 0\n2 0 1 0.5\n1 2 1.5\n0 2.5\n3 0 1 2 3.5\n",
     [](const PlyRead& theRead, const RecordingPrinter& theLog)
     {
       expectConsistent(theRead);
       EXPECT_EQ(theRead.NbElements(), 1);
       EXPECT_EQ(propertyValues(theRead.Mesh->ElementProperties.Value(0)), (std::vector<float>{3.5f}));
       EXPECT_TRUE(theLog.Has(Message_Warning, "PLY reader, 2 face(s) with fewer than 3 nodes have been skipped"))
         << theLog.Dump();
       EXPECT_FALSE(theLog.HasSubstring(Message_Warning, "split")) << theLog.Dump();
     }},
    {"free text before the first element is a comment",
     "ply\nformat ascii 1.0\nMade by hand\nelement vertex 2\nproperty float x\nproperty float y\n"
     "property float z\nend_header\n0 0 0\n1 1 1\n",
     [](const PlyRead& theRead, const RecordingPrinter& theLog)
     {
       EXPECT_EQ(Metadata(theRead.Doc, "Comments"), "Made by hand");
       EXPECT_TRUE(theLog.HasSubstring(Message_Warning, "read as a comment: Made by hand")) << theLog.Dump();
     }},
  };
  Interface_Static::SetCVal("read.ply.unit", "INCH");
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    myLog->Clear();
    const PlyRead aRead = readBytes(aCase.Text);
    if (aRead.Reader->ResultShapes().IsEmpty())
    {
      // Nothing to show is a failure of its own, and the only one.
      EXPECT_FALSE(aRead.Ok);
      EXPECT_EQ(myLog->Count(Message_Fail), 1) << myLog->Dump();
      EXPECT_TRUE(myLog->Has(Message_Fail, "File '" + aRead.Path + "' contains no readable geometry")) << myLog->Dump();
    }
    else
    {
      EXPECT_EQ(myLog->Count(Message_Fail), 0) << myLog->Dump();
      ASSERT_FALSE(aRead.Mesh.IsNull());
    }
    aCase.Check(aRead, *myLog);
  }
}

// A coordinate declared as a list cannot make a node: the file fails with
// the property named, instead of reading to an empty scene.
TEST_F(PlyReaderTest, CoordinatesDeclaredAsListsFail)
{
  for (const std::string aName : {"x", "y", "z"})
  {
    SCOPED_TRACE(aName);
    myLog->Clear();
    std::string aProperties;
    std::string aVertex;
    for (const std::string aCoord : {"x", "y", "z"})
    {
      aProperties += aCoord == aName ? "property list uchar float " + aCoord + "\n" : "property float " + aCoord + "\n";
      aVertex += aCoord == aName ? "1 0.5 " : "0.5 ";
    }
    const PlyRead aRead = readBytes("ply\nformat ascii 1.0\nelement vertex 3\n" + aProperties
                                    + "element face 1\nproperty list uchar int vertex_indices\nend_header\n" + aVertex
                                    + "\n" + aVertex + "\n" + aVertex + "\n3 0 1 2\n");
    EXPECT_FALSE(aRead.Ok);
    EXPECT_TRUE(aRead.Reader->ResultShapes().IsEmpty());
    EXPECT_EQ(myLog->Count(Message_Fail), 1) << myLog->Dump();
    EXPECT_TRUE(myLog->Has(Message_Fail, "Error occurred during reading PLY file!\n" + aRead.Path
                                           + "\nthe vertex coordinate '" + aName
                                           + "' is declared as a list; a coordinate must be a single number"))
      << myLog->Dump();
  }
}

TEST_F(PlyReaderTest, BudgetRefusesBeforeReading)
{
  // a header that claims a million vertices: the estimate alone decides
  const std::string aText = "ply\nformat ascii 1.0\nelement vertex 1000000\nproperty float x\nproperty float y\n"
                            "property float z\nend_header\n0 0 0\n1 1 1\n";
  const int aDescriptors = openDescriptors();
  const PlyRead aRefused = readBytes(aText, 33);
  EXPECT_FALSE(aRefused.Ok);
  EXPECT_TRUE(aRefused.Reader->ResultShapes().IsEmpty());
  EXPECT_TRUE(myLog->Has(Message_Fail, "PLY file contains 0 elements and 1000000 vertices\nrequires ~33 MiB of memory"
                                       "\nwhile only 33 MiB are available"))
    << myLog->Dump();
  EXPECT_EQ(openDescriptors(), aDescriptors);

  // without a budget, or with enough, the data is read (and found short)
  for (int aBudget : {34, 0, -1})
  {
    SCOPED_TRACE(aBudget);
    myLog->Clear();
    const PlyRead aRead = readBytes(aText, aBudget);
    EXPECT_EQ(aRead.NbNodes(), 2);
    EXPECT_TRUE(myLog->HasSubstring(Message_Fail, "Error occurred during reading PLY file!")) << myLog->Dump();
    EXPECT_FALSE(myLog->HasSubstring(Message_Fail, "MiB")) << myLog->Dump();
  }
}

TEST_F(PlyReaderTest, UnreadableFilesAreRefusedWithTheirReason)
{
  struct Case
  {
    const char* Name;
    std::string Path;
    const char* Message;
  };
  const std::string aFifo = myDir / "pipe.ply";
  ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
  const Case aCases[] = {
    {"missing file", myDir / "missing.ply", "File is not found!"},
    {"directory", myDir.MakeDir("folder.ply"), "File is not found!"},
    {"fifo", aFifo, "File is not found!"},
    {"bad magic", myDir.Write("magic.ply", "plx\nformat ascii 1.0\nend_header\n"),
     "PLY header is invalid or corrupted!\n"},
    {"bad type", myDir.Write("type.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty flot x\nend_header\n"),
     "PLY header is invalid or corrupted!\n"},
    {"no end_header", myDir.Write("end.ply", "ply\nformat ascii 1.0\ncomment c\nelement vertex 1\n"),
     "PLY header is invalid or corrupted!\n"},
    {"count 2^31",
     myDir.Write("count.ply", "ply\nformat ascii 1.0\ncomment c\nelement vertex 2147483648\nend_header\n"),
     "PLY header is invalid or corrupted!\n"},
    {"list length type float",
     myDir.Write("list.ply", "ply\nformat ascii 1.0\nelement face 1\n"
                             "property list float int vertex_indices\nend_header\n"),
     "PLY header is invalid or corrupted!\n"},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    myLog->Clear();
    const int aDescriptors = openDescriptors();
    // A FIFO without writer would block an open() for good.
    PlyRead aRead;
    EXPECT_TRUE(ImportTest::RunsWithoutBlocking([&] { aRead = readPath(aCase.Path); }, aFifo)) << "the read blocked";
    EXPECT_FALSE(aRead.Ok);
    EXPECT_TRUE(aRead.Reader->ResultShapes().IsEmpty());
    EXPECT_EQ(Metadata(aRead.Doc, "Comments"), "<missing>");
    EXPECT_EQ(openDescriptors(), aDescriptors);
    ASSERT_EQ(myLog->Count(Message_Fail), 1) << myLog->Dump();
    EXPECT_TRUE(myLog->HasSubstring(Message_Fail, aCase.Message + aCase.Path + "\n")) << myLog->Dump();
  }
}

TEST_F(PlyReaderTest, UserBreakStopsQuietly)
{
  std::string aText = "ply\nformat ascii 1.0\nelement vertex 10000\nproperty float x\nproperty float y\n"
                      "property float z\nend_header\n";
  for (int i = 0; i < 10000; ++i)
    aText += "1 2 3\n";
  Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  aProgress->ToBreak = true;
  const PlyRead aRead = readBytes(aText, -1, aProgress, 0.0);
  EXPECT_FALSE(aRead.Ok);
  EXPECT_LT(aRead.NbNodes(), 10000) << "the read stops at the first poll";
  EXPECT_EQ(myLog->Count(Message_Fail), 0) << myLog->Dump();
}

namespace
{
  void appendFloatLE(std::string& theBytes, float theValue)
  {
    uint32_t aBits = 0;
    std::memcpy(&aBits, &theValue, 4);
    for (int aByte = 0; aByte < 4; ++aByte)
      theBytes.push_back(char((aBits >> (8 * aByte)) & 0xFF));
  }

  void appendIntLE(std::string& theBytes, uint32_t theValue)
  {
    for (int aByte = 0; aByte < 4; ++aByte)
      theBytes.push_back(char((theValue >> (8 * aByte)) & 0xFF));
  }

  //! A strip of theNbQuads quads over 2 theNbQuads + 2 vertices; several MiB
  //! for a few hundred thousand quads, the faces about half of the data.
  std::string quadStrip(Format theFormat, int theNbQuads)
  {
    const int aNbVerts = 2 * theNbQuads + 2;
    PlyFixture::Element aVert{"vertex", {"float x", "float y", "float z"}, {}, aNbVerts};
    PlyFixture::Element aFace{"face", {"list uchar int vertex_indices"}, {}, theNbQuads};
    std::string aBytes = PlyFixture::Header(theFormat, {aVert, aFace});
    const bool isText = theFormat == Format::Ascii;
    for (int aVertIter = 0; aVertIter < aNbVerts; ++aVertIter)
    {
      if (isText)
      {
        aBytes += std::to_string(aVertIter / 2) + " " + std::to_string(aVertIter % 2) + " 0\n";
        continue;
      }
      appendFloatLE(aBytes, float(aVertIter / 2));
      appendFloatLE(aBytes, float(aVertIter % 2));
      appendFloatLE(aBytes, 0.0f);
    }
    for (int aQuad = 0; aQuad < theNbQuads; ++aQuad)
    {
      const uint32_t aCorners[4] = {uint32_t(2 * aQuad), uint32_t(2 * aQuad + 2), uint32_t(2 * aQuad + 3),
                                    uint32_t(2 * aQuad + 1)};
      if (isText)
      {
        aBytes += "4";
        for (uint32_t aCorner : aCorners)
          aBytes += " " + std::to_string(aCorner);
        aBytes += "\n";
        continue;
      }
      aBytes.push_back(char(4));
      for (uint32_t aCorner : aCorners)
        appendIntLE(aBytes, aCorner);
    }
    return aBytes;
  }
}

TEST_F(PlyReaderTest, ProgressFollowsTheWholeReadAndABreakStopsIt)
{
  const int aNbQuads = 200000;
  for (Format aFormat : {Format::Ascii, Format::BinaryLE})
  {
    SCOPED_TRACE(PlyFixture::FormatName(aFormat));
    const std::string aBytes = quadStrip(aFormat, aNbQuads);
    ASSERT_GT(aBytes.size(), size_t(6) << 20);

    Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
    const PlyRead aRead = readBytes(aBytes, -1, aProgress, 0.0);
    ASSERT_TRUE(aRead.Ok) << myLog->Dump();
    EXPECT_EQ(aRead.NbElements(), aNbQuads);
    const std::vector<double> aPositions = aProgress->Positions();
    ASSERT_FALSE(aPositions.empty());
    EXPECT_TRUE(std::is_sorted(aPositions.begin(), aPositions.end())) << ::testing::PrintToString(aPositions);
    EXPECT_NEAR(aPositions.back(), 1.0, 1e-9);
    // the bar moves through the vertices and on through the faces, not in one jump at the end
    EXPECT_TRUE(
      std::any_of(aPositions.begin(), aPositions.end(), [](double thePos) { return thePos > 0.0 && thePos < 0.4; }))
      << ::testing::PrintToString(aPositions);
    EXPECT_TRUE(
      std::any_of(aPositions.begin(), aPositions.end(), [](double thePos) { return thePos > 0.7 && thePos < 1.0; }))
      << ::testing::PrintToString(aPositions);

    // a break raised part-way stops the read at the next poll, quietly
    myLog->Clear();
    Handle(ImportTest::TestProgressIndicator) aBreaking = new ImportTest::TestProgressIndicator();
    aBreaking->BreakAtPosition = 0.2;
    const PlyRead aBroken = readBytes(aBytes, -1, aBreaking, 0.0);
    EXPECT_FALSE(aBroken.Ok);
    EXPECT_LT(aBroken.NbNodes(), 2 * aNbQuads + 2) << "the read stops among the vertices";
    EXPECT_EQ(myLog->Count(Message_Fail), 0) << myLog->Dump();
    TDF_LabelSequence aLabels;
    aBroken.Doc->ShapeTool()->GetFreeShapes(aLabels);
    EXPECT_TRUE(aLabels.IsEmpty()) << "a cancelled read adds nothing to the document";
  }
}

TEST_F(PlyReaderTest, SampleFilesReadAsTheirHeadersSay)
{
  const std::string aRoot = "/usr/share/assimp/models/PLY/";
  if (!std::filesystem::exists(aRoot + "cube.ply"))
  {
    if (std::getenv("CI") != nullptr)
    {
      FAIL() << "assimp-testmodels is not installed";
    }
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  struct Case
  {
    const char* File;
    bool Ok;
    bool ReadError;
    int Nodes, Elements; //!< -1 Elements: no result shape at all
    std::vector<std::string> NodeProps;
    bool HasNormals, HasColors;
  };
  const Case aCases[] = {
    {"cube.ply", true, false, 8, 6, {}, false, false},
    {"cube_binary.ply", true, false, 8, 12, {}, false, false},
    {"cube_uv.ply", true, false, 24, 6, {"s", "t"}, true, false},
    {"float-color.ply", true, false, 3, 1, {}, false, false},
    {"points.ply", true, false, 4, 0, {}, true, true},
    {"Wuson.ply", true, false, 11184, 3732, {"s", "t"}, true, false},
    {"issue623.ply", false, true, 0, -1, {}, false, false},
    // Cut short: the read fails and the driver keeps nothing of it; the
    // reader's own mesh holds the whole nodes it got.
    {"pond.0.ply", false, true, 70048, 0, {"psz"}, true, true},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.File);
    myLog->Clear();
    const PlyRead aRead = readPath(aRoot + aCase.File);
    EXPECT_EQ(aRead.Ok, aCase.Ok) << myLog->Dump();
    EXPECT_EQ(myLog->HasSubstring(Message_Fail, "Error occurred during reading PLY file!"), aCase.ReadError)
      << myLog->Dump();
    if (aCase.Elements < 0)
    {
      EXPECT_TRUE(aRead.Reader->ResultShapes().IsEmpty());
      continue;
    }
    ASSERT_FALSE(aRead.Mesh.IsNull());
    expectConsistent(aRead);
    EXPECT_EQ(aRead.NbNodes(), aCase.Nodes);
    EXPECT_EQ(aRead.NbElements(), aCase.Elements);
    std::vector<std::string> aProps;
    for (int i = 0; i < aRead.Mesh->NodeProperties.Length(); ++i)
    {
      aProps.push_back(aRead.Mesh->NodeProperties.Value(i)->Name.ToCString());
    }
    EXPECT_EQ(aProps, aCase.NodeProps);
    EXPECT_EQ(aRead.Mesh->HasNormals(), aCase.HasNormals);
    EXPECT_EQ(aRead.Mesh->HasColors(), aCase.HasColors);
  }
}
