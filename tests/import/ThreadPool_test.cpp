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
  bool runJob(ThreadPool& thePool, const std::shared_ptr<Functor>& theFunctor, int theFirst, int theEnd,
              int theMaxWorkers = INT_MAX)
  {
    const auto aJob = std::make_shared<ThreadPool::Job<Functor>>(theFunctor, theFirst, theEnd);
    const bool isOpen = thePool.Open(aJob, theMaxWorkers);
    aJob->Perform(thePool.NbWorkers());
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

  //! Holds every item it is given until released; says when it is destroyed.
  struct Gate
  {
    std::atomic<int> NbEntered{0};
    std::atomic<bool> IsReleased{false};
    std::shared_ptr<std::atomic<bool>> IsDestroyed = std::make_shared<std::atomic<bool>>(false);

    ~Gate() { IsDestroyed->store(true); }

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
    const auto aRec = std::make_shared<Recorder>();
    EXPECT_TRUE(runJob(aPool, aRec, aRange.First, aRange.End));
    EXPECT_TRUE(aRec->IsEachOnce(aRange.First, aRange.End));
    for (const auto& aWorker : aRec->WorkerOfItem)
    {
      ASSERT_GE(aWorker.second, 0);
      ASSERT_LE(aWorker.second, 4);
      // The caller's index is the calling thread's only.
      EXPECT_EQ(aWorker.second == 4, aRec->ThreadOfItem[aWorker.first] == std::this_thread::get_id());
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
  const auto aSlow = std::make_shared<Slow>();
  for (int aRound = 0; aRound < 6; ++aRound)
  {
    EXPECT_TRUE(runJob(aPool, aSlow, 0, 30));
  }
  // Three workers and the calling thread, whatever the number of jobs.
  EXPECT_LE(aSlow->Threads.size(), 4u);
  EXPECT_TRUE(aSlow->Threads.count(kernelThreadId()));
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
    const auto aFunctor = std::make_shared<Throwing>();
    aFunctor->Throw = aThrows[aCase];
    const auto aJob = std::make_shared<ThreadPool::Job<Throwing>>(aFunctor, 0, 100);
    ASSERT_TRUE(aPool.Open(aJob));
    ASSERT_TRUE(waitFor([&]() { return aFunctor->IsThrown.load(); }));
    aJob->Perform(aPool.NbWorkers());
    if (aCase == 0)
    {
      EXPECT_THROW(aPool.Wait(), Standard_OutOfRange);
    }
    else
    {
      EXPECT_THROW(aPool.Wait(), std::runtime_error);
    }
    const auto aRec = std::make_shared<Recorder>();
    EXPECT_TRUE(runJob(aPool, aRec, 0, 30));
    EXPECT_TRUE(aRec->IsEachOnce(0, 30));
  }
}

// One job at a time: a second one, from another thread or from an item of
// the first, is refused and runs on its caller alone; once the first is
// waited for or left, the pool opens the next.
TEST(ThreadPool, ABusyPoolRefusesASecondJob)
{
  ThreadPool aPool(3);
  const auto aGate = std::make_shared<Gate>();
  const auto aFirst = std::make_shared<ThreadPool::Job<Gate>>(aGate, 0, 1);
  ASSERT_TRUE(aPool.Open(aFirst));
  ASSERT_TRUE(waitFor([&]() { return aGate->NbEntered.load() == 1; }));
  const auto aRec = std::make_shared<Recorder>();
  EXPECT_FALSE(runJob(aPool, aRec, 0, 20));
  EXPECT_TRUE(aRec->IsEachOnce(0, 20));
  std::set<std::thread::id> aThreads;
  for (const auto& anItem : aRec->ThreadOfItem)
  {
    aThreads.insert(anItem.second);
  }
  EXPECT_EQ(aThreads, std::set<std::thread::id>{std::this_thread::get_id()});
  aGate->IsReleased = true;
  aPool.Wait();

  // From inside an item of an open job.
  struct Nested
  {
    ThreadPool* Pool;
    std::atomic<int> NbRefused{0};
    void operator()(int, int)
    {
      const auto anInner = std::make_shared<ThreadPool::Job<Recorder>>(std::make_shared<Recorder>(), 0, 1);
      NbRefused += Pool->Open(anInner) ? 0 : 1;
    }
  };
  const auto aNested = std::make_shared<Nested>();
  aNested->Pool = &aPool;
  EXPECT_TRUE(runJob(aPool, aNested, 0, 4));
  EXPECT_EQ(aNested->NbRefused.load(), 4);
}

TEST(ThreadPool, ALeftJobLivesUntilTheWorkerInItEnds)
{
  ThreadPool aPool(2);
  std::shared_ptr<Gate> aGate = std::make_shared<Gate>();
  const std::shared_ptr<std::atomic<bool>> isDestroyed = aGate->IsDestroyed;
  std::shared_ptr<ThreadPool::Job<Gate>> aJob = std::make_shared<ThreadPool::Job<Gate>>(aGate, 0, 1);
  ASSERT_TRUE(aPool.Open(aJob));
  ASSERT_TRUE(waitFor([&]() { return aGate->NbEntered.load() == 1; }));
  // Left without waiting: the pool takes the next job with the other worker.
  aPool.Leave();
  const auto aRec = std::make_shared<Recorder>();
  EXPECT_TRUE(runJob(aPool, aRec, 0, 20));
  EXPECT_TRUE(aRec->IsEachOnce(0, 20));
  // The job lives on in the worker that runs it, and ends with it.
  Gate* aRunning = aGate.get();
  aGate.reset();
  aJob.reset();
  EXPECT_FALSE(isDestroyed->load());
  aRunning->IsReleased = true;
  EXPECT_TRUE(waitFor([&]() { return isDestroyed->load(); }));
}

// Only waiting workers are woken for a job: one still in a left job must
// take the next job when it comes back, or that job waits for ever.
TEST(ThreadPool, WorkersInALeftJobTakeTheNextJobWhenTheyComeBack)
{
  ThreadPool aPool(2);
  const std::shared_ptr<Gate> aGate = std::make_shared<Gate>();
  ASSERT_TRUE(aPool.Open(std::make_shared<ThreadPool::Job<Gate>>(aGate, 0, 2)));
  ASSERT_TRUE(waitFor([&]() { return aGate->NbEntered.load() == 2; }));
  aPool.Leave();

  const std::shared_ptr<Recorder> aRec = std::make_shared<Recorder>();
  ASSERT_TRUE(aPool.Open(std::make_shared<ThreadPool::Job<Recorder>>(aRec, 0, 2)));
  aGate->IsReleased = true;
  EXPECT_TRUE(waitFor([&]() { return aRec->IsEachOnce(0, 2); }));
  aPool.Wait();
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
    const std::shared_ptr<Slow> aSlow = std::make_shared<Slow>();
    EXPECT_TRUE(runJob(aPool, aSlow, 0, 60, aMax));
    EXPECT_TRUE(aSlow->Rec.IsEachOnce(0, 60));
    std::set<int> aWorkers;
    for (const auto& anItem : aSlow->Rec.WorkerOfItem)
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
  ASSERT_TRUE(runJob(aPool, std::make_shared<Recorder>(), 0, 8));
  ASSERT_TRUE(runJob(*aParentShared, std::make_shared<Recorder>(), 0, 8));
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
    const auto aRec = std::make_shared<Recorder>();
    if (runJob(aPool, aRec, 0, 8) || !aRec->IsEachOnce(0, 8))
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
      const auto aPair = std::make_shared<Pair>();
      if (!runJob(aShared, aPair, 0, 2) || !aPair->IsPaired.load())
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
