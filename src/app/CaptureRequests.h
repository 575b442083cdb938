#ifndef VMX_APP_CAPTUREREQUESTS_H
#define VMX_APP_CAPTUREREQUESTS_H

#include <NCollection_Vec2.hxx>

#include <QImage>
#include <QRectF>

#include <atomic>

class QPaintDevice;

//! The frame captures the user asks for: one for the clipboard, one for
//! printing, taken by the next drawn frame; the printer's page and the
//! image the print preview paints.
class CaptureRequests
{
public:
  //! The requests one frame took.
  struct Taken
  {
    bool toClipboard = false;
    bool toPrint = false;

    bool IsEmpty() const { return !toClipboard && !toPrint; }
  };

public:
  //! Asks the next drawn frame for a capture (any thread).
  void RequestClipboard() { myToClipboard.store(true); }
  //! The page is looked up first, here on the GUI thread.
  void RequestPrint()
  {
    PageRect();
    myToPrint.store(true);
  }

  bool IsClipboardRequested() const { return myToClipboard.load(); }
  bool IsPrintRequested() const { return myToPrint.load(); }

  //! The requests waiting now; none waits afterwards. Render thread.
  Taken Take()
  {
    Taken aTaken;
    aTaken.toClipboard = myToClipboard.exchange(false);
    aTaken.toPrint = myToPrint.exchange(false);
    return aTaken;
  }

  //! Size of the capture serving theTaken: one capture serves both, and the
  //! page's size wins; (0, 0) for the view's own size.
  NCollection_Vec2<int> CaptureSize(const Taken& theTaken) const
  {
    return theTaken.toPrint ? NCollection_Vec2<int>(int(myPageRect.width()), int(myPageRect.height()))
                            : NCollection_Vec2<int>(0, 0);
  }

  //! The default printer's landscape page, without a dialog.
  void InitPage();
  //! Device-pixel rectangle of that page, looked up at the first call: the
  //! printing system is asked only when printing is (start-up need not wait
  //! for it). GUI thread.
  const QRectF& PageRect()
  {
    if (myPageRect.isEmpty())
    {
      InitPage();
    }
    return myPageRect;
  }
  void SetPageRect(const QRectF& theRect) { myPageRect = theRect; }

  //! The image the print preview paints. GUI thread.
  const QImage& Image() const { return myImage; }
  void SetImage(const QImage& theImage) { myImage = theImage; }

  //! Paints the image at the device's origin, unscaled; nothing for a null device.
  void Paint(QPaintDevice* theDevice) const;

private:
  QImage myImage;                         //!< GUI thread only
  QRectF myPageRect;                      //!< set on the GUI thread before the first print request
  std::atomic<bool> myToClipboard{false}; //!< GUI thread sets, render thread takes
  std::atomic<bool> myToPrint{false};     //!< GUI thread sets, render thread takes
};

#endif
