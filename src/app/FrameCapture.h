#ifndef VMX_APP_FRAMECAPTURE_H
#define VMX_APP_FRAMECAPTURE_H

#include "app/CaptureRequests.h"

#include <QImage>

class Corvisto;
class QPrinter;

//! The captures of the view for the clipboard and for printing: the
//! requests (CaptureRequests, which it is), the rendering step's dump of
//! the view on white, the print preview and the image on the clipboard.
//! Part of the controller, which forwards its QML entries here and which it
//! reaches back (view, trihedron, settings, signals) as OptionWiring does.
//!
//! Threads: the requests are set on the GUI thread and taken by the render
//! thread (atomics); the dump runs on the render thread under the
//! controller mutex; the preview and the clipboard on the GUI thread.
class FrameCapture : public CaptureRequests
{
public:
  explicit FrameCapture(Corvisto& theController)
  : myCtrl(theController)
  {
  }

  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  //! Construction: the print capture reaches the preview queued.
  void InitPrinting();

  //! Captures the next frame at page size on white, then previews it for printing.
  void RequestPrintFrame();

  //! The print preview of theImage (modal), painted through the
  //! controller's onPaintRequested(). GUI thread.
  void Preview(const QImage& theImage);

  //! Puts theImage on the clipboard as PNG.
  static void CopyImage(const QImage& theImage);

  //! The rendering step's capture: trihedron and statistics off, white
  //! background, the view dumped at page or view size. Render thread,
  //! controller mutex held.
  void DumpRequestedFrame();

private:
  Corvisto& myCtrl; //!< the controller holding this part
};

#endif
