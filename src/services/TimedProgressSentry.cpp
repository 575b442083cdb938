#include "services/TimedProgressSentry.h"

#include <Message_ProgressScope.hxx>

#include <QElapsedTimer>

#include <chrono>
#include <climits>
#include <cmath>

namespace
{
  //! Number of one-second steps of the scope: the expected seconds truncated,
  //! at least 10, at most the largest int. Bounds are applied in double:
  //! converting a huge or NaN duration to int first is undefined.
  int stepCount(double theExpectedSeconds)
  {
    double aSteps = std::trunc(theExpectedSeconds);
    if (!(aSteps >= 10.0))
    {
      aSteps = 10.0;
    }
    if (aSteps > double(INT_MAX))
    {
      aSteps = double(INT_MAX);
    }
    return int(aSteps);
  }
}

TimedProgressSentry::TimedProgressSentry(const Handle(Message_ProgressIndicator)& theIndicator,
                                         const Message_ProgressRange& theRange, double theExpectedSeconds)
: QObject(nullptr),
  myIndicator(theIndicator),
  myRange(theRange),
  myExpectedSeconds(theExpectedSeconds),
  myToStop(false)
{
}

void TimedProgressSentry::Stop()
{
  {
    const std::lock_guard<std::mutex> aLock(myStopMutex);
    myToStop.store(true);
  }
  myStopWake.notify_all();
}

void TimedProgressSentry::run()
{
  if (myIndicator.IsNull())
  {
    return;
  }

  {
    // infinite: past the expected end the position keeps approaching the scope's end
    Message_ProgressScope aScope(myRange, "Displaying", stepCount(myExpectedSeconds), true);
    aScope.Show();

    QElapsedTimer aClock;
    aClock.start();
    qint64 aCounted = 0;
    while (!myToStop.load())
    {
      if (aScope.UserBreak())
      {
        break;
      }
      const qint64 aSeconds = aClock.elapsed() / 1000;
      if (aSeconds > aCounted)
      {
        aScope.Next(double(aSeconds - aCounted));
        aCounted = aSeconds;
      }
      std::unique_lock<std::mutex> aLock(myStopMutex);
      myStopWake.wait_for(aLock, std::chrono::milliseconds(100), [this] { return myToStop.load(); });
    }
  }
  myIndicator.Nullify();
}
