// Every glTF sample file of the assimp test models read beside OCCT's own
// glTF reader, in the same run: the same shapes, counts and extents.

#include "import/gltf/GltfReader.h"

#include "support/GltfTestFiles.h"
#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <NCollection_Map.hxx>
#include <RWGltf_CafReader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using ImportTest::ScopedRecorder;

namespace
{

  //! What a reader made of one file.
  struct Summary
  {
    bool Ok = false;
    int Roots = 0;
    int Faces = 0;
    int64_t Nodes = 0;
    int64_t Triangles = 0;
    int Meshes = 0;
    Bnd_Box Box;

    std::string Text() const
    {
      return (Ok ? "ok " : "failed ") + std::to_string(Roots) + "/" + std::to_string(Faces) + "/"
             + std::to_string(Nodes) + "/" + std::to_string(Triangles) + "/" + std::to_string(Meshes);
    }
  };

  void addNode(Bnd_Box& theBox, const gp_Pnt& thePnt, const TopLoc_Location& theLoc)
  {
    const gp_Pnt aPnt = thePnt.Transformed(theLoc.Transformation());
    if (std::isfinite(aPnt.X()) && std::isfinite(aPnt.Y()) && std::isfinite(aPnt.Z()))
    {
      theBox.Add(aPnt);
    }
  }

  //! Counts over the faces of the roots; meshes are told apart by their triangulation.
  void summarize(Summary& theSum, const std::vector<TopoDS_Shape>& theRoots)
  {
    std::set<const Standard_Transient*> aMeshes;
    theSum.Roots = int(theRoots.size());
    for (const TopoDS_Shape& aRoot : theRoots)
    {
      for (TopExp_Explorer aFaceIter(aRoot, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
      {
        ++theSum.Faces;
        TopLoc_Location aLoc;
        const Handle(Poly_Triangulation) aTri = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
        if (aTri.IsNull())
        {
          continue;
        }
        aMeshes.insert(aTri.get());
        if (const Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(aTri))
        {
          theSum.Nodes += aMesh->Nodes.Length();
          theSum.Triangles += aMesh->Elements.Length();
          for (int aNode = 0; aNode < aMesh->Nodes.Length(); ++aNode)
          {
            const MeshData_Data::Vec3f& aPnt = aMesh->Nodes.Value(aNode);
            addNode(theSum.Box, gp_Pnt(aPnt.x(), aPnt.y(), aPnt.z()), aLoc);
          }
        }
        else
        {
          theSum.Nodes += aTri->NbNodes();
          theSum.Triangles += aTri->NbTriangles();
          for (int aNode = 1; aNode <= aTri->NbNodes(); ++aNode)
          {
            addNode(theSum.Box, aTri->Node(aNode), aLoc);
          }
        }
      }
    }
    theSum.Meshes = int(aMeshes.size());
  }

  Summary readOurs(const std::string& thePath)
  {
    Summary aSum;
    Handle(GltfReader) aReader = new GltfReader(ImportTest::NewDocument(), -1, FileFormat::glTF);
    aSum.Ok = aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)());
    std::vector<TopoDS_Shape> aRoots;
    for (NCollection_Sequence<TopoDS_Shape>::Iterator aShape(aReader->ResultShapes()); aShape.More(); aShape.Next())
    {
      aRoots.push_back(aShape.Value());
    }
    summarize(aSum, aRoots);
    return aSum;
  }

  Summary readPeer(const std::string& thePath)
  {
    Summary aSum;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    RWGltf_CafReader aReader;
    aReader.SetSystemLengthUnit(0.001);
    aReader.SetParallel(false);
    aReader.SetDocument(aDoc->Document());
    aSum.Ok = aReader.Perform(thePath.c_str(), Message_ProgressRange());
    TDF_LabelSequence aLabels;
    XCAFDoc_DocumentTool::ShapeTool(aDoc->Document()->Main())->GetFreeShapes(aLabels);
    std::vector<TopoDS_Shape> aRoots;
    for (TDF_LabelSequence::Iterator aLabel(aLabels); aLabel.More(); aLabel.Next())
    {
      aRoots.push_back(XCAFDoc_ShapeTool::GetShape(aLabel.Value()));
    }
    summarize(aSum, aRoots);
    return aSum;
  }

  std::vector<std::string> sampleFiles(const std::string& theRoot)
  {
    std::vector<std::string> aFiles;
    for (const char* aFolder : {"glTF", "glTF2"})
    {
      for (const auto& anEntry : std::filesystem::recursive_directory_iterator(theRoot + aFolder))
      {
        const std::string anExt = anEntry.path().extension().string();
        if (anEntry.is_regular_file() && (anExt == ".gltf" || anExt == ".glb"))
        {
          aFiles.push_back(anEntry.path().string().substr(theRoot.size()));
        }
      }
    }
    std::sort(aFiles.begin(), aFiles.end());
    return aFiles;
  }

  class GltfReaderPeer : public ::testing::Test
  {
  protected:
    GltfTest::ScopedMillimetres myUnit;
  };

  const std::string& THE_ROOT = GltfTest::SampleRoot();

} // namespace

TEST_F(GltfReaderPeer, SampleFilesReadAsOcctReadsThem)
{
  GLTF_TEST_NEED_SAMPLES();
  const std::vector<std::string> aFiles = sampleFiles(THE_ROOT);
  EXPECT_EQ(53u, aFiles.size());
  for (const std::string& aFile : aFiles)
  {
    SCOPED_TRACE(aFile);
    Summary aPeer;
    {
      ScopedRecorder aQuiet;
      aPeer = readPeer(THE_ROOT + aFile);
    }
    ScopedRecorder aLog;
    Summary aOurs = readOurs(THE_ROOT + aFile);

    if (aFile == "glTF2/draco/2CylinderEngine.gltf")
    {
      // Draco-compressed primitives are not read: we refuse the file where
      // the peer makes faces without triangles.
      EXPECT_FALSE(aOurs.Ok);
      EXPECT_TRUE(aLog->HasSubstring(Message_Fail, "' does not define bufferView.")) << aLog->Dump();
      EXPECT_TRUE(aPeer.Ok);
      EXPECT_EQ(115, aPeer.Faces);
      EXPECT_EQ(0, aPeer.Triangles);
      continue;
    }
    if (aFile == "glTF2/IndexOutOfRange/AllIndicesOutOfRange.gltf")
    {
      // Nodes without a valid triangle are kept; the peer drops them.
      EXPECT_EQ(24, aOurs.Nodes);
      EXPECT_EQ(0, aPeer.Nodes);
      EXPECT_EQ(0, aOurs.Triangles);
      EXPECT_EQ(0, aPeer.Triangles);
      continue;
    }
    if (aFile == "glTF2/simple_skin/simple_skin.gltf")
    {
      // Its buffer is embedded as "data:application/gltf-buffer;base64,",
      // which glTF 2.0 allows beside octet-stream; the peer refuses it.
      EXPECT_FALSE(aPeer.Ok);
      EXPECT_EQ("ok 1/1/10/8/1", aOurs.Text()) << aLog->Dump();
      continue;
    }
    // The peer shares one triangulation among primitives of the same
    // accessors whatever their materials; a mesh here carries its material,
    // so primitives that differ in material keep meshes of their own.
    if (aFile == "glTF2/ClearCoat-glTF/ClearCoatTest.gltf"
        || aFile == "glTF2/textureTransform/TextureTransformTest.gltf")
    {
      EXPECT_LT(aPeer.Meshes, aOurs.Meshes);
      aOurs.Meshes = aPeer.Meshes;
    }
    if (aFile == "glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb")
    {
      // Every triangle has an infinite corner: no view could hold them, so
      // they are dropped, and a file of nothing else fails.
      EXPECT_TRUE(aPeer.Ok);
      EXPECT_FALSE(aOurs.Ok);
      EXPECT_TRUE(aLog->HasSubstring(Message_Warning, "is damaged: 12 of 12 elements")) << aLog->Dump();
      EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + THE_ROOT + aFile + "' contains no readable geometry"))
        << aLog->Dump();
      continue;
    }
    // A primitive keeps only the vertices its indices use: the peer keeps
    // the whole accessor, which primitives here share (or which holds
    // vertices an invalid index would have used).
    if (aFile == "glTF/CesiumMilkTruck/CesiumMilkTruck.gltf" || aFile == "glTF/IncorrectVertexArrays/Cube_v1.gltf"
        || aFile == "glTF2/IncorrectVertexArrays/Cube.gltf" || aFile == "glTF2/IndexOutOfRange/IndexOutOfRange.gltf")
    {
      EXPECT_LT(aOurs.Nodes, aPeer.Nodes);
      aOurs.Nodes = aPeer.Nodes;
    }
    if (aPeer.Ok && aPeer.Nodes == 0)
    {
      // The peer reads a file without a single node as an empty model; here
      // it is a failure with a message.
      EXPECT_EQ(0, aOurs.Nodes);
      EXPECT_FALSE(aOurs.Ok);
      EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + THE_ROOT + aFile + "' contains no readable geometry"))
        << aLog->Dump();
      continue;
    }
    EXPECT_EQ(aPeer.Text(), aOurs.Text()) << aLog->Dump();
    if (!aPeer.Box.IsVoid() && !aOurs.Box.IsVoid())
    {
      const double aTol = 1e-5 * std::sqrt(aPeer.Box.SquareExtent()) + 1e-9;
      double aPeerMin[3], aPeerMax[3], anOurMin[3], anOurMax[3];
      aPeer.Box.Get(aPeerMin[0], aPeerMin[1], aPeerMin[2], aPeerMax[0], aPeerMax[1], aPeerMax[2]);
      aOurs.Box.Get(anOurMin[0], anOurMin[1], anOurMin[2], anOurMax[0], anOurMax[1], anOurMax[2]);
      for (int aCoord = 0; aCoord < 3; ++aCoord)
      {
        EXPECT_NEAR(aPeerMin[aCoord], anOurMin[aCoord], aTol) << aCoord;
        EXPECT_NEAR(aPeerMax[aCoord], anOurMax[aCoord], aTol) << aCoord;
      }
    }
    else
    {
      EXPECT_EQ(aPeer.Box.IsVoid(), aOurs.Box.IsVoid());
    }
  }
}

TEST_F(GltfReaderPeer, BrokenSampleFilesGiveTheirMessages)
{
  GLTF_TEST_NEED_SAMPLES();
  struct Case
  {
    const char* File;
    bool Ok;
    const char* Message;
    Message_Gravity Gravity;
  };
  const std::vector<Case> aCases = {
    {"glTF2/MissingBin/BoxTextured.gltf", false, "Buffer '0' refers to non-existing file 'BoxTextured0.bin'.",
     Message_Fail},
    {"glTF2/RecursiveNodes/RecursiveNodes.gltf", false, "Member 'meshes' is not found.", Message_Fail},
    {"glTF2/SchemaFailures/sceneWrongType.gltf", false, "Default scene is not found.", Message_Fail},
    {"glTF2/TestNoRootNode/NoScene.gltf", false, "Member 'scenes' is not found.", Message_Fail},
    {"glTF2/TestNoRootNode/SceneWithoutNodes.gltf", false, "Member 'nodes' is not found.", Message_Fail},
    {"glTF2/wrongTypes/badArray.gltf", false, "Primitive array attributes within Mesh '0' is not an array.",
     Message_Fail},
    {"glTF2/wrongTypes/badUint.gltf", true, "Texture node '-1' is not found.", Message_Warning},
    {"glTF2/cameras/Cameras.gltf", true, "", Message_Warning},
    {"glTF/BoxTextured-glTF-Binary/BoxTextured.glb", true, "glTF reader - embedded image has been skipped",
     Message_Warning},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.File);
    const std::string aPath = THE_ROOT + aCase.File;
    ScopedRecorder aLog;
    const Summary aSum = readOurs(aPath);
    EXPECT_EQ(aCase.Ok, aSum.Ok);
    const std::string aMessage = std::string(aCase.Message);
    const std::string anExpected = aMessage.empty() ? "File '" + aPath + "' defines no default scene: scene 0 is read."
                                   : aMessage.rfind("glTF reader", 0) == 0
                                     ? aMessage
                                     : "File '" + aPath + "' defines invalid glTF!\n" + aMessage;
    EXPECT_TRUE(aLog->Has(aCase.Gravity, anExpected)) << aLog->Dump();
  }

  // Primitive modes other than triangles warn and make no shape: a file of
  // such primitives alone yields nothing and fails.
  for (int aMode = 0; aMode <= 12; ++aMode)
  {
    if (aMode == 4 || aMode == 6)
    {
      continue;
    }
    const std::string aName = (aMode < 10 ? "0" : "") + std::to_string(aMode);
    SCOPED_TRACE(aName);
    ScopedRecorder aLog;
    const std::string aPath =
      THE_ROOT + "glTF2/glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_" + aName + ".gltf";
    const Summary aSum = readOurs(aPath);
    EXPECT_FALSE(aSum.Ok);
    EXPECT_EQ(0, aSum.Roots);
    EXPECT_EQ(1, aLog->Count(Message_Fail)) << aLog->Dump();
    EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + aPath + "' contains no readable geometry")) << aLog->Dump();
    EXPECT_TRUE(aLog->HasSubstring(Message_Warning, "' skipped due to unsupported mode.")) << aLog->Dump();
  }
}
