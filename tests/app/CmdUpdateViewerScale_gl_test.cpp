#include "app/CmdUpdateViewerScale.h"
#include "app/Corvisto.h"
#include "models/TreeModel.h"
#include "services/ScaleController.h"

#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

// A new screen scale reaches a drawn view: it is redrawn in full, unasked.
namespace
{
  class ViewerScaleGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      ASSERT_NO_FATAL_FAILURE(LoadScene(AppTest::ViewerOnlyScene(320, 240).constData()));
      myWindow->grabWindow();
    }

    //! Frames drawn while events are processed for theMs milliseconds.
    int FramesWithin(int theMs)
    {
      int aNbFrames = 0;
      const QMetaObject::Connection aCounter = QObject::connect(
        myWindow, &QQuickWindow::afterRendering, myWindow, [&aNbFrames] { ++aNbFrames; }, Qt::DirectConnection);
      QElapsedTimer aTimer;
      aTimer.start();
      while (aTimer.elapsed() < theMs)
      {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      QObject::disconnect(aCounter);
      return aNbFrames;
    }

    bool IsInvalidated()
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      return !myViewer->view.IsNull() && myViewer->view->IsInvalidated();
    }
  };
}

TEST_F(ViewerScaleGl, ANewScaleInvalidatesTheViewAndBringsAFrame)
{
  struct Case
  {
    const char* name;
    bool isNewScale;
  };
  const Case THE_CASES[] = {{"same scale", false}, {"new scale", true}};
  ScaleController aScale;
  myViewer->setGlobalObjects(&aScale, myTree.get(), nullptr);
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.name);
    aScale.updateScale(myWindow->screen());
    if (aCase.isNewScale)
    {
      ASSERT_TRUE(aScale.updateScale(myWindow->screen()->logicalDotsPerInch() * 2.0, 1.0));
    }
    myWindow->grabWindow();
    // Whatever start-up left asking for frames ends first (slower on a busy
    // machine, where one quiet spell can fall between two of its frames).
    for (int aTry = 0, aNbQuiet = 0; aTry < 40 && aNbQuiet < 2; ++aTry)
    {
      aNbQuiet = FramesWithin(300) == 0 ? aNbQuiet + 1 : 0;
    }
    ASSERT_FALSE(IsInvalidated()) << "a drawn view starts valid";

    ASSERT_EQ(opencascade::handle<CmdUpdateViewerScale>(new CmdUpdateViewerScale(myViewer))->Perform(), CmdResult_Done);
    EXPECT_EQ(IsInvalidated(), aCase.isNewScale);
    EXPECT_EQ(FramesWithin(700) > 0, aCase.isNewScale);
    EXPECT_FALSE(IsInvalidated()) << "the frame redrew the view in full";
  }
}
