#include "app/Corvisto.h"

#include "app/CmdNavigationAction.h"
#include "models/TreeModel.h"
#include "viewer/ArrowOwner.h"

#include <Message.hxx>
#include <Standard_Failure.hxx>

#include <QGuiApplication>
#include <QQuickWindow>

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

OcctVKey Corvisto::KeyFromQt(int theQtKey)
{
  if (theQtKey >= Qt::Key_A && theQtKey <= Qt::Key_Z)
  {
    return OcctVKey(OcctVKey_A + (theQtKey - Qt::Key_A));
  }
  if (theQtKey >= Qt::Key_0 && theQtKey <= Qt::Key_9)
  {
    return OcctVKey(OcctVKey_0 + (theQtKey - Qt::Key_0));
  }
  if (theQtKey >= Qt::Key_F1 && theQtKey <= Qt::Key_F12)
  {
    return OcctVKey(OcctVKey_F1 + (theQtKey - Qt::Key_F1));
  }
  switch (theQtKey)
  {
    case Qt::Key_Up:        return OcctVKey_Up;
    case Qt::Key_Down:      return OcctVKey_Down;
    case Qt::Key_Left:      return OcctVKey_Left;
    case Qt::Key_Right:     return OcctVKey_Right;
    case Qt::Key_Plus:      return OcctVKey_Plus;
    case Qt::Key_Minus:     return OcctVKey_Minus;
    case Qt::Key_PageUp:    return OcctVKey_PageUp;
    case Qt::Key_PageDown:  return OcctVKey_PageDown;
    case Qt::Key_Home:      return OcctVKey_Home;
    case Qt::Key_End:       return OcctVKey_End;
    case Qt::Key_Escape:    return OcctVKey_Escape;
    case Qt::Key_Back:      return OcctVKey_Back;
    case Qt::Key_Enter:     return OcctVKey_Enter;
    case Qt::Key_Backspace: return OcctVKey_Backspace;
    case Qt::Key_Space:     return OcctVKey_Space;
    case Qt::Key_Delete:    return OcctVKey_Delete;
    case Qt::Key_Shift:     return OcctVKey_Shift;
    case Qt::Key_Control:   return OcctVKey_Control;
    case Qt::Key_Alt:       return OcctVKey_Alt;
    case Qt::Key_Menu:      return OcctVKey_Menu;
    case Qt::Key_Meta:      return OcctVKey_Meta;
    // Russian layout: the Latin key at the same place.
    case 0x0424: return OcctVKey_A;
    case 0x0418: return OcctVKey_B;
    case 0x0421: return OcctVKey_C;
    case 0x0412: return OcctVKey_D;
    case 0x0423: return OcctVKey_E;
    case 0x0410: return OcctVKey_F;
    case 0x0426: return OcctVKey_W;
    case 0x0427: return OcctVKey_X;
    case 0x0414: return OcctVKey_L;
    case 0x0419: return OcctVKey_Q;
    case 0x041A: return OcctVKey_R;
    case 0x042B: return OcctVKey_S;
    case 0x0415: return OcctVKey_T;
    case 0x041C: return OcctVKey_V;
    case 0x042F: return OcctVKey_Z;
    default: break;
  }
  return OcctVKey_UNKNOWN;
}

Graphic3d_Vec2i Corvisto::toViewPixels(const QPoint& thePoint) const
{
  // The view is sized in device pixels, QML speaks in item pixels.
  const QQuickWindow* aWindow = window();
  const double aRatio = aWindow != nullptr ? aWindow->effectiveDevicePixelRatio() : 1.0;
  int anX = 0, anY = 0;
  toPixel(double(thePoint.x()) * aRatio, anX);
  toPixel(double(thePoint.y()) * aRatio, anY);
  return Graphic3d_Vec2i(anX, anY);
}

double Corvisto::thresholdScale() const
{
  const QQuickWindow* aWindow = window();
  const double aRatio = aWindow != nullptr ? aWindow->devicePixelRatio() : 1.0;
  return aRatio > 0.0 ? screenScale / aRatio : screenScale;
}

void Corvisto::setToHideCursor(bool theToHide)
{
  if (myToHideCursor.exchange(theToHide) != theToHide)
  {
    emit hideCursorChanged();
  }
}

void Corvisto::flipClipPlane(bool theToClearDetected)
{
  setClipPlaneNormal(mySection.normalName, -mySection.flipDirection, theToClearDetected);
}

void Corvisto::updateButtons(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource)
{
  // Only a left or right press picks or grabs; other updates (middle drag,
  // release) must leave the selection alone.
  if ((theButtons == Qt::LeftButton || theButtons == Qt::RightButton) && myInput.pressedButtons != Qt::LeftButton)
  {
    bool hasDetected = false;
    bool toFlip = false;
    {
      QMutexLocker aLocker(&myMutex);
      if (!context.IsNull())
      {
        hasDetected = context->HasDetected();
        if (theButtons == Qt::LeftButton && hasDetected && context->DetectedInteractive() == mySection.planePrs)
        {
          gp_Vec aDir;
          myInput.clipDragActive = context->SelectedPoint(myInput.clipDragPoint, aDir, context->DetectedOwner());
          for (context->InitDetected(); context->MoreDetected(); context->NextDetected())
          {
            if (!opencascade::handle<ArrowOwner>::DownCast(context->DetectedCurrentOwner()).IsNull())
            {
              toFlip = true;
              break;
            }
          }
        }
        if (!toFlip && myInput.clipDragActive && !clipPlanes.IsNull() && !clipPlanes->IsEmpty())
        {
          const gp_Pln aPln = clipPlanes->First()->ToPlane();
          myInput.clipDragOffset =
            aPln.Axis().Direction().XYZ().Dot(myInput.clipDragPoint.XYZ() - aPln.Location().XYZ());
        }
      }
    }
    if (toFlip)
    {
      myInput.clipDragActive = false;
      flipClipPlane(true);
    }
    else if (!myInput.clipDragActive)
    {
      selectInViewer(thePoint, (theModifiers & Qt::ControlModifier) != 0);
      if (theButtons == Qt::LeftButton && !hasDetected)
      {
        emit clickInViewer();
      }
    }
  }

  myInput.pressedButtons = theButtons;
  if (theSource == MouseSource_PreciseDevice && navigation.navigationMode == UiNavigateMode_FirstPersonWalk)
  {
    // Buttons start no gesture during mouse-look.
    myInput.pressedModifiers = theModifiers;
    return;
  }

  if (myInput.activeGesture == MouseGesture_RotateIdle && window() != nullptr && window()->mouseGrabberItem() != nullptr)
  {
    window()->mouseGrabberItem()->ungrabMouse();
  }
  myInput.activeGesture = MouseGesture_None;
  myInput.pressedModifiers = theModifiers;
  if (theButtons != 0)
  {
    myInput.pressPoint = toViewPixels(thePoint);
    myInput.lastPoint = myInput.pressPoint;
  }
  if ((theModifiers & Qt::ShiftModifier) != 0 && navigation.navigationMode == UiNavigateMode_Orbit)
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

void Corvisto::mouseButtonPressed(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource,
                                  const QString&)
{
  updateButtons(thePoint, theButtons, theModifiers, theSource);
}

void Corvisto::mouseButtonReleased(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource,
                                   const QString&, bool theIsModelNavigationActive)
{
  updateButtons(thePoint, theButtons, theModifiers, theSource);
  myInput.clipDragActive = false;
  if (theIsModelNavigationActive)
  {
    return;
  }
  QMutexLocker aLocker(&myMutex);
  // A view without a window has no pixels to detect at.
  if (!context.IsNull() && !view.IsNull() && !view->Window().IsNull())
  {
    const Graphic3d_Vec2i aPnt = toViewPixels(thePoint);
    context->ClearDetected();
    context->MoveTo(view, aPnt.x(), aPnt.y());
  }
}

void Corvisto::mouseButtonDoubleClicked(const QPoint&, int, int, MouseSource, const QString&)
{
  bool isOnPlane = false;
  {
    QMutexLocker aLocker(&myMutex);
    isOnPlane = !context.IsNull() && !mySection.planePrs.IsNull() && context->GetLastPicked() == mySection.planePrs;
  }
  if (isOnPlane)
  {
    flipClipPlane(false);
    return;
  }
  opencascade::handle<CmdNavigationAction>(new CmdNavigationAction(this, OcctVKey_NavFitSelected))->Perform();
}

void Corvisto::mousePositionChanged(const QPoint& thePoint, int theButtons, int theModifiers, MouseSource theSource,
                                    const QString&, QQuickItem* theTarget)
{
  const bool isWalk = navigation.navigationMode == UiNavigateMode_FirstPersonWalk;
  if (isWalk && myInput.rawInputRegistered && myOptionSwitches.toUseRawMouseInput.load())
  {
    return;
  }

  OcctViewInputBuffer& aGui = viewInput.guiBuffer;
  Graphic3d_Vec2i aPnt = toViewPixels(thePoint) + myInput.cursorOffset;
  Graphic3d_Vec2i aDelta = aPnt - myInput.lastPoint;
  if (theSource == MouseSource_PreciseDevice && isWalk)
  {
    keepCursorInside();
    if (theTarget != nullptr)
    {
      theTarget->grabMouse();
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
    if (window() != nullptr && window()->mouseGrabberItem() != nullptr)
    {
      window()->mouseGrabberItem()->ungrabMouse();
    }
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
    updateWindow();
  }
}

void Corvisto::continueDrag(const Graphic3d_Vec2i& thePoint, const Graphic3d_Vec2i& theDelta, MouseSource theSource)
{
  OcctViewInputBuffer& aGui = viewInput.guiBuffer;
  const bool isWalk = navigation.navigationMode == UiNavigateMode_FirstPersonWalk;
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
      const double aThreshold = isPrecise ? 0.0 : 6.0 * thresholdScale();
      if (double(aMotion) > aThreshold)
      {
        const double aGain = isWalk ? myOptionSwitches.walkMouseFactor.load() : myOptionSwitches.orbitFactor.load();
        const Graphic3d_Vec2d aFrom(myInput.pressPoint.x(), myInput.pressPoint.y());
        const Graphic3d_Vec2d aTo(thePoint.x(), thePoint.y());
        aGui.toRotate = true;
        aGui.rotationTarget = aFrom + (aTo - aFrom) * aGain;
        myInput.lastPoint = thePoint;
        updateWindow();
      }
      break;
    }
    case MouseGesture_Pan:
    {
      const double aThreshold = isPrecise ? 0.0 : 4.0 * thresholdScale();
      if (double(aMotion) > aThreshold)
      {
        myInput.lastPoint = thePoint;
        const Graphic3d_Vec2i aPan(theDelta.x(), -theDelta.y());
        aGui.panDelta = aGui.toPan ? aGui.panDelta + aPan : aPan;
        aGui.toPan = true;
        updateWindow();
      }
      break;
    }
    default:
      break;
  }
}

void Corvisto::UpdateZoom(double theX, double theY, double theDelta)
{
  int anX = 0, anY = 0;
  if (!std::isfinite(theX) || !std::isfinite(theY) || !std::isfinite(theDelta))
  {
    return;
  }
  Graphic3d_Vec2i aPnt(-1, -1);
  if (theX >= 0.0 && theY >= 0.0)
  {
    const QQuickWindow* aWindow = window();
    const double aRatio = aWindow != nullptr ? aWindow->effectiveDevicePixelRatio() : 1.0;
    toPixel(theX * aRatio, anX);
    toPixel(theY * aRatio, anY);
    aPnt = Graphic3d_Vec2i(anX, anY);
  }
  std::vector<ZoomParameters>& aSteps = viewInput.guiBuffer.zoomSteps;
  if (!aSteps.empty() && aSteps.back().x == aPnt.x() && aSteps.back().y == aPnt.y())
  {
    aSteps.back().delta += theDelta;
  }
  else
  {
    aSteps.emplace_back(aPnt.x(), aPnt.y(), theDelta);
  }
  updateWindow();
}

void Corvisto::selectInViewer(const QPoint& thePoint, bool theToAdd)
{
  OcctViewInputBuffer& aGui = viewInput.guiBuffer;
  aGui.selectionKind = 1;
  aGui.toAddToSelection = theToAdd;
  aGui.selectionPoints.assign(1, toViewPixels(thePoint));
  updateWindow();
}

void Corvisto::DrawRubberBand(double theAtX, double theAtY, double theToX, double theToY)
{
  OcctViewInputBuffer& aGui = viewInput.guiBuffer;
  aGui.selectionKind = 2;
  QQuickWindow* aWindow = window();
  if (aWindow == nullptr)
  {
    return;
  }
  const double aRatio = aWindow->effectiveDevicePixelRatio();
  int aCoords[4] = { 0, 0, 0, 0 };
  const double aValues[4] = { theAtX, theAtY, theToX, theToY };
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
  updateWindow();
}

void Corvisto::AddPntForPolySelection(double theX, double theY)
{
  const QQuickWindow* aWindow = window();
  const double aRatio = aWindow != nullptr ? aWindow->effectiveDevicePixelRatio() : 1.0;
  int anX = 0, anY = 0;
  if (!toPixel(theX * aRatio, anX) || !toPixel(theY * aRatio, anY))
  {
    return;
  }
  OcctViewInputBuffer& aGui = viewInput.guiBuffer;
  aGui.selectionKind = 3;
  aGui.selectionPoints.emplace_back(anX, anY);
  updateWindow();
}

void Corvisto::AddTouchPoint(int theId, double theX, double theY, bool theClearBefore)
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
    updateWindow();
  }
  const Graphic3d_Vec2d aPnt(theX, theY);
  myInput.touchPoints[theId] = TouchPoint { aPnt, aPnt };
  if (myInput.touchPoints.size() == 1)
  {
    myInput.touchStart = aPnt;
    myInput.rotationStartPending = true;
  }
}

void Corvisto::UpdateTouchPoint(int theId, double theX, double theY)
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
  updateWindow();
}

void Corvisto::RemoveTouchPoint(int theId, bool theClearSelectPnts)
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
    viewInput.guiBuffer.toCommitSelection = true;
  }
  updateWindow();
}

void Corvisto::dragClipPlane(const Graphic3d_Vec2i& thePoint)
{
  double aPos = 0.0;
  {
    QMutexLocker aLocker(&myMutex);
    if (view.IsNull() || clipPlanes.IsNull() || clipPlanes->IsEmpty())
    {
      return;
    }
    Standard_Real anEye[3], aDir[3];
    view->ConvertWithProj(thePoint.x(), thePoint.y(), anEye[0], anEye[1], anEye[2], aDir[0], aDir[1], aDir[2]);
    const gp_XYZ aE(anEye[0], anEye[1], anEye[2]);
    const gp_XYZ aV(aDir[0], aDir[1], aDir[2]);
    const gp_XYZ aN = clipPlanes->First()->ToPlane().Axis().Direction().XYZ();
    const gp_XYZ aP = myInput.clipDragPoint.XYZ();
    const gp_XYZ aB = aN.Crossed(aV).Crossed(aV);
    const double aM = aN.Dot(aB);
    if (std::abs(aM) <= 1.0e-7)
    {
      return; // the view looks along the normal: no depth to drag along
    }
    const double aT = (aE - aP).Dot(aB) / aM - myInput.clipDragOffset;
    const gp_XYZ aQ = aP + aN * aT;
    const Bnd_Box aBox = sectionSceneBox();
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
  setClipPlanePosition(aPos);
}

bool Corvisto::rebindHeldKeys(int theOldMask, int theNewMask, double theTime)
{
  bool isPressed = false;
  for (int aCode = 0; aCode <= OcctVKey_Delete; ++aCode)
  {
    if (!viewInput.keys.IsHeld(OcctVKey(aCode)))
    {
      continue;
    }
    const OcctVKey anOld = KeyAction(unsigned(aCode | theOldMask));
    const OcctVKey aNew = KeyAction(unsigned(aCode | theNewMask));
    if (anOld == aNew)
    {
      continue;
    }
    if (anOld != OcctVKey_UNKNOWN)
    {
      viewInput.keys.KeyUp(anOld, theTime);
    }
    if (aNew != OcctVKey_UNKNOWN)
    {
      viewInput.keys.KeyDown(aNew, theTime);
      isPressed = true;
    }
  }
  return isPressed;
}

bool Corvisto::navigationKeyPressed(int theKey, int, uint, bool theIsAutoRepeat)
{
  if (window() == nullptr)
  {
    return false;
  }
  const OcctVKey aCode = KeyFromQt(theKey);
  if (aCode == OcctVKey_UNKNOWN)
  {
    return false;
  }
  const double aTime = viewInput.Time();
  const int anOldMask = viewInput.keys.Modifiers();
  if (!theIsAutoRepeat)
  {
    viewInput.keys.KeyDown(aCode, aTime);
  }
  const int aMask = viewInput.keys.Modifiers();
  if (aCode >= OcctVKey_Shift)
  {
    if (aMask != anOldMask && rebindHeldKeys(anOldMask, aMask, aTime))
    {
      updateWindow();
    }
    return true;
  }

  if (!theIsAutoRepeat && myTreeModel != nullptr)
  {
    const bool hasSelection = myTreeModel->hasSelectedTreeItems();
    int aCommand = CmdId_UNKNOWN;
    if (aCode == OcctVKey_A && aMask == OcctVKeyFlags_ALT)
    {
      aCommand = CmdId_CmdShowHide_ShowErased;
    }
    else if (aCode == OcctVKey_A && aMask == (OcctVKeyFlags_SHIFT | OcctVKeyFlags_CTRL) && hasSelection)
    {
      clearSelection();
      updateWindow();
      return true;
    }
    else if (aCode == OcctVKey_H && aMask == OcctVKeyFlags_ALT && hasSelection)
    {
      aCommand = CmdId_CmdShowHide_Hide;
    }
    else if (aCode == OcctVKey_I && aMask == OcctVKeyFlags_ALT && hasSelection)
    {
      aCommand = CmdId_CmdShowHide_ShowOnly;
    }
    else if (aCode == OcctVKey_Space && hasSelection)
    {
      aCommand = CmdId_CmdShowHide_ShowOrHide;
    }
    else if (aCode == OcctVKey_Delete && hasSelection)
    {
      aCommand = CmdId_CmdShowHide_Hide;
    }
    if (aCommand != CmdId_UNKNOWN)
    {
      // The command runner is looked up by name: without it the key does nothing.
      CmdId anId = CmdId(aCommand);
      bool aResult = false;
      for (const char* aType : { "Corvisto::CmdId", "CmdId" })
      {
        const QByteArray aSignature = QByteArray("cadRunCommand(") + aType + ")";
        if (metaObject()->indexOfMethod(aSignature.constData()) >= 0)
        {
          QMetaObject::invokeMethod(this, "cadRunCommand", Qt::DirectConnection, Q_RETURN_ARG(bool, aResult),
                                    QGenericArgument(aType, &anId));
          break;
        }
      }
      updateWindow();
      return true;
    }
  }

  const OcctVKey anAction = KeyAction(unsigned(aCode | aMask));
  if (anAction != OcctVKey_UNKNOWN && !theIsAutoRepeat)
  {
    viewInput.keys.KeyDown(anAction, aTime);
    opencascade::handle<CmdNavigationAction>(new CmdNavigationAction(this, anAction))->Perform();
  }
  updateWindow();
  return true;
}

bool Corvisto::navigationKeyReleased(int theKey, int, uint, bool theIsAutoRepeat)
{
  if (window() == nullptr)
  {
    return false;
  }
  const OcctVKey aCode = KeyFromQt(theKey);
  if (aCode == OcctVKey_UNKNOWN)
  {
    return false;
  }
  if (theIsAutoRepeat)
  {
    return true;
  }
  const double aTime = viewInput.Time();
  const int anOldMask = viewInput.keys.Modifiers();
  viewInput.keys.KeyUp(aCode, aTime);
  if (aCode < OcctVKey_Shift)
  {
    const OcctVKey anAction = KeyAction(unsigned(aCode | anOldMask));
    if (anAction != OcctVKey_UNKNOWN)
    {
      viewInput.keys.KeyUp(anAction, aTime);
    }
  }
  const int aMask = viewInput.keys.Modifiers();
  if (aMask != anOldMask && rebindHeldKeys(anOldMask, aMask, aTime))
  {
    updateWindow();
  }
  CmdNavigationAction::sendKeyNames(this);
  return true;
}

void Corvisto::navigationKeyPressRelease(int theKey)
{
  navigationKeyPressed(theKey, 0, 0, false);
  navigationKeyReleased(theKey, 0, 0, false);
}
