#ifndef VMX_APP_WINDOWLINK_H
#define VMX_APP_WINDOWLINK_H

#include <QPoint>
#include <QRect>

#include <atomic>

class Corvisto;
class QQuickWindow;
class TaskbarProgress;

//! The controller item's link to its window: the frames it asks for, the
//! surface format, the render hooks connected to the controller, the native
//! event filter of raw mouse motion, the taskbar progress, the pixel ratios,
//! the mouse grab, the cursor's place and whether it is hidden. Part of the
//! controller, which forwards its window entries here and which it reaches
//! back (the window, the hooks, the other parts) as OptionWiring does.
//!
//! Threads: GUI thread, except RequestFrame() and InvalidateView() (also the
//! render thread's steps), ThresholdScale(), ViewPixelRatio() (also read by
//! the render thread's input step) and SetCursorHidden() (render thread).
class WindowLink
{
public:
  explicit WindowLink(Corvisto& theController)
  : myCtrl(theController)
  {
  }

  WindowLink(const WindowLink&) = delete;
  WindowLink& operator=(const WindowLink&) = delete;

  //! The item got theWindow (null: nothing): the surface format (counts only
  //! before the window is shown), the render hooks (once per window), the
  //! stored style, the background, the taskbar and the viewer's scale.
  void Attach(QQuickWindow* theWindow);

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

  //! Whether the cursor is to be hidden; hideCursorChanged() on a change.
  bool IsCursorHidden() const { return myToHideCursor.load(); }
  void SetCursorHidden(bool theToHide);

private:
  Corvisto& myCtrl;                        //!< the controller holding this part
  TaskbarProgress* myTaskbar = nullptr;    //!< child of the controller; made with the first window (GUI thread)
  std::atomic<bool> myToHideCursor{false}; //!< atomic; written by the render thread
};

#endif
