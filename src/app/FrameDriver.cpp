#include "app/FrameDriver.h"

#include "app/Corvisto.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_Failure.hxx>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QQuickWindow>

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
    emit myCtrl.viewOrientationChanged();
  }
}

void FrameDriver::updateOrientationIndex()
{
  if (!myCtrl.view.IsNull())
  {
    SetOrientationIndex(OrientationIndex(myCtrl.view->Camera()));
  }
}

void FrameDriver::SetOverlapped(bool theIsOverlapped)
{
  myState.isNotOverlapped = !theIsOverlapped;
  myCtrl.updateWindow();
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
  myCtrl.frameTimer.Reset();
  myCtrl.frameTimer.Start();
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
      QMutexLocker aLocker(&myCtrl.myMutex);
      if (!myCtrl.viewer.IsNull() && myCtrl.view.IsNull())
      {
        // Made in part: nothing would ever add the view. The next frame starts over.
        myCtrl.release();
      }
      // A request that failed would fail again at every frame.
      OcctViewInputBuffer& aRequests = myCtrl.viewInput.frameBuffer;
      aRequests.ResetRequests();
      aRequests.toFitAll = false;
      aRequests.fitToSelection = false;
      aRequests.toSetViewPreset = false;
    },
    anError);
  runRenderStep([this] { myCtrl.viewerRestoreGlState(); }, anError);
  if (QQuickWindow* aWindow = myCtrl.window())
  {
    aWindow->resetOpenGLState();
  }
}

void FrameDriver::syncFrame()
{
  QQuickWindow* aWindow = myCtrl.window();
  if (aWindow == nullptr)
  {
    return;
  }

  // The GUI thread waits while the scene graph synchronises: no lock here.
  const bool canDraw = myState.isNotOverlapped && myCtrl.myImport.isSceneReady;
  const bool hadViewer = !myCtrl.viewer.IsNull();
  if (hadViewer && !canDraw)
  {
    return;
  }

  const double aRatio = aWindow->effectiveDevicePixelRatio();
  myCtrl.displayScale = aRatio;
  myCtrl.navigation.fitTopMargin = qRound(myState.mainMenuHeight.load() * aRatio);
  const QPoint aPos = aWindow->geometry().topLeft();
  const TCollection_AsciiString anOldInfo = myCtrl.glCaps.glInfo;
  myCtrl.syncViewer(reinterpret_cast<void*>(aWindow->winId()), NCollection_Vec2<int>(aPos.x(), aPos.y()),
                    DeviceSize(aWindow->size(), aRatio));
  void* aGlxDisplay = nullptr;
  void* aGlxContext = nullptr;
  if (myCtrl.viewer.IsNull() && !myCtrl.currentGlxContext(aGlxDisplay, aGlxContext)
      && !myIsUnavailableSent.exchange(true))
  {
    // Every later frame would fail the same way: start-up ends the program.
    emit myCtrl.viewerUnavailable(QStringLiteral("No OpenGL context through GLX is current in the window: "
                                                 "the viewer needs X11 with GLX (QT_XCB_GL_INTEGRATION=xcb_glx)"));
  }
  // Creating or resizing the viewer changes GL state, and the scene graph
  // uploads its glyphs and textures during the synchronisation that follows.
  myCtrl.viewerRestoreGlState();
  aWindow->resetOpenGLState();
  if (!myCtrl.glCaps.glInfo.IsEqual(anOldInfo))
  {
    emit myCtrl.openGLInfoChanged();
  }

  if (!hadViewer)
  {
    myCtrl.myOptionWiring.queueCapsAdaptation();
    myCtrl.applyRenderMethod(myCtrl.renderSettings.raytraceMode);
  }
  if (!hadViewer && !myCtrl.myImport.pendingFiles.isEmpty())
  {
    // The request that came before the viewer existed (the command line):
    // it replaces whatever task is pending.
    myCtrl.myImport.ReissueWaiting();
  }

  if (canDraw)
  {
    myCtrl.myPointerInput.processTouchInput();
  }
}

void FrameDriver::renderFrame()
{
  QQuickWindow* aWindow = myCtrl.window();
  QMutexLocker aLocker(&myCtrl.myMutex);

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

  if (myCtrl.viewer.IsNull() || myCtrl.view.IsNull())
  {
    return;
  }

  myCtrl.viewerResetGlErrors();
  myCtrl.viewerResetGlState();

  myCtrl.myImport.HandOver();

  if (myCtrl.myTaskManager->HasExclusiveTask() || !myState.isNotOverlapped || !myCtrl.myImport.isSceneReady)
  {
    // The import fills the context on the worker: only the background now.
    myCtrl.viewerClearGl();
    myCtrl.viewerRestoreGlState();
    if (aWindow != nullptr)
    {
      aWindow->resetOpenGLState();
    }
    return;
  }

  myCtrl.viewerRasterOrRaytrace();
  myCtrl.viewerSetupLights();
  myCtrl.viewerSetProjection();

  Graphic3d_RenderingParams& aParams = myCtrl.view->ChangeRenderingParams();
  aParams.RenderResolutionScale = myCtrl.renderSettings.renderParams.RenderResolutionScale;
  aParams.NbMsaaSamples = myCtrl.renderSettings.renderParams.NbMsaaSamples;
  aParams.ToShowStats = myCtrl.renderSettings.renderParams.ToShowStats;
  aParams.CollectedStats = myCtrl.renderSettings.renderParams.ToShowStats
                             ? myCtrl.renderSettings.renderParams.CollectedStats
                             : Graphic3d_RenderingParams::PerfCounters_NONE;

  myCtrl.viewerUpdatePresentations();
  myCtrl.myPointerInput.processViewInput();
  myCtrl.viewerCameraActions();
  if (myCtrl.navigation.navigationMode == PointerInput::UiNavigateMode_FirstPersonWalk && !myCtrl.context.IsNull())
  {
    myCtrl.context->ClearDetected();
  }
  myCtrl.myCapture.DumpRequestedFrame();

  FinishFrame();
  if (myToPrintStats.exchange(false))
  {
    myCtrl.myCommands.Run(CommandTable::OwnId_PrintViewerStats);
  }

  myCtrl.viewerRestoreGlState();
  myCtrl.viewInput.frameBuffer.ResetRequests();
  myCtrl.viewInput.isCameraMoved = false;
  if (aWindow != nullptr)
  {
    // Without it Qt Quick draws its own content with OCCT's GL state.
    aWindow->resetOpenGLState();
  }
}

void FrameDriver::AfterRender()
{
  myCtrl.mySelection.RefreshShapeReports();

  myCtrl.myDisplay.ApplyPendingStyle();
}

void FrameDriver::ReleaseGl()
{
  // Called straight from Qt Quick's render thread: nothing may escape it.
  TCollection_AsciiString anError;
  if (!runRenderStep(
        [this]
        {
          QMutexLocker aLocker(&myCtrl.myMutex);
          myCtrl.release();
        },
        anError))
  {
    runRenderStep([&anError] { sendTrace(TCollection_AsciiString("Releasing the viewer failed: ") + anError); },
                  anError);
  }
}

void FrameDriver::FinishFrame()
{
  if (!myCtrl.context.IsNull())
  {
    myCtrl.context->PendingUpdatePerform();
  }
  const bool isAnimating = !myCtrl.currentAnimation.IsNull() && !myCtrl.currentAnimation->IsStopped();
  if (isAnimating)
  {
    // Once per frame, right before the redraw.
    myCtrl.currentAnimation->UpdateTimer();
    myCtrl.viewInput.isCameraMoved = true;
  }
  if (myCtrl.view->ClipPlanes() != myCtrl.clipPlanes)
  {
    myCtrl.view->SetClipPlanes(myCtrl.clipPlanes);
  }

  RedrawInput anInput;
  anInput.isInvalidated = myCtrl.view->IsInvalidated();
  anInput.isContinuous = myCtrl.redraw.isContinuous;
  anInput.isCameraMoved = myCtrl.viewInput.isCameraMoved;
  anInput.toSkipInc = myState.toSkipIncUpdate;
  const Graphic3d_RenderingParams& aParams = myCtrl.view->RenderingParams();
  anInput.isPathTracing = aParams.Method == Graphic3d_RM_RAYTRACING && aParams.IsGlobalIlluminationEnabled;
  anInput.counter = myCtrl.redraw.pathTracingCount;
  anInput.minFrames = myCtrl.redraw.pathTracingMin;
  anInput.maxFrames = myCtrl.redraw.pathTracingMax;
  const RedrawPlan aPlan = PlanRedraw(anInput);

  for (int aRedraw = 0; aRedraw < aPlan.nbRedraws; ++aRedraw)
  {
    myCtrl.view->Redraw();
  }
  myCtrl.redraw.pathTracingCount = aPlan.counter;
  if (aPlan.nbRedraws > 0)
  {
    updateOrientationIndex();
  }
  else
  {
    // Nothing changed: the scene comes back from OCCT's own buffers.
    myCtrl.view->RedrawImmediate();
  }
  if (aPlan.toRequestFrame || (isAnimating && !myCtrl.currentAnimation->IsStopped()))
  {
    myCtrl.updateWindow();
  }
}

void FrameDriver::InitStartupTimer(double theSecondsBefore)
{
  myState.startupSecondsBefore = theSecondsBefore;
  myState.startupTimer.Reset();
  myState.startupTimer.Start();
  if (QGuiApplication* anApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
  {
    QObject::connect(anApp, &QGuiApplication::applicationStateChanged, &myCtrl, &Corvisto::onAppStateChanged);
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
    {
      ApplicationStateChanged(Qt::ApplicationActive);
    }
  }
  // Not yet active (X11 hands the focus over only once the window is mapped,
  // after its first frame): the model is read beside that frame all the
  // same; the first activation then only skips the welcome dialog.
  const QString aModelPath = myCtrl.myImport.TakeModelArgument();
  if (!aModelPath.isEmpty())
  {
    QMutexLocker aLocker(&myCtrl.myMutex);
    myCtrl.myImport.RequestModelArgument(aModelPath, aLocker);
  }
}

void FrameDriver::ApplicationStateChanged(Qt::ApplicationState theState)
{
  // Desktop systems never suspend the application: save at every change.
  myCtrl.saveDisplayMode();
  QQuickWindow* aWindow = myCtrl.window();
  const bool isWalking =
    myCtrl.navigation.navigationMode == PointerInput::UiNavigateMode_FirstPersonWalk && aWindow != nullptr;
  switch (theState)
  {
  case Qt::ApplicationInactive:
  {
    myCtrl.viewInput.keys.Reset();
    if (isWalking)
    {
      QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
      aWindow->setMouseGrabEnabled(false);
    }
    return;
  }
  case Qt::ApplicationActive:
    break;
  default:
    return;
  }

  const QString aModelPath = myCtrl.myImport.TakeModelArgument();

  QMutexLocker aLocker(&myCtrl.myMutex);
  if (myState.wasActiveOnce)
  {
    if (isWalking)
    {
      QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
      aWindow->setMouseGrabEnabled(true);
    }
    return;
  }

  myState.wasActiveOnce = true;
  if (!aModelPath.isEmpty())
  {
    myCtrl.myImport.RequestModelArgument(aModelPath, aLocker);
  }
  else if (!myState.isModelNamed)
  {
    aLocker.unlock();
    emit myCtrl.showWelcomeDialog();
  }
}
