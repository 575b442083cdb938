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

QString Corvisto::FileExtentionType(const QString& theFilePath) const
{
  return ImportHandOver::FormatOfExtension(theFilePath);
}

QString Corvisto::FileContentType(const QString& theFilePath) const
{
  return ImportHandOver::FormatOfContent(theFilePath);
}

QString Corvisto::FileUnknownType() const { return ImportHandOver::UnknownFormat(); }

QString Corvisto::openedFile() const { return myImport.OpenedFile(); }

QString Corvisto::openedFileFormat() const { return myImport.OpenedFileFormat(); }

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

bool Corvisto::onFileListImport(const QStringList& theFilePaths, const QString& theFileType, bool theToAdd)
{
  return myImport.Request(theFilePaths, theFileType, theToAdd);
}

void Corvisto::onFileImportFinished(BackgroundTaskPtr theTask, TaskStatus theStatus)
{
  myImport.Finished(theTask, theStatus);
}

void Corvisto::clearScene(bool theToNewDocument) { myImport.ClearScene(theToNewDocument); }

void Corvisto::onAppStateChanged(Qt::ApplicationState theState) { myFrame.ApplicationStateChanged(theState); }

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

  myDisplay.ReadStoredStyle(false);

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
