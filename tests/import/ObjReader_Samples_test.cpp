// The installed sample OBJ files, read beside OCCT's own OBJ reader.

#include "import/mesh/ObjReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/ObjReaderFixture.h"

#include <BRep_Tool.hxx>
#include <RWObj_CafReader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_VisMaterial.hxx>
#include <XCAFDoc_VisMaterialTool.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

using namespace ObjReaderFixture;

namespace
{
  //! Whether the assimp sample models must be present: under CI a missing
  //! package is a failure, elsewhere a visible skip.
  bool mustHaveSamples()
  {
    const char* aCi = std::getenv("CI");
    return aCi != nullptr && std::string(aCi) == "true";
  }

  const std::string THE_OBJ_SAMPLES = "/usr/share/assimp/models/OBJ/";
} // namespace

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
