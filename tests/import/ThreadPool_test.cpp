#include "import/ThreadPool.h"

#include "common/TestWaits.h"

#include <gtest/gtest.h>

#include <OSD_Parallel.hxx>
#include <Standard_OutOfRange.hxx>
#include <Standard_ProgramError.hxx>

#include <algorithm>
#include <climits>
#include <functional>

#include <atomic>
#include <chrono>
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
  // Records which worker took which item and on which thread.
  struct Recorder
  {
    std::mutex mutex;
    std::vector<int> hits;
    std::vector<int> workerOfItem;
    std::set<std::thread::id> threads;
    int maxWorker = -1;

    explicit Recorder(int theNbItems)
    : hits(theNbItems, 0),
      workerOfItem(theNbItems, -1)
    {
    }

    void operator()(int theWorker, int theItem)
    {
      std::lock_guard<std::mutex> aLock(mutex);
      ++hits[theItem];
      workerOfItem[theItem] = theWorker;
      threads.insert(std::this_thread::get_id());
      maxWorker = std::max(maxWorker, theWorker);
    }
  };
} // namespace

namespace
{
  //! The processors this test process may run on.
  int allowedProcessors()
  {
    cpu_set_t aSet;
    CPU_ZERO(&aSet);
    const int aLogical = OSD_Parallel::NbLogicalProcessors();
    return sched_getaffinity(0, sizeof(aSet), &aSet) == 0 ? std::min(aLogical, CPU_COUNT(&aSet)) : aLogical;
  }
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

TEST(ThreadPool, EveryItemOnceWithValidWorkerIndices)
{
  ThreadPool aPool(4);
  Recorder aRec(1000);
  aPool.Perform(0, 1000, aRec);
  for (int anItem = 0; anItem < 1000; ++anItem)
  {
    ASSERT_EQ(1, aRec.hits[anItem]) << "item " << anItem;
    ASSERT_GE(aRec.workerOfItem[anItem], 0);
    ASSERT_LT(aRec.workerOfItem[anItem], 4);
  }
  EXPECT_FALSE(aRec.threads.count(std::this_thread::get_id()));
}

TEST(ThreadPool, SubRangeOnly)
{
  ThreadPool aPool(3);
  Recorder aRec(20);
  aPool.Perform(5, 12, aRec);
  for (int anItem = 0; anItem < 20; ++anItem)
  {
    EXPECT_EQ(anItem >= 5 && anItem < 12 ? 1 : 0, aRec.hits[anItem]) << "item " << anItem;
  }
}

TEST(ThreadPool, InlineForOneWorkerOrForcedSerial)
{
  struct Row
  {
    int workers;
    bool serial;
  };
  const Row aRows[] = {{1, false}, {4, true}};
  for (const Row& aRow : aRows)
  {
    ThreadPool aPool(aRow.workers);
    Recorder aRec(50);
    aPool.Perform(0, 50, aRec, aRow.serial);
    EXPECT_EQ(1u, aRec.threads.size());
    EXPECT_TRUE(aRec.threads.count(std::this_thread::get_id()));
    EXPECT_EQ(0, aRec.maxWorker);
    for (int aHit : aRec.hits)
    {
      EXPECT_EQ(1, aHit);
    }
  }
}

TEST(ThreadPool, EmptyOrInvertedRangeRunsNothing)
{
  ThreadPool aPool(4);
  Recorder aRec(10);
  aPool.Perform(3, 3, aRec);
  aPool.Perform(7, 2, aRec);
  for (int aHit : aRec.hits)
  {
    EXPECT_EQ(0, aHit);
  }
}

TEST(ThreadPool, PoolIsReusable)
{
  ThreadPool aPool(3);
  for (int aRound = 0; aRound < 5; ++aRound)
  {
    Recorder aRec(64);
    aPool.Perform(0, 64, aRec);
    for (int aHit : aRec.hits)
    {
      ASSERT_EQ(1, aHit) << "round " << aRound;
    }
  }
}

// An exception on a worker must reach the caller after all workers joined,
// not terminate the process.
TEST(ThreadPool, WorkerExceptionReachesCaller)
{
  ThreadPool aPool(4);
  std::atomic<int> aDone{0};
  auto aThrowOcct = [&](int, int theItem)
  {
    if (theItem == 17)
    {
      throw Standard_OutOfRange("item 17 is bad");
    }
    ++aDone;
  };
  EXPECT_THROW(aPool.Perform(0, 100, aThrowOcct), Standard_OutOfRange);
  EXPECT_GE(aDone.load(), 1);

  auto aThrowStd = [](int, int theItem)
  {
    if (theItem == 3)
    {
      throw std::runtime_error("bad");
    }
  };
  EXPECT_THROW(aPool.Perform(0, 10, aThrowStd), std::runtime_error);

  // The pool keeps working after a failed job.
  Recorder aRec(30);
  aPool.Perform(0, 30, aRec);
  for (int aHit : aRec.hits)
  {
    EXPECT_EQ(1, aHit);
  }
}

TEST(ThreadPool, NotReentrant)
{
  ThreadPool aPool(2);
  std::atomic<int> aThrown{0};
  auto anInner = [](int, int) {};
  auto anOuter = [&](int, int)
  {
    try
    {
      aPool.Perform(0, 1, anInner);
    }
    catch (const Standard_ProgramError&)
    {
      ++aThrown;
    }
  };
  aPool.Perform(0, 4, anOuter);
  EXPECT_EQ(4, aThrown.load());
}

TEST(ThreadPool, RangeEndingAtIntMaxTerminates)
{
  ThreadPool aPool(3);
  std::atomic<int> aCount{0};
  auto aFunctor = [&](int, int) { ++aCount; };
  aPool.Perform(INT_MAX - 10, INT_MAX, aFunctor);
  EXPECT_GE(aCount.load(), 1);
  EXPECT_LE(aCount.load(), 10);
}

namespace
{
  //! The kernel's id of the calling thread: unlike std::thread::id, never
  //! reused by a thread started later while the process runs.
  long kernelThreadId() { return long(::syscall(SYS_gettid)); }
} // namespace

TEST(ThreadPool, WorkerThreadsServeJobAfterJob)
{
  ThreadPool aPool(3);
  std::mutex aMutex;
  std::set<long> aThreads;
  auto aFunctor = [&](int, int)
  {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::lock_guard<std::mutex> aLock(aMutex);
    aThreads.insert(kernelThreadId());
  };
  for (int aRound = 0; aRound < 6; ++aRound)
  {
    aPool.Perform(0, 30, aFunctor);
  }
  EXPECT_LE(aThreads.size(), 3u);
  EXPECT_FALSE(aThreads.count(kernelThreadId()));
}

TEST(ThreadPool, AsyncItemsRunOnceOnWorkersAndOnTheCallerInJoin)
{
  ThreadPool aPool(3);
  Recorder aRec(300);
  {
    ThreadPool::Async<Recorder> aJob(aPool, 0, 300, aRec);
    EXPECT_EQ(aJob.CallerIndex(), 3);
    aJob.Join();
  }
  for (int anItem = 0; anItem < 300; ++anItem)
  {
    ASSERT_EQ(1, aRec.hits[size_t(anItem)]) << "item " << anItem;
    // Workers 0..2, the caller 3.
    ASSERT_GE(aRec.workerOfItem[size_t(anItem)], 0);
    ASSERT_LE(aRec.workerOfItem[size_t(anItem)], 3);
    if (aRec.workerOfItem[size_t(anItem)] == 3)
    {
      EXPECT_TRUE(aRec.threads.count(std::this_thread::get_id()));
    }
  }
}

TEST(ThreadPool, AsyncOnABusyPoolRunsOnTheCallerAlone)
{
  ThreadPool aPool(3);
  std::atomic<bool> isReleased{false};
  auto aBlocking = [&](int, int)
  {
    while (!isReleased.load())
    {
      std::this_thread::yield();
    }
  };
  ThreadPool::Async<decltype(aBlocking)> aFirst(aPool, 0, 2, aBlocking);
  Recorder aRec(20);
  {
    ThreadPool::Async<Recorder> aSecond(aPool, 0, 20, aRec);
    aSecond.Join();
  }
  EXPECT_EQ(1u, aRec.threads.size());
  EXPECT_TRUE(aRec.threads.count(std::this_thread::get_id()));
  EXPECT_EQ(3, aRec.maxWorker);
  isReleased = true;
  aFirst.Join();
}

TEST(ThreadPool, AsyncJoinRethrowsAndAnUnjoinedJobStops)
{
  ThreadPool aPool(4);
  auto aThrowing = [](int, int theItem)
  {
    if (theItem == 5)
    {
      throw Standard_OutOfRange("item 5 is bad");
    }
  };
  {
    ThreadPool::Async<decltype(aThrowing)> aJob(aPool, 0, 50, aThrowing);
    EXPECT_THROW(aJob.Join(), Standard_OutOfRange);
  }
  // Left without Join (as when the caller's own work throws): the
  // destructor stops handing out items and waits for those running.
  std::atomic<int> aNbRun{0};
  auto aSlow = [&](int, int)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++aNbRun;
  };
  {
    ThreadPool::Async<decltype(aSlow)> aJob(aPool, 0, 10000, aSlow);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const int aNbAfter = aNbRun.load();
  EXPECT_LT(aNbAfter, 10000);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(aNbAfter, aNbRun.load());
  // The pool takes the next job as usual.
  Recorder aRec(30);
  aPool.Perform(0, 30, aRec);
  for (int aHit : aRec.hits)
  {
    EXPECT_EQ(1, aHit);
  }
}

namespace
{
  //! Blocks in its first item until released; says when it is destroyed.
  struct BlockingJob
  {
    std::atomic<bool> IsEntered{false};
    std::atomic<bool> IsReleased{false};
    std::shared_ptr<std::atomic<bool>> IsDestroyed = std::make_shared<std::atomic<bool>>(false);

    ~BlockingJob() { IsDestroyed->store(true); }

    void operator()(int, int)
    {
      IsEntered = true;
      while (!IsReleased.load())
      {
        std::this_thread::yield();
      }
    }
  };

  bool waitFor(const std::function<bool()>& theCondition)
  {
    const auto aDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWaits::Ms(5000));
    while (!theCondition() && std::chrono::steady_clock::now() < aDeadline)
    {
      std::this_thread::yield();
    }
    return theCondition();
  }
} // namespace

TEST(ThreadPool, ASharedJobLeftWhileAWorkerRunsItLivesUntilThatWorkerEnds)
{
  ThreadPool aPool(2);
  std::shared_ptr<BlockingJob> aFunctor = std::make_shared<BlockingJob>();
  const std::shared_ptr<std::atomic<bool>> isDestroyed = aFunctor->IsDestroyed;
  std::shared_ptr<ThreadPool::SharedJob<BlockingJob>> aJob =
    std::make_shared<ThreadPool::SharedJob<BlockingJob>>(aFunctor, 0, 1);
  ASSERT_TRUE(aPool.StartShared(aJob));
  ASSERT_TRUE(waitFor([&]() { return aFunctor->IsEntered.load(); }));
  // Left without waiting: the pool takes the next job with the other worker.
  aPool.FinishShared(false);
  Recorder aRec(20);
  aPool.Perform(0, 20, aRec);
  for (int aHit : aRec.hits)
  {
    EXPECT_EQ(1, aHit);
  }
  // The job lives on in the worker that runs it, and ends with it.
  BlockingJob* aRunning = aFunctor.get();
  aFunctor.reset();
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
  const std::shared_ptr<Gate> aGate = std::make_shared<Gate>();
  ASSERT_TRUE(aPool.StartShared(std::make_shared<ThreadPool::SharedJob<Gate>>(aGate, 0, 2)));
  ASSERT_TRUE(waitFor([&]() { return aGate->NbEntered.load() == 2; }));
  aPool.FinishShared(false);

  const std::shared_ptr<Recorder> aRec = std::make_shared<Recorder>(2);
  ASSERT_TRUE(aPool.StartShared(std::make_shared<ThreadPool::SharedJob<Recorder>>(aRec, 0, 2)));
  aGate->IsReleased = true;
  EXPECT_TRUE(waitFor(
    [&]()
    {
      std::lock_guard<std::mutex> aLock(aRec->mutex);
      return aRec->hits[0] == 1 && aRec->hits[1] == 1;
    }));
  aPool.FinishShared(true);
}

TEST(ThreadPool, ASharedJobAdmitsAtMostTheWorkersItAsksFor)
{
  ThreadPool aPool(4);
  struct Slow
  {
    Recorder Rec{60};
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
    const std::shared_ptr<ThreadPool::SharedJob<Slow>> aJob =
      std::make_shared<ThreadPool::SharedJob<Slow>>(aSlow, 0, 60);
    ASSERT_TRUE(aPool.StartShared(aJob, aMax));
    // Time for the admitted workers to take items; the caller takes the rest.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    aJob->Perform(aPool.NbWorkers());
    aPool.FinishShared(true);
    std::set<int> aWorkers(aSlow->Rec.workerOfItem.begin(), aSlow->Rec.workerOfItem.end());
    EXPECT_FALSE(aWorkers.count(-1)) << "an item was not run";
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

// A process forked while the pool's workers wait for work has none of them:
// the pool starts its workers anew there, and its jobs run to their end as
// often as in the parent, whoever in the parent waited on its locks.
TEST(ThreadPool, AForkedChildRunsJobsOnNewWorkers)
{
  ThreadPool aPool(4);
  Recorder aWarm(8);
  aPool.Perform(0, 8, aWarm);
  // The workers are waiting for the next job now (a job ends when they left it).
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto aChild = [&aPool]()
  {
    // A pool that hangs ends the child here.
    ::alarm(unsigned(std::max(1, TestWaits::Ms(10000) / 1000)));
    for (int aJob = 0; aJob < 20; ++aJob)
    {
      Recorder aRec(64);
      aPool.Perform(0, 64, aRec);
      for (int aHit : aRec.hits)
      {
        if (aHit != 1)
        {
          std::_Exit(1);
        }
      }
    }
    std::_Exit(0);
  };
  // Forked as it is: a child started afresh would have no workers to lose.
  const std::string aStyle = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(aChild(), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, aStyle);
}
