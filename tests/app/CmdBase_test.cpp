#include "app/CmdBase.h"
#include "app/Corvisto.h"

#include "common/TaskTestSupport.h"
#include "support/AppTestEnvironment.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Standard_DomainError.hxx>
#include <Standard_Failure.hxx>

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
  //! Keeps the texts of the Fail messages sent while it is attached.
  class FailRecorder : public Message_Printer
  {
  public:
    std::vector<std::string> Texts() const
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      return myTexts;
    }

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override
    {
      if (theGravity == Message_Fail)
      {
        std::lock_guard<std::mutex> aLock(myMutex);
        myTexts.emplace_back(theString.ToCString());
      }
    }

  private:
    mutable std::mutex myMutex;
    mutable std::vector<std::string> myTexts;
  };

  //! Attaches a FailRecorder to the default messenger for its lifetime.
  class ScopedRecorder
  {
  public:
    ScopedRecorder()
    : myRecorder(new FailRecorder())
    {
      Message::DefaultMessenger()->AddPrinter(myRecorder);
    }
    ~ScopedRecorder() { Message::DefaultMessenger()->RemovePrinter(myRecorder); }
    std::vector<std::string> Texts() const { return myRecorder->Texts(); }

  private:
    opencascade::handle<FailRecorder> myRecorder;
  };

  class TestCommand;
  typedef std::function<CmdResult(TestCommand&)> Work;

  //! A command doing whatever the test gives it; no controller, only its mutex.
  class TestCommand : public CmdBase
  {
    DEFINE_STANDARD_RTTIEXT(TestCommand, CmdBase)
  public:
    TestCommand(QRecursiveMutex* theMutex, const Work& theWork)
    : CmdBase(nullptr, theMutex),
      myWork(theWork)
    {
    }

    //! The locking helper, for the test's work.
    CmdResult Locked(const std::function<CmdResult()>& theWork) { return performLocked(theWork); }

  protected:
    CmdResult perform() override { return myWork(*this); }

  private:
    Work myWork;
  };

  //! A command class that declares no OCCT type of its own.
  class TestCommandWithoutOwnType : public TestCommand
  {
  public:
    using TestCommand::TestCommand;
  };

  //! Null, read at run time: the compiler cannot drop the faulting store
  //! below as undefined behaviour.
  volatile int* volatile THE_NULL = nullptr;

  //! A real access fault, not a raised signal (the undefined-behaviour
  //! checker would stop the program at the store before it faults; not
  //! inlined, where the checker would come back with the caller's code).
  __attribute__((noinline, no_sanitize("null"))) CmdResult touchNull()
  {
    volatile int* aTarget = THE_NULL;
    *aTarget = 1;
    return CmdResult_Done;
  }

  struct CommandCase
  {
    const char* Name;
    bool HasOwnType;
    Work Perform;
    CmdResult Result;
    const char* Message; //!< expected Fail text; null: no message
    bool IsPrefix;       //!< the message only starts with the text (OCCT's fault text follows)
  };

  const CommandCase THE_CASES[] = {
    {"Done", true, [](TestCommand&) { return CmdResult_Done; }, CmdResult_Done, nullptr, false},
    {"Refused", true, [](TestCommand&) { return CmdResult_Fail; }, CmdResult_Fail, nullptr, false},
    {"LockedWorkDone", true, [](TestCommand& theCmd) { return theCmd.Locked([] { return CmdResult_Done; }); },
     CmdResult_Done, nullptr, false},
    {"OcctFailure", true, [](TestCommand&) -> CmdResult { throw Standard_Failure("boom"); }, CmdResult_Fail,
     "Exception raised within TestCommand\n[boom]", false},
    {"OcctFailureWithoutText", true, [](TestCommand&) -> CmdResult { throw Standard_DomainError(); }, CmdResult_Fail,
     "Exception raised within TestCommand\n[Standard_DomainError]", false},
    {"OcctFailureInsideLock", true,
     [](TestCommand& theCmd) { return theCmd.Locked([]() -> CmdResult { throw Standard_DomainError("locked"); }); },
     CmdResult_Fail, "Exception raised within TestCommand\n[locked]", false},
    {"StandardException", true, [](TestCommand&) -> CmdResult { throw std::runtime_error("bad input"); },
     CmdResult_Fail, "Exception raised within TestCommand\n[bad input]", false},
    {"OutOfMemory", true, [](TestCommand&) -> CmdResult { throw std::bad_alloc(); }, CmdResult_Fail,
     "Exception raised within TestCommand\n[std::bad_alloc]", false},
    {"FaultInsideLock", true, [](TestCommand& theCmd) { return theCmd.Locked(touchNull); }, CmdResult_Fail,
     "Exception raised within TestCommand\n[", true},
    {"FaultOutsideLock", true, [](TestCommand&) { return touchNull(); }, CmdResult_Fail,
     "Exception raised within TestCommand\n[", true},
    {"SubclassWithoutOwnType", false, [](TestCommand&) -> CmdResult { throw Standard_Failure("inherited"); },
     CmdResult_Fail, "Exception raised within TestCommand\n[inherited]", false},
  };

  class CmdBasePerform : public ::testing::TestWithParam<CommandCase>
  {
  };
}

IMPLEMENT_STANDARD_RTTIEXT(TestCommand, CmdBase)

// Whatever escapes a command is logged once at Fail and reported as 1, and
// the controller mutex is free afterwards.
TEST_P(CmdBasePerform, ResultMessageAndFreeMutex)
{
  const CommandCase& aCase = GetParam();
  QRecursiveMutex aMutex;
  const opencascade::handle<TestCommand> aCommand =
    aCase.HasOwnType ? new TestCommand(&aMutex, aCase.Perform) : new TestCommandWithoutOwnType(&aMutex, aCase.Perform);
  ScopedRecorder aRecorder;

  EXPECT_EQ(aCase.Result, aCommand->Perform());

  const std::vector<std::string> aTexts = aRecorder.Texts();
  if (aCase.Message == nullptr)
  {
    EXPECT_TRUE(aTexts.empty());
  }
  else
  {
    ASSERT_EQ(1u, aTexts.size());
    if (aCase.IsPrefix)
    {
      EXPECT_EQ(0u, aTexts[0].rfind(aCase.Message, 0)) << aTexts[0];
      EXPECT_GT(aTexts[0].size(), std::string(aCase.Message).size() + 1) << "no message inside the brackets";
      EXPECT_EQ(']', aTexts[0].back());
    }
    else
    {
      EXPECT_EQ(aCase.Message, aTexts[0]);
    }
  }
  EXPECT_TRUE(TaskTestSupport::IsFreeForOtherThreads(aMutex));
}

INSTANTIATE_TEST_SUITE_P(Cases, CmdBasePerform, ::testing::ValuesIn(THE_CASES),
                         [](const ::testing::TestParamInfo<CommandCase>& theInfo)
                         { return std::string(theInfo.param.Name); });

// A fault does not leave the thread unable to catch the next one.
TEST(CmdBase, RepeatedFaultsAreEachCaught)
{
  QRecursiveMutex aMutex;
  const opencascade::handle<TestCommand> aCommand =
    new TestCommand(&aMutex, [](TestCommand& theCmd) { return theCmd.Locked(touchNull); });
  ScopedRecorder aRecorder;
  for (int aRound = 0; aRound < 3; ++aRound)
  {
    EXPECT_EQ(CmdResult_Fail, aCommand->Perform());
  }
  EXPECT_EQ(3u, aRecorder.Texts().size());
  EXPECT_TRUE(TaskTestSupport::IsFreeForOtherThreads(aMutex));
}

// Commands are performed from code that already holds the controller mutex
// (option changes, the render hook): the helper locks again without blocking,
// on the GUI thread as on any other.
TEST(CmdBase, PerformWhileHoldingControllerMutex)
{
  // Shared with the worker, which may outlive the test if it deadlocks.
  const auto aMutex = std::make_shared<QRecursiveMutex>();
  const opencascade::handle<TestCommand> aCommand =
    new TestCommand(aMutex.get(), [](TestCommand& theCmd) { return theCmd.Locked([] { return CmdResult_Done; }); });
  {
    QMutexLocker aHeld(aMutex.get());
    EXPECT_EQ(CmdResult_Done, aCommand->Perform());
  }

  // On a thread of its own; a deadlock shows as a time-out, not a hang.
  auto aResult = std::make_shared<std::promise<CmdResult>>();
  std::future<CmdResult> aFuture = aResult->get_future();
  std::thread aWorker(
    [aResult, aCommand, aMutex]
    {
      QMutexLocker aHeld(aMutex.get());
      aResult->set_value(aCommand->Perform());
    });
  if (aFuture.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
  {
    aWorker.detach();
    FAIL() << "the command blocked on the mutex its own thread holds";
  }
  aWorker.join();
  EXPECT_EQ(CmdResult_Done, aFuture.get());
  EXPECT_TRUE(TaskTestSupport::IsFreeForOtherThreads(*aMutex));
}

// Without a controller mutex the helper simply runs the work.
TEST(CmdBase, LockingHelperWithoutMutex)
{
  const opencascade::handle<TestCommand> aCommand =
    new TestCommand(nullptr, [](TestCommand& theCmd) { return theCmd.Locked([] { return CmdResult_Fail; }); });
  EXPECT_EQ(CmdResult_Fail, aCommand->Perform());
  EXPECT_STREQ("CmdBase", CmdBase::get_type_descriptor()->Name());
  EXPECT_EQ(STANDARD_TYPE(CmdBase), aCommand->DynamicType()->Parent());
}

// The same with the controller's own mutex: held by the GUI thread, then by
// a second thread, while a command of that controller runs there.
TEST(CmdBase, PerformWhileHoldingTheRealControllersMutex)
{
  AppTest::App();
  AppTest::SetArguments({"app_tests"});
  Corvisto aController;
  QRecursiveMutex& aMutex = aController.Mutex();
  const opencascade::handle<TestCommand> aCommand =
    new TestCommand(&aMutex, [](TestCommand& theCmd) { return theCmd.Locked([] { return CmdResult_Done; }); });
  {
    QMutexLocker aHeld(&aMutex);
    EXPECT_EQ(CmdResult_Done, aCommand->Perform());
  }

  std::promise<CmdResult> aResult;
  std::future<CmdResult> aFuture = aResult.get_future();
  std::thread aWorker(
    [&aResult, &aMutex, aCommand]
    {
      QMutexLocker aHeld(&aMutex);
      aResult.set_value(aCommand->Perform());
    });
  const bool isReady = aFuture.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!isReady)
  {
    // The worker holds the mutex of a controller about to be destroyed: end loudly.
    std::fprintf(stderr, "the command blocked on the controller mutex its own thread holds\n");
    aWorker.detach();
    std::abort();
  }
  aWorker.join();
  EXPECT_EQ(CmdResult_Done, aFuture.get());
  EXPECT_TRUE(TaskTestSupport::IsFreeForOtherThreads(aMutex));
}
