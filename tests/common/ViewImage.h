#ifndef VMX_TESTS_COMMON_VIEWIMAGE_H
#define VMX_TESTS_COMMON_VIEWIMAGE_H

// Header-only: pixel checks of a grabbed main window, shared by the tests
// that look at the program's or a window's picture.

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace TestKit
{
  //! Whether two colours differ by more than theTolerance in any channel.
  inline bool Differs(QRgb theA, QRgb theB, int theTolerance = 24)
  {
    return std::abs(qRed(theA) - qRed(theB)) > theTolerance || std::abs(qGreen(theA) - qGreen(theB)) > theTolerance
           || std::abs(qBlue(theA) - qBlue(theB)) > theTolerance;
  }

  //! Share of theArea's pixels that differ (by more than theTolerance)
  //! between two images of one size; -1 for images of other sizes or none.
  inline double DifferingFraction(const QImage& theA, const QImage& theB, const QRect& theArea, int theTolerance)
  {
    if (theA.size() != theB.size() || theA.isNull())
    {
      return -1.0;
    }
    long aCount = 0;
    for (int aRow = theArea.top(); aRow <= theArea.bottom(); ++aRow)
    {
      for (int aCol = theArea.left(); aCol <= theArea.right(); ++aCol)
      {
        aCount += Differs(theA.pixel(aCol, aRow), theB.pixel(aCol, aRow), theTolerance) ? 1 : 0;
      }
    }
    return double(aCount) / double(theArea.width() * theArea.height());
  }

  //! The view's middle, where a fitted model lies (the tool bar and the
  //! model tree lie outside it).
  inline QRect ModelArea(const QImage& theImage)
  {
    return QRect(theImage.width() * 3 / 10, theImage.height() * 15 / 100, theImage.width() * 65 / 100,
                 theImage.height() * 80 / 100);
  }

  //! Calls theVisit(column, row) for each pixel of the model area that differs
  //! from both ends of its row (a background gradient runs top to bottom);
  //! the number of such pixels.
  template <class Visit> long ForEachModelPixel(const QImage& theImage, Visit theVisit)
  {
    const QRect anArea = ModelArea(theImage);
    long aCount = 0;
    for (int aRow = anArea.top(); aRow <= anArea.bottom(); ++aRow)
    {
      const QRgb aLeft = theImage.pixel(anArea.left(), aRow);
      const QRgb aRight = theImage.pixel(anArea.right(), aRow);
      for (int aCol = anArea.left(); aCol <= anArea.right(); ++aCol)
      {
        const QRgb aPixel = theImage.pixel(aCol, aRow);
        if (Differs(aPixel, aLeft) && Differs(aPixel, aRight))
        {
          theVisit(aCol, aRow);
          ++aCount;
        }
      }
    }
    return aCount;
  }

  //! Whether the view shows something: enough pixels of the model area
  //! that stand out from their row's background.
  inline bool ShowsModel(const QImage& theImage)
  {
    if (theImage.isNull())
    {
      return false;
    }
    const QRect anArea = ModelArea(theImage);
    return ForEachModelPixel(theImage, [](int, int) {}) * 200 > long(anArea.width()) * anArea.height();
  }

  //! The length of the progress line in theRow: its pixels of the line's
  //! blue (#00aae6); 0 when there are fewer than 40, which is no line.
  inline int ProgressLineInRow(const QImage& theImage, int theRow)
  {
    int aCount = 0;
    for (int aX = 0; aX < theImage.width(); ++aX)
    {
      aCount += Differs(theImage.pixel(aX, theRow), qRgb(0x00, 0xAA, 0xE6), 16) ? 0 : 1;
    }
    return aCount >= 40 ? aCount : 0;
  }

  //! The row of the import band's progress line: the row with the longest
  //! line short of the whole width; -1 when there is none.
  inline int ProgressLineRow(const QImage& theImage)
  {
    int aLongest = 0, aRow = -1;
    for (int aY = 0; aY < theImage.height(); ++aY)
    {
      const int aLength = ProgressLineInRow(theImage, aY);
      // The tool bar's underline has the same blue and spans the window:
      // a row blue from edge to edge is not a line that is still growing.
      if (aLength < theImage.width() - 4 && aLength > aLongest)
      {
        aLongest = aLength;
        aRow = aY;
      }
    }
    return aRow;
  }

  //! The length of the import band's progress line; 0 when there is none.
  inline int ProgressLineLength(const QImage& theImage)
  {
    const int aRow = ProgressLineRow(theImage);
    return aRow < 0 ? 0 : ProgressLineInRow(theImage, aRow);
  }

  //! Grabs with theGrab until the window has settled: three grabs 400 ms
  //! apart are the same and show no progress line (the import band fades
  //! with every frame, and the window takes no drop and no keys while it
  //! shows). False when theTimeoutMs passes first; theSettled, when given,
  //! receives the settled picture.
  inline bool WaitUntilSettled(const std::function<QImage()>& theGrab, int theTimeoutMs = 30000,
                               QImage* theSettled = nullptr)
  {
    QElapsedTimer aTimer;
    aTimer.start();
    QImage aPrevious;
    int aSameCount = 0;
    while (aTimer.elapsed() < theTimeoutMs)
    {
      QThread::msleep(400);
      const QImage aShot = theGrab();
      aSameCount = !aShot.isNull() && aShot == aPrevious ? aSameCount + 1 : 0;
      aPrevious = aShot;
      if (aSameCount >= 2 && ProgressLineLength(aShot) == 0)
      {
        if (theSettled != nullptr)
        {
          *theSettled = aShot;
        }
        return true;
      }
    }
    return false;
  }
}

#endif
