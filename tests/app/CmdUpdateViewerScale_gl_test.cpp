#include "app/CmdUpdateViewerScale.h"
#include "app/Corvisto.h"
#include "models/TreeModel.h"
#include "services/ScaleController.h"

#include "common/FrameWatch.h"
#include "common/TaskTestSupport.h"
#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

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
    // Whatever start-up left asking for frames ends first.
    ASSERT_TRUE(FrameWatch(myWindow).Settle()) << "frames keep coming while nothing changes";
    ASSERT_FALSE(IsInvalidated()) << "a drawn view starts valid";

    FrameWatch aWatch(myWindow);
    ASSERT_EQ(opencascade::handle<CmdUpdateViewerScale>(new CmdUpdateViewerScale(myViewer))->Perform(), CmdResult_Done);
    EXPECT_EQ(IsInvalidated(), aCase.isNewScale);
    // What the call asked of the window, not what else came meanwhile.
    FrameWatch::DeliverRequestsMadeSoFar();
    EXPECT_EQ(aWatch.UpdateRequests() > 0, aCase.isNewScale) << "the call asks for a frame";
    if (aCase.isNewScale)
    {
      EXPECT_TRUE(TaskTestSupport::SpinUntilUnderLoad([&] { return aWatch.Frames() > 0 && !IsInvalidated(); }, 5000))
        << "no frame redrew the view in full";
    }
    else
    {
      EXPECT_EQ(aWatch.Frames(), 0) << "a frame came though nothing asked for one";
    }
  }
}
