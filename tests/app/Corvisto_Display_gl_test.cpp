#include "app/Corvisto.h"
#include "common/ViewImage.h"
#include "models/TreeModel.h"

#include "common/TaskTestSupport.h"
#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <QElapsedTimer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

// The end of the frame in a QML window: frames only while something changes,
// the scene kept by frames Qt alone asks for, display styles after a frame.
namespace
{
  const int THE_IMPORT_TIMEOUT_MS = 60000;

  //! The drawing tests' colour tolerance.
  const int THE_TOLERANCE = 30;

  //! Share of the middle's pixels that differ between two images of one size.
  double centreDifference(const QImage& theA, const QImage& theB)
  {
    const QRect aMiddle(theA.width() * 3 / 10, theA.height() * 3 / 10, theA.width() * 4 / 10, theA.height() * 4 / 10);
    return TestKit::DifferingFraction(theA, theB, aMiddle, THE_TOLERANCE);
  }

  class DisplayGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      ASSERT_NO_FATAL_FAILURE(LoadScene(AppTest::ViewerOnlyScene().constData()));
      myEmpty = Grab();

      QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
      ASSERT_TRUE(myViewer->OnFileImport("/usr/share/opencascade/data/step/screw.step"));
      ASSERT_TRUE(aFinished.wait(THE_IMPORT_TIMEOUT_MS));
      Grab();
      myModel = Grab();
      ASSERT_GT(centreDifference(myEmpty, myModel), 0.15) << "the model is not drawn";
    }

    QImage Grab() { return myWindow->grabWindow(); }

    //! Frames the window draws while the event loop runs for theMs.
    int FramesWithin(int theMs)
    {
      std::atomic<int> aCount{0};
      const QMetaObject::Connection aConnection = QObject::connect(
        myWindow, &QQuickWindow::beforeRendering, myWindow, [&aCount] { ++aCount; }, Qt::DirectConnection);
      QElapsedTimer aTimer;
      aTimer.start();
      while (aTimer.elapsed() < theMs)
      {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      QObject::disconnect(aConnection);
      return aCount.load();
    }

    //! True once theMs pass without a frame; false when that does not
    //! happen within 20 tries.
    bool BecomesQuiet(int theMs)
    {
      for (int aTry = 0; aTry < 20; ++aTry)
      {
        if (FramesWithin(theMs) == 0)
        {
          return true;
        }
      }
      return false;
    }

    QImage myEmpty;
    QImage myModel;
  };
}

// A frame that nothing in the scene asked for redraws only OCCT's immediate
// layer: the model must still be there, from OCCT's own buffers.
TEST_F(DisplayGl, FrameQtAloneAsksForStillShowsTheModel)
{
  ASSERT_FALSE(myViewer->view->IsInvalidated()) << "the next frame would redraw in full";
  const QImage anImmediate = Grab();
  EXPECT_LT(centreDifference(myModel, anImmediate), 0.01);
  EXPECT_GT(centreDifference(myEmpty, anImmediate), 0.15);
}

TEST_F(DisplayGl, NoFramesWhileNothingChangesContinuousRedrawKeepsThemComing)
{
  // Whatever the import left asking for frames ends (slower on a busy
  // machine, where a late window event may also bring a single frame): a
  // whole second without a frame must come. Frames drawn for nothing, even
  // one a second, never leave such a second.
  EXPECT_TRUE(BecomesQuiet(1000)) << "frames are drawn while nothing changes";

  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->redraw.isContinuous = true;
  }
  myWindow->update();
  // A busy machine draws slowly: wait up to 10 s for the frames to keep
  // coming; without continuous redraw the update above brings one only.
  int aContinuous = 0;
  for (int aTry = 0; aTry < 20 && aContinuous < 5; ++aTry)
  {
    aContinuous += FramesWithin(500);
  }
  EXPECT_GE(aContinuous, 5) << "continuous redraw stopped";

  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->redraw.isContinuous = false;
  }
  // The frame under way when the switch fell may still finish.
  EXPECT_TRUE(BecomesQuiet(1000)) << "frames go on after continuous redraw was switched off";
}

TEST_F(DisplayGl, WireframeShowsAfterTheNextFrameAndShadingComesBack)
{
  myViewer->UpdateDisplayModes(DisplayMode_Wireframe);
  Grab(); // the frame after which the style is applied
  QCoreApplication::processEvents();
  EXPECT_EQ(myViewer->context->DisplayMode(), int(DisplayMode_Wireframe));
  const QImage aWire = Grab();
  // Edges only: almost all of the middle is background again.
  EXPECT_LT(centreDifference(myEmpty, aWire), 0.5 * centreDifference(myEmpty, myModel));
  EXPECT_GT(centreDifference(myEmpty, aWire), 0.0) << "no edges drawn";

  myViewer->UpdateDisplayModes(DisplayMode_SmoothShading);
  Grab();
  QCoreApplication::processEvents();
  EXPECT_LT(centreDifference(myModel, Grab()), 0.02);
}

TEST_F(DisplayGl, OrientationIndexFollowsTheCamera)
{
  // The import shows the first isometric view.
  EXPECT_EQ(myViewer->viewOrientationIndex(), 6);
  QSignalSpy aChanged(myViewer, &Corvisto::viewOrientationChanged);
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->viewInput.guiBuffer.toSetViewPreset = true;
    myViewer->viewInput.guiBuffer.viewPresetKey = OcctVKey_ViewTop;
  }
  Grab();
  Grab();
  EXPECT_EQ(myViewer->viewOrientationIndex(), 0);
  EXPECT_EQ(aChanged.count(), 1);
}
