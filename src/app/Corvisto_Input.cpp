#include "app/Corvisto.h"

void Corvisto::setToHideCursor(bool theToHide) { myWindow.SetCursorHidden(theToHide); }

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

bool Corvisto::navigationKeyPressed(int theKey, int, uint, bool theIsAutoRepeat)
{
  return myKeys.Pressed(theKey, theIsAutoRepeat);
}

bool Corvisto::navigationKeyReleased(int theKey, int, uint, bool theIsAutoRepeat)
{
  return myKeys.Released(theKey, theIsAutoRepeat);
}

void Corvisto::navigationKeyPressRelease(int theKey) { myKeys.PressRelease(theKey); }
