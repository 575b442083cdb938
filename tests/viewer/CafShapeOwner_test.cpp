#include "viewer/CafShapeOwner.h"

#include "support/ViewerTestKit.h"
#include "viewer/CafShapeEmptySensitive.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax1.hxx>

#include <gtest/gtest.h>

TEST(CafShapeOwner, PriorityFollowsShapeType)
{
  const std::pair<TopAbs_ShapeEnum, int> aCases[] = {{TopAbs_COMPOUND, 4}, {TopAbs_COMPSOLID, 4}, {TopAbs_SOLID, 4},
                                                     {TopAbs_SHELL, 5},    {TopAbs_FACE, 6},      {TopAbs_WIRE, 7},
                                                     {TopAbs_EDGE, 8},     {TopAbs_VERTEX, 9}};
  for (const auto& aCase : aCases)
  {
    EXPECT_EQ(aCase.second, CafShapeOwner::PriorityOf(aCase.first)) << aCase.first;
  }

  const TopoDS_Shape anEdge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape();
  Handle(CafShapeOwner) anOwner = CafShapeOwner::Create(new CafLabel(), anEdge);
  ASSERT_FALSE(anOwner.IsNull());
  EXPECT_EQ(8, anOwner->Priority());
  EXPECT_TRUE(CafShapeOwner::Create(new CafLabel(), TopoDS_Shape()).IsNull());
}

TEST(CafShapeOwner, ShapeIsPlacedAtTheLabelLocation)
{
  Handle(CafLabel) aLabel = new CafLabel();
  aLabel->Location = ViewerTestKit::Translation(10.0, 0.0, 0.0);
  aLabel->Style.hasMeshProperties = true;
  const TopoDS_Shape aBox = ViewerTestKit::Box(2.0, 0.1).Moved(ViewerTestKit::Translation(0.0, 50.0, 0.0));

  Handle(CafShapeOwner) anOwner = new CafShapeOwner(aLabel, aBox, 4);
  EXPECT_EQ(aLabel, anOwner->label);
  EXPECT_TRUE(anOwner->shape.Location().IsEqual(aLabel->Location)); // replaced, not combined
  EXPECT_TRUE(anOwner->shape.IsPartner(aBox));
  EXPECT_EQ(12, anOwner->nbTriangles);
  EXPECT_TRUE(anOwner->hasMeshProperties);
  EXPECT_TRUE(anOwner->IsMutable());
  EXPECT_FALSE(anOwner->isShownAtDispatch);
  EXPECT_FALSE(anOwner->isSelectionDrawn);
  ASSERT_FALSE(anOwner->box.IsVoid());
  double aXmin, aYmin, aZmin, aXmax, aYmax, aZmax;
  anOwner->box.Get(aXmin, aYmin, aZmin, aXmax, aYmax, aZmax);
  EXPECT_NEAR(10.0, aXmin, 1e-6);
  EXPECT_NEAR(12.0, aXmax, 1e-6);
  EXPECT_NEAR(0.0, aYmin, 1e-6);

  // A mirrored instance is accepted.
  gp_Trsf aMirror;
  aMirror.SetMirror(gp::YOZ());
  aLabel->Location = TopLoc_Location(aMirror);
  EXPECT_NO_THROW(anOwner = new CafShapeOwner(aLabel, aBox, 4));
}

TEST(CafShapeOwner, StatisticsCountShownTriangles)
{
  Handle(MeshData_Data) aTriQuad =
    ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 4, -1}, {0, 1, 2, 3}});
  aTriQuad->Deflection(0.25);

  Handle(MeshData_VolumeData) aHex10 = ViewerTestKit::HexColumn(10);
  ViewerTestKit::MakeMesh({}, {{0, 1, 2, -1}}, aHex10); // one surface triangle
  Handle(MeshData_VolumeData) aMixed = ViewerTestKit::Tetrahedron();
  aMixed->Pyramids.Append(MeshData_VolumeData::Pyramid());
  aMixed->Prisms.Append(MeshData_VolumeData::Prism());

  struct Case
  {
    const char* Name;
    TopoDS_Shape Shape;
    CafShapeStats Expected;
  };
  const Case aCases[] = {
    {"null shape", TopoDS_Shape(), {0, 0, 0.0}},
    {"unmeshed box", ViewerTestKit::Box(1.0), {0, 0, 0.0}},
    {"meshed box", ViewerTestKit::Box(1.0, 0.1), {6, 12, 0.0}},
    {"triangle and quad", MeshData_Data::MakeFace(aTriQuad), {1, 3, 0.25}},
    {"10 hexahedra and a triangle", MeshData_Data::MakeFace(aHex10), {1, 121, 0.0}},
    {"tetrahedron, pyramid, prism", MeshData_Data::MakeFace(aMixed), {1, 4 + 6 + 8, 0.0}},
    {"plain triangulations",
     ViewerTestKit::Compound({ViewerTestKit::PlainFace(5, 0.5), ViewerTestKit::PlainFace(2, 0.75)}),
     {2, 7, 0.75}},
    {"empty plain triangulation", ViewerTestKit::PlainFace(0, 0.1), {1, 0, 0.1}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Handle(CafShapeOwner) anOwner = new CafShapeOwner(new CafLabel(), aCase.Shape, 4);
    CafShapeStats aStats;
    aStats.NbFaces = 99;
    anOwner->Statistics(aStats);
    EXPECT_EQ(aCase.Expected.NbFaces, aStats.NbFaces);
    EXPECT_EQ(aCase.Expected.NbTriangles, aStats.NbTriangles);
    EXPECT_EQ(aCase.Expected.NbTriangles, anOwner->nbTriangles);
    if (aCase.Expected.MaxDeflection > 0.0)
    {
      EXPECT_DOUBLE_EQ(aCase.Expected.MaxDeflection, aStats.MaxDeflection);
    }
  }
}

TEST(CafShapeOwner, ShapelessOwnerIsEmpty)
{
  Handle(CafShapeOwner) anOwner = new CafShapeOwner(new CafLabel(), TopoDS_Shape(), 6);
  EXPECT_TRUE(anOwner->shape.IsNull());
  EXPECT_TRUE(anOwner->box.IsVoid());
  EXPECT_EQ(0, anOwner->nbTriangles);
  EXPECT_EQ(6, anOwner->Priority());
}

TEST(CafShapeEmptySensitive, IsNeverHitAndTakesNoRoom)
{
  Handle(CafShapeOwner) anOwner = new CafShapeOwner(new CafLabel(), ViewerTestKit::Box(1.0, 0.1), 4);
  Handle(CafShapeEmptySensitive) aSensitive = new CafShapeEmptySensitive(anOwner);
  EXPECT_EQ(anOwner, aSensitive->OwnerId());
  EXPECT_EQ(0, aSensitive->NbSubElements());
  EXPECT_FALSE(aSensitive->BoundingBox().IsValid());
  EXPECT_TRUE(aSensitive->CenterOfGeometry().IsEqual(gp_Pnt(0, 0, 0), 0.0));
  EXPECT_FALSE(ViewerTestKit::PickRay(aSensitive, gp_Ax1(gp_Pnt(0.5, 0.5, 10), gp_Dir(0, 0, -1))));
  EXPECT_FALSE(ViewerTestKit::PickRay(aSensitive, gp_Ax1(gp_Pnt(0, 0, 10), gp_Dir(0, 0, -1))));
}
