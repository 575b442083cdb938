#include "services/WindowRect.h"

WindowRect::WindowRect(QObject* theParent)
: QObject(theParent)
{
}

void WindowRect::setStartRect(const QRect& theRect)
{
  myWindowed = theRect;
  myLast = theRect;
  myPrevious = theRect;
}

void WindowRect::updateWindowed()
{
  if (isWindowed())
  {
    myWindowed = myLast;
  }
}

void WindowRect::updateLastVisibility(int theVis)
{
  // A maximised window reports its new geometry before its new visibility:
  // the previous rectangle still holds the normal one.
  if (isWindowed() && theVis != THE_WINDOWED)
  {
    myWindowed = myPrevious;
  }
  myLastVisibility = theVis;
}

void WindowRect::updateLast(void (QRect::*theSetter)(int), int (QRect::*theGetter)() const, int theValue)
{
  // While windowed, the previous rectangle trails the last one by one change.
  if (isWindowed())
  {
    (myPrevious.*theSetter)((myLast.*theGetter)());
  }
  (myLast.*theSetter)(theValue);
}

void WindowRect::updateLastX(int theValue) { updateLast(&QRect::moveLeft, &QRect::left, theValue); }

void WindowRect::updateLastY(int theValue) { updateLast(&QRect::moveTop, &QRect::top, theValue); }

void WindowRect::updateLastWidth(int theValue) { updateLast(&QRect::setWidth, &QRect::width, theValue); }

void WindowRect::updateLastHeight(int theValue) { updateLast(&QRect::setHeight, &QRect::height, theValue); }
