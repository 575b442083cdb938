#include "services/TaskManager.h"

#include "common/TaskTestSupport.h"

#include <Standard_DomainError.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace TaskTestSupport;

namespace
{
  //! Names of the tasks whose Perform has run, in order; filled on the worker.
  class PerformLog
  {
  public:
    void Add(const std::string& theName)
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      myNames.push_back(theName);
    }
    std::vector<std::string> Names() const
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      return myNames;
    }

  private:
    mutable std::mutex myMutex;
    std::vector<std::string> myNames;
  };

  //! Test task: logs its run, optionally holds until its latch opens while
  //! polling its indicator like a reader does, then runs its body.
  class TestTask : public BackgroundTask
  {
  public:
    TestTask(const std::string& theName, const Handle(ProgressIndicator)& theIndicator, PerformLog& theLog)
    : BackgroundTask(theIndicator),
      myLog(theLog)
    {
      myName = theName.c_str();
    }

    void SetExclusive(bool theIsExclusive) { myIsExclusive = theIsExclusive; }
    void HoldUntilReleased() { myToHold = true; }
    void SetBody(const std::function<TaskStatus()>& theBody) { myBody = theBody; }

    Latch Started;
    Latch Release;
    std::atomic<int> PerformCount{0};

    TaskStatus Perform() override
    {
      ++PerformCount;
      myLog.Add(Name().ToCString());
      Started.Open();
      while (myToHold && !Release.Wait(1))
      {
        if (!Indicator().IsNull() && Indicator()->UserBreak())
        {
          break;
        }
      }
      return myBody ? myBody() : TaskStatus_Done;
    }

  private:
    PerformLog& myLog;
    std::function<TaskStatus()> myBody;
    bool myToHold = false;
  };

  //! One delivered `finished` notice.
  struct Notice
  {
    std::string name;
    TaskStatus status;
    QThread* thread;
    bool wasIdle;
  };

  class TaskManagerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      App();
      myManager.reset(new TaskManager());
      myManager->start(QThread::InheritPriority);
    }

    void TearDown() override
    {
      // a failed check may leave a task held: let it go before joining the worker
      for (const QWeakPointer<BackgroundTask>& aWeak : myCreated)
      {
        if (BackgroundTaskPtr aTask = aWeak.toStrongRef())
        {
          as(aTask).Release.Open();
        }
      }
      myManager.reset();
    }

    //! Makes a task whose notices are recorded, connected the way the controller does.
    BackgroundTaskPtr makeTask(const std::string& theName, bool theHasIndicator = true)
    {
      Handle(ProgressIndicator) anIndicator = theHasIndicator ? new ProgressIndicator(-1) : nullptr;
      BackgroundTaskPtr aTask(new TestTask(theName, anIndicator, myLog));
      QObject::connect(aTask.data(), &BackgroundTask::finished, &myReceiver,
                       [this](BackgroundTaskPtr theTask, TaskStatus theStatus)
                       {
                         myNotices.push_back({theTask->Name().ToCString(), theStatus, QThread::currentThread(),
                                              myManager != nullptr && myManager->IsIdle()});
                       });
      myCreated.push_back(aTask);
      return aTask;
    }

    static TestTask& as(const BackgroundTaskPtr& theTask) { return static_cast<TestTask&>(*theTask); }

    std::vector<std::string> noticeNames() const
    {
      std::vector<std::string> aNames;
      for (const Notice& aNotice : myNotices)
      {
        aNames.push_back(aNotice.name);
      }
      return aNames;
    }

    ScopedPrinter myPrinter;
    PerformLog myLog;
    QObject myReceiver;
    std::vector<Notice> myNotices;
    std::unique_ptr<TaskManager> myManager;
    std::vector<QWeakPointer<BackgroundTask>> myCreated;
  };

  TEST_F(TaskManagerTest, RunsTasksInOrderAndDeliversEachNoticeOnceOnTheAppThread)
  {
    BackgroundTaskPtr aFirst = makeTask("first");
    as(aFirst).HoldUntilReleased();
    myManager->AddTask(aFirst);
    ASSERT_TRUE(as(aFirst).Started.Wait());
    myManager->AddTask(makeTask("second"));
    myManager->AddTask(makeTask("third"));
    EXPECT_FALSE(myManager->IsIdle());
    as(aFirst).Release.Open();

    // All three run without the event loop; their notices wait for it.
    ASSERT_TRUE(WaitUntil([&] { return myManager->IsIdle(); }));
    EXPECT_EQ(myLog.Names(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(myNotices.empty());

    ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == 3; }));
    SpinUntil([] { return false; }, 50);
    ASSERT_EQ(myNotices.size(), 3u);
    EXPECT_EQ(noticeNames(), (std::vector<std::string>{"first", "second", "third"}));
    for (const Notice& aNotice : myNotices)
    {
      EXPECT_EQ(aNotice.status, TaskStatus_Done) << aNotice.name;
      EXPECT_EQ(aNotice.thread, QCoreApplication::instance()->thread()) << aNotice.name;
    }
    EXPECT_TRUE(myNotices.back().wasIdle);
    EXPECT_EQ(as(aFirst).PerformCount.load(), 1);
  }

  TEST_F(TaskManagerTest, IdleManagerIgnoresNullTaskAndEmptyAbort)
  {
    myManager->AddTask(BackgroundTaskPtr());
    myManager->AbortAll();
    EXPECT_TRUE(myManager->IsIdle());
    EXPECT_FALSE(myManager->HasExclusiveTask());
    SpinUntil([] { return false; }, 50);
    EXPECT_TRUE(myNotices.empty());

    // the worker is still alive and serves the next task
    myManager->AddTask(makeTask("after"));
    ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == 1; }));
    EXPECT_EQ(myNotices[0].status, TaskStatus_Done);
  }

  TEST_F(TaskManagerTest, AbortAllEndsQueuedTasksInsideTheCallAndStopsTheRunningOne)
  {
    BackgroundTaskPtr aRunning = makeTask("running");
    as(aRunning).HoldUntilReleased();
    BackgroundTaskPtr aQueued1 = makeTask("queued 1");
    BackgroundTaskPtr aQueued2 = makeTask("queued 2");
    myManager->AddTask(aRunning);
    ASSERT_TRUE(as(aRunning).Started.Wait());
    myManager->AddTask(aQueued1);
    myManager->AddTask(aQueued2);

    myManager->AbortAll();
    ASSERT_EQ(myNotices.size(), 2u) << "queued tasks are reported inside the call";
    EXPECT_EQ(noticeNames(), (std::vector<std::string>{"queued 1", "queued 2"}));
    EXPECT_EQ(myNotices[0].status, TaskStatus_Aborted);
    EXPECT_EQ(myNotices[1].status, TaskStatus_Aborted);

    // the running task sees the break at its next poll, although its latch stays shut
    ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == 3; }));
    EXPECT_EQ(myNotices[2].name, "running");
    EXPECT_EQ(myNotices[2].status, TaskStatus_Aborted);
    EXPECT_EQ(myPrinter->Texts(Message_Warning), (std::vector<std::string>{"running has been aborted"}));
    EXPECT_EQ(myLog.Names(), (std::vector<std::string>{"running"}));
    EXPECT_EQ(as(aQueued1).PerformCount.load() + as(aQueued2).PerformCount.load(), 0);
  }

  TEST_F(TaskManagerTest, TaskWithoutIndicatorCannotBeAborted)
  {
    BackgroundTaskPtr aTask = makeTask("no indicator", false);
    as(aTask).HoldUntilReleased();
    myManager->AddTask(aTask);
    ASSERT_TRUE(as(aTask).Started.Wait());
    myManager->AbortAll();
    SpinUntil([] { return false; }, 50);
    EXPECT_TRUE(myNotices.empty());

    as(aTask).Release.Open();
    ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == 1; }));
    EXPECT_EQ(myNotices[0].status, TaskStatus_Done);
    EXPECT_TRUE(myPrinter->Texts(Message_Warning).empty());
  }

  TEST_F(TaskManagerTest, IndicatorBreakTurnsAnyResultIntoAbort)
  {
    BackgroundTaskPtr aTask = makeTask("reader");
    as(aTask).SetBody(
      [&]
      {
        as(aTask).Indicator()->abort();
        return TaskStatus_Failed;
      });
    myManager->AddTask(aTask);
    ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == 1; }));
    EXPECT_EQ(myNotices[0].status, TaskStatus_Aborted);
    EXPECT_EQ(myPrinter->Texts(Message_Warning), (std::vector<std::string>{"reader has been aborted"}));
  }

  TEST_F(TaskManagerTest, ExceptionFailsTheTaskAndTheWorkerGoesOn)
  {
    // The exception's own text goes to the log (gravity warning); the user
    // reads what happened in plain words.
    struct ThrowCase
    {
      const char* name;
      std::function<void()> raise;
      const char* text; // text inside the brackets of the log line; null: only the prefix is checked
      bool isMemory;    // told as memory running out
    };
    const std::vector<ThrowCase> aCases = {
      {"occt with message", [] { throw Standard_Failure("disk on fire"); }, "disk on fire", false},
      {"occt empty message", [] { throw Standard_Failure(); }, "Standard_Failure", false},
      {"occt subclass", [] { throw Standard_DomainError(); }, "Standard_DomainError", false},
      {"out of memory", [] { throw std::bad_alloc(); }, "std::bad_alloc", true},
      {"occt out of memory", [] { throw Standard_OutOfMemory("no room"); }, "no room", true},
      {"no thread", [] { throw std::system_error(EAGAIN, std::generic_category(), "thread"); }, nullptr, true},
      {"std with message", [] { throw std::runtime_error("bad header"); }, "bad header", false},
      {"foreign", [] { throw 42; }, "unknown exception", false},
      {"fault", [] { std::raise(SIGSEGV); }, nullptr, false},
    };

    std::vector<BackgroundTaskPtr> aTasks;
    for (const ThrowCase& aCase : aCases)
    {
      BackgroundTaskPtr aThrowing = makeTask(aCase.name);
      const std::function<void()> aRaise = aCase.raise;
      as(aThrowing).SetBody(
        [aRaise]
        {
          aRaise();
          return TaskStatus_Done;
        });
      aTasks.push_back(aThrowing);
      myManager->AddTask(aThrowing);
      myManager->AddTask(makeTask(std::string("after ") + aCase.name));
    }
    ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == 2 * aCases.size(); }));

    const std::vector<std::string> aFails = myPrinter->Texts(Message_Fail);
    const std::vector<std::string> aLogged = myPrinter->Texts(Message_Warning);
    ASSERT_EQ(aFails.size(), aCases.size());
    ASSERT_EQ(aLogged.size(), aCases.size());
    for (size_t aCaseIter = 0; aCaseIter < aCases.size(); ++aCaseIter)
    {
      const ThrowCase& aCase = aCases[aCaseIter];
      SCOPED_TRACE(aCase.name);
      EXPECT_EQ(myNotices[2 * aCaseIter].status, TaskStatus_Failed);
      EXPECT_EQ(myNotices[2 * aCaseIter + 1].status, TaskStatus_Done);
      EXPECT_EQ(aFails[aCaseIter], aCase.isMemory ? std::string("Not enough memory to complete ") + aCase.name
                                                  : std::string(aCase.name) + " failed (internal error)");
      const std::string aPrefix = std::string("Exception raised during ") + aCase.name + "\n[";
      if (aCase.text != nullptr)
      {
        EXPECT_EQ(aLogged[aCaseIter], aPrefix + aCase.text + "]");
      }
      else
      {
        EXPECT_EQ(aLogged[aCaseIter].compare(0, aPrefix.size(), aPrefix), 0) << aLogged[aCaseIter];
      }
      if (std::string(aCase.name) == "fault")
      {
        EXPECT_NE(aLogged[aCaseIter].find("SIGSEGV"), std::string::npos) << aLogged[aCaseIter];
      }
      EXPECT_TRUE(aTasks[aCaseIter]->Indicator()->UserBreak()) << "the failed task's indicator is aborted";
    }
  }

  TEST_F(TaskManagerTest, ExclusiveTasksAreSeenWhileQueuedOrRunning)
  {
    BackgroundTaskPtr aMass = makeTask("mass properties");
    as(aMass).SetExclusive(false);
    as(aMass).HoldUntilReleased();
    myManager->AddTask(aMass);
    ASSERT_TRUE(as(aMass).Started.Wait());
    EXPECT_FALSE(myManager->HasExclusiveTask());

    BackgroundTaskPtr anImport = makeTask("import");
    as(anImport).HoldUntilReleased();
    myManager->AddTask(anImport);
    EXPECT_TRUE(myManager->HasExclusiveTask()) << "queued, not yet running";

    as(aMass).Release.Open();
    ASSERT_TRUE(as(anImport).Started.Wait());
    EXPECT_TRUE(myManager->HasExclusiveTask()) << "running";
    as(anImport).Release.Open();
    ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == 2; }));
    EXPECT_FALSE(myManager->HasExclusiveTask());
  }

  TEST_F(TaskManagerTest, DestroyingAbortsQueuedTasksAndJoinsTheRunningOne)
  {
    BackgroundTaskPtr aRunning = makeTask("running");
    as(aRunning).HoldUntilReleased();
    BackgroundTaskPtr aQueued = makeTask("queued");
    myManager->AddTask(aRunning);
    ASSERT_TRUE(as(aRunning).Started.Wait());
    myManager->AddTask(aQueued);

    myManager.reset(); // returns only once the running task has noticed the abort

    EXPECT_TRUE(as(aRunning).Indicator()->UserBreak());
    EXPECT_EQ(as(aQueued).PerformCount.load(), 0);
    SpinUntil([] { return false; }, 100);
    ASSERT_EQ(myNotices.size(), 1u) << "the running task gets no notice";
    EXPECT_EQ(myNotices[0].name, "queued");
    EXPECT_EQ(myNotices[0].status, TaskStatus_Aborted);
    // the manager keeps no reference: the tasks go with this test's last ones
    const QWeakPointer<BackgroundTask> aWeakRunning = aRunning;
    const QWeakPointer<BackgroundTask> aWeakQueued = aQueued;
    aRunning.reset();
    aQueued.reset();
    EXPECT_TRUE(aWeakRunning.isNull());
    EXPECT_TRUE(aWeakQueued.isNull());
  }

  TEST_F(TaskManagerTest, TinyTasksFromSeveralThreadsEachRunOnce)
  {
    const int aNbThreads = 4;
    const int aNbPerThread = 100;
    std::vector<BackgroundTaskPtr> aTasks;
    for (int anIter = 0; anIter < aNbThreads * aNbPerThread; ++anIter)
    {
      aTasks.push_back(makeTask("tiny " + std::to_string(anIter), anIter % 2 == 0));
    }

    std::vector<std::thread> aThreads;
    for (int aThreadIter = 0; aThreadIter < aNbThreads; ++aThreadIter)
    {
      aThreads.emplace_back(
        [&, aThreadIter]
        {
          for (int anIter = 0; anIter < aNbPerThread; ++anIter)
          {
            myManager->AddTask(aTasks[size_t(aThreadIter * aNbPerThread + anIter)]);
            if (anIter % 10 == 0)
            {
              std::this_thread::yield(); // let the worker fall asleep between bursts
            }
          }
        });
    }
    for (std::thread& aThread : aThreads)
    {
      aThread.join();
    }

    ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == aTasks.size(); }, 10000));
    for (const BackgroundTaskPtr& aTask : aTasks)
    {
      EXPECT_EQ(as(aTask).PerformCount.load(), 1) << aTask->Name().ToCString();
    }
    EXPECT_TRUE(myManager->IsIdle());
  }
}

namespace
{
  //! A running task at an abort: one that polls its indicator as readers
  //! do, or one that never looks at it (a library reader looping on hostile
  //! data), held until the test lets it go.
  struct AbortCase
  {
    const char* name;
    bool polls;
  };

  class AbortedTaskTest : public TaskManagerTest, public ::testing::WithParamInterface<AbortCase>
  {
  protected:
    //! A running task that polls or not, as the case says.
    BackgroundTaskPtr startRunningTask()
    {
      BackgroundTaskPtr aTask = makeTask("Stuck import");
      TestTask& aTest = as(aTask);
      if (GetParam().polls)
      {
        aTest.HoldUntilReleased();
      }
      else
      {
        aTest.SetBody(
          [&aTest]()
          {
            aTest.Release.Wait(TestWaits::Ms(60000));
            return TaskStatus_Done;
          });
      }
      myManager->AddTask(aTask);
      EXPECT_TRUE(aTest.Started.Wait());
      return aTask;
    }

    void TearDown() override
    {
      TaskManager::SetUnresponsiveHandler(nullptr);
      TaskManagerTest::TearDown();
    }
  };

  // Only a task that has not ended a while after the abort is reported, once
  // however often it is aborted, and the log says which.
  TEST_P(AbortedTaskTest, OnlyATaskThatDoesNotEndIsReportedOnce)
  {
    int aNbReports = 0;
    QObject::connect(myManager.get(), &TaskManager::runningTaskUnresponsive, &myReceiver, [&]() { ++aNbReports; });
    BackgroundTaskPtr aTask = startRunningTask();
    myManager->AbortAll();
    myManager->AbortAll();

    const int aLate = TaskManager::UnresponsiveMs() + TestWaits::Ms(3000);
    if (GetParam().polls)
    {
      ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == 1; }));
      SpinUntil([] { return false; }, TaskManager::UnresponsiveMs() + 300);
      EXPECT_EQ(aNbReports, 0);
      EXPECT_EQ(myPrinter->Texts(Message_Warning), std::vector<std::string>{"Stuck import has been aborted"});
      return;
    }
    ASSERT_TRUE(SpinUntil([&] { return aNbReports > 0; }, aLate)) << "the stuck task was never reported";
    myManager->AbortAll();
    SpinUntil([] { return false; }, TaskManager::UnresponsiveMs() + 300);
    EXPECT_EQ(aNbReports, 1);
    EXPECT_EQ(myPrinter->Texts(Message_Warning),
              std::vector<std::string>{"Stuck import does not respond to the abort"});
    as(aTask).Release.Open();
    ASSERT_TRUE(SpinUntil([&] { return myNotices.size() == 1; }));
    EXPECT_EQ(myNotices[0].status, TaskStatus_Aborted);
  }

  // Destroying the manager joins a worker that ends; one that does not is
  // handed to the handler (which the program uses to end the process)
  // instead of holding the destroying thread for ever.
  TEST_P(AbortedTaskTest, DestroyingCallsTheHandlerOnlyForAWorkerThatDoesNotEnd)
  {
    BackgroundTaskPtr aTask = startRunningTask();
    TestTask& aTest = as(aTask);
    std::atomic<int> aNbCalls{0};
    TaskManager::SetUnresponsiveHandler(
      [&]()
      {
        ++aNbCalls;
        EXPECT_FALSE(aTest.Release.IsOpen()) << "called for a task that had ended";
        aTest.Release.Open(); // as the process would end, the destructor need not wait on
      });

    myManager.reset();

    EXPECT_EQ(aNbCalls.load(), GetParam().polls ? 0 : 1);
  }

  INSTANTIATE_TEST_SUITE_P(Tasks, AbortedTaskTest,
                           ::testing::Values(AbortCase{"Polls", true}, AbortCase{"NeverPolls", false}),
                           [](const ::testing::TestParamInfo<AbortCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
