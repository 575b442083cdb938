#include "import/ReadProgress.h"

#include <algorithm>

ReadProgress::ReadProgress(const Message_ProgressRange& theRange, const char* theName, int64_t theFileSize,
                           double thePollSeconds)
: myScope(theRange, theName, double(std::max<int64_t>(theFileSize >> 20, 1))),
  myNbMiB(std::max<int64_t>(theFileSize >> 20, 1)),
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
  const int64_t aMiB = std::min<int64_t>(thePosition >> 20, myNbMiB);
  if (aMiB > myNbMiBDone)
  {
    myScope.Next(double(aMiB - myNbMiBDone));
    myNbMiBDone = aMiB;
  }
  return true;
}

void ReadProgress::Finish()
{
  if (myNbMiB > myNbMiBDone)
  {
    myScope.Next(double(myNbMiB - myNbMiBDone));
    myNbMiBDone = myNbMiB;
  }
}
