#include "app/Corvisto.h"
#include "services/ScaleController.h"

#include "app/TaskbarProgress.h"
#include "import/FileFormat.h"
#include "import/FileFormatTools.h"
#include "models/FilePropertiesModel.h"
#include "models/OptionIds.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "services/ImportTool.h"
#include "services/MsgPrinter.h"
#include "services/PersistentSettings.h"
#include "services/StorageData.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>
#include <QThread>

namespace
{
  //! A local path or a "file:" URL as an absolute local path; empty stays empty.
  QString toLocalPath(const QString& theEntry)
  {
    return theEntry.isEmpty() ? QString() : StorageData::urlToLocalPath(theEntry);
  }
}

namespace
{
  //! Name of a format number as QML sees it.
  QString formatName(int theFormat) { return QString::fromLatin1(FileFormat_NameOfValue(theFormat)); }
}

QString Corvisto::FileExtentionType(const QString& theFilePath) const
{
  const QByteArray aPath = toLocalPath(theFilePath).toUtf8();
  return formatName(int(FileFormatTools::DetectByExtension(TCollection_AsciiString(aPath.constData()))));
}

QString Corvisto::FileContentType(const QString& theFilePath) const
{
  const QString aLocal = toLocalPath(theFilePath);
  if (!QFileInfo(aLocal).isFile())
  {
    return FileUnknownType();
  }
  const QByteArray aPath = aLocal.toUtf8();
  return formatName(int(FileFormatTools::DetectByContent(TCollection_AsciiString(aPath.constData()))));
}

QString Corvisto::FileUnknownType() const { return formatName(int(FileFormat::UNKNOWN)); }

QString Corvisto::openedFile() const
{
  QMutexLocker aLocker(&myMutex);
  const QVector<ImportFileInfo>& aFiles = myImport.openedFiles;
  return aFiles.isEmpty() ? QString() : aFiles.first().url;
}

QString Corvisto::openedFileFormat() const
{
  QMutexLocker aLocker(&myMutex);
  const QVector<ImportFileInfo>& aFiles = myImport.openedFiles;
  return formatName(aFiles.isEmpty() ? int(FileFormat::UNKNOWN) : aFiles.first().format);
}

bool Corvisto::OnFileImport(const QString& theFilePath, const QString& theFileType, bool theToAdd)
{
  return onFileListImport(QStringList(theFilePath), theFileType, theToAdd);
}

void Corvisto::closeStudy()
{
  // An import of nothing: the hand-over clears the scene, the task fails.
  onFileListImport(QStringList(QString()), QString(), false);
}

void Corvisto::OnProgressAbort() { myTaskManager->AbortAll(); }

BackgroundTaskPtr Corvisto::createImportTask(const QStringList& theLocalPaths, int theFormat)
{
  ImportToolHost aHost;
  aHost.Document = myDocument;
  aHost.DefaultStyle = defaultStyle;
  aHost.MemoryLimitMiB = myMemoryLimitMiB;
  // Asked for on the worker when the display starts; the render thread may
  // release the context at the same time.
  aHost.Context = [this]()
  {
    QMutexLocker aLocker(&myMutex);
    return context;
  };
  aHost.FormatLength = [this](double theLength)
  { return TCollection_AsciiString(FormatLength(theLength).toUtf8().constData()); };

  const opencascade::handle<ProgressIndicator> anIndicator = createProgressIndicator();
  BackgroundTaskPtr aTask(new ImportTool(aHost, theLocalPaths, theFormat, anIndicator,
                                         std::unique_ptr<ImportToolTree>(new ImportToolTreeOf<TreeItem>())));
  if (QThread::currentThread() != thread())
  {
    // Made on the render thread (a request waiting for the first frame):
    // both objects belong with the controller, whose thread outlives the frame.
    aTask->moveToThread(thread());
    anIndicator->Connector()->moveToThread(thread());
  }
  return aTask;
}

bool Corvisto::onFileListImport(const QStringList& theFilePaths, const QString& theFileType, bool theToAdd)
{
  if (theFilePaths.isEmpty())
  {
    return false;
  }

  QString aFirstPath;
  {
    QMutexLocker aLocker(&myMutex);
    if (!myTaskManager->IsIdle())
    {
      // Stored before the abort: a task that never started ends inside
      // AbortAll, and its end issues the request.
      myImport.SetWaiting(theFilePaths, theToAdd);
      myTaskManager->AbortAll();
      return false;
    }

    QStringList aLocalPaths;
    for (const QString& anEntry : theFilePaths)
    {
      aLocalPaths.append(toLocalPath(anEntry));
    }
    // With another file waiting for the next frame, the open file asked for
    // again is the last request and must win over the waiting one.
    if (myImport.pendingTask.isNull() && myImport.IsOpenedUnchanged(aLocalPaths))
    {
      aLocker.unlock();
      const opencascade::handle<MsgPrinter> aPrinter = MsgPrinter::Find();
      if (!aPrinter.IsNull())
      {
        emit aPrinter->Connector()->infoMessagePushed(tr("This file has been already opened!"));
      }
      return false;
    }

    const int aFormat = FileFormat_ValueOfName(theFileType.toUtf8().constData());
    if (!theFileType.isEmpty() && aFormat == int(FileFormat::UNKNOWN))
    {
      return false;
    }

    const BackgroundTaskPtr aTask = createImportTask(aLocalPaths, aFormat);
    myImport.SetWaiting(QStringList(), false);
    myImport.importToAdd = theToAdd;
    connectTaskFinished(aTask, &Corvisto::onFileImportFinished);
    // The last request before a frame wins.
    myImport.pendingTask = aTask;
    aFirstPath = aLocalPaths.first();
  }

  // The worker clears and refills the document's metadata from now on: the
  // file page shows nothing until the import has ended.
  if (FilePropertiesModel* aProps = myFileProperties.data())
  {
    aProps->setPropertyMap(opencascade::handle<CadDocument::SharedMetadataMap>());
  }
  emit objectsSelected(QModelIndexList());
  emit importExportProcessStarted(true, QStringLiteral("Import"), aFirstPath);
  updateWindow();
  return true;
}

bool Corvisto::reissuePendingRequest()
{
  QStringList aFiles;
  bool toAdd = false;
  {
    QMutexLocker aLocker(&myMutex);
    // Taken out: a request refused now (the same file, unchanged) must not come back.
    aFiles = myImport.TakeWaiting(toAdd);
    if (aFiles.isEmpty())
    {
      return false;
    }
  }
  if (onFileListImport(aFiles, QString(), toAdd))
  {
    return true;
  }
  QMutexLocker aLocker(&myMutex);
  return !myImport.pendingFiles.isEmpty();
}

void Corvisto::onFileImportFinished(BackgroundTaskPtr theTask, TaskStatus theStatus)
{
  QMutexLocker aLocker(&myMutex);
  myImport.isSceneReady = true;

  if (!myImport.pendingFiles.isEmpty())
  {
    // The waiting request replaces this import's result; when it is refused
    // after all, this import ends as usual so that QML sees its end.
    aLocker.unlock();
    if (reissuePendingRequest())
    {
      return;
    }
    aLocker.relock();
  }

  ImportTool* anImport = qobject_cast<ImportTool*>(theTask.data());
  opencascade::handle<CadDocument::SharedMetadataMap> aMetadata;
  if (theStatus == TaskStatus_Done && anImport != nullptr)
  {
    aMetadata = myDocument.IsNull() ? aMetadata : myDocument->Metadata();
    TreeItem* aRoot = anImport->TakeObjectTree<TreeItem>();
    if (myTreeModel != nullptr && aRoot != nullptr)
    {
      myTreeModel->setRootItem(aRoot);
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
        myImport.openedFiles.append(aFileIter.Value());
      }
    }

    // The first frame that draws the new scene reports it.
    requestViewerStats();

    // The next camera step shows the new model from the first isometric view, fitted.
    viewInput.guiBuffer.toFitAll = true;
    viewInput.guiBuffer.toSetViewPreset = true;
    viewInput.guiBuffer.viewPresetKey = OcctVKey_ViewIso1;

    setClipPlanePosition(mySection.position);
    updateCappingTextureScale();
    documentLights = myDocument.IsNull() || myDocument->Lights().IsEmpty() ? opencascade::handle<CadLightsConfig>()
                                                                           : myDocument->Lights().First();
  }
  else if (theStatus != TaskStatus_Done)
  {
    // Whatever the failed or aborted import left goes; the messages are the task's.
    clearScene(true);
  }
  updateSceneNeeds();
  aLocker.unlock();

  if (!aMetadata.IsNull())
  {
    if (FilePropertiesModel* aProps = myFileProperties.data())
    {
      aProps->setPropertyMap(aMetadata);
    }
  }
  flushPendingExchangeOptions();
  // Walking needs a floor the new model may not have: fly instead.
  if (navigation.navigationMode == PointerInput::UiNavigateMode_FirstPersonWalk && visOptionsModel() != nullptr)
  {
    visOptionsModel()->setOptionValue(QLatin1String(OptionIds::NavigateMode),
                                      int(PointerInput::UiNavigateMode_FirstPersonFlight));
  }
  emit openedFileChanged();
  emit importFinished();
  updateWindow();
  setClipPlaneNormal(QStringLiteral("OFF"), 0, true);
  // A new model is shown in the style the user chose last (stored or not).
  myDisplay.ResetToStartup();
}

void Corvisto::updateSceneNeeds()
{
  // The document records no texture images or node colours yet; a colour
  // scale is drawn as a texture.
  sceneNeeds = 0;
  if (!defaultStyle.IsNull() && !defaultStyle->colorScaleProperty.IsNull())
  {
    sceneNeeds |= 2;
  }
}

void Corvisto::clearScene(bool theToNewDocument)
{
  QMutexLocker aLocker(&myMutex);
  sceneNeeds = 0;
  documentLights.Nullify();
  if (!context.IsNull())
  {
    context->ClearDocument();
    emit propertyTypeChanged(QString(), 0.0, 1.0, false, 0.0, 1.0);
  }
  if (theToNewDocument)
  {
    if (!myDocument.IsNull())
    {
      myDocument->NewDocument();
    }
    myImport.openedFiles.clear();
  }
  resetTreeAndSelection();
}

void Corvisto::resetTreeAndSelection()
{
  if (QThread::currentThread() != thread())
  {
    // The render thread hands imports over while the GUI thread's views
    // read the tree: the reset is theirs to run. It is posted before the task
    // goes to the worker, so it arrives before the task's end notice.
    QMetaObject::invokeMethod(
      this, [this] { resetTreeAndSelection(); }, Qt::QueuedConnection);
    return;
  }
  if (myTreeModel != nullptr)
  {
    myTreeModel->setRootItem(new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr));
  }
  resetSelectionState();
}

void Corvisto::resetSelectionState()
{
  invalidateShapeProperties();
  bool isEmptyChanged = false, isPartChanged = false;
  mySelection.Reset(isEmptyChanged, isPartChanged);
  if (isEmptyChanged)
  {
    emit isEmptySelectionChanged(true);
  }
  if (isPartChanged)
  {
    emit isModelPartSelectionChanged(false);
  }
}

void Corvisto::onAppStateChanged(Qt::ApplicationState theState)
{
  // Desktop systems never suspend the application: save at every change.
  saveDisplayMode();
  QQuickWindow* aWindow = window();
  const bool isWalking =
    navigation.navigationMode == PointerInput::UiNavigateMode_FirstPersonWalk && aWindow != nullptr;
  switch (theState)
  {
  case Qt::ApplicationInactive:
  {
    viewInput.keys.Reset();
    if (isWalking)
    {
      QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
      aWindow->setMouseGrabEnabled(false);
    }
    return;
  }
  case Qt::ApplicationActive:
    break;
  default:
    return;
  }

  const QString aModelPath = takeModelArgument();

  QMutexLocker aLocker(&myMutex);
  if (myFrame.wasActiveOnce)
  {
    if (isWalking)
    {
      QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
      aWindow->setMouseGrabEnabled(true);
    }
    return;
  }

  myFrame.wasActiveOnce = true;
  if (!aModelPath.isEmpty())
  {
    requestModelArgument(aModelPath, aLocker);
  }
  else if (!myFrame.isModelNamed)
  {
    aLocker.unlock();
    emit showWelcomeDialog();
  }
}

QString Corvisto::takeModelArgument()
{
  if (myArguments.size() < 2)
  {
    return QString();
  }
  const QString aModelPath = myArguments.at(1);
  myArguments.clear(); // taken once
  return aModelPath;
}

void Corvisto::requestModelArgument(const QString& theModelPath, QMutexLocker& theLocker)
{
  myFrame.isModelNamed = true;
  if (!viewer.IsNull())
  {
    theLocker.unlock();
    OnFileImport(theModelPath);
  }
  else
  {
    // Taken by the first frame, in place of whatever was requested before.
    myImport.SetWaiting(QStringList(theModelPath), false);
  }
}

void Corvisto::onWindowChanged(QQuickWindow* theWin)
{
  if (theWin == nullptr)
  {
    return;
  }

  QCoreApplication::instance()->installNativeEventFilter(this);
  registerRawInput(theWin);

  // Counts only before the window is shown.
  QSurfaceFormat aFormat = theWin->requestedFormat();
  aFormat.setOption(QSurfaceFormat::DeprecatedFunctions, true);
  aFormat.setVersion(4, 5);
  aFormat.setProfile(glCaps.isCoreProfile ? QSurfaceFormat::CoreProfile : QSurfaceFormat::CompatibilityProfile);
  aFormat.setStereo(renderSettings.stereoMode == 9);
  aFormat.setOption(QSurfaceFormat::DebugContext, glCaps.toDebugGl);
  theWin->setFormat(aFormat);

  if (myHookedWindow != theWin)
  {
    if (!myHookedWindow.isNull())
    {
      disconnect(myHookedWindow.data(), nullptr, this, nullptr);
    }
    myHookedWindow = theWin;
    connect(theWin, &QQuickWindow::beforeSynchronizing, this, &Corvisto::beforeSync, Qt::DirectConnection);
    connect(theWin, &QQuickWindow::beforeRendering, this, &Corvisto::beforeRender, Qt::DirectConnection);
    connect(theWin, &QQuickWindow::afterRendering, this, &Corvisto::afterRender, Qt::QueuedConnection);
    connect(theWin, &QQuickWindow::sceneGraphInvalidated, this, &Corvisto::onReleaseGlResources, Qt::DirectConnection);
    // The close event is only declared in Qt's headers (no pointer-to-member
    // connection compiles with it): by name, to a slot that takes none.
    connect(theWin, SIGNAL(closing(QQuickCloseEvent*)), this, SLOT(saveDisplayMode()), Qt::DirectConnection);
    connect(theWin, &QWindow::screenChanged, this, &Corvisto::onScreenChanged);
  }

  if (view.IsNull() && myPersistentSettings != nullptr)
  {
    const OcctDisplayMode aStored = DisplayModeOfId(
      myPersistentSettings->value(PersistentSettings::Storage_Local, "displayMode2", QString()).toString());
    myDisplay.SetStored(OcctDisplayMode(aStored), false);
  }

  // The viewer draws the whole background.
  theWin->setClearBeforeRendering(false);
  theWin->setColor(QColor(Qt::blue));

  if (myTaskbar == nullptr)
  {
    myTaskbar = new TaskbarProgress(this);
  }
  myTaskbar->setWindow(theWin);

  myCommands.Run(CommandTable::OwnId_UpdateViewerScale);
}

void Corvisto::onScreenChanged(QScreen*) { myCommands.Run(CommandTable::OwnId_UpdateViewerScale); }
