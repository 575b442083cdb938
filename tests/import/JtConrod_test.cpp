// Checks of our JT reader against the one real JT file at hand (JT 8.0,
// little-endian): what the scene graph stores is the oracle.

#include "import/jt/JtFile.h"
#include "import/jt/JtModelReader.h"
#include "import/jt/JtSceneGraph.h"

#include <Bnd_Box.hxx>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace
{
  const char* const THE_CONROD = "/usr/share/assimp/models/JT/conrod.jt";

  bool hasConrod() { return std::ifstream(THE_CONROD).good(); }

  //! The conrod scene graph, parsed once.
  struct Conrod
  {
    JtFile File;
    JtSceneGraph Graph;
    std::string Error;
    bool Ok = false;

    Conrod()
    {
      std::vector<uint8_t> aData;
      const JtTocEntry* anLsg = nullptr;
      Ok = File.Open(THE_CONROD, Error) && (anLsg = File.FindSegment(File.Header().LsgSegmentId)) != nullptr
           && File.ReadSegment(*anLsg, aData, Error)
           && Graph.Parse(aData.data(), aData.size(), File.Header().IsBigEndian, Error);
    }

    //! The shape node whose geometry lives in the segment.
    const JtLsgNode* ShapeOf(const JtGuid& theSegment) const
    {
      for (const auto& aNode : Graph.Nodes())
      {
        const JtLsgAtom* anAtom = Graph.FindProperty(aNode.first, "JT_LLPROP_SHAPEIMPL");
        if (anAtom != nullptr && anAtom->SegmentId == theSegment)
        {
          return &aNode.second;
        }
      }
      return nullptr;
    }
  };

  //! Calls theVisit for every face reached, with its placement from the root.
  template <class Visit> void walk(const Handle(JtModelNode)& theNode, const gp_Trsf& theParent, Visit& theVisit)
  {
    const gp_Trsf aTrsf = theParent * theNode->Location;
    for (const Handle(JtFaceTriangulation)& aFace : theNode->Faces)
    {
      theVisit(aFace, aTrsf);
    }
    for (const Handle(JtModelNode)& aChild : theNode->Children)
    {
      walk(aChild, aTrsf, theVisit);
    }
  }

  void collectNames(const Handle(JtModelNode)& theNode, std::set<std::string>& theNames)
  {
    theNames.insert(theNode->Name.ToCString());
    for (const Handle(JtModelNode)& aChild : theNode->Children)
    {
      collectNames(aChild, theNames);
    }
  }
} // namespace

TEST(JtConrod, ElementsAndPropertyTableEndExactly)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  const Conrod aConrod;
  ASSERT_TRUE(aConrod.Ok) << aConrod.Error;
  EXPECT_EQ(aConrod.File.Header().Version, "8.0");
  EXPECT_EQ(aConrod.File.Toc().size(), 18u);
  EXPECT_EQ(aConrod.Graph.NbElementsWithSlack(), 0);
  EXPECT_EQ(aConrod.Graph.TrailingBytes(), 0u);
  const std::map<uint32_t, int> anExpected = {{0x10dd103e, 1},  {0x10dd101b, 16},  {0x10dd102a, 22}, {0xce357245, 14},
                                              {0xce357244, 8},  {0x10dd104c, 8},   {0x10dd1077, 9},  {0x10dd1083, 30},
                                              {0x10dd1030, 17}, {0x10dd106e, 270}, {0x10dd1019, 8},  {0xce357246, 8},
                                              {0xe0b05be5, 17}};
  for (const auto& aCount : anExpected)
  {
    const auto aFound = aConrod.Graph.ElementCounts().find(aCount.first);
    EXPECT_EQ(aFound == aConrod.Graph.ElementCounts().end() ? 0 : aFound->second, aCount.second)
      << std::hex << aCount.first;
  }
  size_t aNbPairs = 0;
  for (const auto& aNode : aConrod.Graph.Properties())
  {
    aNbPairs += aNode.second.size();
  }
  EXPECT_EQ(aConrod.Graph.Properties().size(), 62u);
  EXPECT_EQ(aNbPairs, 201u);
}

TEST(JtConrod, ModelTreeNamesAndBoxes)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  const Conrod aConrod;
  ASSERT_TRUE(aConrod.Ok) << aConrod.Error;
  std::string anError;
  const Handle(JtFileModel) aModel = JtModelReader::ReadModel(THE_CONROD, anError);
  ASSERT_FALSE(aModel.IsNull()) << anError;
  EXPECT_TRUE(aModel->Warnings.empty());
  EXPECT_EQ(aModel->NbLods, 1);
  EXPECT_EQ(aModel->Unit, LengthUnit_MM);
  ASSERT_EQ(aModel->Roots.size(), 1u);

  std::set<std::string> aNames;
  collectNames(aModel->Roots.front(), aNames);
  for (const char* aName : {"conn_rod_new.asm", "lever.asm", "cyl_1_SOLIDS", "rod-axis_SOLIDS", "lever_SOLIDS"})
  {
    EXPECT_EQ(aNames.count(aName), 1u) << aName;
  }

  // The stored boxes of the shapes, placed, make up the partition's box.
  const JtLsgNode* aRoot = aConrod.Graph.FindNode(aConrod.Graph.RootId());
  ASSERT_NE(aRoot, nullptr);
  ASSERT_TRUE(aRoot->HasPartitionBox);
  Bnd_Box aUnion;
  std::set<const JtFaceTriangulation*> aFaces;
  int aNbPlaced = 0;
  auto aVisit = [&](const Handle(JtFaceTriangulation)& theFace, const gp_Trsf& theTrsf)
  {
    aFaces.insert(theFace.get());
    ++aNbPlaced;
    ASSERT_FALSE(theFace->Lods().empty());
    const Handle(JtLodSegment) aLoad = Handle(JtLodSegment)::DownCast(theFace->Lods().front()->LateLoads().front());
    ASSERT_FALSE(aLoad.IsNull());
    const JtLsgNode* aShape = aConrod.ShapeOf(aLoad->SegmentId());
    ASSERT_NE(aShape, nullptr);
    const std::array<float, 6>& aBox = aShape->UntransformedBox;
    for (int aCorner = 0; aCorner < 8; ++aCorner)
    {
      aUnion.Add(gp_Pnt(aBox[(aCorner & 1) ? 3 : 0], aBox[(aCorner & 2) ? 4 : 1], aBox[(aCorner & 4) ? 5 : 2])
                   .Transformed(theTrsf));
    }
  };
  walk(aModel->Roots.front(), gp_Trsf(), aVisit);
  EXPECT_EQ(aFaces.size(), 9u);
  EXPECT_EQ(aNbPlaced, 29);
  double aMin[3], aMax[3];
  aUnion.Get(aMin[0], aMin[1], aMin[2], aMax[0], aMax[1], aMax[2]);
  for (int anAxis = 0; anAxis < 3; ++anAxis)
  {
    EXPECT_NEAR(aMin[anAxis], aRoot->PartitionBox[size_t(anAxis)], 1e-3) << anAxis;
    EXPECT_NEAR(aMax[anAxis], aRoot->PartitionBox[size_t(anAxis + 3)], 1e-3) << anAxis;
  }
}

TEST(JtConrod, DecodedMeshesMatchTheSceneGraph)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  const Conrod aConrod;
  ASSERT_TRUE(aConrod.Ok) << aConrod.Error;
  std::string anError;
  const Handle(JtFileModel) aModel = JtModelReader::ReadModel(THE_CONROD, anError);
  ASSERT_FALSE(aModel.IsNull()) << anError;
  const Handle(JtStream) aStream = aModel->OpenStream();
  ASSERT_FALSE(aStream.IsNull());
  std::set<const JtFaceTriangulation*> aSeen;
  int aNbMeshes = 0;
  auto aVisit = [&](const Handle(JtFaceTriangulation)& theFace, const gp_Trsf&)
  {
    if (!aSeen.insert(theFace.get()).second)
    {
      return;
    }
    const Handle(JtLodSegment) aLoad = Handle(JtLodSegment)::DownCast(theFace->Lods().front()->LateLoads().front());
    const JtLsgNode* aShape = aConrod.ShapeOf(aLoad->SegmentId());
    ASSERT_NE(aShape, nullptr);
    SCOPED_TRACE(theFace->Name().ToCString());
    ASSERT_TRUE(aLoad->Load(aStream)) << aLoad->LoadError().ToCString();
    const Handle(JtTriStripSet) aSet = Handle(JtTriStripSet)::DownCast(aLoad->Object());
    ASSERT_FALSE(aSet.IsNull());
    EXPECT_EQ(int(aSet->Indices.size() / 3), aShape->PolygonCount);
    EXPECT_EQ(int(aSet->Positions.size() / 3), aShape->VertexCount);
    float aMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float aMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (size_t aValue = 0; aValue < aSet->Positions.size(); ++aValue)
    {
      aMin[aValue % 3] = std::min(aMin[aValue % 3], aSet->Positions[aValue]);
      aMax[aValue % 3] = std::max(aMax[aValue % 3], aSet->Positions[aValue]);
    }
    for (int anAxis = 0; anAxis < 3; ++anAxis)
    {
      const float aTol =
        1e-4f * (aShape->UntransformedBox[size_t(anAxis + 3)] - aShape->UntransformedBox[size_t(anAxis)]);
      EXPECT_NEAR(aMin[anAxis], aShape->UntransformedBox[size_t(anAxis)], aTol) << anAxis;
      EXPECT_NEAR(aMax[anAxis], aShape->UntransformedBox[size_t(anAxis + 3)], aTol) << anAxis;
    }
    aLoad->Release();
    ++aNbMeshes;
  };
  walk(aModel->Roots.front(), gp_Trsf(), aVisit);
  EXPECT_EQ(aNbMeshes, 9);
}
