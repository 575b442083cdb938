#include "viewer/CafShapePrs.h"

#include "common/OcctTranslators.h"
#include "meshprs/MeshBvhQueue.h"
#include "meshprs/MeshSensitive.h"
#include "support/ViewerTestKit.h"
#include "viewer/CafShapeEmptySensitive.h"
#include "viewer/MeshAdaptorSensitive.h"
#include "viewer/OcctDisplayMode.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Select3D_SensitiveTriangulation.hxx>
#include <SelectMgr_Selection.hxx>
#include <StdSelect_ViewerSelector3d.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <V3d_View.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <string>

namespace
{
  typedef ViewerTestKit::Scene<> Scene;

  //! Sensitive kinds of a selection, by type name.
  std::map<std::string, int> kinds(const Handle(SelectMgr_Selection)& theSelection)
  {
    std::map<std::string, int> aKinds;
    for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(theSelection->Entities());
         anIter.More(); anIter.Next())
    {
      const Handle(Select3D_SensitiveEntity)& anEntity = anIter.Value()->BaseSensitive();
      std::string aName = anEntity->DynamicType()->Name();
      if (dynamic_cast<MeshPrimitiveSet<MeshData_AdaptorVolumeData<MeshData_VolumeData::Tetrahedron>>*>(anEntity.get()))
      {
        aName = "tetrahedra";
      }
      else if (dynamic_cast<MeshPrimitiveSet<MeshData_AdaptorVolumeData<MeshData_VolumeData::Pyramid>>*>(
                 anEntity.get()))
      {
        aName = "pyramids";
      }
      else if (dynamic_cast<MeshPrimitiveSet<MeshData_AdaptorVolumeData<MeshData_VolumeData::Prism>>*>(anEntity.get()))
      {
        aName = "prisms";
      }
      else if (dynamic_cast<MeshPrimitiveSet<MeshData_AdaptorVolumeData<MeshData_VolumeData::Hexahedron>>*>(
                 anEntity.get()))
      {
        aName = "hexahedra";
      }
      ++aKinds[aName];
    }
    return aKinds;
  }

  Handle(CafShapePrs) displayed(Scene& theScene, std::initializer_list<Handle(CafShapeOwner)> theOwners,
                                CafShapePrs::CafSelMode theSelMode = CafShapePrs::CafSelMode_Geometry)
  {
    const Handle(CafShapeOwner)& aFirst = *theOwners.begin();
    Handle(CafShapePrs) aPrs = new CafShapePrs(aFirst->label->Style, aFirst->label->DataSource, theSelMode);
    for (const Handle(CafShapeOwner)& anOwner : theOwners)
    {
      aPrs->AddEntity(anOwner);
    }
    theScene.Ctx->Display(aPrs, DisplayMode_SmoothShading, theSelMode, false);
    return aPrs;
  }

  //! Owners hit along a ray by the active sensitives of the given
  //! presentations' global selection modes, nearest first, as the viewer
  //! selector would rank them.
  std::vector<Handle(SelectMgr_EntityOwner)> pick(std::initializer_list<Handle(CafShapePrs)> thePrs,
                                                  const gp_Ax1& theRay, gp_Pnt* theFirstPoint = nullptr)
  {
    std::multimap<double, Handle(SelectMgr_EntityOwner)> aHits;
    for (const Handle(CafShapePrs)& aPrs : thePrs)
    {
      const Handle(SelectMgr_Selection)& aSel = aPrs->Selection(aPrs->GlobalSelectionMode());
      for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(aSel->Entities()); anIter.More();
           anIter.Next())
      {
        double aDepth = 0.0;
        if (anIter.Value()->IsActiveForSelection()
            && ViewerTestKit::PickRay(anIter.Value()->BaseSensitive(), theRay, &aDepth))
        {
          aHits.emplace(aDepth, anIter.Value()->BaseSensitive()->OwnerId());
        }
      }
    }
    std::vector<Handle(SelectMgr_EntityOwner)> aPicked;
    for (const auto& aHit : aHits)
    {
      if (std::find(aPicked.begin(), aPicked.end(), aHit.second) == aPicked.end())
      {
        aPicked.push_back(aHit.second);
      }
    }
    if (theFirstPoint != nullptr && !aHits.empty())
    {
      *theFirstPoint = theRay.Location().Translated(gp_Vec(theRay.Direction()) * aHits.begin()->first);
    }
    return aPicked;
  }

  const gp_Dir kDown(0.0, 0.0, -1.0);

  //! A new owner of the same label placed elsewhere.
  Handle(CafShapeOwner) movedTo(const Handle(CafShapeOwner)& theOwner, double theX, double theY)
  {
    theOwner->label->Location = ViewerTestKit::Translation(theX, theY, 0.0);
    return new CafShapeOwner(theOwner->label, theOwner->shape, 4);
  }
}

TEST(CafShapePrsSelection, SensitivesPerModeAndSource)
{
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  Handle(MeshData_VolumeData) aVolume = ViewerTestKit::Tetrahedron();
  {
    // One of each element type over the same nodes, plus a surface triangle.
    MeshData_VolumeData::Pyramid aPyr;
    MeshData_VolumeData::Prism aPrism;
    MeshData_VolumeData::Hexahedron aHex;
    aVolume->Pyramids.Append(aPyr);
    aVolume->Prisms.Append(aPrism);
    aVolume->Hexahedra.Append(aHex);
    ViewerTestKit::MakeMesh({}, {{0, 1, 2, -1}}, aVolume);
  }
  Handle(MeshData_VolumeData) aVolumeOnly = ViewerTestKit::HexColumn(3);
  Handle(MeshData_Data) aNoElements = ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 1, 1}}, {});
  Handle(MeshData_Data) aSurface = ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, -1}});

  struct Case
  {
    const char* Name;
    TopoDS_Shape Shape;
    CafShapePrs::CafSelMode Mode;
    std::map<std::string, int> Kinds; // empty: none
  };
  const Case aCases[] = {
    {"surface mesh", MeshData_Data::MakeFace(aSurface), CafShapePrs::CafSelMode_Geometry, {{"MeshSensitive", 1}}},
    {"surface mesh, owner mode",
     MeshData_Data::MakeFace(aSurface),
     CafShapePrs::CafSelMode_Owner,
     {{"CafShapeEmptySensitive", 1}}},
    {"volume mesh with a surface",
     MeshData_Data::MakeFace(aVolume),
     CafShapePrs::CafSelMode_Geometry,
     {{"tetrahedra", 1}, {"pyramids", 1}, {"prisms", 1}, {"hexahedra", 1}, {"MeshSensitive", 1}}},
    {"volume mesh only", MeshData_Data::MakeFace(aVolumeOnly), CafShapePrs::CafSelMode_Geometry, {{"hexahedra", 1}}},
    {"mesh without elements", MeshData_Data::MakeFace(aNoElements), CafShapePrs::CafSelMode_Geometry, {}},
    {"mesh beside plain triangulations",
     ViewerTestKit::Compound(
       {MeshData_Data::MakeFace(aSurface), ViewerTestKit::PlainFace(1), ViewerTestKit::PlainFace(0)}),
     CafShapePrs::CafSelMode_Geometry,
     {{"MeshSensitive", 1}, {"Select3D_SensitiveTriangulation", 1}}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Scene aScene;
    Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, aCase.Shape));
    ASSERT_FALSE(anOwner.IsNull());
    ASSERT_NE(OcctPrsDataSource_Shape, anOwner->label->DataSource);
    Handle(CafShapePrs) aPrs = displayed(aScene, {anOwner}, aCase.Mode);
    ASSERT_FALSE(aPrs->Selection(aCase.Mode).IsNull());
    EXPECT_EQ(aCase.Kinds, kinds(aPrs->Selection(aCase.Mode)));
    for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(
           aPrs->Selection(aCase.Mode)->Entities());
         anIter.More(); anIter.Next())
    {
      EXPECT_EQ(anOwner, anIter.Value()->BaseSensitive()->OwnerId());
    }
  }

  // Exact shapes: OCCT's B-Rep sensitives; a shapeless owner: none.
  Scene aScene;
  Handle(CafShapeOwner) aBox =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, ViewerTestKit::Box(1.0, 0.1)));
  Handle(CafShapeOwner) aShapeless = new CafShapeOwner(new CafLabel(), TopoDS_Shape(), 4);
  Handle(CafShapePrs) aPrs = displayed(aScene, {aBox, aShapeless});
  const std::map<std::string, int> anExact = kinds(aPrs->Selection(CafShapePrs::CafSelMode_Geometry));
  // Faces through their triangulations, edges as curves.
  EXPECT_EQ(6, anExact.count("Select3D_SensitiveTriangulation") ? anExact.at("Select3D_SensitiveTriangulation") : 0);
  EXPECT_EQ(0u, anExact.count("MeshSensitive"));
  EXPECT_EQ(0u, anExact.count("CafShapeEmptySensitive"));
  for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(
         aPrs->Selection(CafShapePrs::CafSelMode_Geometry)->Entities());
       anIter.More(); anIter.Next())
  {
    EXPECT_EQ(aBox, anIter.Value()->BaseSensitive()->OwnerId());
  }
  aPrs->RecomputePrimitives(CafShapePrs::CafSelMode_Owner);
  EXPECT_EQ((std::map<std::string, int>{{"CafShapeEmptySensitive", 1}}),
            kinds(aPrs->Selection(CafShapePrs::CafSelMode_Owner)));
  // Other modes are OCCT's shape modes.
  aPrs->RecomputePrimitives(0);
  EXPECT_FALSE(aPrs->Selection(0).IsNull());
}

TEST(CafShapePrsSelection, BigSetsBuildTheirHierarchyAtOnce)
{
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  const std::pair<int, bool> aCases[] = {{16666, true}, {20000, false}};
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.first);
    Scene aScene;
    Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(
      aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(ViewerTestKit::HexColumn(aCase.first))));
    Handle(CafShapePrs) aPrs = displayed(aScene, {anOwner});
    const Handle(SelectMgr_Selection)& aSel = aPrs->Selection(CafShapePrs::CafSelMode_Geometry);
    ASSERT_EQ(1, aSel->Entities().Length());
    const Handle(Select3D_SensitiveEntity)& anEntity = aSel->Entities().First()->BaseSensitive();
    EXPECT_EQ(6 * aCase.first, Handle(Select3D_SensitiveSet)::DownCast(anEntity)->Size());
    EXPECT_EQ(aCase.second, bool(anEntity->ToBuildBVH()));
  }
}

TEST(CafShapePrsSelection, PickingFindsNearestShownParts)
{
  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  // Two hexahedral columns side by side, in one presentation; a box owner
  // in a presentation that is picked from outside only.
  Handle(MeshData_VolumeData) aLeft = ViewerTestKit::HexColumn(4);
  Handle(CafShapeOwner) aLeftOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(aLeft)));
  Handle(CafShapeOwner) aRightOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(ViewerTestKit::HexColumn(2))));
  aRightOwner = movedTo(aRightOwner, 5.0, 0.0);
  Handle(CafShapePrs) aPrs = displayed(aScene, {aLeftOwner, aRightOwner});
  Handle(CafShapeOwner) aBoxOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, ViewerTestKit::Box(1.0, 0.1)));
  aBoxOwner = movedTo(aBoxOwner, -5.0, 0.0);
  Handle(CafShapePrs) aBoxPrs = displayed(aScene, {aBoxOwner}, CafShapePrs::CafSelMode_Owner);

  gp_Pnt aPoint;
  std::vector<Handle(SelectMgr_EntityOwner)> aPicked =
    pick({aPrs, aBoxPrs}, gp_Ax1(gp_Pnt(0.3, 0.6, 50.0), kDown), &aPoint);
  ASSERT_EQ(1u, aPicked.size());
  EXPECT_EQ(aLeftOwner, aPicked[0]);
  EXPECT_NEAR(4.0, aPoint.Z(), 1e-6); // the top face of the topmost hexahedron
  aPicked = pick({aPrs, aBoxPrs}, gp_Ax1(gp_Pnt(5.7, 0.2, 50.0), kDown), &aPoint);
  ASSERT_EQ(1u, aPicked.size());
  EXPECT_EQ(aRightOwner, aPicked[0]);
  EXPECT_NEAR(2.0, aPoint.Z(), 1e-6);
  EXPECT_TRUE(pick({aPrs, aBoxPrs}, gp_Ax1(gp_Pnt(-4.5, 0.5, 50.0), kDown)).empty()); // owner mode: never hit

  // A hidden part stops being pickable; the other stays.
  aLeftOwner->label->Style.SetVisibility(false);
  aPrs->UpdateEntitySelectability();
  EXPECT_TRUE(pick({aPrs, aBoxPrs}, gp_Ax1(gp_Pnt(0.3, 0.6, 50.0), kDown)).empty());
  EXPECT_EQ(1u, pick({aPrs, aBoxPrs}, gp_Ax1(gp_Pnt(5.7, 0.2, 50.0), kDown)).size());
  aLeftOwner->label->Style.SetVisibility(true);
  aPrs->UpdateEntitySelectability();
  EXPECT_EQ(1u, pick({aPrs, aBoxPrs}, gp_Ax1(gp_Pnt(0.3, 0.6, 50.0), kDown)).size());
}

TEST(CafShapePrsSelection, NonFiniteNodesDoNotBreakOtherParts)
{
  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  const float aNaN = std::numeric_limits<float>::quiet_NaN();
  const float anInf = std::numeric_limits<float>::infinity();
  Handle(MeshData_Data) aBad =
    ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {aNaN, 0, 0}, {anInf, 1, 1}, {2, 2, 2}},
                            {{0, 1, 2, -1}, {3, 4, 5, -1}, {0, 3, 1, -1}});
  Handle(MeshData_VolumeData) aBadVolume = ViewerTestKit::HexColumn(1);
  aBadVolume->Nodes.ChangeValue(5) = MeshData_Data::Vec3f(aNaN, aNaN, aNaN);
  Handle(CafShapeOwner) aBadOwner;
  Handle(CafShapeOwner) aBadVolumeOwner;
  Handle(CafShapeOwner) aGoodOwner;
  ASSERT_NO_THROW(aBadOwner =
                    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(aBad))));
  ASSERT_NO_THROW(aBadVolumeOwner =
                    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(aBadVolume))));
  aGoodOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(ViewerTestKit::HexColumn(1))));
  aGoodOwner = movedTo(aGoodOwner, 10.0, 0.0);

  Handle(CafShapePrs) aPrs;
  ASSERT_NO_THROW(aPrs = displayed(aScene, {aBadOwner, aGoodOwner}));
  Handle(CafShapePrs) aVolumePrs;
  ASSERT_NO_THROW(aVolumePrs = displayed(aScene, {aBadVolumeOwner}));
  for (int aMode = 0; aMode < DisplayMode_NB; ++aMode)
  {
    EXPECT_NO_THROW(aScene.Ctx->MainPrsMgr()->Display(aPrs, aMode)) << aMode;
    EXPECT_NO_THROW(aScene.Ctx->MainPrsMgr()->Display(aVolumePrs, aMode)) << aMode;
  }
  for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(
         aPrs->Selection(CafShapePrs::CafSelMode_Geometry)->Entities());
       anIter.More(); anIter.Next())
  {
    EXPECT_NO_THROW(anIter.Value()->BaseSensitive()->BVH());
  }
  EXPECT_EQ(1u, pick({aPrs, aVolumePrs}, gp_Ax1(gp_Pnt(10.5, 0.5, 50.0), kDown)).size());
  std::vector<Handle(SelectMgr_EntityOwner)> aPicked;
  EXPECT_NO_THROW(aPicked = pick({aPrs}, gp_Ax1(gp_Pnt(0.2, 0.2, 50.0), kDown)));
  ASSERT_EQ(1u, aPicked.size());
  EXPECT_EQ(aBadOwner, aPicked[0]);
  // The hexahedron's faces without the NaN node still pick: its bottom.
  gp_Pnt aPoint;
  EXPECT_NO_THROW(aPicked = pick({aVolumePrs}, gp_Ax1(gp_Pnt(0.2, 0.2, 50.0), kDown), &aPoint));
  ASSERT_EQ(1u, aPicked.size());
  EXPECT_NEAR(0.0, aPoint.Z(), 1e-6);
}

TEST(CafShapePrsSelection, StepModelSmoke)
{
  const char* aPath = "/usr/share/opencascade/data/step/screw.step";
  if (!std::ifstream(aPath).good())
  {
    GTEST_SKIP() << "occt-misc sample files are not installed";
  }
  OcctTranslators::InitStep();
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  STEPCAFControl_Reader aReader;
  aReader.SetColorMode(true);
  aReader.SetNameMode(true);
  ASSERT_EQ(IFSelect_RetDone, aReader.ReadFile(aPath));
  Handle(TDocStd_Document) aXcafDoc = aDoc->Document();
  ASSERT_TRUE(aReader.Transfer(aXcafDoc));

  Scene aScene;
  int aNbOwners = 0;
  for (const CadDocumentNode& aNode : ViewerTestKit::Leaves(aDoc))
  {
    Handle(CafLabel) aLabel = new CafLabel();
    const TopoDS_Shape aShape = aLabel->Fill(aNode, nullptr, aDoc->DefaultStyle());
    if (aShape.IsNull())
    {
      continue;
    }
    BRepMesh_IncrementalMesh(aShape, 0.5);
    Handle(CafShapeOwner) anOwner = CafShapeOwner::Create(aLabel, aShape);
    Handle(CafShapePrs) aPrs = displayed(aScene, {anOwner});
    for (int aMode = 0; aMode < DisplayMode_NB; ++aMode)
    {
      ASSERT_NO_THROW(aScene.Ctx->MainPrsMgr()->Display(aPrs, aMode));
      EXPECT_GT(aPrs->Presentations().Size(), 0);
    }
    EXPECT_GT(anOwner->nbTriangles, 0);
    EXPECT_FALSE(aPrs->Selection(CafShapePrs::CafSelMode_Geometry)->IsEmpty());
    ++aNbOwners;
  }
  EXPECT_GT(aNbOwners, 0);
}

// With deferred picking hierarchies (the program's mode) a big mesh part is
// found by a pick made right after it is shown, before any worker built its
// hierarchy; the pick leaves the build to the worker.
TEST(CafShapePrsSelection, PickRightAfterLoadFindsABigMeshPart)
{
  struct Deferring
  {
    Deferring() { MeshBvhQueue::SetDeferring(true); }
    ~Deferring()
    {
      MeshBvhQueue::Release();
      MeshBvhQueue::WaitReleased();
      MeshBvhQueue::SetDeferring(false);
    }
  } aDeferring;

  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  // 320 x 320 unit quads in the plane z = 2: above the size that is deferred.
  const int aSide = 320;
  Handle(MeshData_Data) aGrid = new MeshData_Data();
  for (int aY = 0; aY <= aSide; ++aY)
  {
    for (int aX = 0; aX <= aSide; ++aX)
    {
      aGrid->Nodes.Append(MeshData_Data::Vec3f(float(aX), float(aY), 2.0f));
    }
  }
  for (int aY = 0; aY < aSide; ++aY)
  {
    for (int aX = 0; aX < aSide; ++aX)
    {
      const int aFirst = aY * (aSide + 1) + aX;
      aGrid->Elements.Append(MeshData_Data::Vec4i(aFirst, aFirst + 1, aFirst + aSide + 2, aFirst + aSide + 1));
    }
  }
  Handle(CafShapeOwner) anOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(aGrid)));
  Handle(CafShapePrs) aPrs = displayed(aScene, {anOwner});

  const Handle(SelectMgr_Selection)& aSel = aPrs->Selection(aPrs->GlobalSelectionMode());
  ASSERT_EQ(1, aSel->Entities().Length());
  const Handle(Select3D_SensitiveEntity)& aSet = aSel->Entities().First()->BaseSensitive();
  EXPECT_TRUE(aSet->ToBuildBVH()) << "the hierarchy waits for the model to be drawn";
  EXPECT_EQ(1, MeshBvhQueue::NbPending());

  gp_Pnt aPoint;
  std::vector<Handle(SelectMgr_EntityOwner)> aPicked = pick({aPrs}, gp_Ax1(gp_Pnt(123.4, 234.5, 50.0), kDown), &aPoint);
  ASSERT_EQ(1u, aPicked.size());
  EXPECT_EQ(anOwner, aPicked[0]);
  EXPECT_NEAR(2.0, aPoint.Z(), 1e-6);
  EXPECT_TRUE(aSet->ToBuildBVH());
  EXPECT_TRUE(pick({aPrs}, gp_Ax1(gp_Pnt(-5.0, 5.0, 50.0), kDown)).empty());
}
