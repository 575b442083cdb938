#include "viewer/CafShapePrs.h"

#include "support/GlTestKit.h"
#include "support/ViewerTestKit.h"
#include "viewer/OcctDisplayMode.h"
#include "viewer/OcctHighlightStyle.h"

#include <AIS_InteractiveContext.hxx>
#include <Image_AlienPixMap.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_ColorTool.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
  //! A GL view with a context set up like the viewer's.
  struct GlScene
  {
    std::unique_ptr<GlTestKit::Scene> Gl;
    Handle(OcctDefaultStyle) DefaultStyle = new OcctDefaultStyle();
    Handle(AIS_InteractiveContext) Ctx;

    GlScene()
    {
      Gl.reset(new GlTestKit::Scene(200, 200));
      Ctx = new AIS_InteractiveContext(Gl->Viewer);
      Ctx->SetDefaultDrawer(DefaultStyle);
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_Dynamic, new OcctHighlightStyle(DefaultStyle, true));
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_Selected, new OcctHighlightStyle(DefaultStyle, false));
      Gl->View->SetBackgroundColor(Quantity_NOC_WHITE);
    }

    //! Renders into theImage.
    void Render(Image_AlienPixMap& theImage)
    {
      Gl->View->Redraw();
      EXPECT_TRUE(Gl->View->ToPixMap(theImage, 200, 200));
    }
  };

  //! Pixels that are not the white background.
  int nbDrawnPixels(const Image_AlienPixMap& theImage)
  {
    int aCount = 0;
    for (Standard_Size aRow = 0; aRow < theImage.SizeY(); ++aRow)
    {
      for (Standard_Size aCol = 0; aCol < theImage.SizeX(); ++aCol)
      {
        const Quantity_ColorRGBA aColor = theImage.PixelColor(int(aCol), int(aRow));
        aCount += aColor.GetRGB().IsEqual(Quantity_NOC_WHITE) ? 0 : 1;
      }
    }
    return aCount;
  }

  //! Pixels of a clearly red shade.
  int nbRedPixels(const Image_AlienPixMap& theImage)
  {
    int aCount = 0;
    for (Standard_Size aRow = 0; aRow < theImage.SizeY(); ++aRow)
    {
      for (Standard_Size aCol = 0; aCol < theImage.SizeX(); ++aCol)
      {
        const Quantity_Color aColor = theImage.PixelColor(int(aCol), int(aRow)).GetRGB();
        aCount +=
          aColor.Red() > 0.15 && aColor.Red() > 2.0 * aColor.Green() && aColor.Red() > 2.0 * aColor.Blue() ? 1 : 0;
      }
    }
    return aCount;
  }

  Handle(CafShapePrs) redPart(GlScene& theScene, const Handle(CadDocument)& theDoc, const TopoDS_Shape& theShape,
                              Handle(CafShapeOwner)* theOwner = nullptr)
  {
    const TDF_Label aLabel = ViewerTestKit::AddPart(theDoc, theShape);
    theDoc->ColorTool()->SetColor(aLabel, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorSurf);
    Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(theDoc, aLabel);
    Handle(CafShapePrs) aPrs =
      new CafShapePrs(anOwner->label->Style, anOwner->label->DataSource, CafShapePrs::CafSelMode_Geometry);
    aPrs->AddEntity(anOwner);
    theScene.Ctx->Display(aPrs, DisplayMode_SmoothShading, CafShapePrs::CafSelMode_Geometry, false);
    if (theOwner != nullptr)
    {
      *theOwner = anOwner;
    }
    return aPrs;
  }
}

TEST(CafShapePrsGl, EveryModeRendersAndShadedModesShowTheColour)
{
  std::unique_ptr<GlScene> aScene;
  ASSERT_NO_THROW(aScene.reset(new GlScene()));
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  Handle(MeshData_Data) aMesh =
    ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{1, 4, 2, -1}, {0, 1, 2, 3}});
  struct Source
  {
    const char* Name;
    TopoDS_Shape Shape;
    V3d_TypeOfOrientation Orientation;
  };
  const Source aSources[] = {
    {"box", ViewerTestKit::Box(1.0, 0.01), V3d_XposYnegZpos},
    {"mesh", MeshData_Data::MakeFace(aMesh), V3d_XposYnegZpos},
  };
  for (const Source& aSource : aSources)
  {
    Handle(CafShapePrs) aPrs = redPart(*aScene, aDoc, aSource.Shape);
    aScene->Gl->View->SetProj(aSource.Orientation);
    aScene->Gl->View->FitAll(0.1, false);
    for (int aMode = 0; aMode < DisplayMode_NB; ++aMode)
    {
      SCOPED_TRACE(std::string(aSource.Name) + " mode " + std::to_string(aMode));
      aScene->Ctx->SetDisplayMode(aPrs, aMode, false);
      Image_AlienPixMap anImage;
      aScene->Render(anImage);
      if (std::getenv("VMX_DUMP_IMAGES") != nullptr)
      {
        anImage.Save(TCollection_AsciiString("/tmp/vprobe/") + aSource.Name + "_" + aMode + ".png");
      }
      EXPECT_GT(nbDrawnPixels(anImage), 50);
      if (aMode >= DisplayMode_Shading && aMode <= DisplayMode_Shrink)
      {
        // The part is lit red, not black.
        EXPECT_GT(nbRedPixels(anImage), 200);
      }
    }
    aScene->Ctx->Remove(aPrs, false);
  }
}

TEST(CafShapePrsGl, PickAtAPixel)
{
  std::unique_ptr<GlScene> aScene;
  ASSERT_NO_THROW(aScene.reset(new GlScene()));
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  Handle(CafShapeOwner) anOwner;
  redPart(*aScene, aDoc, MeshData_Data::MakeFace(ViewerTestKit::HexColumn(3)), &anOwner);
  ASSERT_EQ(OcctPrsDataSource_VolumeMesh, anOwner->label->DataSource);
  aScene->Gl->View->SetProj(V3d_XposYnegZpos);
  aScene->Gl->View->FitAll(0.1, false);
  Image_AlienPixMap anImage;
  aScene->Render(anImage);

  int aX = 0, aY = 0;
  aScene->Gl->View->Convert(0.5, 0.5, 1.5, aX, aY);
  aScene->Ctx->MoveTo(aX, aY, aScene->Gl->View, false);
  ASSERT_TRUE(aScene->Ctx->HasDetected());
  EXPECT_EQ(anOwner, aScene->Ctx->DetectedOwner());

  aScene->Ctx->MoveTo(5, 5, aScene->Gl->View, false);
  EXPECT_FALSE(aScene->Ctx->HasDetected());
}
