#include "viewer/CafShapePrs.h"

#include "support/PrsInspect.h"
#include "support/ViewerTestKit.h"
#include "viewer/CafShapeDrawer.h"
#include "viewer/OcctDisplayMode.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <Prs3d_IsoAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ColorTool.hxx>

#include <gtest/gtest.h>

namespace
{
  typedef ViewerTestKit::Scene<> Scene;

  //! A presentation of the given owners, all of one kind.
  Handle(CafShapePrs) makePrs(std::initializer_list<Handle(CafShapeOwner)> theOwners)
  {
    const Handle(CafShapeOwner)& aFirst = *theOwners.begin();
    Handle(CafShapePrs) aPrs =
      new CafShapePrs(aFirst->label->Style, aFirst->label->DataSource, CafShapePrs::CafSelMode_Geometry);
    for (const Handle(CafShapeOwner)& anOwner : theOwners)
    {
      EXPECT_TRUE(aPrs->AddEntity(anOwner));
    }
    return aPrs;
  }

  //! The style drawers, by the number of sub-shapes of their key.
  std::vector<Handle(CafShapeDrawer)> drawers(const CafShapePrs& thePrs)
  {
    std::vector<Handle(CafShapeDrawer)> aResult;
    for (AIS_DataMapOfShapeDrawer::Iterator anIter(thePrs.CustomAspectsMap()); anIter.More(); anIter.Next())
    {
      aResult.push_back(Handle(CafShapeDrawer)::DownCast(anIter.Value()));
    }
    return aResult;
  }

  Handle(MeshData_Data) triQuadMesh()
  {
    return ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                                   {{1, 4, 2, -1}, {0, 1, 2, 3}});
  }

  Handle(MeshData_Data) materialMesh(Graphic3d_NameOfMaterial theMaterial, const char* theTexture)
  {
    Handle(MeshData_Data) aMesh = triQuadMesh();
    aMesh->Material.MaterialAspect = Graphic3d_MaterialAspect(theMaterial);
    aMesh->Material.TexturePath = theTexture;
    return aMesh;
  }

  bool isBlack(const Handle(Graphic3d_Aspects)& theAspect)
  {
    return !theAspect.IsNull() && theAspect->ColorRGBA().GetRGB().IsEqual(Quantity_NOC_BLACK);
  }
}

TEST(CafShapePrs, AddAndRemoveEntities)
{
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  Handle(CafShapeOwner) aBox =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, ViewerTestKit::Box(1.0, 0.1)));
  Handle(CafShapeOwner) aMesh =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(triQuadMesh())));
  ASSERT_FALSE(aBox.IsNull());
  ASSERT_FALSE(aMesh.IsNull());

  Handle(CafShapePrs) aPrs =
    new CafShapePrs(aBox->label->Style, OcctPrsDataSource_Shape, CafShapePrs::CafSelMode_Geometry);
  EXPECT_EQ(CafShapePrs::CafSelMode_Geometry, aPrs->GlobalSelectionMode());
  EXPECT_TRUE(aPrs->ToDispatchStyles());
  EXPECT_FALSE(aPrs->AddEntity(Handle(CafShapeOwner)()));
  EXPECT_EQ(0, aPrs->Owners().Length());

  EXPECT_TRUE(aPrs->AddEntity(aBox));
  EXPECT_TRUE(aPrs->AddEntity(aMesh));
  EXPECT_EQ(2, aPrs->Owners().Length());
  EXPECT_EQ(12 + 3, aPrs->NbTriangles());
  EXPECT_EQ(aPrs.get(), aBox->Selectable().get());

  EXPECT_FALSE(aPrs->RemoveEntity(Handle(CafShapeOwner)()));
  EXPECT_FALSE(aPrs->RemoveEntity(new CafShapeOwner(new CafLabel(), TopoDS_Shape(), 4)));
  EXPECT_EQ(15, aPrs->NbTriangles());
  EXPECT_TRUE(aPrs->RemoveEntity(aBox));
  EXPECT_FALSE(aPrs->RemoveEntity(aBox));
  EXPECT_EQ(3, aPrs->NbTriangles());
  EXPECT_TRUE(aBox->Selectable().IsNull());
  EXPECT_EQ(aMesh, aPrs->Owners().First());

  // The owners hold a raw pointer back: a destroyed presentation clears it.
  aPrs.Nullify();
  EXPECT_TRUE(aMesh->Selectable().IsNull());

  Handle(CafShapePrs) anOwnerMode =
    new CafShapePrs(CafShapeStyle(), OcctPrsDataSource_Mesh, CafShapePrs::CafSelMode(-5));
  EXPECT_EQ(0, anOwnerMode->GlobalSelectionMode());
}

TEST(CafShapePrs, AcceptsTheSevenDisplayModes)
{
  Handle(CafShapePrs) aPrs =
    new CafShapePrs(CafShapeStyle(), OcctPrsDataSource_Shape, CafShapePrs::CafSelMode_Geometry);
  for (int aMode = -1; aMode <= DisplayMode_NB; ++aMode)
  {
    EXPECT_EQ(aMode >= 0 && aMode < DisplayMode_NB, bool(aPrs->AcceptDisplayMode(aMode))) << aMode;
  }
  EXPECT_TRUE(aPrs->GlobalSelOwner().IsNull());
}

TEST(CafShapePrs, StylesAreDispatchedIntoDrawers)
{
  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  const Handle(XCAFDoc_ColorTool) aColors = aDoc->ColorTool();

  // Two red boxes (one style), a blue box, and a hidden box.
  TDF_Label aRed1 = ViewerTestKit::AddPart(aDoc, ViewerTestKit::Box(1.0, 0.1));
  TDF_Label aRed2 = ViewerTestKit::AddPart(aDoc, ViewerTestKit::Box(2.0, 0.1));
  TDF_Label aBlue = ViewerTestKit::AddPart(aDoc, ViewerTestKit::Box(3.0, 0.1));
  TDF_Label aHidden = ViewerTestKit::AddPart(aDoc, ViewerTestKit::Box(4.0, 0.1));
  aColors->SetColor(aRed1, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorSurf);
  aColors->SetColor(aRed2, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorSurf);
  aColors->SetColor(aBlue, Quantity_Color(Quantity_NOC_BLUE), XCAFDoc_ColorSurf);
  Handle(CafShapeOwner) aHiddenOwner = ViewerTestKit::PartOwner(aDoc, aHidden);
  aHiddenOwner->label->Style.SetVisibility(false);

  Handle(CafShapePrs) aPrs = makePrs({ViewerTestKit::PartOwner(aDoc, aRed1), ViewerTestKit::PartOwner(aDoc, aRed2),
                                      ViewerTestKit::PartOwner(aDoc, aBlue), aHiddenOwner});
  aScene.Ctx->Display(aPrs, DisplayMode_SmoothShading, CafShapePrs::CafSelMode_Geometry, false);
  EXPECT_FALSE(aPrs->ToDispatchStyles());

  // The hidden box is left out of the compound but still counted.
  EXPECT_EQ(3, aPrs->Shape().NbChildren());
  EXPECT_EQ(4 * 12, aPrs->NbTriangles());
  EXPECT_TRUE(aHiddenOwner->isShownAtDispatch == false);
  EXPECT_TRUE(aPrs->Owners().First()->isShownAtDispatch);

  const std::vector<Handle(CafShapeDrawer)> aDrawers = drawers(*aPrs);
  ASSERT_EQ(2u, aDrawers.size());
  for (AIS_DataMapOfShapeDrawer::Iterator anIter(aPrs->CustomAspectsMap()); anIter.More(); anIter.Next())
  {
    const Handle(CafShapeDrawer) aDrawer = Handle(CafShapeDrawer)::DownCast(anIter.Value());
    ASSERT_FALSE(aDrawer.IsNull());
    if (aDrawer->style.GetColorSurf().IsEqual(Quantity_NOC_RED))
    {
      // Equal styles share one compound.
      EXPECT_EQ(TopAbs_COMPOUND, anIter.Key().ShapeType());
      EXPECT_EQ(2, anIter.Key().NbChildren());
    }
    else
    {
      // A single shape is the key itself, not a one-child compound.
      EXPECT_EQ(TopAbs_SOLID, anIter.Key().ShapeType());
      EXPECT_TRUE(aDrawer->style.GetColorSurf().IsEqual(Quantity_NOC_BLUE));
    }
    EXPECT_EQ(aPrs->Attributes(), aDrawer->Link());
  }

  // Shaded groups carry the style colours.
  bool hasRed = false, hasBlue = false;
  for (const PrsInspect::Group& aGroup : PrsInspect::Groups(*aPrs, DisplayMode_SmoothShading))
  {
    for (const PrsInspect::Array& anArray : aGroup.Arrays)
    {
      if (anArray.Type == Graphic3d_TOPA_TRIANGLES)
      {
        hasRed = hasRed || anArray.Aspect->InteriorColor().IsEqual(Quantity_NOC_RED);
        hasBlue = hasBlue || anArray.Aspect->InteriorColor().IsEqual(Quantity_NOC_BLUE);
      }
    }
  }
  EXPECT_TRUE(hasRed);
  EXPECT_TRUE(hasBlue);
}

TEST(CafShapePrs, FaceColoursGetTheirOwnDrawer)
{
  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  const TopoDS_Shape aBox = ViewerTestKit::Box(1.0, 0.1);
  const TDF_Label aPart = ViewerTestKit::AddPart(aDoc, aBox);
  const TopoDS_Shape aFace = TopExp_Explorer(aBox, TopAbs_FACE).Current();
  const TDF_Label aFaceLabel = aDoc->ShapeTool()->AddSubShape(aPart, aFace);
  ASSERT_FALSE(aFaceLabel.IsNull());
  aDoc->ColorTool()->SetColor(aFaceLabel, Quantity_Color(Quantity_NOC_GREEN), XCAFDoc_ColorSurf);

  Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(aDoc, aPart);
  anOwner->label->Location = ViewerTestKit::Translation(10.0, 0.0, 0.0);
  Handle(CafShapePrs) aPrs = makePrs({anOwner});
  aScene.Ctx->Display(aPrs, DisplayMode_Shading, CafShapePrs::CafSelMode_Geometry, false);

  const std::vector<Handle(CafShapeDrawer)> aDrawers = drawers(*aPrs);
  ASSERT_EQ(2u, aDrawers.size());
  bool hasFaceKey = false;
  for (AIS_DataMapOfShapeDrawer::Iterator anIter(aPrs->CustomAspectsMap()); anIter.More(); anIter.Next())
  {
    if (anIter.Key().ShapeType() == TopAbs_FACE)
    {
      hasFaceKey = true;
      EXPECT_TRUE(Handle(CafShapeDrawer)::DownCast(anIter.Value())->style.GetColorSurf().IsEqual(Quantity_NOC_GREEN));
      // The face sits where it sits in the placed box.
      bool isInBase = false;
      for (TopExp_Explorer aFaceIt(aPrs->Shape(), TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
      {
        isInBase = isInBase || aFaceIt.Current().IsSame(anIter.Key());
      }
      EXPECT_TRUE(isInBase);
    }
  }
  EXPECT_TRUE(hasFaceKey);

  int aNbGreen = 0, aNbTriangles = 0;
  for (const PrsInspect::Group& aGroup : PrsInspect::Groups(*aPrs, DisplayMode_Shading))
  {
    for (const PrsInspect::Array& anArray : aGroup.Arrays)
    {
      if (anArray.Type == Graphic3d_TOPA_TRIANGLES)
      {
        ++aNbTriangles;
        aNbGreen += anArray.Aspect->InteriorColor().IsEqual(Quantity_NOC_GREEN) ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(2, aNbTriangles);
  EXPECT_EQ(1, aNbGreen);
}

TEST(CafShapePrs, MeshMaterialsAndTexturesGetTheirOwnDrawers)
{
  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  // One label of four mesh faces: two of one material with different
  // images, one with the label's own material, one without material.
  const TopoDS_Shape aFaces = ViewerTestKit::Compound(
    {MeshData_Data::MakeFace(materialMesh(Graphic3d_NOM_GOLD, "a.png")),
     MeshData_Data::MakeFace(materialMesh(Graphic3d_NOM_GOLD, "b.png")),
     MeshData_Data::MakeFace(materialMesh(Graphic3d_NOM_SILVER, "")), MeshData_Data::MakeFace(triQuadMesh())});
  Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, aFaces));
  ASSERT_FALSE(anOwner.IsNull());
  // The label takes the first face's mesh material.
  EXPECT_EQ(OcctPrsDataSource_Mesh, anOwner->label->DataSource);
  anOwner->label->Style.material = Graphic3d_MaterialAspect(Graphic3d_NOM_SILVER);
  anOwner->label->Style.texturePath.Clear();

  Handle(CafShapePrs) aPrs = makePrs({anOwner});
  aScene.Ctx->Display(aPrs, DisplayMode_SmoothShading, CafShapePrs::CafSelMode_Geometry, false);

  std::vector<std::string> aTextures;
  int aNbGold = 0;
  for (const Handle(CafShapeDrawer)& aDrawer : drawers(*aPrs))
  {
    aTextures.push_back(aDrawer->style.texturePath.ToCString());
    if (aDrawer->style.material.RequestedName() == Graphic3d_NOM_GOLD)
    {
      ++aNbGold;
      const Quantity_Color aDiffuse = Graphic3d_MaterialAspect(Graphic3d_NOM_GOLD).DiffuseColor();
      EXPECT_TRUE(aDrawer->style.GetColorSurf().IsEqual(aDiffuse));
      EXPECT_TRUE(aDrawer->style.GetColorCurv().IsEqual(aDiffuse));
    }
  }
  // Gold/a.png, gold/b.png and the label style (silver face and plain face).
  EXPECT_EQ(3u, aTextures.size());
  EXPECT_EQ(2, aNbGold);
  EXPECT_EQ(1, std::count(aTextures.begin(), aTextures.end(), "a.png"));
  EXPECT_EQ(1, std::count(aTextures.begin(), aTextures.end(), "b.png"));
}

TEST(CafShapePrs, ExactShapeModes)
{
  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  const TopoDS_Shape aFreeEdge = BRepBuilderAPI_MakeEdge(gp_Pnt(5, 0, 0), gp_Pnt(6, 0, 0)).Shape();
  const TDF_Label aPart =
    ViewerTestKit::AddPart(aDoc, ViewerTestKit::Compound({ViewerTestKit::Box(1.0, 0.1), aFreeEdge}));
  aDoc->ColorTool()->SetColor(aPart, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorSurf);
  Handle(CafShapePrs) aPrs = makePrs({ViewerTestKit::PartOwner(aDoc, aPart)});
  aScene.Ctx->Display(aPrs, DisplayMode_Wireframe, CafShapePrs::CafSelMode_Geometry, false);
  for (int aMode = 1; aMode < DisplayMode_NB; ++aMode)
  {
    aScene.Ctx->MainPrsMgr()->Display(aPrs, aMode);
  }

  struct Expect
  {
    int Mode;
    int NbTriangleArrays;
    bool Indexed; // triangles carry indices (smooth fill)
    bool Closed;  // the shaded group is closed
    int NbBoundaryArrays;
  };
  const Expect aCases[] = {
    {DisplayMode_Wireframe, 0, false, false, 0},  {DisplayMode_MeshWireframe, 0, false, false, 0},
    {DisplayMode_Shading, 1, false, true, 0},     {DisplayMode_SmoothShading, 1, true, true, 0},
    {DisplayMode_EdgeShading, 1, true, true, 1},  {DisplayMode_Shrink, 1, false, false, 0},
    {DisplayMode_WireframeHLR, 1, true, true, 1},
  };
  for (const Expect& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Mode);
    const std::vector<PrsInspect::Group> aGroups = PrsInspect::Groups(*aPrs, aCase.Mode);
    ASSERT_FALSE(aGroups.empty());
    EXPECT_EQ(aCase.NbTriangleArrays, PrsInspect::Count(aGroups, Graphic3d_TOPA_TRIANGLES));
    bool hasBlackWire = false;
    for (const PrsInspect::Group& aGroup : aGroups)
    {
      for (const PrsInspect::Array& anArray : aGroup.Arrays)
      {
        if (anArray.Type == Graphic3d_TOPA_TRIANGLES)
        {
          EXPECT_EQ(aCase.Indexed, anArray.NbIndices > 0);
          EXPECT_EQ(aCase.Closed, aGroup.Closed);
          // Shaded groups keep their fill aspect beside the free edge.
          EXPECT_TRUE(anArray.Aspect->InteriorColor().IsEqual(Quantity_NOC_RED));
          EXPECT_EQ(aCase.Mode == DisplayMode_WireframeHLR ? Aspect_IS_HIDDENLINE : Aspect_IS_SOLID,
                    anArray.Aspect->InteriorStyle());
        }
        else if (aCase.Mode == DisplayMode_MeshWireframe)
        {
          // Triangulation edges in the isoline colour, which follows the face colour.
          EXPECT_EQ(Graphic3d_TOPA_SEGMENTS, anArray.Type);
          EXPECT_TRUE(anArray.Aspect->ColorRGBA().GetRGB().IsEqual(Quantity_NOC_RED));
        }
        else if (aCase.Mode == DisplayMode_Wireframe || aGroup.Count(Graphic3d_TOPA_TRIANGLES) == 0)
        {
          hasBlackWire = hasBlackWire || isBlack(anArray.Aspect);
          if (aCase.NbBoundaryArrays == 0 || aCase.Mode == DisplayMode_WireframeHLR)
          {
            EXPECT_TRUE(isBlack(anArray.Aspect));
          }
        }
      }
    }
    if (aCase.Mode != DisplayMode_MeshWireframe)
    {
      EXPECT_TRUE(hasBlackWire); // the free edge, or all edges in mode 0
    }
  }
  // Mode 1 draws the triangulation of every face: 5 edges per two-triangle face.
  const std::vector<PrsInspect::Group> aMode1 = PrsInspect::Groups(*aPrs, DisplayMode_MeshWireframe);
  ASSERT_EQ(1u, aMode1.size());
  ASSERT_EQ(1u, aMode1[0].Arrays.size());
  EXPECT_EQ(6 * 5 * 2, aMode1[0].Arrays[0].NbIndices);
}

TEST(CafShapePrs, MeshModes)
{
  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  // A triangle and a quad plus one free node; a volume mesh of two hexahedra.
  Handle(MeshData_Data) aSurface = triQuadMesh();
  ViewerTestKit::MakeMesh({{5, 5, 5}}, {}, aSurface);
  aSurface->InitFreeNodes();
  Handle(CafShapeOwner) aSurfaceOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(aSurface)));
  Handle(CafShapeOwner) aVolumeOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(ViewerTestKit::HexColumn(2))));
  ASSERT_EQ(OcctPrsDataSource_VolumeMesh, aVolumeOwner->label->DataSource);
  aScene.DefaultStyle->isClosed = true; // capping on: surface meshes draw closed groups

  Handle(CafShapePrs) aSurfacePrs = makePrs({aSurfaceOwner});
  Handle(CafShapePrs) aVolumePrs = makePrs({aVolumeOwner});
  for (const Handle(CafShapePrs)& aPrs : {aSurfacePrs, aVolumePrs})
  {
    aScene.Ctx->Display(aPrs, DisplayMode_Wireframe, CafShapePrs::CafSelMode_Geometry, false);
    for (int aMode = 1; aMode < DisplayMode_NB; ++aMode)
    {
      aScene.Ctx->MainPrsMgr()->Display(aPrs, aMode);
    }
  }

  struct Expect
  {
    int Mode;
    int NbTriangleVertices; // surface mesh, all triangle arrays (indexed: every node)
    bool Closed;            // surface mesh triangles' group
    int NbEdgeArrays;       // segment arrays beside the triangles
    int NbPointArrays;      // free nodes
  };
  const Expect aCases[] = {
    {DisplayMode_Wireframe, 0, false, 1, 0},   {DisplayMode_MeshWireframe, 0, false, 1, 0},
    {DisplayMode_Shading, 9, true, 0, 1},      {DisplayMode_SmoothShading, 6, true, 0, 1},
    {DisplayMode_EdgeShading, 6, true, 1, 1},  {DisplayMode_Shrink, 9, false, 0, 1},
    {DisplayMode_WireframeHLR, 6, true, 1, 1},
  };
  for (const Expect& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Mode);
    const std::vector<PrsInspect::Group> aGroups = PrsInspect::Groups(*aSurfacePrs, aCase.Mode);
    int aNbTriVertices = 0;
    for (const PrsInspect::Group& aGroup : aGroups)
    {
      for (const PrsInspect::Array& anArray : aGroup.Arrays)
      {
        if (anArray.Type == Graphic3d_TOPA_TRIANGLES)
        {
          aNbTriVertices += anArray.NbVertices;
          EXPECT_EQ(aCase.Closed, aGroup.Closed);
          EXPECT_TRUE(anArray.HasNormals);
        }
        else if (anArray.Type == Graphic3d_TOPA_SEGMENTS && aCase.Mode != DisplayMode_MeshWireframe
                 && aCase.Mode != DisplayMode_EdgeShading)
        {
          EXPECT_TRUE(isBlack(anArray.Aspect));
        }
        else if (anArray.Type == Graphic3d_TOPA_POINTS)
        {
          EXPECT_EQ(aScene.DefaultStyle->freeNodesAspect->Type(), anArray.Aspect->MarkerType());
        }
      }
    }
    EXPECT_EQ(aCase.NbTriangleVertices, aNbTriVertices);
    EXPECT_EQ(aCase.NbEdgeArrays, PrsInspect::Count(aGroups, Graphic3d_TOPA_SEGMENTS));
    EXPECT_EQ(aCase.NbPointArrays, PrsInspect::Count(aGroups, Graphic3d_TOPA_POINTS));

    // The volume mesh: its element faces in a closed volume group, except in
    // the shrink mode where they join the open group.
    const std::vector<PrsInspect::Group> aVolume = PrsInspect::Groups(*aVolumePrs, aCase.Mode);
    if (aCase.Mode >= DisplayMode_Shading)
    {
      ASSERT_EQ(1, PrsInspect::Count(aVolume, Graphic3d_TOPA_TRIANGLES));
      for (const PrsInspect::Group& aGroup : aVolume)
      {
        if (aGroup.Count(Graphic3d_TOPA_TRIANGLES) > 0)
        {
          EXPECT_EQ(aCase.Mode != DisplayMode_Shrink, aGroup.Closed);
        }
      }
    }
    else
    {
      EXPECT_EQ(0, PrsInspect::Count(aVolume, Graphic3d_TOPA_TRIANGLES));
      EXPECT_EQ(1, PrsInspect::Count(aVolume, Graphic3d_TOPA_SEGMENTS));
    }
  }

  // Mesh edges of a nodal colour scale over small presentations: one more,
  // yellow, segment group in the shaded modes.
  aScene.DefaultStyle->colorScaleProperty = new MeshData_ScalarProperty("pressure", MeshData_Property::Kind_Node);
  aSurfacePrs->SetToUpdate();
  aScene.Ctx->MainPrsMgr()->Update(aSurfacePrs, DisplayMode_SmoothShading);
  int aNbYellow = 0;
  for (const PrsInspect::Group& aGroup : PrsInspect::Groups(*aSurfacePrs, DisplayMode_SmoothShading))
  {
    for (const PrsInspect::Array& anArray : aGroup.Arrays)
    {
      aNbYellow +=
        anArray.Type == Graphic3d_TOPA_SEGMENTS && anArray.Aspect->ColorRGBA().GetRGB().IsEqual(Quantity_NOC_YELLOW)
          ? 1
          : 0;
    }
  }
  EXPECT_EQ(1, aNbYellow);
}

TEST(CafShapePrs, UpdatesRefreshInPlace)
{
  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  Handle(CafShapeOwner) anOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(triQuadMesh())));
  Handle(CafShapePrs) aPrs = makePrs({anOwner});
  aScene.Ctx->Display(aPrs, DisplayMode_SmoothShading, CafShapePrs::CafSelMode_Geometry, false);
  aScene.Ctx->MainPrsMgr()->Display(aPrs, DisplayMode_Shrink);

  const auto closedFlags = [&](int theMode)
  {
    std::vector<bool> aFlags;
    for (const PrsInspect::Group& aGroup : PrsInspect::Groups(*aPrs, theMode))
    {
      if (aGroup.Count(Graphic3d_TOPA_TRIANGLES) > 0)
      {
        aFlags.push_back(aGroup.Closed);
      }
    }
    return aFlags;
  };
  EXPECT_EQ(std::vector<bool>{false}, closedFlags(DisplayMode_SmoothShading));
  aScene.DefaultStyle->isClosed = true;
  aPrs->UpdateClosed();
  EXPECT_EQ(std::vector<bool>{true}, closedFlags(DisplayMode_SmoothShading));
  EXPECT_EQ(std::vector<bool>{false}, closedFlags(DisplayMode_Shrink)); // shrink stays open

  // Material and texture refreshes reach the drawers without a recompute.
  const std::vector<Handle(CafShapeDrawer)> aDrawers = drawers(*aPrs);
  ASSERT_EQ(1u, aDrawers.size());
  aScene.DefaultStyle->toUseStyleColors = false;
  aPrs->UpdateMaterial();
  EXPECT_TRUE(aDrawers[0]->ShadingAspect()->Aspect()->InteriorColor().IsEqual(
    aPrs->Attributes()->ShadingAspect()->Aspect()->FrontMaterial().DiffuseColor()));
  EXPECT_FALSE(aDrawers[0]->ShadingAspect()->Aspect()->ToMapTexture());
  aScene.DefaultStyle->colorScaleProperty = new MeshData_ScalarProperty("t", MeshData_Property::Kind_Node);
  aPrs->UpdateTextureMap();
  EXPECT_TRUE(aDrawers[0]->ShadingAspect()->Aspect()->ToMapTexture());
  EXPECT_EQ(aDrawers[0], drawers(*aPrs)[0]);
}

TEST(CafShapePrs, MeshWithoutElementsDrawsItsNodesOnlyWhenShaded)
{
  Scene aScene;
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  // Nodes only, free nodes never computed by the reader: a point cloud. The
  // shaded modes show its nodes; the wireframes have no edge to draw.
  Handle(MeshData_Data) aNodesOnly = ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {});
  Handle(CafShapeOwner) anOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(aNodesOnly)));
  Handle(CafShapePrs) aPrs = makePrs({anOwner});
  aScene.Ctx->Display(aPrs, DisplayMode_Wireframe, CafShapePrs::CafSelMode_Geometry, false);
  for (int aMode = 0; aMode < DisplayMode_NB; ++aMode)
  {
    SCOPED_TRACE("mode " + std::to_string(aMode));
    aScene.Ctx->MainPrsMgr()->Display(aPrs, aMode);
    const std::vector<PrsInspect::Group> aGroups = PrsInspect::Groups(*aPrs, aMode);
    const bool isWire = aMode == DisplayMode_Wireframe || aMode == DisplayMode_MeshWireframe;
    ASSERT_EQ(aGroups.size(), isWire ? 0u : 1u);
    if (!isWire)
    {
      ASSERT_EQ(aGroups[0].Arrays.size(), 1u);
      EXPECT_EQ(aGroups[0].Arrays[0].Type, Graphic3d_TOPA_POINTS);
      EXPECT_EQ(aGroups[0].Arrays[0].NbVertices, 3);
    }
  }
  EXPECT_TRUE(aPrs->Selection(CafShapePrs::CafSelMode_Geometry)->IsEmpty());
}
