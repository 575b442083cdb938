#include "viewer/CafLabel.h"

#include "mesh/MeshData_VolumeData.h"
#include "support/ViewerTestKit.h"

#include <TDF_Tool.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

namespace
{
  Handle(MeshData_Data) triangleMesh(const Handle(MeshData_Data)& theMesh = nullptr)
  {
    return ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, -1}}, theMesh);
  }

  //! The explorer node of a top-level label.
  CadDocumentNode nodeOf(const Handle(CadDocument)& theDoc, const TDF_Label& theLabel)
  {
    for (const CadDocumentNode& aNode : ViewerTestKit::Leaves(theDoc))
    {
      if (aNode.RefLabel == theLabel)
      {
        return aNode;
      }
    }
    ADD_FAILURE() << "label not explored";
    return CadDocumentNode();
  }
}

TEST(CafLabel, DefaultConstructedIsEmpty)
{
  Handle(CafLabel) aLabel = new CafLabel();
  EXPECT_TRUE(aLabel->Id.IsNull());
  EXPECT_TRUE(aLabel->Label.IsNull());
  EXPECT_TRUE(aLabel->Location.IsIdentity());
  EXPECT_FALSE(aLabel->Style.IsSetColorSurf());
  EXPECT_FALSE(aLabel->Style.IsSetColorCurv());
  EXPECT_TRUE(aLabel->Style.IsVisible());
  EXPECT_EQ(Graphic3d_NameOfMaterial_DEFAULT, aLabel->Style.material.Name());
  EXPECT_TRUE(aLabel->Style.texturePath.IsEmpty());
  EXPECT_FALSE(aLabel->Style.isDrawnSelected);
  EXPECT_TRUE(aLabel->Style.hasCollision);
  EXPECT_FALSE(aLabel->Style.hasMeshProperties);
  EXPECT_EQ(OcctPrsDataSource_Shape, aLabel->DataSource);
  EXPECT_STREQ("CafLabel", aLabel->DynamicType()->Name());
}

TEST(CafLabel, ExactPartTakesNodeAndFillsMissingColours)
{
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  const TDF_Label aPart = ViewerTestKit::AddPart(aDoc, ViewerTestKit::Box(1.0));
  aDoc->ColorTool()->SetColor(aPart, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorSurf);

  CadDocumentNode aNode = nodeOf(aDoc, aPart);
  aNode.Style.hasMeshProperties = true; // an exact part keeps the explorer's flag
  Handle(TCollection_HAsciiString) anId = new TCollection_HAsciiString("0:1:1:1.");
  Handle(CafLabel) aLabel = new CafLabel();
  const TopoDS_Shape aShape = aLabel->Fill(aNode, anId, aDoc->DefaultStyle());

  EXPECT_FALSE(aShape.IsNull());
  EXPECT_EQ(anId.get(), aLabel->Id.get()); // the tree item's own string object
  EXPECT_EQ(aPart, aLabel->Label);
  EXPECT_TRUE(aLabel->Location.IsEqual(aNode.Location));
  EXPECT_EQ(OcctPrsDataSource_Shape, aLabel->DataSource);
  EXPECT_EQ(Quantity_Color(Quantity_NOC_RED), aLabel->Style.GetColorSurf());
  EXPECT_TRUE(aLabel->Style.IsSetColorCurv());
  EXPECT_EQ(aDoc->DefaultStyle().GetColorCurv(), aLabel->Style.GetColorCurv());
  EXPECT_TRUE(aLabel->Style.hasMeshProperties);
}

TEST(CafLabel, AssemblyInstanceGetsReferredLabelAndLocation)
{
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  const Handle(XCAFDoc_ShapeTool) aTool = aDoc->ShapeTool();
  const TDF_Label aPart = ViewerTestKit::AddPart(aDoc, ViewerTestKit::Box(1.0));
  const TDF_Label anAsm = aTool->NewShape();
  aTool->AddComponent(anAsm, aPart, ViewerTestKit::Translation(5.0, 0.0, 0.0));
  aTool->UpdateAssemblies();

  const std::vector<CadDocumentNode> aLeaves = ViewerTestKit::Leaves(aDoc);
  ASSERT_EQ(1u, aLeaves.size());
  Handle(CafLabel) aLabel = new CafLabel();
  EXPECT_FALSE(aLabel->Fill(aLeaves[0], nullptr, aDoc->DefaultStyle()).IsNull());
  EXPECT_EQ(aPart, aLabel->Label);
  EXPECT_NEAR(5.0, aLabel->Location.Transformation().TranslationPart().X(), 1e-12);
  // No colours anywhere: both come from the document's default style.
  EXPECT_EQ(aDoc->DefaultStyle().GetColorSurfRGBA(), aLabel->Style.GetColorSurfRGBA());
  EXPECT_EQ(aDoc->DefaultStyle().GetColorCurv(), aLabel->Style.GetColorCurv());
}

TEST(CafLabel, LabelWithoutShapeGivesNoShape)
{
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  CadDocumentNode aNode;
  aNode.Label = aNode.RefLabel = aDoc->Document()->Main().FindChild(42, true);
  Handle(CafLabel) aLabel = new CafLabel();
  EXPECT_TRUE(aLabel->Fill(aNode, nullptr, aDoc->DefaultStyle()).IsNull());
  EXPECT_EQ(aNode.RefLabel, aLabel->Label);
  EXPECT_EQ(OcctPrsDataSource_Shape, aLabel->DataSource);
  EXPECT_TRUE(aLabel->Style.IsSetColorSurf());
}

TEST(CafLabel, MeshLabelTakesMeshMaterialTextureAndProperties)
{
  struct Case
  {
    const char* Name;
    bool IsVolume;
    int NbNodeProps;
    int NbElemProps;
    bool Coloured;
    OcctPrsDataSource Source;
    bool HasProps;
  };
  const Case aCases[] = {
    {"surface mesh, no colours", false, 0, 0, false, OcctPrsDataSource_Mesh, false},
    {"coloured surface mesh", false, 0, 0, true, OcctPrsDataSource_Mesh, false},
    {"volume mesh", true, 0, 0, false, OcctPrsDataSource_VolumeMesh, false},
    {"element property only", false, 0, 1, false, OcctPrsDataSource_Mesh, true},
    {"node property only", false, 1, 0, false, OcctPrsDataSource_Mesh, true},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Handle(MeshData_Data) aMesh = aCase.IsVolume ? triangleMesh(new MeshData_VolumeData()) : triangleMesh();
    aMesh->Material.MaterialAspect = Graphic3d_MaterialAspect(Graphic3d_NOM_GOLD);
    aMesh->Material.TexturePath = "textures/wood.png";
    for (int i = 0; i < aCase.NbNodeProps; ++i)
    {
      aMesh->NodeProperties.Append(new MeshData_ScalarProperty("t", MeshData_Property::Kind_Node));
    }
    for (int i = 0; i < aCase.NbElemProps; ++i)
    {
      aMesh->ElementProperties.Append(new MeshData_ScalarProperty("p", MeshData_Property::Kind_Element));
    }

    Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
    const TDF_Label aPart = ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(aMesh));
    if (aCase.Coloured)
    {
      aDoc->ColorTool()->SetColor(aPart, Quantity_Color(Quantity_NOC_BLUE), XCAFDoc_ColorSurf);
    }
    CadDocumentNode aNode = nodeOf(aDoc, aPart);
    aNode.Style.material = Graphic3d_MaterialAspect(Graphic3d_NOM_STEEL);
    aNode.Style.texturePath = "other.png";
    aNode.Style.hasMeshProperties = !aCase.HasProps; // replaced from the mesh

    Handle(CafLabel) aLabel = new CafLabel();
    EXPECT_FALSE(aLabel->Fill(aNode, nullptr, aDoc->DefaultStyle()).IsNull());
    EXPECT_EQ(aCase.Source, aLabel->DataSource);
    EXPECT_EQ(Graphic3d_NOM_GOLD, aLabel->Style.material.Name());
    EXPECT_STREQ("textures/wood.png", aLabel->Style.texturePath.ToCString());
    EXPECT_EQ(aCase.HasProps, aLabel->Style.hasMeshProperties);
    EXPECT_EQ(aCase.Coloured ? Quantity_Color(Quantity_NOC_BLUE) : aDoc->DefaultStyle().GetColorSurf(),
              aLabel->Style.GetColorSurf());
  }
}
