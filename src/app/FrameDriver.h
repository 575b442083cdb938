#ifndef VMX_APP_FRAMEDRIVER_H
#define VMX_APP_FRAMEDRIVER_H

#include "app/FrameState.h"
#include "viewer/OcctViewer.h"

#include <Graphic3d_Camera.hxx>
#include <NCollection_Vec2.hxx>
#include <TCollection_AsciiString.hxx>

#include <QMutexLocker>
#include <QPoint>
#include <QRecursiveMutex>
#include <QSize>
#include <QString>
#include <Qt>

#include <atomic>

//! The window as the synchronisation step sees it.
struct FrameWindow
{
  void* nativeHandle = nullptr; //!< the native window the viewer draws into
  QPoint position;              //!< top left corner on the screen
  QSize size;                   //!< in item pixels
  double pixelRatio = 1.0;      //!< device pixels per item pixel
};

//! What the frame driver needs of the controller that holds it. The
//! controller implements it; a test gives a fake with a viewer of its own, so
//! that frames run without a window or GL.
//!
//! Threads: the entries the render hooks call run on the render thread
//! (the synchronisation step's while the GUI thread waits; the rendering
//! step's with the controller mutex held); the rest on the GUI thread, as
//! each note says.
class FrameDriverHost
{
public:
  virtual ~FrameDriverHost() = default;

  //! The item's window now; false without one.
  virtual bool CurrentWindow(FrameWindow& theWindow) const = 0;
  //! Follows the window with the viewer (OcctViewer::syncViewer), which makes
  //! the viewer at the first call that finds a GL context; theSize in device pixels.
  virtual void SyncViewer(void* theNativeHandle, const NCollection_Vec2<int>& thePosition,
                          const NCollection_Vec2<int>& theSize) = 0;
  //! An OpenGL context is current through GLX: the viewer can be made.
  virtual bool HasGlxContext() const = 0;
  //! Hands the GL state back to Qt Quick after OCCT changed it.
  virtual void ResetWindowGlState() = 0;
  //! Asks the window for a frame (any thread).
  virtual void RequestFrame() = 0;

  //! The synchronisation step found no viewer before it (it may have made
  //! one): the options learn what the GL context offers and the render
  //! method is applied.
  virtual void AdaptToViewer() = 0;
  //! The viewer's GL information changed (openGLInfoChanged()).
  virtual void GlInfoChanged() = 0;
  //! No GL context can ever be had: start-up ends the program. Sent once.
  virtual void ViewerUnavailable(const QString& theReason) = 0;
  //! The standard orientation of the camera changed (viewOrientationChanged()).
  virtual void OrientationChanged() = 0;

  //! False from the hand-over of an import until its end is handled.
  virtual bool IsHostSceneReady() const = 0;
  //! An exclusive task (an import) fills the context on the worker.
  virtual bool IsExclusiveTaskRunning() const = 0;
  //! An import request waits for the viewer (the command line's model).
  virtual bool HasWaitingImport() const = 0;
  //! Issues the waiting import request; it replaces any pending task.
  virtual void IssueWaitingImport() = 0;
  //! Hands a pending import over to the worker.
  virtual void HandOverImport() = 0;

  //! Synchronisation step: moves the pointer's and touches' requests to the frame.
  virtual void ProcessTouchInput() = 0;
  //! Rendering step: hover, selection and band from the frame's requests.
  virtual void ProcessViewInput() = 0;
  //! Rendering step: captures the frame when a capture asked for it.
  virtual void DumpRequestedFrame() = 0;
  //! Rendering step: reports the viewer statistics.
  virtual void PrintViewerStats() = 0;

  //! GUI thread, after each frame: the shape reports follow the selection.
  virtual void RefreshShapeReports() = 0;
  //! GUI thread, after each frame: a style asked for before it is applied.
  virtual void ApplyPendingStyle() = 0;

  //! GUI thread: from now on every change of the application's state
  //! reaches FrameDriver::ApplicationStateChanged().
  virtual void FollowApplicationState() = 0;
  //! GUI thread: the model path of the command line, taken once; empty when none.
  virtual QString TakeModelArgument() = 0;
  //! GUI thread: opens theModelPath now, or at the first frame when the
  //! viewer does not exist yet. theLocker holds the controller mutex; it may be released.
  virtual void RequestModelArgument(const QString& theModelPath, QMutexLocker& theLocker) = 0;
  //! GUI thread: no model was named; the welcome dialog is shown.
  virtual void ShowWelcome() = 0;
  //! GUI thread: the display style is saved for the next start.
  virtual void SaveDisplayStyle() = 0;
  //! GUI thread: walk mode holds the pointer in the window (blank cursor,
  //! mouse grab) while the application is active, and lets it go otherwise.
  virtual void HoldPointerForWalk(bool theToHold) = 0;
};

//! The frames of the controller's view: Qt Quick's render hooks (the
//! synchronisation step that makes and follows the OCCT viewer, the
//! rendering step that hands a pending import over and draws the frame, the
//! step after it and the release of the GL resources), the redraw at the end
//! of a frame, the camera's standard orientation, what QML tells the hooks
//! (FrameState) and the start-up: its timer and the first activation. Part
//! of the controller, which forwards its hooks and QML entries here.
//!
//! Threads: BeforeSync() runs on the render thread while the GUI thread
//! waits; BeforeRender() and ReleaseGl() on the render thread, taking the
//! controller mutex; the rest on the GUI thread.
//! Nothing thrown inside a render hook leaves it (see renderFailed()).
class FrameDriver
{
public:
  //! theViewer is drawn, guarded by theMutex (the controller mutex); neither is owned.
  FrameDriver(OcctViewer& theViewer, QRecursiveMutex& theMutex, FrameDriverHost& theHost);

  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  //! Start-up timing and what QML tells the render hooks.
  FrameState& State() { return myState; }
  const FrameState& State() const { return myState; }

  //! Window size in device pixels: each side times theRatio, rounded.
  static NCollection_Vec2<int> DeviceSize(const QSize& theSize, double theRatio);

  //! Index of the standard orientation of theCamera (0 Top ... 7 Iso2), -1 none.
  static int OrientationIndex(const opencascade::handle<Graphic3d_Camera>& theCamera);
  //! The orientation index QML reads; the host hears of a change.
  void SetOrientationIndex(int theIndex);

  //! Render thread, while the GUI thread waits: follows the window, creates
  //! the OCCT viewer at the first frame, moves the view input.
  void BeforeSync();
  //! Render thread: hands a pending import over and draws the OCCT frame
  //! under the QML content (only a cleared view while an import runs).
  void BeforeRender();
  //! GUI thread, queued after each frame: the shape reports follow the
  //! selection and a style asked for before the frame is applied.
  void AfterRender();
  //! Render thread: the scene graph releases its GL resources, the viewer goes.
  void ReleaseGl();

  //! An opaque page covers the whole view: the scene is neither synchronised nor drawn.
  void SetOverlapped(bool theIsOverlapped);

  //! Asks the next drawn frame to report the viewer statistics (any thread).
  void RequestStats() { myToPrintStats.store(true); }

  //! Keeps the seconds spent before this call, starts the start-up timer,
  //! follows the application's state from now on and requests the model
  //! named on the command line, active or not.
  void InitStartupTimer(double theSecondsBefore);

  //! The application's state changed: the display style is saved, the
  //! walk-mode cursor follows the focus, and the first activation opens the
  //! command line's model or shows the welcome dialog.
  void ApplicationStateChanged(Qt::ApplicationState theState);

private:
  //! The work of BeforeSync() and BeforeRender().
  void syncFrame();
  void renderFrame();

  //! The end of a drawn frame: pending presentation updates, the camera
  //! animation, the clip planes, then a full or an immediate-layer redraw
  //! as PlanRedraw() decides, and the orientation index. Render thread,
  //! controller mutex held.
  void finishFrame();

  //! After a render hook failed: the failure goes to the messenger at Fail
  //! ("Rendering failed: <text>"); a viewer left without its view is dropped
  //! so that the next frame makes it again; the frame's one-shot requests
  //! go, and the GL state is handed back to Qt Quick.
  void renderFailed(const TCollection_AsciiString& theText);

  //! Tracks the camera's standard orientation after a redraw.
  void updateOrientationIndex();

private:
  OcctViewer& myViewer;                         //!< the controller's viewer
  QRecursiveMutex& myMutex;                     //!< the controller mutex
  FrameDriverHost& myHost;                      //!< the controller
  FrameState myState;                           //!< see FrameState for its threads
  std::atomic<bool> myIsUnavailableSent{false}; //!< render thread writes; viewerUnavailable sent
  //! Set by the end of an import, taken by the next drawn frame; atomic.
  std::atomic<bool> myToPrintStats{false};
};

#endif
