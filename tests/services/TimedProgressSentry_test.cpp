#include "services/TimedProgressSentry.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "services/ProgressIndicator.h"

#include <Message_ProgressScope.hxx>

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

using namespace TaskTestSupport;

namespace
{
  //! Plain OCCT indicator recording what its scopes report.
  class RecordingIndicator : public Message_ProgressIndicator
  {
  public:
    struct Report
    {
      std::string scope;
      double max;
      double position;
      bool forced;
    };

    std::vector<Report> Reports() const
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      return myReports;
    }

  protected:
    void Show(const Message_ProgressScope& theScope, const Standard_Boolean theToForce) override
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      myReports.push_back(
        {theScope.Name() != nullptr ? theScope.Name() : "", theScope.MaxValue(), GetPosition(), bool(theToForce)});
    }

  private:
    mutable std::mutex myMutex;
    std::vector<Report> myReports;
  };

  //! First report of the sentry's scope; null when there is none.
  const RecordingIndicator::Report* firstDisplaying(const std::vector<RecordingIndicator::Report>& theReports)
  {
    for (const RecordingIndicator::Report& aReport : theReports)
    {
      if (aReport.scope == "Displaying")
      {
        return &aReport;
      }
    }
    return nullptr;
  }

  TEST(TimedProgressSentryTest, ScopeHasOneStepPerExpectedSecond)
  {
    struct StepCase
    {
      double seconds;
      double steps;
    };
    const double anInf = std::numeric_limits<double>::infinity();
    const StepCase aCases[] = {
      {2.7, 10},          {37.9, 37},       {0.0, 10}, {-3.0, 10},
      {std::nan(""), 10}, {3.0e9, INT_MAX}, // truncated to int first, this would wrap to a negative range
      {anInf, INT_MAX},
    };
    for (const StepCase& aCase : aCases)
    {
      SCOPED_TRACE("seconds " + std::to_string(aCase.seconds));
      Handle(RecordingIndicator) anIndicator = new RecordingIndicator();
      TimedProgressSentry aSentry(anIndicator, anIndicator->Start(), aCase.seconds);
      aSentry.Stop(); // run opens, reports and closes its scope, then returns
      aSentry.run();

      const std::vector<RecordingIndicator::Report> aReports = anIndicator->Reports();
      const RecordingIndicator::Report* aFirst = firstDisplaying(aReports);
      ASSERT_NE(aFirst, nullptr);
      EXPECT_TRUE(aFirst->forced);
      EXPECT_EQ(aFirst->max, aCase.steps);
      EXPECT_DOUBLE_EQ(anIndicator->GetPosition(), 1.0) << "the scope is closed";
    }
  }

  TEST(TimedProgressSentryTest, AdvancesByElapsedSecondsUntilStoppedOnItsThread)
  {
    App();
    Handle(RecordingIndicator) anIndicator = new RecordingIndicator();
    Message_ProgressScope anOwnerScope(anIndicator->Start(), "Import", 2);
    anOwnerScope.Next(); // the owner's first stage
    auto* aSentry = new TimedProgressSentry(anIndicator, anOwnerScope.Next(), 10.0);
    auto* aThread = new QThread();
    aSentry->moveToThread(aThread);
    aThread->start(QThread::InheritPriority);
    ASSERT_TRUE(QMetaObject::invokeMethod(aSentry, "run", Qt::QueuedConnection));

    // After one second one of ten steps of an infinite scope is done:
    // the second half of the owner's range stands at 0.1 / 1.1.
    const double anAfterOneSecond = 0.5 + 0.5 * (0.1 / 1.1);
    ASSERT_TRUE(WaitUntil([&] { return anIndicator->GetPosition() > 0.5 + 1.0e-9; }, 3000));
    EXPECT_NEAR(anIndicator->GetPosition(), anAfterOneSecond, 1.0e-6);

    QElapsedTimer aClock;
    aClock.start();
    aSentry->Stop();
    ASSERT_TRUE(WaitUntil([&] { return anIndicator->GetPosition() >= 1.0 - 1.0e-9; }, 2000))
      << "stop closes the scope, which fills the owner's range";
    EXPECT_LT(aClock.elapsed(), 1000);
    aThread->quit();
    ASSERT_TRUE(aThread->wait(TestWaits::Ms(5000)));
    delete aThread;
    delete aSentry;

    const std::vector<RecordingIndicator::Report> aReports = anIndicator->Reports();
    const RecordingIndicator::Report* aFirst = firstDisplaying(aReports);
    ASSERT_NE(aFirst, nullptr);
    EXPECT_TRUE(aFirst->forced);
    EXPECT_DOUBLE_EQ(aFirst->position, 0.5) << "reported at once, before the first second";
  }

  TEST(TimedProgressSentryTest, BreakOrMissingIndicatorEndsRun)
  {
    Handle(ProgressIndicator) anAborted = new ProgressIndicator(-1);
    anAborted->abort();
    TimedProgressSentry aBroken(anAborted, anAborted->Start(), 100.0);
    QElapsedTimer aClock;
    aClock.start();
    aBroken.run();
    EXPECT_LT(aClock.elapsed(), 1000);
    EXPECT_DOUBLE_EQ(anAborted->GetPosition(), 1.0) << "the scope is closed on a break too";

    TimedProgressSentry aNull(Handle(Message_ProgressIndicator)(), Message_ProgressRange(), 100.0);
    aClock.restart();
    aNull.run();
    EXPECT_LT(aClock.elapsed(), 1000);
  }
}
