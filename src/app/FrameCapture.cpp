#include "app/FrameCapture.h"

#include "app/Corvisto.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrinter>

void FrameCapture::InitPrinting()
{
  // Queued even where the render hook runs on this thread: the preview is
  // modal and must not run inside a frame, under the controller mutex.
  QObject::connect(&myCtrl, &Corvisto::printImage, &myCtrl, &Corvisto::OnPrintImage, Qt::QueuedConnection);
}

void FrameCapture::RequestPrintFrame()
{
  RequestPrint();
  myCtrl.updateWindow();
}

void FrameCapture::Preview(const QImage& theImage)
{
  SetImage(theImage);
  QPrintPreviewDialog aDialog;
  aDialog.printer()->setPageOrientation(QPageLayout::Landscape);
  QObject::connect(&aDialog, &QPrintPreviewDialog::paintRequested, &myCtrl, &Corvisto::onPaintRequested);
  aDialog.exec();
}

void FrameCapture::CopyImage(const QImage& theImage)
{
  QByteArray aPng;
  QBuffer aBuffer(&aPng);
  aBuffer.open(QIODevice::WriteOnly);
  theImage.save(&aBuffer, "PNG");
  QMimeData* aData = new QMimeData();
  aData->setData(QStringLiteral("PNG"), aPng);
  // X11 programs ask for the MIME name; the image itself lets Qt offer other encodings.
  aData->setData(QStringLiteral("image/png"), aPng);
  aData->setImageData(theImage);
  QGuiApplication::clipboard()->setMimeData(aData);
}

void FrameCapture::DumpRequestedFrame()
{
  const CaptureRequests::Taken aTaken = Take();
  const opencascade::handle<OcctView>& aView = myCtrl.view;
  if (aTaken.IsEmpty() || aView.IsNull())
  {
    return;
  }
  // The statistics come back from the options with the next frame.
  const opencascade::handle<OcctTrihedron>& aTrihedron = myCtrl.trihedron;
  if (!aTrihedron.IsNull() && aTrihedron->IsDisplayed())
  {
    aTrihedron->Erase();
  }
  aView->ChangeRenderingParams().ToShowStats = false;
  const Quantity_Color aWhite(Quantity_NOC_WHITE);
  aView->SetBgGradientColors(aWhite, Quantity_Color(Quantity_NOC_BLACK), Aspect_GFM_NONE, false);
  aView->SetBackgroundColor(aWhite);

  // One capture serves both: the page's size wins.
  NCollection_Vec2<int> aSize = CaptureSize(aTaken);
  const QImage anImage = CommandTable::DumpView(&myCtrl, aSize);
  if (aTaken.toClipboard)
  {
    emit myCtrl.copyToClipboard(anImage);
  }
  else
  {
    emit myCtrl.printImage(anImage);
  }
  myCtrl.setBackgroundMode(myCtrl.renderSettings.backgroundMode);
  // This frame's own redraw: the window shows what the user had, in full.
  if (!aTrihedron.IsNull())
  {
    aTrihedron->Place(aView, myCtrl.displayScale);
  }
  aView->Invalidate();
}
