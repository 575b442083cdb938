#include "import/ThreadPool.h"

#include <OSD.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <Standard_ProgramError.hxx>

#include <algorithm>
#include <climits>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <vector>

IMPLEMENT_STANDARD_RTTIEXT(ThreadPool, Standard_Transient)

namespace
{
  //! Counts the forks this process came out of: a child has none of its
  //! parent's threads, so a pool started before the fork starts anew.
  std::atomic<int> THE_FORK_GENERATION{0};

  void countFork() { ++THE_FORK_GENERATION; }

  void watchForks()
  {
    static std::once_flag THE_ONCE;
    std::call_once(THE_ONCE, []() { pthread_atfork(nullptr, nullptr, &countFork); });
  }

  //! The processors this process may run on: a CPU set (a container, taskset)
  //! may allow fewer than the machine has, and more workers than those only
  //! take turns with the calling thread.
  int usableProcessors()
  {
    int aNb = OSD_Parallel::NbLogicalProcessors();
    cpu_set_t aSet;
    CPU_ZERO(&aSet);
    if (sched_getaffinity(0, sizeof(aSet), &aSet) == 0)
    {
      const int anAllowed = CPU_COUNT(&aSet);
      if (anAllowed > 0 && anAllowed < aNb)
      {
        aNb = anAllowed;
      }
    }
    return aNb;
  }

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

ThreadPool::ThreadPool(int theNbThreads)
{
  const int aNb = theNbThreads > 0 ? theNbThreads : usableProcessors();
  myWorkers.Resize(0, aNb >= 2 ? aNb - 1 : 0, false);
  myWakes.reset(new std::condition_variable[size_t(myWorkers.Size())]);
  for (int anIndex = myWorkers.Lower(); anIndex <= myWorkers.Upper(); ++anIndex)
  {
    Worker& aWorker = myWorkers.ChangeValue(anIndex);
    aWorker.Pool = this;
    aWorker.Index = anIndex;
    aWorker.Thread.SetFunction(&ThreadPool::workerEntry);
  }
  watchForks();
  myForkGeneration = THE_FORK_GENERATION.load();
}

ThreadPool::~ThreadPool()
{
  // In a forked child the workers were the parent's: nothing to end.
  renewAfterFork();
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    myToEnd = true;
  }
  for (int anIndex = 0; anIndex < myWorkers.Size(); ++anIndex)
  {
    myWakes[size_t(anIndex)].notify_all();
  }
  for (int anIndex = myWorkers.Lower(); anIndex <= myWorkers.Upper(); ++anIndex)
  {
    Worker& aWorker = myWorkers.ChangeValue(anIndex);
    if (aWorker.IsRunning)
    {
      aWorker.Thread.Wait();
      aWorker.IsRunning = false;
    }
  }
}

void ThreadPool::renewAfterFork()
{
  const int aGeneration = THE_FORK_GENERATION.load();
  if (myForkGeneration == aGeneration)
  {
    return;
  }
  // A forked child has the one thread that forked. The parent's workers
  // are gone, but their waits stay recorded in the condition variables (a
  // notification would wait for them to wake, for ever) and a lock one held
  // stays held: the child makes these anew, without destroying the old
  // ones, and forgets the threads and any job the parent had open.
  new (&myMutex) std::mutex();
  new (&myIdle) std::condition_variable();
  for (int anIndex = myWorkers.Lower(); anIndex <= myWorkers.Upper(); ++anIndex)
  {
    Worker& aWorker = myWorkers.ChangeValue(anIndex);
    new (&aWorker.Thread) OSD_Thread();
    aWorker.Thread.SetFunction(&ThreadPool::workerEntry);
    aWorker.IsRunning = false;
    aWorker.IsWaiting = false;
    new (&myWakes[size_t(anIndex - myWorkers.Lower())]) std::condition_variable();
  }
  new (&myJobHold) std::shared_ptr<JobInterface>();
  myJob = nullptr;
  myIsBusy = false;
  myNbInJob = 0;
  myNbDone = 0;
  myNbAdmitted = 0;
  myMaxAdmitted = 0;
  new (&myFirstError) std::exception_ptr();
  myForkGeneration = aGeneration;
}

ThreadPool& ThreadPool::Shared()
{
  static ThreadPool THE_POOL(-1);
  return THE_POOL;
}

bool ThreadPool::start(const std::shared_ptr<JobInterface>& theJob, int theMaxWorkers)
{
  return start(*theJob, theJob, false, theMaxWorkers);
}

bool ThreadPool::start(JobInterface& theJob, bool theToThrowIfBusy)
{
  return start(theJob, std::shared_ptr<JobInterface>(), theToThrowIfBusy, INT_MAX);
}

bool ThreadPool::start(JobInterface& theJob, const std::shared_ptr<JobInterface>& theHold, bool theToThrowIfBusy,
                       int theMaxWorkers)
{
  renewAfterFork();
  std::unique_lock<std::mutex> aLock(myMutex);
  if (myIsBusy)
  {
    if (theToThrowIfBusy)
    {
      throw Standard_ProgramError("ThreadPool::Perform() called while a job is running");
    }
    return false;
  }
  // A worker whose thread could not start is tried again with the next job:
  // the job is shared out among those that run, or run by the caller.
  int aNbRunning = 0;
  for (int anIndex = myWorkers.Lower(); anIndex <= myWorkers.Upper(); ++anIndex)
  {
    Worker& aWorker = myWorkers.ChangeValue(anIndex);
    if (!aWorker.IsRunning)
    {
      aWorker.IsRunning = aWorker.Thread.Run(&aWorker);
    }
    aNbRunning += aWorker.IsRunning ? 1 : 0;
  }
  if (aNbRunning == 0)
  {
    return false;
  }
  myIsBusy = true;
  myIsCallerRunning = !theToThrowIfBusy;
  myJob = &theJob;
  myJobHold = theHold;
  ++myJobSerial;
  myNbInJob = 0;
  myNbDone = 0;
  myNbAdmitted = 0;
  myMaxAdmitted = std::max(1, std::min(theMaxWorkers, aNbRunning));
  myFirstError = nullptr;
  // Every wake-up costs this thread a call to the system: only as many
  // waiting workers as the job admits are woken (one still in a left job
  // takes this one when it comes back).
  std::vector<int> aToWake;
  aToWake.reserve(size_t(myMaxAdmitted));
  for (int anIndex = myWorkers.Lower(); anIndex <= myWorkers.Upper() && int(aToWake.size()) < myMaxAdmitted; ++anIndex)
  {
    if (myWorkers.Value(anIndex).IsWaiting)
    {
      aToWake.push_back(anIndex - myWorkers.Lower());
    }
  }
  aLock.unlock();
  for (const int anIndex : aToWake)
  {
    myWakes[size_t(anIndex)].notify_one();
  }
  return true;
}

void ThreadPool::finish(bool theToRethrow)
{
  std::exception_ptr anError;
  {
    std::unique_lock<std::mutex> aLock(myMutex);
    // Without the caller, the items are all done once a worker ran out of
    // them; with it, the caller ran out already.
    myIdle.wait(aLock, [this]() { return myNbInJob == 0 && (myIsCallerRunning || myNbDone > 0); });
    myJob = nullptr;
    myJobHold.reset();
    myIsBusy = false;
    std::swap(anError, myFirstError);
  }
  if (anError && theToRethrow)
  {
    std::rethrow_exception(anError);
  }
}

void ThreadPool::leave()
{
  std::shared_ptr<JobInterface> aHold;
  std::lock_guard<std::mutex> aLock(myMutex);
  // Workers still in the job hold it; they count for no job any more.
  myJob = nullptr;
  std::swap(aHold, myJobHold);
  myIsBusy = false;
  myNbInJob = 0;
  myFirstError = nullptr;
}

void ThreadPool::workerLoop(int theIndex)
{
  // Workers do batch work: when one wakes, it does not take the processor
  // from the thread that woke it (the reader's, which has work of its own
  // on the critical path), but waits for its turn.
  sched_param aParam{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &aParam);
  uint64_t aLastSerial = 0;
  std::unique_lock<std::mutex> aLock(myMutex);
  Worker& aWorker = myWorkers.ChangeValue(theIndex);
  std::condition_variable& aWake = myWakes[size_t(theIndex - myWorkers.Lower())];
  for (;;)
  {
    aWorker.IsWaiting = true;
    aWake.wait(aLock, [&]()
               { return myToEnd || (myJob != nullptr && myJobSerial != aLastSerial && myNbAdmitted < myMaxAdmitted); });
    aWorker.IsWaiting = false;
    if (myToEnd)
    {
      return;
    }
    aLastSerial = myJobSerial;
    ++myNbAdmitted;
    JobInterface* aJob = myJob;
    std::shared_ptr<JobInterface> aHold = myJobHold;
    ++myNbInJob;
    aLock.unlock();

    // An exception escaping a thread function ends the process: keep it for
    // the caller instead, so a fault in one job fails the import, not the program.
    OSD::SetThreadLocalSignal(OSD::SignalMode(), false);
    std::exception_ptr anError;
    runGuarded(*aJob, theIndex, anError);
    // A left job may end here, with its last holder: not under the lock.
    aHold.reset();

    aLock.lock();
    // Of a job that was left meanwhile, nobody counts this worker.
    if (myIsBusy && myJobSerial == aLastSerial)
    {
      if (anError && !myFirstError)
      {
        myFirstError = anError;
      }
      --myNbInJob;
      ++myNbDone;
      myIdle.notify_all();
    }
  }
}

Standard_Address ThreadPool::workerEntry(Standard_Address theData)
{
  Worker* aWorker = static_cast<Worker*>(theData);
  aWorker->Pool->workerLoop(aWorker->Index);
  return nullptr;
}
