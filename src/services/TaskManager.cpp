#include "services/TaskManager.h"
#include "services/OcctSignals.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <cxxabi.h>

#include <OSD_Parallel.hxx>

#include <QDeadlineTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
  // Queued delivery of `finished` needs both types known by these names before
  // main runs. Kept in this unit: every program with a task manager links it.
  const int THE_TASK_PTR_TYPE = qRegisterMetaType<BackgroundTaskPtr>("BackgroundTaskPtr");
  const int THE_TASK_STATUS_TYPE = qRegisterMetaType<TaskStatus>("TaskStatus");

  //! Has every worker of the parallel loops (TBB's, under OSD_Parallel)
  //! started at once. TBB starts its workers only when work first comes, and
  //! a worker that cannot be started then (no address space left for its
  //! stack) ends the whole process from inside TBB. Started workers stay for
  //! the life of the process, so this is done once, while memory is plentiful.
  void startParallelWorkers()
  {
    const int aNbThreads = OSD_Parallel::NbLogicalProcessors();
    if (aNbThreads < 2)
    {
      return;
    }
    // Each item waits until all have begun: they can only all be running at
    // once on as many threads. The time-out bounds the wait when fewer run.
    std::atomic<int> aNbStarted(0);
    const auto anEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    try
    {
      OSD_Parallel::For(0, aNbThreads,
                        [&](int)
                        {
                          ++aNbStarted;
                          while (aNbStarted.load() < aNbThreads && std::chrono::steady_clock::now() < anEnd)
                          {
                            std::this_thread::yield();
                          }
                        });
    }
    catch (...)
    {
      // too few threads could be had even now: loops run with what there is
    }
  }

  std::mutex THE_HANDLER_MUTEX;
  std::function<void()> THE_UNRESPONSIVE_HANDLER; //!< THE_HANDLER_MUTEX

  std::function<void()> unresponsiveHandler()
  {
    std::lock_guard<std::mutex> aLock(THE_HANDLER_MUTEX);
    return THE_UNRESPONSIVE_HANDLER;
  }

  //! Runs Perform with faults turned into OCCT exceptions. A fault long-jumps
  //! here past the frames in between, skipping their destructors: nothing of
  //! ours is made in this scope, and a task guards its own OCCT calls closer.
  TaskStatus performGuarded(BackgroundTask& theTask)
  {
    OCC_CATCH_SIGNALS
    return theTask.Perform();
  }

  //! Runs the task; a break of the indicator turns any result into an abort.
  TaskStatus performTask(BackgroundTask& theTask)
  {
    TaskStatus aStatus = performGuarded(theTask);
    const Handle(ProgressIndicator)& anIndicator = theTask.Indicator();
    if (!anIndicator.IsNull() && anIndicator->UserBreak())
    {
      Message::DefaultMessenger()->Send(theTask.Name() + " has been aborted", Message_Warning);
      aStatus = TaskStatus_Aborted;
    }
    return aStatus;
  }

  //! Reports an exception escaping a task and aborts its indicator. The
  //! technical text goes to the log only; the user reads what happened.
  TaskStatus failTask(BackgroundTask& theTask, const std::exception_ptr& theError)
  {
    const Handle(Message_Messenger)& aMessenger = Message::DefaultMessenger();
    aMessenger->Send(TCollection_AsciiString("Exception raised during ") + theTask.Name() + "\n["
                       + BackgroundTask::ErrorText(theError) + "]",
                     Message_Warning);
    if (BackgroundTask::IsOutOfMemory(theError))
    {
      aMessenger->Send(TCollection_AsciiString("Not enough memory to complete ") + theTask.Name(), Message_Fail);
    }
    else
    {
      aMessenger->Send(theTask.Name() + " failed (internal error)", Message_Fail);
    }
    if (!theTask.Indicator().IsNull())
    {
      theTask.Indicator()->abort();
    }
    return TaskStatus_Failed;
  }
}

TaskManager::TaskManager()
: QThread(nullptr),
  myMutex(QMutex::Recursive),
  myToStop(false)
{
  (void)THE_TASK_PTR_TYPE;
  (void)THE_TASK_STATUS_TYPE;
  static std::once_flag THE_WORKERS_STARTED;
  std::call_once(THE_WORKERS_STARTED, startParallelWorkers);
}

TaskManager::~TaskManager()
{
  bool isKnownUnresponsive = false;
  {
    QMutexLocker aLock(&myMutex);
    myToStop = true;
    isKnownUnresponsive = !myCurrentTask.isNull() && myCurrentTask == myReportedTask.toStrongRef();
  }
  AbortAll();
  {
    QMutexLocker aLock(&myMutex);
    wakeWorker();
  }
  // A task already found not to respond gets no second grace.
  if (!wait(QDeadlineTimer(isKnownUnresponsive ? 0 : UnresponsiveMs())))
  {
    TCollection_AsciiString aName;
    {
      QMutexLocker aLock(&myMutex);
      aName = myCurrentTask.isNull() ? TCollection_AsciiString("A task") : myCurrentTask->Name();
    }
    Message::DefaultMessenger()->Send(aName + " does not respond to the abort", Message_Warning);
    if (const std::function<void()> aHandler = unresponsiveHandler())
    {
      aHandler();
    }
    wait();
  }

  QMutexLocker aLock(&myMutex);
  myQueue.clear();
  myCurrentTask.reset();
}

void TaskManager::SetUnresponsiveHandler(std::function<void()> theHandler)
{
  std::lock_guard<std::mutex> aLock(THE_HANDLER_MUTEX);
  THE_UNRESPONSIVE_HANDLER = std::move(theHandler);
}

void TaskManager::wakeWorker()
{
  QMutexLocker aWaitLock(&myWaitMutex);
  myWaitCond.wakeAll();
}

void TaskManager::AddTask(const BackgroundTaskPtr& theTask)
{
  if (theTask.isNull())
  {
    return;
  }
  QMutexLocker aLock(&myMutex);
  myQueue.append(theTask);
  wakeWorker();
}

bool TaskManager::IsIdle() const
{
  QMutexLocker aLock(&myMutex);
  return myQueue.isEmpty() && myCurrentTask.isNull();
}

bool TaskManager::HasExclusiveTask() const
{
  QMutexLocker aLock(&myMutex);
  if (!myCurrentTask.isNull() && myCurrentTask->IsExclusive())
  {
    return true;
  }
  for (const BackgroundTaskPtr& aTask : myQueue)
  {
    if (aTask->IsExclusive())
    {
      return true;
    }
  }
  return false;
}

void TaskManager::AbortAll()
{
  QList<BackgroundTaskPtr> anAborted;
  {
    QMutexLocker aLock(&myMutex);
    if (!myCurrentTask.isNull() && !myCurrentTask->Indicator().IsNull())
    {
      myCurrentTask->Indicator()->abort();
      if (!myToStop)
      {
        // A task may never look at its indicator again: whoever shows the
        // abort is told when it has not ended after a while.
        const QWeakPointer<BackgroundTask> aRunning = myCurrentTask;
        QTimer::singleShot(UnresponsiveMs(), this, [this, aRunning]() { reportIfStillRunning(aRunning); });
      }
    }
    anAborted.swap(myQueue);
  }

  // Receivers take their own locks (the controller's among them): notify only
  // after the manager's mutex is released.
  while (!anAborted.isEmpty())
  {
    const BackgroundTaskPtr aTask = anAborted.takeFirst();
    emit aTask->finished(aTask, TaskStatus_Aborted);
  }
}

void TaskManager::reportIfStillRunning(const QWeakPointer<BackgroundTask>& theTask)
{
  const BackgroundTaskPtr aTask = theTask.toStrongRef();
  {
    QMutexLocker aLock(&myMutex);
    if (aTask.isNull() || aTask != myCurrentTask || aTask == myReportedTask.toStrongRef())
    {
      return;
    }
    myReportedTask = aTask;
  }
  Message::DefaultMessenger()->Send(aTask->Name() + " does not respond to the abort", Message_Warning);
  emit runningTaskUnresponsive();
}

void TaskManager::run()
{
  OcctSignals::Install();
  for (;;)
  {
    BackgroundTaskPtr aTask;
    {
      QMutexLocker aLock(&myMutex);
      while (!myToStop && myQueue.isEmpty())
      {
        // The wait mutex is taken before the manager's mutex is let go, and
        // wakeWorker needs it: a wake-up sent after the look above cannot be lost.
        myWaitMutex.lock();
        aLock.unlock();
        myWaitCond.wait(&myWaitMutex);
        myWaitMutex.unlock();
        aLock.relock();
      }
      if (myToStop)
      {
        return;
      }
      aTask = myQueue.takeFirst();
      myCurrentTask = aTask;
    }

    TaskStatus aStatus = TaskStatus_Failed;
    std::exception_ptr anError;
    try
    {
      aStatus = performTask(*aTask);
    }
    catch (abi::__forced_unwind&)
    {
      throw; // thread cancellation must unwind through
    }
    catch (...)
    {
      // OCCT faults, std::bad_alloc on a huge model, anything: the worker survives it
      anError = std::current_exception();
    }
    if (anError)
    {
      aStatus = failTask(*aTask, anError);
    }

    {
      QMutexLocker aLock(&myMutex);
      myCurrentTask.reset();
      if (myToStop)
      {
        return;
      }
    }
    emit aTask->finished(aTask, aStatus);
  }
}
