#include "document/CafShapeStyle.h"

#include <gtest/gtest.h>

#include <NCollection_DataMap.hxx>

#include <functional>
#include <vector>

namespace
{
  CafShapeStyle colored()
  {
    CafShapeStyle aStyle;
    aStyle.SetColorSurf(Quantity_ColorRGBA(Quantity_Color(Quantity_NOC_RED), 0.5f));
    aStyle.SetColorCurv(Quantity_Color(Quantity_NOC_BLUE1));
    return aStyle;
  }
}

TEST(CafShapeStyleTest, DefaultValues)
{
  const CafShapeStyle aStyle;
  EXPECT_FALSE(aStyle.IsSetColorSurf());
  EXPECT_FALSE(aStyle.IsSetColorCurv());
  EXPECT_TRUE(aStyle.IsVisible());
  EXPECT_EQ(Graphic3d_NameOfMaterial_DEFAULT, aStyle.material.Name());
  EXPECT_TRUE(aStyle.texturePath.IsEmpty());
  EXPECT_FALSE(aStyle.isDrawnSelected);
  EXPECT_TRUE(aStyle.hasCollision);
  EXPECT_FALSE(aStyle.hasMeshProperties);
}

// Equality and hashing as map keys: texture path and collision flag take no
// part; every other field separates keys; equal keys hash alike.
TEST(CafShapeStyleTest, EqualityAndHashAsMapKey)
{
  struct Case
  {
    const char* Name;
    std::function<void(CafShapeStyle&)> Change;
    bool IsEqual;
  };
  const std::vector<Case> aCases = {
    {"unchanged", [](CafShapeStyle&) {}, true},
    {"texture path", [](CafShapeStyle& s) { s.texturePath = "wood.png"; }, true},
    {"collision", [](CafShapeStyle& s) { s.hasCollision = false; }, true},
    {"drawn selected", [](CafShapeStyle& s) { s.isDrawnSelected = true; }, false},
    {"mesh properties", [](CafShapeStyle& s) { s.hasMeshProperties = true; }, false},
    {"named material", [](CafShapeStyle& s) { s.material = Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Gold); },
     false},
    {"material colour", [](CafShapeStyle& s) { s.material.SetDiffuseColor(Quantity_Color(Quantity_NOC_GREEN)); },
     false},
    {"material name only", [](CafShapeStyle& s) { s.material.SetMaterialName("Custom"); }, false},
    {"surface colour", [](CafShapeStyle& s) { s.SetColorSurf(Quantity_Color(Quantity_NOC_GREEN)); }, false},
    {"surface alpha",
     [](CafShapeStyle& s) { s.SetColorSurf(Quantity_ColorRGBA(Quantity_Color(Quantity_NOC_RED), 1.0f)); }, false},
    {"no curve colour", [](CafShapeStyle& s) { s.UnSetColorCurv(); }, false},
    {"hidden", [](CafShapeStyle& s) { s.SetVisibility(false); }, false},
  };

  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const CafShapeStyle aBase = colored();
    CafShapeStyle aChanged = colored();
    aCase.Change(aChanged);
    EXPECT_EQ(aCase.IsEqual, CafShapeStyle::IsEqual(aBase, aChanged));
    EXPECT_EQ(aCase.IsEqual, CafShapeStyle::IsEqual(aChanged, aBase));
    EXPECT_EQ(aCase.IsEqual, aBase == aChanged);
    for (int anUpper : {1, 2, 7, 101, 1 << 20, 0x7FFFFFFF})
    {
      const int aHash = CafShapeStyle::HashCode(aChanged, anUpper);
      EXPECT_GE(aHash, 1);
      EXPECT_LE(aHash, anUpper);
      if (aCase.IsEqual)
      {
        EXPECT_EQ(CafShapeStyle::HashCode(aBase, anUpper), aHash);
      }
    }

    NCollection_DataMap<CafShapeStyle, int, CafShapeStyle> aMap;
    aMap.Bind(aBase, 1);
    aMap.Bind(aChanged, 2);
    EXPECT_EQ(aCase.IsEqual ? 1 : 2, aMap.Extent());
    EXPECT_EQ(aCase.IsEqual ? 2 : 1, aMap.Find(aBase));
  }
}

// Hidden styles are one key whatever their colours, and hash alike.
TEST(CafShapeStyleTest, HiddenStylesAreOneKey)
{
  CafShapeStyle aRed = colored();
  CafShapeStyle aPlain;
  aRed.SetVisibility(false);
  aPlain.SetVisibility(false);
  EXPECT_TRUE(CafShapeStyle::IsEqual(aRed, aPlain));
  EXPECT_EQ(CafShapeStyle::HashCode(aRed, 1000), CafShapeStyle::HashCode(aPlain, 1000));
  aRed.isDrawnSelected = true;
  EXPECT_FALSE(CafShapeStyle::IsEqual(aRed, aPlain));
}
