#include "import/jt/JtReaderContext.h"

#include "import/CadImport.h"
#include "import/ThreadPool.h"
#include "import/UnitsTools.h"
#include "import/jt/JtDecodePace.h"
#include "mesh/MeshData_MergeNodesTool.h"
#include "mesh/MeshData_NodeFilter.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message_ProgressScope.hxx>
#include <Prs3d_ToolCylinder.hxx>
#include <Prs3d_ToolDisk.hxx>
#include <Prs3d_ToolSphere.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>

namespace
{
  //! Releases a loaded level on every path out of the conversion.
  struct ReleaseOnExit
  {
    JtLateLoaded* Property;
    ~ReleaseOnExit()
    {
      if (Property != nullptr)
      {
        Property->Release();
      }
    }
  };
} // namespace

//! The loading job: each worker loads the levels whose indices it is
//! handed, reading through its own stream, and makes their meshes. It runs
//! while the calling thread writes the assembly, so it works on the model's
//! placeholders, not on the faces the assembly makes of them; the meshes go
//! to the faces once both are done. Faces that place one level share its
//! load and, for one name and material, its mesh.
//!
//! A worker may be held up by the machine in the middle of a level: when
//! the calling thread has nothing left to take, it loads such a level
//! itself (when the level loads copies) and leaves; the first one done
//! counts. So the job keeps copies of all it needs and lives as long as a
//! worker holds it.
struct JtReaderContext::LoadJob
{
  //! One level to load and the placeholders that place it.
  struct Item
  {
    Handle(JtLateLoaded) Property;
    std::vector<size_t> Placeholders;
    bool IsCopyable = false; //!< two threads may load it at once
  };

  //! What loading an item made; the first thread done publishes its own.
  struct Result
  {
    std::vector<Handle(MeshData_Data)> Meshes; //!< per placeholder of the item; null: none made
    MessageList Messages;
    bool IsLoaded = false; //!< the level was read from the file
    bool IsOutOfMemory = false;
  };

  // Copied from the reader: a held-up worker may end its item after the read.
  Handle(JtModel) Model;
  MeshParams Params;
  //! The model's placeholders, each once, in the order the assembly meets them.
  std::vector<Handle(JtFaceTriangulation)> Placeholders;
  std::vector<Item> Items;
  //! Items [0, NbEarly) may load while the assembly is written; the rest
  //! share their property with a primitive set, which the assembly loads.
  size_t NbEarly = 0;
  //! Bytes the early items read; -1 when a property cannot tell.
  int64_t EarlyBytes = 0;
  //! The items in the order they are handed out.
  std::vector<size_t> Order;
  //! One per worker index, opened by the first level the worker takes;
  //! a slot is used by its worker only.
  NCollection_Array1<Handle(JtStream)> Streams;
  //! Guards the opening of streams and the scope.
  std::mutex Mutex;
  //! The calling thread's loading scope; null once it is gone.
  Message_ProgressScope* Scope = nullptr;
  int NbShown = 0; //!< items the scope has counted, under Mutex
  std::atomic<int> NbDone{0};
  //! Set once the user broke off or memory ran out: the remaining levels are skipped.
  std::atomic<bool> IsStopped{false};
  std::atomic<bool> IsOutOfMemory{false};
  //! Set when the calling thread has all it needs: what is left is not worth doing.
  std::atomic<bool> IsLeft{false};
  std::unique_ptr<std::atomic<Result*>[]> Results;
  //! When the first thread began each item (steady clock, ns); 0: not yet.
  std::unique_ptr<std::atomic<int64_t>[]> Starts;
  std::vector<int64_t> Sizes; //!< bytes each item reads; -1: unknown
  //! Bytes and time of the items published so far, for the rate of this file.
  std::atomic<int64_t> DoneBytes{0};
  std::atomic<int64_t> DoneNs{0};
  //! Signalled at every publication.
  std::mutex PublishMutex;
  std::condition_variable Published;

  LoadJob(const JtReaderContext& theContext, int theNbWorkers)
  : Model(theContext.myModel),
    Params(theContext.meshParams()),
    Streams(0, std::max(theNbWorkers, 1) - 1)
  {
    std::set<const JtModelNode*> aVisited;
    std::set<const JtLateLoaded*> aSetProperties;
    std::set<const JtFaceTriangulation*> aKnown;
    for (const Handle(JtModelNode)& aRoot : Model->Roots)
    {
      collect(aRoot, aVisited, aKnown, aSetProperties);
    }
    std::map<const JtLateLoaded*, size_t> anItemOf;
    for (size_t aPlaceholder = 0; aPlaceholder < Placeholders.size(); ++aPlaceholder)
    {
      // Placeholders without a loadable level stay as they are.
      const Handle(JtLateLoaded) aProperty = theContext.levelProperty(Placeholders[aPlaceholder]);
      if (aProperty.IsNull())
      {
        continue;
      }
      const auto anEntry = anItemOf.emplace(aProperty.get(), Items.size());
      if (anEntry.second)
      {
        Items.push_back({aProperty, {}, aProperty->CanLoadCopy()});
      }
      Items[anEntry.first->second].Placeholders.push_back(aPlaceholder);
    }
    const auto aFirstLate =
      std::stable_partition(Items.begin(), Items.end(),
                            [&](const Item& theItem) { return aSetProperties.count(theItem.Property.get()) == 0; });
    NbEarly = size_t(aFirstLate - Items.begin());
    Sizes.resize(Items.size());
    for (size_t anItem = 0; anItem < Items.size(); ++anItem)
    {
      Sizes[anItem] = Items[anItem].Property->DataSize();
      if (anItem < NbEarly)
      {
        EarlyBytes = EarlyBytes < 0 || Sizes[anItem] < 0 ? -1 : EarlyBytes + Sizes[anItem];
      }
    }
    // The largest levels first: the last ones to be taken, by whichever
    // thread is free then, are the shortest.
    Order.resize(Items.size());
    for (size_t anItem = 0; anItem < Items.size(); ++anItem)
    {
      Order[anItem] = anItem;
    }
    std::stable_sort(Order.begin(), Order.begin() + ptrdiff_t(NbEarly),
                     [&](size_t theFirst, size_t theSecond) { return Sizes[theFirst] > Sizes[theSecond]; });
    Results.reset(new std::atomic<Result*>[Items.size()]);
    Starts.reset(new std::atomic<int64_t>[Items.size()]);
    for (size_t anItem = 0; anItem < Items.size(); ++anItem)
    {
      Results[anItem] = nullptr;
      Starts[anItem] = 0;
    }
  }

  ~LoadJob()
  {
    for (size_t anItem = 0; anItem < Items.size(); ++anItem)
    {
      delete Results[anItem].load();
    }
  }

  LoadJob(const LoadJob&) = delete;
  LoadJob& operator=(const LoadJob&) = delete;

  //! The placeholders below the node, in the order the assembly's transfer
  //! makes their faces, and the properties of its primitive sets.
  void collect(const Handle(JtModelNode)& theNode, std::set<const JtModelNode*>& theVisited,
               std::set<const JtFaceTriangulation*>& theKnown, std::set<const JtLateLoaded*>& theSetProperties)
  {
    if (theNode.IsNull() || !theVisited.insert(theNode.get()).second)
    {
      return;
    }
    for (const Handle(JtFaceTriangulation)& aPlaceholder : theNode->Faces)
    {
      if (!aPlaceholder.IsNull() && theKnown.insert(aPlaceholder.get()).second)
      {
        Placeholders.push_back(aPlaceholder);
      }
    }
    for (const Handle(JtPrimitiveSetNode)& aSet : theNode->PrimitiveSets)
    {
      for (const Handle(JtLateLoaded)& aProperty :
           aSet.IsNull() ? std::vector<Handle(JtLateLoaded)>() : aSet->LateLoads())
      {
        theSetProperties.insert(aProperty.get());
      }
    }
    for (const Handle(JtModelNode)& aChild : theNode->Children)
    {
      collect(aChild, theVisited, theKnown, theSetProperties);
    }
  }

  //! Item theIndex of the hand-out order.
  void operator()(int theWorker, int theIndex) { Run(theWorker, Order[size_t(theIndex)]); }

  bool IsPublished(size_t theItem) const { return Results[theItem].load() != nullptr; }

  //! Waits while levels that workers are loading may still be published
  //! by them in good time: until each has run twice its expected time (by
  //! the rate of the levels done so far). Loading such a level again on
  //! this thread costs as much as waiting for it, unless its worker is
  //! held up.
  void AwaitLoading(size_t theNbItems)
  {
    const int64_t aDoneBytes = DoneBytes.load(), aDoneNs = DoneNs.load();
    // Without a level done yet, about a decoder's pace on this machine.
    const double aNsPerByte = aDoneBytes > 0 ? double(aDoneNs) / double(aDoneBytes) : THE_JT_DECODE_NS_PER_BYTE;
    int64_t aDeadline = 0;
    for (size_t anItem = 0; anItem < theNbItems; ++anItem)
    {
      const int64_t aStart = Starts[anItem].load();
      if (aStart != 0 && !IsPublished(anItem) && Items[anItem].IsCopyable && Sizes[anItem] >= 0)
      {
        aDeadline = std::max(aDeadline, aStart + int64_t(2.0 * aNsPerByte * double(Sizes[anItem])) + 50000);
      }
    }
    std::unique_lock<std::mutex> aLock(PublishMutex);
    while (aDeadline > JtSteadyNs())
    {
      bool isAllPublished = true;
      for (size_t anItem = 0; anItem < theNbItems && isAllPublished; ++anItem)
      {
        isAllPublished = IsPublished(anItem) || Starts[anItem].load() == 0;
      }
      if (isAllPublished || IsStopped.load())
      {
        return;
      }
      Published.wait_for(aLock, std::chrono::nanoseconds(aDeadline - JtSteadyNs()));
    }
  }

  //! Loads the item through the worker's stream and publishes what it made,
  //! unless another thread was first.
  void Run(int theWorker, size_t theItem)
  {
    if (IsStopped.load() || IsLeft.load() || IsPublished(theItem))
    {
      return;
    }
    Handle(JtStream) aStream;
    {
      std::lock_guard<std::mutex> aLock(Mutex);
      if (Scope != nullptr && Scope->UserBreak())
      {
        IsStopped = true;
        return;
      }
      if (Streams(theWorker).IsNull())
      {
        Streams(theWorker) = Model->OpenStream();
      }
      aStream = Streams(theWorker);
    }

    std::unique_ptr<Result> aResult(new Result());
    const Item& anItem = Items[theItem];
    int64_t aStart = 0;
    const int64_t aBegin = JtSteadyNs();
    Starts[theItem].compare_exchange_strong(aStart, aBegin);
    try
    {
      loadItem(anItem, aStream, *aResult);
    }
    catch (const Standard_Failure& theFailure)
    {
      if (CadImport::IsOutOfMemory(theFailure))
      {
        aResult->IsOutOfMemory = true;
      }
      const Handle(JtFaceTriangulation)& aFirst = Placeholders[anItem.Placeholders.front()];
      aResult->Messages.emplace_back(Params.MessagePrefix + "the mesh of '" + aFirst->Name() + "' cannot be loaded ["
                                       + theFailure.GetMessageString() + "]",
                                     Message_Fail);
    }
    catch (const std::bad_alloc&)
    {
      aResult->IsOutOfMemory = true;
    }
    if (aResult->IsOutOfMemory)
    {
      IsOutOfMemory = true;
      IsStopped = true;
    }
    Result* anEmpty = nullptr;
    if (Results[theItem].compare_exchange_strong(anEmpty, aResult.get()))
    {
      aResult.release();
      if (Sizes[theItem] > 0)
      {
        DoneNs += JtSteadyNs() - aBegin;
        DoneBytes += Sizes[theItem];
      }
      {
        std::lock_guard<std::mutex> aLock(PublishMutex);
      }
      Published.notify_all();
      ++NbDone;
      ShowProgress(false);
    }
  }

  //! Counts the items done on the scope; skipped when another thread is
  //! at it (it counts them all), unless theToWait.
  void ShowProgress(bool theToWait)
  {
    std::unique_lock<std::mutex> aLock(Mutex, std::defer_lock);
    if (theToWait)
    {
      aLock.lock();
    }
    else if (!aLock.try_lock())
    {
      return;
    }
    for (; Scope != nullptr && NbShown < NbDone.load(); ++NbShown)
    {
      Scope->Next();
    }
  }

  //! Loads the level once and makes a mesh for each name and material of
  //! its placeholders.
  void loadItem(const Item& theItem, const Handle(JtStream)& theStream, Result& theResult) const
  {
    const Handle(JtFaceTriangulation)& aFirst = Placeholders[theItem.Placeholders.front()];
    Handle(Standard_Transient) anObject;
    const ReleaseOnExit aRelease{theItem.IsCopyable ? nullptr : theItem.Property.get()};
    if (!theItem.IsCopyable && !theItem.Property->Object().IsNull())
    {
      anObject = theItem.Property->Object();
    }
    else
    {
      theResult.IsLoaded = true;
      TCollection_AsciiString aWhy;
      bool isLoaded = false;
      if (!theStream.IsNull())
      {
        if (theItem.IsCopyable)
        {
          isLoaded = theItem.Property->LoadCopy(theStream, anObject, aWhy);
        }
        else
        {
          isLoaded = theItem.Property->Load(theStream);
          anObject = theItem.Property->Object();
          aWhy = theItem.Property->LoadError();
        }
      }
      if (!isLoaded)
      {
        // Without a stream the opening has told the user already.
        if (!theStream.IsNull())
        {
          theResult.Messages.emplace_back(Params.MessagePrefix + "the mesh of '" + aFirst->Name()
                                            + "' cannot be loaded ["
                                            + (aWhy.IsEmpty() ? TCollection_AsciiString("no data") : aWhy) + "]",
                                          Message_Fail);
        }
        return;
      }
    }
    const Handle(JtTriStripSet) aSet = Handle(JtTriStripSet)::DownCast(anObject);
    if (aSet.IsNull() || IsLeft.load())
    {
      return;
    }
    theResult.Meshes.resize(theItem.Placeholders.size());
    std::map<std::pair<std::string, const JtMaterial*>, Handle(MeshData_Data)> aMeshes;
    for (size_t k = 0; k < theItem.Placeholders.size(); ++k)
    {
      const Handle(JtFaceTriangulation)& aPlaceholder = Placeholders[theItem.Placeholders[k]];
      const auto aKey = std::make_pair(std::string(aPlaceholder->Name().ToCString()), aPlaceholder->Material().get());
      auto aMade = aMeshes.find(aKey);
      if (aMade == aMeshes.end())
      {
        const Handle(MeshData_Data) aMesh = MeshOfLevel(*aSet, aPlaceholder, Params, theResult.Messages);
        if (!aMesh.IsNull())
        {
          // The box walks all nodes: here, not on the thread that writes the assembly.
          aMesh->SetPolyTriAsBoundingBox();
        }
        aMade = aMeshes.emplace(aKey, aMesh).first;
      }
      theResult.Meshes[k] = aMade->second;
    }
  }

  //! Sends the published items' messages in item order; the count of the
  //! levels read.
  int SendMessages() const
  {
    int aNbLoads = 0;
    for (size_t anItem = 0; anItem < Items.size(); ++anItem)
    {
      const Result* aResult = Results[anItem].load();
      if (aResult == nullptr)
      {
        continue;
      }
      aNbLoads += aResult->IsLoaded ? 1 : 0;
      for (const auto& aMessage : aResult->Messages)
      {
        CadImport::SendMessage(aMessage.first, aMessage.second);
      }
    }
    return aNbLoads;
  }

  //! Gives each face made of a placeholder the mesh made for it.
  void UpdateFaces(const NCollection_Sequence<TopoDS_Face>& theFaces) const
  {
    std::vector<Handle(MeshData_Data)> aMeshes(Placeholders.size());
    for (size_t anItem = 0; anItem < Items.size(); ++anItem)
    {
      const Result* aResult = Results[anItem].load();
      for (size_t k = 0; aResult != nullptr && k < aResult->Meshes.size(); ++k)
      {
        aMeshes[Items[anItem].Placeholders[k]] = aResult->Meshes[k];
      }
    }
    std::map<const Poly_Triangulation*, size_t> anIndexOf;
    for (size_t anIndex = 0; anIndex < Placeholders.size(); ++anIndex)
    {
      anIndexOf.emplace(Placeholders[anIndex].get(), anIndex);
    }
    for (NCollection_Sequence<TopoDS_Face>::Iterator aFaceIter(theFaces); aFaceIter.More(); aFaceIter.Next())
    {
      TopLoc_Location aLoc;
      const auto aFound = anIndexOf.find(BRep_Tool::Triangulation(aFaceIter.Value(), aLoc).get());
      if (aFound != anIndexOf.end() && !aMeshes[aFound->second].IsNull())
      {
        // The mesh's box is set already.
        BRep_Builder().UpdateFace(aFaceIter.Value(), aMeshes[aFound->second]);
      }
    }
  }
};

JtReaderContext::JtReaderContext(double theUnitScale)
: myLod(0),
  myNbLods(0),
  myToParallel(true),
  myToDeduplicate(true),
  myToPrim2Brep(false),
  mySmoothAngle(MeshData_MergeSmoothAngle_0),
  myLinDeflection(0.0),
  myAngDeflection(M_PI / 4.0),
  myMemoryBudget(-1)
{
  myUnitScale = theUnitScale;
}

JtReaderContext::~JtReaderContext() = default;

namespace
{
  //! Ends a shared loading job on every path out of the transfer: no item is
  //! handed out any more, and a worker still in one ends it on its own, or
  //! is waited for when its level cannot be loaded twice (its loading
  //! changes the level itself).
  template <class PoolJob> struct LeaveOnExit
  {
    ThreadPool& Pool;
    std::shared_ptr<PoolJob> Job;
    bool IsStarted;
    bool IsWaited;

    void Leave()
    {
      if (IsStarted)
      {
        IsStarted = false;
        Job->Stop();
        if (!IsWaited)
        {
          Pool.Leave();
          return;
        }
        try
        {
          Pool.Wait();
        }
        catch (...)
        {
          // The read has failed already: a worker's fault adds nothing.
        }
      }
    }

    ~LeaveOnExit() { Leave(); }
  };
} // namespace

bool JtReaderContext::Transfer(const Handle(TDocStd_Document)& theDoc, const Message_ProgressRange& theRange)
{
  Message_ProgressScope aScope(theRange, "Transferring JT file", 2);
  if (myModel.IsNull())
  {
    return JtCafReader::Transfer(theDoc, aScope.Next());
  }
  if (myFileUnitTarget != LengthUnit_UNDEFINED && myModel->Unit != LengthUnit_UNDEFINED)
  {
    myUnitScale = UnitsTools::UnitsScaleFactor(myModel->Unit, myFileUnitTarget);
  }
  myNbLods = NbTriangulationLods();
  myLod = myNbLods > 0 ? std::min(myLod, myNbLods - 1) : myLod;
  myNbLevelLoads = 0;

  ThreadPool& aPool = ThreadPool::Shared();
  const int aCaller = aPool.NbWorkers();
  // The calling thread reads through a stream of its own, after the workers'.
  const std::shared_ptr<LoadJob> aJob = std::make_shared<LoadJob>(*this, aPool.NbWorkers() + 1);
  const int aNbItems = int(std::min<size_t>(aJob->Items.size(), INT_MAX));
  const int aNbEarly = int(std::min<size_t>(aJob->NbEarly, INT_MAX));
  const Message_ProgressRange anAssemblyRange = aScope.Next();
  Message_ProgressScope aLoadScope(aScope.Next(), "Loading JT triangulation", std::max(aNbItems, 1));
  aJob->Scope = &aLoadScope;
  // Workers may outlive the scope: it is theirs to use only until here.
  struct ScopeEnd
  {
    LoadJob& Job;
    ~ScopeEnd()
    {
      Job.ShowProgress(true);
      std::lock_guard<std::mutex> aLock(Job.Mutex);
      Job.Scope = nullptr;
    }
  } aScopeEnd{*aJob};
  // The workers load the meshes while this thread writes the assembly;
  // then it loads what they have not taken. On one processor a worker
  // would only take turns with this thread.
  const bool isPooled =
    myToParallel && aPool.NbWorkers() >= 2 && (aJob->EarlyBytes < 0 || aJob->EarlyBytes >= THE_JT_PARALLEL_BYTES);
  typedef ThreadPool::Job<LoadJob> PoolJob;
  const bool hasOnlyCopies = std::all_of(aJob->Items.begin(), aJob->Items.begin() + aNbEarly,
                                         [](const LoadJob::Item& theItem) { return theItem.IsCopyable; });
  LeaveOnExit<PoolJob> aLoading{aPool, isPooled ? std::make_shared<PoolJob>(aJob, 0, aNbEarly) : nullptr, false,
                                !hasOnlyCopies};
  // Half as many workers as levels: each woken one costs this thread a
  // call to the system, and the largest levels go first anyway.
  aLoading.IsStarted = isPooled && aPool.Open(aLoading.Job, std::max(1, aNbEarly / 2));
  const bool isTransferred = JtCafReader::Transfer(theDoc, anAssemblyRange);
  if (!isTransferred)
  {
    aJob->IsStopped = true;
  }
  else if (aLoading.IsStarted)
  {
    aLoading.Job->Perform(aCaller);
    aJob->AwaitLoading(size_t(aNbEarly));
    // Levels still loading: a held-up worker is waited for only when the
    // level cannot be loaded twice; the others are loaded here below.
    bool isWaited = false;
    for (int anItem = 0; anItem < aNbEarly && !isWaited; ++anItem)
    {
      isWaited = !aJob->IsPublished(size_t(anItem)) && !aJob->Items[size_t(anItem)].IsCopyable;
    }
    aLoading.IsStarted = false;
    if (isWaited)
    {
      aPool.Wait();
    }
    else
    {
      aPool.Leave();
    }
  }
  // Serial loading, the levels of held-up workers, and the levels that
  // primitive sets share (the assembly has loaded and released those).
  for (int anIndex = 0; isTransferred && anIndex < aNbItems; ++anIndex)
  {
    aJob->Run(aCaller, aJob->Order[size_t(anIndex)]);
  }
  aJob->IsLeft = true;
  aLoading.Leave();
  myNbLevelLoads = aJob->SendMessages();
  if (!isTransferred)
  {
    return false;
  }
  if (aJob->IsOutOfMemory.load())
  {
    CadImport::SendReadFailure(myMessagePrefix + "a mesh cannot be allocated", myPath, true);
    return false;
  }
  if (aJob->IsStopped.load() || aLoadScope.UserBreak())
  {
    return false;
  }
  aJob->UpdateFaces(myFaces);
  // The counts the scene graph states may understate its meshes: the
  // budget is checked again on what was loaded.
  const JtPlacedTotals aPlaced = PlacedTotals();
  if (myModelBudget >= 0 && aPlaced.Bytes() > myModelBudget)
  {
    CadImport::SendMessage(aPlaced.Refusal(myPath.ToCString(), myModelBudget).c_str(), Message_Fail);
    return false;
  }
  return true;
}

Handle(JtLateLoaded) JtReaderContext::levelProperty(const Handle(JtFaceTriangulation)& theTriangulation) const
{
  if (theTriangulation.IsNull() || myLod < 0 || size_t(myLod) >= theTriangulation->Lods().size())
  {
    return Handle(JtLateLoaded)();
  }
  const Handle(JtShapeNode)& aLevel = theTriangulation->Lods()[size_t(myLod)];
  if (aLevel.IsNull() || aLevel->LateLoads().size() != 1)
  {
    return Handle(JtLateLoaded)();
  }
  return aLevel->LateLoads().front();
}

Handle(JtTriStripSet) JtReaderContext::loadLevel(const Handle(JtFaceTriangulation)& theTriangulation,
                                                 const Handle(JtStream)& theStream, MessageList& theMessages) const
{
  const Handle(JtLateLoaded) aProperty = levelProperty(theTriangulation);
  if (aProperty.IsNull())
  {
    return Handle(JtTriStripSet)();
  }
  if (aProperty->Object().IsNull())
  {
    ++myNbLevelLoads;
    if (theStream.IsNull() || !aProperty->Load(theStream))
    {
      // Without a stream the opening has told the user already.
      if (!theStream.IsNull())
      {
        const TCollection_AsciiString& aWhy = aProperty->LoadError();
        theMessages.emplace_back(myMessagePrefix + "the mesh of '" + theTriangulation->Name() + "' cannot be loaded ["
                                   + (aWhy.IsEmpty() ? TCollection_AsciiString("no data") : aWhy) + "]",
                                 Message_Fail);
      }
      return Handle(JtTriStripSet)();
    }
  }
  return Handle(JtTriStripSet)::DownCast(aProperty->Object());
}

JtReaderContext::MeshParams JtReaderContext::meshParams() const
{
  MeshParams aParams;
  aParams.UnitScale = myUnitScale;
  aParams.SmoothAngle = mySmoothAngle;
  aParams.MemoryBudget = myMemoryBudget;
  aParams.MessagePrefix = myMessagePrefix;
  return aParams;
}

Handle(MeshData_Data) JtReaderContext::meshOfLevel(const JtTriStripSet& theSet,
                                                   const Handle(JtFaceTriangulation)& theTriangulation,
                                                   MessageList& theMessages) const
{
  return MeshOfLevel(theSet, theTriangulation, meshParams(), theMessages);
}

Handle(MeshData_Data) JtReaderContext::LoadFaceMesh(const Handle(JtFaceTriangulation)& theTriangulation,
                                                    const Handle(JtStream)& theStream, MessageList& theMessages) const
{
  const Handle(JtLateLoaded) aProperty = levelProperty(theTriangulation);
  if (aProperty.IsNull())
  {
    return Handle(MeshData_Data)();
  }
  const ReleaseOnExit aRelease{aProperty.get()};
  const Handle(JtTriStripSet) aSet = loadLevel(theTriangulation, theStream, theMessages);
  return aSet.IsNull() ? Handle(MeshData_Data)() : meshOfLevel(*aSet, theTriangulation, theMessages);
}
