#ifndef VMX_APP_WINDOWLINK_H
#define VMX_APP_WINDOWLINK_H

#include "viewer/OcctViewer.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <atomic>

class QObject;
class QQuickWindow;
class TaskbarProgress;

//! What the window link needs of the controller that holds it. The
//! controller implements it; a test gives a fake with a window of its own,
//! so that the link runs without GL.
//!
//! Threads: GUI thread, except where a note says otherwise.
class WindowLinkHost
{
public:
  virtual ~WindowLinkHost() = default;

  //! The item's window now; null without one. Any thread.
  virtual QQuickWindow* HostWindow() const = 0;
  //! Raw mouse motion of theWindow's screen reaches the controller's native event filter.
  virtual void FollowRawInput(QQuickWindow* theWindow) = 0;
  //! theWindow's render hooks, its closing and its screen changes reach the
  //! controller; whatever theOldWindow (null: none) was connected to is cut.
  virtual void ConnectWindow(QQuickWindow* theOldWindow, QQuickWindow* theWindow) = 0;
  //! The display style stored for the next start is read.
  virtual void ReadStoredStyle() = 0;
  //! The viewer's scale follows the window's screen.
  virtual void UpdateViewerScale() = 0;
  //! The owner of the taskbar progress (the controller item).
  virtual QObject* TaskbarOwner() = 0;
  //! Whether the cursor is hidden changed (hideCursorChanged()). Any thread.
  virtual void CursorHiddenChanged() = 0;
};

//! The controller item's link to its window: the frames it asks for, the
//! surface format, the render hooks connected to the controller, the native
//! event filter of raw mouse motion, the taskbar progress, the pixel ratios,
//! the mouse grab, the cursor's place and whether it is hidden. Part of the
//! controller, which forwards its window entries here.
//!
//! Threads: GUI thread, except RequestFrame() and InvalidateView() (also the
//! render thread's steps), ThresholdScale(), ViewPixelRatio() (also read by
//! the render thread's input step) and SetCursorHidden() (render thread).
class WindowLink
{
public:
  //! theViewer's settings shape the surface format; neither it nor theHost is owned.
  WindowLink(OcctViewer& theViewer, WindowLinkHost& theHost);

  WindowLink(const WindowLink&) = delete;
  WindowLink& operator=(const WindowLink&) = delete;

  //! The item got theWindow (null: nothing): the surface format (counts only
  //! before the window is shown), the render hooks (once per window), the
  //! stored style, the background, the taskbar and the viewer's scale.
  void Attach(QQuickWindow* theWindow);
  //! The window whose render hooks are connected; null when none is (or it went).
  QQuickWindow* HookedWindow() const;

  //! Asks the window for a frame; nothing without a window.
  void RequestFrame();
  //! Marks the view for a full redraw and asks the window for a frame;
  //! nothing before the view exists.
  void InvalidateView();

  //! The taskbar progress; null until the item has a window.
  TaskbarProgress* Taskbar() const { return myTaskbar; }
  //! Negative hides the taskbar progress, another value shows it (0 to
  //! 100). Nothing before the item has a window.
  void SetTaskbarProgress(int theProgress);

  //! View (device) pixels per item pixel: the window's effective ratio, 1 without a window.
  double ViewPixelRatio() const;
  //! The pixel threshold scale: the viewer's screen scale over the window's pixel ratio.
  double ThresholdScale() const;

  //! Ends the mouse grab of the window's grabber item.
  void ReleaseMouseGrab();
  //! The window's screen geometry and the cursor's screen position; false without a window.
  bool CursorPlace(QRect& theWindow, QPoint& theCursor) const;
  //! Moves the cursor to a screen position of the window's screen.
  void MoveCursor(const QPoint& thePosition);

  //! Whether the cursor is to be hidden; the host hears of a change.
  bool IsCursorHidden() const { return myToHideCursor.load(); }
  void SetCursorHidden(bool theToHide);

private:
  OcctViewer& myViewer;                    //!< the controller's viewer
  WindowLinkHost& myHost;                  //!< the controller
  QPointer<QQuickWindow> myHookedWindow;   //!< window whose render hooks are connected (GUI thread)
  TaskbarProgress* myTaskbar = nullptr;    //!< child of the host's owner; made with the first window (GUI thread)
  std::atomic<bool> myToHideCursor{false}; //!< atomic; written by the render thread
};

#endif
