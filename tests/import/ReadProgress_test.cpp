#include "import/ReadProgress.h"

#include <Message_ProgressIndicator.hxx>

#include <gtest/gtest.h>

namespace
{
  //! Records the position; breaks once asked to.
  class BreakableIndicator : public Message_ProgressIndicator
  {
  public:
    bool ToBreak = false;
    Standard_Boolean UserBreak() override { return ToBreak; }

  protected:
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}
  };

  constexpr int64_t THE_MIB = int64_t(1) << 20;
}

TEST(ReadProgress, FollowsTheOffsetAndEndsAtTheWholeFile)
{
  Handle(BreakableIndicator) anIndicator = new BreakableIndicator();
  {
    ReadProgress aProgress(anIndicator->Start(), "Reading", 10 * THE_MIB, 0.0);
    EXPECT_TRUE(aProgress.Poll(THE_MIB / 2));
    EXPECT_DOUBLE_EQ(anIndicator->GetPosition(), 0.0); // whole MiB only
    EXPECT_TRUE(aProgress.Poll(4 * THE_MIB + 5));
    EXPECT_NEAR(anIndicator->GetPosition(), 0.4, 1e-9);
    EXPECT_TRUE(aProgress.Poll(3 * THE_MIB));
    EXPECT_NEAR(anIndicator->GetPosition(), 0.4, 1e-9) << "never goes back";
    EXPECT_TRUE(aProgress.PollLazily([] { return 25 * THE_MIB; }));
    EXPECT_NEAR(anIndicator->GetPosition(), 1.0, 1e-9) << "an offset past the size stops at the end";
    aProgress.Finish();
    EXPECT_NEAR(anIndicator->GetPosition(), 1.0, 1e-9);
  }

  // a file under one MiB still ends at 100 %
  Handle(BreakableIndicator) aSmall = new BreakableIndicator();
  {
    ReadProgress aProgress(aSmall->Start(), "Reading", 1000, 0.0);
    EXPECT_TRUE(aProgress.Poll(500));
    EXPECT_DOUBLE_EQ(aSmall->GetPosition(), 0.0);
    aProgress.Finish();
    EXPECT_NEAR(aSmall->GetPosition(), 1.0, 1e-9);
  }
}

TEST(ReadProgress, BreakIsSeenAtTheNextPollDue)
{
  Handle(BreakableIndicator) anIndicator = new BreakableIndicator();
  {
    ReadProgress aProgress(anIndicator->Start(), "Reading", 10 * THE_MIB, 0.0);
    EXPECT_TRUE(aProgress.Poll(THE_MIB));
    anIndicator->ToBreak = true;
    EXPECT_FALSE(aProgress.Poll(2 * THE_MIB));
    bool isTold = false;
    EXPECT_FALSE(aProgress.PollLazily(
      [&]
      {
        isTold = true;
        return 3 * THE_MIB;
      }));
    EXPECT_TRUE(isTold);
  }

  // with an interval, neither the break nor the offset is looked at before it is over
  Handle(BreakableIndicator) aSlow = new BreakableIndicator();
  {
    ReadProgress aProgress(aSlow->Start(), "Reading", 10 * THE_MIB, 3600.0);
    aSlow->ToBreak = true;
    bool isTold = false;
    for (int aCall = 0; aCall < 1000; ++aCall)
    {
      ASSERT_TRUE(aProgress.PollLazily(
        [&]
        {
          isTold = true;
          return 5 * THE_MIB;
        }));
    }
    EXPECT_FALSE(isTold);
    EXPECT_DOUBLE_EQ(aSlow->GetPosition(), 0.0);
  }
}
