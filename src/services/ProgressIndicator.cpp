#include "services/ProgressIndicator.h"

#include "import/MachineMemory.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_MemInfo.hxx>

#include <cmath>

IMPLEMENT_STANDARD_RTTIEXT(ProgressIndicator, Message_ProgressIndicator)

namespace
{
  //! Heap usage below (limit - margin) is considered safe.
  const int THE_MEMORY_MARGIN_MIB = 50;
  //! The watchdog reads the memory counters at most this often.
  const qint64 THE_MEMORY_CHECK_PERIOD_MS = 1000;

  //! The process's memory counters as OCCT reads them, for the abort's text.
  TCollection_AsciiString memoryCounters()
  {
    OSD_MemInfo anInfo;
    return anInfo.ToString();
  }
}

ProgressIndicator::ProgressIndicator(int theMemoryLimitMiB)
: myLastPercent(-1),
  myNextMemCheck(0),
  myMemoryLimit(theMemoryLimitMiB),
  myIsMemAbortSent(false)
{
  myClock.start();
}

void ProgressIndicator::abort() { myConnector.abort(); }

Standard_Boolean ProgressIndicator::UserBreak()
{
  const bool isAborted = myConnector.isAborted();
  checkMemory();
  return isAborted;
}

bool ProgressIndicator::Show(bool theToForce)
{
  const int aPercent = int(std::trunc(GetPosition() * 100.0));
  // Plain read first: almost every step keeps the percent. The exchange then
  // lets only one of two threads reporting the same new percent emit it.
  if (!theToForce
      && (myLastPercent.load(std::memory_order_relaxed) == aPercent || myLastPercent.exchange(aPercent) == aPercent))
  {
    return false;
  }
  myLastPercent.store(aPercent);
  emit myConnector.updated(aPercent);
  return true;
}

void ProgressIndicator::Show(const Message_ProgressScope&, const Standard_Boolean theToForce)
{
  Show(bool(theToForce));
}

Standard_Size ProgressIndicator::readHeapUsageMiB()
{
  const int64_t aBytes = MachineMemory::HeapInUseBytes();
  return aBytes < 0 ? THE_UNKNOWN_HEAP : Standard_Size(aBytes >> 20);
}

void ProgressIndicator::checkMemory()
{
  if (myMemoryLimit <= 0 || myIsMemAbortSent.load())
  {
    return;
  }
  if (myClock.elapsed() < myNextMemCheck.load())
  {
    return;
  }
  // Another thread polling at the same moment does the check; this one goes on.
  if (!myMemGuard.tryLock())
  {
    return;
  }
  const qint64 aNow = myClock.elapsed();
  if (myIsMemAbortSent.load() || aNow < myNextMemCheck.load())
  {
    myMemGuard.unlock();
    return;
  }
  myNextMemCheck.store(aNow + THE_MEMORY_CHECK_PERIOD_MS);

  const Standard_Size aReading = readHeapUsageMiB();
  // An unknown figure, or one no process could reach, aborts nothing.
  if (aReading == THE_UNKNOWN_HEAP || aReading > Standard_Size(INT64_MAX >> 20))
  {
    myMemGuard.unlock();
    return;
  }
  const qint64 aHeap = qint64(aReading);
  const qint64 aThreshold = qint64(myMemoryLimit) - THE_MEMORY_MARGIN_MIB;
  if (aHeap < aThreshold)
  {
    myMemGuard.unlock();
    return;
  }
  myIsMemAbortSent.store(true);
  const TCollection_AsciiString aText = TCollection_AsciiString() + "The system is running low on memory...\n"
                                        + "The operation has been aborted!\n" + "["
                                        + TCollection_AsciiString(std::to_string(aHeap).c_str()) + " / "
                                        + TCollection_AsciiString(std::to_string(aThreshold).c_str()) + " ("
                                        + TCollection_AsciiString(myMemoryLimit) + ")]\n" + memoryCounters();
  // abort and report outside the guard: it stays a leaf lock
  myMemGuard.unlock();

  abort();
  Message::DefaultMessenger()->Send(aText, Message_Fail);
}
