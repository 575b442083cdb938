#include "app/Corvisto.h"

#include "import/FileFormatTable.h"
#include "import/UnitsTools.h"
#include "models/OptionIds.h"
#include "models/OptionListModel.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "services/MassPropertiesTool.h"
#include "services/MsgPrinter.h"
#include "services/PersistentSettings.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QMutexLocker>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>

namespace
{
  //! Seconds within which five reveal clicks must come.
  const double THE_REVEAL_SECONDS = 2.0;

  //! Path ids of the items, distinct and non-null, in order.
  MassPropertiesIds pathIds(const TreeModel& theModel, const QModelIndexList& theIndexes)
  {
    MassPropertiesIds anIds;
    for (const QModelIndex& anIndex : theIndexes)
    {
      const TreeItem* anItem = theModel.itemForIndex(anIndex);
      if (anItem == nullptr || anItem->myPathId.IsNull()
          || std::find(anIds.begin(), anIds.end(), anItem->myPathId) != anIds.end())
      {
        continue;
      }
      anIds.push_back(anItem->myPathId);
    }
    return anIds;
  }
}

const std::array<std::pair<const char*, const char*>, 7>& Corvisto::MassPropertyKeys()
{
  static const std::array<std::pair<const char*, const char*>, 7> THE_KEYS = {{
    {"Volume", QT_TRANSLATE_NOOP("Corvisto", "Volume")},
    {"Area", QT_TRANSLATE_NOOP("Corvisto", "Surface area")},
    {"Density", QT_TRANSLATE_NOOP("Corvisto", "Density")},
    {"Mass", QT_TRANSLATE_NOOP("Corvisto", "Mass")},
    {"Centroid", QT_TRANSLATE_NOOP("Corvisto", "Centre of gravity")},
    {"Inertia", QT_TRANSLATE_NOOP("Corvisto", "Inertia tensor")},
    {"Rotation", QT_TRANSLATE_NOOP("Corvisto", "Rotation matrix")},
  }};
  return THE_KEYS;
}

void Corvisto::initPrinting()
{
  // Queued even where the render hook runs on this thread: the preview is
  // modal and must not run inside a frame, under the controller mutex.
  connect(this, &Corvisto::printImage, this, &Corvisto::OnPrintImage, Qt::QueuedConnection);
}

void Corvisto::getMassProperties()
{
  MassPropertiesToolHost aHost;
  if (myTreeModel != nullptr)
  {
    // Nothing selected: the whole model, every top-level item (an IGES file
    // may hold many), not the first alone.
    QModelIndexList anIndexes;
    if (myTreeModel->hasSelectedTreeItems())
    {
      anIndexes = myTreeModel->selectedItems();
    }
    else
    {
      for (int aRow = 0; aRow < myTreeModel->rowCount(); ++aRow)
      {
        anIndexes.append(myTreeModel->index(aRow, 0));
      }
    }
    aHost.SelectionIds = pathIds(*myTreeModel, anIndexes);
  }
  // Run by the worker: the GUI thread may import, delete or close meanwhile.
  aHost.CollectParts = [this](const MassPropertiesIds& theIds)
  {
    QMutexLocker aLocker(&myMutex);
    return MassPropertiesTool::CollectParts(context, theIds);
  };
  aHost.FormatFloat = [](double theValue) { return FormatFloat(theValue); };
  aHost.FormatArea = [this](double theValue) { return FormatArea(theValue); };
  aHost.FormatVolume = [this](double theValue) { return FormatVolume(theValue); };
  aHost.FormatXYZ = [this](double theX, double theY, double theZ) { return FormatXYZ(theX, theY, theZ); };
  const LengthUnit aDocUnit = UnitsTools::StaticOptionUnits(OptionIds::XstepCascadeUnit);
  LengthUnit aShownUnit = UnitsTools::StaticOptionUnits(OptionIds::XstepGuiUnit);
  if (aShownUnit == LengthUnit_UNDEFINED)
  {
    aShownUnit = aDocUnit;
  }
  aHost.DocumentFactor = UnitsTools::UnitsScaleFactor(LengthUnit_M, aDocUnit);
  aHost.DisplayFactor = UnitsTools::UnitsScaleFactor(LengthUnit_M, aShownUnit);

  const BackgroundTaskPtr aTask(new MassPropertiesTool(aHost, createProgressIndicator()));
  connectTaskFinished(aTask, &Corvisto::onMassPropertiesFinished);
  myTaskManager->AddTask(aTask);
}

void Corvisto::onMassPropertiesFinished(BackgroundTaskPtr theTask, TaskStatus)
{
  const MassPropertiesTool* aTool = qobject_cast<const MassPropertiesTool*>(theTask.data());
  const QMap<QString, QString> aResult = aTool != nullptr ? aTool->Result() : QMap<QString, QString>();
  QStringList aValues;
  QString aText;
  for (const std::pair<const char*, const char*>& aKey : MassPropertyKeys())
  {
    const QString aValue = aResult.value(QString::fromLatin1(aKey.first), tr("None"));
    aValues << aValue;
    QString aLines = aValue;
    aLines.replace(QLatin1Char('\n'), QStringLiteral("\n\t"));
    aText += tr(aKey.second) + QLatin1Char('\t') + aLines + QLatin1Char('\n');
  }
  myMassPropertiesText = aText;
  // Import/export options changed while the worker read the units are written now.
  flushPendingExchangeOptions();
  emit massPropertiesComputed(aValues);
}

void Corvisto::copyTextToClipboard(const QString& theText)
{
  QString aText;
  for (const QString& aLine : theText.split(QLatin1Char('\n')))
  {
    QTextDocument aDoc;
    aDoc.setHtml(aLine);
    aText += aDoc.toPlainText() + QLatin1Char('\n');
  }
  aText += myMassPropertiesText;
  QGuiApplication::clipboard()->setText(aText);
}

void Corvisto::showProperties()
{
  QString aVolume = myCommands.ComputeVolumeText();
  if (aVolume.isNull())
  {
    aVolume = tr("None");
  }
  QMessageBox::information(nullptr, tr("Volume"), tr("Volume") + ": " + aVolume, QMessageBox::Ok);
}

void Corvisto::printViewer()
{
  myCapture.RequestPrint();
  updateWindow();
}

void Corvisto::OnPrintImage(const QImage& theImage)
{
  myCapture.SetImage(theImage);
  QPrintPreviewDialog aDialog;
  aDialog.printer()->setPageOrientation(QPageLayout::Landscape);
  connect(&aDialog, &QPrintPreviewDialog::paintRequested, this, &Corvisto::onPaintRequested);
  aDialog.exec();
}

void Corvisto::onPaintRequested(QPrinter* thePrinter) { myCapture.Paint(thePrinter); }

void Corvisto::makeScreenShot()
{
  // Taken by the next frame that is drawn anyway.
  myCapture.RequestClipboard();
}

void Corvisto::OnCopyToClipboard(const QImage& theImage)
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

int Corvisto::NextRevealCount(int theCount, double theSecondsSinceRestart)
{
  if (theCount <= 0 || theSecondsSinceRestart > THE_REVEAL_SECONDS)
  {
    return 1;
  }
  return theCount + 1;
}

void Corvisto::unhideAdvancedOptions()
{
  if (myToShowAdvanced)
  {
    return;
  }
  myRevealClicks = NextRevealCount(myRevealClicks, myRevealTimer.ElapsedTime());
  if (myRevealClicks == 1)
  {
    myRevealTimer.Reset();
    myRevealTimer.Start();
    return;
  }
  if (myRevealClicks <= 4)
  {
    return;
  }
  myToShowAdvanced = true;
  if (myPersistentSettings != nullptr)
  {
    for (QObject* aChild : myPersistentSettings->children())
    {
      if (OptionListModel* aModel = qobject_cast<OptionListModel*>(aChild))
      {
        aModel->revealAdvancedOptions();
      }
    }
  }
  Message::DefaultMessenger()->Send("Advanced options have been revealed.", Message_Info);
  const opencascade::handle<MsgPrinter> aPrinter = MsgPrinter::Find();
  if (!aPrinter.IsNull())
  {
    emit aPrinter->Connector()->infoMessagePushed(tr("Advanced options have been revealed") + ".\n"
                                                  + tr("Use at your own risk!"));
  }
  emit showAdvancedChanged();
}

void Corvisto::showImportDialog() { myImport.ShowImportDialog(); }

void Corvisto::dumpRequestedFrame()
{
  const CaptureRequests::Taken aTaken = myCapture.Take();
  if (aTaken.IsEmpty() || view.IsNull())
  {
    return;
  }
  // The statistics come back from the options with the next frame.
  if (!trihedron.IsNull() && trihedron->IsDisplayed())
  {
    trihedron->Erase();
  }
  view->ChangeRenderingParams().ToShowStats = false;
  const Quantity_Color aWhite(Quantity_NOC_WHITE);
  view->SetBgGradientColors(aWhite, Quantity_Color(Quantity_NOC_BLACK), Aspect_GFM_NONE, false);
  view->SetBackgroundColor(aWhite);

  // One capture serves both: the page's size wins.
  NCollection_Vec2<int> aSize = myCapture.CaptureSize(aTaken);
  const QImage anImage = CommandTable::DumpView(this, aSize);
  if (aTaken.toClipboard)
  {
    emit copyToClipboard(anImage);
  }
  else
  {
    emit printImage(anImage);
  }
  setBackgroundMode(renderSettings.backgroundMode);
  // This frame's own redraw: the window shows what the user had, in full.
  if (!trihedron.IsNull())
  {
    trihedron->Place(view, displayScale);
  }
  view->Invalidate();
}
