#ifndef VMX_APP_IMPORTREQUESTS_H
#define VMX_APP_IMPORTREQUESTS_H

#include "services/BackgroundTask.h"
#include "services/ImportFileInfo.h"

#include <QStringList>
#include <QVector>

//! The controller's import bookkeeping: the files open now, the request
//! waiting for a busy worker and the task the next frame hands over.
//!
//! Guarded by the controller mutex. Written by the GUI thread (requests,
//! the end of a task) and by the render thread (the hand-over, a request
//! that waited for the first frame).
class ImportRequests
{
public:
  //! The request holds the one open file, unchanged on disk since it was read.
  bool IsOpenedUnchanged(const QStringList& theLocalPaths) const;

  //! Takes the waiting request out (a request refused now must not come
  //! back); empty when none waits.
  QStringList TakeWaiting(bool& theToAdd);

  //! A request to issue once the worker is free; replaces any earlier one.
  void SetWaiting(const QStringList& theFiles, bool theToAdd)
  {
    pendingFiles = theFiles;
    pendingToAdd = theToAdd;
  }

public:
  QVector<ImportFileInfo> openedFiles; //!< files of the last successful import
  QStringList pendingFiles;            //!< request waiting while the worker is busy
  bool pendingToAdd = false;           //!< add flag of the waiting request
  BackgroundTaskPtr pendingTask;       //!< handed to the worker by the next frame
  bool importToAdd = false;            //!< the pending task adds to the scene
  //! False from the hand-over of an import until its end is handled; read
  //! without the lock by the synchronisation step (the GUI thread waits then).
  bool isSceneReady = true;
};

#endif
