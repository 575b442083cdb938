#ifndef VMX_SERVICES_TASKMANAGER_H
#define VMX_SERVICES_TASKMANAGER_H

#include "services/BackgroundTask.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <functional>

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
  //! moment gets no `finished` notice. A worker that has not ended
  //! UnresponsiveMs() after the abort (at once when its task was already
  //! reported not to respond) calls the handler of SetUnresponsiveHandler()
  //! before the destructor waits on.
  ~TaskManager() override;

  //! How long a running task may take to end after an abort before it counts
  //! as not responding.
  static int UnresponsiveMs() { return 1000; }

  //! Called (on the destroying thread) when a worker does not end in time at
  //! destruction: a task that never polls its indicator, such as a library
  //! reader looping on hostile data, would otherwise hold that thread for
  //! ever. The program ends the process there; a handler that returns, or
  //! none, lets the destructor wait on. Process-wide; any thread.
  static void SetUnresponsiveHandler(std::function<void()> theHandler);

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

signals:
  //! The task running at an abort has not ended UnresponsiveMs() later.
  //! Emitted once per task, on the manager's thread (it needs its loop).
  void runningTaskUnresponsive();

protected:
  //! The worker loop.
  void run() override;

private:
  //! Wakes the worker; called with myMutex held.
  void wakeWorker();

  //! Emits runningTaskUnresponsive() when theTask still runs; once per task.
  void reportIfStillRunning(const QWeakPointer<BackgroundTask>& theTask);

private:
  QList<BackgroundTaskPtr> myQueue;
  BackgroundTaskPtr myCurrentTask;
  mutable QMutex myMutex; //!< recursive; guards queue, current task, stop flag
  QWaitCondition myWaitCond;
  QMutex myWaitMutex; //!< plain: QWaitCondition refuses a recursive mutex
  bool myToStop;
  QWeakPointer<BackgroundTask> myReportedTask; //!< the last task reported unresponsive; myMutex
};

#endif
