// Damaged and hostile files through every mesh reader and the driver: a read
// that fails leaves nothing in the document; a read that keeps data from a
// damaged file says so with a warning; no node that a view cannot hold
// reaches a mesh or a bounding box.

#include "common/SharedBufferGltf.h"
#include "import/CadImportFactory.h"
#include "mesh/MeshData_Data.h"
#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"
#include "support/PlyFixture.h"
#include "support/StlFixture.h"

#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <OSD.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using ImportTest::NewDocument;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;
using StlFixture::Triangle;

namespace
{
  const float THE_NAN = std::numeric_limits<float>::quiet_NaN();
  const float THE_INF = std::numeric_limits<float>::infinity();
  //! Triangles of the sound part of every model.
  const int THE_NB_STRIP = 240;

  //! A PNG image as a file holds it: signature, header chunk, a compressed
  //! (noise-like) data chunk of a few KiB, end chunk.
  std::string pngImage()
  {
    const unsigned char THE_HEAD[] = {
      0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0, 13,   'I',  'H', 'D', 'R', 0,   0,    1,   0, 0, 0, 1, 0,
      8,    6,   0,   0,   0,    0x5c, 0x72, 0xa8, 0x66, 0, 0, 0x0b, 0xb8, 'I', 'D', 'A', 'T', 0x78, 0x9c};
    return std::string(reinterpret_cast<const char*>(THE_HEAD), sizeof(THE_HEAD)) + ImportTest::RandomBytes(3000, 7u)
           + std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  }

  //! The strip, then one separate triangle per extra bad coordinate (its
  //! first node's x is the value).
  std::vector<Triangle> model(const std::vector<float>& theBad)
  {
    std::vector<Triangle> aTris = StlFixture::Strip(THE_NB_STRIP);
    for (size_t anIndex = 0; anIndex < theBad.size(); ++anIndex)
    {
      const float aZ = 5.0f + float(anIndex);
      aTris.push_back(Triangle{{{theBad[anIndex], 0.0f, aZ}, {1.0f, 0.0f, aZ}, {0.0f, 1.0f, aZ}}});
    }
    return aTris;
  }

  std::string number(float theValue)
  {
    if (std::isnan(theValue))
    {
      return "nan";
    }
    std::ostringstream aStream;
    aStream.precision(9);
    aStream << theValue;
    return aStream.str();
  }

  //! Each triangle as its three nodes and a face of relative indices, as
  //! exporters that write object by object do.
  std::string objText(const std::vector<Triangle>& theTris)
  {
    std::string aText = "# model\n";
    for (const Triangle& aTri : theTris)
    {
      for (const auto& aNode : aTri)
      {
        aText += "v " + number(aNode[0]) + " " + number(aNode[1]) + " " + number(aNode[2]) + "\n";
      }
      aText += "f -3 -2 -1\n";
    }
    return aText;
  }

  std::string plyModel(PlyFixture::Format theFormat, const std::vector<Triangle>& theTris)
  {
    PlyFixture::Element aVertex{"vertex", {"float x", "float y", "float z"}, {}};
    PlyFixture::Element aFace{"face", {"list uchar int vertex_indices"}, {}};
    for (size_t anIndex = 0; anIndex < theTris.size(); ++anIndex)
    {
      for (const auto& aNode : theTris[anIndex])
      {
        aVertex.Rows.push_back({aNode[0], aNode[1], aNode[2]});
      }
      aFace.Rows.push_back({3, double(3 * anIndex), double(3 * anIndex + 1), double(3 * anIndex + 2)});
    }
    return PlyFixture::Build(theFormat, {aVertex, aFace});
  }

  //! One mesh of one primitive: positions (3 floats per node) and indices.
  std::string gltfJson(size_t theNbNodes, size_t theNbIndices, const std::string& theBufferUri)
  {
    const size_t aPosBytes = theNbNodes * 12;
    const size_t anIndBytes = theNbIndices * 4;
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":)"
           + std::to_string(theNbNodes) + R"(,"type":"VEC3"},{"bufferView":1,"componentType":5125,"count":)"
           + std::to_string(theNbIndices) + R"(,"type":"SCALAR"}],"bufferViews":[{"buffer":0,"byteLength":)"
           + std::to_string(aPosBytes) + R"(},{"buffer":0,"byteOffset":)" + std::to_string(aPosBytes)
           + R"(,"byteLength":)" + std::to_string(anIndBytes) + R"(}],"buffers":[{"byteLength":)"
           + std::to_string(aPosBytes + anIndBytes) + theBufferUri + "}]}";
  }

  std::string gltfBuffer(const std::vector<Triangle>& theTris)
  {
    std::vector<float> aPositions;
    std::vector<uint32_t> anIndices;
    for (const Triangle& aTri : theTris)
    {
      for (const auto& aNode : aTri)
      {
        anIndices.push_back(uint32_t(aPositions.size() / 3));
        aPositions.insert(aPositions.end(), aNode.begin(), aNode.end());
      }
    }
    return GltfTest::Bytes(aPositions) + GltfTest::Bytes(anIndices);
  }

  std::string gltfText(const std::vector<Triangle>& theTris)
  {
    return gltfJson(theTris.size() * 3, theTris.size() * 3,
                    R"(,"uri":"data:application/octet-stream;base64,)" + GltfTest::Base64(gltfBuffer(theTris)) + "\"");
  }

  std::string glb(const std::vector<Triangle>& theTris)
  {
    return GltfTest::Glb({GltfTest::JsonChunk(gltfJson(theTris.size() * 3, theTris.size() * 3, "")),
                          GltfTest::BinChunk(gltfBuffer(theTris))});
  }

  struct Reader
  {
    const char* Name;
    FileFormat Format;
    const char* Extension;
    std::string (*Write)(const std::vector<Triangle>&);
  };

  const Reader THE_READERS[] = {
    {"binary STL", FileFormat::STL, "stl",
     [](const std::vector<Triangle>& theTris) { return StlFixture::Binary("m", theTris); }},
    {"text STL", FileFormat::STL, "stl",
     [](const std::vector<Triangle>& theTris) { return StlFixture::Text("m", theTris); }},
    {"OBJ", FileFormat::OBJ, "obj", &objText},
    {"text PLY", FileFormat::PLY, "ply",
     [](const std::vector<Triangle>& theTris) { return plyModel(PlyFixture::Format::Ascii, theTris); }},
    {"binary PLY", FileFormat::PLY, "ply",
     [](const std::vector<Triangle>& theTris) { return plyModel(PlyFixture::Format::BinaryLE, theTris); }},
    {"glTF", FileFormat::glTF, "gltf", &gltfText},
    {"GLB", FileFormat::glb, "glb", &glb},
  };

  //! What a read left in the document.
  struct Outcome
  {
    bool Ok = false;
    int NbFree = 0; //!< top-level labels
    int64_t NbElements = 0;
    Bnd_Box Box; //!< of every mesh node as the document's shapes hold them
  };

  Outcome read(const std::string& thePath, FileFormat theFormat)
  {
    Outcome anOutcome;
    const Handle(CadDocument) aDoc = NewDocument();
    const Handle(CadImport) aReader = CadImportFactory::CreateReader(aDoc, -1, theFormat);
    anOutcome.Ok = aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)());
    TDF_LabelSequence aLabels;
    aDoc->ShapeTool()->GetFreeShapes(aLabels);
    anOutcome.NbFree = aLabels.Length();
    for (TDF_LabelSequence::Iterator aLabelIter(aLabels); aLabelIter.More(); aLabelIter.Next())
    {
      const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aLabelIter.Value());
      MeshData_Data::AddBoundingBox(anOutcome.Box, aShape);
      for (TopExp_Explorer aFaceIter(aShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
      {
        TopLoc_Location aLoc;
        const Handle(MeshData_Data) aMesh =
          Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc));
        if (!aMesh.IsNull())
        {
          anOutcome.NbElements += aMesh->Elements.Length();
        }
      }
    }
    return anOutcome;
  }

  class ReaderDamage : public testing::Test
  {
  protected:
    static void SetUpTestSuite()
    {
      OSD::SetSignal(false);
      CadImportFactory::StaticInit();
    }
    TempDir myDir;
  };

  //! Expected of one reader and one kind of damage.
  struct Expect
  {
    bool Ok; //!< the file counts as read (then with a warning)
    Message_Gravity Gravity;
    std::string Message; //!< a message of that gravity holds this; "{path}" stands for the file's path
    int64_t NbElements;  //!< elements kept when Ok; -1: some, fewer than the whole model
  };

  void check(const Outcome& theOutcome, const Expect& theExpect, const std::string& thePath,
             const ScopedRecorder& theLog)
  {
    EXPECT_EQ(theOutcome.Ok, theExpect.Ok) << theLog->Dump();
    std::string aMessage = theExpect.Message;
    const size_t aPos = aMessage.find("{path}");
    if (aPos != std::string::npos)
    {
      aMessage.replace(aPos, 6, thePath);
    }
    EXPECT_TRUE(theLog->HasSubstring(theExpect.Gravity, aMessage)) << aMessage << "\n" << theLog->Dump();
    if (!theExpect.Ok)
    {
      // nothing of a failed file, not even a part of it
      EXPECT_EQ(theOutcome.NbFree, 0);
      return;
    }
    EXPECT_EQ(theOutcome.NbFree, 1);
    if (theExpect.NbElements >= 0)
    {
      EXPECT_EQ(theOutcome.NbElements, theExpect.NbElements);
    }
    else
    {
      EXPECT_GT(theOutcome.NbElements, 0);
      EXPECT_LT(theOutcome.NbElements, THE_NB_STRIP);
    }
    // The box a view fits: finite, and no farther than the model reaches.
    ASSERT_FALSE(theOutcome.Box.IsVoid());
    double aMin[3] = {}, aMax[3] = {};
    theOutcome.Box.Get(aMin[0], aMin[1], aMin[2], aMax[0], aMax[1], aMax[2]);
    for (int aCoord = 0; aCoord < 3; ++aCoord)
    {
      EXPECT_TRUE(std::abs(aMin[aCoord]) < 1.0e6 && std::abs(aMax[aCoord]) < 1.0e6)
        << aMin[aCoord] << " .. " << aMax[aCoord];
    }
  }
} // namespace

TEST_F(ReaderDamage, EveryReaderTellsTheTruthAboutDamage)
{
  const std::string aRandom = ImportTest::RandomBytes(5000, 20240611u);
  const std::string aPng = pngImage();
  const std::string aNoGeometry = "File '{path}' contains no readable geometry";
  // Reading from the file's own words, reader by reader.
  const Expect aRandomExpect[] = {
    {false, Message_Fail, "File '{path}' is corrupted or not in STL format!", 0},
    {false, Message_Fail, "File '{path}' is corrupted or not in STL format!", 0},
    {false, Message_Fail, aNoGeometry, 0},
    {false, Message_Fail, "PLY header is invalid or corrupted!", 0},
    {false, Message_Fail, "PLY header is invalid or corrupted!", 0},
    {false, Message_Fail, "defines invalid JSON document!", 0},
    {false, Message_Fail, "", 0},
  };
  const Expect aTruncatedExpect[] = {
    // the size says how many records are whole: a warned partial read
    {true, Message_Warning, "Binary STL file defines more triangles (240) than can be read (119)", 119},
    // a text file that stops inside a solid is broken: a failure
    {false, Message_Fail, "File is corrupted or not in STL format!\n", 0},
    // an OBJ has no count: the cut line is its one sign
    {true, Message_Warning, "File '{path}' is damaged: it ends inside a line", -1},
    {false, Message_Fail, "Error occurred during reading PLY file!", 0},
    {false, Message_Fail, "Error occurred during reading PLY file!", 0},
    {false, Message_Fail, "defines invalid JSON document!", 0},
    {false, Message_Fail, "", 0},
  };
  // A NaN, an infinite and a 1e38 coordinate, each in a triangle of its
  // own: those triangles go, the strip stays.
  const std::string aDamaged = "File '{path}' is damaged: 3 of 243 elements with coordinates that are not numbers or "
                               "exceed 1e+30 were left out";
  const Expect aNonFiniteExpect[] = {
    {true, Message_Warning, "3 invalid elements have been skipped in STL file!", THE_NB_STRIP},
    {true, Message_Warning, "3 invalid elements have been skipped in STL file!", THE_NB_STRIP},
    {true, Message_Warning, aDamaged, THE_NB_STRIP},
    // text PLY refuses a number beyond the float range ("inf")
    {false, Message_Fail, "Error occurred during reading PLY file!", 0},
    // binary PLY sets a NaN or infinite coordinate to 0 itself, with its own warning
    {true, Message_Warning, "File '{path}' is damaged: 1 of 243 elements", THE_NB_STRIP + 2},
    {true, Message_Warning, aDamaged, THE_NB_STRIP},
    {true, Message_Warning, aDamaged, THE_NB_STRIP},
  };

  for (size_t aReaderIter = 0; aReaderIter < sizeof(THE_READERS) / sizeof(THE_READERS[0]); ++aReaderIter)
  {
    const Reader& aReader = THE_READERS[aReaderIter];
    const std::string aWhole = aReader.Write(model({}));
    std::string aCut = aWhole.substr(0, aWhole.size() / 2);
    while (!aCut.empty() && aCut.back() == '\n')
    {
      aCut.pop_back(); // a cut inside a line, as most are
    }
    const std::vector<float> aBad = {THE_NAN, THE_INF, 1.0e38f};
    const struct
    {
      const char* Damage;
      std::string Bytes;
      Expect Expected;
    } aCases[] = {
      {"random bytes", aRandom, aRandomExpect[aReaderIter]},
      {"PNG renamed", aPng, aRandomExpect[aReaderIter]},
      {"cut at half", aCut, aTruncatedExpect[aReaderIter]},
      {"NaN and huge coordinates", aReader.Write(model(aBad)), aNonFiniteExpect[aReaderIter]},
    };
    for (const auto& aCase : aCases)
    {
      SCOPED_TRACE(std::string(aReader.Name) + ", " + aCase.Damage);
      const std::string aPath = myDir.Write(std::string("model.") + aReader.Extension, aCase.Bytes);
      ScopedRecorder aLog;
      const Outcome anOutcome = read(aPath, aReader.Format);
      check(anOutcome, aCase.Expected, aPath, aLog);
    }
  }
}

// A binary STL whose header count is nonsense: noise behind it fails, sound
// records behind it are read with the count's warning.
TEST_F(ReaderDamage, BinaryStlCountOfTwoToThe31)
{
  const long long aCount = 1LL << 31;
  const std::string aNoise = ImportTest::RandomBytes(50 * 98, 3u);
  const std::string aNoiseFile = StlFixture::Binary("noise", {}, aCount) + aNoise;
  const std::string aSoundFile = StlFixture::Binary("sound", StlFixture::Strip(150), aCount);
  const struct
  {
    const char* Name;
    std::string Bytes;
    Expect Expected;
  } aCases[] = {
    {"noise", aNoiseFile, {false, Message_Fail, "File '{path}' is corrupted or not in STL format!", 0}},
    {"sound records",
     aSoundFile,
     {true, Message_Warning, "Binary STL file defines more triangles (2147483648) than can be read (150)", 150}},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = myDir.Write("count.stl", aCase.Bytes);
    ScopedRecorder aLog;
    check(read(aPath, FileFormat::STL), aCase.Expected, aPath, aLog);
  }
}

// One warning for a file, however many meshes hold bad nodes.
TEST_F(ReaderDamage, OneWarningPerFile)
{
  std::string anObj = "g a\n" + objText(model({THE_NAN}));
  anObj += "g b\nv 0 0 inf\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\nv 0 0 1e38\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n";
  const std::string aPath = myDir.Write("two.obj", anObj);
  ScopedRecorder aLog;
  const Outcome anOutcome = read(aPath, FileFormat::OBJ);
  EXPECT_TRUE(anOutcome.Ok);
  EXPECT_EQ(anOutcome.NbElements, THE_NB_STRIP);
  EXPECT_EQ(aLog->Count(Message_Warning), 1) << aLog->Dump();
  EXPECT_TRUE(aLog->HasSubstring(Message_Warning, "File '" + aPath + "' is damaged: 3 of 243 elements"))
    << aLog->Dump();
  EXPECT_FALSE(anOutcome.Box.IsVoid());
}

// A file whose every node is beyond a view fails as a file of nothing.
TEST_F(ReaderDamage, NothingSoundIsNothingRead)
{
  const std::string aPath = myDir.Write("bad.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  ScopedRecorder aLog;
  const Outcome anOutcome = read(aPath, FileFormat::OBJ);
  EXPECT_FALSE(anOutcome.Ok);
  EXPECT_EQ(anOutcome.NbFree, 0);
  EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + aPath + "' contains no readable geometry")) << aLog->Dump();
}

// Primitives over one shared vertex buffer: each mesh holds the vertices its
// own indices use, so none of the others shows as a free node.
TEST_F(ReaderDamage, GltfPrimitivesKeepOnlyTheirOwnVertices)
{
  // six nodes; primitive 0 uses 0 1 2, primitive 1 uses 5 3 4
  const std::string aJson = TestGltf::SharedBufferGltf();
  const std::string aPath = myDir.Write("shared.gltf", aJson);
  const GltfTest::ScopedMillimetres aMillimetres;
  const Handle(CadDocument) aDoc = NewDocument();
  ScopedRecorder aLog;
  ASSERT_TRUE(CadImportFactory::CreateReader(aDoc, -1, FileFormat::glTF)
                ->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)()))
    << aLog->Dump();
  TDF_LabelSequence aLabels;
  aDoc->ShapeTool()->GetFreeShapes(aLabels);
  ASSERT_EQ(aLabels.Length(), 1);
  std::vector<std::vector<float>> aZs;
  for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aLabels.First()), TopAbs_FACE); aFaceIter.More();
       aFaceIter.Next())
  {
    TopLoc_Location aLoc;
    const Handle(MeshData_Data) aMesh =
      Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc));
    ASSERT_FALSE(aMesh.IsNull());
    ASSERT_EQ(aMesh->Nodes.Length(), 3);
    ASSERT_EQ(aMesh->Elements.Length(), 1);
    aMesh->InitFreeNodes();
    EXPECT_EQ(aMesh->FreeNodes.Extent(), 0);
    // the triangle is the one the indices name, in their order
    std::vector<float> aTriangleZ;
    for (int aCorner = 0; aCorner < 3; ++aCorner)
    {
      const MeshData_Data::Vec3f& aNode = aMesh->Nodes.Value(aMesh->Elements.Value(0)[aCorner]);
      aTriangleZ.push_back(aNode.z() * 10.0f + aNode.x() + 2.0f * aNode.y());
    }
    aZs.push_back(aTriangleZ);
  }
  // glTF metres become millimetres: (x + 2y + 10z) per corner
  EXPECT_EQ(aZs, (std::vector<std::vector<float>>{{0.0f, 1000.0f, 2000.0f}, {12000.0f, 10000.0f, 11000.0f}}));
}
