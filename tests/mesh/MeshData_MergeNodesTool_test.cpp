#include "mesh/MeshData_MergeNodesTool.h"

#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_LocatedMesh.h"
#include "support/MeshTestPrinter.h"

#include <BRep_Builder.hxx>
#include <NCollection_DataMap.hxx>
#include <Poly_Triangulation.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include "support/MeshTestPrint.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

namespace
{
  typedef NCollection_Vec3<float> Vec3f;
  typedef NCollection_Vec4<int> Vec4i;

  struct Tri
  {
    Vec3f P[3];
  };

  //! Second triangle over the edge (0,0,0)-(1,0,0), folded by theDeg from the
  //! plane of the first one, (0,0,0), (1,0,0), (0.5,1,0).
  Tri folded(double theDeg, bool theSameWinding = true)
  {
    const double aRad = theDeg * M_PI / 180.0;
    const Vec3f aTip(0.5f, float(-std::cos(aRad)), float(std::sin(aRad)));
    return theSameWinding ? Tri{{Vec3f(1, 0, 0), Vec3f(0, 0, 0), aTip}} : Tri{{Vec3f(0, 0, 0), Vec3f(1, 0, 0), aTip}};
  }

  const Tri THE_FIRST = {{Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0.5f, 1, 0)}};

  Handle(MeshData_Data) pushAll(MeshData_MergeSmoothAngle theMode, const std::vector<Tri>& theTris)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    MeshData_MergeNodesTool aTool(aMesh.get(), theMode, int(theTris.size()));
    for (const Tri& aTri : theTris)
    {
      for (int k = 0; k < 3; ++k)
      {
        aTool.TriangleNodes[k] = aTri.P[k];
      }
      EXPECT_TRUE(aTool.PushTriangle());
    }
    EXPECT_EQ(aTool.NbNodes, aMesh->Nodes.Length());
    return aMesh;
  }

  Handle(Poly_Triangulation) triangulation(const std::vector<gp_Pnt>& theNodes,
                                           const std::vector<Poly_Triangle>& theTris)
  {
    // OCCT refuses a sized constructor without triangles: resize instead.
    Handle(Poly_Triangulation) aTri = new Poly_Triangulation();
    aTri->ResizeNodes(int(theNodes.size()), false);
    if (!theTris.empty())
    {
      aTri->ResizeTriangles(int(theTris.size()), false);
    }
    for (size_t i = 0; i < theNodes.size(); ++i)
    {
      aTri->SetNode(int(i) + 1, theNodes[i]);
    }
    for (size_t i = 0; i < theTris.size(); ++i)
    {
      aTri->SetTriangle(int(i) + 1, theTris[i]);
    }
    return aTri;
  }

  TopoDS_Face faceOf(const Handle(Poly_Triangulation)& theTri)
  {
    TopoDS_Face aFace;
    BRep_Builder().MakeFace(aFace, theTri);
    return aFace;
  }
}

namespace
{
  //! Feeds one stream of keys to the tool's table and to OCCT's map, which it
  //! must follow exactly: same node found for every key, same growth.
  template <class KeyType, class Hasher, class MakeKey>
  void expectTableFollowsOcctMap(const int thePrepared, const int theNbKeys, MakeKey theMakeKey)
  {
    MeshData_MergeNodesTable<KeyType, Hasher> aTable;
    NCollection_DataMap<KeyType, int, Hasher> aMap(1);
    if (thePrepared > 0)
    {
      aTable.Prepare(thePrepared);
      aMap.ReSize(thePrepared);
    }
    std::mt19937 aRandom(7);
    int aNbNodes = 0;
    for (int aKeyIter = 0; aKeyIter < theNbKeys; ++aKeyIter)
    {
      const KeyType aKey = theMakeKey(aRandom);
      const int* aMapNode = aMap.Seek(aKey);
      const int aTableNode = aTable.Find(aKey);
      ASSERT_EQ(aTableNode, aMapNode != nullptr ? *aMapNode : -1) << "key " << aKeyIter;
      if (aMapNode == nullptr)
      {
        aMap.Bind(aKey, aNbNodes);
        aTable.Add(aKey, aNbNodes);
        ++aNbNodes;
      }
    }
    EXPECT_EQ(aTable.Extent(), aMap.Extent());
    EXPECT_EQ(aTable.NbBuckets(), aMap.NbBuckets());
    EXPECT_GT(aNbNodes, 1200); // past two growths of an unprepared map
  }

  //! Positions from a small grid (with -0) and normals from a few directions,
  //! so that equal positions meet with close and far normals alike.
  MeshData_MergeNodesTool::Vec3f gridPosition(std::mt19937& theRandom)
  {
    const float aCoords[] = {-0.0f, 0.0f, 1.0f, 2.5f, -3.0f, 1e-7f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
    std::uniform_int_distribution<int> aPick(0, 11);
    return MeshData_MergeNodesTool::Vec3f(aCoords[aPick(theRandom)], aCoords[aPick(theRandom)],
                                          aCoords[aPick(theRandom)]);
  }

  MeshData_MergeNodesTool::Vec3AndNormal positionAndNormal(std::mt19937& theRandom)
  {
    typedef MeshData_MergeNodesTool::Vec3f Vec3f;
    const Vec3f aNormals[] = {Vec3f(0.0f, 0.0f, 1.0f),   Vec3f(0.0f, 0.0f, -1.0f), Vec3f(0.0f, 0.34f, 0.94f),
                              Vec3f(0.0f, 0.71f, 0.70f), Vec3f(0.0f, 0.87f, 0.5f), Vec3f(1.0f, 0.0f, 0.0f),
                              Vec3f(0.0f, 0.0f, 0.0f)};
    std::uniform_int_distribution<int> aPick(0, 6);
    return {gridPosition(theRandom), aNormals[aPick(theRandom)]};
  }
}

TEST(MeshData_MergeNodesTool, TableFindsWhatOcctMapsFind)
{
  // Unprepared, prepared small (grows many times) and prepared large.
  for (const int aPrepared : {0, 1, 5000})
  {
    SCOPED_TRACE(testing::Message() << "prepared for " << aPrepared);
    const int aNbKeys = 12000;
    typedef MeshData_MergeNodesTool T;
    expectTableFollowsOcctMap<T::Vec3AndNormal, T::Vec3AndNormalHasher<1>>(aPrepared, aNbKeys, positionAndNormal);
    expectTableFollowsOcctMap<T::Vec3AndNormal, T::Vec3AndNormalHasher<2>>(aPrepared, aNbKeys, positionAndNormal);
    expectTableFollowsOcctMap<T::Vec3AndNormal, T::Vec3AndNormalHasher<3>>(aPrepared, aNbKeys, positionAndNormal);
    expectTableFollowsOcctMap<T::Vec3f, T::Vec3Hasher>(aPrepared, aNbKeys, gridPosition);
  }
}

TEST(MeshData_MergeNodesTool, MergesBySmoothAngleMode)
{
  const Tri aDegenerate = {{Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(2, 0, 0)}};
  // The same edge, one triangle written with -0 coordinates: equal positions.
  const Tri aNegZero = {{Vec3f(1, -0.0f, -0.0f), Vec3f(-0.0f, 0, -0.0f), Vec3f(0.5f, -1, 0)}};
  struct Case
  {
    const char* Name;
    MeshData_MergeSmoothAngle Mode;
    std::vector<Tri> Tris;
    int NbNodes;
  };
  const Case aCases[] = {
    {"never", MeshData_MergeSmoothAngle_0, {THE_FIRST, folded(0)}, 6},
    {"always", MeshData_MergeSmoothAngle_90, {THE_FIRST, folded(0)}, 4},
    {"always, sharp fold", MeshData_MergeSmoothAngle_90, {THE_FIRST, folded(89)}, 4},
    {"20: fold 10", MeshData_MergeSmoothAngle_20, {THE_FIRST, folded(10)}, 4},
    {"20: fold 30", MeshData_MergeSmoothAngle_20, {THE_FIRST, folded(30)}, 6},
    // The threshold is 0.94, not cos 20 = 0.9397: a 19.99 degree fold stays sharp.
    {"20: fold 19.99", MeshData_MergeSmoothAngle_20, {THE_FIRST, folded(19.99)}, 6},
    {"45: fold 30", MeshData_MergeSmoothAngle_45, {THE_FIRST, folded(30)}, 4},
    {"45: fold 50", MeshData_MergeSmoothAngle_45, {THE_FIRST, folded(50)}, 6},
    {"60: fold 50", MeshData_MergeSmoothAngle_60, {THE_FIRST, folded(50)}, 4},
    {"60: fold 70", MeshData_MergeSmoothAngle_60, {THE_FIRST, folded(70)}, 6},
    {"20: opposite winding", MeshData_MergeSmoothAngle_20, {THE_FIRST, folded(0, false)}, 4},
    {"60: opposite winding", MeshData_MergeSmoothAngle_60, {THE_FIRST, folded(0, false)}, 4},
    // A zero normal never matches: new nodes even where positions coincide.
    {"45: degenerate after", MeshData_MergeSmoothAngle_45, {THE_FIRST, aDegenerate}, 6},
    {"45: degenerate twice", MeshData_MergeSmoothAngle_45, {aDegenerate, aDegenerate}, 6},
    {"always: degenerate twice", MeshData_MergeSmoothAngle_90, {aDegenerate, aDegenerate}, 3},
    {"always: negative zero", MeshData_MergeSmoothAngle_90, {THE_FIRST, aNegZero}, 4},
    {"45: negative zero", MeshData_MergeSmoothAngle_45, {THE_FIRST, aNegZero}, 4},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Handle(MeshData_Data) aMesh = pushAll(aCase.Mode, aCase.Tris);
    EXPECT_EQ(aMesh->Nodes.Length(), aCase.NbNodes);
    ASSERT_EQ(aMesh->Elements.Length(), int(aCase.Tris.size()));
    // Every element names nodes at the pushed positions, in the pushed order.
    for (int e = 0; e < aMesh->Elements.Length(); ++e)
    {
      const Vec4i& anElem = aMesh->Elements.Value(e);
      EXPECT_EQ(anElem[3], -1);
      for (int k = 0; k < 3; ++k)
      {
        EXPECT_TRUE(aMesh->Nodes.Value(anElem[k]) == aCase.Tris[e].P[k]) << "element " << e << " vertex " << k;
      }
    }
  }

  // Shared nodes of the merged edge: element 1 reuses nodes 1 and 0.
  Handle(MeshData_Data) aMesh = pushAll(MeshData_MergeSmoothAngle_90, {THE_FIRST, folded(0)});
  EXPECT_EQ(aMesh->Elements.Value(0), Vec4i(0, 1, 2, -1));
  EXPECT_EQ(aMesh->Elements.Value(1), Vec4i(1, 0, 3, -1));
}

TEST(MeshData_MergeNodesTool, ScaleAppliesToNodesNotKeys)
{
  Handle(MeshData_Data) aMesh = new MeshData_Data();
  MeshData_MergeNodesTool aTool(aMesh.get(), MeshData_MergeSmoothAngle_90, -1);
  aTool.ScaleFactor = 1000.0;
  const Tri aTris[2] = {{{Vec3f(0.001f, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)}},
                        {{Vec3f(0.001f, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0)}}};
  for (const Tri& aTri : aTris)
  {
    for (int k = 0; k < 3; ++k)
    {
      aTool.TriangleNodes[k] = aTri.P[k];
    }
    ASSERT_TRUE(aTool.PushTriangle());
  }
  ASSERT_EQ(aMesh->Nodes.Length(), 4);
  EXPECT_FLOAT_EQ(aMesh->Nodes.Value(0).x(), 1.0f);
  EXPECT_FLOAT_EQ(aMesh->Nodes.Value(1).y(), 1000.0f);
  // (1, 0, 0) unscaled is a new key, though node 0 is stored at (1, 0, 0).
  EXPECT_EQ(aMesh->Elements.Value(1), Vec4i(0, 3, 1, -1));
  EXPECT_FLOAT_EQ(aMesh->Nodes.Value(3).x(), 1000.0f);
}

TEST(MeshData_MergeNodesTool, MemoryLimitRefusesWithMessage)
{
  MeshTestPrinterScope aScope;
  Handle(MeshData_Data) aMesh = new MeshData_Data();
  MeshData_MergeNodesTool aTool(aMesh.get(), MeshData_MergeSmoothAngle_0, -1);
  aTool.MemoryLimit = 360;
  for (int k = 0; k < 3; ++k)
  {
    aTool.TriangleNodes[k] = THE_FIRST.P[k];
  }
  EXPECT_TRUE(aTool.PushTriangle());
  EXPECT_TRUE(aScope.Printer->Entries.empty());
  // (3 + 1) * 120 = 480 is not below 360.
  EXPECT_FALSE(aTool.PushTriangle());
  EXPECT_EQ(aMesh->Nodes.Length(), 3);
  EXPECT_EQ(aMesh->Elements.Length(), 1);
  EXPECT_EQ(aTool.NbNodes, 3);
  ASSERT_EQ(aScope.Printer->Entries.size(), 1u);
  EXPECT_EQ(aScope.Printer->Entries[0].Gravity, Message_Fail);
  EXPECT_EQ(aScope.Printer->Entries[0].Text, "STL file contains more than 1 elements and 3 vertices\n"
                                             "which does not fit into 0 MiB limit.\n"
                                             "Mesh data will be truncated!");

  // The expected count is reported when larger than what was read.
  Handle(MeshData_Data) aMesh2 = new MeshData_Data();
  MeshData_MergeNodesTool aTool2(aMesh2.get(), MeshData_MergeSmoothAngle_90, 5000);
  aTool2.MemoryLimit = 0;
  EXPECT_FALSE(aTool2.PushTriangle());
  ASSERT_EQ(aScope.Printer->Entries.size(), 2u);
  EXPECT_EQ(aScope.Printer->Entries[1].Text.rfind("STL file contains more than 5000 elements and 0 vertices\n", 0), 0u);
  EXPECT_TRUE(aMesh2->Nodes.IsEmpty());
}

TEST(MeshData_MergeNodesTool, HugeExpectedCountFollowsTheLimit)
{
  // The lookup table is sized at the first push from the expected count but
  // never beyond what the memory limit allows; an absurd count must not try
  // to allocate billions of buckets.
  for (MeshData_MergeSmoothAngle aMode : {MeshData_MergeSmoothAngle_45, MeshData_MergeSmoothAngle_90})
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    MeshData_MergeNodesTool aTool(aMesh.get(), aMode, INT_MAX);
    aTool.MemoryLimit = 1 << 20;
    for (int k = 0; k < 3; ++k)
    {
      aTool.TriangleNodes[k] = THE_FIRST.P[k];
    }
    EXPECT_TRUE(aTool.PushTriangle());
    EXPECT_EQ(aMesh->Nodes.Length(), 3);
  }
}

TEST(MeshData_MergeNodesTool, MergeNodesOfShape)
{
  // Fewer than 3 nodes, or no element, or no triangulation: null.
  BRep_Builder aBuilder;
  {
    TopoDS_Compound aComp;
    aBuilder.MakeCompound(aComp);
    EXPECT_TRUE(MeshData_MergeNodesTool::MergeNodes(aComp, MeshData_MergeSmoothAngle_90).IsNull());
    aBuilder.Add(aComp, faceOf(triangulation({gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)}, {})));
    EXPECT_TRUE(MeshData_MergeNodesTool::MergeNodes(aComp, MeshData_MergeSmoothAngle_90).IsNull());
    aBuilder.Add(aComp, faceOf(triangulation({gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0)}, {})));
    EXPECT_TRUE(MeshData_MergeNodesTool::MergeNodes(aComp, MeshData_MergeSmoothAngle_90).IsNull());
  }

  const TopoDS_Face aSingle =
    faceOf(triangulation({gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0)}, {Poly_Triangle(1, 2, 3)}));
  Handle(MeshData_Data) aMerged = MeshData_MergeNodesTool::MergeNodes(aSingle, MeshData_MergeSmoothAngle_90);
  ASSERT_FALSE(aMerged.IsNull());
  EXPECT_EQ(aMerged->Nodes.Length(), 3);
  ASSERT_EQ(aMerged->Elements.Length(), 1);
  EXPECT_EQ(aMerged->Elements.Value(0), Vec4i(0, 1, 2, -1));
  EXPECT_EQ(aMerged->NbNodes(), 0); // base part set only when bound
  EXPECT_EQ(aMerged->Nodes.BlockSize(), 3);

  // A mesh face with a quad beside a plain face sharing its edge (1,0,0)-(1,1,0).
  Handle(MeshData_Data) aQuadMesh = new MeshData_Data();
  for (const Vec3f& aNode : {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(1, 1, 0), Vec3f(0, 1, 0)})
  {
    aQuadMesh->Nodes.Append(aNode);
  }
  aQuadMesh->Elements.Append(Vec4i(0, 1, 2, 3));
  TopoDS_Compound aComp;
  aBuilder.MakeCompound(aComp);
  aBuilder.Add(aComp, MeshData_Data::MakeFace(aQuadMesh));
  aBuilder.Add(aComp,
               faceOf(triangulation({gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(1, 1, 0)}, {Poly_Triangle(1, 2, 3)})));
  aMerged = MeshData_MergeNodesTool::MergeNodes(aComp, MeshData_MergeSmoothAngle_90);
  ASSERT_FALSE(aMerged.IsNull());
  EXPECT_EQ(aMerged->Nodes.Length(), 5);
  ASSERT_EQ(aMerged->Elements.Length(), 3);
  EXPECT_EQ(aMerged->Elements.Value(0), Vec4i(0, 1, 2, -1));
  EXPECT_EQ(aMerged->Elements.Value(1), Vec4i(0, 2, 3, -1));
  EXPECT_EQ(aMerged->Elements.Value(2), Vec4i(1, 4, 2, -1));
  EXPECT_EQ(aMerged->Elements.BlockSize(), 3);
}

TEST(MeshData_MergeNodesTool, MergeNodesPlacesFacesByLocationAndOrientation)
{
  gp_Trsf aShift;
  aShift.SetTranslation(gp_Vec(10, 0, 0));
  gp_Trsf aMirror;
  aMirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
  aMirror.SetTranslationPart(gp_Vec(0, 0, 5));
  Handle(MeshData_Data) aTriMesh = new MeshData_Data();
  for (const Vec3f& aNode : {Vec3f(0, 0, 1), Vec3f(1, 0, 1), Vec3f(0, 1, 1)})
  {
    aTriMesh->Nodes.Append(aNode);
  }
  aTriMesh->Elements.Append(Vec4i(0, 1, 2, -1));
  const TopoDS_Face aMeshFace = MeshData_Data::MakeFace(aTriMesh);
  const TopoDS_Face aPlainFace =
    faceOf(triangulation({gp_Pnt(0, 0, 1), gp_Pnt(1, 0, 1), gp_Pnt(0, 1, 1)}, {Poly_Triangle(1, 2, 3)}));
  struct Case
  {
    const char* Name;
    gp_Trsf Trsf;
    bool Reversed;
    Vec3f First;
    bool Flipped;
  };
  const Case aCases[] = {
    {"shifted", aShift, false, Vec3f(10, 0, 1), false},
    {"shifted reversed", aShift, true, Vec3f(10, 0, 1), true},
    {"mirrored", aMirror, false, Vec3f(0, 0, 4), true},
    {"mirrored reversed", aMirror, true, Vec3f(0, 0, 4), false},
  };
  for (const TopoDS_Face& aBase : {aMeshFace, aPlainFace})
  {
    for (const Case& aCase : aCases)
    {
      SCOPED_TRACE(testing::Message() << aCase.Name << (aBase.IsSame(aMeshFace) ? " mesh" : " plain"));
      TopoDS_Face aFace = TopoDS::Face(aBase.Moved(TopLoc_Location(aCase.Trsf), false));
      if (aCase.Reversed)
      {
        aFace.Reverse();
      }
      Handle(MeshData_Data) aMerged = MeshData_MergeNodesTool::MergeNodes(aFace, MeshData_MergeSmoothAngle_0);
      ASSERT_FALSE(aMerged.IsNull());
      ASSERT_EQ(aMerged->Nodes.Length(), 3);
      EXPECT_TRUE(aMerged->Nodes.Value(0) == aCase.First);
      // A flipped face pushes (a, c, b): node 1 is then the source's third.
      const Vec3f aSecond = aMerged->Nodes.Value(1) - aMerged->Nodes.Value(0);
      EXPECT_EQ(aSecond.y() != 0.0f, aCase.Flipped);
    }
  }
}
