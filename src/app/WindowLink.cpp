#include "app/WindowLink.h"

#include "app/TaskbarProgress.h"

#include <QCursor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>

WindowLink::WindowLink(OcctViewer& theViewer, WindowLinkHost& theHost)
: myViewer(theViewer),
  myHost(theHost)
{
}

void WindowLink::Attach(QQuickWindow* theWin)
{
  if (theWin == nullptr)
  {
    return;
  }

  myHost.FollowRawInput(theWin);

  // Counts only before the window is shown.
  QSurfaceFormat aFormat = theWin->requestedFormat();
  aFormat.setOption(QSurfaceFormat::DeprecatedFunctions, true);
  aFormat.setVersion(4, 5);
  aFormat.setProfile(myViewer.glCaps.isCoreProfile ? QSurfaceFormat::CoreProfile
                                                   : QSurfaceFormat::CompatibilityProfile);
  aFormat.setStereo(myViewer.renderSettings.stereoMode == 9);
  aFormat.setOption(QSurfaceFormat::DebugContext, myViewer.glCaps.toDebugGl);
  theWin->setFormat(aFormat);

  if (myHookedWindow != theWin)
  {
    myHost.ConnectWindow(myHookedWindow.data(), theWin);
    myHookedWindow = theWin;
  }

  myHost.ReadStoredStyle();

  // The viewer draws the whole background.
  theWin->setClearBeforeRendering(false);
  theWin->setColor(QColor(Qt::blue));

  if (myTaskbar == nullptr)
  {
    myTaskbar = new TaskbarProgress(myHost.TaskbarOwner());
  }
  myTaskbar->setWindow(theWin);

  myHost.UpdateViewerScale();
}

QQuickWindow* WindowLink::HookedWindow() const { return myHookedWindow.data(); }

void WindowLink::RequestFrame()
{
  if (QQuickWindow* aWindow = myHost.HostWindow())
  {
    aWindow->update();
  }
}

void WindowLink::InvalidateView()
{
  if (myViewer.view.IsNull())
  {
    return;
  }
  myViewer.view->Invalidate();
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
  const QQuickWindow* aWindow = myHost.HostWindow();
  return aWindow != nullptr ? aWindow->effectiveDevicePixelRatio() : 1.0;
}

double WindowLink::ThresholdScale() const
{
  const QQuickWindow* aWindow = myHost.HostWindow();
  const double aRatio = aWindow != nullptr ? aWindow->devicePixelRatio() : 1.0;
  return aRatio > 0.0 ? myViewer.screenScale / aRatio : myViewer.screenScale;
}

void WindowLink::ReleaseMouseGrab()
{
  QQuickWindow* aWindow = myHost.HostWindow();
  if (aWindow != nullptr && aWindow->mouseGrabberItem() != nullptr)
  {
    aWindow->mouseGrabberItem()->ungrabMouse();
  }
}

bool WindowLink::CursorPlace(QRect& theWindow, QPoint& theCursor) const
{
  QQuickWindow* aWindow = myHost.HostWindow();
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
  QQuickWindow* aWindow = myHost.HostWindow();
  if (aWindow != nullptr)
  {
    QCursor::setPos(aWindow->screen(), thePosition);
  }
}

void WindowLink::SetCursorHidden(bool theToHide)
{
  if (myToHideCursor.exchange(theToHide) != theToHide)
  {
    myHost.CursorHiddenChanged();
  }
}
