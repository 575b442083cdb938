#include "product/SignalQuitter.h"

#include "common/TestWaits.h"
#include "services/OcctSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace
{
  volatile std::sig_atomic_t THE_CUSTOM_CALLS = 0;

  void customHandler(int) { THE_CUSTOM_CALLS = THE_CUSTOM_CALLS + 1; }

  //! Runs an event loop with a quitter (after theBefore) and raises
  //! theSignal in it: 0 when the signal ended the loop, 42 when it was lost.
  int loopEndOnSignal(int theSignal, const std::function<void()>& theBefore = {})
  {
    int anArgc = 1;
    char anArg0[] = "product_tests";
    char* anArgv[] = {anArg0, nullptr};
    QCoreApplication anApp(anArgc, anArgv);
    SignalQuitter aQuitter;
    EXPECT_TRUE(aQuitter.isActive());
    if (theBefore)
    {
      theBefore();
    }
    QTimer::singleShot(0, [theSignal]() { ::raise(theSignal); });
    QTimer::singleShot(5000, []() { QCoreApplication::exit(42); });
    return anApp.exec();
  }

  struct SignalCase
  {
    const char* name;
    int signal;
  };

  class SignalQuitterTest : public ::testing::TestWithParam<SignalCase>
  {
  };

  // The signal must end the event loop, and the handler that was there
  // before must be back once the quitter is gone.
  TEST_P(SignalQuitterTest, SignalEndsTheLoopAndOldHandlerReturns)
  {
    const int aSignal = GetParam().signal;
    THE_CUSTOM_CALLS = 0;
    struct sigaction aCustom
    {
    };
    aCustom.sa_handler = customHandler;
    sigemptyset(&aCustom.sa_mask);
    struct sigaction anOriginal
    {
    };
    ASSERT_EQ(::sigaction(aSignal, &aCustom, &anOriginal), 0);

    EXPECT_EQ(loopEndOnSignal(aSignal), 0);
    EXPECT_EQ(THE_CUSTOM_CALLS, 0);

    THE_CUSTOM_CALLS = 0;
    ::raise(aSignal);
    EXPECT_EQ(THE_CUSTOM_CALLS, 1);
    ::sigaction(aSignal, &anOriginal, nullptr);
  }

  INSTANTIATE_TEST_SUITE_P(Signals, SignalQuitterTest,
                           ::testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM}),
                           [](const ::testing::TestParamInfo<SignalCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  // Tasks and commands install OCCT's fault handlers on their threads while
  // the program runs; Ctrl+C must still end it, and OCCT keeps its handlers
  // for the faults.
  TEST(SignalQuitterOcctTest, InterruptEndsTheLoopAfterOcctsHandlers)
  {
    const int anExit = loopEndOnSignal(SIGINT,
                                       []()
                                       {
                                         std::thread aWorker([]() { OcctSignals::Install(); });
                                         aWorker.join();
                                         OcctSignals::Install();
                                         struct sigaction aFault
                                         {
                                         };
                                         ASSERT_EQ(::sigaction(SIGSEGV, nullptr, &aFault), 0);
                                         EXPECT_NE(aFault.sa_handler, SIG_DFL);
                                       });
    EXPECT_EQ(anExit, 0);
  }
}

namespace
{
  const int THE_LOOP_ENDED = 3;
  const int THE_SIGNAL_LOST = 42;

  //! What a start does: the starter holds SIGTERM back, a polite kill comes,
  //! the quitter is made before the application object. With theLoopRuns
  //! the event loop runs (THE_LOOP_ENDED when the signal ends it); without,
  //! the thread waits as in a start-up step that never returns (Qt's D-Bus
  //! start when no thread can be created). Ends the process.
  [[noreturn]] void startWithEarlyTerminate(bool theLoopRuns)
  {
    sigset_t aTerm;
    sigemptyset(&aTerm);
    sigaddset(&aTerm, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &aTerm, nullptr);
    ::kill(::getpid(), SIGTERM);

    SignalQuitter aQuitter;
    if (!theLoopRuns)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(TestWaits::Ms(20000)));
      std::_Exit(THE_SIGNAL_LOST);
    }
    int anArgc = 1;
    char anArg0[] = "product_tests";
    char* anArgv[] = {anArg0, nullptr};
    QCoreApplication anApp(anArgc, anArgv);
    aQuitter.Listen();
    QTimer::singleShot(TestWaits::Ms(20000), []() { QCoreApplication::exit(THE_SIGNAL_LOST); });
    const int anExit = anApp.exec();
    std::_Exit(anExit == 0 && aQuitter.isQuitRequested() ? THE_LOOP_ENDED : THE_SIGNAL_LOST);
  }

  struct EarlyCase
  {
    const char* name;
    bool loopRuns;
    int exitCode;
  };

  class SignalQuitterEarlyTest : public ::testing::TestWithParam<EarlyCase>
  {
  };

  // A signal before the application object is kept and ends the loop once
  // it runs; when the loop never runs, the deadline ends the process with
  // exit code 0, without a thread of its own.
  TEST_P(SignalQuitterEarlyTest, TerminateBeforeTheApplicationEndsTheProcess)
  {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithEarlyTerminate(GetParam().loopRuns), ::testing::ExitedWithCode(GetParam().exitCode), "");
  }

  INSTANTIATE_TEST_SUITE_P(Starts, SignalQuitterEarlyTest,
                           ::testing::Values(EarlyCase{"LoopRuns", true, THE_LOOP_ENDED},
                                             EarlyCase{"LoopNeverRuns", false, 0}),
                           [](const ::testing::TestParamInfo<EarlyCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
