#include "app/Corvisto.h"

#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <AIS_Shape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// The rendering step of the input on a drawn window: picks, hover clicks,
// rubber bands and polygons on two boxes side by side, seen from the front.
namespace
{
  const char* const THE_SCENE = R"(
import QtQuick 2.12
import QtQuick.Window 2.12
import OCCT 1.0
Window {
  width: 480; height: 360; visible: true
  Corvisto { objectName: "viewer"; anchors.fill: parent }
}
)";

  class InputGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
      qputenv("QSG_RENDER_LOOP", "basic");
      AppTest::GlApp();
      AppTest::SetArguments({ "app_gl_tests" });
      myEngine.reset(new QQmlApplicationEngine());
      AppTest::LoadViewerScene(*myEngine, THE_SCENE, nullptr, myWindow, myViewer);
      ASSERT_FALSE(HasFatalFailure());
      for (int anIter = 0; anIter < 50 && myViewer->view.IsNull(); ++anIter)
      {
        Frame();
      }
      ASSERT_FALSE(myViewer->view.IsNull());

      QMutexLocker aLocker(&myViewer->Mutex());
      // The context does not triangulate by itself.
      const TopoDS_Shape aLeft = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape();
      const TopoDS_Shape aRight = BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 10, 10, 10).Shape();
      BRepMesh_IncrementalMesh(aLeft, 0.1);
      BRepMesh_IncrementalMesh(aRight, 0.1);
      myLeft = new AIS_Shape(aLeft);
      myRight = new AIS_Shape(aRight);
      for (const opencascade::handle<AIS_Shape>& aBox : { myLeft, myRight })
      {
        myViewer->context->Display(aBox, AIS_Shaded, 0, false);
      }
      myViewer->view->SetProj(V3d_Yneg);
      myViewer->view->FitAll(0.2, false);
      myViewer->view->ZFitAll();
      aLocker.unlock();
      Frame();
    }

    void TearDown() override
    {
      myEngine.reset();
    }

    //! Asks for a frame and waits until it was drawn.
    void Frame()
    {
      QSignalSpy aSwapped(myWindow, &QQuickWindow::frameSwapped);
      myWindow->update();
      aSwapped.wait(3000);
    }

    //! Window pixel of a world point.
    QPoint Pixel(double theX, double theZ)
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      int anX = 0, anY = 0;
      myViewer->view->Convert(theX, 5.0, theZ, anX, anY);
      return QPoint(anX, anY);
    }

    //! Which boxes are selected: 1 left, 2 right.
    int Selected()
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      return (myViewer->context->IsSelected(myLeft) ? 1 : 0) | (myViewer->context->IsSelected(myRight) ? 2 : 0);
    }

    std::unique_ptr<QQmlApplicationEngine> myEngine;
    QQuickWindow* myWindow = nullptr;
    Corvisto* myViewer = nullptr;
    opencascade::handle<AIS_Shape> myLeft, myRight;
  };
}

TEST_F(InputGl, PicksReplaceAddAndClearOnEmptySpace)
{
  struct Case
  {
    const char* Name;
    double      X, Z;     //!< world point clicked
    int         Modifiers;
    int         Selected;
    int         Clicks;   //!< clickInViewer: a left press on empty space
  };
  const Case aCases[] = {
    { "left box",            5.0,  5.0, 0,                     1, 0 },
    { "control adds right",  25.0, 5.0, Qt::ControlModifier,   3, 0 },
    { "control toggles left",5.0,  5.0, Qt::ControlModifier,   2, 0 },
    { "right box replaces",  25.0, 5.0, 0,                     2, 0 },
    { "empty space clears",  15.0, 5.0, 0,                     0, 1 },
  };
  QSignalSpy aClicks(myViewer, &Corvisto::clickInViewer);
  for (const Case& aCase : aCases)
  {
    aClicks.clear();
    const QPoint aPnt = Pixel(aCase.X, aCase.Z);
    // Hover first: the press asks the context whether anything is detected.
    myViewer->mousePositionChanged(aPnt, 0, 0, Corvisto::MouseSource_PreciseDevice, QString(), nullptr);
    Frame();
    myViewer->mouseButtonPressed(aPnt, Qt::LeftButton, aCase.Modifiers, Corvisto::MouseSource_PreciseDevice, QString());
    myViewer->mouseButtonReleased(aPnt, 0, aCase.Modifiers, Corvisto::MouseSource_PreciseDevice, QString());
    Frame();
    EXPECT_EQ(Selected(), aCase.Selected) << aCase.Name;
    EXPECT_EQ(aClicks.count(), aCase.Clicks) << aCase.Name;
  }

  // A middle drag turns the view and leaves the selection alone.
  const QPoint aRight = Pixel(25.0, 5.0);
  myViewer->mouseButtonPressed(aRight, Qt::MiddleButton, 0, Corvisto::MouseSource_PreciseDevice, QString());
  myViewer->mousePositionChanged(aRight + QPoint(30, 0), Qt::MiddleButton, 0, Corvisto::MouseSource_PreciseDevice,
                                 QString(), nullptr);
  myViewer->mouseButtonReleased(aRight + QPoint(30, 0), 0, 0, Corvisto::MouseSource_PreciseDevice, QString());
  Frame();
  EXPECT_EQ(Selected(), 0);
}

TEST_F(InputGl, BandUpwardsTakesWhatItTouchesDownwardsWhatLiesInside)
{
  struct Case
  {
    const char* Name;
    bool        IsUpwards;
    int         Selected;
  };
  // The band covers the whole left box and half of the right one.
  const Case aCases[] = { { "downwards", false, 1 }, { "upwards", true, 3 } };
  const QPoint aTopLeft = Pixel(-2.0, 12.0);
  const QPoint aBottomRight = Pixel(25.0, -2.0);
  for (const Case& aCase : aCases)
  {
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->context->ClearSelected(false);
    }
    if (aCase.IsUpwards)
    {
      myViewer->DrawRubberBand(aTopLeft.x(), aBottomRight.y(), aBottomRight.x(), aTopLeft.y());
    }
    else
    {
      myViewer->DrawRubberBand(aTopLeft.x(), aTopLeft.y(), aBottomRight.x(), aBottomRight.y());
    }
    Frame();
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      ASSERT_FALSE(myViewer->rubberBand.IsNull()) << aCase.Name;
      EXPECT_TRUE(myViewer->context->IsDisplayed(myViewer->rubberBand)) << aCase.Name;
    }
    myViewer->RemoveTouchPoint(-1, true);
    Frame();
    EXPECT_EQ(Selected(), aCase.Selected) << aCase.Name;
    QMutexLocker aLocker(&myViewer->Mutex());
    EXPECT_FALSE(myViewer->context->IsDisplayed(myViewer->rubberBand)) << aCase.Name;
  }
}

TEST_F(InputGl, PolygonSelectsInsideAndDegeneratePolygonsAreSkipped)
{
  struct Case
  {
    const char*         Name;
    std::vector<QPoint> Points;
    int                 Selected;
  };
  const QPoint aA = Pixel(-2.0, -2.0), aB = Pixel(12.0, -2.0), aC = Pixel(12.0, 12.0), aD = Pixel(-2.0, 12.0);
  const Case aCases[] = {
    { "around the left box", { aA, aB, aC, aD, aA }, 1 },
    { "two distinct points", { aA, aC, aA, aC }, 1 }, // no selection call: the previous one stays
    { "one point",           { aB }, 1 },
  };
  for (const Case& aCase : aCases)
  {
    for (const QPoint& aPnt : aCase.Points)
    {
      myViewer->AddPntForPolySelection(aPnt.x(), aPnt.y());
    }
    Frame();
    myViewer->RemoveTouchPoint(-1, true);
    Frame();
    EXPECT_EQ(Selected(), aCase.Selected) << aCase.Name;
  }
}
