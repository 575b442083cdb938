#include "import/ThreadPool.h"

#include <NCollection_Array1.hxx>
#include <OSD.hxx>
#include <OSD_Parallel.hxx>
#include <OSD_Thread.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace
{
  //! The shared pool of the process.
  std::atomic<ThreadPool*> THE_SHARED_POOL{nullptr};

  //! Ends the shared pool at exit.
  struct SharedPoolEnd
  {
    ~SharedPoolEnd() { delete THE_SHARED_POOL.exchange(nullptr); }
  };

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

struct ThreadPool::State
{
  struct Worker
  {
    OSD_Thread Thread;
    State* Owner = nullptr;
    int Index = 0;
    bool IsRunning = false;
  };

  explicit State(int theNbWorkers)
  : Workers(0, std::max(theNbWorkers, 1) - 1),
    Wakes(new std::condition_variable[size_t(Workers.Size())])
  {
    for (int anIndex = 0; anIndex < Workers.Size(); ++anIndex)
    {
      Worker& aWorker = Workers.ChangeValue(anIndex);
      aWorker.Owner = this;
      aWorker.Index = anIndex;
      aWorker.Thread.SetFunction(&State::workerEntry);
    }
  }

  //! Ends the workers, each after the item it runs.
  ~State()
  {
    {
      std::lock_guard<std::mutex> aLock(Mutex);
      ToEnd = true;
    }
    for (int anIndex = 0; anIndex < Workers.Size(); ++anIndex)
    {
      Wakes[size_t(anIndex)].notify_all();
    }
    for (int anIndex = 0; anIndex < Workers.Size(); ++anIndex)
    {
      Worker& aWorker = Workers.ChangeValue(anIndex);
      if (aWorker.IsRunning)
      {
        aWorker.Thread.Wait();
      }
    }
  }

  //! Starts the threads not running yet (one that could not start is tried
  //! again with the next job); how many run. Under Mutex.
  int startWorkers()
  {
    int aNbRunning = 0;
    for (int anIndex = 0; anIndex < Workers.Size(); ++anIndex)
    {
      Worker& aWorker = Workers.ChangeValue(anIndex);
      if (!aWorker.IsRunning)
      {
        aWorker.IsRunning = aWorker.Thread.Run(&aWorker);
      }
      aNbRunning += aWorker.IsRunning ? 1 : 0;
    }
    return aNbRunning;
  }

  void workerLoop(Worker& theWorker);

  static Standard_Address workerEntry(Standard_Address theData)
  {
    Worker* aWorker = static_cast<Worker*>(theData);
    aWorker->Owner->workerLoop(*aWorker);
    return nullptr;
  }

  NCollection_Array1<Worker> Workers;
  // Guarded by Mutex.
  std::mutex Mutex;
  //! Per worker: a job was opened for it, or the pool ends. One each, so
  //! that waking several workers never waits on a sleeper still waking.
  std::unique_ptr<std::condition_variable[]> Wakes;
  std::condition_variable Idle; //!< a worker left the job
  JobInterface* Job = nullptr;  //!< the job open to workers; null when none or closed
  bool IsBusy = false;          //!< a job was opened and is not waited for
  uint64_t JobSerial = 0;       //!< counts opened jobs, so that a worker takes each once
  int NbInJob = 0;              //!< workers running the job
  int NbAdmitted = 0;           //!< workers that took the job
  int MaxAdmitted = 0;          //!< how many may take it
  bool ToEnd = false;
  std::exception_ptr FirstError;
};

void ThreadPool::State::workerLoop(Worker& theWorker)
{
  // Workers do batch work: when one wakes, it does not take the processor
  // from the thread that woke it (the reader's, which has work of its own
  // on the critical path), but waits for its turn.
  sched_param aParam{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &aParam);
  uint64_t aLastSerial = 0;
  std::unique_lock<std::mutex> aLock(Mutex);
  std::condition_variable& aWake = Wakes[size_t(theWorker.Index)];
  for (;;)
  {
    aWake.wait(aLock,
               [&]() { return ToEnd || (Job != nullptr && JobSerial != aLastSerial && NbAdmitted < MaxAdmitted); });
    if (ToEnd)
    {
      return;
    }
    aLastSerial = JobSerial;
    ++NbAdmitted;
    JobInterface* aJob = Job;
    ++NbInJob;
    aLock.unlock();

    // An exception escaping a thread function ends the process: keep it for
    // the caller instead, so a fault in one job fails the import, not the program.
    OSD::SetThreadLocalSignal(OSD::SignalMode(), false);
    std::exception_ptr anError;
    runGuarded(*aJob, theWorker.Index, anError);

    aLock.lock();
    if (anError && !FirstError)
    {
      FirstError = anError;
    }
    --NbInJob;
    Idle.notify_all();
  }
}

ThreadPool::ThreadPool(int theNbThreads)
: myProcess(::getpid())
{
  const int aNb = theNbThreads > 0 ? theNbThreads : usableProcessors();
  myNbWorkers = aNb >= 2 ? aNb : 1;
  myState.reset(new State(myNbWorkers));
}

ThreadPool::~ThreadPool()
{
  if (!isOwnProcess())
  {
    // In a forked child the threads are the parent's, and a lock or a wait
    // one of them held stays recorded: nothing of them is touched (ending
    // or destroying them could wait for ever); the process's end frees it.
    (void)myState.release();
  }
}

bool ThreadPool::isOwnProcess() const { return myProcess == ::getpid(); }

ThreadPool& ThreadPool::Shared()
{
  static SharedPoolEnd THE_END;
  ThreadPool* aPool = THE_SHARED_POOL.load();
  while (aPool == nullptr || !aPool->isOwnProcess())
  {
    // The first call, or the first in a forked child: the child makes a
    // pool of its own and leaves its parent's alone.
    std::unique_ptr<ThreadPool> aNew(new ThreadPool(-1));
    if (THE_SHARED_POOL.compare_exchange_strong(aPool, aNew.get()))
    {
      aPool = aNew.release();
    }
  }
  return *aPool;
}

bool ThreadPool::Open(JobInterface& theJob, int theMaxWorkers)
{
  if (!isOwnProcess())
  {
    return false;
  }
  State& aState = *myState;
  std::unique_lock<std::mutex> aLock(aState.Mutex);
  if (aState.IsBusy)
  {
    return false;
  }
  const int aNbRunning = aState.startWorkers();
  if (aNbRunning == 0)
  {
    return false;
  }
  aState.IsBusy = true;
  aState.Job = &theJob;
  ++aState.JobSerial;
  aState.NbInJob = 0;
  aState.NbAdmitted = 0;
  aState.MaxAdmitted = std::max(1, std::min(theMaxWorkers, aNbRunning));
  aState.FirstError = nullptr;
  // Every wake-up costs this thread a call to the system: only as many
  // running workers as the job admits are woken. Each waits for a job by
  // now, or is starting and looks for one before it waits.
  std::vector<int> aToWake;
  aToWake.reserve(size_t(aState.MaxAdmitted));
  for (int anIndex = 0; anIndex < aState.Workers.Size() && int(aToWake.size()) < aState.MaxAdmitted; ++anIndex)
  {
    if (aState.Workers.Value(anIndex).IsRunning)
    {
      aToWake.push_back(anIndex);
    }
  }
  aLock.unlock();
  for (const int anIndex : aToWake)
  {
    aState.Wakes[size_t(anIndex)].notify_one();
  }
  return true;
}

void ThreadPool::Wait()
{
  State& aState = *myState;
  std::exception_ptr anError;
  {
    std::unique_lock<std::mutex> aLock(aState.Mutex);
    aState.Job = nullptr;
    aState.Idle.wait(aLock, [&aState]() { return aState.NbInJob == 0; });
    aState.IsBusy = false;
    std::swap(anError, aState.FirstError);
  }
  if (anError)
  {
    std::rethrow_exception(anError);
  }
}
