#include "app/PointerInput.h"

#include "viewer/ArrowOwner.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QGuiApplication>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <limits>

// Input handlers only record requests in the GUI buffer and ask for a frame:
// the render thread applies them (hover and selection in processViewInput,
// the camera in the viewer's camera step).

namespace
{
  //! A JS number as a pixel: false for a non-finite value; clamped to int.
  bool toPixel(double theValue, int& thePixel)
  {
    if (!std::isfinite(theValue))
    {
      return false;
    }
    const double aLimit = double(std::numeric_limits<int>::max() / 2);
    thePixel = int(std::max(-aLimit, std::min(aLimit, theValue)));
    return true;
  }
}

Graphic3d_Vec2i PointerInput::toViewPixels(const QPoint& thePoint) const
{
  // The view is sized in device pixels, QML speaks in item pixels.
  const double aRatio = myHost.ViewPixelRatio();
  int anX = 0, anY = 0;
  toPixel(double(thePoint.x()) * aRatio, anX);
  toPixel(double(thePoint.y()) * aRatio, anY);
  return Graphic3d_Vec2i(anX, anY);
}

void PointerInput::updateButtons(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource)
{
  OcctViewer& aViewer = myHost.InputViewer();
  // Only a left or right press picks or grabs; other updates (middle drag,
  // release) must leave the selection alone.
  if ((theButtons == Qt::LeftButton || theButtons == Qt::RightButton) && myInput.pressedButtons != Qt::LeftButton)
  {
    bool hasDetected = false;
    bool toFlip = false;
    {
      QMutexLocker aLocker(&myHost.InputMutex());
      const opencascade::handle<OcctContext>& aCtx = aViewer.context;
      if (!aCtx.IsNull())
      {
        hasDetected = aCtx->HasDetected();
        if (theButtons == Qt::LeftButton && hasDetected && aCtx->DetectedInteractive() == myHost.SectionPlane())
        {
          gp_Vec aDir;
          myInput.clipDragActive = aCtx->SelectedPoint(myInput.clipDragPoint, aDir, aCtx->DetectedOwner());
          for (aCtx->InitDetected(); aCtx->MoreDetected(); aCtx->NextDetected())
          {
            if (!opencascade::handle<ArrowOwner>::DownCast(aCtx->DetectedCurrentOwner()).IsNull())
            {
              toFlip = true;
              break;
            }
          }
        }
        if (!toFlip && myInput.clipDragActive && !aViewer.clipPlanes.IsNull() && !aViewer.clipPlanes->IsEmpty())
        {
          const gp_Pln aPln = aViewer.clipPlanes->First()->ToPlane();
          myInput.clipDragOffset =
            aPln.Axis().Direction().XYZ().Dot(myInput.clipDragPoint.XYZ() - aPln.Location().XYZ());
        }
      }
    }
    if (toFlip)
    {
      myInput.clipDragActive = false;
      myHost.FlipSectionPlane(true);
    }
    else if (!myInput.clipDragActive)
    {
      selectInViewer(thePoint, (theModifiers & Qt::ControlModifier) != 0);
      if (theButtons == Qt::LeftButton && !hasDetected)
      {
        myHost.ClickedOnEmptySpace();
      }
    }
  }

  myInput.pressedButtons = theButtons;
  const int aMode = aViewer.navigation.navigationMode;
  if (theSource == MouseSource_PreciseDevice && aMode == UiNavigateMode_FirstPersonWalk)
  {
    // Buttons start no gesture during mouse-look.
    myInput.pressedModifiers = theModifiers;
    return;
  }

  if (myInput.activeGesture == MouseGesture_RotateIdle)
  {
    myHost.ReleaseMouseGrab();
  }
  myInput.activeGesture = MouseGesture_None;
  myInput.pressedModifiers = theModifiers;
  if (theButtons != 0)
  {
    myInput.pressPoint = toViewPixels(thePoint);
    myInput.lastPoint = myInput.pressPoint;
  }
  if ((theModifiers & Qt::ShiftModifier) != 0 && aMode == UiNavigateMode_Orbit)
  {
    if ((theButtons & Qt::MiddleButton) != 0)
    {
      myInput.activeGesture = MouseGesture_Pan;
    }
    return;
  }
  if ((theModifiers & Qt::ControlModifier) == 0 && (theButtons & Qt::MiddleButton) != 0)
  {
    myInput.activeGesture = MouseGesture_Rotate;
    myInput.rotationStartPending = true;
  }
}

void PointerInput::mouseButtonPressed(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource)
{
  if (myHost.IsPointerBlocked())
  {
    return;
  }
  updateButtons(thePoint, theButtons, theModifiers, theSource);
}

void PointerInput::mouseButtonReleased(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource,
                                       bool theIsModelNavigationActive)
{
  updateButtons(thePoint, theButtons, theModifiers, theSource);
  myInput.clipDragActive = false;
  if (theIsModelNavigationActive)
  {
    return;
  }
  OcctViewer& aViewer = myHost.InputViewer();
  QMutexLocker aLocker(&myHost.InputMutex());
  // A view without a window has no pixels to detect at.
  if (!aViewer.context.IsNull() && !aViewer.view.IsNull() && !aViewer.view->Window().IsNull())
  {
    const Graphic3d_Vec2i aPnt = toViewPixels(thePoint);
    aViewer.context->ClearDetected();
    aViewer.context->MoveTo(aViewer.view, aPnt.x(), aPnt.y());
  }
}

void PointerInput::mouseButtonDoubleClicked()
{
  if (myHost.IsPointerBlocked())
  {
    return;
  }
  bool isOnPlane = false;
  {
    OcctViewer& aViewer = myHost.InputViewer();
    QMutexLocker aLocker(&myHost.InputMutex());
    const opencascade::handle<ClipPlanePrs>& aPlane = myHost.SectionPlane();
    isOnPlane = !aViewer.context.IsNull() && !aPlane.IsNull() && aViewer.context->GetLastPicked() == aPlane;
  }
  if (isOnPlane)
  {
    myHost.FlipSectionPlane(false);
    return;
  }
  myHost.FitSelection();
}

void PointerInput::mousePositionChanged(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource,
                                        QQuickItem* theTarget)
{
  if (myHost.IsPointerBlocked())
  {
    return;
  }
  OcctViewer& aViewer = myHost.InputViewer();
  const bool isWalk = aViewer.navigation.navigationMode == UiNavigateMode_FirstPersonWalk;
  if (isWalk && myInput.rawInputRegistered && myHost.InputOptions().toUseRawMouseInput.load())
  {
    return;
  }

  OcctViewInputBuffer& aGui = aViewer.viewInput.guiBuffer;
  Graphic3d_Vec2i aPnt = toViewPixels(thePoint) + myInput.cursorOffset;
  Graphic3d_Vec2i aDelta = aPnt - myInput.lastPoint;
  if (theSource == MouseSource_PreciseDevice && isWalk)
  {
    keepCursorInside();
    if (theTarget != nullptr)
    {
      myHost.GrabMouse(theTarget);
    }
    if (myInput.activeGesture != MouseGesture_RotateIdle)
    {
      myInput.activeGesture = MouseGesture_RotateIdle;
      aGui.toStartRotation = true;
      aGui.rotationStart = Graphic3d_Vec2d(aPnt.x(), aPnt.y());
      aGui.toRotate = false;
      myInput.pressPoint = aPnt;
      myInput.lastPoint = aPnt;
      myInput.rotationStartPending = false;
      aDelta = Graphic3d_Vec2i(0, 0);
    }
  }
  else if (myInput.activeGesture == MouseGesture_RotateIdle)
  {
    myInput.activeGesture = MouseGesture_None;
    myInput.cursorOffset = Graphic3d_Vec2i(0, 0);
    myHost.ReleaseMouseGrab();
  }

  if (theButtons != myInput.pressedButtons || theModifiers != myInput.pressedModifiers)
  {
    updateButtons(thePoint, theButtons, theModifiers, theSource);
  }

  if (myInput.clipDragActive)
  {
    dragClipPlane(aPnt);
    myInput.lastPoint = aPnt;
    return;
  }

  continueDrag(aPnt, aDelta, theSource);

  if (theButtons == 0 && !isWalk)
  {
    aGui.toMoveTo = true;
    aGui.moveToPoint = aPnt;
    myHost.RequestFrame();
  }
}

void PointerInput::continueDrag(const Graphic3d_Vec2i& thePoint, const Graphic3d_Vec2i& theDelta, MouseSource theSource)
{
  OcctViewer& aViewer = myHost.InputViewer();
  OcctViewInputBuffer& aGui = aViewer.viewInput.guiBuffer;
  const bool isWalk = aViewer.navigation.navigationMode == UiNavigateMode_FirstPersonWalk;
  const bool isPrecise = theSource == MouseSource_PreciseDevice;
  const int aMotion = std::abs(theDelta.x()) + std::abs(theDelta.y());
  switch (myInput.activeGesture)
  {
  case MouseGesture_Rotate:
  case MouseGesture_RotateIdle:
  {
    if (myInput.rotationStartPending)
    {
      aGui.toStartRotation = true;
      aGui.rotationStart = Graphic3d_Vec2d(myInput.pressPoint.x(), myInput.pressPoint.y());
      myInput.rotationStartPending = false;
    }
    const double aThreshold = isPrecise ? 0.0 : 6.0 * myHost.ThresholdScale();
    if (double(aMotion) > aThreshold)
    {
      const OptionState& anOptions = myHost.InputOptions();
      const double aGain = isWalk ? anOptions.walkMouseFactor.load() : anOptions.orbitFactor.load();
      const Graphic3d_Vec2d aFrom(myInput.pressPoint.x(), myInput.pressPoint.y());
      const Graphic3d_Vec2d aTo(thePoint.x(), thePoint.y());
      aGui.toRotate = true;
      aGui.rotationTarget = aFrom + (aTo - aFrom) * aGain;
      myInput.lastPoint = thePoint;
      myHost.RequestFrame();
    }
    break;
  }
  case MouseGesture_Pan:
  {
    const double aThreshold = isPrecise ? 0.0 : 4.0 * myHost.ThresholdScale();
    if (double(aMotion) > aThreshold)
    {
      myInput.lastPoint = thePoint;
      const Graphic3d_Vec2i aPan(theDelta.x(), -theDelta.y());
      aGui.panDelta = aGui.toPan ? aGui.panDelta + aPan : aPan;
      aGui.toPan = true;
      myHost.RequestFrame();
    }
    break;
  }
  default:
    break;
  }
}

void PointerInput::UpdateZoom(double theX, double theY, double theDelta)
{
  int anX = 0, anY = 0;
  if (!std::isfinite(theX) || !std::isfinite(theY) || !std::isfinite(theDelta))
  {
    return;
  }
  Graphic3d_Vec2i aPnt(-1, -1);
  if (theX >= 0.0 && theY >= 0.0)
  {
    const double aRatio = myHost.ViewPixelRatio();
    toPixel(theX * aRatio, anX);
    toPixel(theY * aRatio, anY);
    aPnt = Graphic3d_Vec2i(anX, anY);
  }
  std::vector<ZoomParameters>& aSteps = myHost.InputViewer().viewInput.guiBuffer.zoomSteps;
  if (!aSteps.empty() && aSteps.back().x == aPnt.x() && aSteps.back().y == aPnt.y())
  {
    aSteps.back().delta += theDelta;
  }
  else
  {
    aSteps.emplace_back(aPnt.x(), aPnt.y(), theDelta);
  }
  myHost.RequestFrame();
}

void PointerInput::wheelTurned(double theX, double theY, const QPoint& theAngleDelta, int theModifiers)
{
  const double aDelta = theAngleDelta.y() / 8.0;
  if ((theModifiers & Qt::ControlModifier) == 0)
  {
    if ((theModifiers & Qt::ShiftModifier) == 0)
    {
      myHost.WheelZoom(theX, theY, myHost.WheelScale() * aDelta);
    }
    return;
  }

  // The twist is the touch gesture's: two points on a line through the
  // pointer, turned about it, so that the frame step measures the angle.
  const double anAngle = (aDelta / 5.0) * M_PI / 180.0;
  const double aCos = std::cos(anAngle);
  const double aSin = std::sin(anAngle);
  const std::pair<int, Graphic3d_Vec2d> aPoints[2] = {{1, Graphic3d_Vec2d(0.9 * theX, 0.9 * theY)},
                                                      {2, Graphic3d_Vec2d(1.1 * theX, 1.1 * theY)}};
  RemoveTouchPoint(-1, false);
  for (const auto& aPoint : aPoints)
  {
    AddTouchPoint(aPoint.first, aPoint.second.x(), aPoint.second.y(), false);
  }
  for (const auto& aPoint : aPoints)
  {
    const double aDx = aPoint.second.x() - theX;
    const double aDy = aPoint.second.y() - theY;
    UpdateTouchPoint(aPoint.first, theX + aDx * aCos - aDy * aSin, theY + aDx * aSin + aDy * aCos);
  }
}

void PointerInput::selectInViewer(const QPoint& thePoint, bool theToAdd)
{
  OcctViewInputBuffer& aGui = myHost.InputViewer().viewInput.guiBuffer;
  aGui.selectionKind = 1;
  aGui.toAddToSelection = theToAdd;
  aGui.selectionPoints.assign(1, toViewPixels(thePoint));
  myHost.RequestFrame();
}

void PointerInput::DrawRubberBand(double theAtX, double theAtY, double theToX, double theToY)
{
  OcctViewInputBuffer& aGui = myHost.InputViewer().viewInput.guiBuffer;
  aGui.selectionKind = 2;
  if (!myHost.HasInputWindow())
  {
    return;
  }
  const double aRatio = myHost.ViewPixelRatio();
  int aCoords[4] = {0, 0, 0, 0};
  const double aValues[4] = {theAtX, theAtY, theToX, theToY};
  for (int anIndex = 0; anIndex < 4; ++anIndex)
  {
    if (!toPixel(aValues[anIndex] * aRatio, aCoords[anIndex]))
    {
      return;
    }
  }
  aGui.selectionPoints.clear();
  aGui.selectionPoints.emplace_back(aCoords[0], aCoords[1]);
  aGui.selectionPoints.emplace_back(aCoords[2], aCoords[3]);
  myHost.RequestFrame();
}

void PointerInput::AddPntForPolySelection(double theX, double theY)
{
  const double aRatio = myHost.ViewPixelRatio();
  int anX = 0, anY = 0;
  if (!toPixel(theX * aRatio, anX) || !toPixel(theY * aRatio, anY))
  {
    return;
  }
  OcctViewInputBuffer& aGui = myHost.InputViewer().viewInput.guiBuffer;
  aGui.selectionKind = 3;
  aGui.selectionPoints.emplace_back(anX, anY);
  myHost.RequestFrame();
}

void PointerInput::AddTouchPoint(int theId, double theX, double theY, bool theClearBefore)
{
  if (!std::isfinite(theX) || !std::isfinite(theY))
  {
    return;
  }
  if (myInput.activeGesture == MouseGesture_RotateRawInput)
  {
    myInput.activeGesture = MouseGesture_None;
  }
  myInput.rawDevice = -1;
  if (theClearBefore)
  {
    myInput.touchPoints.clear();
    myHost.RequestFrame();
  }
  const Graphic3d_Vec2d aPnt(theX, theY);
  myInput.touchPoints[theId] = TouchPoint{aPnt, aPnt};
  if (myInput.touchPoints.size() == 1)
  {
    myInput.touchStart = aPnt;
    myInput.rotationStartPending = true;
  }
}

void PointerInput::UpdateTouchPoint(int theId, double theX, double theY)
{
  if (!std::isfinite(theX) || !std::isfinite(theY))
  {
    return;
  }
  const auto aFound = myInput.touchPoints.find(theId);
  if (aFound == myInput.touchPoints.end())
  {
    AddTouchPoint(theId, theX, theY, false);
    return;
  }
  aFound->second.to = Graphic3d_Vec2d(theX, theY);
  myHost.RequestFrame();
}

void PointerInput::RemoveTouchPoint(int theId, bool theClearSelectPnts)
{
  if (theId == -1)
  {
    myInput.touchPoints.clear();
  }
  else if (myInput.touchPoints.erase(theId) == 0)
  {
    return;
  }
  if (myInput.touchPoints.size() == 1)
  {
    TouchPoint& aLast = myInput.touchPoints.begin()->second;
    aLast.to = aLast.from;
    myInput.touchStart = aLast.from;
    myInput.rotationStartPending = true;
  }
  else if (myInput.touchPoints.empty() && theClearSelectPnts)
  {
    myHost.InputViewer().viewInput.guiBuffer.toCommitSelection = true;
  }
  myHost.RequestFrame();
}

void PointerInput::dragClipPlane(const Graphic3d_Vec2i& thePoint)
{
  double aPos = 0.0;
  {
    OcctViewer& aViewer = myHost.InputViewer();
    QMutexLocker aLocker(&myHost.InputMutex());
    if (aViewer.view.IsNull() || aViewer.clipPlanes.IsNull() || aViewer.clipPlanes->IsEmpty())
    {
      return;
    }
    Standard_Real anEye[3], aDir[3];
    aViewer.view->ConvertWithProj(thePoint.x(), thePoint.y(), anEye[0], anEye[1], anEye[2], aDir[0], aDir[1], aDir[2]);
    const gp_XYZ aE(anEye[0], anEye[1], anEye[2]);
    const gp_XYZ aV(aDir[0], aDir[1], aDir[2]);
    const gp_XYZ aN = aViewer.clipPlanes->First()->ToPlane().Axis().Direction().XYZ();
    const gp_XYZ aP = myInput.clipDragPoint.XYZ();
    const gp_XYZ aB = aN.Crossed(aV).Crossed(aV);
    const double aM = aN.Dot(aB);
    if (std::abs(aM) <= 1.0e-7)
    {
      return; // the view looks along the normal: no depth to drag along
    }
    const double aT = (aE - aP).Dot(aB) / aM - myInput.clipDragOffset;
    const gp_XYZ aQ = aP + aN * aT;
    const Bnd_Box aBox = myHost.SectionBox();
    if (aBox.IsVoid())
    {
      return;
    }
    const double aSpan = aN.Dot(aBox.CornerMax().XYZ() - aBox.CornerMin().XYZ());
    if (std::abs(aSpan) <= 1.0e-7)
    {
      return;
    }
    aPos = 2.0 * aN.Dot(aQ - aBox.CornerMin().XYZ()) / aSpan - 1.0;
  }
  myHost.MoveSectionPlane(aPos);
}

// Mouse-look: the cursor held inside the window, and raw mouse motion (the
// X server's unaccelerated reports) driving the walk-mode rotation.

void PointerInput::keepCursorInside()
{
  QRect aRect;
  QPoint anOld;
  if (!myHost.CursorPlace(aRect, anOld))
  {
    return;
  }
  const int aMargin = (aRect.width() > 200 && aRect.height() > 200) ? 50 : 0;
  QPoint aNew = anOld;
  // Strictly inside the shrunk area, each direction on its own.
  if (anOld.x() <= aRect.left() + aMargin || anOld.x() >= aRect.right() - aMargin)
  {
    aNew.setX(aRect.center().x());
  }
  if (anOld.y() <= aRect.top() + aMargin || anOld.y() >= aRect.bottom() - aMargin)
  {
    aNew.setY(aRect.center().y());
  }
  if (aNew == anOld)
  {
    return;
  }
  myHost.MoveCursor(aNew);
  // The offset is kept in view pixels, as the points it corrects.
  const double aRatio = myHost.ViewPixelRatio();
  const QPoint aJump = anOld - aNew;
  myInput.cursorOffset += Graphic3d_Vec2i(int(std::lround(aJump.x() * aRatio)), int(std::lround(aJump.y() * aRatio)));
}

void PointerInput::registerRawInput(QWindow* theWindow)
{
  if (myRawInput.IsRegistered())
  {
    myInput.rawInputRegistered = true;
    return;
  }
  QString anError;
  myInput.rawInputRegistered = myRawInput.RegisterWindow(theWindow, anError);
  if (!myInput.rawInputRegistered)
  {
    Message::DefaultMessenger()->Send(
      TCollection_AsciiString("Warning: RegisterRawInputDevices() failed to register RAW mouse input [")
        + anError.toUtf8().constData() + "]!",
      Message_Warning);
  }
}

bool PointerInput::nativeEventFilter(const QByteArray& theEventType, void* theMessage)
{
  if (theEventType != RawMouseInput::EventType() || !myInput.rawInputRegistered
      || !myHost.InputOptions().toUseRawMouseInput.load()
      || myHost.InputViewer().navigation.navigationMode != UiNavigateMode_FirstPersonWalk
      || QGuiApplication::applicationState() != Qt::ApplicationActive || !myInput.touchPoints.empty())
  {
    return false;
  }
  RawMouseInput::Motion aMotion;
  if (!myRawInput.Read(theMessage, aMotion))
  {
    return false;
  }
  keepCursorInside();
  applyRawMotion(aMotion);
  return false;
}

void PointerInput::applyRawMotion(const RawMouseInput::Motion& theMotion)
{
  OcctViewInputBuffer& aGui = myHost.InputViewer().viewInput.guiBuffer;
  if (myInput.activeGesture == MouseGesture_RotateRawInput && theMotion.device == myInput.rawDevice)
  {
    myInput.rawAccumulated += Graphic3d_Vec2d(theMotion.dx, theMotion.dy);
    aGui.toRotate = true;
    aGui.rotationTarget =
      aGui.rotationStart + (myInput.rawAccumulated - aGui.rotationStart) * myHost.InputOptions().walkMouseFactor.load();
    myHost.RequestFrame();
    return;
  }
  // The first report only starts the gesture.
  myInput.rawDevice = theMotion.device;
  myInput.activeGesture = MouseGesture_RotateRawInput;
  aGui.toStartRotation = true;
  aGui.rotationStart = Graphic3d_Vec2d(0.0, 0.0);
  myInput.rawAccumulated = Graphic3d_Vec2d(0.0, 0.0);
}
