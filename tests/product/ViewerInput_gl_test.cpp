#include "app/Corvisto.h"
#include "common/MainWindowKit.h"
#include "common/TestWaits.h"
#include "product/ViewerStartup.h"
#include "support/ProductTestApp.h"

#include <AIS_Shape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <QApplication>
#include <QImage>
#include <QMutexLocker>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The compiled main window driven by real mouse and wheel events: what the
// user sees of a box in the middle of the view after each gesture.
namespace
{
  //! Pixels that differ from the empty view, with their centroid.
  struct Coverage
  {
    long Count = 0;
    double X = 0.0;
    double Y = 0.0;
  };

  Coverage coverage(const QImage& theEmpty, const QImage& theImage, const QRect& theArea)
  {
    Coverage aResult;
    for (int aRow = theArea.top(); aRow <= theArea.bottom(); ++aRow)
    {
      for (int aCol = theArea.left(); aCol <= theArea.right(); ++aCol)
      {
        const QRgb anA = theEmpty.pixel(aCol, aRow), aB = theImage.pixel(aCol, aRow);
        if (std::abs(qRed(anA) - qRed(aB)) + std::abs(qGreen(anA) - qGreen(aB)) + std::abs(qBlue(anA) - qBlue(aB)) > 60)
        {
          ++aResult.Count;
          aResult.X += aCol;
          aResult.Y += aRow;
        }
      }
    }
    if (aResult.Count > 0)
    {
      aResult.X /= double(aResult.Count);
      aResult.Y /= double(aResult.Count);
    }
    return aResult;
  }

  class ViewerInputGl : public ::testing::Test
  {
  protected:
    void TearDown() override { myKit.reset(); }

    void SetUp() override
    {
      ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
      ProductTest::GlApp();
      myKit.reset(new MainWindowKit());
      const QString anError = myKit->Load();
      ASSERT_TRUE(anError.isEmpty()) << anError.toStdString();
      myWindow = myKit->Window();
      myViewer = myKit->ViewerItem<Corvisto>();
      ASSERT_NE(myViewer, nullptr);
      myWindow->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow));
      for (int anIter = 0; anIter < 50 && myViewer->view.IsNull(); ++anIter)
      {
        frame();
      }
      ASSERT_FALSE(myViewer->view.IsNull());
      myEmpty = frame();

      const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 10, 10, 10).Shape();
      BRepMesh_IncrementalMesh(aBox, 0.1);
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->context->Display(new AIS_Shape(aBox), AIS_Shaded, 0, false);
      myViewer->view->SetProj(V3d_XposYnegZpos);
      myViewer->view->FitAll(0.6, false);
      myViewer->view->ZFitAll();
    }

    //! Asks for a frame, waits for it and grabs the window.
    QImage frame()
    {
      QSignalSpy aSwapped(myWindow, &QQuickWindow::frameSwapped);
      myWindow->update();
      aSwapped.wait(TestWaits::Ms(3000));
      return myWindow->grabWindow();
    }

    //! The model's pixels in the middle part of the window (the panels stay out).
    Coverage model(const QImage& theImage) const
    {
      const QRect anArea(myWindow->width() / 4, myWindow->height() / 4, myWindow->width() / 2, myWindow->height() / 2);
      return coverage(myEmpty, theImage, anArea);
    }

    QPoint centre() const { return QPoint(myWindow->width() / 2, myWindow->height() / 2); }

    void drag(Qt::KeyboardModifiers theModifiers, const QPoint& theDelta)
    {
      const QPoint aFrom = centre() + QPoint(0, 30);
      QTest::mousePress(myWindow, Qt::MiddleButton, theModifiers, aFrom);
      for (int aStep = 1; aStep <= 4; ++aStep)
      {
        QMouseEvent aMove(QEvent::MouseMove, QPointF(aFrom + theDelta * aStep / 4), Qt::NoButton, Qt::MiddleButton,
                          theModifiers);
        QCoreApplication::sendEvent(myWindow, &aMove);
        frame();
      }
      QTest::mouseRelease(myWindow, Qt::MiddleButton, theModifiers, aFrom + theDelta);
    }

    std::unique_ptr<MainWindowKit> myKit; //!< after the application
    QQuickWindow* myWindow = nullptr;
    Corvisto* myViewer = nullptr;
    QImage myEmpty;
  };
}

TEST_F(ViewerInputGl, MiddleDragTurnsShiftMiddlePansWheelZooms)
{
  const QImage aBefore = frame();
  const Coverage aStart = model(aBefore);
  ASSERT_GT(aStart.Count, 500) << "the box is not in the middle of the view";

  // Middle drag: the model turns in place.
  drag(Qt::NoModifier, QPoint(80, 0));
  const QImage aTurned = frame();
  EXPECT_NE(aTurned, aBefore);
  const Coverage aTurn = model(aTurned);
  EXPECT_LT(std::abs(aTurn.X - aStart.X), 40.0);
  EXPECT_LT(std::abs(aTurn.Y - aStart.Y), 40.0);

  // Shift+middle 120 px right: the model follows the cursor.
  drag(Qt::ShiftModifier, QPoint(120, 0));
  const Coverage aPanned = model(frame());
  EXPECT_NEAR(aPanned.X - aTurn.X, 120.0, 12.0);
  EXPECT_NEAR(aPanned.Y - aTurn.Y, 0.0, 12.0);

  // A wheel notch zooms: the model covers another number of pixels.
  const QPoint aAt = centre();
  QWheelEvent aWheel(QPointF(aAt), QPointF(myWindow->mapToGlobal(aAt)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(myWindow, &aWheel);
  const Coverage aZoomed = model(frame());
  EXPECT_GT(std::abs(double(aZoomed.Count - aPanned.Count)), 0.05 * double(aPanned.Count));
}
