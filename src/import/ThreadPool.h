#ifndef VMX_IMPORT_THREADPOOL_H
#define VMX_IMPORT_THREADPOOL_H

#include <NCollection_Array1.hxx>
#include <OSD_Thread.hxx>
#include <Standard_Transient.hxx>
#include <Standard_Type.hxx>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

//! Fork-join runner: every worker runs the same job with its own index and the
//! job shares out the items. Not a task queue: a job ends before the call that
//! ran it returns, so the job may live on the caller's stack.
//!
//! The worker threads start with the first job and wait for the next one
//! until the pool is destroyed: a job costs a wake-up, not a thread start
//! (which, with the fresh stack's page faults, costs a small job more than
//! its work).
class ThreadPool : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(ThreadPool, Standard_Transient)
public:
  //! One job for all workers; called with the worker index 0..n-1.
  class JobInterface
  {
  public:
    virtual void Perform(int theWorkerIndex) = 0;

  protected:
    ~JobInterface() = default;
  };

  //! Hands out the items of [first, end) one at a time, in increasing order.
  template <typename Functor> class Job : public JobInterface
  {
  public:
    Job(Functor& theFunctor, int theFirst, int theEnd)
    : myFunctor(theFunctor),
      myEnd(theEnd),
      myNext(theFirst)
    {
    }

    void Perform(int theWorkerIndex) override
    {
      while (!myIsStopped.load(std::memory_order_relaxed))
      {
        const int anIndex = myNext.fetch_add(1);
        if (anIndex >= myEnd)
        {
          return;
        }
        myFunctor(theWorkerIndex, anIndex);
      }
    }

    //! No item is handed out any more; items already taken run to their end.
    void Stop() { myIsStopped = true; }

  private:
    Functor& myFunctor;
    int myEnd;
    std::atomic<int> myNext;
    std::atomic<bool> myIsStopped{false};
  };

  //! A job that owns its functor, for StartShared: the workers hold it, so
  //! that it lives as long as one of them still runs an item.
  template <typename Functor> class SharedJob final : public JobInterface
  {
  public:
    SharedJob(const std::shared_ptr<Functor>& theFunctor, int theFirst, int theEnd)
    : myFunctor(theFunctor),
      myJob(*theFunctor, theFirst, theEnd)
    {
    }

    void Perform(int theWorkerIndex) override { myJob.Perform(theWorkerIndex); }

    //! No item is handed out any more; items already taken run to their end.
    void Stop() { myJob.Stop(); }

  private:
    std::shared_ptr<Functor> myFunctor;
    Job<Functor> myJob;
  };

  //! A job that the workers run while the thread that started it goes on
  //! with other work; Join then runs on that thread what no worker has
  //! taken. When the pool runs another job already (or has no worker), every
  //! item waits for Join. The destructor joins (without rethrowing): a job
  //! never outlives the frame that started it.
  template <typename Functor> class Async
  {
  public:
    Async(ThreadPool& thePool, int theFirst, int theEnd, Functor& theFunctor)
    : myPool(thePool),
      myJob(theFunctor, theFirst, thePool.lastSafeEnd(theEnd))
    {
      myIsStarted = myPool.start(myJob, false);
    }

    ~Async()
    {
      if (!myIsJoined)
      {
        myJob.Stop();
        finish(false);
      }
    }

    Async(const Async&) = delete;
    Async& operator=(const Async&) = delete;

    //! The worker index under which Join runs items on the calling thread.
    int CallerIndex() const { return myPool.NbWorkers(); }

    //! Runs the items left on the calling thread, waits for those that
    //! workers took, and rethrows the first exception a worker raised.
    void Join()
    {
      try
      {
        myJob.Perform(CallerIndex());
      }
      catch (...)
      {
        myJob.Stop();
        finish(false);
        throw;
      }
      finish(true);
    }

    //! No item is handed out any more; those running end as usual.
    void Stop() { myJob.Stop(); }

  private:
    void finish(bool theToRethrow)
    {
      myIsJoined = true;
      if (myIsStarted)
      {
        myIsStarted = false;
        myPool.finish(theToRethrow);
      }
    }

    ThreadPool& myPool;
    Job<Functor> myJob;
    bool myIsStarted = false;
    bool myIsJoined = false;
  };

  //! nbThreads <= 0 means one worker per processor the process may run on.
  explicit ThreadPool(int theNbThreads = -1);
  //! Ends the workers; none may be running a job.
  ~ThreadPool() override;

  int NbWorkers() const { return myWorkers.Size(); }

  //! The pool of the process, one worker per processor it may run on, made at the
  //! first call and ended at exit. Readers share it so that their threads
  //! outlive a file; a reader that finds it busy runs its items itself.
  static ThreadPool& Shared();

  //! Opens a job that the workers share (they hold it while they run it)
  //! to at most theMaxWorkers of them, and returns; the caller may run its
  //! items too, as worker NbWorkers(). False, with nothing started, when
  //! another job is open or no worker thread runs. Each successful call is
  //! followed by one FinishShared.
  bool StartShared(const std::shared_ptr<JobInterface>& theJob, int theMaxWorkers = INT_MAX)
  {
    return start(theJob, theMaxWorkers);
  }

  //! Closes the shared job to workers that have not come to it yet. With
  //! theToWait, waits for the items workers are running and rethrows the
  //! first exception one raised (unless not theToRethrow); otherwise returns
  //! at once, leaving those items to end on their own (nothing waits for
  //! them, nothing of theirs is rethrown), which the job must expect.
  void FinishShared(bool theToWait, bool theToRethrow = true) { theToWait ? finish(theToRethrow) : leave(); }

  //! Runs functor(workerIndex, item) for every item of [theFirst, theEnd) on
  //! the workers (never on the calling thread, unless forced serial or no
  //! worker thread can start) and returns when all are done. An exception
  //! raised on a worker is rethrown here after all have left the job.
  //! Not re-entrant: Standard_ProgramError while a job is running.
  template <typename Functor> void Perform(int theFirst, int theEnd, Functor& theFunctor, bool theToForceSerial = false)
  {
    Job<Functor> aJob(theFunctor, theFirst, lastSafeEnd(theEnd));
    if (myWorkers.Size() < 2 || theToForceSerial || !start(aJob, true))
    {
      aJob.Perform(0);
      return;
    }
    finish(true);
  }

  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

private:
  //! theEnd, or less near INT_MAX: each worker and the caller take one
  //! index past the end before they stop, and that index must not overflow.
  int lastSafeEnd(int theEnd) const { return std::min(theEnd, INT_MAX - NbWorkers() - 1); }

  struct Worker
  {
    OSD_Thread Thread;
    ThreadPool* Pool = nullptr;
    int Index = 0;
    bool IsRunning = false;
    bool IsWaiting = false; //!< waits for a job, under myMutex
  };

  //! Opens the job to the workers and wakes them. False when no worker
  //! thread runs (the caller runs the job); when another job is open, false,
  //! or Standard_ProgramError if theToThrowIfBusy.
  bool start(JobInterface& theJob, bool theToThrowIfBusy);
  //! The same for a job the workers hold, open to theMaxWorkers of them.
  bool start(const std::shared_ptr<JobInterface>& theJob, int theMaxWorkers);
  bool start(JobInterface& theJob, const std::shared_ptr<JobInterface>& theHold, bool theToThrowIfBusy,
             int theMaxWorkers);
  //! Closes the job to workers that have not come to it yet, waits for
  //! those inside it (for all items, when the caller runs none: Perform),
  //! and rethrows the first exception of a worker if asked.
  void finish(bool theToRethrow);
  //! Closes the job without waiting for the workers in it.
  void leave();
  //! In a process forked since the workers started: the pool as new,
  //! without threads (they were the parent's). Called by the one thread a
  //! forked child starts with, before the pool's lock.
  void renewAfterFork();
  void workerLoop(int theIndex);
  static Standard_Address workerEntry(Standard_Address theData);

private:
  NCollection_Array1<Worker> myWorkers;
  // Guarded by myMutex.
  std::mutex myMutex;
  //! Per worker: a job was opened for it, or the pool ends. One each, so
  //! that waking several workers never waits on a sleeper still waking.
  std::unique_ptr<std::condition_variable[]> myWakes;
  std::condition_variable myIdle;          //!< a worker left the job
  JobInterface* myJob = nullptr;           //!< the open job; null when none or closed
  std::shared_ptr<JobInterface> myJobHold; //!< the open job when workers hold it
  bool myIsBusy = false;                   //!< a job was started and is not finished
  bool myIsCallerRunning = false;          //!< the starter runs items too (Async)
  uint64_t myJobSerial = 0;                //!< counts started jobs, so a worker takes each once
  int myNbInJob = 0;                       //!< workers running the open job (not a left one)
  int myNbDone = 0;                        //!< workers that ran out of items in this job
  int myNbAdmitted = 0;                    //!< workers that took the open job
  int myMaxAdmitted = 0;                   //!< how many may take it
  bool myToEnd = false;
  int myForkGeneration = 0; //!< the process's when the threads started
  std::exception_ptr myFirstError;
};

DEFINE_STANDARD_HANDLE(ThreadPool, Standard_Transient)

#endif
