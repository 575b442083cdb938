#ifndef VMX_SERVICES_SCALECONTROLLER_H
#define VMX_SERVICES_SCALECONTROLLER_H

#include <QObject>
#include <QRect>
#include <QString>

#include <vector>

class QScreen;

// Turns the logical resolution of the screen that shows the main window into
// one scale ratio (to the nearest tenth) and picks the bitmap variants that
// QML loads: icons of 32, 48, 64 or 96 pixels, images "@100" to "@300".
class ScaleController : public QObject
{
  Q_OBJECT
public:
  // What placement needs to know of one screen.
  struct ScreenArea
  {
    QRect geometry;  // whole screen, logical pixels
    QRect available; // without panels and docks
    double logicalDpi = 96.0;
    double pixelRatio = 1.0;
  };

  explicit ScaleController(QObject* theParent = nullptr);

  // Updates the scale for the screen that holds the rectangle's centre and
  // returns the rectangle; one on no screen moves onto the primary screen,
  // one larger than its screen's available area is shrunk into it.
  Q_INVOKABLE QRect AdjustedWindowPosition(const QRect& theRect);

  Q_INVOKABLE double scaleRatio() const { return myScaleRatio; }
  Q_INVOKABLE double scaleRatioDp() const { return myDpRatio; }
  Q_INVOKABLE QString scaleRatioName() const { return myScaleName; }

  Q_INVOKABLE QString iconPath32(const QString& theIconName) const;
  Q_INVOKABLE QString iconPath(const QString& theIconName, int theBaseHeightPx, const QString& thePrefix) const;
  Q_INVOKABLE QString iconPath(const QString& theIconName, int theBaseHeightPx) const;
  Q_INVOKABLE QString iconSVGPath(const QString& theIconName) const;
  Q_INVOKABLE QString imagePath(const QString& theImageName) const;
  Q_INVOKABLE QString imageSVGPath(const QString& theImageName) const;
  Q_INVOKABLE int iconScaledSize32() const;
  Q_INVOKABLE int iconScaledSize(int theBaseHeightPx) const;

  // Recomputes the scale from a screen; true when the scale ratio changed.
  // A null screen changes nothing.
  bool updateScale(QScreen* theScreen);

  // The same from a screen's logical resolution and device pixel ratio.
  bool updateScale(double theLogicalDpi, double thePixelRatio);

  // Placement over the given screens, the first being the primary one.
  QRect AdjustedWindowPosition(const QRect& theRect, const std::vector<ScreenArea>& theScreens);

private:
  double myScaleRatio = 1.0;
  double myDpRatio = 1.0;
  QString myScaleName = "@100";
};

#endif
