#ifndef VMX_APP_IMPORTHANDOVER_H
#define VMX_APP_IMPORTHANDOVER_H

#include "app/ImportRequests.h"
#include "services/BackgroundTask.h"
#include "services/TaskManager.h"

#include <QMutexLocker>
#include <QString>
#include <QStringList>

class Corvisto;

//! The imports of the controller: the requests (ImportRequests, which it
//! is), the import task made for each and handed to the worker by the next
//! frame, the end of the task (the tree, the opened files, the camera and
//! the file page), the scene's clearing and the model named on the command
//! line. Part of the controller, which holds it by value, forwards its QML
//! entries and its task slot here, and which it reaches back (document,
//! tree, task manager, signals, the other parts) as OptionWiring does.
//!
//! Threads: requests and the task's end run on the GUI thread, the
//! hand-over on the render thread; the requests are guarded by the
//! controller mutex, taken before the task manager's.
class ImportHandOver : public ImportRequests
{
public:
  explicit ImportHandOver(Corvisto& theController)
  : myCtrl(theController)
  {
  }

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

  //! The model path of the command line, taken once; empty when none.
  QString TakeModelArgument();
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
  Corvisto& myCtrl; //!< the controller holding this part
};

#endif
