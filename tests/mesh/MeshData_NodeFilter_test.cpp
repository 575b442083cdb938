#include "mesh/MeshData_NodeFilter.h"

#include "mesh/MeshData_Data.h"

#include <Bnd_Box.hxx>
#include <TopoDS_Face.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
  typedef NCollection_Vec3<float> Vec3f;
  typedef NCollection_Vec4<int> Vec4i;

  const float THE_NAN = std::numeric_limits<float>::quiet_NaN();
  const float THE_INF = std::numeric_limits<float>::infinity();

  //! Nodes 0..3 at x = index; node 4 is free; each node carries its index as
  //! normal x, texture u, colour red and value of a node property.
  Handle(MeshData_Data) makeMesh(const std::vector<Vec4i>& theElements, int theNbNodes = 5)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Append, true);
    Handle(MeshData_ScalarProperty) aNodeProp = new MeshData_ScalarProperty("node", MeshData_Property::Kind_Node);
    Handle(MeshData_ScalarProperty) anElemProp = new MeshData_ScalarProperty("elem", MeshData_Property::Kind_Element);
    for (int anIndex = 0; anIndex < theNbNodes; ++anIndex)
    {
      aMesh->Nodes.Append(Vec3f(float(anIndex), float(anIndex % 2), 0.0f));
      aMesh->Normals.Append(Vec3f(float(anIndex), 0.0f, 1.0f));
      aMesh->TexCoords.Append(MeshData_Data::Vec2f(float(anIndex), 0.0f));
      aMesh->Colors.Append(MeshData_Data::Vec4ub((unsigned char)anIndex, 0, 0, 255));
      aNodeProp->AddValue(anIndex);
    }
    for (size_t anIndex = 0; anIndex < theElements.size(); ++anIndex)
    {
      aMesh->Elements.Append(theElements[anIndex]);
      anElemProp->AddValue(double(anIndex));
    }
    aMesh->NodeProperties.Append(aNodeProp);
    aMesh->ElementProperties.Append(anElemProp);
    return aMesh;
  }

  std::vector<int> nodeTags(const MeshData_Data& theMesh)
  {
    std::vector<int> aTags;
    for (int anIndex = 0; anIndex < theMesh.Nodes.Length(); ++anIndex)
    {
      const int aTag = int(theMesh.Normals.Value(anIndex).x());
      // every per-node array moved with its node
      EXPECT_EQ(aTag, int(theMesh.TexCoords.Value(anIndex).x()));
      EXPECT_EQ(aTag, int(theMesh.Colors.Value(anIndex).r()));
      EXPECT_EQ(float(aTag), theMesh.NodeProperties.Value(0)->Values.Value(anIndex));
      aTags.push_back(aTag);
    }
    return aTags;
  }

  std::vector<int> freeNodes(MeshData_Data& theMesh)
  {
    theMesh.InitFreeNodes();
    std::vector<int> aFree;
    for (int anIndex = 0; anIndex < theMesh.Nodes.Length(); ++anIndex)
    {
      if (theMesh.FreeNodes.Contains(anIndex))
      {
        aFree.push_back(anIndex);
      }
    }
    return aFree;
  }

  //! The box the document sees for a face of the mesh.
  Bnd_Box faceBox(const Handle(MeshData_Data)& theMesh)
  {
    Bnd_Box aBox;
    MeshData_Data::AddBoundingBox(aBox, MeshData_Data::MakeFace(theMesh));
    return aBox;
  }
} // namespace

TEST(MeshDataNodeFilterTest, SoundMeansANumberWithinTheLimit)
{
  const struct
  {
    float Value;
    bool Sound;
  } aCases[] = {{0.0f, true},     {-9.9e29f, true}, {9.9e29f, true},   {1.1e30f, false}, {-1.0e38f, false},
                {THE_NAN, false}, {THE_INF, false}, {-THE_INF, false}, {1.0e-38f, true}};
  for (const auto& aCase : aCases)
  {
    for (int aCoord = 0; aCoord < 3; ++aCoord)
    {
      Vec3f aNode(1.0f, 2.0f, 3.0f);
      aNode[aCoord] = aCase.Value;
      EXPECT_EQ(aCase.Sound, MeshData_NodeFilter::IsSound(aNode)) << aCase.Value << " at " << aCoord;
    }
  }
}

TEST(MeshDataNodeFilterTest, RemovalDrawsTheLimitWhereIsSoundDoes)
{
  // The float nearest the limit lies above it: it is no sound coordinate,
  // the one below it is. The check of whole meshes draws the line there too.
  const float aAbove = float(MeshData_NodeFilter::MaxCoordinate());
  ASSERT_GT(double(aAbove), MeshData_NodeFilter::MaxCoordinate());
  for (const float aValue : {aAbove, std::nextafter(aAbove, 0.0f), -aAbove, -std::nextafter(aAbove, 0.0f)})
  {
    SCOPED_TRACE(aValue);
    Handle(MeshData_Data) aMesh = makeMesh({Vec4i(0, 1, 2, -1), Vec4i(1, 2, 3, -1)});
    aMesh->Nodes.ChangeValue(0).z() = aValue;
    const bool isSound = MeshData_NodeFilter::IsSound(aMesh->Nodes.Value(0));
    EXPECT_EQ(isSound, std::abs(double(aValue)) <= MeshData_NodeFilter::MaxCoordinate());
    const MeshData_NodeFilter::Dropped aDropped = MeshData_NodeFilter::RemoveUnsound(*aMesh);
    EXPECT_EQ(aDropped.Elements, isSound ? 0 : 1);
    EXPECT_EQ(aMesh->Elements.Length(), isSound ? 2 : 1);
  }
}

TEST(MeshDataNodeFilterTest, UnsoundNodesTakeTheirElementsAlong)
{
  const struct
  {
    const char* Name;
    int BadNode;
    float BadValue;
    int64_t Elements; //!< dropped
    int64_t Nodes;    //!< dropped
    std::vector<int> Kept;
    std::vector<Vec4i> Left; //!< elements after, in the new numbering
    std::vector<float> ElemValues;
  } aCases[] = {
    // (0 1 2) (1 2 3): node 0 only in the first triangle; node 4 free in the file
    {"NaN in a corner of one triangle", 0, THE_NAN, 1, 1, {1, 2, 3, 4}, {Vec4i(0, 1, 2, -1)}, {1.0f}},
    {"infinity shared by both", 2, THE_INF, 2, 4, {4}, {}, {}},
    {"1e38 in the last node", 3, 1.0e38f, 1, 1, {0, 1, 2, 4}, {Vec4i(0, 1, 2, -1)}, {0.0f}},
    {"a free node beyond the limit",
     4,
     -1.0e38f,
     0,
     1,
     {0, 1, 2, 3},
     {Vec4i(0, 1, 2, -1), Vec4i(1, 2, 3, -1)},
     {0.0f, 1.0f}},
    {"every node sound", -1, 0.0f, 0, 0, {0, 1, 2, 3, 4}, {Vec4i(0, 1, 2, -1), Vec4i(1, 2, 3, -1)}, {0.0f, 1.0f}},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Handle(MeshData_Data) aMesh = makeMesh({Vec4i(0, 1, 2, -1), Vec4i(1, 2, 3, -1)});
    if (aCase.BadNode >= 0)
    {
      aMesh->Nodes.ChangeValue(aCase.BadNode).y() = aCase.BadValue;
    }
    const MeshData_NodeFilter::Dropped aDropped = MeshData_NodeFilter::RemoveUnsound(*aMesh);
    EXPECT_EQ(aDropped.Elements, aCase.Elements);
    EXPECT_EQ(aDropped.Nodes, aCase.Nodes);
    EXPECT_EQ(nodeTags(*aMesh), aCase.Kept);
    ASSERT_EQ(aMesh->Elements.Length(), int(aCase.Left.size()));
    for (int anIndex = 0; anIndex < aMesh->Elements.Length(); ++anIndex)
    {
      EXPECT_EQ(aMesh->Elements.Value(anIndex), aCase.Left[size_t(anIndex)]) << anIndex;
      EXPECT_EQ(aMesh->ElementProperties.Value(0)->Values.Value(anIndex), aCase.ElemValues[size_t(anIndex)]);
    }
    // Only the file's own free node is free: nothing a dropped element used.
    const int aFileFree = aCase.BadNode == 4 ? -1 : int(aCase.Kept.size()) - 1;
    EXPECT_EQ(freeNodes(*aMesh), aFileFree < 0 ? std::vector<int>{} : std::vector<int>{aFileFree});
    const Bnd_Box aBox = faceBox(aMesh);
    ASSERT_FALSE(aBox.IsVoid());
    EXPECT_LT(std::sqrt(aBox.SquareExtent()), 10.0);
    // the node property's range follows the nodes kept
    EXPECT_EQ(aMesh->NodeProperties.Value(0)->Min, double(aCase.Kept.front()));
    EXPECT_EQ(aMesh->NodeProperties.Value(0)->Max, double(aCase.Kept.back()));
  }
}

TEST(MeshDataNodeFilterTest, PointCloudKeepsItsSoundPoints)
{
  Handle(MeshData_Data) aCloud = makeMesh({}, 4);
  aCloud->Nodes.ChangeValue(1).x() = THE_NAN;
  aCloud->Nodes.ChangeValue(3).z() = -THE_INF;
  const MeshData_NodeFilter::Dropped aDropped = MeshData_NodeFilter::RemoveUnsound(*aCloud);
  EXPECT_EQ(aDropped.Elements, 0);
  EXPECT_EQ(aDropped.Nodes, 2);
  EXPECT_EQ(nodeTags(*aCloud), (std::vector<int>{0, 2}));
  EXPECT_EQ(freeNodes(*aCloud), (std::vector<int>{0, 1}));
  EXPECT_FALSE(faceBox(aCloud).IsVoid());
}

TEST(MeshDataNodeFilterTest, ElementsOutsideTheNodesAreDropped)
{
  Handle(MeshData_Data) aMesh = makeMesh({Vec4i(0, 1, 7, -1), Vec4i(1, 2, 3, 0), Vec4i(1, 2, -3, -1)});
  const MeshData_NodeFilter::Dropped aDropped = MeshData_NodeFilter::RemoveUnsound(*aMesh);
  EXPECT_EQ(aDropped.Elements, 2);
  EXPECT_EQ(aDropped.Nodes, 0);
  ASSERT_EQ(aMesh->Elements.Length(), 1);
  EXPECT_EQ(aMesh->Elements.Value(0), Vec4i(1, 2, 3, 0));
}

TEST(MeshDataNodeFilterTest, UnusedNodesOfASharedBufferGo)
{
  // Two primitives over one buffer of five nodes: this one uses 1, 3 and 4.
  Handle(MeshData_Data) aMesh = makeMesh({Vec4i(3, 1, 4, -1)});
  EXPECT_EQ(MeshData_NodeFilter::RemoveUnused(*aMesh), 2);
  EXPECT_EQ(nodeTags(*aMesh), (std::vector<int>{1, 3, 4}));
  ASSERT_EQ(aMesh->Elements.Length(), 1);
  EXPECT_EQ(aMesh->Elements.Value(0), Vec4i(1, 0, 2, -1));
  EXPECT_TRUE(freeNodes(*aMesh).empty());

  Handle(MeshData_Data) aCloud = makeMesh({}, 3);
  EXPECT_EQ(MeshData_NodeFilter::RemoveUnused(*aCloud), 0);
  EXPECT_EQ(aCloud->Nodes.Length(), 3);
}

TEST(MeshDataNodeFilterTest, PackingCrossesBlocks)
{
  // Small blocks: the packed items move between blocks, and the cut lands inside one.
  Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Append, false);
  aMesh->Nodes.SetIncrement(4);
  aMesh->Elements.SetIncrement(4);
  const int aNbNodes = 30;
  for (int anIndex = 0; anIndex < aNbNodes; ++anIndex)
  {
    aMesh->Nodes.Append(Vec3f(float(anIndex), anIndex % 3 == 0 ? THE_NAN : 0.0f, 0.0f));
  }
  for (int anIndex = 0; anIndex + 2 < aNbNodes; ++anIndex)
  {
    aMesh->Elements.Append(Vec4i(anIndex, anIndex + 1, anIndex + 2, -1));
  }
  MeshData_NodeFilter::RemoveUnsound(*aMesh);
  // every triangle of three consecutive nodes holds a multiple of 3
  EXPECT_EQ(aMesh->Elements.Length(), 0);
  EXPECT_EQ(aMesh->Nodes.Length(), 0);
  aMesh->Nodes.Append(Vec3f(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(aMesh->Nodes.Length(), 1);
  EXPECT_EQ(aMesh->Nodes.Value(0), Vec3f(1.0f, 2.0f, 3.0f));

  Handle(MeshData_Data) aCloud = new MeshData_Data(MeshData_Data::AllocStrategy_Append, false);
  aCloud->Nodes.SetIncrement(4);
  for (int anIndex = 0; anIndex < aNbNodes; ++anIndex)
  {
    aCloud->Nodes.Append(Vec3f(float(anIndex), anIndex % 3 == 0 ? THE_NAN : 0.0f, 0.0f));
  }
  MeshData_NodeFilter::RemoveUnsound(*aCloud);
  ASSERT_EQ(aCloud->Nodes.Length(), 20);
  int anIndex = 0;
  for (MeshData_DataVector<Vec3f>::Iterator aNodeIter(aCloud->Nodes); aNodeIter.More(); aNodeIter.Next(), ++anIndex)
  {
    EXPECT_EQ(aNodeIter.Value().x(), float(anIndex + anIndex / 2 + 1)) << anIndex;
  }
  EXPECT_EQ(anIndex, 20);
}
