#ifndef VMX_APP_POINTERINPUT_H
#define VMX_APP_POINTERINPUT_H

#include "app/OptionState.h"
#include "app/RawMouseInput.h"
#include "viewer/ClipPlanePrs.h"
#include "viewer/OcctViewer.h"

#include <Bnd_Box.hxx>
#include <Graphic3d_Vec2.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Pnt.hxx>

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRecursiveMutex>

#include <map>

class QQuickItem;
class QWindow;

//! What the pointer input needs of the controller that holds it. The
//! controller implements it; a test gives a fake with a viewer of its own,
//! so that gestures run without a Qt Quick item or GL.
//!
//! Threads: the GUI-thread operations are called by the handlers; those
//! marked render thread by the rendering step, controller mutex held.
class PointerInputHost
{
public:
  virtual ~PointerInputHost() = default;

  //! The viewer whose input buffers, navigation mode, context, view, clip
  //! planes, hover point and band the input works on.
  virtual OcctViewer& InputViewer() = 0;
  //! The controller mutex: guards the context against the render thread.
  virtual QRecursiveMutex& InputMutex() = 0;
  //! The gains and switches the options set.
  virtual const OptionState& InputOptions() const = 0;

  //! True while another device moves the camera (the product's 3D mouse):
  //! presses, moves and double clicks are dropped.
  virtual bool IsPointerBlocked() const = 0;

  //! The item has a window.
  virtual bool HasInputWindow() const = 0;
  //! View (device) pixels per item pixel: the window's effective ratio, 1 without a window.
  virtual double ViewPixelRatio() const = 0;
  //! The pixel threshold scale: screen scale over the window's pixel ratio.
  virtual double ThresholdScale() const = 0;
  //! Asks the window for a frame.
  virtual void RequestFrame() = 0;
  //! The theme's scale ratio: a wheel notch zooms by it.
  virtual double WheelScale() const = 0;
  //! A zoom step of theDelta at (x, y) as the controller takes it (the
  //! product's viewer zooms its own way).
  virtual void WheelZoom(double theX, double theY, double theDelta) = 0;

  //! Mouse-look: theTarget grabs the mouse; the grab ends again.
  virtual void GrabMouse(QQuickItem* theTarget) = 0;
  virtual void ReleaseMouseGrab() = 0;
  //! The window's screen geometry and the cursor's screen position; false without a window.
  virtual bool CursorPlace(QRect& theWindow, QPoint& theCursor) const = 0;
  //! Moves the cursor to a screen position of the window's screen.
  virtual void MoveCursor(const QPoint& thePosition) = 0;

  //! The section plane's own presentation.
  virtual const opencascade::handle<ClipPlanePrs>& SectionPlane() const = 0;
  //! Turns the section plane round.
  virtual void FlipSectionPlane(bool theToClearDetected) = 0;
  //! Box of the scene that the section plane moves across; void when empty.
  //! Controller mutex held.
  virtual Bnd_Box SectionBox() const = 0;
  //! Moves the section plane: -1 one end of the box, 1 the other.
  virtual void MoveSectionPlane(double thePosition) = 0;

  //! A left press on empty space.
  virtual void ClickedOnEmptySpace() = 0;
  //! Fits the view to the selection.
  virtual void FitSelection() = 0;

  //! Render thread: publishes the context's selection (see Corvisto::publishViewSelection).
  virtual void PublishSelection(bool theIsAdded, bool theIsArea) = 0;
  //! Render thread: the measuring's hover step after a detection; true when
  //! its marker stands in for the cursor. False while no measuring is active.
  virtual bool UpdateMeasureHover() = 0;
  //! Render thread: removes the measuring's hover marker while measuring.
  virtual void RemoveMeasureHover() = 0;
  //! Render thread: whether the hovered objects include the section plane.
  virtual void SectionPlaneHovered(bool theIsHovered) = 0;
  //! Render thread: whether the cursor is to be hidden.
  virtual void SetCursorHidden(bool theToHide) = 0;
};

//! Pointer, wheel and touch input of the view: the drag gestures, the touch
//! gestures, picking, rubber-band and polygon selection, the section-plane
//! grab, mouse-look with the cursor held inside the window and raw mouse
//! motion. The handlers only record requests in the viewer's GUI buffer and
//! ask for a frame; the render thread applies them (hover and selection in
//! processViewInput(), the camera in the viewer's camera step).
//!
//! Threads: the handlers run on the GUI thread; processTouchInput() on the
//! render thread while the GUI thread waits; processViewInput() on the
//! render thread under the controller mutex.
//!
//! Its enumerations are the ones QML reads through the controller
//! ("Corvisto.MouseSource_PreciseDevice"): the gadget's meta-object holds them.
class PointerInput
{
  Q_GADGET
public:
  //! Origin of a pointer event.
  enum MouseSource
  {
    MouseSource_Emulated = 0,
    MouseSource_PreciseDevice = 1
  };
  Q_ENUM(MouseSource)

  //! Pointer gestures.
  enum MouseGesture
  {
    MouseGesture_None = 0,
    MouseGesture_Rotate = 1,
    MouseGesture_RotateIdle = 2,
    MouseGesture_RotateRawInput = 3,
    MouseGesture_Zoom = 4,
    MouseGesture_Pan = 5,
    MouseGesture_Selection_Picking = 6,
    MouseGesture_Selection_RubberBand = 7,
    MouseGesture_Selection_Polygon = 8
  };
  Q_ENUM(MouseGesture)

  //! Navigation modes of the view (the viewer's navigation.navigationMode).
  enum UiNavigateMode
  {
    UiNavigateMode_Orbit = 0,
    UiNavigateMode_FirstPersonFlight = 1,
    UiNavigateMode_FirstPersonWalk = 2
  };
  Q_ENUM(UiNavigateMode)

  //! Pointer and touch state; GUI thread only, read by the synchronisation
  //! step while the GUI thread waits.
  struct TouchPoint
  {
    Graphic3d_Vec2d from; //!< position last consumed by a gesture
    Graphic3d_Vec2d to;   //!< latest position
  };
  struct InputState
  {
    MouseGesture activeGesture = MouseGesture_None;
    int pressedButtons = 0;                   //!< Qt buttons of the last button update
    int pressedModifiers = 0;                 //!< Qt modifiers of the last button update
    Graphic3d_Vec2i pressPoint{0, 0};         //!< where the drag started
    Graphic3d_Vec2i lastPoint{0, 0};          //!< last position that produced a request
    Graphic3d_Vec2i cursorOffset{0, 0};       //!< cursor jumps while held inside the window
    int rawDevice = -1;                       //!< device whose raw reports drive RotateRawInput; -1 none
    Graphic3d_Vec2d rawAccumulated{0.0, 0.0}; //!< raw motion since the raw rotation started
    bool rawInputRegistered = false;
    std::map<int, TouchPoint> touchPoints;
    Graphic3d_Vec2d touchStart{0.0, 0.0};
    bool rotationStartPending = true;
    bool clipDragActive = false;
    gp_Pnt clipDragPoint;
    double clipDragOffset = 0.0;
  };

public:
  //! theHost outlives the input (the controller holds the input by value).
  explicit PointerInput(PointerInputHost& theHost)
  : myHost(theHost)
  {
  }

  PointerInput(const PointerInput&) = delete;
  PointerInput& operator=(const PointerInput&) = delete;

  //! @name GUI thread: the handlers behind the controller's invokables (points are item pixels)

  //! A button state update: picks (left, right), grabs or flips the section
  //! plane (left), chooses the drag gesture (middle rotates, Shift+middle
  //! pans in orbit mode).
  void mouseButtonPressed(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource);
  //! The button update with the buttons still held; ends a plane drag and
  //! re-detects at the point unless a model navigation is active.
  void mouseButtonReleased(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource,
                           bool theIsModelNavigationActive);
  //! Drags, mouse-look and the hover request; theTarget grabs the mouse during mouse-look.
  void mousePositionChanged(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource,
                            QQuickItem* theTarget);
  //! Flips the section plane when it was picked last, else fits the selection.
  void mouseButtonDoubleClicked();
  //! Queues a zoom step at (x, y), about the centre when either is negative;
  //! steps at one point merge until the next frame. Non-finite: ignored.
  void UpdateZoom(double theX, double theY, double theDelta);

  //! A wheel turn at (x, y) with theAngleDelta (eighths of a degree; the
  //! vertical one counts): Control twists the view about the point, a
  //! degree per five of the wheel's; without Shift it zooms there; Shift
  //! alone does nothing.
  void wheelTurned(double theX, double theY, const QPoint& theAngleDelta, int theModifiers);

  void AddTouchPoint(int theId, double theX, double theY, bool theClearBefore);
  void UpdateTouchPoint(int theId, double theX, double theY);
  //! Id -1 removes all; with theClearSelectPnts the last removal commits a
  //! band or polygon selection.
  void RemoveTouchPoint(int theId, bool theClearSelectPnts);
  //! Shows the rubber band from one corner to the other.
  void DrawRubberBand(double theAtX, double theAtY, double theToX, double theToY);
  void AddPntForPolySelection(double theX, double theY);
  //! Queues a pick at the point; theToAdd adds to the selection.
  void selectInViewer(const QPoint& thePoint, bool theToAdd);

  //! Asks the X server for raw mouse motion on the window's screen; a
  //! refusal is logged as a warning and mouse-look follows pointer moves.
  void registerRawInput(QWindow* theWindow);
  //! Raw mouse motion in walk mode (see RawMouseInput); never consumes an event.
  bool nativeEventFilter(const QByteArray& theEventType, void* theMessage);
  //! A raw relative motion report in walk mode: starts or drives RotateRawInput.
  void applyRawMotion(const RawMouseInput::Motion& theMotion);

  //! @name render thread

  //! Synchronisation step (GUI thread waiting): moves the GUI requests to
  //! the frame buffer and evaluates the touch gestures.
  void processTouchInput();
  //! Rendering step, controller mutex held: hover, picking and the band.
  void processViewInput();

  //! @name state

  //! Gesture of the current drag (GUI thread).
  MouseGesture ActiveGesture() const { return myInput.activeGesture; }
  //! The pointer and touch state (GUI thread).
  const InputState& State() const { return myInput; }

private:
  //! Button update shared by press, release and move.
  void updateButtons(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource);
  //! Item pixels to device pixels of the view.
  Graphic3d_Vec2i toViewPixels(const QPoint& thePoint) const;
  //! Moves the section plane grabbed by a drag to the pixel.
  void dragClipPlane(const Graphic3d_Vec2i& thePoint);
  //! Mouse-look: a cursor near the window's edge jumps to its centre; the
  //! jump goes into cursorOffset so that positions stay continuous.
  void keepCursorInside();
  //! The rotating or panning drag's step to thePoint, theDelta since the
  //! last request; below the source's threshold nothing is requested.
  void continueDrag(const Graphic3d_Vec2i& thePoint, const Graphic3d_Vec2i& theDelta, MouseSource theSource);
  //! Touch gestures of the synchronisation step.
  void evaluateTouch();
  //! Band display and commit of the rendering step.
  void processRubberBand();
  //! Rectangle selection from theFrom to theTo (window pixels; overlap
  //! detection on request), else the polygon of (x, -y) points.
  void selectArea(bool theIsRectangle, const Graphic3d_Vec2i& theFrom, const Graphic3d_Vec2i& theTo, bool theToOverlap,
                  const TColgp_Array1OfPnt2d& thePolygon);

private:
  PointerInputHost& myHost; //!< the controller; outlives the input
  InputState myInput;       //!< GUI thread (synchronisation step reads it)
  RawMouseInput myRawInput; //!< GUI thread only
};

#endif
