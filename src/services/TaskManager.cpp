#include "services/TaskManager.h"
#include "services/OcctSignals.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace
{
  // Queued delivery of `finished` needs both types known by these names before
  // main runs. Kept in this unit: every program with a task manager links it.
  const int THE_TASK_PTR_TYPE = qRegisterMetaType<BackgroundTaskPtr>("BackgroundTaskPtr");
  const int THE_TASK_STATUS_TYPE = qRegisterMetaType<TaskStatus>("TaskStatus");

  //! Readable name of a C++ type.
  TCollection_AsciiString typeName(const std::type_info& theType)
  {
    int aStatus = 0;
    char* aName = abi::__cxa_demangle(theType.name(), nullptr, nullptr, &aStatus);
    const TCollection_AsciiString aResult(aStatus == 0 && aName != nullptr ? aName : theType.name());
    std::free(aName);
    return aResult;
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

  //! Reports an exception escaping a task and aborts its indicator.
  TaskStatus failTask(BackgroundTask& theTask, const TCollection_AsciiString& theText)
  {
    Message::DefaultMessenger()->Send(
      TCollection_AsciiString("Exception raised during ") + theTask.Name() + "\n[" + theText + "]", Message_Fail);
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
}

TaskManager::~TaskManager()
{
  {
    QMutexLocker aLock(&myMutex);
    myToStop = true;
  }
  AbortAll();
  {
    QMutexLocker aLock(&myMutex);
    wakeWorker();
  }
  wait();

  QMutexLocker aLock(&myMutex);
  myQueue.clear();
  myCurrentTask.reset();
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
    try
    {
      aStatus = performTask(*aTask);
    }
    catch (const Standard_Failure& theFailure)
    {
      const char* aMessage = theFailure.GetMessageString();
      aStatus = failTask(*aTask, aMessage != nullptr && *aMessage != '\0'
                                   ? TCollection_AsciiString(aMessage)
                                   : TCollection_AsciiString(theFailure.DynamicType()->Name()));
    }
    catch (const std::exception& theError)
    {
      // e.g. std::bad_alloc while reading a huge model: the worker must survive it
      const char* aMessage = theError.what();
      aStatus = failTask(*aTask, aMessage != nullptr && *aMessage != '\0'
                                   ? TCollection_AsciiString(aMessage)
                                   : typeName(typeid(theError)));
    }
    catch (abi::__forced_unwind&)
    {
      throw; // thread cancellation must unwind through
    }
    catch (...)
    {
      aStatus = failTask(*aTask, "unknown exception");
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
