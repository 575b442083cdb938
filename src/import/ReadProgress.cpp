#include "import/ReadProgress.h"

#include <algorithm>

ReadProgress::ReadProgress(const Message_ProgressRange& theRange, const char* theName, int64_t theTotal,
                           double thePollSeconds, Unit theUnit)
: myShift(theUnit == Unit_Bytes ? 20 : 0),
  myScope(theRange, theName, double(std::max<int64_t>(theTotal >> myShift, 1))),
  myNbSteps(std::max<int64_t>(theTotal >> myShift, 1)),
  myPollSeconds(thePollSeconds),
  myPollStart(std::chrono::steady_clock::now())
{
}

bool ReadProgress::isIntervalOver()
{
  myCallsToClockCheck = myPollSeconds > 0.0 ? THE_CALLS_PER_CLOCK_CHECK : 1;
  const std::chrono::steady_clock::time_point aNow = std::chrono::steady_clock::now();
  if (std::chrono::duration<double>(aNow - myPollStart).count() < myPollSeconds)
  {
    return false;
  }
  myPollStart = aNow;
  return true;
}

bool ReadProgress::update(int64_t thePosition)
{
  if (myScope.UserBreak())
  {
    return false;
  }
  const int64_t aStep = std::min<int64_t>(thePosition >> myShift, myNbSteps);
  if (aStep > myNbStepsDone)
  {
    myScope.Next(double(aStep - myNbStepsDone));
    myNbStepsDone = aStep;
  }
  return true;
}

void ReadProgress::Finish()
{
  if (myNbSteps > myNbStepsDone)
  {
    myScope.Next(double(myNbSteps - myNbStepsDone));
    myNbStepsDone = myNbSteps;
  }
}
