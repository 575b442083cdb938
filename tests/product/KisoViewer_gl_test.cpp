#include "common/TestWaits.h"
#include "product/KisoViewer.h"
#include "support/ProductTestApp.h"

#include <Graphic3d_AspectMarker3d.hxx>
#include <Graphic3d_MarkerImage.hxx>
#include <Prs3d_PointAspect.hxx>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// The product viewer item drawing in a window of its own: the sample model
// it shows at start, the wheel and the middle drag on it, and the FPS timer
// that a drag starts under automatic quality.
namespace
{
  QApplication& app() { return ProductTest::PlainGlApp(); }

  //! Pixels of the view's middle that differ from the background (the
  //! colour of the bottom-right corner).
  long modelPixels(const QImage& theImage)
  {
    const QRgb aBackground = theImage.pixel(theImage.width() - 3, theImage.height() - 3);
    long aCount = 0;
    for (int aRow = theImage.height() / 10; aRow < theImage.height() * 9 / 10; ++aRow)
    {
      for (int aCol = theImage.width() / 10; aCol < theImage.width() * 9 / 10; ++aCol)
      {
        const QRgb aPixel = theImage.pixel(aCol, aRow);
        if (std::abs(qRed(aPixel) - qRed(aBackground)) + std::abs(qGreen(aPixel) - qGreen(aBackground))
              + std::abs(qBlue(aPixel) - qBlue(aBackground))
            > 40)
        {
          ++aCount;
        }
      }
    }
    return aCount;
  }

  //! Pixels that differ between two images of one size.
  long changedPixels(const QImage& theA, const QImage& theB)
  {
    long aCount = 0;
    for (int aRow = 0; aRow < theA.height(); ++aRow)
    {
      for (int aCol = 0; aCol < theA.width(); ++aCol)
      {
        const QRgb anA = theA.pixel(aCol, aRow), aB = theB.pixel(aCol, aRow);
        if (std::abs(qRed(anA) - qRed(aB)) + std::abs(qGreen(anA) - qGreen(aB)) + std::abs(qBlue(anA) - qBlue(aB)) > 40)
        {
          ++aCount;
        }
      }
    }
    return aCount;
  }

  class KisoViewerGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
      app();
      myWindow.reset(new QQuickWindow());
      myWindow->resize(640, 480);
      myViewer = new KisoViewer();
      myViewer->setParentItem(myWindow->contentItem());
      myViewer->setSize(QSizeF(640, 480));
      myFinished.reset(new QSignalSpy(myViewer, &Corvisto::importFinished));
      myWindow->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow.get()));
    }

    void TearDown() override
    {
      myFinished.reset();
      delete myViewer;
      myWindow.reset();
    }

    //! The window after a few frames.
    QImage Shot()
    {
      myWindow->update();
      QTest::qWait(150);
      return myWindow->grabWindow();
    }

    std::unique_ptr<QQuickWindow> myWindow;
    KisoViewer* myViewer = nullptr;
    std::unique_ptr<QSignalSpy> myFinished;
  };
}

TEST(KisoViewerResources, PivotMarkerIsTheProgramsIconAboveTheScene)
{
  app();
  const opencascade::handle<Image_PixMap> anIcon = KisoViewer::LoadMarkerImage(":/icons/vmx/vmx_pivot.png");
  ASSERT_FALSE(anIcon.IsNull()) << "the icon is not among the program's resources";
  EXPECT_EQ(anIcon->Format(), Image_Format_BGRA);
  EXPECT_GE(anIcon->SizeX(), 16u);
  // The middle of the icon is drawn, its corner is clear.
  EXPECT_GT(anIcon->Row(anIcon->SizeY() / 2)[anIcon->SizeX() / 2 * 4 + 3], 200);
  EXPECT_EQ(anIcon->Row(0)[3], 0);

  std::unique_ptr<KisoViewer> aViewer(new KisoViewer());
  const opencascade::handle<AIS_Point>& aMarker = aViewer->pivotMarker();
  ASSERT_FALSE(aMarker.IsNull());
  EXPECT_TRUE(aMarker->HasMarker());
  ASSERT_TRUE(aMarker->Attributes()->HasOwnPointAspect());
  const opencascade::handle<Graphic3d_AspectMarker3d>& anAspect = aMarker->Attributes()->PointAspect()->Aspect();
  EXPECT_EQ(anAspect->Type(), Aspect_TOM_USERDEFINED);
  ASSERT_FALSE(anAspect->MarkerImage().IsNull());
  EXPECT_EQ(anAspect->MarkerImage()->GetImage()->SizeX(), anIcon->SizeX());
  EXPECT_EQ(aMarker->ZLayer(), Graphic3d_ZLayerId_Top);
  EXPECT_FALSE(aViewer->isPivotMarkerShown());
}

// Without a file the first frame opens the sample; the wheel rolled away
// shrinks it, rolled back enlarges it, and a middle drag still turns it.
TEST_F(KisoViewerGl, SampleShowsAndWheelAndMiddleDragMoveIt)
{
  ASSERT_TRUE(myFinished->count() > 0 || myFinished->wait(TestWaits::LoadMs(20000))) << "the sample was never opened";
  EXPECT_EQ(QFileInfo(myViewer->openedFile()).fileName(), QString("Turbine4.obj"));
  EXPECT_TRUE(myViewer->isModelLoaded());

  const long aStart = modelPixels(Shot());
  ASSERT_GT(aStart, 2000) << "the sample is not in the view";
  for (int aStep = 0; aStep < 3; ++aStep)
  {
    myViewer->UpdateZoom(320.0, 240.0, 15.0);
    Shot();
  }
  const long anOut = modelPixels(Shot());
  EXPECT_LT(anOut, aStart * 8 / 10) << "rolling the wheel away did not zoom out";
  for (int aStep = 0; aStep < 6; ++aStep)
  {
    myViewer->UpdateZoom(320.0, 240.0, -15.0);
    Shot();
  }
  const long anIn = modelPixels(Shot());
  EXPECT_GT(anIn, aStart * 12 / 10) << "rolling the wheel back did not zoom in";

  const QImage aBefore = Shot();
  const PointerInput::MouseSource aMouse = PointerInput::MouseSource_PreciseDevice;
  myViewer->mouseButtonPressed(QPoint(320, 240), Qt::MiddleButton, 0, aMouse, QString());
  for (int aStep = 1; aStep <= 5; ++aStep)
  {
    myViewer->mousePositionChanged(QPoint(320 + 20 * aStep, 240), Qt::MiddleButton, 0, aMouse, QString(), nullptr);
    Shot();
  }
  myViewer->mouseButtonReleased(QPoint(420, 240), 0, 0, aMouse, QString());
  EXPECT_GT(changedPixels(aBefore, Shot()), 2000) << "the middle drag did not turn the model";
}

// Under automatic quality a middle drag over the open model starts the FPS
// timer from the render hook (each frame that follows no move stops it
// again); once the drag is over the timer is stopped.
TEST_F(KisoViewerGl, MiddleDragRunsTheFpsTimerUnderAutoQuality)
{
  ASSERT_TRUE(myFinished->count() > 0 || myFinished->wait(TestWaits::LoadMs(20000))) << "the sample was never opened";
  myViewer->onOptionChanged("QualityOptions", 0);
  QSignalSpy aStarts(myViewer, &KisoViewer::startFPSTimer);
  QSignalSpy aStops(myViewer, &KisoViewer::stopFPSTimer);
  const PointerInput::MouseSource aMouse = PointerInput::MouseSource_PreciseDevice;
  myViewer->mouseButtonPressed(QPoint(320, 240), Qt::MiddleButton, 0, aMouse, QString());
  bool wasActive = false;
  for (int aStep = 1; aStep <= 6; ++aStep)
  {
    myViewer->mousePositionChanged(QPoint(320, 240 + 10 * aStep), Qt::MiddleButton, 0, aMouse, QString(), nullptr);
    QTest::qWait(50);
    wasActive = wasActive || myViewer->fpsTimer()->isActive();
  }
  EXPECT_GE(aStarts.count(), 1) << "the drag's frames did not start the timer";
  EXPECT_TRUE(wasActive);
  myViewer->mouseButtonReleased(QPoint(320, 300), 0, 0, aMouse, QString());
  Shot();
  EXPECT_EQ(aStops.count(), aStarts.count());
  EXPECT_FALSE(myViewer->fpsTimer()->isActive());
  EXPECT_FALSE(myViewer->isFpsTimerActive());
}
