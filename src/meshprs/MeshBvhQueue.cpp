#include "meshprs/MeshBvhQueue.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

namespace
{
  struct Entry
  {
    opencascade::handle<Standard_Transient> Holder;
    MeshBvhDeferrable* Set = nullptr;
  };

  class Queue
  {
  public:
    ~Queue()
    {
      {
        std::lock_guard<std::mutex> aLock(myMutex);
        myToStop = true;
        myPending.clear();
      }
      myWake.notify_all();
      if (myWorker.joinable())
      {
        myWorker.join();
      }
    }

    void Add(Entry theEntry)
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      myPending.push_back(std::move(theEntry));
    }

    // Hands the pending sets to the worker, started on the first release.
    // Nothing here allocates once the worker runs; a worker that cannot be
    // started (no address space for its stack) leaves the sets pending.
    void Release()
    {
      {
        std::lock_guard<std::mutex> aLock(myMutex);
        if (myPending.empty())
        {
          return;
        }
        if (!myWorker.joinable())
        {
          try
          {
            myWorker = std::thread([this]() { run(); });
          }
          catch (...)
          {
            return;
          }
        }
        myReleased += myPending.size();
        myReady.splice(myReady.end(), myPending);
      }
      myWake.notify_all();
    }

    // Builds on the calling thread what is still pending: the worker could
    // not be started.
    void BuildPendingHere()
    {
      std::list<Entry> aPending;
      {
        std::lock_guard<std::mutex> aLock(myMutex);
        aPending.splice(aPending.end(), myPending);
      }
      for (Entry& anEntry : aPending)
      {
        buildGuarded(anEntry);
      }
    }

    int NbPending()
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      return int(myPending.size() + myReleased);
    }

    void WaitReleased()
    {
      std::unique_lock<std::mutex> aLock(myMutex);
      myIdle.wait(aLock, [this]() { return myReleased == 0; });
    }

  private:
    // A set whose presentation went away is only held here. The sets fall
    // back to testing every polygon themselves when their build fails; this
    // is the thread's last guard, for anything else that escapes.
    static void buildGuarded(Entry& theEntry)
    {
      try
      {
        if (theEntry.Holder->GetRefCount() > 1)
        {
          theEntry.Set->BuildBvhNow();
        }
      }
      catch (...)
      {
      }
      theEntry.Holder.Nullify();
    }

    void run()
    {
      std::unique_lock<std::mutex> aLock(myMutex);
      for (;;)
      {
        myWake.wait(aLock, [this]() { return myToStop || !myReady.empty(); });
        if (myToStop)
        {
          return;
        }
        std::list<Entry> aTaken;
        aTaken.splice(aTaken.end(), myReady, myReady.begin());
        aLock.unlock();
        // At normal priority, spread over OCCT's threads: the worker starts
        // after the first frame, and until its build ends every pick tests
        // all the set's polygons (a low-priority build stretched that to
        // seconds on a loaded machine).
        buildGuarded(aTaken.front());
        aTaken.clear();
        aLock.lock();
        --myReleased;
        if (myReleased == 0)
        {
          myIdle.notify_all();
        }
      }
    }

    std::mutex myMutex;
    std::condition_variable myWake;
    std::condition_variable myIdle;
    // Lists, so that a release and the worker move entries without allocating.
    std::list<Entry> myPending;  // waiting for a release
    std::list<Entry> myReady;    // released, not yet taken by the worker
    size_t myReleased = 0;       // released and not finished
    bool myToStop = false;
    std::thread myWorker;
  };

  Queue& queue()
  {
    static Queue theQueue;
    return theQueue;
  }

  std::atomic<bool> THE_IS_DEFERRING{false};
  std::atomic<int> THE_NB_FAILED_BUILDS{0};
}

void MeshBvhQueue::SetDeferring(bool theToDefer) { THE_IS_DEFERRING = theToDefer; }

bool MeshBvhQueue::IsDeferring() { return THE_IS_DEFERRING; }

bool MeshBvhQueue::Defer(const opencascade::handle<Standard_Transient>& theSet, MeshBvhDeferrable* theDeferrable)
{
  if (theSet.IsNull() || theDeferrable == nullptr)
  {
    return false;
  }
  try
  {
    queue().Add(Entry{theSet, theDeferrable});
  }
  catch (...)
  {
    return false;
  }
  return true;
}

void MeshBvhQueue::Release() { queue().Release(); }

int MeshBvhQueue::NbPending() { return queue().NbPending(); }

void MeshBvhQueue::WaitReleased() { queue().WaitReleased(); }

void MeshBvhQueue::Settle()
{
  queue().Release();
  queue().BuildPendingHere();
  queue().WaitReleased();
}

void MeshBvhQueue::FailNextBuilds(int theCount) { THE_NB_FAILED_BUILDS = theCount > 0 ? theCount : 0; }

bool MeshBvhQueue::TakeBuildFailure()
{
  int aCount = THE_NB_FAILED_BUILDS.load();
  while (aCount > 0)
  {
    if (THE_NB_FAILED_BUILDS.compare_exchange_weak(aCount, aCount - 1))
    {
      return true;
    }
  }
  return false;
}
