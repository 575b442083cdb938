#include "meshprs/MeshSensitive.h"

#include "support/PickTools.h"

#include <Poly_Triangulation.hxx>
#include <Select3D_SensitiveTriangulation.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <gp_Ax2.hxx>
#include <gp_Quaternion.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
  typedef MeshData_Data::Vec3f Vec3f;
  typedef MeshData_Data::Vec4i Vec4i;

  Handle(SelectMgr_EntityOwner) newOwner() { return new SelectMgr_EntityOwner(); }

  // Quad (0,0)-(2,2) at z = 0 and a triangle to its right, one unit closer to the eye.
  Handle(MeshData_Data) quadAndTriangle()
  {
    return MakeMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {3, 0, 1}, {5, 0, 1}, {3, 2, 1}},
                    {{0, 1, 2, 3}, {4, 5, 6, -1}});
  }

  void expectBox(const Select3D_BndBox3d& theBox, const gp_XYZ& theMin, const gp_XYZ& theMax)
  {
    ASSERT_TRUE(theBox.IsValid());
    for (int anAxis = 0; anAxis < 3; ++anAxis)
    {
      EXPECT_NEAR(theBox.CornerMin()[anAxis], theMin.Coord(anAxis + 1), 1e-9) << "axis " << anAxis;
      EXPECT_NEAR(theBox.CornerMax()[anAxis], theMax.Coord(anAxis + 1), 1e-9) << "axis " << anAxis;
    }
  }
}

TEST(MeshSensitive, SetOfElementsWithBoxesCentresAndSwap)
{
  Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), quadAndTriangle(), TopLoc_Location());
  ASSERT_EQ(aSensitive->Size(), 2);
  EXPECT_EQ(aSensitive->NbSubElements(), 7);
  expectBox(aSensitive->Box(0), gp_XYZ(0, 0, 0), gp_XYZ(2, 2, 0));
  expectBox(aSensitive->Box(1), gp_XYZ(3, 0, 1), gp_XYZ(5, 2, 1));
  EXPECT_DOUBLE_EQ(aSensitive->Center(1, 0), 4.0);
  EXPECT_DOUBLE_EQ(aSensitive->Center(1, 2), 1.0);

  aSensitive->Swap(0, 1);
  expectBox(aSensitive->Box(0), gp_XYZ(3, 0, 1), gp_XYZ(5, 2, 1));
  expectBox(aSensitive->Box(1), gp_XYZ(0, 0, 0), gp_XYZ(2, 2, 0));
  EXPECT_DOUBLE_EQ(aSensitive->Center(1, 0), 1.0);

  expectBox(aSensitive->BoundingBox(), gp_XYZ(0, 0, 0), gp_XYZ(5, 2, 1));
  EXPECT_FALSE(aSensitive->HasInitLocation());
  // A location of the identity transformation places nothing either.
  EXPECT_FALSE(Handle(MeshSensitive)(new MeshSensitive(newOwner(), quadAndTriangle(), TopLoc_Location(gp_Trsf())))
                 ->HasInitLocation());
}

TEST(MeshSensitive, TypeIsNamedAfterTheClassUnderTheSensitiveSet)
{
  Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), quadAndTriangle(), TopLoc_Location());
  EXPECT_STREQ(aSensitive->DynamicType()->Name(), "MeshSensitive");
  EXPECT_EQ(aSensitive->DynamicType()->Parent(), STANDARD_TYPE(Select3D_SensitiveSet));
  EXPECT_TRUE(aSensitive->IsKind(STANDARD_TYPE(Select3D_SensitiveSet)));
}

TEST(MeshSensitive, RayPicksThroughEveryKindOfLocation)
{
  // A location of the identity transformation must be treated as none: the
  // axis selecting volume cannot be transformed by it.
  gp_Trsf aShift;
  aShift.SetTranslation(gp_Vec(0, 0, 5));
  struct Case
  {
    const char* name;
    TopLoc_Location loc;
    bool isLocated;
    double depth;
  };
  const Case aCases[] = {
    {"no location", TopLoc_Location(), false, 10.0},
    {"identity location", TopLoc_Location(gp_Trsf()), false, 10.0},
    {"translation", TopLoc_Location(aShift), true, 5.0},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), quadAndTriangle(), aCase.loc);
    EXPECT_EQ(bool(aSensitive->HasInitLocation()), aCase.isLocated);
    SelectMgr_SelectingVolumeManager aMgr;
    aMgr.InitAxisSelectingVolume(gp_Ax1(gp_Pnt(1.5, 0.5, 10.0), gp_Dir(0, 0, -1)));
    aMgr.BuildSelectingVolume();
    double aDepth = -1.0;
    bool isHit = false;
    ASSERT_NO_THROW(isHit = PickView::Matches(aSensitive, aMgr, &aDepth));
    EXPECT_TRUE(isHit);
    EXPECT_NEAR(aDepth, aCase.depth, 1e-6);
  }
}

TEST(MeshSensitive, CentreIsMeanOfTriangleCentroids)
{
  struct Case
  {
    const char* name;
    Handle(MeshData_Data) mesh;
    gp_Pnt centre;
  };
  const Case aCases[] = {
    {"triangle", MakeMesh({{0, 0, 0}, {3, 0, 0}, {0, 3, 3}}, {{0, 1, 2, -1}}), gp_Pnt(1, 1, 1)},
    // Split as (0,1,2) and (0,2,3): centroids (5/3, 1/3) and (1/3, 2/3); the node mean would be (1.25, 0.5).
    {"quad", MakeMesh({{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}), gp_Pnt(1, 0.5, 0)},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), aCase.mesh, TopLoc_Location());
    EXPECT_LT(aSensitive->CenterOfGeometry().Distance(aCase.centre), 1e-6);
  }
}

TEST(MeshSensitive, CentreOfManyFarCentroidsStaysAccurate)
{
  // 2 M triangles near x = 1000: a single-precision running sum drifts far from 1000.5.
  Handle(MeshData_Data) aMesh = new MeshData_Data();
  aMesh->Nodes.Append(Vec3f(1000.0f, 0.0f, 0.0f));
  aMesh->Nodes.Append(Vec3f(1001.0f, 0.0f, 0.0f));
  aMesh->Nodes.Append(Vec3f(1000.5f, 1.5f, 0.0f));
  for (int anIdx = 0; anIdx < 2000000; ++anIdx)
  {
    aMesh->Elements.Append(Vec4i(0, 1, 2, -1));
  }
  Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), aMesh, TopLoc_Location());
  EXPECT_NEAR(aSensitive->CenterOfGeometry().X(), 1000.5, 1e-3);
  EXPECT_NEAR(aSensitive->CenterOfGeometry().Y(), 0.5, 1e-3);
}

TEST(MeshSensitive, PointPicks)
{
  struct Case
  {
    const char* name;
    gp_Pnt at;
    bool isHit;
    double depthFromQuad;
  };
  const Case aCases[] = {
    {"quad first half", gp_Pnt(1.5, 0.5, 0), true, 0.0},     {"quad second half", gp_Pnt(0.5, 1.5, 0), true, 0.0},
    {"near quad diagonal", gp_Pnt(1.0, 1.02, 0), true, 0.0}, {"on quad diagonal", gp_Pnt(1.0, 1.0, 0), true, 0.0},
    {"triangle", gp_Pnt(3.5, 0.5, 1), true, -1.0},           {"beside the triangle", gp_Pnt(4.5, 1.5, 1), false, 0.0},
    {"between the two", gp_Pnt(2.5, 1.0, 0), false, 0.0},    {"beyond the mesh", gp_Pnt(-1.0, -1.0, 0), false, 0.0},
  };
  Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), quadAndTriangle(), TopLoc_Location());
  const PickView aView;
  double aQuadDepth = 0.0;
  ASSERT_TRUE(aView.PickPoint(aSensitive, gp_Pnt(1.5, 0.5, 0), &aQuadDepth));
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    double aDepth = -1.0;
    EXPECT_EQ(aView.PickPoint(aSensitive, aCase.at, &aDepth), aCase.isHit);
    if (aCase.isHit)
    {
      EXPECT_NEAR(aDepth - aQuadDepth, aCase.depthFromQuad, 1e-6);
    }
  }
}

TEST(MeshSensitive, RectangleSelection)
{
  struct Case
  {
    const char* name;
    gp_Pnt from;
    gp_Pnt to;
    bool overlap;
    bool isHit;
  };
  const Case aCases[] = {
    {"around all, inclusion", gp_Pnt(-1, -1, 0), gp_Pnt(6, 3, 0), false, true},
    // Inclusion takes the whole set, as OCCT's triangulation set does.
    {"around quad only, inclusion", gp_Pnt(-1, -1, 0), gp_Pnt(2.5, 3, 0), false, false},
    {"half the quad, inclusion", gp_Pnt(-1, -1, 0), gp_Pnt(1, 3, 0), false, false},
    {"half the quad, overlap", gp_Pnt(-1, -1, 0), gp_Pnt(1, 3, 0), true, true},
    {"inside the quad, overlap", gp_Pnt(0.5, 0.5, 0), gp_Pnt(1.5, 0.7, 0), true, true},
    {"empty corner, overlap", gp_Pnt(4.5, 1.5, 0), gp_Pnt(5.5, 2.5, 0), true, false},
  };
  Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), quadAndTriangle(), TopLoc_Location());
  const PickView aView;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    EXPECT_EQ(aView.PickBox(aSensitive, aCase.from, aCase.to, aCase.overlap), aCase.isHit);
  }
}

TEST(MeshSensitive, LocatedFaceIsPickedWhereItIsShown)
{
  gp_Trsf aTurned;
  aTurned.SetRotation(gp_Quaternion(gp_Vec(0, 0, 1), M_PI / 2.0));
  aTurned.SetTranslationPart(gp_Vec(10, 0, 0));
  gp_Trsf aPlaneMirror;
  aPlaneMirror.SetMirror(gp_Ax2(gp_Pnt(0, 2, 0), gp_Dir(1, 1, 0)));
  // Point mirrors about a centre other than the origin: made so, and as a
  // glTF node's translation and scale -1 make one.
  gp_Trsf aPointMirror;
  aPointMirror.SetMirror(gp_Pnt(-3, 1, 2));
  gp_Trsf aMovedThenScaled;
  aMovedThenScaled.SetTranslation(gp_Vec(0, 3, 6));
  aMovedThenScaled.SetScaleFactor(-1.0);
  const PickView aView;
  const gp_Pnt aLocal(3.5, 0.5, 1);
  for (const gp_Trsf& aTrsf : {aTurned, aPlaneMirror, aPointMirror, aMovedThenScaled})
  {
    SCOPED_TRACE(std::string("form ") + std::to_string(int(aTrsf.Form())));
    Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), quadAndTriangle(), TopLoc_Location(aTrsf));
    ASSERT_TRUE(aSensitive->HasInitLocation());
    EXPECT_TRUE(aView.PickPoint(aSensitive, aLocal.Transformed(aTrsf)));
    EXPECT_FALSE(aView.PickPoint(aSensitive, aLocal));
  }
  Handle(MeshSensitive) aTurnedSensitive = new MeshSensitive(newOwner(), quadAndTriangle(), TopLoc_Location(aTurned));
  EXPECT_TRUE(aView.PickBox(aTurnedSensitive, gp_Pnt(5, -1, 0), gp_Pnt(12, 6, 0), false));
}

TEST(MeshSensitive, BoundingBoxEnclosesTransformedLocalBox)
{
  // Nodes fill only half the local box; the rotated box comes from its corners.
  Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 1, 2, -1}});
  gp_Trsf aTrsf;
  aTrsf.SetRotation(gp_Quaternion(gp_Vec(0, 0, 1), M_PI / 4.0));
  Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), aMesh, TopLoc_Location(aTrsf));
  const double aHalfDiag = std::sqrt(2.0);
  expectBox(aSensitive->BoundingBox(), gp_XYZ(-aHalfDiag, 0, 0), gp_XYZ(aHalfDiag, 2 * aHalfDiag, 0));

  gp_GTrsf anInv = aSensitive->InvInitLocation();
  gp_XYZ aBack = gp_XYZ(1, 1, 0);
  aTrsf.Transforms(aBack);
  anInv.Transforms(aBack);
  EXPECT_LT((aBack - gp_XYZ(1, 1, 0)).Modulus(), 1e-12);
}

TEST(MeshSensitive, MeshWithoutElements)
{
  struct Case
  {
    const char* name;
    Handle(MeshData_Data) mesh;
    bool hasBox;
  };
  const Case aCases[] = {
    {"null mesh", Handle(MeshData_Data)(), false},
    {"no node", new MeshData_Data(), false},
    {"point cloud", MakeMesh({{1, 2, 3}, {4, 5, 6}}, {}), true},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), aCase.mesh, TopLoc_Location());
    EXPECT_EQ(aSensitive->Size(), 0);
    EXPECT_EQ(aSensitive->CenterOfGeometry().XYZ().Modulus(), 0.0);
    EXPECT_EQ(aSensitive->BoundingBox().IsValid(), aCase.hasBox);
    aSensitive->BVH();
    EXPECT_FALSE(PickView().PickPoint(aSensitive, gp_Pnt(1, 2, 3), nullptr, 4));
  }
}

TEST(MeshSensitive, ConnectedCopySharesOwnerMeshAndLocation)
{
  Handle(SelectMgr_EntityOwner) anOwner = newOwner();
  gp_Trsf aTrsf;
  aTrsf.SetTranslation(gp_Vec(0, 0, 5));
  Handle(MeshSensitive) aSensitive = new MeshSensitive(anOwner, quadAndTriangle(), TopLoc_Location(aTrsf));
  Handle(MeshSensitive) aCopy = Handle(MeshSensitive)::DownCast(aSensitive->GetConnected());
  ASSERT_FALSE(aCopy.IsNull());
  EXPECT_NE(aCopy, aSensitive);
  EXPECT_EQ(aCopy->OwnerId(), anOwner);
  EXPECT_EQ(aCopy->Mesh(), aSensitive->Mesh());
  EXPECT_TRUE(aCopy->HasInitLocation());
  EXPECT_TRUE(PickView().PickPoint(aCopy, gp_Pnt(3.5, 0.5, 6)));
}

TEST(MeshSensitive, AgreesWithOcctTriangulationOnCurvedMesh)
{
  // A wavy grid split into triangles; nodes exactly representable in float. The
  // big one is past the size from which the hierarchy is built on several threads.
  for (const int aNb : {12, 240})
  {
    SCOPED_TRACE(testing::Message() << aNb << " x " << aNb);
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    Handle(Poly_Triangulation) aPoly = new Poly_Triangulation((aNb + 1) * (aNb + 1), 2 * aNb * aNb, false);
    for (int j = 0; j <= aNb; ++j)
    {
      for (int i = 0; i <= aNb; ++i)
      {
        const Vec3f aNode(float(i - aNb / 2), float(j - aNb / 2), float(2.0 * std::sin(i * 0.5) * std::cos(j * 0.4)));
        aMesh->Nodes.Append(aNode);
        aPoly->SetNode(j * (aNb + 1) + i + 1, gp_Pnt(aNode.x(), aNode.y(), aNode.z()));
      }
    }
    int aTri = 1;
    for (int j = 0; j < aNb; ++j)
    {
      for (int i = 0; i < aNb; ++i)
      {
        const int a = j * (aNb + 1) + i, b = a + 1, c = a + aNb + 2, d = a + aNb + 1;
        aMesh->Elements.Append(Vec4i(a, b, c, -1));
        aMesh->Elements.Append(Vec4i(a, c, d, -1));
        aPoly->SetTriangle(aTri++, Poly_Triangle(a + 1, b + 1, c + 1));
        aPoly->SetTriangle(aTri++, Poly_Triangle(a + 1, c + 1, d + 1));
      }
    }

    gp_Trsf aTrsf;
    aTrsf.SetRotation(gp_Quaternion(gp_Vec(1, 1, 0), 0.3));
    for (const TopLoc_Location& aLoc : {TopLoc_Location(), TopLoc_Location(aTrsf)})
    {
      SCOPED_TRACE(aLoc.IsIdentity() ? "identity" : "rotated");
      Handle(MeshSensitive) aOurs = new MeshSensitive(newOwner(), aMesh, aLoc);
      Handle(Select3D_SensitiveTriangulation) aPeer =
        new Select3D_SensitiveTriangulation(newOwner(), aPoly, aLoc, true);
      const PickView aView(gp_Dir(0.3, -0.2, -1.0));
      int aNbHits = 0;
      for (double x = -7.0; x <= 7.0; x += 0.37)
      {
        for (double y = -7.0; y <= 7.0; y += 0.41)
        {
          const gp_Pnt aPnt(x, y, 0.0);
          double aOurDepth = 0.0, aPeerDepth = 0.0;
          const bool isOurs = aView.PickPoint(aOurs, aPnt, &aOurDepth);
          const bool isPeer = aView.PickPoint(aPeer, aPnt, &aPeerDepth);
          ASSERT_EQ(isOurs, isPeer) << x << " " << y;
          if (isOurs)
          {
            ++aNbHits;
            EXPECT_NEAR(aOurDepth, aPeerDepth, 1e-9) << x << " " << y;
          }
        }
      }
      EXPECT_GT(aNbHits, 100);
    }
  }
}

TEST(MeshSensitive, NonFiniteNodesNeverReportedAndDoNotSpoilTheRest)
{
  const float anInf = std::numeric_limits<float>::infinity();
  const float aNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* name;
    Vec3f bad;
  };
  const Case aCases[] = {
    {"infinite", Vec3f(anInf, 0.0f, 0.0f)},
    {"minus infinite", Vec3f(1.0f, -anInf, 0.0f)},
    {"nan", Vec3f(1.0f, 1.0f, aNaN)},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    // Quad and triangle as before, plus two triangles through the bad node 7.
    Handle(MeshData_Data) aMesh = quadAndTriangle();
    aMesh->Nodes.Append(aCase.bad);
    aMesh->Elements.Append(Vec4i(0, 1, 7, -1));
    aMesh->Elements.Append(Vec4i(7, 5, 6, 4));
    Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), aMesh, TopLoc_Location());
    aSensitive->BVH();

    expectBox(aSensitive->BoundingBox(), gp_XYZ(0, 0, 0), gp_XYZ(5, 2, 1));
    EXPECT_LT(aSensitive->CenterOfGeometry().Distance(gp_Pnt(0, 0, 0)), 10.0);
    for (int anIdx = 0; anIdx < aSensitive->Size(); ++anIdx)
    {
      const Select3D_BndBox3d aBox = aSensitive->Box(anIdx);
      ASSERT_TRUE(aBox.IsValid());
      for (int anAxis = 0; anAxis < 3; ++anAxis)
      {
        EXPECT_TRUE(std::isfinite(aBox.CornerMin()[anAxis]) && std::isfinite(aBox.CornerMax()[anAxis]));
      }
    }

    const PickView aView;
    EXPECT_TRUE(aView.PickPoint(aSensitive, gp_Pnt(1.5, 0.5, 0)));
    EXPECT_TRUE(aView.PickPoint(aSensitive, gp_Pnt(3.5, 0.5, 1)));
    EXPECT_FALSE(aView.PickPoint(aSensitive, gp_Pnt(-1, -1, 0)));
    EXPECT_TRUE(aView.PickBox(aSensitive, gp_Pnt(-1, -1, 0), gp_Pnt(6, 3, 0), false));

    // Only the elements through the bad node: nothing is ever reported.
    Handle(MeshData_Data) aBadOnly = quadAndTriangle();
    aBadOnly->Nodes.Append(aCase.bad);
    aBadOnly->Elements.Clear();
    aBadOnly->Elements.Append(Vec4i(0, 1, 7, -1));
    aBadOnly->Elements.Append(Vec4i(7, 5, 6, 4));
    Handle(MeshSensitive) aBadSensitive = new MeshSensitive(newOwner(), aBadOnly, TopLoc_Location());
    for (bool isOverlap : {true, false})
    {
      EXPECT_FALSE(aView.PickBox(aBadSensitive, gp_Pnt(-50, -50, 0), gp_Pnt(50, 50, 0), isOverlap));
    }
    EXPECT_FALSE(aView.PickPoint(aBadSensitive, gp_Pnt(1.0, 0.1, 0), nullptr, 3));
  }
}

TEST(MeshSensitive, ElementNamingMissingNodeIsNeverReported)
{
  Handle(MeshData_Data) aMesh = quadAndTriangle();
  aMesh->Elements.Append(Vec4i(0, 1, 99, -1));
  aMesh->Elements.Append(Vec4i(-3, 4, 5, 6));
  Handle(MeshSensitive) aSensitive = new MeshSensitive(newOwner(), aMesh, TopLoc_Location());
  ASSERT_NO_THROW(aSensitive->BVH());
  expectBox(aSensitive->BoundingBox(), gp_XYZ(0, 0, 0), gp_XYZ(5, 2, 1));
  const PickView aView;
  EXPECT_TRUE(aView.PickPoint(aSensitive, gp_Pnt(1.5, 0.5, 0)));
  EXPECT_TRUE(aView.PickPoint(aSensitive, gp_Pnt(3.5, 0.5, 1)));
  EXPECT_FALSE(aView.PickPoint(aSensitive, gp_Pnt(4.5, 1.5, 1)));
  EXPECT_TRUE(aView.PickBox(aSensitive, gp_Pnt(-1, -1, 0), gp_Pnt(6, 3, 0), false));
}

namespace
{
  // The set's hierarchy, for comparing trees.
  class TreeSensitive : public MeshSensitive
  {
  public:
    using MeshSensitive::MeshSensitive;
    const opencascade::handle<BVH_Tree<Standard_Real, 3>>& Tree() { return myContent.GetBVH(); }
  };
}

TEST(MeshSensitive, BigSetBuildsTheTreeOfOcctsLinearBuilder)
{
  // A waved grid of 2 x 240 x 240 triangles listed in a shuffled order, so
  // that sorting moves nearly every one; some share their Morton cell.
  const int aSide = 240;
  std::vector<Vec3f> aNodes;
  for (int aRow = 0; aRow <= aSide; ++aRow)
  {
    for (int aCol = 0; aCol <= aSide; ++aCol)
    {
      aNodes.emplace_back(float(aCol), float(aRow), float(std::sin(0.1 * aCol) * std::cos(0.07 * aRow)));
    }
  }
  std::vector<Vec4i> anElems;
  for (int aRow = 0; aRow < aSide; ++aRow)
  {
    for (int aCol = 0; aCol < aSide; ++aCol)
    {
      const int aCorner = aRow * (aSide + 1) + aCol;
      anElems.emplace_back(aCorner, aCorner + 1, aCorner + aSide + 2, -1);
      anElems.emplace_back(aCorner, aCorner + aSide + 2, aCorner + aSide + 1, -1);
    }
  }
  for (size_t anIdx = 0; anIdx < anElems.size(); ++anIdx)
  {
    std::swap(anElems[anIdx], anElems[(anIdx * 7919) % anElems.size()]);
  }
  const Handle(MeshData_Data) aMesh = new MeshData_Data();
  for (const Vec3f& aNode : aNodes)
  {
    aMesh->Nodes.Append(aNode);
  }
  for (const Vec4i& anElem : anElems)
  {
    aMesh->Elements.Append(anElem);
  }
  ASSERT_GE(aMesh->Elements.Length(), 100000);

  Handle(TreeSensitive) ours = new TreeSensitive(newOwner(), aMesh, TopLoc_Location());
  Handle(TreeSensitive) occt = new TreeSensitive(newOwner(), aMesh, TopLoc_Location());
  occt->SetBuilder(new BVH_LinearBuilder<Standard_Real, 3>(ours->GetLeafNodeSize()));
  ours->BVH();
  occt->BVH();

  // The same primitive at every place of the order...
  ASSERT_EQ(ours->Size(), occt->Size());
  for (int aPlace = 0; aPlace < ours->Size(); ++aPlace)
  {
    const Select3D_BndBox3d aBox = ours->Box(aPlace), anOcctBox = occt->Box(aPlace);
    ASSERT_TRUE(aBox.CornerMin() == anOcctBox.CornerMin() && aBox.CornerMax() == anOcctBox.CornerMax())
      << "place " << aPlace;
  }
  // ...and the same nodes with the same boxes.
  const opencascade::handle<BVH_Tree<Standard_Real, 3>>& aTree = ours->Tree();
  const opencascade::handle<BVH_Tree<Standard_Real, 3>>& anOcctTree = occt->Tree();
  ASSERT_EQ(aTree->Length(), anOcctTree->Length());
  EXPECT_GT(aTree->Length(), 1000);
  EXPECT_EQ(aTree->Depth(), anOcctTree->Depth());
  for (int aNode = 0; aNode < aTree->Length(); ++aNode)
  {
    ASSERT_EQ(aTree->NodeInfoBuffer()[aNode], anOcctTree->NodeInfoBuffer()[aNode]) << "node " << aNode;
    ASSERT_TRUE(aTree->MinPoint(aNode) == anOcctTree->MinPoint(aNode)) << "node " << aNode;
    ASSERT_TRUE(aTree->MaxPoint(aNode) == anOcctTree->MaxPoint(aNode)) << "node " << aNode;
  }
}
