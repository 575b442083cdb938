#include "viewer/OcctDefaultStyle.h"

#include "mesh/MeshData_ScalarProperty.h"

#include <Prs3d_ArrowAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <gtest/gtest.h>

TEST(OcctDefaultStyle, NewStyleHasViewerDefaults)
{
  Handle(OcctDefaultStyle) aStyle = new OcctDefaultStyle();
  ASSERT_FALSE(aStyle->textureFormats.IsNull());
  EXPECT_TRUE(aStyle->textureFormats->Map().IsEmpty());
  EXPECT_TRUE(aStyle->colorScaleProperty.IsNull());
  EXPECT_EQ(Aspect_TOM_PLUS, aStyle->freeNodesAspect->Type());
  EXPECT_EQ(Quantity_Color(Quantity_NOC_RED), aStyle->freeNodesAspect->Color());
  EXPECT_FLOAT_EQ(1.0f, aStyle->freeNodesAspect->Scale());
  EXPECT_EQ(Graphic3d_NOM_PLASTER, aStyle->material.Name());
  EXPECT_EQ(0, aStyle->textureAnisotropy);
  EXPECT_EQ(OcctDefaultStyle::MarkerStyle_Plus, aStyle->freeNodesStyle);
  EXPECT_EQ(100000, aStyle->meshEdgesLimit);
  EXPECT_EQ(5, aStyle->materialIndex);
  EXPECT_EQ(int(Graphic3d_NOM_PLASTER), aStyle->materialIndex);
  EXPECT_TRUE(aStyle->toUseStyleColors);
  EXPECT_FALSE(aStyle->toShowNodalAttributes);
  EXPECT_FALSE(aStyle->toBlendRgbaTextures);
  EXPECT_FALSE(aStyle->isClosed);
  EXPECT_FALSE(aStyle->isCappingOnly);

  const IMeshTools_Parameters& aMesh = aStyle->meshParameters;
  EXPECT_DOUBLE_EQ(0.1, aMesh.Angle);
  EXPECT_DOUBLE_EQ(0.001, aMesh.Deflection);
  EXPECT_DOUBLE_EQ(1e-7, aMesh.MinSize);
  EXPECT_FALSE(aMesh.InParallel);
  EXPECT_FALSE(aMesh.Relative);
  EXPECT_FALSE(aMesh.AdjustMinSize);
  EXPECT_TRUE(aMesh.InternalVerticesMode);
  EXPECT_TRUE(aMesh.ControlSurfaceDeflection);

  EXPECT_TRUE(aStyle->HasOwnShadingAspect());
  EXPECT_EQ(Quantity_Color(Quantity_NOC_GRAY80), aStyle->ShadingAspect()->Aspect()->InteriorColor());
  EXPECT_EQ(Quantity_Color(Quantity_NOC_GRAY80), aStyle->ShadingAspect()->Aspect()->BackInteriorColor());
  EXPECT_TRUE(aStyle->IsoOnTriangulation());
  EXPECT_EQ(Quantity_Color(Quantity_NOC_BLACK), aStyle->FaceBoundaryAspect()->Aspect()->Color());
  EXPECT_EQ(Aspect_TOL_SOLID, aStyle->FaceBoundaryAspect()->Aspect()->Type());
  EXPECT_FLOAT_EQ(1.0f, aStyle->FaceBoundaryAspect()->Aspect()->Width());
  EXPECT_FLOAT_EQ(2.0f, aStyle->ArrowAspect()->Aspect()->Width());
  EXPECT_DOUBLE_EQ(3.0, aStyle->ArrowAspect()->Length());
}

TEST(OcctDefaultStyle, SetFreeNodesStyleChangesMarkerOnlyForKnownStyles)
{
  struct Step
  {
    int Style;
    Aspect_TypeOfMarker Marker; // expected after this step
  };
  // Each row runs on the style left by the previous row.
  const Step aSteps[] = {
    {0, Aspect_TOM_PLUS}, {1, Aspect_TOM_POINT}, {2, Aspect_TOM_POINT}, // kept after 1
    {0, Aspect_TOM_PLUS}, {3, Aspect_TOM_PLUS},                         // unknown value: stored, marker kept
  };
  Handle(OcctDefaultStyle) aStyle = new OcctDefaultStyle();
  aStyle->freeNodesAspect->SetScale(2.5f);
  for (const Step& aStep : aSteps)
  {
    SCOPED_TRACE(aStep.Style);
    const float aScaleBefore = aStyle->freeNodesAspect->Scale();
    aStyle->SetFreeNodesStyle(OcctDefaultStyle::MarkerStyle(aStep.Style));
    EXPECT_EQ(aStep.Style, int(aStyle->freeNodesStyle));
    EXPECT_EQ(aStep.Marker, aStyle->freeNodesAspect->Type());
    EXPECT_FLOAT_EQ(aStep.Style <= 1 ? 1.0f : aScaleBefore, aStyle->freeNodesAspect->Scale());
  }
}

TEST(OcctDefaultStyle, MeshEdgesDrawnOnlyForNodalColourScaleWithinLimit)
{
  struct Case
  {
    const char* Name; // property name; nullptr: no property
    int Kind;
    int Count;
    int Limit;
    bool Expected;
  };
  const Case aCases[] = {
    {nullptr, MeshData_Property::Kind_Node, 10, 100000, false},
    {"intensity", MeshData_Property::Kind_Node, 10, 100000, false},
    {"pressure", MeshData_Property::Kind_Element, 10, 100000, false},
    {"pressure", MeshData_Property::Kind_Node, 100000, 100000, true},
    {"pressure", MeshData_Property::Kind_Node, 100001, 100000, false},
    {"pressure", MeshData_Property::Kind_Node, 50000000, -1, true},
    {"pressure", MeshData_Property::Kind_Node, 0, 0, true},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(std::string(aCase.Name ? aCase.Name : "(none)") + " " + std::to_string(aCase.Count) + "/"
                 + std::to_string(aCase.Limit));
    Handle(OcctDefaultStyle) aStyle = new OcctDefaultStyle();
    if (aCase.Name != nullptr)
    {
      aStyle->colorScaleProperty = new MeshData_ScalarProperty(aCase.Name, aCase.Kind);
    }
    EXPECT_EQ(aCase.Expected, aStyle->toDrawMeshEdges(aCase.Count, aCase.Limit));
  }
}
