#include "meshprs/MeshBvhQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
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

    void Release()
    {
      {
        std::lock_guard<std::mutex> aLock(myMutex);
        if (myPending.empty())
        {
          return;
        }
        myReleased += myPending.size();
        for (Entry& anEntry : myPending)
        {
          myReady.push_back(std::move(anEntry));
        }
        myPending.clear();
        if (!myWorker.joinable())
        {
          myWorker = std::thread([this]() { run(); });
        }
      }
      myWake.notify_all();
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
        Entry anEntry = std::move(myReady.front());
        myReady.pop_front();
        aLock.unlock();
        // At normal priority, spread over OCCT's threads: the worker starts
        // after the first frame, and until its build ends every pick tests
        // all the set's polygons (a low-priority build stretched that to
        // seconds on a loaded machine). A set whose presentation went away
        // is only held here.
        if (anEntry.Holder->GetRefCount() > 1)
        {
          anEntry.Set->BuildBvhNow();
        }
        anEntry.Holder.Nullify();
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
    std::deque<Entry> myPending; // waiting for a release
    std::deque<Entry> myReady;   // released, not yet taken by the worker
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
}

void MeshBvhQueue::SetDeferring(bool theToDefer) { THE_IS_DEFERRING = theToDefer; }

bool MeshBvhQueue::IsDeferring() { return THE_IS_DEFERRING; }

void MeshBvhQueue::Defer(const opencascade::handle<Standard_Transient>& theSet, MeshBvhDeferrable* theDeferrable)
{
  if (!theSet.IsNull() && theDeferrable != nullptr)
  {
    queue().Add(Entry{theSet, theDeferrable});
  }
}

void MeshBvhQueue::Release() { queue().Release(); }

int MeshBvhQueue::NbPending() { return queue().NbPending(); }

void MeshBvhQueue::WaitReleased() { queue().WaitReleased(); }

void MeshBvhQueue::Settle()
{
  queue().Release();
  queue().WaitReleased();
}
