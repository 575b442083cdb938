#include "app/Corvisto.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_MemInfo.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_Failure.hxx>

#include <QMutexLocker>
#include <QQuickWindow>

#include <cmath>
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
}

NCollection_Vec2<int> Corvisto::deviceSize(const QSize& theSize, double theRatio)
{
  return NCollection_Vec2<int>(qRound(theSize.width() * theRatio), qRound(theSize.height() * theRatio));
}

void Corvisto::SetExplodePosition(double thePosition)
{
  if (!std::isfinite(thePosition))
  {
    return;
  }
  QMutexLocker aLocker(&myMutex);
  myExplode.position = thePosition;
  myExplode.tool.apply(view, context, thePosition);
  invalidateView();
}

void Corvisto::SetViewerIsOverlapped(bool theIsOverlapped)
{
  myFrame.isNotOverlapped = !theIsOverlapped;
  updateWindow();
}

void Corvisto::SkipIncUpdate(bool theIsSkip) { myFrame.toSkipIncUpdate = theIsSkip; }

void Corvisto::beforeSync()
{
  TCollection_AsciiString anError;
  if (!runRenderStep([this] { syncFrame(); }, anError))
  {
    renderFailed(anError);
  }
}

void Corvisto::beforeRender()
{
  // The statistics report times the whole frame: preparation and redraw.
  frameTimer.Reset();
  frameTimer.Start();
  TCollection_AsciiString anError;
  if (!runRenderStep([this] { renderFrame(); }, anError))
  {
    renderFailed(anError);
  }
}

void Corvisto::renderFailed(const TCollection_AsciiString& theText)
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
      if (!viewer.IsNull() && view.IsNull())
      {
        // Made in part: nothing would ever add the view. The next frame starts over.
        release();
      }
      // A request that failed would fail again at every frame.
      OcctViewInputBuffer& aRequests = viewInput.frameBuffer;
      aRequests.ResetRequests();
      aRequests.toFitAll = false;
      aRequests.fitToSelection = false;
      aRequests.toSetViewPreset = false;
    },
    anError);
  runRenderStep([this] { viewerRestoreGlState(); }, anError);
  if (QQuickWindow* aWindow = window())
  {
    aWindow->resetOpenGLState();
  }
}

void Corvisto::syncFrame()
{
  QQuickWindow* aWindow = window();
  if (aWindow == nullptr)
  {
    return;
  }

  // The GUI thread waits while the scene graph synchronises: no lock here.
  const bool canDraw = myFrame.isNotOverlapped && myImport.isSceneReady;
  const bool hadViewer = !viewer.IsNull();
  if (hadViewer && !canDraw)
  {
    return;
  }

  const double aRatio = aWindow->effectiveDevicePixelRatio();
  displayScale = aRatio;
  navigation.fitTopMargin = qRound(myFrame.mainMenuHeight.load() * aRatio);
  const QPoint aPos = aWindow->geometry().topLeft();
  const TCollection_AsciiString anOldInfo = glCaps.glInfo;
  syncViewer(reinterpret_cast<void*>(aWindow->winId()), NCollection_Vec2<int>(aPos.x(), aPos.y()),
             deviceSize(aWindow->size(), aRatio));
  void* aGlxDisplay = nullptr;
  void* aGlxContext = nullptr;
  if (viewer.IsNull() && !currentGlxContext(aGlxDisplay, aGlxContext) && !myIsUnavailableSent.exchange(true))
  {
    // Every later frame would fail the same way: start-up ends the program.
    emit viewerUnavailable(QStringLiteral("No OpenGL context through GLX is current in the window: "
                                          "the viewer needs X11 with GLX (QT_XCB_GL_INTEGRATION=xcb_glx)"));
  }
  // Creating or resizing the viewer changes GL state, and the scene graph
  // uploads its glyphs and textures during the synchronisation that follows.
  viewerRestoreGlState();
  aWindow->resetOpenGLState();
  if (!glCaps.glInfo.IsEqual(anOldInfo))
  {
    emit openGLInfoChanged();
  }

  if (!hadViewer)
  {
    queueCapsAdaptation();
    applyRenderMethod(renderSettings.raytraceMode);
  }
  if (!hadViewer && !myImport.pendingFiles.isEmpty())
  {
    // The request that came before the viewer existed (the command line):
    // it replaces whatever task is pending.
    reissuePendingRequest();
  }

  if (canDraw)
  {
    processTouchInput();
  }
}

void Corvisto::handOverPendingTask()
{
  QMutexLocker aLocker(&myMutex);
  if (myImport.pendingTask.isNull())
  {
    return;
  }
  clearScene(!myImport.importToAdd);
  sendTrace(OSD_MemInfo::PrintInfo());
  // The worker reads the files while the cleared view is drawn: the first
  // drawing compiles the shaders, for most of a second in software. The task
  // asks for the context under this mutex, so it displays nothing before the
  // drawing is done.
  myTaskManager->AddTask(myImport.pendingTask);
  myImport.pendingTask.reset();
  myImport.isSceneReady = false;
  if (!view.IsNull())
  {
    view->Redraw();
  }
}

void Corvisto::renderFrame()
{
  QQuickWindow* aWindow = window();
  QMutexLocker aLocker(&myMutex);

  if (myFrame.isFirstFrame && myFrame.wasActiveOnce)
  {
    myFrame.startupTimer.Stop();
    myFrame.isFirstFrame = false;
    const double aToFrame = myFrame.startupTimer.ElapsedTime();
    sendTrace(TCollection_AsciiString("App initialized in ")
              + TCollection_AsciiString(aToFrame + myFrame.startupSecondsBefore) + " s (including "
              + TCollection_AsciiString(aToFrame) + " s to the first frame)\n"
              + "Available CPU cores: " + TCollection_AsciiString(OSD_Parallel::NbLogicalProcessors()));
  }

  if (viewer.IsNull() || view.IsNull())
  {
    return;
  }

  viewerResetGlErrors();
  viewerResetGlState();

  handOverPendingTask();

  if (myTaskManager->HasExclusiveTask() || !myFrame.isNotOverlapped || !myImport.isSceneReady)
  {
    // The import fills the context on the worker: only the background now.
    viewerClearGl();
    viewerRestoreGlState();
    if (aWindow != nullptr)
    {
      aWindow->resetOpenGLState();
    }
    return;
  }

  viewerRasterOrRaytrace();
  viewerSetupLights();
  viewerSetProjection();

  Graphic3d_RenderingParams& aParams = view->ChangeRenderingParams();
  aParams.RenderResolutionScale = renderSettings.renderParams.RenderResolutionScale;
  aParams.NbMsaaSamples = renderSettings.renderParams.NbMsaaSamples;
  aParams.ToShowStats = renderSettings.renderParams.ToShowStats;
  aParams.CollectedStats = renderSettings.renderParams.ToShowStats ? renderSettings.renderParams.CollectedStats
                                                                   : Graphic3d_RenderingParams::PerfCounters_NONE;

  viewerUpdatePresentations();
  processViewInput();
  viewerCameraActions();
  if (navigation.navigationMode == PointerInput::UiNavigateMode_FirstPersonWalk && !context.IsNull())
  {
    context->ClearDetected();
  }
  dumpRequestedFrame();

  finishFrame();
  if (myToPrintStats.exchange(false))
  {
    myCommands.Run(CommandTable::OwnId_PrintViewerStats);
  }

  viewerRestoreGlState();
  viewInput.frameBuffer.ResetRequests();
  viewInput.isCameraMoved = false;
  if (aWindow != nullptr)
  {
    // Without it Qt Quick draws its own content with OCCT's GL state.
    aWindow->resetOpenGLState();
  }
}

void Corvisto::afterRender()
{
  // Reports that QML keeps up to date follow the selection after a frame;
  // an on-demand report is computed when it is read.
  for (int aSection = ShapeProperties_BasicValidation; aSection <= ShapeProperties_Materials; ++aSection)
  {
    if (myCommands.RefreshShapeReport(aSection))
    {
      emit shapePropertiesChanged();
    }
  }

  // A style asked for before the frame: applied once, after it.
  const OcctDisplayMode aMode = myDisplay.TakePending();
  if (aMode != DisplayMode_NB)
  {
    myCommands.RunDisplayMode(aMode);
  }
}

void Corvisto::onReleaseGlResources()
{
  // Called straight from Qt Quick's render thread: nothing may escape it.
  TCollection_AsciiString anError;
  if (!runRenderStep(
        [this]
        {
          QMutexLocker aLocker(&myMutex);
          release();
        },
        anError))
  {
    runRenderStep([&anError] { sendTrace(TCollection_AsciiString("Releasing the viewer failed: ") + anError); },
                  anError);
  }
}
