#include "app/CaptureRequests.h"

#include <QPainter>
#include <QPrinter>

void CaptureRequests::InitPage()
{
  // The page the preview dialog's printer would offer, without the dialog.
  QPrinter aPrinter;
  aPrinter.setPageOrientation(QPageLayout::Landscape);
  myPageRect = aPrinter.pageRect(QPrinter::DevicePixel);
}

void CaptureRequests::Paint(QPaintDevice* theDevice) const
{
  if (theDevice == nullptr)
  {
    return;
  }
  QPainter aPainter(theDevice);
  aPainter.drawImage(QPoint(0, 0), myImage);
}
