#include "app/ImportHandOver.h"

#include "app/Corvisto.h"
#include "import/FileFormat.h"
#include "import/FileFormatTable.h"
#include "import/FileFormatTools.h"
#include "import/MachineMemory.h"
#include "models/FilePropertiesModel.h"
#include "models/OptionIds.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "services/ImportTool.h"
#include "services/MsgPrinter.h"
#include "services/StorageData.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_MemInfo.hxx>

#include <QFileDialog>
#include <QFileInfo>
#include <QThread>

namespace
{
  //! A local path or a "file:" URL as an absolute local path; empty stays empty.
  QString toLocalPath(const QString& theEntry)
  {
    return theEntry.isEmpty() ? QString() : StorageData::urlToLocalPath(theEntry);
  }

  //! Name of a format number as QML sees it.
  QString formatName(int theFormat) { return QString::fromLatin1(FileFormat_NameOfValue(theFormat)); }
}

QString ImportHandOver::FormatOfExtension(const QString& theFilePath)
{
  const QByteArray aPath = toLocalPath(theFilePath).toUtf8();
  return formatName(int(FileFormatTools::DetectByExtension(TCollection_AsciiString(aPath.constData()))));
}

QString ImportHandOver::FormatOfContent(const QString& theFilePath)
{
  const QString aLocal = toLocalPath(theFilePath);
  if (!QFileInfo(aLocal).isFile())
  {
    return UnknownFormat();
  }
  const QByteArray aPath = aLocal.toUtf8();
  return formatName(int(FileFormatTools::DetectByContent(TCollection_AsciiString(aPath.constData()))));
}

QString ImportHandOver::UnknownFormat() { return formatName(int(FileFormat::UNKNOWN)); }

QString ImportHandOver::OpenedFile() const
{
  QMutexLocker aLocker(&myCtrl.myMutex);
  return openedFiles.isEmpty() ? QString() : openedFiles.first().url;
}

QString ImportHandOver::OpenedFileFormat() const
{
  QMutexLocker aLocker(&myCtrl.myMutex);
  return formatName(openedFiles.isEmpty() ? int(FileFormat::UNKNOWN) : openedFiles.first().format);
}

BackgroundTaskPtr ImportHandOver::createImportTask(const QStringList& theLocalPaths, int theFormat)
{
  Corvisto* aCtrl = &myCtrl;
  ImportToolHost aHost;
  aHost.Document = myCtrl.myDocument;
  aHost.DefaultStyle = myCtrl.defaultStyle;
  // Asked for on the worker when the display starts; the render thread may
  // release the context at the same time.
  aHost.Context = [aCtrl]()
  {
    QMutexLocker aLocker(&aCtrl->myMutex);
    return aCtrl->context;
  };
  aHost.FormatLength = [aCtrl](double theLength)
  { return TCollection_AsciiString(aCtrl->FormatLength(theLength).toUtf8().constData()); };
  // Each import is held to what the machine can hold now (an address-space
  // limit set since the start counts): the readers get it less the heap in
  // use, the watchdog stops the task close to it.
  aHost.MemoryLimitMiB = MachineMemory::LimitMiB();

  const opencascade::handle<ProgressIndicator> anIndicator = myCtrl.createProgressIndicator(aHost.MemoryLimitMiB);
  BackgroundTaskPtr aTask(new ImportTool(aHost, theLocalPaths, theFormat, anIndicator,
                                         std::unique_ptr<ImportToolTree>(new ImportToolTreeOf<TreeItem>())));
  if (QThread::currentThread() != myCtrl.thread())
  {
    // Made on the render thread (a request waiting for the first frame):
    // both objects belong with the controller, whose thread outlives the frame.
    aTask->moveToThread(myCtrl.thread());
    anIndicator->Connector()->moveToThread(myCtrl.thread());
  }
  return aTask;
}

bool ImportHandOver::Request(const QStringList& theFilePaths, const QString& theFileType, bool theToAdd)
{
  if (theFilePaths.isEmpty())
  {
    return false;
  }

  QString aFirstPath;
  {
    QMutexLocker aLocker(&myCtrl.myMutex);
    if (!myCtrl.myTaskManager->IsIdle())
    {
      // Stored before the abort: a task that never started ends inside
      // AbortAll, and its end issues the request.
      SetWaiting(theFilePaths, theToAdd);
      myCtrl.myTaskManager->AbortAll();
      return false;
    }

    QStringList aLocalPaths;
    for (const QString& anEntry : theFilePaths)
    {
      aLocalPaths.append(toLocalPath(anEntry));
    }
    // With another file waiting for the next frame, the open file asked for
    // again is the last request and must win over the waiting one.
    if (pendingTask.isNull() && IsOpenedUnchanged(aLocalPaths))
    {
      aLocker.unlock();
      const opencascade::handle<MsgPrinter> aPrinter = MsgPrinter::Find();
      if (!aPrinter.IsNull())
      {
        emit aPrinter->Connector()->infoMessagePushed(Corvisto::tr("This file has been already opened!"));
      }
      return false;
    }

    const int aFormat = FileFormat_ValueOfName(theFileType.toUtf8().constData());
    if (!theFileType.isEmpty() && aFormat == int(FileFormat::UNKNOWN))
    {
      return false;
    }

    const BackgroundTaskPtr aTask = createImportTask(aLocalPaths, aFormat);
    SetWaiting(QStringList(), false);
    importToAdd = theToAdd;
    myCtrl.connectTaskFinished(aTask, &Corvisto::onFileImportFinished);
    // The last request before a frame wins.
    pendingTask = aTask;
    aFirstPath = aLocalPaths.first();
  }

  // The worker clears and refills the document's metadata from now on: the
  // file page shows nothing until the import has ended.
  if (FilePropertiesModel* aProps = myCtrl.myFileProperties.data())
  {
    aProps->setPropertyMap(opencascade::handle<CadDocument::SharedMetadataMap>());
  }
  emit myCtrl.objectsSelected(QModelIndexList());
  emit myCtrl.importExportProcessStarted(true, QStringLiteral("Import"), aFirstPath);
  myCtrl.updateWindow();
  return true;
}

bool ImportHandOver::ReissueWaiting()
{
  QStringList aFiles;
  bool toAdd = false;
  {
    QMutexLocker aLocker(&myCtrl.myMutex);
    // Taken out: a request refused now (the same file, unchanged) must not come back.
    aFiles = TakeWaiting(toAdd);
    if (aFiles.isEmpty())
    {
      return false;
    }
  }
  if (Request(aFiles, QString(), toAdd))
  {
    return true;
  }
  QMutexLocker aLocker(&myCtrl.myMutex);
  return !pendingFiles.isEmpty();
}

void ImportHandOver::HandOver()
{
  QMutexLocker aLocker(&myCtrl.myMutex);
  if (pendingTask.isNull())
  {
    return;
  }
  ClearScene(!importToAdd);
  Message::DefaultMessenger()->Send(OSD_MemInfo::PrintInfo(), Message_Trace);
  // The worker reads the files while the cleared view is drawn: the first
  // drawing compiles the shaders, for most of a second in software. The task
  // asks for the context under this mutex, so it displays nothing before the
  // drawing is done.
  myCtrl.myTaskManager->AddTask(pendingTask);
  pendingTask.reset();
  isSceneReady = false;
  if (!myCtrl.view.IsNull())
  {
    myCtrl.view->Redraw();
  }
}

void ImportHandOver::Finished(const BackgroundTaskPtr& theTask, TaskStatus theStatus)
{
  QMutexLocker aLocker(&myCtrl.myMutex);
  isSceneReady = true;

  if (!pendingFiles.isEmpty())
  {
    // The waiting request replaces this import's result; when it is refused
    // after all, this import ends as usual so that QML sees its end.
    aLocker.unlock();
    if (ReissueWaiting())
    {
      return;
    }
    aLocker.relock();
  }

  ImportTool* anImport = qobject_cast<ImportTool*>(theTask.data());
  const opencascade::handle<CadDocument>& aDocument = myCtrl.myDocument;
  opencascade::handle<CadDocument::SharedMetadataMap> aMetadata;
  if (theStatus == TaskStatus_Done && anImport != nullptr)
  {
    aMetadata = aDocument.IsNull() ? aMetadata : aDocument->Metadata();
    TreeItem* aRoot = anImport->TakeObjectTree<TreeItem>();
    if (myCtrl.myTreeModel != nullptr && aRoot != nullptr)
    {
      myCtrl.myTreeModel->setRootItem(aRoot);
    }
    else
    {
      delete aRoot;
    }

    const NCollection_Vector<ImportFileInfo>& aFiles = anImport->Files();
    for (NCollection_Vector<ImportFileInfo>::Iterator aFileIter(aFiles); aFileIter.More(); aFileIter.Next())
    {
      if (aFileIter.Value().loaded)
      {
        openedFiles.append(aFileIter.Value());
      }
    }

    // The first frame that draws the new scene reports it.
    myCtrl.requestViewerStats();

    // The next camera step shows the new model from the first isometric view, fitted.
    OcctViewInputBuffer& aRequests = myCtrl.viewInput.guiBuffer;
    aRequests.toFitAll = true;
    aRequests.toSetViewPreset = true;
    aRequests.viewPresetKey = OcctVKey_ViewIso1;

    myCtrl.setClipPlanePosition(myCtrl.mySection.State().position);
    myCtrl.updateCappingTextureScale();
    myCtrl.documentLights = aDocument.IsNull() || aDocument->Lights().IsEmpty() ? opencascade::handle<CadLightsConfig>()
                                                                                : aDocument->Lights().First();
  }
  else if (theStatus != TaskStatus_Done)
  {
    // Whatever the failed or aborted import left goes; the messages are the task's.
    ClearScene(true);
  }
  updateSceneNeeds();
  aLocker.unlock();

  if (!aMetadata.IsNull())
  {
    if (FilePropertiesModel* aProps = myCtrl.myFileProperties.data())
    {
      aProps->setPropertyMap(aMetadata);
    }
  }
  myCtrl.myOptionWiring.flushPendingExchangeOptions();
  // Walking needs a floor the new model may not have: fly instead.
  if (myCtrl.navigation.navigationMode == PointerInput::UiNavigateMode_FirstPersonWalk
      && myCtrl.visOptionsModel() != nullptr)
  {
    myCtrl.visOptionsModel()->setOptionValue(QLatin1String(OptionIds::NavigateMode),
                                             int(PointerInput::UiNavigateMode_FirstPersonFlight));
  }
  emit myCtrl.openedFileChanged();
  emit myCtrl.importFinished();
  myCtrl.updateWindow();
  myCtrl.setClipPlaneNormal(QStringLiteral("OFF"), 0, true);
  // A new model is shown in the style the user chose last (stored or not).
  myCtrl.myDisplay.ResetToStartup();
}

void ImportHandOver::updateSceneNeeds()
{
  // The document records no texture images or node colours yet; a colour
  // scale is drawn as a texture.
  myCtrl.sceneNeeds = 0;
  if (!myCtrl.defaultStyle.IsNull() && !myCtrl.defaultStyle->colorScaleProperty.IsNull())
  {
    myCtrl.sceneNeeds |= 2;
  }
}

void ImportHandOver::ClearScene(bool theToNewDocument)
{
  QMutexLocker aLocker(&myCtrl.myMutex);
  myCtrl.sceneNeeds = 0;
  myCtrl.documentLights.Nullify();
  if (!myCtrl.context.IsNull())
  {
    myCtrl.context->ClearDocument();
    emit myCtrl.propertyTypeChanged(QString(), 0.0, 1.0, false, 0.0, 1.0);
  }
  if (theToNewDocument)
  {
    if (!myCtrl.myDocument.IsNull())
    {
      myCtrl.myDocument->NewDocument();
    }
    openedFiles.clear();
  }
  myCtrl.mySelection.ResetTree();
}

QString ImportHandOver::TakeModelArgument()
{
  QStringList& anArguments = myCtrl.myArguments;
  if (anArguments.size() < 2)
  {
    return QString();
  }
  const QString aModelPath = anArguments.at(1);
  anArguments.clear(); // taken once
  return aModelPath;
}

void ImportHandOver::RequestModelArgument(const QString& theModelPath, QMutexLocker& theLocker)
{
  myCtrl.myFrame.State().isModelNamed = true;
  if (!myCtrl.viewer.IsNull())
  {
    theLocker.unlock();
    myCtrl.OnFileImport(theModelPath);
  }
  else
  {
    // Taken by the first frame, in place of whatever was requested before.
    SetWaiting(QStringList(theModelPath), false);
  }
}

void ImportHandOver::ShowImportDialog()
{
  // Built from the format table: every file a reader takes is offered.
  QStringList aList;
  for (const std::string& aFilter :
       FileFormatTable::OpenDialogFilters(Corvisto::tr("All supported formats").toStdString()))
  {
    aList << QString::fromStdString(aFilter);
  }
  QString aSelected = aList.first();
  const QUrl anUrl = QFileDialog::getOpenFileUrl(nullptr, QString(), QUrl(), aList.join(";;"), &aSelected);
  if (anUrl.isEmpty())
  {
    return;
  }
  myCtrl.onFileListImport(QStringList(anUrl.isLocalFile() ? anUrl.toLocalFile() : anUrl.toString()), QString(), false);
}
