#include "app/WindowLink.h"

#include "app/Corvisto.h"
#include "app/TaskbarProgress.h"

#include <QCoreApplication>
#include <QCursor>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>

void WindowLink::Attach(QQuickWindow* theWin)
{
  if (theWin == nullptr)
  {
    return;
  }

  QCoreApplication::instance()->installNativeEventFilter(&myCtrl);
  myCtrl.registerRawInput(theWin);

  // Counts only before the window is shown.
  QSurfaceFormat aFormat = theWin->requestedFormat();
  aFormat.setOption(QSurfaceFormat::DeprecatedFunctions, true);
  aFormat.setVersion(4, 5);
  aFormat.setProfile(myCtrl.glCaps.isCoreProfile ? QSurfaceFormat::CoreProfile : QSurfaceFormat::CompatibilityProfile);
  aFormat.setStereo(myCtrl.renderSettings.stereoMode == 9);
  aFormat.setOption(QSurfaceFormat::DebugContext, myCtrl.glCaps.toDebugGl);
  theWin->setFormat(aFormat);

  QPointer<QQuickWindow>& aHooked = myCtrl.myHookedWindow;
  if (aHooked != theWin)
  {
    if (!aHooked.isNull())
    {
      QObject::disconnect(aHooked.data(), nullptr, &myCtrl, nullptr);
    }
    aHooked = theWin;
    Corvisto* aCtrl = &myCtrl;
    QObject::connect(theWin, &QQuickWindow::beforeSynchronizing, aCtrl, &Corvisto::beforeSync, Qt::DirectConnection);
    QObject::connect(theWin, &QQuickWindow::beforeRendering, aCtrl, &Corvisto::beforeRender, Qt::DirectConnection);
    QObject::connect(theWin, &QQuickWindow::afterRendering, aCtrl, &Corvisto::afterRender, Qt::QueuedConnection);
    QObject::connect(theWin, &QQuickWindow::sceneGraphInvalidated, aCtrl, &Corvisto::onReleaseGlResources,
                     Qt::DirectConnection);
    // The close event is only declared in Qt's headers (no pointer-to-member
    // connection compiles with it): by name, to a slot that takes none.
    QObject::connect(theWin, SIGNAL(closing(QQuickCloseEvent*)), aCtrl, SLOT(saveDisplayMode()), Qt::DirectConnection);
    QObject::connect(theWin, &QWindow::screenChanged, aCtrl, &Corvisto::onScreenChanged);
  }

  myCtrl.myDisplay.ReadStoredStyle(false);

  // The viewer draws the whole background.
  theWin->setClearBeforeRendering(false);
  theWin->setColor(QColor(Qt::blue));

  if (myTaskbar == nullptr)
  {
    myTaskbar = new TaskbarProgress(&myCtrl);
  }
  myTaskbar->setWindow(theWin);

  myCtrl.myCommands.Run(CommandTable::OwnId_UpdateViewerScale);
}

void WindowLink::RequestFrame()
{
  if (QQuickWindow* aWindow = myCtrl.window())
  {
    aWindow->update();
  }
}

void WindowLink::InvalidateView()
{
  if (myCtrl.view.IsNull())
  {
    return;
  }
  myCtrl.view->Invalidate();
  RequestFrame();
}

void WindowLink::SetTaskbarProgress(int theProgress)
{
  if (myTaskbar == nullptr)
  {
    return;
  }
  if (theProgress < 0)
  {
    myTaskbar->setVisible(false);
    return;
  }
  myTaskbar->setVisible(true);
  myTaskbar->setValue(theProgress);
}

double WindowLink::ViewPixelRatio() const
{
  // The view is sized in device pixels, QML speaks in item pixels.
  const QQuickWindow* aWindow = myCtrl.window();
  return aWindow != nullptr ? aWindow->effectiveDevicePixelRatio() : 1.0;
}

double WindowLink::ThresholdScale() const
{
  const QQuickWindow* aWindow = myCtrl.window();
  const double aRatio = aWindow != nullptr ? aWindow->devicePixelRatio() : 1.0;
  return aRatio > 0.0 ? myCtrl.screenScale / aRatio : myCtrl.screenScale;
}

void WindowLink::ReleaseMouseGrab()
{
  QQuickWindow* aWindow = myCtrl.window();
  if (aWindow != nullptr && aWindow->mouseGrabberItem() != nullptr)
  {
    aWindow->mouseGrabberItem()->ungrabMouse();
  }
}

bool WindowLink::CursorPlace(QRect& theWindow, QPoint& theCursor) const
{
  QQuickWindow* aWindow = myCtrl.window();
  if (aWindow == nullptr)
  {
    return false;
  }
  theWindow = aWindow->geometry();
  theCursor = QCursor::pos(aWindow->screen());
  return true;
}

void WindowLink::MoveCursor(const QPoint& thePosition)
{
  QQuickWindow* aWindow = myCtrl.window();
  if (aWindow != nullptr)
  {
    QCursor::setPos(aWindow->screen(), thePosition);
  }
}

void WindowLink::SetCursorHidden(bool theToHide)
{
  if (myToHideCursor.exchange(theToHide) != theToHide)
  {
    emit myCtrl.hideCursorChanged();
  }
}
