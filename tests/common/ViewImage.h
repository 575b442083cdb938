#ifndef VMX_TESTS_COMMON_VIEWIMAGE_H
#define VMX_TESTS_COMMON_VIEWIMAGE_H

// Header-only: pixel checks of a grabbed main window, shared by the tests
// that look at the program's or a window's picture.

#include <QImage>
#include <QRect>

#include <cstdlib>

namespace TestKit
{
  //! Whether two colours differ by more than 24 in any channel.
  inline bool Differs(QRgb theA, QRgb theB)
  {
    return std::abs(qRed(theA) - qRed(theB)) > 24 || std::abs(qGreen(theA) - qGreen(theB)) > 24
        || std::abs(qBlue(theA) - qBlue(theB)) > 24;
  }

  //! Whether the view shows something: enough pixels of the view's middle
  //! that differ from both ends of their row (a background gradient runs
  //! top to bottom, the tool bar and the model tree lie outside the area).
  inline bool ShowsModel(const QImage& theImage)
  {
    if (theImage.isNull())
    {
      return false;
    }
    const QRect anArea(theImage.width() * 3 / 10, theImage.height() * 15 / 100,
                       theImage.width() * 65 / 100, theImage.height() * 80 / 100);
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
          ++aCount;
        }
      }
    }
    return aCount * 200 > long(anArea.width()) * anArea.height();
  }
}

#endif
