#include "viewer/OcctTrihedron.h"

#include <Graphic3d_TransformPers.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <gtest/gtest.h>

TEST(OcctTrihedron, ConstructionSharesTheTextAspect)
{
  Handle(Prs3d_TextAspect) aText = new Prs3d_TextAspect();
  Handle(OcctTrihedron) aTrihedron = new OcctTrihedron(aText);
  for (V3d_TypeOfAxe anAxis : {V3d_X, V3d_Y, V3d_Z})
  {
    EXPECT_EQ(aText, aTrihedron->LabelAspect(anAxis));
    const Handle(Graphic3d_AspectFillArea3d)& anArrow = aTrihedron->ArrowAspect(anAxis)->Aspect();
    EXPECT_TRUE(anArrow->InteriorColor().IsEqual(Quantity_NOC_BLACK));
  }
  EXPECT_STREQ(Font_NOF_SANS_SERIF, aText->Aspect()->Font().ToCString());
  EXPECT_DOUBLE_EQ(8.0, aText->Height());
  EXPECT_EQ(1, aTrihedron->NbFacets());
  // One facet leaves a shaded arrow without area: the axes are lines.
  EXPECT_TRUE(aTrihedron->IsWireframe());
  EXPECT_EQ(Graphic3d_ZLayerId_Topmost, aTrihedron->zLayer);
  EXPECT_EQ(0, aTrihedron->offsetX);
  EXPECT_TRUE(aTrihedron->isShown);

  // Ambient light at 0.6 of the material colour.
  const Graphic3d_MaterialAspect& aSphere = aTrihedron->OriginAspect()->Aspect()->FrontMaterial();
  EXPECT_NEAR(aSphere.Color().Red() * 0.6, aSphere.AmbientColor().Red(), 1e-6);
}

TEST(OcctTrihedron, PlacementFollowsDisplayScale)
{
  struct Case
  {
    double DisplayScale;
    int OffsetX;
    double Scale;
    int X, Y;
  };
  const Case aCases[] = {
    {1.0, 0, 0.12, 96, 66},
    {2.0, 0, 0.24, 192, 132},
    {2.0, 10, 0.24, 212, 132},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.DisplayScale);
    Handle(OcctTrihedron) aTrihedron = new OcctTrihedron(new Prs3d_TextAspect());
    aTrihedron->offsetX = aCase.OffsetX;
    aTrihedron->Place(Handle(V3d_View)(), aCase.DisplayScale);
    EXPECT_NEAR(aCase.Scale, aTrihedron->Scale(), 1e-12);
    const Handle(Graphic3d_TransformPers) aPers = aTrihedron->TransformPersistence();
    EXPECT_EQ(Aspect_TOTP_RIGHT_LOWER, aPers->Corner2d());
    EXPECT_EQ(aCase.X, aPers->Offset2d().x());
    EXPECT_EQ(aCase.Y, aPers->Offset2d().y());
  }
}
