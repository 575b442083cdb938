#ifndef VMX_SERVICES_WINDOWRECT_H
#define VMX_SERVICES_WINDOWRECT_H

#include <QObject>
#include <QRect>

// Keeps the main window's normal ("windowed") rectangle while the window is
// maximised, minimised or in full screen, so that the rectangle stored at
// closing is one worth restoring.
class WindowRect : public QObject
{
  Q_OBJECT
public:
  explicit WindowRect(QObject* theParent = nullptr);

  // Sets the windowed, last and previous rectangles to the start rectangle.
  void setStartRect(const QRect& theRect);

  Q_INVOKABLE QRect windowed() const { return myWindowed; }
  Q_INVOKABLE void updateWindowed();
  Q_INVOKABLE void updateLastVisibility(int theVis);
  Q_INVOKABLE void updateLastX(int theValue);
  Q_INVOKABLE void updateLastY(int theValue);
  Q_INVOKABLE void updateLastWidth(int theValue);
  Q_INVOKABLE void updateLastHeight(int theValue);

private:
  bool isWindowed() const { return myLastVisibility == THE_WINDOWED; }

  // Sets one coordinate of the last rectangle, first copying its old value
  // into the previous rectangle while the window is windowed.
  void updateLast(void (QRect::*theSetter)(int), int (QRect::*theGetter)() const, int theValue);

private:
  static const int THE_WINDOWED = 2; // QWindow::Windowed

  QRect myWindowed;
  QRect myLast;
  QRect myPrevious;
  int myLastVisibility = THE_WINDOWED;
};

#endif
