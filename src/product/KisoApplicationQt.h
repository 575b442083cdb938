#ifndef VMX_PRODUCT_KISOAPPLICATIONQT_H
#define VMX_PRODUCT_KISOAPPLICATIONQT_H

#include <QApplication>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QWindow>

class Corvisto;
class QMouseEvent;

//! The application object of the viewer. The main window is frameless: the
//! QML title bar moves it, while this object resizes it from its edges and
//! corners and snaps it to a screen half or the whole screen while it is
//! dragged. It watches the raw mouse events Qt delivers to the main window
//! before any QML item sees them. It needs no meta-object of its own.
class KisoApplicationQt : public QApplication
{
public:
  //! Edge or corner of the main window under the cursor.
  enum ResizeEdge
  {
    EdgeNone = 0,
    EdgeTop,
    EdgeBottom,
    EdgeLeft,
    EdgeRight,
    EdgeTopLeft,
    EdgeTopRight,
    EdgeBottomLeft,
    EdgeBottomRight
  };

  //! Where a dragged main window lands when it is released.
  enum SnapZone
  {
    SnapNone = 0,
    SnapTop,  //!< the whole available area of the screen
    SnapLeft, //!< the left half
    SnapRight //!< the right half
  };

  //! Width of the edge bands, in pixels.
  static const int EdgeBand = 5;

  //! A resize step is refused unless the new width is greater than this.
  static const int MinWidthLimit = 870;

  //! A resize step is refused unless the new height is greater than this.
  static const int MinHeightLimit = 480;

  //! The half-screen snap is at least this wide.
  static const int MinSnapWidth = 870;

  //! Width of the snap preview's frame when its window does not say.
  static const int DefaultPreviewBorder = 3;

  //! The frame of the given width along the borders of a window of the
  //! given size, in window coordinates: the shape of the snap preview.
  static QRegion FrameRegion(const QSize& theSize, int theBorder);

public:
  KisoApplicationQt(int& theArgc, char** theArgv);
  ~KisoApplicationQt() override;

  //! The product viewer item while the event loop runs, null after it.
  void setViewer(Corvisto* theViewer) { viewer = theViewer; }

  //! The main window and the snap-preview window (kept at 1 x 1 pixel while
  //! no snap zone is active). Without both, every event passes untouched.
  void setWindows(QWindow* theMainWindow, QWindow* theSnapPreviewWindow);

  //! Places the snap preview for the current snap zone on the screen of the
  //! given index (in QGuiApplication::screens() order), or hides it for -1.
  //! An index of no screen takes the main window's screen, else the primary.
  //! Does nothing without both windows.
  void showSnapPreview(int theScreenIndex);

  bool notify(QObject* theReceiver, QEvent* theEvent) override;

  //! Edge or corner under the cursor as last classified.
  ResizeEdge currentResizeEdge() const { return ResizeEdge(resizeEdge); }

  //! Snap zone of the current drag.
  SnapZone currentSnapZone() const { return SnapZone(snapZone); }

  //! Type of the last main-window event passed on to Qt.
  int lastPassedEventType() const { return lastEventType; }

  //! Whether a button went down on the main window and has not come up.
  bool isMousePressed() const { return mousePressed; }

protected:
  bool event(QEvent* theEvent) override;

private:
  //! Handles a mouse event of the main window; true when it is consumed.
  bool onMousePress(QMouseEvent* theEvent);
  void onMouseRelease();
  bool onMouseMove(QMouseEvent* theEvent);
  bool onDragMove(QMouseEvent* theEvent);
  void onHoverMove(QMouseEvent* theEvent);
  bool onResizeMove(QMouseEvent* theEvent);

  //! Drops the cursor this object pushed, if any.
  void dropCursor();

  //! Index in QGuiApplication::screens() of the screen at the global
  //! position, falling back to the main window's screen, then the primary
  //! one; -1 when there is no screen at all.
  int screenIndexAt(const QPoint& theGlobalPos) const;

  //! The screen of the index, with the fallback of screenIndexAt().
  QScreen* screenOf(int theScreenIndex) const;

  bool isMaximizedOrFullScreen() const;

  //! Passes the event on to Qt, remembering its type for the main window.
  bool passOn(QObject* theReceiver, QEvent* theEvent);

private:
  Corvisto* viewer = nullptr; //!< never read here
  QPointer<QWindow> rootWindow;
  QPointer<QWindow> snapPreviewWindow;
  bool mousePressed = false;
  int lastGlobalX = 0;
  int lastGlobalY = 0;
  QPoint lastWindowTopLeft;
  int resizeEdge = EdgeNone;
  int snapZone = SnapNone;
  int lastEventType = 0;
  //! Set while the resize cursor this object pushed is on Qt's
  //! override-cursor stack: it is pushed once and popped once, so that
  //! cursors pushed by others stay.
  bool cursorPushed = false;
};

#endif
