#include "viewer/OcctHighlightStyle.h"

#include "support/ViewerTestKit.h"

#include <Prs3d_IsoAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <gtest/gtest.h>

namespace
{
  void expectColor(const Quantity_Color& theExpected, const Quantity_Color& theActual)
  {
    EXPECT_TRUE(theExpected.IsEqual(theActual))
      << "expected " << theExpected.Red() << " " << theExpected.Green() << " " << theExpected.Blue() << ", got "
      << theActual.Red() << " " << theActual.Green() << " " << theActual.Blue();
  }

  //! The colours the aspects were last derived from all equal theColor.
  void expectAspectsColored(OcctHighlightStyle& theStyle, const Quantity_Color& theColor)
  {
    const Handle(Graphic3d_AspectFillArea3d)& aFill = theStyle.ShadingAspect()->Aspect();
    expectColor(theColor, aFill->InteriorColor());
    expectColor(theColor, aFill->EdgeColor());
    expectColor(theColor, theStyle.LineAspect()->Aspect()->Color());
    expectColor(theColor, theStyle.WireAspect()->Aspect()->Color());
    expectColor(theColor, theStyle.UIsoAspect()->Aspect()->Color());
    expectColor(theColor, theStyle.VIsoAspect()->Aspect()->Color());
  }
}

TEST(OcctHighlightStyle, ConstructionSetsLayerLinkAndAspects)
{
  Handle(OcctDefaultStyle) aDef = new OcctDefaultStyle();
  for (bool isDynamic : {true, false})
  {
    SCOPED_TRACE(isDynamic ? "dynamic" : "selection");
    Handle(OcctHighlightStyle) aStyle = new OcctHighlightStyle(aDef, isDynamic);
    EXPECT_EQ(aDef, aStyle->Link());
    EXPECT_EQ(-1, aStyle->DisplayMode());
    EXPECT_EQ(isDynamic ? Graphic3d_ZLayerId_Top : Graphic3d_ZLayerId_UNKNOWN, aStyle->ZLayer());
    EXPECT_EQ(Aspect_TOHM_COLOR, aStyle->Method());
    EXPECT_FALSE(aStyle->FaceBoundaryDraw());
    // One line aspect for lines, wires and boundaries; one isoline aspect for U and V.
    EXPECT_EQ(aStyle->LineAspect(), aStyle->WireAspect());
    EXPECT_EQ(aStyle->LineAspect(), aStyle->FreeBoundaryAspect());
    EXPECT_EQ(aStyle->LineAspect(), aStyle->UnFreeBoundaryAspect());
    EXPECT_EQ(aStyle->UIsoAspect(), aStyle->VIsoAspect());
    EXPECT_EQ(Graphic3d_NOM_PLASTIC, aStyle->ShadingAspect()->Aspect()->FrontMaterial().Name());
    EXPECT_EQ(isDynamic, aStyle->BasicFillAreaAspect() == aStyle->ShadingAspect()->Aspect());

    const Quantity_Color aBasic =
      isDynamic ? Quantity_Color(196.0, 1.0, 0.651, Quantity_TOC_HLS) : Quantity_Color(Quantity_NOC_GRAY80);
    expectColor(aBasic, aStyle->Color());
    expectAspectsColored(*aStyle, aBasic);
  }
}

TEST(OcctHighlightStyle, DynamicColourIsLightBlueInScreenValues)
{
  Handle(OcctHighlightStyle) aStyle = new OcctHighlightStyle(new OcctDefaultStyle(), true);
  const std::array<double, 3> aRgb = ViewerTestKit::Srgb(aStyle->Color());
  EXPECT_NEAR(0.349, aRgb[0], 1e-3);
  EXPECT_NEAR(0.826, aRgb[1], 1e-3);
  EXPECT_NEAR(1.0, aRgb[2], 1e-3);
}

TEST(OcctHighlightStyle, AlphaAndTransparencyFollowTheLayer)
{
  struct Case
  {
    Graphic3d_ZLayerId Layer;
    float Alpha;
  };
  const Case aCases[] = {
    {Graphic3d_ZLayerId_UNKNOWN, 0.4f}, {Graphic3d_ZLayerId_Topmost, 0.7f}, {Graphic3d_ZLayerId_Top, 0.4f},
    {Graphic3d_ZLayerId_Default, 0.4f}, {Graphic3d_ZLayerId_Topmost, 0.7f},
  };
  Handle(OcctHighlightStyle) aStyle = new OcctHighlightStyle(new OcctDefaultStyle(), false);
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Layer);
    aStyle->SetZLayer(aCase.Layer);
    EXPECT_EQ(aCase.Layer, aStyle->ZLayer());
    EXPECT_NEAR(aCase.Alpha, aStyle->ColorRGBA().Alpha(), 1e-6);
    EXPECT_NEAR(1.0f - aCase.Alpha, aStyle->Transparency(), 1e-6);
    const Graphic3d_MaterialAspect& aMat = aStyle->ShadingAspect()->Aspect()->FrontMaterial();
    EXPECT_NEAR(1.0f - aCase.Alpha, aMat.Transparency(), 1e-6);
    EXPECT_NEAR(1.0f - aCase.Alpha, aStyle->ShadingAspect()->Aspect()->BackMaterial().Transparency(), 1e-6);
  }
}

TEST(OcctHighlightStyle, OnlyALayerChangeRederivesTheAspects)
{
  Handle(OcctDefaultStyle) aDef = new OcctDefaultStyle();

  // Selection style: a new basic colour is not applied by an unchanged layer.
  Handle(OcctHighlightStyle) aSel = new OcctHighlightStyle(aDef, false);
  aSel->SetColor(Quantity_NOC_WHITE);
  aSel->SetZLayer(Graphic3d_ZLayerId_UNKNOWN);
  expectAspectsColored(*aSel, Quantity_NOC_GRAY80);
  EXPECT_NEAR(0.4f, aSel->ColorRGBA().Alpha(), 1e-6);
  aSel->SetZLayer(Graphic3d_ZLayerId_Topmost);
  expectAspectsColored(*aSel, Quantity_NOC_WHITE);

  // Dynamic style: cyan is set when the context is made; the HLS colour stays
  // until the layer changes.
  Handle(OcctHighlightStyle) aDyn = new OcctHighlightStyle(aDef, true);
  aDyn->SetColor(Quantity_NOC_CYAN1);
  const Quantity_Color aHls(196.0, 1.0, 0.651, Quantity_TOC_HLS);
  expectAspectsColored(*aDyn, aHls);
  aDyn->SetZLayer(Graphic3d_ZLayerId_Top);
  expectAspectsColored(*aDyn, aHls);
  aDyn->SetZLayer(Graphic3d_ZLayerId_Topmost);
  expectAspectsColored(*aDyn, Quantity_NOC_CYAN1);
  EXPECT_NEAR(0.7f, aDyn->ColorRGBA().Alpha(), 1e-6);
}
