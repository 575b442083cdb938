#include "viewer/CafShapePrs.h"

#include "support/GlTestKit.h"
#include "support/ViewerTestKit.h"
#include "viewer/OcctContext.h"
#include "viewer/OcctDisplayMode.h"
#include "viewer/OcctHighlightStyle.h"

#include <Image_AlienPixMap.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  //! Pixels of the central half of the image that differ from theBackground.
  int nbCentralPixelsOtherThan(const Image_AlienPixMap& theImage, const Quantity_Color& theBackground)
  {
    int aCount = 0;
    const Standard_Size aW = theImage.SizeX(), aH = theImage.SizeY();
    for (Standard_Size aRow = aH / 4; aRow < aH * 3 / 4; ++aRow)
    {
      for (Standard_Size aCol = aW / 4; aCol < aW * 3 / 4; ++aCol)
      {
        aCount += theImage.PixelColor(int(aCol), int(aRow)).GetRGB().IsEqual(theBackground) ? 0 : 1;
      }
    }
    return aCount;
  }
}

TEST(CafShapePrsPointsGl, PointCloudLabelIsSeenAfterFitAll)
{
  std::unique_ptr<GlTestKit::Scene> aGl;
  ASSERT_NO_THROW(aGl.reset(new GlTestKit::Scene(240, 200)));
  Handle(OcctDefaultStyle) aStyle = new OcctDefaultStyle();
  Handle(OcctContext) aCtx = new OcctContext(aGl->Viewer, aStyle);
  aCtx->SetHighlightStyle(Prs3d_TypeOfHighlight_Dynamic, new OcctHighlightStyle(aStyle, true));
  aCtx->SetHighlightStyle(Prs3d_TypeOfHighlight_Selected, new OcctHighlightStyle(aStyle, false));
  aCtx->SetDisplayMode(DisplayMode_SmoothShading, false);
  aGl->View->SetBackgroundColor(Quantity_NOC_WHITE);

  Image_AlienPixMap anEmpty;
  aGl->View->Redraw();
  ASSERT_TRUE(aGl->View->ToPixMap(anEmpty, 240, 200));
  ASSERT_EQ(nbCentralPixelsOtherThan(anEmpty, Quantity_NOC_WHITE), 0);

  // 2,000 points on a sphere far from the origin, and nothing else: the view
  // has to be fitted to the points to show them.
  Handle(MeshData_Data) aCloud = new MeshData_Data();
  const double aGolden = M_PI * (3.0 - std::sqrt(5.0));
  const int aNbNodes = 2000;
  for (int aNode = 0; aNode < aNbNodes; ++aNode)
  {
    const double aZ = 1.0 - 2.0 * (aNode + 0.5) / aNbNodes;
    const double aRadius = std::sqrt(1.0 - aZ * aZ);
    aCloud->Nodes.Append(Graphic3d_Vec3(float(500.0 + aRadius * std::cos(aGolden * aNode)),
                                        float(-300.0 + aRadius * std::sin(aGolden * aNode)), float(40.0 + aZ)));
  }
  Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
  const Handle(CafShapeOwner) anOwner =
    ViewerTestKit::PartOwner(aDoc, ViewerTestKit::AddPart(aDoc, MeshData_Data::MakeFace(aCloud)));
  ASSERT_FALSE(anOwner.IsNull());
  aCtx->EntityDisplay(anOwner);
  aCtx->PendingUpdatePerform();
  aCtx->FitAllAuto(aGl->View, 0, false);

  Image_AlienPixMap aShown;
  aGl->View->Redraw();
  ASSERT_TRUE(aGl->View->ToPixMap(aShown, 240, 200));
  EXPECT_GT(nbCentralPixelsOtherThan(aShown, Quantity_NOC_WHITE), 200);
}
