#include "viewer/MeshAdaptorSensitive.h"

#include "support/ViewerTestKit.h"
#include "viewer/CafShapeOwner.h"

#include <gp_Ax1.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
  typedef MeshData_AdaptorVolumeData<MeshData_VolumeData::Tetrahedron> Tet;
  typedef MeshData_AdaptorVolumeData<MeshData_VolumeData::Pyramid> Pyr;
  typedef MeshData_AdaptorVolumeData<MeshData_VolumeData::Prism> Pri;
  typedef MeshData_AdaptorVolumeData<MeshData_VolumeData::Hexahedron> Hex;

  Handle(SelectMgr_EntityOwner) anyOwner() { return new CafShapeOwner(new CafLabel(), TopoDS_Shape(), 4); }

  template <class Adaptor>
  Handle(Select3D_SensitiveSet) sensitive(const Handle(MeshData_VolumeData)& theMesh,
                                          const gp_Trsf& theTrsf = gp_Trsf())
  {
    return new MeshAdaptorSensitive<Adaptor>(anyOwner(), MeshData_LocatedMesh(theMesh.get(), theTrsf, false),
                                             TopLoc_Location(theTrsf));
  }

  const gp_Dir kDown(0.0, 0.0, -1.0);
}

TEST(MeshAdaptorSensitive, RayHitsTheNearestElementFace)
{
  struct Case
  {
    const char* Name;
    std::function<Handle(Select3D_SensitiveSet)()> Make;
    int Size;
    gp_Pnt From;
    double Depth; // -1: miss
  };
  const Case aCases[] = {
    {"tetrahedron, slanted face", [] { return sensitive<Tet>(ViewerTestKit::Tetrahedron()); }, 4,
     gp_Pnt(0.2, 0.2, 10.0), 9.4},
    {"tetrahedron, miss", [] { return sensitive<Tet>(ViewerTestKit::Tetrahedron()); }, 4, gp_Pnt(0.8, 0.8, 10.0), -1.0},
    {"pyramid, side face", [] { return sensitive<Pyr>(ViewerTestKit::Pyramid()); }, 5, gp_Pnt(0.5, 0.25, 10.0), 9.5},
    {"prism, top triangle", [] { return sensitive<Pri>(ViewerTestKit::Prism()); }, 5, gp_Pnt(0.2, 0.2, 10.0), 9.0},
    {"hexahedra, top quad first half", [] { return sensitive<Hex>(ViewerTestKit::HexColumn(10)); }, 60,
     gp_Pnt(0.8, 0.2, 100.0), 90.0},
    {"hexahedra, top quad second half", [] { return sensitive<Hex>(ViewerTestKit::HexColumn(10)); }, 60,
     gp_Pnt(0.2, 0.8, 100.0), 90.0},
    {"hexahedra, miss", [] { return sensitive<Hex>(ViewerTestKit::HexColumn(10)); }, 60, gp_Pnt(1.5, 0.5, 100.0), -1.0},
    {"hexahedra of another type", [] { return sensitive<Tet>(ViewerTestKit::HexColumn(10)); }, 0,
     gp_Pnt(0.5, 0.5, 100.0), -1.0},
    {"surface mesh only",
     []
     {
       Handle(MeshData_Data) aSurface = ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, -1}});
       return Handle(Select3D_SensitiveSet)(new MeshAdaptorSensitive<Hex>(
         anyOwner(), MeshData_LocatedMesh(aSurface.get(), gp_Trsf(), false), TopLoc_Location()));
     },
     0, gp_Pnt(0.2, 0.2, 10.0), -1.0},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Handle(Select3D_SensitiveSet) aSet = aCase.Make();
    EXPECT_EQ(aCase.Size, aSet->Size());
    double aDepth = -1.0;
    const bool isHit = ViewerTestKit::PickRay(aSet, gp_Ax1(aCase.From, kDown), &aDepth);
    EXPECT_EQ(aCase.Depth >= 0.0, isHit);
    if (isHit)
    {
      EXPECT_NEAR(aCase.Depth, aDepth, 1e-5);
    }
  }
}

TEST(MeshAdaptorSensitive, LocationMovesPicksAndBox)
{
  Handle(Select3D_SensitiveSet) aSet =
    sensitive<Hex>(ViewerTestKit::HexColumn(2), ViewerTestKit::Translation(100.0, 0.0, 0.0).Transformation());
  EXPECT_TRUE(aSet->HasInitLocation());
  double aDepth = 0.0;
  EXPECT_TRUE(ViewerTestKit::PickRay(aSet, gp_Ax1(gp_Pnt(100.5, 0.5, 10.0), kDown), &aDepth));
  EXPECT_NEAR(8.0, aDepth, 1e-6);
  EXPECT_FALSE(ViewerTestKit::PickRay(aSet, gp_Ax1(gp_Pnt(0.5, 0.5, 10.0), kDown)));
  const Select3D_BndBox3d aBox = aSet->BoundingBox();
  EXPECT_NEAR(100.0, aBox.CornerMin().x(), 1e-9);
  EXPECT_NEAR(101.0, aBox.CornerMax().x(), 1e-9);
  EXPECT_NEAR(2.0, aBox.CornerMax().z(), 1e-9);
}

TEST(MeshAdaptorSensitive, CentreBoxesAndConnectedCopy)
{
  Handle(MeshData_VolumeData) aMesh = ViewerTestKit::HexColumn(2);
  Handle(MeshAdaptorSensitive<Hex>) aSet =
    new MeshAdaptorSensitive<Hex>(anyOwner(), MeshData_LocatedMesh(aMesh.get(), gp_Trsf(), false), TopLoc_Location());
  EXPECT_EQ(12, aSet->NbSubElements());
  // Every face of a unit cube at height h averages to the cube centre.
  EXPECT_TRUE(aSet->CenterOfGeometry().IsEqual(gp_Pnt(0.5, 0.5, 1.0), 1e-9));
  // Primitive 7 is face 1 (the top quad) of the second hexahedron.
  const Select3D_BndBox3d aBox = aSet->Box(7);
  EXPECT_NEAR(2.0, aBox.CornerMin().z(), 1e-9);
  EXPECT_NEAR(2.0, aBox.CornerMax().z(), 1e-9);
  EXPECT_NEAR(2.0, aSet->Center(7, 2), 1e-9);
  aSet->Swap(0, 7);
  EXPECT_NEAR(2.0, aSet->Box(0).CornerMax().z(), 1e-9);

  Handle(Select3D_SensitiveEntity) aCopy = aSet->GetConnected();
  ASSERT_FALSE(aCopy.IsNull());
  EXPECT_EQ(aSet->OwnerId(), aCopy->OwnerId());
  EXPECT_EQ(aSet->Size(), Handle(Select3D_SensitiveSet)::DownCast(aCopy)->Size());
  EXPECT_TRUE(ViewerTestKit::PickRay(aCopy, gp_Ax1(gp_Pnt(0.5, 0.5, 10.0), kDown)));
}

TEST(MeshAdaptorSensitive, BadNodesNeitherThrowNorHideTheRest)
{
  const float aNaN = std::numeric_limits<float>::quiet_NaN();
  const float anInf = std::numeric_limits<float>::infinity();
  Handle(MeshData_VolumeData) aMesh = ViewerTestKit::HexColumn(2);
  // The second hexahedron gets a NaN and an infinite node; a third refers
  // to a node that does not exist.
  aMesh->Nodes.ChangeValue(9) = MeshData_Data::Vec3f(aNaN, 0.0f, 2.0f);
  aMesh->Nodes.ChangeValue(10) = MeshData_Data::Vec3f(1.0f, anInf, 2.0f);
  MeshData_VolumeData::Hexahedron aBroken = aMesh->Hexahedra.Value(0);
  aBroken[5] = 1000;
  aMesh->Hexahedra.Append(aBroken);

  Handle(Select3D_SensitiveSet) aSet;
  ASSERT_NO_THROW(aSet = sensitive<Hex>(aMesh));
  const Select3D_BndBox3d aBox = aSet->BoundingBox();
  ASSERT_TRUE(aBox.IsValid());
  EXPECT_TRUE(std::isfinite(aBox.CornerMax().y()));
  EXPECT_TRUE(std::isfinite(aSet->CenterOfGeometry().X()));
  ASSERT_NO_THROW(aSet->BVH());
  double aDepth = 0.0;
  EXPECT_TRUE(ViewerTestKit::PickRay(aSet, gp_Ax1(gp_Pnt(0.5, 0.5, 10.0), kDown), &aDepth));
  // The top of the second hexahedron is broken: the first one's top is hit.
  EXPECT_NEAR(9.0, aDepth, 1e-6);
}
