#include "viewer/OcctContext.h"

#include "support/GlTestKit.h"
#include "support/ViewerTestKit.h"
#include "viewer/OcctDisplayMode.h"
#include "viewer/OcctHighlightStyle.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace
{
  //! A GL view with an OcctContext set up like the viewer's.
  struct GlScene
  {
    std::unique_ptr<GlTestKit::Scene> Gl;
    Handle(OcctDefaultStyle) DefaultStyle = new OcctDefaultStyle();
    Handle(OcctContext) Ctx;
    Handle(CadDocument) Doc = ViewerTestKit::NewDocument();

    explicit GlScene(int theWidth = 300, int theHeight = 200)
    {
      Gl.reset(new GlTestKit::Scene(theWidth, theHeight));
      Ctx = new OcctContext(Gl->Viewer, DefaultStyle);
      Handle(OcctHighlightStyle) aDynamic = new OcctHighlightStyle(DefaultStyle, true);
      Handle(OcctHighlightStyle) aSelection = new OcctHighlightStyle(DefaultStyle, false);
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_Dynamic, aDynamic);
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_LocalDynamic, aDynamic);
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_Selected, aSelection);
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_LocalSelected, aSelection);
      Ctx->SetDisplayMode(DisplayMode_SmoothShading, false);
    }

    Handle(CafShapeOwner) Show(const TopoDS_Shape& theShape)
    {
      Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(Doc, ViewerTestKit::AddPart(Doc, theShape));
      Ctx->EntityDisplay(anOwner);
      Ctx->PendingUpdatePerform();
      return anOwner;
    }

    //! Pixel of a 3D point.
    gp_Pnt2d Pixel(const gp_Pnt& thePnt) const
    {
      int aX = 0, aY = 0;
      Gl->View->Convert(thePnt.X(), thePnt.Y(), thePnt.Z(), aX, aY);
      return gp_Pnt2d(aX, aY);
    }
  };

  bool isSameCamera(const Handle(Graphic3d_Camera)& theA, const Handle(Graphic3d_Camera)& theB)
  {
    return theA->Eye().Distance(theB->Eye()) < 1e-9 && theA->Center().Distance(theB->Center()) < 1e-9
           && std::abs(theA->Scale() - theB->Scale()) < 1e-9 && theA->Up().IsEqual(theB->Up(), 1e-9);
  }

  bool isFinite(const Handle(Graphic3d_Camera)& theCamera)
  {
    return std::isfinite(theCamera->Scale()) && std::isfinite(theCamera->Eye().X())
           && std::isfinite(theCamera->Center().Y()) && std::isfinite(theCamera->Distance());
  }
}

TEST(OcctContextGl, FitAllAutoKeepsTheTopBandFree)
{
  std::unique_ptr<GlScene> aScene;
  ASSERT_NO_THROW(aScene.reset(new GlScene()));
  // Empty scene first: nothing to fit, nothing breaks.
  aScene->Ctx->FitAllAuto(aScene->Gl->View, 40, false);
  EXPECT_TRUE(isFinite(aScene->Gl->View->Camera()));

  Handle(CafShapeOwner) aBox = aScene->Show(ViewerTestKit::Box(10.0, 0.5));
  aScene->Gl->View->SetProj(V3d_XposYnegZpos);
  aScene->Ctx->FitAllAuto(aScene->Gl->View, 40, false);
  Handle(Graphic3d_Camera) aFirst = new Graphic3d_Camera(aScene->Gl->View->Camera());
  double aMinY = 1e100, aMaxY = -1e100;
  for (int aCorner = 0; aCorner < 8; ++aCorner)
  {
    const gp_Pnt2d aPix =
      aScene->Pixel(gp_Pnt((aCorner & 1) * 10.0, ((aCorner >> 1) & 1) * 10.0, ((aCorner >> 2) & 1) * 10.0));
    EXPECT_GE(aPix.X(), -1.0);
    EXPECT_LE(aPix.X(), 301.0);
    aMinY = std::min(aMinY, aPix.Y());
    aMaxY = std::max(aMaxY, aPix.Y());
  }
  EXPECT_GE(aMinY, 40.0 - 1.0);
  EXPECT_LE(aMaxY, 200.0 + 1.0);
  EXPECT_LT(aMinY, 60.0); // the band is the only margin kept at the top

  // Twice is the same as once, for the scene and for the selection.
  aScene->Ctx->FitAllAuto(aScene->Gl->View, 40, false);
  EXPECT_TRUE(isSameCamera(aFirst, aScene->Gl->View->Camera()));
  aScene->Ctx->SetSelectedState(aBox, true);
  aScene->Ctx->FitAllAuto(aScene->Gl->View, 40, true);
  Handle(Graphic3d_Camera) aSelected = new Graphic3d_Camera(aScene->Gl->View->Camera());
  aScene->Ctx->FitAllAuto(aScene->Gl->View, 40, true);
  EXPECT_TRUE(isSameCamera(aSelected, aScene->Gl->View->Camera()));
}

TEST(OcctContextGl, FitAllAutoWithABandTallerThanTheWindow)
{
  std::unique_ptr<GlScene> aScene;
  ASSERT_NO_THROW(aScene.reset(new GlScene(300, 200)));
  aScene->Show(ViewerTestKit::Box(10.0, 0.5));
  aScene->Gl->View->FitAll(0.01, false);
  Handle(Graphic3d_Camera) aFitAll = new Graphic3d_Camera(aScene->Gl->View->Camera());
  for (int aMargin : {200, 250})
  {
    SCOPED_TRACE(aMargin);
    ASSERT_NO_THROW(aScene->Ctx->FitAllAuto(aScene->Gl->View, aMargin, false));
    EXPECT_TRUE(isFinite(aScene->Gl->View->Camera()));
    EXPECT_TRUE(isSameCamera(aFitAll, aScene->Gl->View->Camera()));
  }
}

TEST(OcctContextGl, GravityPointOfSceneAndSelection)
{
  std::unique_ptr<GlScene> aScene;
  ASSERT_NO_THROW(aScene.reset(new GlScene()));
  Handle(CafShapeOwner) aBig = aScene->Show(ViewerTestKit::Box(10.0, 0.5));
  aScene->Gl->View->SetProj(V3d_XposYnegZpos);
  aScene->Gl->View->FitAll(0.01, false);
  // Nothing hovered or selected: the centre of the scene box.
  EXPECT_TRUE(aScene->Ctx->GravityPoint(aScene->Gl->View).IsEqual(gp_Pnt(5, 5, 5), 1e-6));

  // A selected part in view: the mean of its corners.
  aScene->Ctx->SetSelectedState(aBig, true);
  EXPECT_TRUE(aScene->Ctx->GravityPoint(aScene->Gl->View).IsEqual(gp_Pnt(5, 5, 5), 1e-6));

  // Zoomed into one corner: fewer than 3 visible corners add the scene box.
  aScene->Gl->View->SetScale(1000.0);
  aScene->Gl->View->SetAt(0.0, 0.0, 0.0);
  const gp_Pnt aCentre = aScene->Ctx->GravityPoint(aScene->Gl->View);
  // One visible corner (the origin) plus the 8 scene corners.
  EXPECT_TRUE(aCentre.IsEqual(gp_Pnt(40.0 / 9.0, 40.0 / 9.0, 40.0 / 9.0), 1e-6)) << aCentre.X();
}

TEST(OcctContextGl, HoverThenPickedPointAndClearDetected)
{
  std::unique_ptr<GlScene> aScene;
  ASSERT_NO_THROW(aScene.reset(new GlScene()));
  Handle(CafShapeOwner) aBox = aScene->Show(ViewerTestKit::Box(10.0, 0.5));
  aScene->Gl->View->SetProj(V3d_Zpos);
  aScene->Gl->View->FitAll(0.1, false);
  aScene->Gl->View->Redraw();

  const gp_Pnt2d aPix = aScene->Pixel(gp_Pnt(3.0, 4.0, 10.0));
  aScene->Ctx->MoveTo(aScene->Gl->View, int(aPix.X()), int(aPix.Y()));
  ASSERT_TRUE(aScene->Ctx->HasDetected());
  EXPECT_EQ(aBox, aScene->Ctx->DetectedOwner());
  EXPECT_EQ(aBox->Selectable().get(), aScene->Ctx->GetLastPicked().get());

  gp_Pnt aPoint;
  gp_Vec aRay;
  ASSERT_TRUE(aScene->Ctx->SelectedPoint(aPoint, aRay, aBox));
  EXPECT_NEAR(10.0, aPoint.Z(), 1e-3); // on the top face
  EXPECT_NEAR(3.0, aPoint.X(), 0.2);
  EXPECT_NEAR(4.0, aPoint.Y(), 0.2);
  ASSERT_GT(aRay.Magnitude(), 0.0);
  EXPECT_TRUE(aRay.IsParallel(gp_Vec(aScene->Gl->View->Camera()->Direction()), 1e-6));
  EXPECT_FALSE(aScene->Ctx->SelectedPoint(aPoint, aRay, new SelectMgr_EntityOwner()));

  aScene->Ctx->ClearDetected();
  EXPECT_FALSE(aScene->Ctx->HasDetected());
  EXPECT_TRUE(aScene->Ctx->GetLastPicked().IsNull());
}
