#include "viewer/OcctTrihedron.h"

#include "support/GlTestKit.h"

#include <Graphic3d_TransformPers.hxx>

#include <gtest/gtest.h>

#include <memory>

TEST(OcctTrihedronGl, DisplayKeepsOffsetAndLayerHideErasesShowRedisplays)
{
  std::unique_ptr<GlTestKit::Scene> aScene;
  ASSERT_NO_THROW(aScene.reset(new GlTestKit::Scene()));

  Handle(OcctTrihedron) aTrihedron = new OcctTrihedron(new Prs3d_TextAspect());
  aTrihedron->Place(aScene->View, 2.0);
  aScene->View->Redraw();
  EXPECT_TRUE(aTrihedron->IsDisplayed());
  EXPECT_EQ(Graphic3d_ZLayerId_Topmost, aTrihedron->DisplayedZLayer());
  const Handle(Graphic3d_TransformPers) aPers = aTrihedron->TransformPersistence();
  EXPECT_EQ(Aspect_TOTP_RIGHT_LOWER, aPers->Corner2d());
  EXPECT_EQ(192, aPers->Offset2d().x());
  EXPECT_EQ(132, aPers->Offset2d().y());

  aTrihedron->isShown = false;
  aTrihedron->Place(aScene->View, 2.0);
  aScene->View->Redraw();
  EXPECT_FALSE(aTrihedron->IsDisplayed());

  aTrihedron->isShown = true;
  aTrihedron->Place(aScene->View, 1.0);
  aScene->View->Redraw();
  EXPECT_TRUE(aTrihedron->IsDisplayed());
  EXPECT_EQ(Graphic3d_ZLayerId_Topmost, aTrihedron->DisplayedZLayer());
  EXPECT_EQ(96, aTrihedron->TransformPersistence()->Offset2d().x());
  EXPECT_EQ(66, aTrihedron->TransformPersistence()->Offset2d().y());
}
