#ifndef VMX_IMPORT_THREADPOOL_H
#define VMX_IMPORT_THREADPOOL_H

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>

#include <sys/types.h>

//! Lasting worker threads for the JT reader's jobs. A job is a range of
//! items that the thread which opened it and the workers it admits take one
//! at a time; the opener waits for the workers before the job ends.
//!
//! The threads start with the first job and wait for the next one until the
//! pool ends: a job costs a wake-up, not a thread start (which, with the
//! fresh stack's page faults, costs a small job more than its work).
//!
//! A pool serves the process that made it: a forked child has none of its
//! parent's threads. There a pool opens no job (the opener runs them all),
//! and Shared() makes the child a pool of its own.
class ThreadPool
{
public:
  //! What the workers run, with their index 0..NbWorkers()-1.
  class JobInterface
  {
  public:
    virtual void Perform(int theWorkerIndex) = 0;

  protected:
    ~JobInterface() = default;
  };

  //! Hands out the items of [first, end) of a functor, one at a time in
  //! increasing order: functor(workerIndex, item).
  template <typename Functor> class Job final : public JobInterface
  {
  public:
    Job(Functor& theFunctor, int theFirst, int theEnd)
    : myFunctor(theFunctor),
      myNext(theFirst),
      myEnd(theEnd)
    {
    }

    //! Runs items until none is left or the job is stopped.
    void Perform(int theWorkerIndex) override
    {
      while (!myIsStopped.load(std::memory_order_relaxed))
      {
        // 64 bits: the index each thread takes past the end of a range
        // that ends at INT_MAX does not overflow.
        const int64_t anIndex = myNext.fetch_add(1);
        if (anIndex >= myEnd)
        {
          return;
        }
        myFunctor(theWorkerIndex, int(anIndex));
      }
    }

    //! No item is handed out any more; items already taken run to their end.
    void Stop() { myIsStopped = true; }

  private:
    Functor& myFunctor;
    std::atomic<int64_t> myNext;
    int64_t myEnd;
    std::atomic<bool> myIsStopped{false};
  };

  //! nbThreads <= 0 means one worker per processor the process may run on.
  explicit ThreadPool(int theNbThreads = -1);
  //! Ends the workers; no job may be open.
  ~ThreadPool();

  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int NbWorkers() const { return myNbWorkers; }

  //! The pool of the process, one worker per processor it may run on, made at
  //! the first call and ended at exit. Readers share it, so that its threads
  //! outlive a file; a reader that finds it busy runs its items itself.
  static ThreadPool& Shared();

  //! Opens theJob to at most theMaxWorkers workers and returns; the caller
  //! runs items too, as worker NbWorkers(). False, with nothing opened, when
  //! a job is open already, no worker thread runs, or the pool belongs to
  //! another process. Every opened job is closed by Wait, before it ends.
  bool Open(JobInterface& theJob, int theMaxWorkers = INT_MAX);

  //! Closes the open job to workers that have not come to it yet, waits for
  //! the items the others run, and rethrows the first exception one raised.
  void Wait();

private:
  //! The threads, their lock and the open job.
  struct State;

  //! Whether the pool was made by this process.
  bool isOwnProcess() const;

private:
  std::unique_ptr<State> myState;
  int myNbWorkers;
  pid_t myProcess; //!< the process that made the pool
};

#endif
