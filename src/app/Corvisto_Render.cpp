#include "app/Corvisto.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_MemInfo.hxx>
#include <OSD_Parallel.hxx>

#include <QMutexLocker>
#include <QQuickWindow>

#include <cmath>

namespace
{
  void sendTrace(const TCollection_AsciiString& theText)
  {
    Message::DefaultMessenger()->Send(theText, Message_Trace);
  }
}

NCollection_Vec2<int> Corvisto::deviceSize(const QSize& theSize, double theRatio)
{
  return NCollection_Vec2<int>(qRound(theSize.width() * theRatio), qRound(theSize.height() * theRatio));
}

void Corvisto::flushViewInput(OcctViewInput& theInput)
{
  theInput.isCameraMoved = false;
  OcctViewInputBuffer& aGui = theInput.guiBuffer;
  OcctViewInputBuffer& aFrame = theInput.frameBuffer;

  if (aGui.toMoveTo)
  {
    aFrame.toMoveTo = true;
    aFrame.moveToPoint = aGui.moveToPoint;
    aGui.toMoveTo = false;
  }
  if (aGui.selectionKind != 0 || aGui.toAddToSelection)
  {
    aFrame.selectionKind = aGui.selectionKind;
    aFrame.toAddToSelection = aGui.toAddToSelection;
    aFrame.selectionPoints = aGui.selectionPoints;
    aGui.selectionKind = 0;
    aGui.toAddToSelection = false;
  }
  if (aGui.toCommitSelection)
  {
    aFrame.toCommitSelection = true;
    aFrame.selectionPoints = aGui.selectionPoints;
    aGui.toCommitSelection = false;
    aGui.selectionPoints.clear();
  }
  if (aGui.toFitAll)
  {
    aFrame.toFitAll = true;
    aFrame.fitToSelection = aGui.fitToSelection;
    aGui.toFitAll = false;
    aGui.fitToSelection = false;
  }
  if (aGui.toSetViewPreset)
  {
    aFrame.toSetViewPreset = true;
    aFrame.viewPresetKey = aGui.viewPresetKey;
    aGui.toSetViewPreset = false;
  }
  aFrame.zoomSteps.swap(aGui.zoomSteps);
  aGui.zoomSteps.clear();
  if (aGui.toPan)
  {
    aFrame.toPan = true;
    aFrame.panDelta = aGui.panDelta;
    aGui.toPan = false;
    aGui.panDelta = Graphic3d_Vec2i(0, 0);
  }
  if (aGui.toStartRotation)
  {
    aFrame.toStartRotation = true;
    aFrame.rotationStart = aGui.rotationStart;
    aGui.toStartRotation = false;
  }
  if (aGui.toRotate)
  {
    aFrame.toRotate = true;
    aFrame.rotationTarget = aGui.rotationTarget;
    aGui.toRotate = false;
  }
  if (aGui.toRotateZ)
  {
    aFrame.toRotateZ = true;
    aFrame.zRotationPoint = aGui.zRotationPoint;
    aFrame.zRotationAngle = aGui.zRotationAngle;
    aGui.toRotateZ = false;
    aGui.zRotationAngle = 0.0;
  }
}

void Corvisto::resetFrameRequests(OcctViewInputBuffer& theBuffer)
{
  theBuffer.toMoveTo = false;
  theBuffer.selectionKind = 0;
  theBuffer.toAddToSelection = false;
  theBuffer.toCommitSelection = false;
  theBuffer.zoomSteps.clear();
  theBuffer.toPan = false;
  theBuffer.toStartRotation = false;
  theBuffer.toRotate = false;
  theBuffer.toRotateZ = false;
}

void Corvisto::createAisContext()
{
  OcctViewer::createAisContext();
  context->SetDisplayMode(int(myStartupDisplayMode), false);
}

void Corvisto::SetViewerIsOverlapped(bool theIsOverlapped)
{
  myIsNotOverlapped = !theIsOverlapped;
  updateWindow();
}

void Corvisto::SkipIncUpdate(bool theIsSkip)
{
  myToSkipIncUpdate = theIsSkip;
}

void Corvisto::beforeSync()
{
  QQuickWindow* aWindow = window();
  if (aWindow == nullptr)
  {
    return;
  }

  // The GUI thread waits while the scene graph synchronises: no lock here.
  const bool canDraw = myIsNotOverlapped && myIsSceneReady;
  const bool hadViewer = !viewer.IsNull();
  if (hadViewer && !canDraw)
  {
    return;
  }

  const double aRatio = aWindow->effectiveDevicePixelRatio();
  displayScale = aRatio;
  fitTopMargin = qRound(myMainMenuHeight.load() * aRatio);
  const QPoint aPos = aWindow->geometry().topLeft();
  const TCollection_AsciiString anOldInfo = glInfo;
  syncViewer(reinterpret_cast<void*>(aWindow->winId()), NCollection_Vec2<int>(aPos.x(), aPos.y()),
             deviceSize(aWindow->size(), aRatio));
  // Creating or resizing the viewer changes GL state, and the scene graph
  // uploads its glyphs and textures during the synchronisation that follows.
  viewerRestoreGlState();
  aWindow->resetOpenGLState();
  if (!glInfo.IsEqual(anOldInfo))
  {
    emit openGLInfoChanged();
  }

  if (!hadViewer && !myPendingFiles.isEmpty())
  {
    // The request that came before the viewer existed (the command line):
    // it replaces whatever task is pending.
    reissuePendingRequest();
  }

  if (canDraw)
  {
    flushViewInput(viewInput);
  }
}

void Corvisto::handOverPendingTask()
{
  QMutexLocker aLocker(&myMutex);
  if (myPendingTask.isNull())
  {
    return;
  }
  clearScene(!myImportToAdd);
  if (!view.IsNull())
  {
    view->Redraw();
  }
  sendTrace(OSD_MemInfo::PrintInfo());
  myTaskManager->AddTask(myPendingTask);
  myPendingTask.reset();
  myIsSceneReady = false;
}

void Corvisto::beforeRender()
{
  QQuickWindow* aWindow = window();
  QMutexLocker aLocker(&myMutex);

  if (myIsFirstFrame && myWasActiveOnce)
  {
    myStartupTimer.Stop();
    myIsFirstFrame = false;
    const double aToFrame = myStartupTimer.ElapsedTime();
    sendTrace(TCollection_AsciiString("App initialized in ") + TCollection_AsciiString(aToFrame + myStartupSecondsBefore)
            + " s (including " + TCollection_AsciiString(aToFrame) + " s to the first frame)\n"
            + "Available CPU cores: " + TCollection_AsciiString(OSD_Parallel::NbLogicalProcessors()));
  }

  if (viewer.IsNull() || view.IsNull())
  {
    return;
  }

  viewerResetGlErrors();
  viewerResetGlState();

  handOverPendingTask();

  if (myTaskManager->HasExclusiveTask() || !myIsNotOverlapped || !myIsSceneReady)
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
  aParams.RenderResolutionScale = renderParams.RenderResolutionScale;
  aParams.NbMsaaSamples = renderParams.NbMsaaSamples;
  aParams.ToShowStats = renderParams.ToShowStats;
  aParams.CollectedStats = renderParams.ToShowStats ? renderParams.CollectedStats
                                                    : Graphic3d_RenderingParams::PerfCounters_NONE;

  viewerUpdatePresentations();
  viewerCameraActions();
  if (navigationMode == UiNavigateMode_FirstPersonWalk && !context.IsNull())
  {
    context->ClearDetected();
  }

  if (!context.IsNull())
  {
    context->PendingUpdatePerform();
  }
  view->Redraw();

  // The statistics report has no command to print it yet: the request ends here.
  myToPrintStats = false;

  viewerRestoreGlState();
  resetFrameRequests(viewInput.frameBuffer);
  viewInput.isCameraMoved = false;
  if (aWindow != nullptr)
  {
    // Without it Qt Quick draws its own content with OCCT's GL state.
    aWindow->resetOpenGLState();
  }
}

void Corvisto::afterRender()
{
  // Due work of a frame (shape-properties reports, a waiting display mode)
  // runs here through its commands.
}

void Corvisto::onReleaseGlResources()
{
  QMutexLocker aLocker(&myMutex);
  release();
}
