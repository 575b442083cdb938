#include "services/PixMapQt.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
  bool isNear(const QColor& theActual, const QColor& theExpected)
  {
    return std::abs(theActual.red() - theExpected.red()) <= 3 && std::abs(theActual.green() - theExpected.green()) <= 3
           && std::abs(theActual.blue() - theExpected.blue()) <= 3;
  }
}

// A view dumped by OCCT lands in the image's own pixels, the right way up,
// and Qt paints on the very buffer OCCT wrote.
TEST(PixMapQtGl, ViewDumpFillsTheImageItWraps)
{
  const int aWidth = 64;
  const int aHeight = 48;
  opencascade::handle<Aspect_DisplayConnection> aDisplay = new Aspect_DisplayConnection();
  opencascade::handle<OpenGl_GraphicDriver> aDriver = new OpenGl_GraphicDriver(aDisplay, false);
  opencascade::handle<V3d_Viewer> aViewer = new V3d_Viewer(aDriver);
  opencascade::handle<V3d_View> aView = aViewer->CreateView();
  opencascade::handle<Xw_Window> aWindow = new Xw_Window(aDisplay, "vmx_pixmap_gl_test", 0, 0, aWidth, aHeight);
  aWindow->SetVirtual(true);
  aView->SetWindow(aWindow);
  // Top red, bottom blue: shows which way up the rows are.
  aView->SetBgGradientColors(Quantity_Color(1.0, 0.0, 0.0, Quantity_TOC_sRGB),
                             Quantity_Color(0.0, 0.0, 1.0, Quantity_TOC_sRGB), Aspect_GradientFillMethod_Vertical);
  aView->Redraw();

  opencascade::handle<PixMapQt> aPixMap = new PixMapQt();
  V3d_ImageDumpOptions anOptions;
  anOptions.Width = aWidth;
  anOptions.Height = aHeight;
  anOptions.BufferType = Graphic3d_BT_RGBA;
  ASSERT_TRUE(aView->ToPixMap(*aPixMap, anOptions));
  ASSERT_EQ(aPixMap->Image().size(), QSize(aWidth, aHeight));
  EXPECT_EQ(aPixMap->Format(), Image_Format_BGRA);
  EXPECT_EQ(aPixMap->Data(), aPixMap->Image().constBits());

  const QColor aTop = aPixMap->Image().pixelColor(aWidth / 2, 0);
  const QColor aBottom = aPixMap->Image().pixelColor(aWidth / 2, aHeight - 1);
  EXPECT_GT(aTop.red(), 200) << aTop.name().toStdString();
  EXPECT_LT(aTop.blue(), 55) << aTop.name().toStdString();
  EXPECT_GT(aBottom.blue(), 200) << aBottom.name().toStdString();
  EXPECT_LT(aBottom.red(), 55) << aBottom.name().toStdString();

  // OCCT's reading of a pixel and Qt's agree everywhere sampled.
  for (int aY : {0, aHeight / 3, aHeight - 1})
  {
    const Quantity_ColorRGBA anOcct = aPixMap->PixelColor(aWidth / 4, aY);
    const QColor aFromOcct = QColor::fromRgbF(anOcct.GetRGB().Red(), anOcct.GetRGB().Green(), anOcct.GetRGB().Blue());
    EXPECT_TRUE(isNear(aFromOcct, aPixMap->Image().pixelColor(aWidth / 4, aY))) << "row " << aY;
  }

  // Qt paints on the dump in place: OCCT sees the painted pixel.
  {
    QPainter aPainter(&aPixMap->ChangeImage());
    aPainter.fillRect(QRect(1, 1, 1, 1), QColor(0, 255, 0));
  }
  EXPECT_EQ(aPixMap->Data(), aPixMap->Image().constBits());
  const Quantity_ColorRGBA aPainted = aPixMap->PixelColor(1, 1);
  EXPECT_NEAR(aPainted.GetRGB().Green(), 1.0, 1e-3);
  EXPECT_NEAR(aPainted.GetRGB().Red(), 0.0, 1e-3);

  aView->Remove();
}
