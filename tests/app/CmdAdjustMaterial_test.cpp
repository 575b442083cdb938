#include "app/CmdAdjustMaterial.h"
#include "app/Corvisto.h"

#include "support/AppTestEnvironment.h"

#include <Graphic3d_BSDF.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <gtest/gtest.h>

// The default material rebuilt from the material number, and its
// transparency while a capped section hides the model.
namespace
{
  CmdResult run(Corvisto* theController)
  {
    return opencascade::handle<CmdAdjustMaterial>(new CmdAdjustMaterial(theController))->Perform();
  }

  class CmdAdjustMaterialTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"material"});
    }
  };
}

TEST_F(CmdAdjustMaterialTest, MaterialOfEachNumberAndItsTransparency)
{
  struct Case
  {
    int Number;
    bool PlaneOn;
    bool Capping;
    bool HideModel;
    Graphic3d_NameOfMaterial Expected;
    float ShadingTransparency; // < 0: the material's own
  };
  const Case THE_CASES[] = {
    {5, false, true, false, Graphic3d_NameOfMaterial_Plastered, -1.0f},
    {0, true, true, true, Graphic3d_NameOfMaterial_Brass, 1.0f},
    {5, true, false, true, Graphic3d_NameOfMaterial_Plastered, -1.0f}, // not capping: the model shows
    {5, false, true, true, Graphic3d_NameOfMaterial_Plastered, -1.0f}, // plane off
    {25, false, true, false, Graphic3d_NameOfMaterial_UserDefined, -1.0f},
    {25, true, true, true, Graphic3d_NameOfMaterial_UserDefined, 1.0f},
    {99, false, true, false, Graphic3d_NameOfMaterial_DEFAULT, -1.0f}, // past OCCT's table
    {26, false, true, false, Graphic3d_NameOfMaterial_DEFAULT, -1.0f},
    {-4, false, true, false, Graphic3d_NameOfMaterial_DEFAULT, -1.0f},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::to_string(aCase.Number) + (aCase.PlaneOn ? " on" : " off") + (aCase.Capping ? " capping" : "")
                 + (aCase.HideModel ? " hidden" : ""));
    Corvisto aController;
    aController.defaultStyle->materialIndex = aCase.Number;
    aController.defaultStyle->isCappingOnly = aCase.HideModel;
    aController.clipPlanes->First()->SetOn(aCase.PlaneOn);
    aController.clipPlanes->First()->SetCapping(aCase.Capping);
    ASSERT_EQ(run(&aController), CmdResult_Done);

    const Graphic3d_MaterialAspect& aBase = aController.defaultStyle->material;
    const Graphic3d_MaterialAspect& aShading =
      aController.defaultStyle->ShadingAspect()->Material(Aspect_TOFM_FRONT_SIDE);
    const Graphic3d_MaterialAspect& aBack = aController.defaultStyle->ShadingAspect()->Material(Aspect_TOFM_BACK_SIDE);
    if (aCase.Expected == Graphic3d_NameOfMaterial_UserDefined)
    {
      EXPECT_EQ(aBase.RequestedName(), Graphic3d_NameOfMaterial_Glass);
      const NCollection_Vec3<float> aColor = aBase.Color().Rgb();
      const Quantity_Color anExpected(0.45, 0.4, 0.02745, Quantity_TOC_sRGB);
      EXPECT_NEAR(aColor.r(), anExpected.Red(), 1e-4);
      EXPECT_NEAR(aColor.g(), anExpected.Green(), 1e-4);
      EXPECT_NEAR(aColor.b(), anExpected.Blue(), 1e-4);
      const Graphic3d_BSDF aGlass =
        Graphic3d_BSDF::CreateGlass(Graphic3d_Vec3(1.0f), aBase.DiffuseColor(), 0.5f, aBase.RefractionIndex());
      EXPECT_TRUE(aBase.BSDF() == aGlass) << "the glass BSDF for the ray tracer";
    }
    else
    {
      EXPECT_EQ(aBase.RequestedName(), aCase.Expected);
    }
    const float anOwn = aBase.Transparency();
    EXPECT_LT(anOwn, 1.0f) << "the stored base material keeps its own transparency";
    EXPECT_FLOAT_EQ(aShading.Transparency(), aCase.ShadingTransparency < 0.0f ? anOwn : aCase.ShadingTransparency);
    EXPECT_FLOAT_EQ(aBack.Transparency(), aShading.Transparency()) << "both sides";
  }
}

TEST_F(CmdAdjustMaterialTest, WithoutControllerItFails) { EXPECT_EQ(run(nullptr), CmdResult_Fail); }
