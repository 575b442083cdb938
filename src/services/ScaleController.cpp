#include "services/ScaleController.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace
{
  // Offset from the primary screen's available corner for a window that lies on no screen.
  const int THE_NOWHERE_OFFSET = 256;

  // Shrinks a rectangle larger than the area to the area's size and moves it inside.
  QRect fitOversize(const QRect& theRect, const QRect& theArea)
  {
    if (theArea.isEmpty() || (theRect.width() <= theArea.width() && theRect.height() <= theArea.height()))
    {
      return theRect;
    }
    QRect aRect = theRect;
    aRect.setWidth(qMin(aRect.width(), theArea.width()));
    aRect.setHeight(qMin(aRect.height(), theArea.height()));
    aRect.moveLeft(qBound(theArea.left(), aRect.left(), theArea.right() - aRect.width() + 1));
    aRect.moveTop(qBound(theArea.top(), aRect.top(), theArea.bottom() - aRect.height() + 1));
    return aRect;
  }
}

ScaleController::ScaleController(QObject* theParent)
: QObject(theParent)
{
}

QRect ScaleController::AdjustedWindowPosition(const QRect& theRect)
{
  std::vector<ScreenArea> aScreens;
  // Qt lists the primary screen first.
  for (QScreen* aScreen : QGuiApplication::screens())
  {
    ScreenArea anArea;
    anArea.geometry = aScreen->geometry();
    anArea.available = aScreen->availableGeometry();
    anArea.logicalDpi = aScreen->logicalDotsPerInch();
    anArea.pixelRatio = aScreen->devicePixelRatio();
    aScreens.push_back(anArea);
  }
  return AdjustedWindowPosition(theRect, aScreens);
}

QRect ScaleController::AdjustedWindowPosition(const QRect& theRect, const std::vector<ScreenArea>& theScreens)
{
  if (theScreens.empty())
  {
    return theRect;
  }

  const QPoint aCenter = theRect.center();
  for (const ScreenArea& aScreen : theScreens)
  {
    if (aScreen.geometry.contains(aCenter))
    {
      updateScale(aScreen.logicalDpi, aScreen.pixelRatio);
      return fitOversize(theRect, aScreen.available);
    }
  }

  const ScreenArea& aPrimary = theScreens.front();
  updateScale(aPrimary.logicalDpi, aPrimary.pixelRatio);
  QRect aRect = theRect;
  aRect.moveTopLeft(aPrimary.available.topLeft() + QPoint(THE_NOWHERE_OFFSET, THE_NOWHERE_OFFSET));
  return fitOversize(aRect, aPrimary.available);
}

QString ScaleController::iconPath32(const QString& theIconName) const { return iconPath(theIconName, 32); }

QString ScaleController::iconPath(const QString& theIconName, int theBaseHeightPx, const QString& thePrefix) const
{
  const QString aFolder = thePrefix.isEmpty() ? QString("icons") : thePrefix;
  return QString("qrc:///%1/%2_%3px.png").arg(aFolder, theIconName).arg(iconScaledSize(theBaseHeightPx));
}

QString ScaleController::iconPath(const QString& theIconName, int theBaseHeightPx) const
{
  return iconPath(theIconName, theBaseHeightPx, QString());
}

QString ScaleController::iconSVGPath(const QString& theIconName) const
{
  return "qrc:///icons/" + theIconName + ".svg";
}

QString ScaleController::imagePath(const QString& theImageName) const
{
  return "qrc:///images/" + theImageName + myScaleName + ".png";
}

QString ScaleController::imageSVGPath(const QString& theImageName) const
{
  return "qrc:///images/" + theImageName + ".svg";
}

int ScaleController::iconScaledSize32() const { return iconScaledSize(32); }

int ScaleController::iconScaledSize(int theBaseHeightPx) const
{
  const int aSize = int(theBaseHeightPx * myScaleRatio + 0.1);
  if (aSize < 48)
  {
    return 32;
  }
  if (aSize < 64)
  {
    return 48;
  }
  if (aSize < 96)
  {
    return 64;
  }
  return 96;
}

bool ScaleController::updateScale(QScreen* theScreen)
{
  if (theScreen == nullptr)
  {
    return false;
  }
  return updateScale(theScreen->logicalDotsPerInch(), theScreen->devicePixelRatio());
}

bool ScaleController::updateScale(double theLogicalDpi, double thePixelRatio)
{
  if (!std::isfinite(theLogicalDpi) || theLogicalDpi <= 0.0)
  {
    return false;
  }
  const double aRatio = qRound(theLogicalDpi / 96.0 * 10.0) / 10.0;
  if (std::abs(myScaleRatio - aRatio) <= 0.0001)
  {
    return false;
  }
  myScaleRatio = aRatio;
  // A broken pixel ratio must not turn every QML length into infinity.
  myDpRatio = (std::isfinite(thePixelRatio) && thePixelRatio > 0.0) ? aRatio / thePixelRatio : aRatio;
  if (aRatio < 1.5)
  {
    myScaleName = "@100";
  }
  else if (aRatio < 2.0)
  {
    myScaleName = "@150";
  }
  else if (aRatio < 3.0)
  {
    myScaleName = "@200";
  }
  else
  {
    myScaleName = "@300";
  }
  return true;
}
