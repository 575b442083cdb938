#include "product/KisoApplicationQt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QThread>

#include <algorithm>

namespace
{
  bool hasTopPart(int theEdge)
  {
    return theEdge == KisoApplicationQt::EdgeTop || theEdge == KisoApplicationQt::EdgeTopLeft
           || theEdge == KisoApplicationQt::EdgeTopRight;
  }

  bool hasBottomPart(int theEdge)
  {
    return theEdge == KisoApplicationQt::EdgeBottom || theEdge == KisoApplicationQt::EdgeBottomLeft
           || theEdge == KisoApplicationQt::EdgeBottomRight;
  }

  bool hasLeftPart(int theEdge)
  {
    return theEdge == KisoApplicationQt::EdgeLeft || theEdge == KisoApplicationQt::EdgeTopLeft
           || theEdge == KisoApplicationQt::EdgeBottomLeft;
  }

  bool hasRightPart(int theEdge)
  {
    return theEdge == KisoApplicationQt::EdgeRight || theEdge == KisoApplicationQt::EdgeTopRight
           || theEdge == KisoApplicationQt::EdgeBottomRight;
  }

  Qt::CursorShape cursorShapeOf(int theEdge)
  {
    switch (theEdge)
    {
    case KisoApplicationQt::EdgeTop:
    case KisoApplicationQt::EdgeBottom:
      return Qt::SizeVerCursor;
    case KisoApplicationQt::EdgeLeft:
    case KisoApplicationQt::EdgeRight:
      return Qt::SizeHorCursor;
    case KisoApplicationQt::EdgeTopLeft:
    case KisoApplicationQt::EdgeBottomRight:
      return Qt::SizeFDiagCursor;
    case KisoApplicationQt::EdgeTopRight:
    case KisoApplicationQt::EdgeBottomLeft:
      return Qt::SizeBDiagCursor;
    default:
      return Qt::ArrowCursor;
    }
  }

  //! Edge or corner of a window of the given size under a window-local position.
  int edgeAt(const QPoint& theLocal, int theWidth, int theHeight)
  {
    const int aBand = KisoApplicationQt::EdgeBand;
    const bool isLeft = theLocal.x() < aBand;
    const bool isRight = theWidth - aBand < theLocal.x() && theLocal.x() <= theWidth;
    const bool isTop = theLocal.y() < aBand;
    const bool isBottom = theHeight - aBand < theLocal.y() && theLocal.y() <= theHeight;
    if (isTop)
    {
      return isLeft    ? KisoApplicationQt::EdgeTopLeft
             : isRight ? KisoApplicationQt::EdgeTopRight
                       : KisoApplicationQt::EdgeTop;
    }
    if (isBottom)
    {
      return isLeft    ? KisoApplicationQt::EdgeBottomLeft
             : isRight ? KisoApplicationQt::EdgeBottomRight
                       : KisoApplicationQt::EdgeBottom;
    }
    if (isLeft)
    {
      return KisoApplicationQt::EdgeLeft;
    }
    if (isRight)
    {
      return KisoApplicationQt::EdgeRight;
    }
    return KisoApplicationQt::EdgeNone;
  }
}

KisoApplicationQt::KisoApplicationQt(int& theArgc, char** theArgv)
: QApplication(theArgc, theArgv)
{
}

KisoApplicationQt::~KisoApplicationQt() {}

void KisoApplicationQt::setWindows(QWindow* theMainWindow, QWindow* theSnapPreviewWindow)
{
  rootWindow = theMainWindow;
  snapPreviewWindow = theSnapPreviewWindow;
}

bool KisoApplicationQt::event(QEvent* theEvent) { return QApplication::event(theEvent); }

bool KisoApplicationQt::notify(QObject* theReceiver, QEvent* theEvent)
{
  // Events are delivered on the render thread and the task worker too: the
  // state below belongs to the GUI thread alone.
  if (QThread::currentThread() != thread())
  {
    return QApplication::notify(theReceiver, theEvent);
  }
  // A mouse event passes here once for the window and again for each item
  // it reaches: only the window's own delivery counts.
  if (theReceiver == nullptr || theEvent == nullptr || rootWindow.isNull() || snapPreviewWindow.isNull()
      || theReceiver != rootWindow.data())
  {
    return QApplication::notify(theReceiver, theEvent);
  }

  switch (theEvent->type())
  {
  case QEvent::MouseButtonPress:
  {
    if (onMousePress(static_cast<QMouseEvent*>(theEvent)))
    {
      return true;
    }
    break;
  }
  case QEvent::MouseButtonRelease:
  {
    if (lastEventType != QEvent::MouseButtonRelease)
    {
      onMouseRelease();
    }
    break;
  }
  case QEvent::MouseMove:
  {
    if (onMouseMove(static_cast<QMouseEvent*>(theEvent)))
    {
      return true;
    }
    break;
  }
  case QEvent::Leave:
  {
    // Presses synthesised from touch come without a hover move: an edge
    // classified before the cursor left must not start a resize later.
    if (!mousePressed)
    {
      dropCursor();
      resizeEdge = EdgeNone;
    }
    break;
  }
  default:
    break;
  }
  return passOn(theReceiver, theEvent);
}

bool KisoApplicationQt::passOn(QObject* theReceiver, QEvent* theEvent)
{
  // Stored after the delivery: the window receives events of its own while
  // it delivers this one (a child object made on first use), which must not
  // stand for it.
  const QEvent::Type aType = theEvent->type();
  const bool isAccepted = QApplication::notify(theReceiver, theEvent);
  lastEventType = aType;
  return isAccepted;
}

bool KisoApplicationQt::onMousePress(QMouseEvent* theEvent)
{
  if (lastEventType == QEvent::MouseButtonPress)
  {
    return false;
  }
  mousePressed = true;
  // A zone left from an earlier drag must not come back with this press's
  // release: a double click that restores a snapped window ends in one, and
  // a drag whose release went elsewhere left its zone and preview behind.
  if (snapZone != SnapNone)
  {
    snapZone = SnapNone;
    showSnapPreview(-1);
  }
  if (resizeEdge == EdgeNone)
  {
    return false;
  }
  lastGlobalX = theEvent->globalPos().x();
  lastGlobalY = theEvent->globalPos().y();
  return true;
}

void KisoApplicationQt::onMouseRelease()
{
  mousePressed = false;
  if (rootWindow->visibility() == QWindow::Maximized || snapZone == SnapNone)
  {
    return;
  }
  rootWindow->setProperty("doubleClickMaximize", true);
  rootWindow->setProperty("isDrag", false);
  // The whole screen is the full-screen state. A half is a plain window on
  // that half: a window manager stretches a full-screen window over the
  // whole screen, whatever its geometry.
  rootWindow->setVisibility(snapZone == SnapTop ? QWindow::FullScreen : QWindow::Windowed);
  const QRect aPreview = snapPreviewWindow->geometry();
  if (aPreview.width() != 1 && aPreview.height() != 1)
  {
    rootWindow->setGeometry(aPreview);
  }
  snapPreviewWindow->resize(1, 1);
  snapPreviewWindow->setMask(QRegion());
  snapZone = SnapNone;
}

bool KisoApplicationQt::onMouseMove(QMouseEvent* theEvent)
{
  // A move without buttons is a hover whatever came before: a release that
  // went to another window must not leave a drag or a resize running.
  if (theEvent->buttons() == Qt::NoButton)
  {
    mousePressed = false;
  }
  if (!mousePressed)
  {
    onHoverMove(theEvent);
    return false;
  }
  if (resizeEdge == EdgeNone)
  {
    return onDragMove(theEvent);
  }
  return onResizeMove(theEvent);
}

bool KisoApplicationQt::onDragMove(QMouseEvent* theEvent)
{
  // The title bar moves the window on the moves passed on; the zone is
  // checked once per position of the window.
  const QPoint aTopLeft = rootWindow->position();
  if (aTopLeft == lastWindowTopLeft)
  {
    return false;
  }
  lastWindowTopLeft = aTopLeft;

  const QPoint aGlobal = theEvent->globalPos();
  const int aScreenIndex = screenIndexAt(aGlobal);
  if (aScreenIndex < 0)
  {
    return false;
  }
  const QRect anArea = QGuiApplication::screens().at(aScreenIndex)->availableGeometry();
  const int aLeft = anArea.left();
  const int aTop = anArea.top();
  const int aRight = aLeft + anArea.width() - 1;

  int aZone = SnapNone;
  if (aGlobal.y() == aTop)
  {
    aZone = SnapTop;
  }
  else if (aGlobal.x() < aLeft + 6)
  {
    aZone = SnapLeft;
  }
  else if (aGlobal.x() > aRight - 5)
  {
    aZone = SnapRight;
  }

  if (aZone == snapZone)
  {
    return false;
  }
  snapZone = aZone;
  if (aZone != SnapNone)
  {
    rootWindow->setProperty("doubleClickMaximize", true);
    showSnapPreview(aScreenIndex);
  }
  else
  {
    showSnapPreview(-1);
  }
  return true;
}

void KisoApplicationQt::onHoverMove(QMouseEvent* theEvent)
{
  resizeEdge = edgeAt(theEvent->pos(), rootWindow->width(), rootWindow->height());
  if (resizeEdge == EdgeNone)
  {
    dropCursor();
    return;
  }
  const QCursor aCursor(cursorShapeOf(resizeEdge));
  if (cursorPushed)
  {
    QGuiApplication::changeOverrideCursor(aCursor);
  }
  else
  {
    QGuiApplication::setOverrideCursor(aCursor);
    cursorPushed = true;
  }
}

bool KisoApplicationQt::onResizeMove(QMouseEvent* theEvent)
{
  const QPoint aGlobal = theEvent->globalPos();
  const int aDx = aGlobal.x() - lastGlobalX;
  const int aDy = aGlobal.y() - lastGlobalY;

  if (isMaximizedOrFullScreen())
  {
    // The window becomes windowed again (at its current size); the next
    // moves resize it.
    QMetaObject::invokeMethod(rootWindow.data(), "saveWindowGeometry");
    QMetaObject::invokeMethod(rootWindow.data(), "restoreWindowGeometry");
    return true;
  }

  // Each part is applied under its own limit, so a corner still moves along
  // the axis that is not at its limit.
  QRect aGeometry = rootWindow->geometry();
  const int aWidth = aGeometry.width();
  const int aHeight = aGeometry.height();
  bool isChanged = false;
  if (hasTopPart(resizeEdge) && aHeight - aDy > MinHeightLimit)
  {
    aGeometry.moveTop(aGlobal.y());
    aGeometry.setHeight(aHeight - aDy);
    lastGlobalY = aGlobal.y();
    isChanged = true;
  }
  else if (hasBottomPart(resizeEdge) && aHeight + aDy > MinHeightLimit)
  {
    aGeometry.setHeight(aHeight + aDy);
    lastGlobalY = aGlobal.y();
    isChanged = true;
  }
  if (hasLeftPart(resizeEdge) && aWidth - aDx > MinWidthLimit)
  {
    aGeometry.moveLeft(aGlobal.x());
    aGeometry.setWidth(aWidth - aDx);
    lastGlobalX = aGlobal.x();
    isChanged = true;
  }
  else if (hasRightPart(resizeEdge) && aWidth + aDx > MinWidthLimit)
  {
    aGeometry.setWidth(aWidth + aDx);
    lastGlobalX = aGlobal.x();
    isChanged = true;
  }
  if (isChanged)
  {
    rootWindow->setGeometry(aGeometry);
  }
  snapZone = SnapNone;
  return true;
}

void KisoApplicationQt::dropCursor()
{
  if (cursorPushed)
  {
    QGuiApplication::restoreOverrideCursor();
    cursorPushed = false;
  }
}

bool KisoApplicationQt::isMaximizedOrFullScreen() const
{
  const QWindow::Visibility aVisibility = rootWindow->visibility();
  return aVisibility == QWindow::Maximized || aVisibility == QWindow::FullScreen;
}

QScreen* KisoApplicationQt::screenOf(int theScreenIndex) const
{
  const QList<QScreen*> aScreens = QGuiApplication::screens();
  if (theScreenIndex >= 0 && theScreenIndex < aScreens.size())
  {
    return aScreens.at(theScreenIndex);
  }
  if (!rootWindow.isNull() && rootWindow->screen() != nullptr)
  {
    return rootWindow->screen();
  }
  return QGuiApplication::primaryScreen();
}

QRegion KisoApplicationQt::FrameRegion(const QSize& theSize, int theBorder)
{
  const QRect aWhole(QPoint(0, 0), theSize);
  const int aBorder = theBorder > 0 ? theBorder : DefaultPreviewBorder;
  const QRect anInner = aWhole.adjusted(aBorder, aBorder, -aBorder, -aBorder);
  return anInner.isValid() ? QRegion(aWhole).subtracted(QRegion(anInner)) : QRegion(aWhole);
}

int KisoApplicationQt::screenIndexAt(const QPoint& theGlobalPos) const
{
  const QList<QScreen*> aScreens = QGuiApplication::screens();
  const int anIndex = aScreens.indexOf(QGuiApplication::screenAt(theGlobalPos));
  if (anIndex >= 0)
  {
    return anIndex;
  }
  return aScreens.indexOf(screenOf(-1));
}

void KisoApplicationQt::showSnapPreview(int theScreenIndex)
{
  if (snapPreviewWindow.isNull() || rootWindow.isNull())
  {
    return;
  }
  QScreen* aScreen = theScreenIndex == -1 ? nullptr : screenOf(theScreenIndex);
  if (aScreen == nullptr)
  {
    snapPreviewWindow->resize(1, 1);
    snapPreviewWindow->setMask(QRegion());
    return;
  }

  QRect anArea = aScreen->availableGeometry();
  const int aHalf = std::max(anArea.width() / 2, int(MinSnapWidth));
  if (snapZone == SnapLeft)
  {
    anArea.setWidth(aHalf);
  }
  else if (snapZone == SnapRight)
  {
    // A half raised to the minimum snap width ends at the screen's right
    // edge rather than past it.
    anArea.moveLeft(anArea.left() + std::min(aHalf, anArea.width() - aHalf));
    anArea.setWidth(aHalf);
  }
  snapPreviewWindow->setGeometry(anArea);
  // Only the frame: without a compositor the transparent middle would be an
  // opaque black rectangle over the screen.
  snapPreviewWindow->setMask(FrameRegion(anArea.size(), snapPreviewWindow->property("borderSize").toInt()));
  // Without a window manager to keep it above, the preview would stay
  // under the main window that was shown after it.
  snapPreviewWindow->raise();
}
