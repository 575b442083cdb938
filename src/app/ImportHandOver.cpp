#include "app/ImportHandOver.h"

#include "app/PointerInput.h"
#include "app/ValueTexts.h"
#include "import/FileFormat.h"
#include "import/FileFormatTable.h"
#include "import/FileFormatTools.h"
#include "import/MachineMemory.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "services/ImportTool.h"
#include "services/MsgPrinter.h"
#include "services/StorageData.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_MemInfo.hxx>

#include <QCoreApplication>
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

ImportHandOver::ImportHandOver(OcctViewer& theViewer, QRecursiveMutex& theMutex, ImportHandOverHost& theHost)
: myViewer(theViewer),
  myMutex(theMutex),
  myHost(theHost)
{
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
  QMutexLocker aLocker(&myMutex);
  return openedFiles.isEmpty() ? QString() : openedFiles.first().url;
}

QString ImportHandOver::OpenedFileFormat() const
{
  QMutexLocker aLocker(&myMutex);
  return formatName(openedFiles.isEmpty() ? int(FileFormat::UNKNOWN) : openedFiles.first().format);
}

BackgroundTaskPtr ImportHandOver::createImportTask(const QStringList& theLocalPaths, int theFormat)
{
  ImportToolHost aHost;
  aHost.Document = myHost.HostDocument();
  aHost.DefaultStyle = myViewer.defaultStyle;
  // Asked for on the worker when the display starts; the render thread may
  // release the context at the same time.
  OcctViewer* aViewer = &myViewer;
  QRecursiveMutex* aMutex = &myMutex;
  aHost.Context = [aViewer, aMutex]()
  {
    QMutexLocker aLocker(aMutex);
    return aViewer->context;
  };
  aHost.FormatLength = [](double theLength)
  { return TCollection_AsciiString(ValueTexts::Length(theLength).toUtf8().constData()); };
  // Each import is held to what the machine can hold now (an address-space
  // limit set since the start counts): the readers get it less the heap in
  // use, the watchdog stops the task close to it.
  aHost.MemoryLimitMiB = MachineMemory::LimitMiB();

  const opencascade::handle<ProgressIndicator> anIndicator = myHost.NewProgressIndicator(aHost.MemoryLimitMiB);
  BackgroundTaskPtr aTask(new ImportTool(aHost, theLocalPaths, theFormat, anIndicator,
                                         std::unique_ptr<ImportToolTree>(new ImportToolTreeOf<TreeItem>())));
  QThread* aHostThread = myHost.HostThread();
  if (QThread::currentThread() != aHostThread)
  {
    // Made on the render thread (a request waiting for the first frame):
    // both objects belong with the controller, whose thread outlives the frame.
    aTask->moveToThread(aHostThread);
    anIndicator->Connector()->moveToThread(aHostThread);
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
    QMutexLocker aLocker(&myMutex);
    if (!myHost.HostTasks().IsIdle())
    {
      // Stored before the abort: a task that never started ends inside
      // AbortAll, and its end issues the request.
      SetWaiting(theFilePaths, theToAdd);
      myHost.HostTasks().AbortAll();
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
        emit aPrinter->Connector()->infoMessagePushed(
          QCoreApplication::translate("Corvisto", "This file has been already opened!"));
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
    myHost.WatchImportTask(aTask);
    // The last request before a frame wins.
    pendingTask = aTask;
    aFirstPath = aLocalPaths.first();
  }

  // The worker clears and refills the document's metadata from now on: the
  // file page shows nothing until the import has ended.
  myHost.ShowFileProperties(opencascade::handle<CadDocument::SharedMetadataMap>());
  myHost.ImportStarted(aFirstPath);
  myHost.RequestFrame();
  return true;
}

bool ImportHandOver::ReissueWaiting()
{
  QStringList aFiles;
  bool toAdd = false;
  {
    QMutexLocker aLocker(&myMutex);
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
  QMutexLocker aLocker(&myMutex);
  return !pendingFiles.isEmpty();
}

void ImportHandOver::HandOver()
{
  QMutexLocker aLocker(&myMutex);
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
  myHost.HostTasks().AddTask(pendingTask);
  pendingTask.reset();
  isSceneReady = false;
  if (!myViewer.view.IsNull())
  {
    myViewer.view->Redraw();
  }
}

void ImportHandOver::Finished(const BackgroundTaskPtr& theTask, TaskStatus theStatus)
{
  QMutexLocker aLocker(&myMutex);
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
  const opencascade::handle<CadDocument>& aDocument = myHost.HostDocument();
  opencascade::handle<CadDocument::SharedMetadataMap> aMetadata;
  if (theStatus == TaskStatus_Done && anImport != nullptr)
  {
    aMetadata = aDocument.IsNull() ? aMetadata : aDocument->Metadata();
    TreeItem* aRoot = anImport->TakeObjectTree<TreeItem>();
    TreeModel* aTree = myHost.HostTree();
    if (aTree != nullptr && aRoot != nullptr)
    {
      aTree->setRootItem(aRoot);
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
    myHost.RequestViewerStats();

    // The next camera step shows the new model from the first isometric view, fitted.
    OcctViewInputBuffer& aRequests = myViewer.viewInput.guiBuffer;
    aRequests.toFitAll = true;
    aRequests.toSetViewPreset = true;
    aRequests.viewPresetKey = OcctVKey_ViewIso1;

    myHost.FitSectionToScene();
    myViewer.updateCappingTextureScale();
    myViewer.documentLights = aDocument.IsNull() || aDocument->Lights().IsEmpty()
                                ? opencascade::handle<CadLightsConfig>()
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
    myHost.ShowFileProperties(aMetadata);
  }
  myHost.FlushExchangeOptions();
  // Walking needs a floor the new model may not have: fly instead.
  if (myViewer.navigation.navigationMode == PointerInput::UiNavigateMode_FirstPersonWalk)
  {
    myHost.SetNavigationOption(int(PointerInput::UiNavigateMode_FirstPersonFlight));
  }
  myHost.ImportEnded();
  myHost.RequestFrame();
  myHost.SwitchSectionOff();
  // A new model is shown in the style the user chose last (stored or not).
  myHost.ResetDisplayStyle();
}

void ImportHandOver::updateSceneNeeds()
{
  // The document records no texture images or node colours yet; a colour
  // scale is drawn as a texture.
  myViewer.sceneNeeds = 0;
  if (!myViewer.defaultStyle.IsNull() && !myViewer.defaultStyle->colorScaleProperty.IsNull())
  {
    myViewer.sceneNeeds |= 2;
  }
}

void ImportHandOver::ClearScene(bool theToNewDocument)
{
  QMutexLocker aLocker(&myMutex);
  myViewer.sceneNeeds = 0;
  myViewer.documentLights.Nullify();
  if (!myViewer.context.IsNull())
  {
    myViewer.context->ClearDocument();
    myHost.ColorScaleCleared();
  }
  if (theToNewDocument)
  {
    const opencascade::handle<CadDocument>& aDocument = myHost.HostDocument();
    if (!aDocument.IsNull())
    {
      aDocument->NewDocument();
    }
    openedFiles.clear();
  }
  myHost.ResetTree();
}

void ImportHandOver::RequestModelArgument(const QString& theModelPath, QMutexLocker& theLocker)
{
  if (!myViewer.viewer.IsNull())
  {
    theLocker.unlock();
    Request(QStringList(theModelPath), QString(), false);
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
  for (const std::string& aFilter : FileFormatTable::OpenDialogFilters(
         QCoreApplication::translate("Corvisto", "All supported formats").toStdString()))
  {
    aList << QString::fromStdString(aFilter);
  }
  QString aSelected = aList.first();
  const QUrl anUrl = QFileDialog::getOpenFileUrl(nullptr, QString(), QUrl(), aList.join(";;"), &aSelected);
  if (anUrl.isEmpty())
  {
    return;
  }
  Request(QStringList(anUrl.isLocalFile() ? anUrl.toLocalFile() : anUrl.toString()), QString(), false);
}
