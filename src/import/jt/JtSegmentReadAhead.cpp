#include "import/jt/JtSegmentReadAhead.h"

#include "import/jt/JtDecodePace.h"
#include "import/jt/JtModelReader.h"

#include <algorithm>
#include <climits>
#include <string>

JtSegmentReadAhead::JtSegmentReadAhead(const JtFile& theFile)
: myBytes(theFile.Bytes()),
  myIsBigEndian(theFile.Header().IsBigEndian),
  myMajorVersion(theFile.Header().MajorVersion)
{
  const std::vector<JtTocEntry>& aToc = theFile.Toc();
  mySlotOfToc.assign(aToc.size(), -1);
  for (size_t anIndex = 0; myBytes != nullptr && anIndex < aToc.size(); ++anIndex)
  {
    const JtTocEntry& anEntry = aToc[anIndex];
    const int aType = anEntry.SegmentType();
    if (aType >= JtSegmentType_ShapeLod0 && aType <= JtSegmentType_ShapeLod9 && theFile.LiesInside(anEntry)
        && anEntry.Offset + anEntry.Length <= myBytes->size() && myEntries.size() < size_t(INT_MAX))
    {
      mySlotOfToc[anIndex] = int(myEntries.size());
      myEntries.push_back(anEntry);
      myNbBytes += int64_t(anEntry.Length);
    }
  }
  myDecoded.resize(myEntries.size());
  myOrder.resize(myEntries.size());
  for (size_t aSlot = 0; aSlot < myOrder.size(); ++aSlot)
  {
    myOrder[aSlot] = aSlot;
  }
  // The largest first, as the loading takes them: what the stop leaves to
  // the loading is the shorter work.
  std::stable_sort(myOrder.begin(), myOrder.end(),
                   [this](size_t theFirst, size_t theSecond)
                   { return myEntries[theFirst].Length > myEntries[theSecond].Length; });
}

void JtSegmentReadAhead::operator()(int theWorker, int theIndex)
{
  (void)theWorker;
  const size_t aSlot = myOrder[size_t(theIndex)];
  const JtTocEntry& anEntry = myEntries[aSlot];
  Handle(Standard_Transient) anObject;
  try
  {
    // A failure leaves the object null: the loading decodes again and tells it.
    std::string anError;
    JtLodSegment::Decode(myBytes->data() + anEntry.Offset, anEntry, myIsBigEndian, myMajorVersion, anObject, anError);
  }
  catch (...)
  {
    anObject.Nullify();
  }
  std::lock_guard<std::mutex> aLock(myMutex);
  myDecoded[aSlot] = anObject;
}

bool JtSegmentReadAhead::IsDecoded(size_t theTocIndex) const
{
  if (theTocIndex >= mySlotOfToc.size() || mySlotOfToc[theTocIndex] < 0)
  {
    return false;
  }
  std::lock_guard<std::mutex> aLock(myMutex);
  return !myDecoded[size_t(mySlotOfToc[theTocIndex])].IsNull();
}

Handle(Standard_Transient) JtSegmentReadAhead::Take(size_t theTocIndex)
{
  Handle(Standard_Transient) anObject;
  if (theTocIndex < mySlotOfToc.size() && mySlotOfToc[theTocIndex] >= 0)
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    std::swap(anObject, myDecoded[size_t(mySlotOfToc[theTocIndex])]);
  }
  return anObject;
}

JtSegmentReadAhead::Run::Run(JtSegmentReadAhead& theReadAhead)
: myPool(ThreadPool::Shared()),
  myJob(theReadAhead, 0, int(theReadAhead.NbItems()))
{
  // One worker: the gain is one processor decoding beside the scene graph's
  // (measured on two processors). On eight, all workers but one gained
  // nothing, and on a busy machine every further worker is one more that
  // the caller's processor is shared with and the read may wait for at
  // its end.
  myIsOpen = theReadAhead.NbBytes() >= THE_JT_PARALLEL_BYTES && myPool.NbWorkers() >= 2 && myPool.Open(myJob, 1);
}

void JtSegmentReadAhead::Run::Finish()
{
  if (!myIsOpen)
  {
    return;
  }
  myIsOpen = false;
  myJob.Stop();
  try
  {
    myPool.Wait();
  }
  catch (...)
  {
    // A segment whose decoding faulted is left to the loading, which
    // decodes it again and tells the fault.
  }
}
