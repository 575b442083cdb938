#include "app/Corvisto.h"
#include "app/MeasureController.h"
#include "viewer/CafShapePrsWalk.h"

#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <BRep_Tool.hxx>
#include <Geom_Point.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <QDir>
#include <QImage>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Distance measuring in a QML window as a user does it: the pointer moves
// over the model (a marker follows it and the cursor hides), two clicks give
// the text and a red dimension between the points. Set VMX_TEST_IMAGES to a
// folder to keep the drawn frame for a person.
namespace
{
  const char* const THE_SCENE = R"(
import QtQuick 2.12
import QtQuick.Window 2.12
import OCCT 1.0
Window {
  width: 480; height: 360; visible: true
  property string measured: "none"
  Corvisto { id: viewer; objectName: "viewer"; anchors.fill: parent }
  // The measuring panel's part: hover goes to the viewer, clicks measure.
  MouseArea {
    anchors.fill: parent
    hoverEnabled: true
    onPositionChanged: viewer.mousePositionChanged(Qt.point(mouse.x, mouse.y), mouse.buttons, mouse.modifiers,
                                                   Corvisto.MouseSource_PreciseDevice, "", null)
    onClicked: measured = viewer.measure.selectToMeasure(MeasureController.MeasureType_Distance)
  }
}
)";

  bool isRed(QRgb thePixel) { return qRed(thePixel) > 180 && qGreen(thePixel) < 90 && qBlue(thePixel) < 90; }

  //! Share of the points along the segment (its ends left out) that have a
  //! red pixel within 3 pixels.
  double redShareAlong(const QImage& theImage, const QPoint& theFrom, const QPoint& theTo)
  {
    const int aNbSamples = 24;
    int aNbRed = 0;
    for (int aSample = 0; aSample < aNbSamples; ++aSample)
    {
      const double aT = 0.15 + 0.7 * aSample / double(aNbSamples - 1);
      const QPoint aPnt(int(theFrom.x() + (theTo.x() - theFrom.x()) * aT + 0.5),
                        int(theFrom.y() + (theTo.y() - theFrom.y()) * aT + 0.5));
      bool hasRed = false;
      for (int aDy = -3; aDy <= 3 && !hasRed; ++aDy)
      {
        for (int aDx = -3; aDx <= 3 && !hasRed; ++aDx)
        {
          const QPoint aNear = aPnt + QPoint(aDx, aDy);
          hasRed = theImage.valid(aNear) && isRed(theImage.pixel(aNear));
        }
      }
      aNbRed += hasRed ? 1 : 0;
    }
    return double(aNbRed) / aNbSamples;
  }

  class MeasureGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      AppTest::SceneOptions anOptions;
      anOptions.toMakeTree = false;
      anOptions.beforeLoad = []
      {
        static const int THE_TYPE = qmlRegisterUncreatableType<MeasureController>(
          "OCCT", 1, 0, "MeasureController", "To be used as a property of the Corvisto");
        (void)THE_TYPE;
      };
      ASSERT_NO_FATAL_FAILURE(LoadScene(THE_SCENE, anOptions));
      QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
      ASSERT_TRUE(myViewer->OnFileImport("/usr/share/opencascade/data/step/screw.step"));
      ASSERT_TRUE(aFinished.wait(TestWaits::Ms(60000)));
      // The first view and its fit reach the camera at the next frames.
      Grab();
      Grab();
      ASSERT_FALSE(myViewer->view.IsNull());
    }

    QImage Grab() { return myWindow->grabWindow(); }

    //! Window pixel of a model point.
    QPoint Pixel(const gp_Pnt& thePnt)
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      int anX = 0, anY = 0;
      myViewer->view->Convert(thePnt.X(), thePnt.Y(), thePnt.Z(), anX, anY);
      const double aRatio = myWindow->devicePixelRatio();
      return QPoint(int(anX / aRatio), int(anY / aRatio));
    }

    //! The shown vertices of the model, as window pixels, farthest from the
    //! middle of the window first; points a little inwards so that they lie on
    //! the model rather than on its outline.
    std::vector<QPoint> VertexPixels()
    {
      std::vector<gp_Pnt> aPoints;
      {
        QMutexLocker aLocker(&myViewer->Mutex());
        ForEachShownShapePrsOwner(
          *myViewer->context,
          [&](const opencascade::handle<CafShapePrs>&, const opencascade::handle<CafShapeOwner>& theOwner)
          {
            TopTools_IndexedMapOfShape aVertices;
            TopExp::MapShapes(theOwner->shape, TopAbs_VERTEX, aVertices);
            for (int anIndex = 1; anIndex <= aVertices.Extent(); ++anIndex)
            {
              aPoints.push_back(BRep_Tool::Pnt(TopoDS::Vertex(aVertices(anIndex))));
            }
          });
      }
      const QPoint aMiddle(myWindow->width() / 2, myWindow->height() / 2);
      std::vector<QPoint> aPixels;
      for (const gp_Pnt& aPnt : aPoints)
      {
        const QPoint aPixel = Pixel(aPnt);
        const QPoint anInwards = aPixel + (aMiddle - aPixel) * 0.08;
        if (QRect(10, 10, myWindow->width() - 20, myWindow->height() - 20).contains(anInwards))
        {
          aPixels.push_back(anInwards);
        }
      }
      std::sort(aPixels.begin(), aPixels.end(),
                [&aMiddle](const QPoint& theA, const QPoint& theB)
                { return (theA - aMiddle).manhattanLength() > (theB - aMiddle).manhattanLength(); });
      return aPixels;
    }

    //! Moves the pointer there and draws the frame that applies the hover.
    void MoveTo(const QPoint& thePixel)
    {
      QTest::mouseMove(myWindow, thePixel);
      Grab();
    }

    bool HasHoverMarker()
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      return !myViewer->measure()->HoverMarker().IsNull();
    }
  };
}

TEST_F(MeasureGl, TwoClicksOnTheScrewDrawARedDistance)
{
  QObject* aRoot = myWindow;
  myViewer->initMeasure(MeasureController::MeasureType_Distance);

  // A vertex whose pixel shows the model: the marker follows, the cursor hides.
  QPoint aFirst;
  const std::vector<QPoint> aPixels = VertexPixels();
  ASSERT_GE(aPixels.size(), 2u);
  for (const QPoint& aPixel : aPixels)
  {
    MoveTo(aPixel);
    if (myViewer->toHideCursor())
    {
      aFirst = aPixel;
      break;
    }
  }
  ASSERT_FALSE(aFirst.isNull()) << "no vertex pixel shows the model";
  EXPECT_TRUE(HasHoverMarker());

  // Beside the model: no marker, the cursor shows.
  MoveTo(QPoint(4, 4));
  EXPECT_FALSE(myViewer->toHideCursor());
  EXPECT_FALSE(HasHoverMarker());

  MoveTo(aFirst);
  ASSERT_TRUE(myViewer->toHideCursor());
  QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aFirst);
  EXPECT_EQ(aRoot->property("measured").toString(), "");

  // The second point: the farthest shown vertex pixel from the first.
  QPoint aSecond;
  int aBest = 0;
  for (const QPoint& aPixel : aPixels)
  {
    MoveTo(aPixel);
    if (myViewer->toHideCursor() && (aPixel - aFirst).manhattanLength() > aBest)
    {
      aBest = (aPixel - aFirst).manhattanLength();
      aSecond = aPixel;
    }
  }
  ASSERT_GT(aBest, 60) << "the two points are too close to see a line between them";
  const QImage aBefore = Grab();
  MoveTo(aSecond);
  QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aSecond);
  const QString aText = aRoot->property("measured").toString();
  EXPECT_TRUE(aText.endsWith(" mm")) << aText.toStdString();

  gp_Pnt aFrom, aTo;
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    const MeasureController& aMeasure = *myViewer->measure();
    ASSERT_EQ(aMeasure.Dimensions().Length(), 1);
    ASSERT_EQ(aMeasure.Points().Length(), 2);
    aFrom = aMeasure.Points().First()->Component()->Pnt();
    aTo = aMeasure.Points().Last()->Component()->Pnt();
    EXPECT_EQ(aText, myViewer->FormatLength(aFrom.Distance(aTo)));
  }
  MoveTo(QPoint(4, 4));
  const QImage aDrawn = Grab();
  if (!qEnvironmentVariableIsEmpty("VMX_TEST_IMAGES"))
  {
    aDrawn.save(QDir(qEnvironmentVariable("VMX_TEST_IMAGES")).filePath("measure_distance.png"));
  }
  const QPoint aFromPixel = Pixel(aFrom), aToPixel = Pixel(aTo);
  EXPECT_LT(redShareAlong(aBefore, aFromPixel, aToPixel), 0.2) << "the model itself is not red";
  EXPECT_GT(redShareAlong(aDrawn, aFromPixel, aToPixel), 0.8) << "the dimension runs between the points";

  // Stopping takes the dimension away.
  myViewer->stopMeasure();
  EXPECT_LT(redShareAlong(Grab(), aFromPixel, aToPixel), 0.2);
}
