#ifndef VMX_IMPORT_THREADPOOL_H
#define VMX_IMPORT_THREADPOOL_H

#include <NCollection_Array1.hxx>
#include <OSD_Thread.hxx>
#include <Standard_Transient.hxx>
#include <Standard_Type.hxx>

#include <atomic>
#include <climits>
#include <exception>
#include <mutex>

//! Fork-join runner: every worker runs the same job with its own index and the
//! job shares out the items. Not a task queue: perform() returns only after all
//! workers have ended, so the job may live on the caller's stack.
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
    Job(Functor& theFunctor, const int& theFirst, const int& theEnd)
    : myFunctor(theFunctor),
      myEnd(theEnd),
      myNext(theFirst)
    {
    }

    void Perform(int theWorkerIndex) override
    {
      for (;;)
      {
        const int anIndex = myNext.fetch_add(1);
        if (anIndex >= myEnd)
        {
          return;
        }
        myFunctor(theWorkerIndex, anIndex);
      }
    }

  private:
    Functor& myFunctor;
    const int& myEnd;
    std::atomic<int> myNext;
  };

  //! nbThreads <= 0 means one worker per logical processor.
  explicit ThreadPool(int theNbThreads = -1);
  ~ThreadPool() override;

  int NbWorkers() const { return myWorkers.Size(); }

  //! Runs functor(workerIndex, item) for every item of [theFirst, theEnd).
  //! An exception raised on a worker is rethrown here after all have joined.
  //! Not re-entrant: Standard_ProgramError while a job is running.
  template <typename Functor> void Perform(int theFirst, int theEnd, Functor& theFunctor, bool theToForceSerial = false)
  {
    // Each worker takes one index past the end before it stops: keep that in range.
    const int anEnd = theEnd > INT_MAX - NbWorkers() ? INT_MAX - NbWorkers() : theEnd;
    Job<Functor> aJob(theFunctor, theFirst, anEnd);
    perform(aJob, theToForceSerial);
  }

  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

private:
  struct Worker
  {
    OSD_Thread thread;
    ThreadPool* pool = nullptr;
    int index = 0;
    bool isRunning = false;
  };

  void perform(JobInterface& theJob, bool theToForceSerial);
  void run(JobInterface& theJob);
  void wait();
  static Standard_Address workerEntry(Standard_Address theData);
  void keepFirstError(std::exception_ptr theError);

private:
  NCollection_Array1<Worker> myWorkers;
  JobInterface* myJob = nullptr;
  std::mutex myErrorMutex;
  std::exception_ptr myFirstError;
};

DEFINE_STANDARD_HANDLE(ThreadPool, Standard_Transient)

#endif
