#include "app/Corvisto.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

// Mouse-look: the cursor held inside the window, and raw mouse motion (the
// X server's unaccelerated reports) driving the walk-mode rotation.

void Corvisto::keepCursorInside()
{
  QQuickWindow* aWindow = window();
  if (aWindow == nullptr)
  {
    return;
  }
  const QRect aRect = aWindow->geometry();
  const int aMargin = (aRect.width() > 200 && aRect.height() > 200) ? 50 : 0;
  const QPoint anOld = QCursor::pos(aWindow->screen());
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
  QCursor::setPos(aWindow->screen(), aNew);
  // The offset is kept in view pixels, as the points it corrects.
  const double aRatio = aWindow->effectiveDevicePixelRatio();
  const QPoint aJump = anOld - aNew;
  myInput.cursorOffset += Graphic3d_Vec2i(int(std::lround(aJump.x() * aRatio)), int(std::lround(aJump.y() * aRatio)));
}

void Corvisto::registerRawInput(QWindow* theWindow)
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

bool Corvisto::nativeEventFilter(const QByteArray& theEventType, void* theMessage, long*)
{
  if (theEventType != RawMouseInput::EventType() || !myInput.rawInputRegistered
      || !myOptionSwitches.toUseRawMouseInput.load() || navigation.navigationMode != UiNavigateMode_FirstPersonWalk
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

void Corvisto::applyRawMotion(const RawMouseInput::Motion& theMotion)
{
  OcctViewInputBuffer& aGui = viewInput.guiBuffer;
  if (myInput.activeGesture == MouseGesture_RotateRawInput && theMotion.device == myInput.rawDevice)
  {
    myInput.rawAccumulated += Graphic3d_Vec2d(theMotion.dx, theMotion.dy);
    aGui.toRotate = true;
    aGui.rotationTarget =
      aGui.rotationStart + (myInput.rawAccumulated - aGui.rotationStart) * myOptionSwitches.walkMouseFactor.load();
    updateWindow();
    return;
  }
  // The first report only starts the gesture.
  myInput.rawDevice = theMotion.device;
  myInput.activeGesture = MouseGesture_RotateRawInput;
  aGui.toStartRotation = true;
  aGui.rotationStart = Graphic3d_Vec2d(0.0, 0.0);
  myInput.rawAccumulated = Graphic3d_Vec2d(0.0, 0.0);
}
