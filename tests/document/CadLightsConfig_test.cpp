#include "document/CadLightsConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(CadLightsConfigTest, NewSetIsEmpty)
{
  const opencascade::handle<CadLightsConfig> aSet = new CadLightsConfig();
  EXPECT_TRUE(aSet->Name().IsEmpty());
  EXPECT_TRUE(aSet->IsEmpty());
  aSet->ChangeLightSet().Add(new Graphic3d_CLight(Graphic3d_TypeOfLightSource_Ambient));
  EXPECT_FALSE(aSet->IsEmpty());
  EXPECT_EQ(1, aSet->LightSet().Extent());
  EXPECT_STREQ("CadLightsConfig", aSet->DynamicType()->Name());
}

// One text per light type; a light whose direction was never set prints its
// stored zero components instead of throwing.
TEST(CadLightsConfigTest, LightToString)
{
  struct Case
  {
    const char* Name;
    Graphic3d_TypeOfLightSource Type;
    std::function<void(Graphic3d_CLight&)> Setup;
    std::string Text;
  };
  const std::vector<Case> aCases = {
    {"ambient", Graphic3d_TypeOfLightSource_Ambient, [](Graphic3d_CLight&) {},
     "Ambient Light\n Color: 1 1 1 [WHITE]\n Intensity: 1"},
    {"directional", Graphic3d_TypeOfLightSource_Directional,
     [](Graphic3d_CLight& l)
     {
       l.SetDirection(gp_Dir(0, 0, -1));
       l.SetDisplayPosition(gp_Pnt(1, 2, 3));
       l.SetSmoothAngle(0.1f);
       l.SetIntensity(0.5f);
     },
     "Directional Light\n Color: 1 1 1 [WHITE]\n Intensity: 0.5\n Position: 1 2 3"
     "\n Direction: 0 0 -1\n Smooth Angle: 5.72958 deg"},
    {"directional head, direction never set", Graphic3d_TypeOfLightSource_Directional,
     [](Graphic3d_CLight& l)
     {
       l.SetHeadlight(true);
       l.SetIntensity(1.0f);
       l.SetSmoothAngle(0.0f);
     },
     "Directional Head Light\n Color: 1 1 1 [WHITE]\n Intensity: 1\n Position: 0 0 0"
     "\n Direction: 0 0 0\n Smooth Angle: 0 deg"},
    {"positional head", Graphic3d_TypeOfLightSource_Positional,
     [](Graphic3d_CLight& l)
     {
       l.SetHeadlight(true);
       l.SetColor(Quantity_Color(Quantity_NOC_RED));
       l.SetPosition(gp_Pnt(-1, 0, 2.5));
       l.SetAttenuation(0.5f, 0.25f);
       l.SetSmoothRadius(2.0f);
     },
     "Point Head Light\n Color: 1 0 0 [RED]\n Intensity: 1\n Position: -1 0 2.5"
     "\n Const Attenuation: 0.5\n Linear Attenuation: 0.25\n Smooth Radius: 2"},
    {"spot", Graphic3d_TypeOfLightSource_Spot,
     [](Graphic3d_CLight& l)
     {
       l.SetPosition(gp_Pnt(0, 0, 10));
       l.SetDirection(gp_Dir(1, 0, 0));
       l.SetAngle(float(M_PI / 6.0));
       l.SetConcentration(0.75f);
     },
     "Spot Light\n Color: 1 1 1 [WHITE]\n Intensity: 1\n Position: 0 0 10\n Direction: 1 0 0"
     "\n Const Attenuation: 1\n Linear Attenuation: 0\n Angle: 30\n Exponent: 0.75"},
    {"spot, direction never set", Graphic3d_TypeOfLightSource_Spot, [](Graphic3d_CLight&) {}, ""},
  };

  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const opencascade::handle<Graphic3d_CLight> aLight = new Graphic3d_CLight(aCase.Type);
    aCase.Setup(*aLight);
    TCollection_AsciiString aText;
    ASSERT_NO_THROW(aText = CadLightsConfig::LightToString(*aLight));
    if (!aCase.Text.empty())
    {
      EXPECT_EQ(aCase.Text, aText.ToCString());
    }
    else
    {
      EXPECT_NE(std::string::npos, std::string(aText.ToCString()).find("\n Direction: 0 0 0\n"));
    }
    EXPECT_NE('\n', aText.Value(aText.Length()));
  }
}
