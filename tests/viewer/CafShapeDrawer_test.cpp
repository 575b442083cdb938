#include "viewer/CafShapeDrawer.h"

#include "mesh/MeshData_ScalarProperty.h"
#include "meshprs/MeshTexture.h"
#include "support/ViewerTestKit.h"

#include <Graphic3d_TextureParams.hxx>
#include <OSD_File.hxx>
#include <OSD_Path.hxx>
#include <Prs3d_IsoAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
  typedef std::array<double, 3> Rgb;

  //! The presentation drawer between a shape drawer and the default style.
  struct Chain
  {
    Handle(OcctDefaultStyle) Def = new OcctDefaultStyle();
    Handle(Prs3d_Drawer) Prs = new Prs3d_Drawer();
    Chain() { Prs->Link(Def); }
  };

  CafShapeStyle colouredStyle(const Rgb& theSurf, float theAlpha, const Rgb& theCurv)
  {
    CafShapeStyle aStyle;
    aStyle.SetColorSurf(
      Quantity_ColorRGBA(Quantity_Color(theSurf[0], theSurf[1], theSurf[2], Quantity_TOC_sRGB), theAlpha));
    aStyle.SetColorCurv(Quantity_Color(theCurv[0], theCurv[1], theCurv[2], Quantity_TOC_sRGB));
    return aStyle;
  }

  void expectRgb(const Rgb& theExpected, const Quantity_Color& theActual, const char* theWhat)
  {
    const Rgb anActual = ViewerTestKit::Srgb(theActual);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(theExpected[i], anActual[i], 2e-3) << theWhat << " channel " << i;
    }
  }

  class CafShapeDrawerTest : public ::testing::Test
  {
  public:
    static void SetUpTestSuite()
    {
      ASSERT_TRUE(ViewerTestKit::WriteImage(rgbaPath(), Image_Format_RGBA));
      ASSERT_TRUE(ViewerTestKit::WriteImage(rgbPath(), Image_Format_RGB));
    }
    static void TearDownTestSuite()
    {
      OSD_File(OSD_Path(rgbaPath().c_str())).Remove();
      OSD_File(OSD_Path(rgbPath().c_str())).Remove();
    }
    static std::string rgbaPath() { return ViewerTestKit::TempPath("drawer_rgba.png"); }
    static std::string rgbPath() { return ViewerTestKit::TempPath("drawer_rgb.png"); }
  };
}

TEST_F(CafShapeDrawerTest, StyleAndSettingsGiveTheLook)
{
  const Rgb kRed{1, 0, 0}, kBlue{0, 0, 1}, kWhite{1, 1, 1}, kBlack{0, 0, 0}, kGreen{0, 1, 0};
  const Rgb kFromMaterial{-1, -1, -1};
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* Name;
    CafShapeStyle Style;
    std::function<void(CafShapeStyle&, OcctDefaultStyle&)> Setup;
    bool Hidden;
    Rgb Interior; // kFromMaterial: the parent material's diffuse colour
    Rgb Edge;
    float Transparency;
    bool Textured;
  };
  const auto none = [](CafShapeStyle&, OcctDefaultStyle&) {};
  const auto selected = [](CafShapeStyle& theStyle, OcctDefaultStyle&) { theStyle.isDrawnSelected = true; };
  const auto image = [](const std::string& thePath, bool theToShow, bool theToBlend)
  {
    return [=](CafShapeStyle& theStyle, OcctDefaultStyle& theDef)
    {
      theStyle.texturePath = thePath.c_str();
      theDef.toShowNodalAttributes = theToShow;
      theDef.toBlendRgbaTextures = theToBlend;
    };
  };
  const std::string aMissing = ViewerTestKit::TempPath("no_such_image.png");
  const Case aCases[] = {
    {"plain", colouredStyle(kRed, 1.0f, kBlue), none, false, kRed, kBlue, 0.0f, false},
    {"invisible", colouredStyle(kRed, 1.0f, kBlue),
     [](CafShapeStyle& theStyle, OcctDefaultStyle&) { theStyle.SetVisibility(false); }, true, kRed, kBlue, 0.0f, false},
    {"white selected",
     colouredStyle(kWhite, 1.0f, kBlack),
     selected,
     false,
     {0.75, 0.75, 0.75},
     {0.7, 0.7, 0.7},
     0.0f,
     false},
    {"red selected", colouredStyle(kRed, 1.0f, kGreen), selected, false, {1.0, 0.7, 0.7}, {0.7, 1.0, 0.7}, 0.0f, false},
    {"alpha 0.25", colouredStyle(kRed, 0.25f, kBlue), none, false, kRed, kBlue, 0.75f, false},
    {"alpha 1.5", colouredStyle(kRed, 1.5f, kBlue), none, false, kRed, kBlue, 0.0f, false},
    {"alpha NaN", colouredStyle(kRed, kNaN, kBlue), none, false, kRed, kBlue, 0.0f, false},
    {"alpha -0.5", colouredStyle(kRed, -0.5f, kBlue), none, false, kRed, kBlue, 1.0f, false},
    {"material colours", colouredStyle(kRed, 0.25f, kBlue),
     [](CafShapeStyle&, OcctDefaultStyle& theDef) { theDef.toUseStyleColors = false; }, false, kFromMaterial, kBlue,
     0.0f, false},
    {"colour scale", colouredStyle(kRed, 1.0f, kBlue),
     [](CafShapeStyle&, OcctDefaultStyle& theDef)
     { theDef.colorScaleProperty = new MeshData_ScalarProperty("pressure", MeshData_Property::Kind_Node); },
     false, kWhite, kBlue, 0.0f, true},
    {"rgba blended", colouredStyle(kRed, 1.0f, kBlue), image(rgbaPath(), true, true), false, kRed, kBlue, 0.00999999f,
     true},
    {"rgba translucent style", colouredStyle(kRed, 0.5f, kBlue), image(rgbaPath(), true, true), false, kRed, kBlue,
     0.5f, true},
    {"rgba not blended", colouredStyle(kRed, 1.0f, kBlue), image(rgbaPath(), true, false), false, kRed, kBlue, 0.0f,
     true},
    {"rgb", colouredStyle(kRed, 1.0f, kBlue), image(rgbPath(), true, true), false, kRed, kBlue, 0.0f, true},
    {"nodal attributes off", colouredStyle(kRed, 1.0f, kBlue), image(rgbaPath(), false, true), false, kRed, kBlue, 0.0f,
     false},
    {"missing image", colouredStyle(kRed, 1.0f, kBlue), image(aMissing, true, true), false, kRed, kBlue, 0.0f, false},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Chain aChain;
    CafShapeStyle aStyle = aCase.Style;
    aCase.Setup(aStyle, *aChain.Def);
    Handle(CafShapeDrawer) aDrawer;
    ASSERT_NO_THROW(aDrawer = new CafShapeDrawer(aChain.Prs, aStyle));

    EXPECT_EQ(aCase.Hidden, aDrawer->IsHidden());
    const Handle(Graphic3d_AspectFillArea3d)& aFill = aDrawer->ShadingAspect()->Aspect();
    const Rgb anInterior =
      aCase.Interior == kFromMaterial
        ? ViewerTestKit::Srgb(aChain.Prs->ShadingAspect()->Aspect()->FrontMaterial().DiffuseColor())
        : aCase.Interior;
    expectRgb(anInterior, aFill->InteriorColor(), "interior");
    expectRgb(anInterior, aDrawer->UIsoAspect()->Aspect()->Color(), "u iso");
    expectRgb(anInterior, aDrawer->VIsoAspect()->Aspect()->Color(), "v iso");
    expectRgb(aCase.Edge, aDrawer->WireAspect()->Aspect()->Color(), "wire");
    expectRgb(aCase.Edge, aDrawer->FreeBoundaryAspect()->Aspect()->Color(), "free boundary");
    expectRgb(aCase.Edge, aDrawer->UnFreeBoundaryAspect()->Aspect()->Color(), "unfree boundary");
    EXPECT_FLOAT_EQ(aCase.Transparency, aFill->FrontMaterial().Transparency());
    EXPECT_EQ(aCase.Textured, aFill->ToMapTexture());
    EXPECT_EQ(aCase.Textured, !aFill->TextureMap().IsNull());
  }
}

TEST_F(CafShapeDrawerTest, MaterialComesFromStyleParentOrColourScale)
{
  Chain aChain;
  const Graphic3d_NameOfMaterial aParentName = aChain.Prs->ShadingAspect()->Aspect()->FrontMaterial().RequestedName();
  ASSERT_NE(Graphic3d_NOM_GOLD, aParentName);

  CafShapeStyle aStyle = colouredStyle({1, 0, 0}, 1.0f, {0, 0, 1});
  Handle(CafShapeDrawer) aDefault = new CafShapeDrawer(aChain.Prs, aStyle);
  EXPECT_EQ(aParentName, aDefault->ShadingAspect()->Aspect()->FrontMaterial().RequestedName());

  aStyle.material = Graphic3d_MaterialAspect(Graphic3d_NOM_GOLD);
  Handle(CafShapeDrawer) aGold = new CafShapeDrawer(aChain.Prs, aStyle);
  EXPECT_EQ(Graphic3d_NOM_GOLD, aGold->ShadingAspect()->Aspect()->FrontMaterial().RequestedName());

  // Without style colours the style's material is not taken either.
  aChain.Def->toUseStyleColors = false;
  aGold->Update();
  EXPECT_EQ(aParentName, aGold->ShadingAspect()->Aspect()->FrontMaterial().RequestedName());

  // A colour scale is shown on untinted white plastic.
  aChain.Def->toUseStyleColors = true;
  aChain.Def->colorScaleProperty = new MeshData_ScalarProperty("intensity", MeshData_Property::Kind_Node);
  aGold->Init();
  const Graphic3d_MaterialAspect& aMat = aGold->ShadingAspect()->Aspect()->FrontMaterial();
  EXPECT_EQ(Graphic3d_NOM_PLASTIC, aMat.Name());
  EXPECT_TRUE(aMat.AmbientColor().IsEqual(Quantity_Color(0.7, 0.7, 0.7, Quantity_TOC_RGB)));
  EXPECT_TRUE(aMat.DiffuseColor().IsEqual(Quantity_Color(0.7, 0.7, 0.7, Quantity_TOC_RGB)));
  EXPECT_TRUE(aMat.SpecularColor().IsEqual(Quantity_NOC_BLACK));
  EXPECT_TRUE(aMat.EmissiveColor().IsEqual(Quantity_NOC_BLACK));
  expectRgb({1, 1, 1}, aGold->ShadingAspect()->Aspect()->InteriorColor(), "interior");
}

TEST_F(CafShapeDrawerTest, OwnAspectsAreCopiesOfTheParents)
{
  Chain aChain;
  aChain.Prs->SetUIsoAspect(new Prs3d_IsoAspect(Quantity_NOC_GREEN, Aspect_TOL_DASH, 3.0, 7));
  Handle(CafShapeDrawer) aDrawer = new CafShapeDrawer(aChain.Prs, colouredStyle({1, 0, 0}, 1.0f, {0, 0, 1}));
  EXPECT_TRUE(aDrawer->HasOwnShadingAspect());
  EXPECT_TRUE(aDrawer->HasOwnLineAspect());
  EXPECT_TRUE(aDrawer->HasOwnWireAspect());
  EXPECT_TRUE(aDrawer->HasOwnUIsoAspect());
  EXPECT_TRUE(aDrawer->HasOwnVIsoAspect());
  EXPECT_TRUE(aDrawer->HasOwnFreeBoundaryAspect());
  EXPECT_TRUE(aDrawer->HasOwnUnFreeBoundaryAspect());
  EXPECT_NE(aChain.Prs->ShadingAspect()->Aspect(), aDrawer->ShadingAspect()->Aspect());
  EXPECT_NE(aChain.Prs->WireAspect()->Aspect(), aDrawer->WireAspect()->Aspect());
  EXPECT_EQ(7, aDrawer->UIsoAspect()->Number());
  EXPECT_EQ(Aspect_TOL_DASH, aDrawer->UIsoAspect()->Aspect()->Type());
  EXPECT_FLOAT_EQ(3.0f, aDrawer->UIsoAspect()->Aspect()->Width());
  EXPECT_FALSE(aDrawer->IsAutoTriangulation());
  EXPECT_EQ(aChain.Def, aDrawer->defaultStyle());
  // The parent keeps its own colours.
  expectRgb({0, 1, 0}, aChain.Prs->UIsoAspect()->Aspect()->Color(), "parent u iso");
}

TEST_F(CafShapeDrawerTest, ImageIsProbedOncePerDrawer)
{
  const std::string aPath = ViewerTestKit::TempPath("drawer_probe.png");
  ASSERT_TRUE(ViewerTestKit::WriteImage(aPath, Image_Format_RGBA));
  Chain aChain;
  aChain.Def->toShowNodalAttributes = true;
  aChain.Def->toBlendRgbaTextures = true;
  CafShapeStyle aStyle = colouredStyle({1, 0, 0}, 1.0f, {0, 0, 1});
  aStyle.texturePath = aPath.c_str();
  Handle(CafShapeDrawer) aDrawer = new CafShapeDrawer(aChain.Prs, aStyle);
  EXPECT_EQ(3, aDrawer->textureAlpha);

  // The image loses its alpha: this drawer keeps its first answer, a new one probes again.
  ASSERT_TRUE(ViewerTestKit::WriteImage(aPath, Image_Format_RGB));
  aDrawer->Init();
  EXPECT_EQ(3, aDrawer->textureAlpha);
  EXPECT_FLOAT_EQ(0.00999999f, aDrawer->ShadingAspect()->Aspect()->FrontMaterial().Transparency());
  Handle(CafShapeDrawer) aFresh = new CafShapeDrawer(aChain.Prs, aStyle);
  EXPECT_EQ(1, aFresh->textureAlpha);
  EXPECT_FLOAT_EQ(0.0f, aFresh->ShadingAspect()->Aspect()->FrontMaterial().Transparency());

  // Without blending the image is never read.
  aChain.Def->toBlendRgbaTextures = false;
  Handle(CafShapeDrawer) aNoBlend = new CafShapeDrawer(aChain.Prs, aStyle);
  EXPECT_EQ(0, aNoBlend->textureAlpha);

  // Switching nodal attributes off unmaps the texture.
  aChain.Def->toShowNodalAttributes = false;
  aNoBlend->Init();
  EXPECT_FALSE(aNoBlend->ShadingAspect()->Aspect()->ToMapTexture());
  OSD_File(OSD_Path(aPath.c_str())).Remove();
}

TEST_F(CafShapeDrawerTest, NonImageFileNeitherThrowsNorBlends)
{
  const std::string aPath = ViewerTestKit::TempPath("drawer_not_image.png");
  {
    std::FILE* aFile = std::fopen(aPath.c_str(), "wb");
    ASSERT_NE(nullptr, aFile);
    std::fputs("this is not an image", aFile);
    std::fclose(aFile);
  }
  Chain aChain;
  aChain.Def->toShowNodalAttributes = true;
  aChain.Def->toBlendRgbaTextures = true;
  CafShapeStyle aStyle = colouredStyle({1, 0, 0}, 1.0f, {0, 0, 1});
  aStyle.texturePath = aPath.c_str();
  Handle(CafShapeDrawer) aDrawer;
  ASSERT_NO_THROW(aDrawer = new CafShapeDrawer(aChain.Prs, aStyle));
  EXPECT_EQ(1, aDrawer->textureAlpha);
  EXPECT_FLOAT_EQ(0.0f, aDrawer->ShadingAspect()->Aspect()->FrontMaterial().Transparency());
  OSD_File(OSD_Path(aPath.c_str())).Remove();
}

TEST_F(CafShapeDrawerTest, AnisotropyIsClampedToTheKnownLevels)
{
  const std::pair<int, Graphic3d_LevelOfTextureAnisotropy> aCases[] = {{-2, Graphic3d_LOTA_OFF},
                                                                       {0, Graphic3d_LOTA_OFF},
                                                                       {2, Graphic3d_LOTA_MIDDLE},
                                                                       {3, Graphic3d_LOTA_QUALITY},
                                                                       {9, Graphic3d_LOTA_QUALITY}};
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.first);
    Chain aChain;
    aChain.Def->toShowNodalAttributes = true;
    aChain.Def->textureAnisotropy = aCase.first;
    CafShapeStyle aStyle = colouredStyle({1, 0, 0}, 1.0f, {0, 0, 1});
    aStyle.texturePath = rgbPath().c_str();
    Handle(CafShapeDrawer) aDrawer = new CafShapeDrawer(aChain.Prs, aStyle);
    const Handle(Graphic3d_TextureMap)& aTexture = aDrawer->ShadingAspect()->Aspect()->TextureMap();
    ASSERT_FALSE(aTexture.IsNull());
    EXPECT_TRUE(aTexture->IsKind(STANDARD_TYPE(MeshTexture)));
    EXPECT_EQ(aCase.second, aTexture->GetParams()->AnisoFilter());
  }
}

TEST(CafShapeDrawer, ContrastColourPrefersTheFartherSide)
{
  struct Case
  {
    std::array<double, 3> In;
    std::array<double, 3> Out;
  };
  const Case aCases[] = {
    {{1.0, 1.0, 1.0}, {0.75, 0.75, 0.75}}, {{0.0, 0.0, 0.0}, {0.25, 0.25, 0.25}},
    {{0.5, 0.5, 0.5}, {0.75, 0.75, 0.75}}, // a tie gives the lighter
    {{0.95, 0.9, 0.5}, {0.7, 0.65, 0.25}}, {{0.05, 0.1, 0.5}, {0.3, 0.35, 0.75}},
  };
  for (const Case& aCase : aCases)
  {
    const Quantity_Color anIn(aCase.In[0], aCase.In[1], aCase.In[2], Quantity_TOC_sRGB);
    expectRgb(aCase.Out, CafShapeDrawer::contrastColor(anIn, 0.25), "contrast");
  }
}
