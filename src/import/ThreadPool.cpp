#include "import/ThreadPool.h"

#include <OSD.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <Standard_ProgramError.hxx>

IMPLEMENT_STANDARD_RTTIEXT(ThreadPool, Standard_Transient)

ThreadPool::ThreadPool(int theNbThreads)
{
  const int aNb = theNbThreads > 0 ? theNbThreads : OSD_Parallel::NbLogicalProcessors();
  myWorkers.Resize(0, aNb >= 2 ? aNb - 1 : 0, false);
  for (int anIndex = myWorkers.Lower(); anIndex <= myWorkers.Upper(); ++anIndex)
  {
    Worker& aWorker = myWorkers.ChangeValue(anIndex);
    aWorker.pool = this;
    aWorker.index = anIndex;
    aWorker.thread.SetFunction(&ThreadPool::workerEntry);
  }
}

ThreadPool::~ThreadPool() = default;

void ThreadPool::perform(JobInterface& theJob, bool theToForceSerial)
{
  if (myJob != nullptr)
  {
    throw Standard_ProgramError("ThreadPool::Perform() called while a job is running");
  }
  if (myWorkers.Size() < 2 || theToForceSerial)
  {
    theJob.Perform(0);
    return;
  }

  run(theJob);
  wait();
  if (myFirstError)
  {
    std::exception_ptr anError;
    std::swap(anError, myFirstError);
    std::rethrow_exception(anError);
  }
}

void ThreadPool::run(JobInterface& theJob)
{
  myJob = &theJob;
  myFirstError = nullptr;
  for (int anIndex = myWorkers.Lower(); anIndex <= myWorkers.Upper(); ++anIndex)
  {
    Worker& aWorker = myWorkers.ChangeValue(anIndex);
    aWorker.isRunning = aWorker.thread.Run(&aWorker);
  }
  // A worker whose thread could not start still owes its share: run it here,
  // so that a job is never left silently undone.
  for (int anIndex = myWorkers.Lower(); anIndex <= myWorkers.Upper(); ++anIndex)
  {
    Worker& aWorker = myWorkers.ChangeValue(anIndex);
    if (!aWorker.isRunning)
    {
      workerEntry(&aWorker);
    }
  }
}

void ThreadPool::wait()
{
  for (int anIndex = myWorkers.Lower(); anIndex <= myWorkers.Upper(); ++anIndex)
  {
    Worker& aWorker = myWorkers.ChangeValue(anIndex);
    if (aWorker.isRunning)
    {
      aWorker.thread.Wait();
      aWorker.isRunning = false;
    }
  }
  myJob = nullptr;
}

void ThreadPool::keepFirstError(std::exception_ptr theError)
{
  std::lock_guard<std::mutex> aLock(myErrorMutex);
  if (!myFirstError)
  {
    myFirstError = theError;
  }
}

namespace
{
  //! The job under a last-resort guard. Jobs guard their own OCCT calls; a
  //! fault that still reaches this guard long-jumps over the job's frames
  //! (their destructors do not run), so nothing of the pool is built here.
  void runGuarded(ThreadPool::JobInterface& theJob, int theIndex, std::exception_ptr& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      theJob.Perform(theIndex);
    }
    catch (...)
    {
      theError = std::current_exception();
    }
  }
} // namespace

Standard_Address ThreadPool::workerEntry(Standard_Address theData)
{
  Worker* aWorker = static_cast<Worker*>(theData);
  // An exception escaping a thread function ends the process: keep it for the
  // caller instead, so a fault in one job fails the import, not the program.
  OSD::SetThreadLocalSignal(OSD::SignalMode(), false);
  std::exception_ptr anError;
  runGuarded(*aWorker->pool->myJob, aWorker->index, anError);
  if (anError)
  {
    aWorker->pool->keepFirstError(anError);
  }
  return nullptr;
}
