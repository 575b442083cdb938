#include "import/jt/JtReaderContext.h"

#include "import/CadImport.h"
#include "import/ThreadPool.h"
#include "import/UnitsTools.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message_ProgressScope.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>

namespace
{
  //! Bytes of shape segments below which decoding them on the pool does not
  //! pay: less than a millisecond of decoding, over before a woken worker
  //! would have taken a share. (Conrod.jt, 53 KB of levels, loads a fifth
  //! faster with the pool on a busy machine; its twelvefold copy twice as fast.)
  const int64_t THE_PARALLEL_BYTES = 32 * 1024;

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

//! The loading job: the workers and the calling thread load the levels
//! whose indices they are handed, each thread through its own stream, and
//! make their meshes. It runs while the calling thread writes the assembly,
//! so it works on the model's placeholders, not on the faces the assembly
//! makes of them; the meshes go to the faces once both are done. Faces that
//! place one level share its load and, for one name and material, its mesh.
//! The transfer waits for the workers: the job ends with it.
struct JtReaderContext::LoadJob
{
  //! One level to load and the placeholders that place it.
  struct Item
  {
    Handle(JtLateLoaded) Property;
    std::vector<size_t> Placeholders;
  };

  //! What loading an item made, written by the one thread that loads it.
  struct Result
  {
    std::vector<Handle(MeshData_Data)> Meshes; //!< per placeholder of the item; null: none made
    MessageList Messages;
  };

  LoadJob(const JtReaderContext& theContext, int theNbWorkers);

  LoadJob(const LoadJob&) = delete;
  LoadJob& operator=(const LoadJob&) = delete;

  //! Item theIndex of the hand-out order.
  void operator()(int theWorker, int theIndex) { Run(theWorker, Order[size_t(theIndex)]); }

  //! Loads the item through the worker's stream.
  void Run(int theWorker, size_t theItem);

  //! Counts the items done on the scope; skipped when another thread is
  //! at it (it counts them all), unless theToWait.
  void ShowProgress(bool theToWait);

  //! Sends the items' messages in item order.
  void SendMessages() const;

  //! Gives each face made of a placeholder the mesh made for it.
  void UpdateFaces(const NCollection_Sequence<TopoDS_Face>& theFaces) const;

  const JtReaderContext& Context;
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
  std::vector<Result> Results; //!< per item
  //! One per worker index, opened by the first level the worker takes;
  //! a slot is used by its worker only.
  NCollection_Array1<Handle(JtStream)> Streams;
  //! Guards the opening of streams and the scope.
  std::mutex Mutex;
  //! The calling thread's loading scope.
  Message_ProgressScope* Scope = nullptr;
  int NbShown = 0; //!< items the scope has counted, under Mutex
  std::atomic<int> NbDone{0};
  //! Set once the user broke off or memory ran out: the remaining levels are skipped.
  std::atomic<bool> IsStopped{false};
  std::atomic<bool> IsOutOfMemory{false};

private:
  //! The placeholders below the node, in the order the assembly's transfer
  //! makes their faces, and the properties of its primitive sets.
  void collect(const Handle(JtModelNode)& theNode, std::set<const JtModelNode*>& theVisited,
               std::set<const JtFaceTriangulation*>& theKnown, std::set<const JtLateLoaded*>& theSetProperties);

  //! Loads the level once and makes a mesh for each name and material of
  //! its placeholders.
  void loadItem(const Item& theItem, const Handle(JtStream)& theStream, Result& theResult) const;
};

JtReaderContext::LoadJob::LoadJob(const JtReaderContext& theContext, int theNbWorkers)
: Context(theContext),
  Streams(0, std::max(theNbWorkers, 1) - 1)
{
  std::set<const JtModelNode*> aVisited;
  std::set<const JtLateLoaded*> aSetProperties;
  std::set<const JtFaceTriangulation*> aKnown;
  for (const Handle(JtModelNode)& aRoot : Context.myModel->Roots)
  {
    collect(aRoot, aVisited, aKnown, aSetProperties);
  }
  std::map<const JtLateLoaded*, size_t> anItemOf;
  for (size_t aPlaceholder = 0; aPlaceholder < Placeholders.size(); ++aPlaceholder)
  {
    // Placeholders without a loadable level stay as they are.
    const Handle(JtLateLoaded) aProperty = Context.levelProperty(Placeholders[aPlaceholder]);
    if (aProperty.IsNull())
    {
      continue;
    }
    const auto anEntry = anItemOf.emplace(aProperty.get(), Items.size());
    if (anEntry.second)
    {
      Items.push_back({aProperty, {}});
    }
    Items[anEntry.first->second].Placeholders.push_back(aPlaceholder);
  }
  const auto aFirstLate = std::stable_partition(
    Items.begin(), Items.end(), [&](const Item& theItem) { return aSetProperties.count(theItem.Property.get()) == 0; });
  NbEarly = size_t(aFirstLate - Items.begin());
  std::vector<int64_t> aSizes(Items.size());
  for (size_t anItem = 0; anItem < Items.size(); ++anItem)
  {
    aSizes[anItem] = Items[anItem].Property->DataSize();
    if (anItem < NbEarly)
    {
      EarlyBytes = EarlyBytes < 0 || aSizes[anItem] < 0 ? -1 : EarlyBytes + aSizes[anItem];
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
                   [&](size_t theFirst, size_t theSecond) { return aSizes[theFirst] > aSizes[theSecond]; });
  Results.resize(Items.size());
}

void JtReaderContext::LoadJob::collect(const Handle(JtModelNode)& theNode, std::set<const JtModelNode*>& theVisited,
                                       std::set<const JtFaceTriangulation*>& theKnown,
                                       std::set<const JtLateLoaded*>& theSetProperties)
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

void JtReaderContext::LoadJob::Run(int theWorker, size_t theItem)
{
  if (IsStopped.load())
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
      Streams(theWorker) = Context.myModel->OpenStream();
    }
    aStream = Streams(theWorker);
  }
  const Item& anItem = Items[theItem];
  Result& aResult = Results[theItem];
  bool isOutOfMemory = false;
  try
  {
    loadItem(anItem, aStream, aResult);
  }
  catch (const Standard_Failure& theFailure)
  {
    isOutOfMemory = CadImport::IsOutOfMemory(theFailure);
    const Handle(JtFaceTriangulation)& aFirst = Placeholders[anItem.Placeholders.front()];
    aResult.Messages.emplace_back(Context.myMessagePrefix + "the mesh of '" + aFirst->Name() + "' cannot be loaded ["
                                    + theFailure.GetMessageString() + "]",
                                  Message_Fail);
  }
  catch (const std::bad_alloc&)
  {
    isOutOfMemory = true;
  }
  if (isOutOfMemory)
  {
    IsOutOfMemory = true;
    IsStopped = true;
  }
  ++NbDone;
  ShowProgress(false);
}

void JtReaderContext::LoadJob::ShowProgress(bool theToWait)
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

void JtReaderContext::LoadJob::loadItem(const Item& theItem, const Handle(JtStream)& theStream, Result& theResult) const
{
  const ReleaseOnExit aRelease{theItem.Property.get()};
  const Handle(JtTriStripSet) aSet =
    Context.loadLevel(Placeholders[theItem.Placeholders.front()], theStream, theResult.Messages);
  if (aSet.IsNull())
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
      const Handle(MeshData_Data) aMesh = Context.meshOfLevel(*aSet, aPlaceholder, theResult.Messages);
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

void JtReaderContext::LoadJob::SendMessages() const
{
  for (const Result& aResult : Results)
  {
    for (const auto& aMessage : aResult.Messages)
    {
      CadImport::SendMessage(aMessage.first, aMessage.second);
    }
  }
}

void JtReaderContext::LoadJob::UpdateFaces(const NCollection_Sequence<TopoDS_Face>& theFaces) const
{
  std::vector<Handle(MeshData_Data)> aMeshes(Placeholders.size());
  for (size_t anItem = 0; anItem < Items.size(); ++anItem)
  {
    const Result& aResult = Results[anItem];
    for (size_t k = 0; k < aResult.Meshes.size(); ++k)
    {
      aMeshes[Items[anItem].Placeholders[k]] = aResult.Meshes[k];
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
  //! Waits for a job open on the pool on every path out of the transfer, so
  //! that no worker outlives it. A job left by an exception hands out no
  //! more items, and what its workers raise adds nothing to that exception.
  template <class PoolJob> class WaitOnExit
  {
  public:
    WaitOnExit(ThreadPool& thePool, PoolJob& theJob, bool theIsOpen)
    : myPool(thePool),
      myJob(theJob),
      myIsOpen(theIsOpen)
    {
    }

    ~WaitOnExit()
    {
      if (myIsOpen)
      {
        myJob.Stop();
        try
        {
          myPool.Wait();
        }
        catch (...)
        {
        }
      }
    }

    WaitOnExit(const WaitOnExit&) = delete;
    WaitOnExit& operator=(const WaitOnExit&) = delete;

    bool IsOpen() const { return myIsOpen; }

    //! Waits for the workers and rethrows the first exception one raised.
    void Wait()
    {
      if (myIsOpen)
      {
        myIsOpen = false;
        myPool.Wait();
      }
    }

  private:
    ThreadPool& myPool;
    PoolJob& myJob;
    bool myIsOpen;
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
  LoadJob aJob(*this, aPool.NbWorkers() + 1);
  const int aNbItems = int(std::min<size_t>(aJob.Items.size(), INT_MAX));
  const int aNbEarly = int(std::min<size_t>(aJob.NbEarly, INT_MAX));
  const Message_ProgressRange anAssemblyRange = aScope.Next();
  Message_ProgressScope aLoadScope(aScope.Next(), "Loading JT triangulation", std::max(aNbItems, 1));
  aJob.Scope = &aLoadScope;
  // The workers load the meshes while this thread writes the assembly;
  // then it loads what they have not taken. On one processor a worker
  // would only take turns with this thread.
  const bool isPooled =
    myToParallel && aPool.NbWorkers() >= 2 && (aJob.EarlyBytes < 0 || aJob.EarlyBytes >= THE_PARALLEL_BYTES);
  typedef ThreadPool::Job<LoadJob> PoolJob;
  PoolJob aPoolJob(aJob, 0, aNbEarly);
  // Half as many workers as levels: each woken one costs this thread a
  // call to the system, and the largest levels go first anyway.
  WaitOnExit<PoolJob> aLoading(aPool, aPoolJob, isPooled && aPool.Open(aPoolJob, std::max(1, aNbEarly / 2)));
  const bool isOpen = aLoading.IsOpen();
  const bool isTransferred = JtCafReader::Transfer(theDoc, anAssemblyRange);
  if (!isTransferred)
  {
    aJob.IsStopped = true;
  }
  else if (isOpen)
  {
    aPoolJob.Perform(aCaller);
  }
  aLoading.Wait();
  // The levels of a job that was not opened, and the levels that primitive
  // sets share (the assembly has loaded and released those).
  for (int anIndex = isOpen ? aNbEarly : 0; isTransferred && anIndex < aNbItems; ++anIndex)
  {
    aJob.Run(aCaller, aJob.Order[size_t(anIndex)]);
  }
  aJob.ShowProgress(true);
  aJob.SendMessages();
  if (!isTransferred)
  {
    return false;
  }
  if (aJob.IsOutOfMemory.load())
  {
    CadImport::SendReadFailure(myMessagePrefix + "a mesh cannot be allocated", myPath, true);
    return false;
  }
  if (aJob.IsStopped.load() || aLoadScope.UserBreak())
  {
    return false;
  }
  aJob.UpdateFaces(myFaces);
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
