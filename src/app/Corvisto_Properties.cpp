// The controller's mass-properties, printing and clipboard entries; the
// work is MassProperties', FrameCapture's and OptionWiring's.
#include "app/Corvisto.h"

#include <QPrinter>

void Corvisto::getMassProperties() { myMass.Start(); }

void Corvisto::onMassPropertiesFinished(BackgroundTaskPtr theTask, TaskStatus) { myMass.Finished(theTask); }

void Corvisto::copyTextToClipboard(const QString& theText) { myMass.CopyToClipboard(theText); }

void Corvisto::showProperties() { myMass.ShowVolume(); }

void Corvisto::printViewer() { myCapture.RequestPrintFrame(); }

void Corvisto::OnPrintImage(const QImage& theImage) { myCapture.Preview(theImage); }

void Corvisto::onPaintRequested(QPrinter* thePrinter) { myCapture.Paint(thePrinter); }

void Corvisto::makeScreenShot()
{
  // Taken by the next frame that is drawn anyway.
  myCapture.RequestClipboard();
}

void Corvisto::OnCopyToClipboard(const QImage& theImage) { FrameCapture::CopyImage(theImage); }

void Corvisto::unhideAdvancedOptions() { myOptionWiring.revealClick(); }

void Corvisto::showImportDialog() { myImport.ShowImportDialog(); }
