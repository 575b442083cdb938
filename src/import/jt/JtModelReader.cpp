#include "import/jt/JtModelReader.h"

#include "import/CadImport.h"
#include "import/ModelFile.h"
#include "import/ThreadPool.h"
#include "import/jt/JtDecodePace.h"
#include "import/jt/JtShapeLod.h"

#include <Message_ProgressScope.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>

IMPLEMENT_STANDARD_RTTIEXT(JtFileStream, JtStream)
IMPLEMENT_STANDARD_RTTIEXT(JtLodSegment, JtLateLoaded)
IMPLEMENT_STANDARD_RTTIEXT(JtFileModel, JtModel)
IMPLEMENT_STANDARD_RTTIEXT(JtModelReader, JtModelSource)

JtFileStream::JtFileStream(const TCollection_AsciiString& theFileName)
: JtStream(theFileName)
{
  int64_t aSize = 0;
  myFile = ModelFile::OpenFile(theFileName, &aSize);
  myFileSize = uint64_t(aSize);
}

JtFileStream::JtFileStream(const TCollection_AsciiString& theFileName,
                           const std::shared_ptr<const std::vector<uint8_t>>& theBytes)
: JtStream(theFileName),
  myBytes(theBytes),
  myFileSize(theBytes ? uint64_t(theBytes->size()) : 0)
{
}

JtFileStream::~JtFileStream()
{
  if (myFile != nullptr)
  {
    std::fclose(myFile);
  }
}

bool JtFileStream::ReadSegment(const JtTocEntry& theEntry, std::vector<uint8_t>& theBytes, std::string& theError)
{
  const uint8_t* aSegment = nullptr;
  if (!SegmentBytes(theEntry, theBytes, aSegment, theError))
  {
    return false;
  }
  if (aSegment != theBytes.data())
  {
    theBytes.assign(aSegment, aSegment + theEntry.Length);
  }
  return true;
}

bool JtFileStream::SegmentBytes(const JtTocEntry& theEntry, std::vector<uint8_t>& theBuffer, const uint8_t*& theSegment,
                                std::string& theError)
{
  theBuffer.clear();
  theSegment = nullptr;
  const auto aName = [&]() { return "segment " + JtGuidText(theEntry.SegmentId); };
  if (myFile == nullptr && myBytes == nullptr)
  {
    theError = "the file is not open";
    return false;
  }
  // The file may have changed since its table was read.
  if (theEntry.Offset > myFileSize || theEntry.Length > myFileSize - theEntry.Offset
      || theEntry.Offset > uint64_t(INT64_MAX))
  {
    theError = aName() + " lies outside the file";
    return false;
  }
  if (myBytes != nullptr)
  {
    theSegment = myBytes->data() + theEntry.Offset;
    return true;
  }
  theBuffer.resize(theEntry.Length);
  if (fseeko(myFile, off_t(theEntry.Offset), SEEK_SET) != 0
      || std::fread(theBuffer.data(), 1, theBuffer.size(), myFile) != theBuffer.size())
  {
    theBuffer.clear();
    theError = aName() + " cannot be read";
    return false;
  }
  theSegment = theBuffer.data();
  return true;
}

namespace
{
  //! The slack on top of twice a segment's expected time (by
  //! THE_JT_DECODE_NS_PER_BYTE) that the loading waits for it while a
  //! worker decodes it ahead.
  const int64_t THE_WAIT_SLACK_NS = 200000;

  //! Decodes the shape segment of theEntry that starts at theSegment: its
  //! data (inflated when compressed), then its level. On a failure
  //! theObject is null and theError names the segment.
  bool decodeShapeSegment(const uint8_t* theSegment, const JtTocEntry& theEntry, bool theBigEndian, int theMajorVersion,
                          Handle(Standard_Transient)& theObject, std::string& theError)
  {
    theObject.Nullify();
    std::vector<uint8_t> anInflated;
    const uint8_t* aData = nullptr;
    size_t aSize = 0;
    if (!JtFile::SegmentView(theSegment, size_t(theEntry.Length), theEntry, theBigEndian, anInflated, aData, aSize,
                             theError))
    {
      return false;
    }
    if (!JtDecodeShapeLodSegment(aData, aSize, theBigEndian, theMajorVersion, theObject, theError))
    {
      theObject.Nullify();
      theError = "segment " + JtGuidText(theEntry.SegmentId) + ": " + theError;
      return false;
    }
    return true;
  }

  enum SlotState
  {
    SlotState_Free,     //!< not begun: the first of a worker and the loading takes it
    SlotState_Decoding, //!< a worker decodes it
    SlotState_Ready,    //!< decoded, not taken
    SlotState_Done      //!< taken, failed or left to the loading
  };
} // namespace

struct JtSegmentReadAhead::Slot
{
  std::atomic<int> State{SlotState_Free};
  std::atomic<int64_t> StartNs{0};
  Handle(Standard_Transient) Object; //!< under myMutex
};

class JtSegmentReadAhead::Run
{
public:
  typedef ThreadPool::Job<JtSegmentReadAhead> Job;

  explicit Run(const std::shared_ptr<Job>& theJob)
  : myJob(theJob)
  {
  }

  ~Run()
  {
    myJob->Stop();
    ThreadPool::Shared().Leave();
  }

  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

private:
  std::shared_ptr<Job> myJob;
};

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
  mySlots.reset(new Slot[myEntries.size()]);
  myOrder.resize(myEntries.size());
  for (size_t aSlot = 0; aSlot < myOrder.size(); ++aSlot)
  {
    myOrder[aSlot] = aSlot;
  }
  std::stable_sort(myOrder.begin(), myOrder.end(),
                   [this](size_t theFirst, size_t theSecond)
                   { return myEntries[theFirst].Length > myEntries[theSecond].Length; });
}

JtSegmentReadAhead::~JtSegmentReadAhead() = default;

void JtSegmentReadAhead::operator()(int theWorker, int theIndex)
{
  (void)theWorker;
  const size_t aSlotIndex = myOrder[size_t(theIndex)];
  Slot& aSlot = mySlots[aSlotIndex];
  aSlot.StartNs = JtSteadyNs();
  int aFree = SlotState_Free;
  if (!aSlot.State.compare_exchange_strong(aFree, SlotState_Decoding))
  {
    return;
  }
  const JtTocEntry& anEntry = myEntries[aSlotIndex];
  Handle(Standard_Transient) anObject;
  try
  {
    // A failure leaves the object null: the loading decodes again and tells it.
    std::string anError;
    decodeShapeSegment(myBytes->data() + anEntry.Offset, anEntry, myIsBigEndian, myMajorVersion, anObject, anError);
  }
  catch (...)
  {
    // Whatever went wrong, the loading decodes the segment again and
    // tells it; the slot must not stay taken.
    anObject.Nullify();
  }
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    aSlot.Object = anObject;
    aSlot.State = anObject.IsNull() ? SlotState_Done : SlotState_Ready;
  }
  myDecoded.notify_all();
}

bool JtSegmentReadAhead::IsDecoded(size_t theTocIndex) const
{
  if (theTocIndex >= mySlotOfToc.size() || mySlotOfToc[theTocIndex] < 0)
  {
    return false;
  }
  const int aState = mySlots[size_t(mySlotOfToc[theTocIndex])].State.load();
  return aState == SlotState_Decoding || aState == SlotState_Ready;
}

Handle(Standard_Transient) JtSegmentReadAhead::Take(size_t theTocIndex)
{
  if (theTocIndex >= mySlotOfToc.size() || mySlotOfToc[theTocIndex] < 0)
  {
    return Handle(Standard_Transient)();
  }
  const size_t aSlotIndex = size_t(mySlotOfToc[theTocIndex]);
  Slot& aSlot = mySlots[aSlotIndex];
  int aFree = SlotState_Free;
  if (aSlot.State.compare_exchange_strong(aFree, SlotState_Done))
  {
    return Handle(Standard_Transient)();
  }
  std::unique_lock<std::mutex> aLock(myMutex);
  if (aSlot.State.load() == SlotState_Decoding)
  {
    // A held-up worker is not waited for: past the deadline the loading
    // decodes its own copy.
    const int64_t aDeadline = aSlot.StartNs.load()
                              + int64_t(2.0 * THE_JT_DECODE_NS_PER_BYTE * double(myEntries[aSlotIndex].Length))
                              + THE_WAIT_SLACK_NS;
    const int64_t aWait = std::max<int64_t>(aDeadline - JtSteadyNs(), 0);
    myDecoded.wait_for(aLock, std::chrono::nanoseconds(aWait),
                       [&aSlot]() { return aSlot.State.load() != SlotState_Decoding; });
  }
  if (aSlot.State.load() != SlotState_Ready)
  {
    return Handle(Standard_Transient)();
  }
  aSlot.State = SlotState_Done;
  Handle(Standard_Transient) anObject;
  std::swap(anObject, aSlot.Object);
  return anObject;
}

std::unique_ptr<JtSegmentReadAhead::Run>
JtSegmentReadAhead::Start(const std::shared_ptr<JtSegmentReadAhead>& theReadAhead)
{
  ThreadPool& aPool = ThreadPool::Shared();
  if (theReadAhead == nullptr || theReadAhead->NbBytes() < THE_JT_PARALLEL_BYTES || aPool.NbWorkers() < 2)
  {
    return nullptr;
  }
  const std::shared_ptr<Run::Job> aJob = std::make_shared<Run::Job>(theReadAhead, 0, int(theReadAhead->NbItems()));
  if (!aPool.Open(aJob, aPool.NbWorkers() - 1))
  {
    return nullptr;
  }
  return std::unique_ptr<Run>(new Run(aJob));
}

JtLodSegment::JtLodSegment(const JtGuid& theSegmentId, const JtTocEntry* theEntry, bool theIsBigEndian,
                           int theMajorVersion, const std::shared_ptr<JtSegmentReadAhead>& theReadAhead,
                           size_t theTocIndex)
: mySegmentId(theSegmentId),
  myHasEntry(theEntry != nullptr),
  myIsBigEndian(theIsBigEndian),
  myMajorVersion(theMajorVersion),
  myReadAhead(theReadAhead),
  myTocIndex(theTocIndex)
{
  if (theEntry != nullptr)
  {
    myEntry = *theEntry;
  }
}

bool JtLodSegment::Load(const Handle(JtStream)& theStream)
{
  myObject.Nullify();
  myLoadError.Clear();
  Handle(Standard_Transient) anObject;
  if (!LoadCopy(theStream, anObject, myLoadError))
  {
    return false;
  }
  myObject = anObject;
  return true;
}

bool JtLodSegment::LoadCopy(const Handle(JtStream)& theStream, Handle(Standard_Transient)& theObject,
                            TCollection_AsciiString& theError) const
{
  theObject.Nullify();
  std::string anError;
  const Handle(JtFileStream) aStream = Handle(JtFileStream)::DownCast(theStream);
  std::vector<uint8_t> aBuffer;
  const uint8_t* aSegment = nullptr;
  if (myHasEntry && myReadAhead)
  {
    theObject = myReadAhead->Take(myTocIndex);
    if (!theObject.IsNull())
    {
      return true;
    }
  }
  if (!myHasEntry)
  {
    anError = "segment " + JtGuidText(mySegmentId) + " is not in the table of contents";
  }
  else if (aStream.IsNull() || !aStream->IsOpen())
  {
    anError = "the file cannot be read again";
  }
  // Decoded where the bytes lie: in the file read whole, or as read.
  else if (aStream->SegmentBytes(myEntry, aBuffer, aSegment, anError)
           && decodeShapeSegment(aSegment, myEntry, myIsBigEndian, myMajorVersion, theObject, anError))
  {
    return true;
  }
  theError = TCollection_AsciiString(anError.c_str());
  return false;
}

Handle(JtStream) JtFileModel::OpenStream() const
{
  const Handle(JtFileStream) aStream = myBytes ? new JtFileStream(myPath, myBytes) : new JtFileStream(myPath);
  if (!aStream->IsOpen())
  {
    CadImport::SendMessage(TCollection_AsciiString("JT file '") + myPath + "': the file cannot be opened again",
                           Message_Fail);
    return Handle(JtStream)();
  }
  return Handle(JtStream)(aStream);
}

Handle(JtFileModel) JtModelReader::ReadModel(const std::string& thePath, std::string& theError, int64_t theMemoryBudget)
{
  JtFile aFile;
  const bool isOpen = aFile.Open(thePath, theError);
  const JtFileHeader& aHeader = aFile.Header();
  if (aHeader.MajorVersion != 0 && aHeader.MajorVersion != 8)
  {
    theError = "JT version " + aHeader.Version + " is not supported: this reader opens JT 8 files";
    return Handle(JtFileModel)();
  }
  if (!isOpen)
  {
    return Handle(JtFileModel)();
  }
  const JtTocEntry* anLsg = aFile.FindSegment(aHeader.LsgSegmentId);
  if (anLsg == nullptr)
  {
    theError = "the scene graph segment " + JtGuidText(aHeader.LsgSegmentId) + " is not in the table of contents";
    return Handle(JtFileModel)();
  }
  // The shapes' segments are decoded on the pool while this thread reads
  // the scene graph; no more is begun once the model is built.
  const std::shared_ptr<JtSegmentReadAhead> aReadAhead = std::make_shared<JtSegmentReadAhead>(aFile);
  const std::unique_ptr<JtSegmentReadAhead::Run> aReadAheadRun = JtSegmentReadAhead::Start(aReadAhead);
  std::vector<uint8_t> aData;
  if (!aFile.ReadSegment(*anLsg, aData, theError))
  {
    return Handle(JtFileModel)();
  }
  JtSceneGraph aGraph;
  if (!aGraph.Parse(aData.data(), aData.size(), aHeader.IsBigEndian, theError))
  {
    return Handle(JtFileModel)();
  }
  // Shared subtrees place their shapes once per path: a small file can
  // name more than any memory holds, so count before building.
  const JtPlacedTotals aTotals = aGraph.PlacedTotals();
  if (theMemoryBudget >= 0 && aTotals.Bytes() > theMemoryBudget)
  {
    theError = aTotals.Refusal(thePath, theMemoryBudget);
    return Handle(JtFileModel)();
  }
  const Handle(JtFileModel) aModel =
    BuildModel(TCollection_AsciiString(thePath.c_str()), aGraph, aFile, theError, aReadAheadRun ? aReadAhead : nullptr);
  if (!aModel.IsNull())
  {
    aModel->SetBytes(aFile.Bytes());
    // A file cut short keeps the segments before its end; the shapes whose
    // segments are cut off fail one by one when their meshes are loaded.
    size_t aNbCut = 0, aNbCutShapes = 0;
    for (const JtTocEntry& anEntry : aFile.Toc())
    {
      if (!aFile.LiesInside(anEntry))
      {
        ++aNbCut;
        const int aType = anEntry.SegmentType();
        aNbCutShapes += aType >= JtSegmentType_Shape && aType <= JtSegmentType_ShapeLod9 ? 1 : 0;
      }
    }
    if (aNbCut > 0)
    {
      aModel->Damage.push_back(std::to_string(aNbCut) + " of its " + std::to_string(aFile.Toc().size())
                               + (aNbCut == 1 ? " segments lies" : " segments lie") + " past its end, "
                               + (aNbCutShapes == 0 ? std::string("none") : std::to_string(aNbCutShapes))
                               + " of them with shape data");
    }
  }
  return aModel;
}

Handle(JtModel) JtModelReader::Read(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  return ReadWithin(thePath, -1, theRange);
}

Handle(JtModel) JtModelReader::ReadWithin(const TCollection_AsciiString& thePath, int64_t theMemoryBudget,
                                          const Message_ProgressRange& theRange)
{
  Message_ProgressScope aScope(theRange, "Reading JT scene graph", 1);
  std::string anError;
  const Handle(JtFileModel) aModel = ReadModel(thePath.ToCString(), anError, theMemoryBudget);
  if (aModel.IsNull())
  {
    // The budget refusal is a sentence of its own; other faults name the file.
    const bool isSentence = anError.rfind("File '", 0) == 0;
    CadImport::SendMessage(isSentence ? TCollection_AsciiString(anError.c_str())
                                      : TCollection_AsciiString("JT file '") + thePath + "': " + anError.c_str(),
                           Message_Fail);
    return Handle(JtModel)();
  }
  for (const std::string& aWarning : aModel->Warnings)
  {
    CadImport::SendMessage(TCollection_AsciiString("JT file '") + thePath + "': " + aWarning.c_str(), Message_Warning);
  }
  for (const std::string& aDamage : aModel->Damage)
  {
    CadImport::SendDamageWarning(TCollection_AsciiString("File '") + thePath + "' is damaged: " + aDamage.c_str());
  }
  aScope.Next();
  return Handle(JtModel)(aModel);
}
