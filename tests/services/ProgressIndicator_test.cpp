#include "services/ProgressIndicator.h"

#include "common/TaskTestSupport.h"

#include <Message_ProgressScope.hxx>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace TaskTestSupport;

namespace
{
  //! Collects the percents an indicator emits (same thread: direct delivery).
  struct PercentRecorder : public QObject
  {
    explicit PercentRecorder(const Handle(ProgressIndicator)& theIndicator)
    {
      connect(theIndicator->Connector(), &ProgressQtConnector::updated, this,
              [this](int thePercent) { Percents.push_back(thePercent); });
    }
    std::vector<int> Percents;
  };

  //! Indicator whose heap readings are chosen by the test and counted.
  class HeapStubIndicator : public ProgressIndicator
  {
  public:
    HeapStubIndicator(int theLimit, Standard_Size theHeapMiB)
    : ProgressIndicator(theLimit),
      myHeapMiB(theHeapMiB)
    {
    }

    int Reads = 0;

  protected:
    Standard_Size readHeapUsageMiB() override
    {
      ++Reads;
      return myHeapMiB;
    }

  private:
    Standard_Size myHeapMiB;
  };

  TEST(ProgressIndicatorTest, ShowEmitsOnlyChangedPercentsUnlessForced)
  {
    Handle(ProgressIndicator) anIndicator = new ProgressIndicator(-1);
    PercentRecorder aRecorder(anIndicator);
    const std::vector<int>* aPercents = &aRecorder.Percents;

    EXPECT_TRUE(anIndicator->Show(false)) << "the first report is never a repeat";
    EXPECT_FALSE(anIndicator->Show(false));
    EXPECT_TRUE(anIndicator->Show(true));
    EXPECT_EQ(*aPercents, (std::vector<int>{0, 0}));
  }

  TEST(ProgressIndicatorTest, ManyStepsEmitEachWholePercentAtMostOnce)
  {
    Handle(ProgressIndicator) anIndicator = new ProgressIndicator(-1);
    PercentRecorder aRecorder(anIndicator);
    const std::vector<int>* aPercents = &aRecorder.Percents;
    {
      Message_ProgressScope aScope(anIndicator->Start(), "Reading", 100000);
      for (int aStep = 0; aStep < 100000 && aScope.More(); ++aStep)
      {
        aScope.Next();
      }
    }
    ASSERT_FALSE(aPercents->empty());
    EXPECT_LE(aPercents->size(), 101u);
    EXPECT_EQ(aPercents->back(), 100);
    for (size_t anIter = 1; anIter < aPercents->size(); ++anIter)
    {
      EXPECT_LT((*aPercents)[anIter - 1], (*aPercents)[anIter]);
    }
  }

  TEST(ProgressIndicatorTest, AbortFromAnotherThreadStopsThePolls)
  {
    Handle(ProgressIndicator) anIndicator = new ProgressIndicator(-1);
    EXPECT_FALSE(anIndicator->UserBreak());
    // Start() resets the indicator: abort only once the worker polls, or a
    // slow thread start would swallow the abort.
    std::atomic<bool> isPolling{false};
    std::future<long> aPolls = std::async(std::launch::async,
                                          [anIndicator, &isPolling]
                                          {
                                            long aCount = 0;
                                            Message_ProgressScope aScope(anIndicator->Start(), "Work", 1);
                                            while (aScope.More())
                                            {
                                              ++aCount;
                                              isPolling = true;
                                            }
                                            return aCount;
                                          });
    while (!isPolling)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    anIndicator->abort();
    ASSERT_EQ(aPolls.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_GT(aPolls.get(), 0);
    EXPECT_TRUE(anIndicator->UserBreak());
  }

  TEST(ProgressIndicatorTest, MemoryWatchdog)
  {
    struct WatchCase
    {
      int limit;
      Standard_Size heap;
      bool aborts;
      int reads; // over many polls within one second
    };
    const WatchCase aCases[] = {
      {4000, 3950, true, 1},
      {4000, 3949, false, 1},
      {4000, 100000, true, 1},
      {0, 100000, false, 0},
      {-1, 100000, false, 0},
      // A heap that cannot be read, or a figure no process could reach, stops nothing.
      {4000, ProgressIndicator::THE_UNKNOWN_HEAP, false, 1},
      {4000, ProgressIndicator::THE_UNKNOWN_HEAP - 1, false, 1},
    };
    for (const WatchCase& aCase : aCases)
    {
      SCOPED_TRACE("limit " + std::to_string(aCase.limit) + ", heap " + std::to_string(aCase.heap));
      ScopedPrinter aPrinter;
      Handle(HeapStubIndicator) anIndicator = new HeapStubIndicator(aCase.limit, aCase.heap);

      EXPECT_FALSE(anIndicator->UserBreak()) << "a watchdog abort shows at the next poll";
      for (int aPoll = 0; aPoll < 1000; ++aPoll)
      {
        EXPECT_EQ(bool(anIndicator->UserBreak()), aCase.aborts);
      }
      EXPECT_EQ(anIndicator->Reads, aCase.reads);

      const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
      ASSERT_EQ(aFails.size(), aCase.aborts ? 1u : 0u) << "one message per indicator";
      if (aCase.aborts)
      {
        const std::string aHead = "The system is running low on memory...\nThe operation has been aborted!\n["
                                  + std::to_string(aCase.heap) + " / 3950 (4000)]\n";
        EXPECT_EQ(aFails[0].compare(0, aHead.size(), aHead), 0) << aFails[0];
      }
    }
  }
}
