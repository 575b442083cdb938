#ifndef VMX_SERVICES_TASKMANAGER_H
#define VMX_SERVICES_TASKMANAGER_H

#include "services/BackgroundTask.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

//! One worker thread running background tasks one at a time, first in first out.
//! Every operation may be called from any thread. Lock order: a caller's own
//! lock, then this manager's mutex, then the indicator's and the wait mutex.
//! No task runs and no signal is emitted while the manager's mutex is held.
class TaskManager : public QThread
{
  Q_OBJECT
public:
  //! The worker is not started yet. The first manager of the process also
  //! starts every worker thread of the parallel loops: one that had to be
  //! started later, with memory running out, would end the process.
  TaskManager();

  //! Aborts everything, stops and joins the worker. The task running at that
  //! moment gets no `finished` notice.
  ~TaskManager() override;

  //! Appends a task to the queue; a null task is ignored.
  void AddTask(const BackgroundTaskPtr& theTask);

  //! True when the queue is empty and no task runs.
  bool IsIdle() const;

  //! True when the running task or any queued one is exclusive.
  bool HasExclusiveTask() const;

  //! Ends queued tasks as aborted (their notices are emitted on the calling
  //! thread, in queue order, after the mutex is released) and asks the running
  //! task to stop through its indicator.
  void AbortAll();

protected:
  //! The worker loop.
  void run() override;

private:
  //! Wakes the worker; called with myMutex held.
  void wakeWorker();

private:
  QList<BackgroundTaskPtr> myQueue;
  BackgroundTaskPtr myCurrentTask;
  mutable QMutex myMutex; //!< recursive; guards queue, current task, stop flag
  QWaitCondition myWaitCond;
  QMutex myWaitMutex; //!< plain: QWaitCondition refuses a recursive mutex
  bool myToStop;
};

#endif
