#include "app/FrameDriver.h"
#include "app/PointerInput.h"
#include "common/RecordingPrinter.h"

#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Standard_Failure.hxx>

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The frames of a viewer without a display, driven by a host of their own:
// what the synchronisation and rendering steps ask of the host and the
// viewer, in which order, and the start-up's first activation.
namespace
{
  typedef std::vector<std::string> CallLog;

  //! A viewer whose per-frame steps only write their names into the log.
  class RecordingViewer : public OcctViewer
  {
  public:
    explicit RecordingViewer(CallLog& theLog)
    : myLog(theLog)
    {
    }

    //! The viewer and its view, as the first frame in a window would make them.
    void MakeHeadless()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
      view->SetClipPlanes(clipPlanes);
    }

    void viewerResetGlErrors() override { myLog.push_back("viewerResetGlErrors"); }
    void viewerResetGlState() override { myLog.push_back("viewerResetGlState"); }
    void viewerRestoreGlState() override { myLog.push_back("viewerRestoreGlState"); }
    void viewerClearGl() override { myLog.push_back("viewerClearGl"); }
    void viewerSetProjection() override { myLog.push_back("viewerSetProjection"); }
    void viewerCameraActions() override { myLog.push_back("viewerCameraActions"); }
    void viewerUpdatePresentations() override { myLog.push_back("viewerUpdatePresentations"); }
    void viewerRasterOrRaytrace() override { myLog.push_back("viewerRasterOrRaytrace"); }
    void viewerSetupLights() override { myLog.push_back("viewerSetupLights"); }

  private:
    CallLog& myLog;
  };

  //! A host that writes each call into the log and answers from its fields.
  class FakeHost : public FrameDriverHost
  {
  public:
    FakeHost(CallLog& theLog, RecordingViewer& theViewer)
    : myLog(theLog),
      myViewer(theViewer)
    {
    }

    bool CurrentWindow(FrameWindow& theWindow) const override
    {
      theWindow = Window;
      return HasWindow;
    }
    void SyncViewer(void* theNativeHandle, const NCollection_Vec2<int>& thePosition,
                    const NCollection_Vec2<int>& theSize) override
    {
      myLog.push_back("SyncViewer");
      SyncedHandle = theNativeHandle;
      SyncedPosition = thePosition;
      SyncedSize = theSize;
      if (ToMakeViewer && myViewer.viewer.IsNull())
      {
        myViewer.MakeHeadless();
      }
      if (ToFailSync)
      {
        // A viewer made in part: its view never came.
        myViewer.view.Nullify();
        throw Standard_Failure("no view");
      }
    }
    bool HasGlxContext() const override { return ToMakeViewer; }
    void ResetWindowGlState() override { myLog.push_back("ResetWindowGlState"); }
    void RequestFrame() override { myLog.push_back("RequestFrame"); }
    void AdaptToViewer() override { myLog.push_back("AdaptToViewer"); }
    void GlInfoChanged() override { myLog.push_back("GlInfoChanged"); }
    void ViewerUnavailable(const QString& theReason) override
    {
      myLog.push_back("ViewerUnavailable");
      Reasons << theReason;
    }
    void OrientationChanged() override { myLog.push_back("OrientationChanged"); }
    bool IsHostSceneReady() const override { return IsSceneReady; }
    bool IsExclusiveTaskRunning() const override { return IsTaskRunning; }
    bool HasWaitingImport() const override { return IsImportWaiting; }
    void IssueWaitingImport() override
    {
      myLog.push_back("IssueWaitingImport");
      IsImportWaiting = false;
    }
    void HandOverImport() override
    {
      myLog.push_back("HandOverImport");
      if (ToFailHandOver)
      {
        throw Standard_Failure("hand-over broke");
      }
    }
    void ProcessTouchInput() override { myLog.push_back("ProcessTouchInput"); }
    void ProcessViewInput() override { myLog.push_back("ProcessViewInput"); }
    void DumpRequestedFrame() override { myLog.push_back("DumpRequestedFrame"); }
    void PrintViewerStats() override { myLog.push_back("PrintViewerStats"); }
    void RefreshShapeReports() override { myLog.push_back("RefreshShapeReports"); }
    void ApplyPendingStyle() override { myLog.push_back("ApplyPendingStyle"); }
    void FollowApplicationState() override { myLog.push_back("FollowApplicationState"); }
    QString TakeModelArgument() override
    {
      const QString aPath = ModelArgument;
      ModelArgument.clear();
      return aPath;
    }
    void RequestModelArgument(const QString& theModelPath, QMutexLocker&) override
    {
      myLog.push_back("RequestModelArgument " + theModelPath.toStdString());
    }
    void ShowWelcome() override { myLog.push_back("ShowWelcome"); }
    void SaveDisplayStyle() override { myLog.push_back("SaveDisplayStyle"); }
    void HoldPointerForWalk(bool theToHold) override { myLog.push_back(theToHold ? "HoldPointer" : "FreePointer"); }

    bool HasWindow = true;
    FrameWindow Window;
    bool ToMakeViewer = true;
    bool ToFailSync = false;
    bool ToFailHandOver = false;
    bool IsSceneReady = true;
    bool IsTaskRunning = false;
    bool IsImportWaiting = false;
    QString ModelArgument;

    void* SyncedHandle = nullptr;
    NCollection_Vec2<int> SyncedPosition{-1, -1};
    NCollection_Vec2<int> SyncedSize{-1, -1};
    QStringList Reasons;

  private:
    CallLog& myLog;
    RecordingViewer& myViewer;
  };

  class FrameDriverTest : public ::testing::Test
  {
  protected:
    void SetUp() override { AppTest::App(); }

    //! Whether theName is in the log.
    bool logged(const std::string& theName) const
    {
      return std::find(myLog.begin(), myLog.end(), theName) != myLog.end();
    }
    //! Position of theName's first entry in the log; -1 when absent.
    int at(const std::string& theName) const
    {
      const auto anIter = std::find(myLog.begin(), myLog.end(), theName);
      return anIter == myLog.end() ? -1 : int(anIter - myLog.begin());
    }
    int count(const std::string& theName) const { return int(std::count(myLog.begin(), myLog.end(), theName)); }

    CallLog myLog;
    RecordingViewer myViewer{myLog};
    QRecursiveMutex myMutex;
    FakeHost myHost{myLog, myViewer};
    FrameDriver myFrame{myViewer, myMutex, myHost};
  };
}

// The viewer follows the window in device pixels; the band over the view is
// kept free when fitting, in device pixels too.
TEST_F(FrameDriverTest, SyncFollowsTheWindowInDevicePixels)
{
  myHost.Window.nativeHandle = reinterpret_cast<void*>(0x5a17);
  myHost.Window.position = QPoint(30, 40);
  myHost.Window.size = QSize(101, 51);
  myHost.Window.pixelRatio = 1.5;
  myFrame.State().mainMenuHeight = 20;

  myFrame.BeforeSync();
  EXPECT_EQ(myHost.SyncedHandle, reinterpret_cast<void*>(0x5a17));
  EXPECT_EQ(myHost.SyncedPosition, NCollection_Vec2<int>(30, 40));
  EXPECT_EQ(myHost.SyncedSize, NCollection_Vec2<int>(152, 77));
  EXPECT_DOUBLE_EQ(myViewer.displayScale, 1.5);
  EXPECT_EQ(myViewer.navigation.fitTopMargin, 30);
  // Qt Quick synchronises its own scene right after: the GL state the
  // viewer's creation changed is handed back first.
  EXPECT_GT(at("ResetWindowGlState"), at("SyncViewer"));
}

// The first synchronisation makes the viewer; what waited for it follows.
// Later frames follow the window only while the scene can be drawn.
TEST_F(FrameDriverTest, SyncMakesTheViewerOnceAndTakesTheWaitingImport)
{
  myHost.IsImportWaiting = true;
  myFrame.BeforeSync();
  ASSERT_FALSE(myViewer.viewer.IsNull());
  EXPECT_EQ(count("AdaptToViewer"), 1);
  EXPECT_EQ(count("IssueWaitingImport"), 1);
  EXPECT_GT(at("IssueWaitingImport"), at("SyncViewer"));
  EXPECT_GT(at("AdaptToViewer"), at("SyncViewer"));
  EXPECT_TRUE(logged("ProcessTouchInput"));
  EXPECT_FALSE(logged("ViewerUnavailable"));

  struct Case
  {
    const char* Name;
    bool HasWindow;
    bool IsOverlapped;
    bool IsSceneReady;
    bool IsFollowed; //!< the viewer follows the window and the touches reach the frame
  };
  const Case THE_CASES[] = {
    {"drawable", true, false, true, true},
    {"no window", false, false, true, false},
    {"covered by a page", true, true, true, false},
    {"import running", true, false, false, false},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    myLog.clear();
    myHost.IsImportWaiting = true; // only the first frame takes it
    myHost.HasWindow = aCase.HasWindow;
    myHost.IsSceneReady = aCase.IsSceneReady;
    myFrame.State().isNotOverlapped = !aCase.IsOverlapped;
    myFrame.BeforeSync();
    EXPECT_EQ(logged("SyncViewer"), aCase.IsFollowed);
    EXPECT_EQ(logged("ProcessTouchInput"), aCase.IsFollowed);
    EXPECT_FALSE(logged("AdaptToViewer"));
    EXPECT_FALSE(logged("IssueWaitingImport"));
  }
}

// Without a GL context through GLX no frame can ever be drawn: start-up is
// told once, not at every frame.
TEST_F(FrameDriverTest, NoGlxContextIsReportedOnce)
{
  myHost.ToMakeViewer = false;
  myFrame.BeforeSync();
  myFrame.BeforeSync();
  myFrame.BeforeSync();
  ASSERT_EQ(myHost.Reasons.size(), 1);
  EXPECT_TRUE(myHost.Reasons.first().contains("GLX")) << myHost.Reasons.first().toStdString();
  EXPECT_TRUE(myViewer.viewer.IsNull());
}

// A viewer made in part would never get its view: the failed frame drops
// it, so that the next one starts over, and Qt Quick gets its GL state back.
TEST_F(FrameDriverTest, FailedSyncDropsAViewerWithoutView)
{
  const TestKit::ScopedPrinter aPrinter;
  myHost.ToFailSync = true;
  myFrame.BeforeSync();
  EXPECT_TRUE(myViewer.viewer.IsNull());
  EXPECT_EQ(myLog.back(), "ResetWindowGlState");
  const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
  ASSERT_EQ(aFails.size(), 1u);
  EXPECT_EQ(aFails.front(), "Rendering failed: no view");

  myHost.ToFailSync = false;
  myFrame.BeforeSync();
  EXPECT_FALSE(myViewer.viewer.IsNull());
  EXPECT_FALSE(myViewer.view.IsNull());
}

// The drawn frame: the pending import goes to the worker before anything is
// drawn; the input is applied before the camera moves; a capture takes the
// moved camera's picture; Qt Quick gets its GL state back last.
TEST_F(FrameDriverTest, DrawnFrameStepsInOrder)
{
  myFrame.BeforeRender();
  EXPECT_TRUE(myLog.empty()) << "drew without a viewer";

  myViewer.MakeHeadless();
  myViewer.viewInput.frameBuffer.toPan = true;
  myViewer.viewInput.isCameraMoved = true;
  myFrame.BeforeRender();
  ASSERT_TRUE(logged("HandOverImport"));
  for (const char* aStep : {"viewerRasterOrRaytrace", "viewerUpdatePresentations", "ProcessViewInput"})
  {
    EXPECT_GT(at(aStep), at("HandOverImport")) << aStep;
  }
  EXPECT_GT(at("viewerCameraActions"), at("ProcessViewInput"));
  EXPECT_GT(at("DumpRequestedFrame"), at("viewerCameraActions"));
  EXPECT_EQ(myLog.back(), "ResetWindowGlState");
  EXPECT_FALSE(logged("viewerClearGl"));
  EXPECT_FALSE(myViewer.viewInput.frameBuffer.toPan) << "a one-shot request survived its frame";
  EXPECT_FALSE(myViewer.viewInput.isCameraMoved);
}

// While an import fills the context on the worker, or a page covers the
// view, frames draw the background only; a statistics report asked for
// meanwhile waits for the first frame that draws the scene.
TEST_F(FrameDriverTest, BackgroundOnlyWhileImportingOrCovered)
{
  myViewer.MakeHeadless();
  myFrame.RequestStats();

  struct Case
  {
    const char* Name;
    bool IsTaskRunning;
    bool IsSceneReady;
    bool IsOverlapped;
  };
  const Case THE_CASES[] = {
    {"exclusive task", true, true, false},
    {"scene not ready", false, false, false},
    {"covered by a page", false, true, true},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    myLog.clear();
    myHost.IsTaskRunning = aCase.IsTaskRunning;
    myHost.IsSceneReady = aCase.IsSceneReady;
    myFrame.State().isNotOverlapped = !aCase.IsOverlapped;
    myFrame.BeforeRender();
    EXPECT_TRUE(logged("HandOverImport"));
    EXPECT_TRUE(logged("viewerClearGl"));
    EXPECT_FALSE(logged("ProcessViewInput"));
    EXPECT_FALSE(logged("viewerUpdatePresentations"));
    EXPECT_FALSE(logged("PrintViewerStats"));
    EXPECT_EQ(myLog.back(), "ResetWindowGlState");
  }

  myHost.IsTaskRunning = false;
  myHost.IsSceneReady = true;
  myFrame.State().isNotOverlapped = true;
  myLog.clear();
  myFrame.BeforeRender();
  EXPECT_EQ(count("PrintViewerStats"), 1);
  myLog.clear();
  myFrame.BeforeRender();
  EXPECT_FALSE(logged("PrintViewerStats")) << "reported twice";
}

// A failure inside the frame leaves the render hook as a message, never as
// an exception (Qt Quick would end the process), and the frame's one-shot
// requests go with it: they would fail again at every frame.
TEST_F(FrameDriverTest, FailedFrameIsReportedAndItsRequestsDropped)
{
  const TestKit::ScopedPrinter aPrinter;
  myViewer.MakeHeadless();
  myHost.ToFailHandOver = true;
  myViewer.viewInput.frameBuffer.toFitAll = true;
  myViewer.viewInput.frameBuffer.fitToSelection = true;
  myViewer.viewInput.frameBuffer.toSetViewPreset = true;

  EXPECT_NO_THROW(myFrame.BeforeRender());
  const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
  ASSERT_EQ(aFails.size(), 1u);
  EXPECT_EQ(aFails.front(), "Rendering failed: hand-over broke");
  EXPECT_FALSE(myViewer.viewInput.frameBuffer.toFitAll);
  EXPECT_FALSE(myViewer.viewInput.frameBuffer.fitToSelection);
  EXPECT_FALSE(myViewer.viewInput.frameBuffer.toSetViewPreset);
  EXPECT_FALSE(myViewer.view.IsNull()) << "a complete viewer is kept";
  EXPECT_EQ(myLog.back(), "ResetWindowGlState");
}

// The standard orientation QML shows follows the camera after each redraw,
// and QML hears of a change only.
TEST_F(FrameDriverTest, OrientationFollowsTheCameraAfterARedraw)
{
  myViewer.MakeHeadless();
  OcctViewer::setViewOrientation(myViewer.view->Camera(), OcctVKey_ViewBottom);
  myViewer.viewInput.isCameraMoved = true;
  myFrame.BeforeRender();
  EXPECT_EQ(myFrame.State().viewOrientationIndex.load(), 3);
  EXPECT_EQ(count("OrientationChanged"), 1);

  myLog.clear();
  myFrame.SetOrientationIndex(3);
  EXPECT_FALSE(logged("OrientationChanged"));
  myFrame.SetOrientationIndex(-1);
  EXPECT_EQ(count("OrientationChanged"), 1);
}

// The model named on the command line is asked for at start-up, before the
// window is active (X11 activates it only after its first frame); the
// first activation then neither asks again nor greets.
TEST_F(FrameDriverTest, StartupTakesTheNamedModelOnce)
{
  ASSERT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
  myHost.ModelArgument = "model.step";
  myFrame.InitStartupTimer(0.5);
  EXPECT_TRUE(logged("FollowApplicationState"));
  EXPECT_EQ(count("RequestModelArgument model.step"), 1);
  EXPECT_DOUBLE_EQ(myFrame.State().startupSecondsBefore, 0.5);

  myLog.clear();
  myFrame.ApplicationStateChanged(Qt::ApplicationActive);
  myFrame.ApplicationStateChanged(Qt::ApplicationActive);
  EXPECT_FALSE(logged("ShowWelcome"));
  EXPECT_EQ(count("SaveDisplayStyle"), 2) << "the style is saved at every change";
  EXPECT_EQ(std::count_if(myLog.begin(), myLog.end(),
                          [](const std::string& theEntry) { return theEntry.rfind("RequestModelArgument", 0) == 0; }),
            0);
}

// Without a named model the first activation greets, once; walk mode holds
// the pointer while the application is active and lets it go otherwise.
TEST_F(FrameDriverTest, FirstActivationGreetsAndWalkFollowsTheFocus)
{
  struct Case
  {
    const char* Name;
    PointerInput::UiNavigateMode Mode;
    bool IsHeld;
  };
  const Case THE_CASES[] = {
    {"walk", PointerInput::UiNavigateMode_FirstPersonWalk, true},
    {"orbit", PointerInput::UiNavigateMode_Orbit, false},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    CallLog aLog;
    RecordingViewer aViewer(aLog);
    QRecursiveMutex aMutex;
    FakeHost aHost(aLog, aViewer);
    FrameDriver aFrame(aViewer, aMutex, aHost);
    aViewer.navigation.navigationMode = aCase.Mode;

    aFrame.ApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(std::count(aLog.begin(), aLog.end(), "ShowWelcome"), 1);
    EXPECT_EQ(std::count(aLog.begin(), aLog.end(), "HoldPointer"), 0) << "held before any focus change";

    aLog.clear();
    aViewer.viewInput.keys.KeyDown(OcctVKey_W, 0.0);
    aFrame.ApplicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(aViewer.viewInput.keys.IsHeld(OcctVKey_W)) << "a key held while the focus left";
    EXPECT_EQ(std::count(aLog.begin(), aLog.end(), "FreePointer"), aCase.IsHeld ? 1 : 0);

    aLog.clear();
    aFrame.ApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(std::count(aLog.begin(), aLog.end(), "HoldPointer"), aCase.IsHeld ? 1 : 0);
    EXPECT_EQ(std::count(aLog.begin(), aLog.end(), "ShowWelcome"), 0);
  }
}
