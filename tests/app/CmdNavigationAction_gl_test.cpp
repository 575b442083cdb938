#include "app/CmdNavigationAction.h"
#include "app/Corvisto.h"
#include "models/TreeModel.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <Graphic3d_Camera.hxx>

#include <QApplication>
#include <QImage>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

// The animated fits and standard views on a model drawn in a QML window.
namespace
{
  const int THE_IMPORT_TIMEOUT_MS = 60000;

  //! Pixels whose colour differs by more than a blur between two images.
  int differingPixels(const QImage& theA, const QImage& theB)
  {
    if (theA.size() != theB.size())
    {
      return -1;
    }
    int aCount = 0;
    for (int aRow = 0; aRow < theA.height(); aRow += 2)
    {
      for (int aCol = 0; aCol < theA.width(); aCol += 2)
      {
        const QRgb aPixA = theA.pixel(aCol, aRow), aPixB = theB.pixel(aCol, aRow);
        if (std::abs(qRed(aPixA) - qRed(aPixB)) + std::abs(qGreen(aPixA) - qGreen(aPixB))
              + std::abs(qBlue(aPixA) - qBlue(aPixB))
            > 30)
        {
          ++aCount;
        }
      }
    }
    return aCount;
  }

  void expectDir(const gp_Dir& theActual, const gp_XYZ& theExpected, const char* theWhat)
  {
    EXPECT_NEAR(theActual.X(), theExpected.X(), 1e-6) << theWhat;
    EXPECT_NEAR(theActual.Y(), theExpected.Y(), 1e-6) << theWhat;
    EXPECT_NEAR(theActual.Z(), theExpected.Z(), 1e-6) << theWhat;
  }

  class NavigationActionGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      AppTest::SceneOptions anOptions;
      anOptions.toGiveTreeToViewer = false;
      anOptions.treeContextName = "TreeModel";
      ASSERT_NO_FATAL_FAILURE(LoadScene(AppTest::ViewerOnlyScene().constData(), anOptions));

      QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
      ASSERT_TRUE(myViewer->OnFileImport("/usr/share/opencascade/data/step/screw.step"));
      ASSERT_TRUE(aFinished.wait(THE_IMPORT_TIMEOUT_MS));
      // the first view and its fit reach the camera at the next frame
      Grab();
      Grab();
      ASSERT_FALSE(myViewer->view.IsNull());
    }

    QImage Grab() { return myWindow->grabWindow(); }

    CmdResult Run(OcctVKey theAction)
    {
      const opencascade::handle<CmdNavigationAction> aCommand = new CmdNavigationAction(myViewer, theAction);
      return aCommand->Perform();
    }

    bool IsAnimating() const
    {
      return !myViewer->currentAnimation.IsNull() && !myViewer->currentAnimation->IsStopped();
    }

    //! Runs the event loop, without asking for frames, until the animation
    //! has ended; false on time-out.
    bool WaitForTheAnimationEnd(int theTimeoutMs = TestWaits::Ms(5000))
    {
      return TaskTestSupport::SpinUntil([this] { return !IsAnimating(); }, theTimeoutMs);
    }

    opencascade::handle<Graphic3d_Camera> Camera() const { return myViewer->view->Camera(); }
  };
}

TEST_F(NavigationActionGl, TopViewGlidesThereFrameByFrame)
{
  myViewer->animationDuration = 0.3;
  const QImage aBefore = Grab();
  const opencascade::handle<Graphic3d_Camera> aStart = new Graphic3d_Camera(Camera());

  ASSERT_EQ(Run(OcctVKey_ViewTop), CmdResult_Done);
  // nothing has moved yet: the frames move the camera
  EXPECT_TRUE(Camera()->Eye().IsEqual(aStart->Eye(), 0.0));
  EXPECT_TRUE(Camera()->Direction().IsEqual(aStart->Direction(), 0.0));
  ASSERT_TRUE(IsAnimating());
  EXPECT_EQ(myViewer->currentAnimation->Children().Size(), 1);

  std::vector<QImage> aFrames;
  while (IsAnimating() && aFrames.size() < 200)
  {
    aFrames.push_back(Grab());
  }
  ASSERT_FALSE(IsAnimating()) << "the animation never ended";
  ASSERT_GE(aFrames.size(), 3u) << "0.3 s passed in fewer than three frames";
  int aNbChanges = 0;
  for (size_t anIndex = 1; anIndex < aFrames.size(); ++anIndex)
  {
    aNbChanges += differingPixels(aFrames[anIndex - 1], aFrames[anIndex]) > 0 ? 1 : 0;
  }
  EXPECT_GE(aNbChanges, 2) << "the view jumped instead of gliding";
  EXPECT_GT(differingPixels(aBefore, aFrames.back()), 100);

  expectDir(Camera()->Direction(), gp_XYZ(0.0, -1.0, 0.0), "direction");
  expectDir(Camera()->Up(), gp_XYZ(0.0, 0.0, -1.0), "up");
}

// Only the frames drive the animation: each asks for the next until the end.
TEST_F(NavigationActionGl, AnimationEndsWithoutAnyoneAskingForFrames)
{
  myViewer->animationDuration = 0.3;
  ASSERT_EQ(Run(OcctVKey_ViewFront), CmdResult_Done);
  ASSERT_TRUE(IsAnimating());
  EXPECT_TRUE(WaitForTheAnimationEnd()) << "the animation stalled";
  expectDir(Camera()->Direction(), gp_XYZ(0.0, 0.0, -1.0), "direction");
  expectDir(Camera()->Up(), gp_XYZ(0.0, 1.0, 0.0), "up");
}

TEST_F(NavigationActionGl, ZeroDurationEndsAtTheNextFrame)
{
  myViewer->animationDuration = 0.0;
  ASSERT_EQ(Run(OcctVKey_ViewLeft), CmdResult_Done);
  ASSERT_TRUE(IsAnimating());
  Grab();
  EXPECT_FALSE(IsAnimating());
  expectDir(Camera()->Direction(), gp_XYZ(1.0, 0.0, 0.0), "direction");
  expectDir(Camera()->Up(), gp_XYZ(0.0, 1.0, 0.0), "up");
}

// The fitted model stays clear of the band over the top of the view.
TEST_F(NavigationActionGl, FitLeavesTheToolBarBandFree)
{
  myViewer->animationDuration = 0.0;
  myViewer->setMainMenuHeight(120);
  Grab(); // the margin reaches the viewer with the frame
  ASSERT_EQ(Run(OcctVKey_ViewIso1), CmdResult_Done);
  Grab();
  ASSERT_FALSE(IsAnimating());

  const int aMargin = myViewer->navigation.fitTopMargin;
  ASSERT_GT(aMargin, 0);
  int aWidth = 0, aHeight = 0;
  myViewer->view->Window()->Size(aWidth, aHeight);
  const Bnd_Box aBox = myViewer->view->View()->MinMaxValues(false);
  ASSERT_FALSE(aBox.IsVoid());
  double aTop = aHeight;
  for (int aCorner = 0; aCorner < 8; ++aCorner)
  {
    const gp_Pnt aMin = aBox.CornerMin(), aMax = aBox.CornerMax();
    const gp_Pnt aPnt((aCorner & 1) ? aMax.X() : aMin.X(), (aCorner & 2) ? aMax.Y() : aMin.Y(),
                      (aCorner & 4) ? aMax.Z() : aMin.Z());
    const gp_Pnt aNdc = Camera()->Project(aPnt);
    aTop = std::min(aTop, (1.0 - aNdc.Y()) * 0.5 * aHeight);
  }
  EXPECT_GE(aTop, aMargin - 1.0) << "the model reaches under the band";
  EXPECT_LT(aTop, aMargin + 0.25 * (aHeight - aMargin)) << "the model is not fitted below the band";
}

TEST_F(NavigationActionGl, FitOfAFittedCameraMovesNothingButDrawsAFrame)
{
  myViewer->animationDuration = 0.1;
  ASSERT_EQ(Run(OcctVKey_NavFitAll), CmdResult_Done);
  ASSERT_TRUE(WaitForTheAnimationEnd());

  // the animation's last frame may still be on its way, then all is quiet
  QSignalSpy aFrames(myWindow, &QQuickWindow::frameSwapped);
  int aNbFrames = 0;
  while (aFrames.wait(300) && ++aNbFrames < 5)
  {
  }
  ASSERT_LT(aNbFrames, 5) << "frames go on without a request";
  aFrames.clear();
  const opencascade::handle<Graphic3d_Camera> aFitted = new Graphic3d_Camera(Camera());
  ASSERT_EQ(Run(OcctVKey_NavFitAll), CmdResult_Done);
  EXPECT_TRUE(myViewer->currentAnimation->Children().IsEmpty());
  EXPECT_TRUE(aFrames.wait(TestWaits::Ms(2000))) << "no frame was drawn";
  EXPECT_FALSE(IsAnimating());
  EXPECT_TRUE(Camera()->Eye().IsEqual(aFitted->Eye(), 0.0));
}

// Zooming about the view centre keeps the orientation: fitting must still
// bring the whole model back.
TEST_F(NavigationActionGl, FitAfterAZoomFitsAgain)
{
  myViewer->animationDuration = 0.05;
  ASSERT_EQ(Run(OcctVKey_NavFitAll), CmdResult_Done);
  ASSERT_TRUE(WaitForTheAnimationEnd());
  const double aFittedScale = Camera()->Scale();
  {
    QMutexLocker aLock(&myViewer->Mutex());
    Camera()->SetScale(aFittedScale / 3.0);
  }
  ASSERT_EQ(Run(OcctVKey_NavFitAll), CmdResult_Done);
  EXPECT_FALSE(myViewer->currentAnimation->Children().IsEmpty()) << "nothing to move after a zoom";
  ASSERT_TRUE(WaitForTheAnimationEnd());
  EXPECT_NEAR(Camera()->Scale(), aFittedScale, 1.0e-6 * aFittedScale);
}

TEST_F(NavigationActionGl, FullScreenAndBack)
{
  QSignalSpy aTexts(myViewer, &Corvisto::pressedKeysChanged);
  ASSERT_EQ(myWindow->visibility(), QWindow::Windowed);
  ASSERT_EQ(Run(OcctVKey_NavFullScreen), CmdResult_Done);
  EXPECT_EQ(myWindow->visibility(), QWindow::FullScreen);
  ASSERT_EQ(Run(OcctVKey_NavFullScreen), CmdResult_Done);
  EXPECT_EQ(myWindow->visibility(), QWindow::Windowed);
  EXPECT_EQ(aTexts.count(), 0);
}
