#include "app/Corvisto.h"
#include "common/ViewImage.h"
#include "models/TreeModel.h"

#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// The section of a closed mesh in a QML window: the cut is capped, and with
// the model hidden only the cap is left.
namespace
{
  //! A closed cube of side 10 centred at the origin, as 12 outward triangles.
  const char* const THE_CUBE = R"(solid cube
facet normal 0 0 -1
outer loop
vertex -5 -5 -5
vertex -5 5 -5
vertex 5 5 -5
endloop
endfacet
facet normal 0 0 -1
outer loop
vertex -5 -5 -5
vertex 5 5 -5
vertex 5 -5 -5
endloop
endfacet
facet normal 0 0 1
outer loop
vertex -5 -5 5
vertex 5 -5 5
vertex 5 5 5
endloop
endfacet
facet normal 0 0 1
outer loop
vertex -5 -5 5
vertex 5 5 5
vertex -5 5 5
endloop
endfacet
facet normal 0 -1 0
outer loop
vertex -5 -5 -5
vertex 5 -5 -5
vertex 5 -5 5
endloop
endfacet
facet normal 0 -1 0
outer loop
vertex -5 -5 -5
vertex 5 -5 5
vertex -5 -5 5
endloop
endfacet
facet normal 0 1 0
outer loop
vertex -5 5 -5
vertex -5 5 5
vertex 5 5 5
endloop
endfacet
facet normal 0 1 0
outer loop
vertex -5 5 -5
vertex 5 5 5
vertex 5 5 -5
endloop
endfacet
facet normal -1 0 0
outer loop
vertex -5 -5 -5
vertex -5 -5 5
vertex -5 5 5
endloop
endfacet
facet normal -1 0 0
outer loop
vertex -5 -5 -5
vertex -5 5 5
vertex -5 5 -5
endloop
endfacet
facet normal 1 0 0
outer loop
vertex 5 -5 -5
vertex 5 5 -5
vertex 5 5 5
endloop
endfacet
facet normal 1 0 0
outer loop
vertex 5 -5 -5
vertex 5 5 5
vertex 5 -5 5
endloop
endfacet
endsolid cube
)";

  const int THE_IMPORT_TIMEOUT_MS = 60000;

  //! The drawing tests' colour tolerance.
  const int THE_TOLERANCE = 30;

  bool differs(QRgb theA, QRgb theB) { return TestKit::Differs(theA, theB, THE_TOLERANCE); }

  //! Share of the pixels of the middle fifth that differ between two images.
  double middleDifference(const QImage& theA, const QImage& theB)
  {
    const QRect aMiddle(theA.width() * 2 / 5, theA.height() * 2 / 5, theA.width() / 5, theA.height() / 5);
    return TestKit::DifferingFraction(theA, theB, aMiddle, THE_TOLERANCE);
  }

  class SectionGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      ASSERT_NO_FATAL_FAILURE(LoadScene(AppTest::ViewerOnlyScene().constData()));
      myEmpty = Grab();

      const QString aPath = myTemp.filePath("cube.stl");
      QFile aFile(aPath);
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
      aFile.write(THE_CUBE);
      aFile.close();
      QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
      ASSERT_TRUE(myViewer->OnFileImport(aPath));
      ASSERT_TRUE(aFinished.wait(THE_IMPORT_TIMEOUT_MS));
      Grab();
      myModel = Grab();
      ASSERT_GT(middleDifference(myEmpty, myModel), 0.5) << "the cube does not fill the middle";
    }

    QImage Grab() { return myWindow->grabWindow(); }

    QImage myEmpty;
    QImage myModel;
    QTemporaryDir myTemp;
  };
}

// Looked at from the first isometric view, the plane along -X leaves the
// half whose cut faces the camera.
TEST_F(SectionGl, ClosedMeshIsCappedAndOnlyTheCapStaysWithTheModelHidden)
{
  ASSERT_TRUE(myViewer->isClipPlaneCappingOn());
  myViewer->setClipPlaneNormal("DX", -1);
  myViewer->showClipHelpers(false);
  Grab();
  const QImage aCapped = Grab();
  myViewer->SetClipPlaneCapping(false);
  Grab();
  const QImage anOpen = Grab();
  // The middle of the view lies inside the cut: the cap there, the inside of the walls without it.
  EXPECT_GT(middleDifference(aCapped, anOpen), 0.9) << "no cap inside the cut";
  EXPECT_GT(middleDifference(myModel, aCapped), 0.9) << "the model is not cut";

  myViewer->SetClipPlaneCapping(true);
  myViewer->SetClipPlaneHideModel(true);
  Grab();
  const QImage aCapOnly = Grab();
  EXPECT_LT(middleDifference(aCapped, aCapOnly), 0.05) << "the cap is not left";
  // Away from the cap, only background is left where the model was.
  const QRect aTopLeft(aCapOnly.width() / 5, aCapOnly.height() / 4, 4, 4);
  const QImage aModelPart = myModel.copy(aTopLeft);
  const QImage aLeft = aCapOnly.copy(aTopLeft);
  ASSERT_TRUE(differs(aModelPart.pixel(0, 0), myEmpty.copy(aTopLeft).pixel(0, 0))) << "no model at the probe";
  EXPECT_FALSE(differs(aLeft.pixel(0, 0), myEmpty.copy(aTopLeft).pixel(0, 0))) << "the hidden model is drawn";

  myViewer->SetClipPlaneHideModel(false);
  myViewer->setClipPlaneNormal("OFF", 1);
  Grab();
  EXPECT_LT(middleDifference(myModel, Grab()), 0.02) << "switched off, the whole model is back";
}
