#ifndef VMX_APP_IMPORTHANDOVER_H
#define VMX_APP_IMPORTHANDOVER_H

#include "app/ImportRequests.h"
#include "document/CadDocument.h"
#include "services/BackgroundTask.h"
#include "services/ProgressIndicator.h"
#include "services/TaskManager.h"
#include "viewer/OcctViewer.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

class QThread;
class TreeModel;

//! What the imports need of the controller that holds them. The controller
//! implements it; a test gives a fake with a viewer and a task manager of its
//! own, so that imports run without a window or GL.
//!
//! Threads: GUI thread, except where a note says otherwise.
class ImportHandOverHost
{
public:
  virtual ~ImportHandOverHost() = default;

  //! The document the readers fill.
  virtual const opencascade::handle<CadDocument>& HostDocument() const = 0;
  //! The assembly tree start-up gave; null before. It takes the import's tree.
  virtual TreeModel* HostTree() const = 0;
  //! The worker that runs the import tasks.
  virtual TaskManager& HostTasks() = 0;
  //! The thread the controller lives on: a task made elsewhere moves there.
  virtual QThread* HostThread() const = 0;
  //! A progress indicator watching theMemoryLimitMiB (0 or less: no limit)
  //! whose percents reach QML.
  virtual opencascade::handle<ProgressIndicator> NewProgressIndicator(int theMemoryLimitMiB) = 0;
  //! The end of theTask is to reach ImportHandOver::Finished() on this thread.
  virtual void WatchImportTask(const BackgroundTaskPtr& theTask) = 0;

  //! An import of theFirstPath (and the files after it) was asked for: the
  //! selection shown is emptied and QML shows the import running.
  virtual void ImportStarted(const QString& theFirstPath) = 0;
  //! The import has ended, done or not: QML reads the opened file again and
  //! closes what showed the import running.
  virtual void ImportEnded() = 0;
  //! The file page shows theMetadata; a null map empties it.
  virtual void ShowFileProperties(const opencascade::handle<CadDocument::SharedMetadataMap>& theMetadata) = 0;
  //! Asks the window for a frame.
  virtual void RequestFrame() = 0;
  //! The next drawn frame reports the viewer statistics (any thread).
  virtual void RequestViewerStats() = 0;

  //! The section plane keeps its place across the new scene's box.
  //! Controller mutex held.
  virtual void FitSectionToScene() = 0;
  //! The section plane is switched off.
  virtual void SwitchSectionOff() = 0;
  //! Import/export option changes held back while the task ran are written.
  virtual void FlushExchangeOptions() = 0;
  //! The navigation option is set to theMode (an UiNavigateMode), as the
  //! user would set it on the options page.
  virtual void SetNavigationOption(int theMode) = 0;
  //! The display style goes back to the one the user chose last.
  virtual void ResetDisplayStyle() = 0;

  //! Any thread, controller mutex held: the tree and the selection are emptied.
  virtual void ResetTree() = 0;
  //! Any thread: no node property is shown through the colour scale any more.
  virtual void ColorScaleCleared() = 0;
};

//! The imports of the controller: the requests (ImportRequests, which it
//! is), the import task made for each and handed to the worker by the next
//! frame, the end of the task (the tree, the opened files, the camera and
//! the file page), the scene's clearing and the model named on the command
//! line. Part of the controller, which holds it by value and forwards its
//! QML entries and its task slot here.
//!
//! Threads: requests and the task's end run on the GUI thread, the
//! hand-over on the render thread; the requests are guarded by the
//! controller mutex, taken before the task manager's.
class ImportHandOver : public ImportRequests
{
public:
  //! theViewer's context, view and camera requests are guarded by theMutex
  //! (the controller mutex); neither is owned.
  ImportHandOver(OcctViewer& theViewer, QRecursiveMutex& theMutex, ImportHandOverHost& theHost);

  ImportHandOver(const ImportHandOver&) = delete;
  ImportHandOver& operator=(const ImportHandOver&) = delete;

  //! Format name of a file (local path or "file:" URL) by its extension;
  //! "UNKNOWN" when none fits.
  static QString FormatOfExtension(const QString& theFilePath);
  //! Format name of a file by its first bytes; "UNKNOWN" for a missing file.
  static QString FormatOfContent(const QString& theFilePath);
  //! "UNKNOWN".
  static QString UnknownFormat();

  //! Absolute path of the first opened file; empty when none is open.
  QString OpenedFile() const;
  //! Format name of the first opened file; "UNKNOWN" when none is open.
  QString OpenedFileFormat() const;

  //! Requests an import of theFilePaths (local paths or "file:" URLs);
  //! theFileType is a format name, empty for detection; theToAdd keeps the
  //! current scene. True when the import became the pending task; false for
  //! an empty list, an unknown type, the unchanged file that is open already,
  //! and while a task runs (it is aborted and the request waits for its end).
  bool Request(const QStringList& theFilePaths, const QString& theFileType, bool theToAdd);

  //! Issues the request that waited for the end of a task, with its own add
  //! flag. True when it became the pending task or waits again behind a busy
  //! worker; false when none waited or it was refused. Called by the end of
  //! every task, without the controller mutex held by the caller: the new
  //! import announces itself.
  bool ReissueWaiting();

  //! The frame's hand-over: the scene is cleared (a new document unless the
  //! import adds to the scene) and the pending task goes to the worker; the
  //! scene is not ready to draw until the task's end is handled. Render thread.
  void HandOver();

  //! The end of an import task: a waiting request replaces its result;
  //! else the tree, the opened files, the camera and the file page follow a
  //! successful import, and a failed or aborted one leaves an empty scene.
  void Finished(const BackgroundTaskPtr& theTask, TaskStatus theStatus);

  //! Empties the scene; with theToNewDocument the document starts a new,
  //! empty OCAF document. Takes the controller mutex.
  void ClearScene(bool theToNewDocument);

  //! Opens theModelPath now, or at the first frame when the viewer does not
  //! exist yet. theLocker holds the controller mutex; it may be released.
  void RequestModelArgument(const QString& theModelPath, QMutexLocker& theLocker);

  //! A file dialog with every format a reader takes, then the import of the
  //! chosen file.
  void ShowImportDialog();

private:
  //! A new import task of theLocalPaths with the controller's document,
  //! style, context and tree; its progress reaches progressUpdated().
  BackgroundTaskPtr createImportTask(const QStringList& theLocalPaths, int theFormat);

  //! Texturing or per-node colours needed by the scene, for the ray tracer.
  void updateSceneNeeds();

private:
  OcctViewer& myViewer;       //!< the controller's viewer
  QRecursiveMutex& myMutex;   //!< the controller mutex
  ImportHandOverHost& myHost; //!< the controller
};

#endif
