#include "import/ThreadPool.h"

#include "common/TestWaits.h"

#include <gtest/gtest.h>

#include <OSD_Parallel.hxx>
#include <Standard_OutOfRange.hxx>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
  //! Records which worker took which item and on which thread.
  struct Recorder
  {
    std::mutex Mutex;
    std::map<int, int> Hits;
    std::map<int, int> WorkerOfItem;
    std::map<int, std::thread::id> ThreadOfItem;

    void operator()(int theWorker, int theItem)
    {
      std::lock_guard<std::mutex> aLock(Mutex);
      ++Hits[theItem];
      WorkerOfItem[theItem] = theWorker;
      ThreadOfItem[theItem] = std::this_thread::get_id();
    }

    //! Whether every item of [theFirst, theEnd) ran once and nothing else ran.
    bool IsEachOnce(int theFirst, int theEnd)
    {
      std::lock_guard<std::mutex> aLock(Mutex);
      const size_t aNb = theEnd > theFirst ? size_t(int64_t(theEnd) - theFirst) : 0;
      return Hits.size() == aNb
             && std::all_of(Hits.begin(), Hits.end(),
                            [&](const std::pair<const int, int>& theHit)
                            { return theHit.first >= theFirst && theHit.first < theEnd && theHit.second == 1; });
    }
  };

  //! The program's use of a job: opened on the pool, items run on the
  //! calling thread too, then the workers waited for. False when the pool
  //! did not open the job (the calling thread ran every item).
  template <class Functor>
  bool runJob(ThreadPool& thePool, Functor& theFunctor, int theFirst, int theEnd, int theMaxWorkers = INT_MAX)
  {
    ThreadPool::Job<Functor> aJob(theFunctor, theFirst, theEnd);
    const bool isOpen = thePool.Open(aJob, theMaxWorkers);
    aJob.Perform(thePool.NbWorkers());
    if (isOpen)
    {
      thePool.Wait();
    }
    return isOpen;
  }

  bool waitFor(const std::function<bool()>& theCondition)
  {
    const auto aDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWaits::Ms(5000));
    while (!theCondition() && std::chrono::steady_clock::now() < aDeadline)
    {
      std::this_thread::yield();
    }
    return theCondition();
  }

  //! Holds every item it is given until released.
  struct Gate
  {
    std::atomic<int> NbEntered{0};
    std::atomic<bool> IsReleased{false};

    void operator()(int, int)
    {
      ++NbEntered;
      while (!IsReleased.load())
      {
        std::this_thread::yield();
      }
    }
  };

  //! The processors this test process may run on.
  int allowedProcessors()
  {
    cpu_set_t aSet;
    CPU_ZERO(&aSet);
    const int aLogical = OSD_Parallel::NbLogicalProcessors();
    return sched_getaffinity(0, sizeof(aSet), &aSet) == 0 ? std::min(aLogical, CPU_COUNT(&aSet)) : aLogical;
  }

  //! The kernel's id of the calling thread: unlike std::thread::id, never
  //! reused by a thread started later while the process runs.
  long kernelThreadId() { return long(::syscall(SYS_gettid)); }
} // namespace

TEST(ThreadPool, WorkerCount)
{
  const int aLogical = allowedProcessors();
  struct Row
  {
    int asked;
    int expected;
  };
  const Row aRows[] = {{1, 1}, {2, 2}, {5, 5}, {0, aLogical}, {-1, aLogical}};
  for (const Row& aRow : aRows)
  {
    ThreadPool aPool(aRow.asked);
    EXPECT_EQ(aRow.expected, aPool.NbWorkers()) << "asked " << aRow.asked;
  }
  EXPECT_EQ(aLogical, ThreadPool().NbWorkers());
}

// Every item of the range runs once, on a worker (index 0..n-1) or on the
// calling thread (index n); a range that ends at INT_MAX ends too.
TEST(ThreadPool, EveryItemOfTheRangeRunsOnce)
{
  const struct
  {
    int First;
    int End;
  } aRanges[] = {{0, 1000}, {5, 12}, {3, 3}, {7, 2}, {INT_MAX - 10, INT_MAX}};
  ThreadPool aPool(4);
  for (const auto& aRange : aRanges)
  {
    SCOPED_TRACE(std::to_string(aRange.First) + ".." + std::to_string(aRange.End));
    Recorder aRec;
    EXPECT_TRUE(runJob(aPool, aRec, aRange.First, aRange.End));
    EXPECT_TRUE(aRec.IsEachOnce(aRange.First, aRange.End));
    for (const auto& aWorker : aRec.WorkerOfItem)
    {
      ASSERT_GE(aWorker.second, 0);
      ASSERT_LE(aWorker.second, 4);
      // The caller's index is the calling thread's only.
      EXPECT_EQ(aWorker.second == 4, aRec.ThreadOfItem[aWorker.first] == std::this_thread::get_id());
    }
  }
}

TEST(ThreadPool, WorkerThreadsServeJobAfterJob)
{
  ThreadPool aPool(3);
  struct Slow
  {
    std::mutex Mutex;
    std::set<long> Threads;
    void operator()(int, int)
    {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::lock_guard<std::mutex> aLock(Mutex);
      Threads.insert(kernelThreadId());
    }
  };
  Slow aSlow;
  for (int aRound = 0; aRound < 6; ++aRound)
  {
    EXPECT_TRUE(runJob(aPool, aSlow, 0, 30));
  }
  // Three workers and the calling thread, whatever the number of jobs.
  EXPECT_LE(aSlow.Threads.size(), 4u);
  EXPECT_TRUE(aSlow.Threads.count(kernelThreadId()));
}

// An exception on a worker reaches the thread that waits for the job, not
// the end of the process; the pool runs the next job as usual.
TEST(ThreadPool, AWorkerExceptionIsRethrownByWait)
{
  ThreadPool aPool(2);
  struct Throwing
  {
    std::function<void()> Throw;
    std::atomic<bool> IsThrown{false};
    void operator()(int theWorker, int)
    {
      if (theWorker < 2 && !IsThrown.exchange(true))
      {
        Throw();
      }
    }
  };
  const std::function<void()> aThrows[] = {[]() { throw Standard_OutOfRange("item is bad"); },
                                           []() { throw std::runtime_error("item is bad"); }};
  for (size_t aCase = 0; aCase < 2; ++aCase)
  {
    SCOPED_TRACE(aCase);
    Throwing aFunctor;
    aFunctor.Throw = aThrows[aCase];
    ThreadPool::Job<Throwing> aJob(aFunctor, 0, 100);
    ASSERT_TRUE(aPool.Open(aJob));
    ASSERT_TRUE(waitFor([&]() { return aFunctor.IsThrown.load(); }));
    aJob.Perform(aPool.NbWorkers());
    if (aCase == 0)
    {
      EXPECT_THROW(aPool.Wait(), Standard_OutOfRange);
    }
    else
    {
      EXPECT_THROW(aPool.Wait(), std::runtime_error);
    }
    Recorder aRec;
    EXPECT_TRUE(runJob(aPool, aRec, 0, 30));
    EXPECT_TRUE(aRec.IsEachOnce(0, 30));
  }
}

// One job at a time: a second one, from another thread or from an item of
// the first, is refused and runs on its caller alone; once the first is
// waited for, the pool opens the next.
TEST(ThreadPool, ABusyPoolRefusesASecondJob)
{
  ThreadPool aPool(3);
  Gate aGate;
  ThreadPool::Job<Gate> aFirst(aGate, 0, 1);
  ASSERT_TRUE(aPool.Open(aFirst));
  ASSERT_TRUE(waitFor([&]() { return aGate.NbEntered.load() == 1; }));
  Recorder aRec;
  EXPECT_FALSE(runJob(aPool, aRec, 0, 20));
  EXPECT_TRUE(aRec.IsEachOnce(0, 20));
  std::set<std::thread::id> aThreads;
  for (const auto& anItem : aRec.ThreadOfItem)
  {
    aThreads.insert(anItem.second);
  }
  EXPECT_EQ(aThreads, std::set<std::thread::id>{std::this_thread::get_id()});
  aGate.IsReleased = true;
  aPool.Wait();

  // From inside an item of an open job.
  struct Nested
  {
    ThreadPool* Pool;
    std::atomic<int> NbRefused{0};
    void operator()(int, int)
    {
      Recorder aRec;
      ThreadPool::Job<Recorder> anInner(aRec, 0, 1);
      NbRefused += Pool->Open(anInner) ? 0 : 1;
    }
  };
  Nested aNested;
  aNested.Pool = &aPool;
  EXPECT_TRUE(runJob(aPool, aNested, 0, 4));
  EXPECT_EQ(aNested.NbRefused.load(), 4);
}

TEST(ThreadPool, AJobAdmitsAtMostTheWorkersItAsksFor)
{
  ThreadPool aPool(4);
  struct Slow
  {
    Recorder Rec;
    void operator()(int theWorker, int theItem)
    {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      Rec(theWorker, theItem);
    }
  };
  for (const int aMax : {1, 2, 4})
  {
    SCOPED_TRACE(aMax);
    Slow aSlow;
    EXPECT_TRUE(runJob(aPool, aSlow, 0, 60, aMax));
    EXPECT_TRUE(aSlow.Rec.IsEachOnce(0, 60));
    std::set<int> aWorkers;
    for (const auto& anItem : aSlow.Rec.WorkerOfItem)
    {
      aWorkers.insert(anItem.second);
    }
    aWorkers.erase(aPool.NbWorkers());
    EXPECT_LE(aWorkers.size(), size_t(aMax));
  }
}

// A process held to two processors (a CPU set, taskset) gets two workers, not
// one per processor of the machine: more would only take turns.
TEST(ThreadPool, WorkersFollowTheProcessorsTheProcessMayUse)
{
  cpu_set_t anAllowed;
  CPU_ZERO(&anAllowed);
  ASSERT_EQ(0, sched_getaffinity(0, sizeof(anAllowed), &anAllowed));
  if (CPU_COUNT(&anAllowed) < 3)
  {
    GTEST_SKIP() << "needs three processors to hold the process to two";
  }
  cpu_set_t aTwo;
  CPU_ZERO(&aTwo);
  for (int aCpu = 0; aCpu < CPU_SETSIZE && CPU_COUNT(&aTwo) < 2; ++aCpu)
  {
    if (CPU_ISSET(aCpu, &anAllowed))
    {
      CPU_SET(aCpu, &aTwo);
    }
  }
  const auto aChild = [&aTwo]()
  {
    if (sched_setaffinity(0, sizeof(aTwo), &aTwo) != 0)
    {
      std::_Exit(100);
    }
    std::_Exit(ThreadPool(-1).NbWorkers());
  };
  EXPECT_EXIT(aChild(), ::testing::ExitedWithCode(2), "");
}

// A process forked while a pool's workers wait for work has none of them,
// and their waits stay recorded in what it copied of the pool. The parent's
// pool opens no job there; the shared pool of the child is one of its own,
// whose workers take items; and a child that ends normally does not wait
// for its parent's workers at exit.
TEST(ThreadPool, AForkedChildRunsJobsOnAPoolOfItsOwn)
{
  ThreadPool aPool(2);
  ThreadPool* aParentShared = &ThreadPool::Shared();
  // Both pools' workers wait for the next job once the job is waited for.
  Recorder aWarm, aSharedWarm;
  ASSERT_TRUE(runJob(aPool, aWarm, 0, 8));
  ASSERT_TRUE(runJob(*aParentShared, aSharedWarm, 0, 8));
  //! Items that wait until two threads are in the job at once.
  struct Pair
  {
    std::atomic<int> NbIn{0};
    std::atomic<bool> IsPaired{false};
    void operator()(int, int)
    {
      ++NbIn;
      IsPaired = IsPaired.load() || waitFor([this]() { return NbIn.load() >= 2; });
    }
  };
  const auto aChild = [&aPool, aParentShared]()
  {
    // A pool that hangs ends the child here.
    ::alarm(unsigned(std::max(1, TestWaits::Ms(10000) / 1000)));
    Recorder aRec;
    if (runJob(aPool, aRec, 0, 8) || !aRec.IsEachOnce(0, 8))
    {
      std::_Exit(1);
    }
    ThreadPool& aShared = ThreadPool::Shared();
    if (&aShared == aParentShared)
    {
      std::_Exit(2);
    }
    for (int aJob = 0; aJob < 20; ++aJob)
    {
      Pair aPair;
      if (!runJob(aShared, aPair, 0, 2) || !aPair.IsPaired.load())
      {
        std::_Exit(3);
      }
    }
    std::_Exit(0);
  };
  const auto anEndingChild = []()
  {
    ::alarm(unsigned(std::max(1, TestWaits::Ms(10000) / 1000)));
    std::exit(0);
  };
  // Forked as it is: a child started afresh would have no workers to lose.
  const std::string aStyle = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(aChild(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(anEndingChild(), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, aStyle);
}
