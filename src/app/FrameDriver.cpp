#include "app/FrameDriver.h"

#include "app/PointerInput.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_Failure.hxx>

#include <QGuiApplication>
#include <QMutexLocker>

#include <array>
#include <exception>

namespace
{
  void sendTrace(const TCollection_AsciiString& theText) { Message::DefaultMessenger()->Send(theText, Message_Trace); }

  //! Runs theStep; an exception escaping it is returned as its text (the
  //! type name when it has none). Qt Quick calls the render hooks directly:
  //! an exception leaving them would end the process.
  template <typename Step> bool runRenderStep(const Step& theStep, TCollection_AsciiString& theError)
  {
    try
    {
      theStep();
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      const char* aText = theFailure.GetMessageString();
      theError = aText != nullptr && *aText != '\0' ? aText : theFailure.DynamicType()->Name();
    }
    catch (const std::exception& theException)
    {
      theError = theException.what();
    }
    catch (...)
    {
      theError = "unknown exception";
    }
    return false;
  }

  //! Presets in the order of the orientation index: Top, Left, Right, Bottom,
  //! Front, Back, Isometric1, Isometric2.
  const std::array<OcctVKey, 8> THE_PRESETS = {{OcctVKey_ViewTop, OcctVKey_ViewLeft, OcctVKey_ViewRight,
                                                OcctVKey_ViewBottom, OcctVKey_ViewFront, OcctVKey_ViewBack,
                                                OcctVKey_ViewIso1, OcctVKey_ViewIso2}};

  struct PresetDirs
  {
    gp_XYZ Dir;
    gp_XYZ Up;
  };

  //! The eight preset cameras' view and up directions, made once per process.
  const std::array<PresetDirs, 8>& presetTable()
  {
    static const std::array<PresetDirs, 8> THE_TABLE = []
    {
      std::array<PresetDirs, 8> aTable;
      for (size_t anIndex = 0; anIndex < THE_PRESETS.size(); ++anIndex)
      {
        opencascade::handle<Graphic3d_Camera> aCamera = new Graphic3d_Camera();
        OcctViewer::setViewOrientation(aCamera, THE_PRESETS[anIndex]);
        aTable[anIndex].Dir = aCamera->Direction().XYZ();
        aTable[anIndex].Up = aCamera->Up().XYZ();
      }
      return aTable;
    }();
    return THE_TABLE;
  }
}

FrameDriver::FrameDriver(OcctViewer& theViewer, QRecursiveMutex& theMutex, FrameDriverHost& theHost)
: myViewer(theViewer),
  myMutex(theMutex),
  myHost(theHost)
{
}

NCollection_Vec2<int> FrameDriver::DeviceSize(const QSize& theSize, double theRatio)
{
  return NCollection_Vec2<int>(qRound(theSize.width() * theRatio), qRound(theSize.height() * theRatio));
}

int FrameDriver::OrientationIndex(const opencascade::handle<Graphic3d_Camera>& theCamera)
{
  if (theCamera.IsNull())
  {
    return -1;
  }
  const gp_XYZ aDir = theCamera->Direction().XYZ();
  const gp_XYZ anUp = theCamera->Up().XYZ();
  const std::array<PresetDirs, 8>& aTable = presetTable();
  for (size_t anIndex = 0; anIndex < aTable.size(); ++anIndex)
  {
    if (aDir.IsEqual(aTable[anIndex].Dir, 0.01) && anUp.IsEqual(aTable[anIndex].Up, 0.01))
    {
      return int(anIndex);
    }
  }
  return -1;
}

void FrameDriver::SetOrientationIndex(int theIndex)
{
  if (myState.viewOrientationIndex.exchange(theIndex) != theIndex)
  {
    myHost.OrientationChanged();
  }
}

void FrameDriver::updateOrientationIndex()
{
  if (!myViewer.view.IsNull())
  {
    SetOrientationIndex(OrientationIndex(myViewer.view->Camera()));
  }
}

void FrameDriver::SetOverlapped(bool theIsOverlapped)
{
  myState.isNotOverlapped = !theIsOverlapped;
  myHost.RequestFrame();
}

void FrameDriver::BeforeSync()
{
  TCollection_AsciiString anError;
  if (!runRenderStep([this] { syncFrame(); }, anError))
  {
    renderFailed(anError);
  }
}

void FrameDriver::BeforeRender()
{
  // The statistics report times the whole frame: preparation and redraw.
  myViewer.frameTimer.Reset();
  myViewer.frameTimer.Start();
  TCollection_AsciiString anError;
  if (!runRenderStep([this] { renderFrame(); }, anError))
  {
    renderFailed(anError);
  }
}

void FrameDriver::renderFailed(const TCollection_AsciiString& theText)
{
  // Each part on its own: the failure may be a lack of memory that strikes again.
  TCollection_AsciiString anError;
  runRenderStep(
    [&theText]
    { Message::DefaultMessenger()->Send(TCollection_AsciiString("Rendering failed: ") + theText, Message_Fail); },
    anError);
  runRenderStep(
    [this]
    {
      QMutexLocker aLocker(&myMutex);
      if (!myViewer.viewer.IsNull() && myViewer.view.IsNull())
      {
        // Made in part: nothing would ever add the view. The next frame starts over.
        myViewer.release();
      }
      // A request that failed would fail again at every frame.
      OcctViewInputBuffer& aRequests = myViewer.viewInput.frameBuffer;
      aRequests.ResetRequests();
      aRequests.toFitAll = false;
      aRequests.fitToSelection = false;
      aRequests.toSetViewPreset = false;
    },
    anError);
  runRenderStep([this] { myViewer.viewerRestoreGlState(); }, anError);
  runRenderStep([this] { myHost.ResetWindowGlState(); }, anError);
}

void FrameDriver::syncFrame()
{
  FrameWindow aWindow;
  if (!myHost.CurrentWindow(aWindow))
  {
    return;
  }

  // The GUI thread waits while the scene graph synchronises: no lock here.
  const bool canDraw = myState.isNotOverlapped && myHost.IsHostSceneReady();
  const bool hadViewer = !myViewer.viewer.IsNull();
  if (hadViewer && !canDraw)
  {
    return;
  }

  const double aRatio = aWindow.pixelRatio;
  myViewer.displayScale = aRatio;
  myViewer.navigation.fitTopMargin = qRound(myState.mainMenuHeight.load() * aRatio);
  const TCollection_AsciiString anOldInfo = myViewer.glCaps.glInfo;
  myHost.SyncViewer(aWindow.nativeHandle, NCollection_Vec2<int>(aWindow.position.x(), aWindow.position.y()),
                    DeviceSize(aWindow.size, aRatio));
  if (myViewer.viewer.IsNull() && !myHost.HasGlxContext() && !myIsUnavailableSent.exchange(true))
  {
    // Every later frame would fail the same way: start-up ends the program.
    myHost.ViewerUnavailable(QStringLiteral("No OpenGL context through GLX is current in the window: "
                                            "the viewer needs X11 with GLX (QT_XCB_GL_INTEGRATION=xcb_glx)"));
  }
  // Creating or resizing the viewer changes GL state, and the scene graph
  // uploads its glyphs and textures during the synchronisation that follows.
  myViewer.viewerRestoreGlState();
  myHost.ResetWindowGlState();
  if (!myViewer.glCaps.glInfo.IsEqual(anOldInfo))
  {
    myHost.GlInfoChanged();
  }

  if (!hadViewer)
  {
    myHost.AdaptToViewer();
  }
  if (!hadViewer && myHost.HasWaitingImport())
  {
    // The request that came before the viewer existed (the command line):
    // it replaces whatever task is pending.
    myHost.IssueWaitingImport();
  }

  if (canDraw)
  {
    myHost.ProcessTouchInput();
  }
}

void FrameDriver::renderFrame()
{
  QMutexLocker aLocker(&myMutex);

  if (myState.isFirstFrame && myState.wasActiveOnce)
  {
    myState.startupTimer.Stop();
    myState.isFirstFrame = false;
    const double aToFrame = myState.startupTimer.ElapsedTime();
    sendTrace(TCollection_AsciiString("App initialized in ")
              + TCollection_AsciiString(aToFrame + myState.startupSecondsBefore) + " s (including "
              + TCollection_AsciiString(aToFrame) + " s to the first frame)\n"
              + "Available CPU cores: " + TCollection_AsciiString(OSD_Parallel::NbLogicalProcessors()));
  }

  if (myViewer.viewer.IsNull() || myViewer.view.IsNull())
  {
    return;
  }

  myViewer.viewerResetGlErrors();
  myViewer.viewerResetGlState();

  myHost.HandOverImport();

  if (myHost.IsExclusiveTaskRunning() || !myState.isNotOverlapped || !myHost.IsHostSceneReady())
  {
    // The import fills the context on the worker: only the background now.
    myViewer.viewerClearGl();
    myViewer.viewerRestoreGlState();
    myHost.ResetWindowGlState();
    return;
  }

  myViewer.viewerRasterOrRaytrace();
  myViewer.viewerSetupLights();
  myViewer.viewerSetProjection();

  Graphic3d_RenderingParams& aParams = myViewer.view->ChangeRenderingParams();
  const Graphic3d_RenderingParams& aSettings = myViewer.renderSettings.renderParams;
  aParams.RenderResolutionScale = aSettings.RenderResolutionScale;
  aParams.NbMsaaSamples = aSettings.NbMsaaSamples;
  aParams.ToShowStats = aSettings.ToShowStats;
  aParams.CollectedStats =
    aSettings.ToShowStats ? aSettings.CollectedStats : Graphic3d_RenderingParams::PerfCounters_NONE;

  myViewer.viewerUpdatePresentations();
  myHost.ProcessViewInput();
  myViewer.viewerCameraActions();
  if (myViewer.navigation.navigationMode == PointerInput::UiNavigateMode_FirstPersonWalk && !myViewer.context.IsNull())
  {
    myViewer.context->ClearDetected();
  }
  myHost.DumpRequestedFrame();

  finishFrame();
  if (myToPrintStats.exchange(false))
  {
    myHost.PrintViewerStats();
  }

  myViewer.viewerRestoreGlState();
  myViewer.viewInput.frameBuffer.ResetRequests();
  myViewer.viewInput.isCameraMoved = false;
  // Without it Qt Quick draws its own content with OCCT's GL state.
  myHost.ResetWindowGlState();
}

void FrameDriver::AfterRender()
{
  myHost.RefreshShapeReports();
  myHost.ApplyPendingStyle();
}

void FrameDriver::ReleaseGl()
{
  // Called straight from Qt Quick's render thread: nothing may escape it.
  TCollection_AsciiString anError;
  if (!runRenderStep(
        [this]
        {
          QMutexLocker aLocker(&myMutex);
          myViewer.release();
        },
        anError))
  {
    runRenderStep([&anError] { sendTrace(TCollection_AsciiString("Releasing the viewer failed: ") + anError); },
                  anError);
  }
}

void FrameDriver::finishFrame()
{
  const opencascade::handle<OcctView>& aView = myViewer.view;
  if (!myViewer.context.IsNull())
  {
    myViewer.context->PendingUpdatePerform();
  }
  const opencascade::handle<AIS_Animation>& anAnimation = myViewer.currentAnimation;
  const bool isAnimating = !anAnimation.IsNull() && !anAnimation->IsStopped();
  if (isAnimating)
  {
    // Once per frame, right before the redraw.
    anAnimation->UpdateTimer();
    myViewer.viewInput.isCameraMoved = true;
  }
  if (aView->ClipPlanes() != myViewer.clipPlanes)
  {
    aView->SetClipPlanes(myViewer.clipPlanes);
  }

  RedrawInput anInput;
  anInput.isInvalidated = aView->IsInvalidated();
  anInput.isContinuous = myViewer.redraw.isContinuous;
  anInput.isCameraMoved = myViewer.viewInput.isCameraMoved;
  anInput.toSkipInc = myState.toSkipIncUpdate;
  const Graphic3d_RenderingParams& aParams = aView->RenderingParams();
  anInput.isPathTracing = aParams.Method == Graphic3d_RM_RAYTRACING && aParams.IsGlobalIlluminationEnabled;
  anInput.counter = myViewer.redraw.pathTracingCount;
  anInput.minFrames = myViewer.redraw.pathTracingMin;
  anInput.maxFrames = myViewer.redraw.pathTracingMax;
  const RedrawPlan aPlan = PlanRedraw(anInput);

  for (int aRedraw = 0; aRedraw < aPlan.nbRedraws; ++aRedraw)
  {
    aView->Redraw();
  }
  myViewer.redraw.pathTracingCount = aPlan.counter;
  if (aPlan.nbRedraws > 0)
  {
    updateOrientationIndex();
  }
  else
  {
    // Nothing changed: the scene comes back from OCCT's own buffers.
    aView->RedrawImmediate();
  }
  if (aPlan.toRequestFrame || (isAnimating && !anAnimation->IsStopped()))
  {
    myHost.RequestFrame();
  }
}

void FrameDriver::InitStartupTimer(double theSecondsBefore)
{
  myState.startupSecondsBefore = theSecondsBefore;
  myState.startupTimer.Reset();
  myState.startupTimer.Start();
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
  {
    myHost.FollowApplicationState();
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
    {
      ApplicationStateChanged(Qt::ApplicationActive);
    }
  }
  // Not yet active (X11 hands the focus over only once the window is mapped,
  // after its first frame): the model is read beside that frame all the
  // same; the first activation then only skips the welcome dialog.
  const QString aModelPath = myHost.TakeModelArgument();
  if (!aModelPath.isEmpty())
  {
    QMutexLocker aLocker(&myMutex);
    myState.isModelNamed = true;
    myHost.RequestModelArgument(aModelPath, aLocker);
  }
}

void FrameDriver::ApplicationStateChanged(Qt::ApplicationState theState)
{
  // Desktop systems never suspend the application: save at every change.
  myHost.SaveDisplayStyle();
  const bool isWalking = myViewer.navigation.navigationMode == PointerInput::UiNavigateMode_FirstPersonWalk;
  switch (theState)
  {
  case Qt::ApplicationInactive:
  {
    myViewer.viewInput.keys.Reset();
    if (isWalking)
    {
      myHost.HoldPointerForWalk(false);
    }
    return;
  }
  case Qt::ApplicationActive:
    break;
  default:
    return;
  }

  const QString aModelPath = myHost.TakeModelArgument();

  QMutexLocker aLocker(&myMutex);
  if (myState.wasActiveOnce)
  {
    if (isWalking)
    {
      myHost.HoldPointerForWalk(true);
    }
    return;
  }

  myState.wasActiveOnce = true;
  if (!aModelPath.isEmpty())
  {
    myState.isModelNamed = true;
    myHost.RequestModelArgument(aModelPath, aLocker);
  }
  else if (!myState.isModelNamed)
  {
    aLocker.unlock();
    myHost.ShowWelcome();
  }
}
