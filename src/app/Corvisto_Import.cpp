// The controller's import entries; the work is ImportHandOver's.
#include "app/Corvisto.h"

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

void Corvisto::onWindowChanged(QQuickWindow* theWin) { myWindow.Attach(theWin); }

void Corvisto::onScreenChanged(QScreen*) { myCommands.Run(CommandTable::OwnId_UpdateViewerScale); }
