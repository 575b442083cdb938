#include "product/SignalQuitter.h"
#include "services/OcctSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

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
