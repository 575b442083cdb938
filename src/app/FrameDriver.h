#ifndef VMX_APP_FRAMEDRIVER_H
#define VMX_APP_FRAMEDRIVER_H

#include "app/FrameState.h"

#include <Graphic3d_Camera.hxx>
#include <NCollection_Vec2.hxx>
#include <TCollection_AsciiString.hxx>

#include <QSize>
#include <Qt>

#include <atomic>

class Corvisto;

//! The frames of the controller's view: Qt Quick's render hooks (the
//! synchronisation step that makes and follows the OCCT viewer, the
//! rendering step that hands a pending import over and draws the frame, the
//! step after it and the release of the GL resources), the redraw at the end
//! of a frame, the camera's standard orientation, what QML tells the hooks
//! (FrameState) and the start-up: its timer and the first activation. Part
//! of the controller, which forwards its hooks and QML entries here, and
//! which it reaches back (viewer steps, the other parts, signals) as
//! OptionWiring does.
//!
//! Threads: BeforeSync() runs on the render thread while the GUI thread
//! waits; BeforeRender(), FinishFrame() and ReleaseGl() on the render thread,
//! the first two under the controller mutex; the rest on the GUI thread.
//! Nothing thrown inside a render hook leaves it (see renderFailed()).
class FrameDriver
{
public:
  explicit FrameDriver(Corvisto& theController)
  : myCtrl(theController)
  {
  }

  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  //! Start-up timing and what QML tells the render hooks.
  FrameState& State() { return myState; }
  const FrameState& State() const { return myState; }

  //! Window size in device pixels: each side times theRatio, rounded.
  static NCollection_Vec2<int> DeviceSize(const QSize& theSize, double theRatio);

  //! Index of the standard orientation of theCamera (0 Top ... 7 Iso2), -1 none.
  static int OrientationIndex(const opencascade::handle<Graphic3d_Camera>& theCamera);
  //! The orientation index QML reads; viewOrientationChanged() on a change.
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

  //! The end of a drawn frame: pending presentation updates, the camera
  //! animation, the clip planes, then a full or an immediate-layer redraw
  //! as PlanRedraw() decides, and the orientation index. Render thread,
  //! controller mutex held.
  void FinishFrame();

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

  //! After a render hook failed: the failure goes to the messenger at Fail
  //! ("Rendering failed: <text>"); a viewer left without its view is dropped
  //! so that the next frame makes it again; the frame's one-shot requests
  //! go, and the GL state is handed back to Qt Quick.
  void renderFailed(const TCollection_AsciiString& theText);

  //! Tracks the camera's standard orientation after a redraw.
  void updateOrientationIndex();

private:
  Corvisto& myCtrl;                             //!< the controller holding this part
  FrameState myState;                           //!< see FrameState for its threads
  std::atomic<bool> myIsUnavailableSent{false}; //!< render thread writes; viewerUnavailable sent
  //! Set by the end of an import, taken by the next drawn frame; atomic.
  std::atomic<bool> myToPrintStats{false};
};

#endif
