#include "app/Corvisto.h"

#include "models/TreeModel.h"
#include "services/ScaleController.h"

#include <QCursor>
#include <QQuickWindow>

OcctVKey Corvisto::KeyFromQt(int theQtKey) { return CommandTable::KeyFromQt(theQtKey); }

double Corvisto::ThresholdScale() const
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

// Pointer, wheel and touch: QML and the product call these names; the work is PointerInput's.

void Corvisto::mouseButtonPressed(const QPoint& thePoint, int theButtons, int theModifiers,
                                  PointerInput::MouseSource theSource, const QString&)
{
  myPointerInput.mouseButtonPressed(thePoint, theButtons, theModifiers, theSource);
}

void Corvisto::mouseButtonReleased(const QPoint& thePoint, int theButtons, int theModifiers,
                                   PointerInput::MouseSource theSource, const QString&, bool theIsModelNavigationActive)
{
  myPointerInput.mouseButtonReleased(thePoint, theButtons, theModifiers, theSource, theIsModelNavigationActive);
}

void Corvisto::mouseButtonDoubleClicked(const QPoint&, int, int, PointerInput::MouseSource, const QString&)
{
  myPointerInput.mouseButtonDoubleClicked();
}

void Corvisto::mousePositionChanged(const QPoint& thePoint, int theButtons, int theModifiers,
                                    PointerInput::MouseSource theSource, const QString&, QQuickItem* theTarget)
{
  myPointerInput.mousePositionChanged(thePoint, theButtons, theModifiers, theSource, theTarget);
}

void Corvisto::UpdateZoom(double theX, double theY, double theDelta)
{
  myPointerInput.UpdateZoom(theX, theY, theDelta);
}

void Corvisto::wheelTurned(double theX, double theY, const QPoint& theAngleDelta, int theModifiers)
{
  myPointerInput.wheelTurned(theX, theY, theAngleDelta, theModifiers);
}

void Corvisto::selectInViewer(const QPoint& thePoint, bool theToAdd)
{
  myPointerInput.selectInViewer(thePoint, theToAdd);
}

void Corvisto::DrawRubberBand(double theAtX, double theAtY, double theToX, double theToY)
{
  myPointerInput.DrawRubberBand(theAtX, theAtY, theToX, theToY);
}

void Corvisto::AddPntForPolySelection(double theX, double theY) { myPointerInput.AddPntForPolySelection(theX, theY); }

void Corvisto::AddTouchPoint(int theId, double theX, double theY, bool theClearBefore)
{
  myPointerInput.AddTouchPoint(theId, theX, theY, theClearBefore);
}

void Corvisto::UpdateTouchPoint(int theId, double theX, double theY)
{
  myPointerInput.UpdateTouchPoint(theId, theX, theY);
}

void Corvisto::RemoveTouchPoint(int theId, bool theClearSelectPnts)
{
  myPointerInput.RemoveTouchPoint(theId, theClearSelectPnts);
}

bool Corvisto::nativeEventFilter(const QByteArray& theEventType, void* theMessage, long*)
{
  return myPointerInput.nativeEventFilter(theEventType, theMessage);
}

void Corvisto::processTouchInput() { myPointerInput.processTouchInput(); }

void Corvisto::processViewInput() { myPointerInput.processViewInput(); }

// What the pointer input reaches of the controller (PointerInputHost).

bool Corvisto::HasInputWindow() const { return window() != nullptr; }

double Corvisto::ViewPixelRatio() const
{
  // The view is sized in device pixels, QML speaks in item pixels.
  const QQuickWindow* aWindow = window();
  return aWindow != nullptr ? aWindow->effectiveDevicePixelRatio() : 1.0;
}

double Corvisto::WheelScale() const { return myScaleController != nullptr ? myScaleController->scaleRatio() : 1.0; }

void Corvisto::GrabMouse(QQuickItem* theTarget) { theTarget->grabMouse(); }

void Corvisto::ReleaseMouseGrab()
{
  if (window() != nullptr && window()->mouseGrabberItem() != nullptr)
  {
    window()->mouseGrabberItem()->ungrabMouse();
  }
}

bool Corvisto::CursorPlace(QRect& theWindow, QPoint& theCursor) const
{
  QQuickWindow* aWindow = window();
  if (aWindow == nullptr)
  {
    return false;
  }
  theWindow = aWindow->geometry();
  theCursor = QCursor::pos(aWindow->screen());
  return true;
}

void Corvisto::MoveCursor(const QPoint& thePosition)
{
  QQuickWindow* aWindow = window();
  if (aWindow != nullptr)
  {
    QCursor::setPos(aWindow->screen(), thePosition);
  }
}

void Corvisto::FlipSectionPlane(bool theToClearDetected)
{
  setClipPlaneNormal(mySection.normalName, -mySection.flipDirection, theToClearDetected);
}

void Corvisto::FitSelection() { myCommands.RunNavigation(OcctVKey_NavFitSelected); }

bool Corvisto::UpdateMeasureHover() { return myMeasure->isActive() && myMeasure->updateHoverPoint(); }

void Corvisto::RemoveMeasureHover()
{
  if (myMeasure->isActive())
  {
    myMeasure->removeHoverPoint();
  }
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
    const CommandTable::KeyBinding* aRow =
      CommandTable::KeyCommandRow(aCode, aMask, myTreeModel->hasSelectedTreeItems());
    if (aRow != nullptr)
    {
      if (aRow->Command == CommandTable::KeyCommand_ClearSelection)
      {
        clearSelection();
      }
      else
      {
        cadRunCommand(CmdId(aRow->Command));
      }
      updateWindow();
      return true;
    }
  }

  const OcctVKey anAction = KeyAction(unsigned(aCode | aMask));
  if (anAction != OcctVKey_UNKNOWN && !theIsAutoRepeat)
  {
    viewInput.keys.KeyDown(anAction, aTime);
    myCommands.RunNavigation(anAction);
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
  CommandTable::SendHeldKeyNames(this);
  return true;
}

void Corvisto::navigationKeyPressRelease(int theKey)
{
  navigationKeyPressed(theKey, 0, 0, false);
  navigationKeyReleased(theKey, 0, 0, false);
}
