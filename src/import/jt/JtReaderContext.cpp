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
  //! A quadric tool whose point and normal evaluators can be called.
  template <class Tool> class QuadricEvaluator : public Tool
  {
  public:
    using Tool::Normal;
    using Tool::Tool;
    using Tool::Vertex;
  };

  //! Most slices a quadric gets, whatever the deflections ask for.
  const int THE_MAX_SLICES = 1024;

  TCollection_AsciiString toText(int64_t theValue) { return TCollection_AsciiString(std::to_string(theValue).c_str()); }

  TCollection_AsciiString allocationFailure(const TCollection_AsciiString& theName,
                                            const TCollection_AsciiString& theWhy)
  {
    return TCollection_AsciiString("Cannot allocated memory for triangulation for ") + theName + "\n[" + theWhy + "]";
  }

  //! The counts a mesh needs, checked against the budget and int range.
  bool checkCapacity(int64_t theNbNodes, int64_t theNbNormals, int64_t theNbElements, int64_t theBudget,
                     const TCollection_AsciiString& theName, JtReaderContext::MessageList& theMessages)
  {
    const int64_t aBytes = (theNbNodes + theNbNormals) * int64_t(sizeof(MeshData_Data::Vec3f))
                           + theNbElements * int64_t(sizeof(MeshData_Data::Vec4i));
    if (theNbNodes > INT_MAX || theNbElements > INT_MAX)
    {
      theMessages.emplace_back(allocationFailure(theName, "too many nodes or elements"), Message_Fail);
      return false;
    }
    if (theBudget >= 0 && aBytes > theBudget)
    {
      theMessages.emplace_back(allocationFailure(theName, toText(aBytes) + " bytes exceed the memory budget of "
                                                            + toText(theBudget) + " bytes"),
                               Message_Fail);
      return false;
    }
    return true;
  }

  //! A shape whose vertices are no points fails as a whole: a stand-in value
  //! (0 for NaN) would draw it misshapen without a word.
  TCollection_AsciiString unsoundVertex(const TCollection_AsciiString& thePrefix,
                                        const TCollection_AsciiString& theName, int64_t theVertex)
  {
    return thePrefix + "the mesh of '" + theName + "' cannot be loaded [vertex " + toText(theVertex)
           + " has coordinates that are not numbers or exceed "
           + TCollection_AsciiString(MeshData_NodeFilter::MaxCoordinate()) + "]";
  }

  bool isValidTriangle(const int* theIndices, int64_t theNbNodes)
  {
    return theIndices[0] >= 0 && theIndices[0] < theNbNodes && theIndices[1] >= 0 && theIndices[1] < theNbNodes
           && theIndices[2] >= 0 && theIndices[2] < theNbNodes;
  }

  //! Appends the tool's grid of S + 1 by K + 1 nodes and its S by K quads.
  template <class Tool>
  void fillQuadric(MeshData_Data& theMesh, const Tool& theTool, int theNbSlices, int theNbStacks,
                   const gp_Trsf& theTrsf, bool theToReverse)
  {
    const int aBase = theMesh.Nodes.Length();
    for (int aSlice = 0; aSlice <= theNbSlices; ++aSlice)
    {
      for (int aStack = 0; aStack <= theNbStacks; ++aStack)
      {
        const double anU = double(aSlice) / theNbSlices;
        const double aV = double(aStack) / theNbStacks;
        gp_Pnt aPnt = theTool.Vertex(anU, aV);
        aPnt.Transform(theTrsf);
        gp_Dir aNorm = theTool.Normal(anU, aV);
        if (theToReverse)
        {
          aNorm.Reverse();
        }
        aNorm.Transform(theTrsf);
        theMesh.Nodes.Append(MeshData_Data::Vec3f(float(aPnt.X()), float(aPnt.Y()), float(aPnt.Z())));
        theMesh.Normals.Append(MeshData_Data::Vec3f(float(aNorm.X()), float(aNorm.Y()), float(aNorm.Z())));
      }
    }
    for (int aSlice = 0; aSlice < theNbSlices; ++aSlice)
    {
      for (int aStack = 0; aStack < theNbStacks; ++aStack)
      {
        const int aD = (theNbStacks + 1) * (aSlice + 1) + aStack;
        const MeshData_Data::Vec4i aQuad(aD - theNbStacks - 1 + aBase, aD + aBase, aD + 1 + aBase,
                                         aD - theNbStacks + aBase);
        theMesh.Elements.Append(theToReverse ? MeshData_Data::Vec4i(aQuad[0], aQuad[3], aQuad[2], aQuad[1]) : aQuad);
      }
    }
  }

  void setCapacity(MeshData_Data& theMesh, bool theExact, int theNbNodes, int theNbElements)
  {
    const int aNodes = theExact ? theNbNodes : 256;
    theMesh.Nodes.SetIncrement(aNodes);
    theMesh.Normals.SetIncrement(aNodes);
    theMesh.Elements.SetIncrement(theExact ? theNbElements : 256);
  }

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
  //! Per item: decoded ahead (or being decoded), so that loading it is
  //! quick and tells nothing of the pace of decoding.
  std::vector<char> IsAhead;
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
    IsAhead.resize(Items.size());
    for (size_t anItem = 0; anItem < Items.size(); ++anItem)
    {
      Sizes[anItem] = Items[anItem].Property->DataSize();
      IsAhead[anItem] = Items[anItem].Property->IsDecodedAhead() ? 1 : 0;
      if (anItem < NbEarly)
      {
        EarlyBytes = EarlyBytes < 0 || Sizes[anItem] < 0 ? -1 : EarlyBytes + Sizes[anItem];
      }
    }
    // The largest levels first: the last ones to be taken, by whichever
    // thread is free then, are the shortest. Levels decoded ahead come
    // last, when those still being decoded are done.
    Order.resize(Items.size());
    for (size_t anItem = 0; anItem < Items.size(); ++anItem)
    {
      Order[anItem] = anItem;
    }
    const auto aCost = [this](size_t theItem) { return IsAhead[theItem] != 0 ? int64_t(-2) : Sizes[theItem]; };
    std::stable_sort(Order.begin(), Order.begin() + ptrdiff_t(NbEarly),
                     [&](size_t theFirst, size_t theSecond) { return aCost(theFirst) > aCost(theSecond); });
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
      if (Sizes[theItem] > 0 && IsAhead[theItem] == 0)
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
        Pool.FinishShared(IsWaited, false);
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
  typedef ThreadPool::SharedJob<LoadJob> PoolJob;
  const bool hasOnlyCopies = std::all_of(aJob->Items.begin(), aJob->Items.begin() + aNbEarly,
                                         [](const LoadJob::Item& theItem) { return theItem.IsCopyable; });
  LeaveOnExit<PoolJob> aLoading{aPool, isPooled ? std::make_shared<PoolJob>(aJob, 0, aNbEarly) : nullptr, false,
                                !hasOnlyCopies};
  // Half as many workers as levels: each woken one costs this thread a
  // call to the system, and the largest levels go first anyway.
  aLoading.IsStarted = isPooled && aPool.StartShared(aLoading.Job, std::max(1, aNbEarly / 2));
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
    aPool.FinishShared(isWaited);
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

Handle(MeshData_Data) JtReaderContext::MeshOfLevel(const JtTriStripSet& theSet,
                                                   const Handle(JtFaceTriangulation)& theTriangulation,
                                                   const MeshParams& theParams, MessageList& theMessages)
{
  int aNbDropped = 0;
  const Handle(MeshData_Data) aMesh =
    theParams.SmoothAngle == MeshData_MergeSmoothAngle_0
      ? MeshFromTriStrips(theSet, theParams.UnitScale, theTriangulation->Name(), theParams.MemoryBudget, theMessages,
                          aNbDropped, theParams.MessagePrefix)
      : MeshFromTriStripsMerged(theSet, theParams.UnitScale, theParams.SmoothAngle, theTriangulation->Name(),
                                theParams.MemoryBudget, theMessages, aNbDropped, theParams.MessagePrefix);
  if (aNbDropped > 0)
  {
    theMessages.emplace_back(theParams.MessagePrefix + toText(aNbDropped)
                               + " triangles with invalid nodes are skipped in '" + theTriangulation->Name() + "'.",
                             Message_Warning);
  }
  if (aMesh.IsNull())
  {
    return aMesh;
  }
  aMesh->Name = theTriangulation->Name();
  Graphic3d_MaterialAspect anAspect;
  if (JtFaceTriangulation::ConvertMaterial(theTriangulation->Material(), anAspect))
  {
    SetBsdfFromColors(anAspect);
    aMesh->Material.MaterialAspect = anAspect;
    aMesh->Material.TexturePath.Clear();
  }
  return aMesh;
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

Handle(MeshData_Data) JtReaderContext::MeshFromTriStrips(const JtTriStripSet& theSet, double theScale,
                                                         const TCollection_AsciiString& theName, int64_t theBudget,
                                                         MessageList& theMessages, int& theNbDropped,
                                                         const TCollection_AsciiString& theMessagePrefix)
{
  theNbDropped = 0;
  const int64_t aNbNodes = int64_t(theSet.Positions.size() / 3);
  const int64_t aNbTriangles = int64_t(theSet.Indices.size() / 3);
  if (aNbNodes == 0 || aNbTriangles == 0 || theSet.Indices.size() % 3 != 0)
  {
    return Handle(MeshData_Data)();
  }
  const bool hasNormals = int64_t(theSet.Normals.size()) == aNbNodes * 3;
  if (!checkCapacity(aNbNodes, hasNormals ? aNbNodes : 0, aNbTriangles, theBudget, theName, theMessages))
  {
    return Handle(MeshData_Data)();
  }
  try
  {
    const Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
    // One block per array, left unconstructed: every item is written once,
    // in place, not zero-filled first nor appended one by one.
    aMesh->Nodes.ResizeForOverwrite(int(aNbNodes));
    MeshData_Data::Vec3f* aNodes = &aMesh->Nodes.ChangeValue(0);
    const float* aPositions = theSet.Positions.data();
    const bool isScaled = std::abs(theScale - 1.0) > DBL_MIN;
    if (!isScaled)
    {
      // Floats as they are, without the round trip through doubles; the
      // whole array is checked first, the first unsound node looked for
      // only when there is one.
      bool isSound = true;
      for (int64_t aCoord = 0; aCoord < aNbNodes * 3; ++aCoord)
      {
        isSound &= std::abs(double(aPositions[aCoord])) <= MeshData_NodeFilter::MaxCoordinate();
      }
      for (int64_t aNode = 0; !isSound && aNode < aNbNodes; ++aNode)
      {
        const float* aPos = aPositions + aNode * 3;
        if (!MeshData_NodeFilter::IsSound(MeshData_Data::Vec3f(aPos[0], aPos[1], aPos[2])))
        {
          theMessages.emplace_back(unsoundVertex(theMessagePrefix, theName, aNode), Message_Fail);
          return Handle(MeshData_Data)();
        }
      }
      std::memcpy(static_cast<void*>(aNodes), aPositions, size_t(aNbNodes) * sizeof(MeshData_Data::Vec3f));
    }
    else
    {
      for (int64_t aNode = 0; aNode < aNbNodes; ++aNode)
      {
        const float* aPos = aPositions + aNode * 3;
        const gp_XYZ aXYZ = gp_XYZ(aPos[0], aPos[1], aPos[2]) * theScale;
        if (!MeshData_NodeFilter::IsSound(aXYZ))
        {
          theMessages.emplace_back(unsoundVertex(theMessagePrefix, theName, aNode), Message_Fail);
          return Handle(MeshData_Data)();
        }
        // Sound coordinates stay finite as floats.
        aNodes[aNode] = MeshData_Data::Vec3f(float(aXYZ.X()), float(aXYZ.Y()), float(aXYZ.Z()));
      }
    }
    if (hasNormals)
    {
      aMesh->Normals.ResizeForOverwrite(int(aNbNodes));
      MeshData_Data::Vec3f* aNormals = &aMesh->Normals.ChangeValue(0);
      for (int64_t aNode = 0; aNode < aNbNodes; ++aNode)
      {
        const float* aDir = theSet.Normals.data() + aNode * 3;
        MeshData_Data::Vec3f aNorm(aDir[0], aDir[1], aDir[2]);
        const float aLength = aNorm.Modulus();
        if (!std::isfinite(aLength))
        {
          aNorm = MeshData_Data::Vec3f(0.0f, 0.0f, 0.0f);
        }
        else if (aLength > 0.0f)
        {
          aNorm /= aLength;
        }
        aNormals[aNode] = aNorm;
      }
    }
    aMesh->Elements.ResizeForOverwrite(int(aNbTriangles));
    MeshData_Data::Vec4i* anElements = &aMesh->Elements.ChangeValue(0);
    int aNbKept = 0;
    for (int64_t aTri = 0; aTri < aNbTriangles; ++aTri)
    {
      const int* anIndices = theSet.Indices.data() + aTri * 3;
      anElements[aNbKept] = MeshData_Data::Vec4i(anIndices[0], anIndices[1], anIndices[2], -1);
      const bool isValid = isValidTriangle(anIndices, aNbNodes);
      aNbKept += isValid ? 1 : 0;
      theNbDropped += isValid ? 0 : 1;
    }
    aMesh->Elements.Truncate(aNbKept);
    return aMesh->Elements.IsEmpty() ? Handle(MeshData_Data)() : aMesh;
  }
  catch (const Standard_Failure& theFailure)
  {
    theMessages.emplace_back(allocationFailure(theName, theFailure.GetMessageString()), Message_Fail);
  }
  catch (const std::bad_alloc& theFailure)
  {
    theMessages.emplace_back(allocationFailure(theName, theFailure.what()), Message_Fail);
  }
  return Handle(MeshData_Data)();
}

Handle(MeshData_Data) JtReaderContext::MeshFromTriStripsMerged(const JtTriStripSet& theSet, double theScale,
                                                               MeshData_MergeSmoothAngle theAngle,
                                                               const TCollection_AsciiString& theName,
                                                               int64_t theBudget, MessageList& theMessages,
                                                               int& theNbDropped,
                                                               const TCollection_AsciiString& theMessagePrefix)
{
  theNbDropped = 0;
  const int64_t aNbNodes = int64_t(theSet.Positions.size() / 3);
  const int64_t aNbTriangles = int64_t(theSet.Indices.size() / 3);
  if (aNbNodes == 0 || aNbTriangles == 0 || theSet.Indices.size() % 3 != 0
      || !checkCapacity(aNbNodes, 0, aNbTriangles, theBudget, theName, theMessages))
  {
    return Handle(MeshData_Data)();
  }
  try
  {
    const Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
    aMesh->Nodes.SetIncrement(int(aNbNodes));
    aMesh->Elements.SetIncrement(int(aNbTriangles));
    MeshData_MergeNodesTool aTool(aMesh.get(), theAngle, int(aNbTriangles));
    aTool.ScaleFactor = theScale;
    aTool.MemoryLimit = theBudget < 0 ? UINT64_MAX : uint64_t(theBudget);
    for (int64_t aTri = 0; aTri < aNbTriangles; ++aTri)
    {
      const int* anIndices = theSet.Indices.data() + aTri * 3;
      bool isValid = isValidTriangle(anIndices, aNbNodes);
      for (int aCorner = 0; aCorner < 3 && isValid; ++aCorner)
      {
        const float* aPos = theSet.Positions.data() + int64_t(anIndices[aCorner]) * 3;
        aTool.TriangleNodes[aCorner].SetValues(aPos[0], aPos[1], aPos[2]);
        if (!MeshData_NodeFilter::IsSound(gp_XYZ(aPos[0], aPos[1], aPos[2]) * theScale))
        {
          theMessages.emplace_back(unsoundVertex(theMessagePrefix, theName, anIndices[aCorner]), Message_Fail);
          return Handle(MeshData_Data)();
        }
      }
      if (!isValid)
      {
        ++theNbDropped;
      }
      else if (!aTool.PushTriangle())
      {
        return Handle(MeshData_Data)();
      }
    }
    return aMesh->Elements.IsEmpty() ? Handle(MeshData_Data)() : aMesh;
  }
  catch (const Standard_Failure& theFailure)
  {
    theMessages.emplace_back(allocationFailure(theName, theFailure.GetMessageString()), Message_Fail);
  }
  catch (const std::bad_alloc& theFailure)
  {
    theMessages.emplace_back(allocationFailure(theName, theFailure.what()), Message_Fail);
  }
  return Handle(MeshData_Data)();
}

void JtReaderContext::SetBsdfFromColors(Graphic3d_MaterialAspect& theAspect)
{
  const auto aVec = [](const Quantity_Color& theColor)
  { return Graphic3d_Vec3(float(theColor.Red()), float(theColor.Green()), float(theColor.Blue())); };
  Graphic3d_BSDF aBsdf;
  if (theAspect.Transparency() > 0.01f)
  {
    aBsdf = Graphic3d_BSDF::CreateTransparent(Graphic3d_Vec3(1.0f), aVec(theAspect.DiffuseColor()),
                                              1.0f - theAspect.Transparency());
  }
  else
  {
    aBsdf = Graphic3d_BSDF::CreateDiffuse(Graphic3d_Vec3(0.8f));
    aBsdf.Kd = aVec(theAspect.DiffuseColor());
    aBsdf.Ks = Graphic3d_Vec4(aVec(theAspect.SpecularColor()), aBsdf.Ks.w());
    aBsdf.Le = aVec(theAspect.EmissiveColor());
  }
  aBsdf.Ks.w() = float(std::sqrt(2.0 / (double(theAspect.Shininess()) * 1000.0 + 2.0)));
  aBsdf.Normalize();
  theAspect.SetBSDF(aBsdf);
}

int JtReaderContext::QuadricSlices(double theRadius, double theLinDeflection, double theAngDeflection)
{
  double anAngle = M_PI;
  if (theLinDeflection > 1.0e-7 && theRadius > theLinDeflection)
  {
    anAngle = 2.0 * std::acos((theRadius - theLinDeflection) / theRadius);
  }
  anAngle = std::min(anAngle, theAngDeflection);
  anAngle = std::min(std::max(anAngle, 1.0e-10), M_PI / 4.0);
  int aNb = int(std::min(2.0 * M_PI / anAngle, double(THE_MAX_SLICES)));
  return aNb - (aNb % 2);
}

void JtReaderContext::AddCylinder(MeshData_Data& theMesh, const Cylinder& theCylinder, int theNbSlices,
                                  const gp_Trsf& theTrsf, bool theExactCapacity)
{
  setCapacity(theMesh, theExactCapacity, 6 * theNbSlices + 6, 3 * theNbSlices);
  const QuadricEvaluator<Prs3d_ToolCylinder> aSide(theCylinder.BottomRadius, theCylinder.TopRadius, theCylinder.Height,
                                                   theNbSlices, 1);
  fillQuadric(theMesh, aSide, theNbSlices, 1, theTrsf, false);
  // The disk tool faces -Z, as the bottom must; the top is moved up by the
  // height and turned to face up.
  const QuadricEvaluator<Prs3d_ToolDisk> aBottom(0.0, theCylinder.BottomRadius, theNbSlices, 1);
  fillQuadric(theMesh, aBottom, theNbSlices, 1, theTrsf, false);
  gp_Trsf aLift;
  aLift.SetTranslation(gp_Vec(0.0, 0.0, theCylinder.Height));
  const QuadricEvaluator<Prs3d_ToolDisk> aTop(0.0, theCylinder.TopRadius, theNbSlices, 1);
  fillQuadric(theMesh, aTop, theNbSlices, 1, theTrsf * aLift, true);
}

void JtReaderContext::AddSphere(MeshData_Data& theMesh, double theRadius, int theNbSlices, const gp_Trsf& theTrsf,
                                bool theExactCapacity)
{
  setCapacity(theMesh, theExactCapacity, (theNbSlices + 1) * (theNbSlices + 1), theNbSlices * theNbSlices);
  const QuadricEvaluator<Prs3d_ToolSphere> aSphere(theRadius, theNbSlices, theNbSlices);
  fillQuadric(theMesh, aSphere, theNbSlices, theNbSlices, theTrsf, false);
}

int JtReaderContext::CylinderKeyHasher::HashCode(const CylinderKey& theKey, int theUpper)
{
  // -0 and +0 compare equal: hash them alike.
  const double aHeight = theKey.Height == 0.0 ? 0.0 : theKey.Height;
  const float aRadii[2] = {theKey.BottomRadius == 0.0f ? 0.0f : theKey.BottomRadius,
                           theKey.TopRadius == 0.0f ? 0.0f : theKey.TopRadius};
  char aBytes[sizeof(double) + sizeof(aRadii)];
  std::memcpy(aBytes, &aHeight, sizeof(double));
  std::memcpy(aBytes + sizeof(double), aRadii, sizeof(aRadii));
  return ((HashCodes(aBytes, int(sizeof(aBytes))) & 0x7fffffff) % theUpper) + 1;
}

bool JtReaderContext::CylinderKeyHasher::IsEqual(const CylinderKey& theKey1, const CylinderKey& theKey2)
{
  return theKey1.Height == theKey2.Height && theKey1.BottomRadius == theKey2.BottomRadius
         && theKey1.TopRadius == theKey2.TopRadius;
}

int JtReaderContext::RadiusHasher::HashCode(float theRadius, int theUpper)
{
  return ::HashCode(theRadius == 0.0f ? 0.0f : theRadius, theUpper);
}

bool JtReaderContext::RadiusHasher::IsEqual(float theRadius1, float theRadius2)
{
  return std::abs(theRadius1 - theRadius2) < FLT_MIN;
}

TopoDS_Shape JtReaderContext::placedCylinder(const Cylinder& theCylinder)
{
  const CylinderKey aKey{theCylinder.Height, theCylinder.BottomRadius, theCylinder.TopRadius};
  TopoDS_Face aFace;
  if (!myCylinders.Find(aKey, aFace))
  {
    const Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
    const int aNbSlices =
      QuadricSlices(std::max(theCylinder.BottomRadius, theCylinder.TopRadius), myLinDeflection, myAngDeflection);
    AddCylinder(*aMesh, theCylinder, aNbSlices, gp_Trsf(), true);
    aFace = MeshData_Data::MakeFace(aMesh);
    myCylinders.Bind(aKey, aFace);
  }
  gp_Trsf aTrsf;
  aTrsf.SetTransformation(theCylinder.Position, gp_Ax3());
  return aTrsf.Form() == gp_Identity ? TopoDS_Shape(aFace) : aFace.Located(TopLoc_Location(aTrsf), false);
}

TopoDS_Shape JtReaderContext::placedSphere(const gp_Pnt& theCentre, float theRadius)
{
  TopoDS_Face aFace;
  if (!mySpheres.Find(theRadius, aFace))
  {
    const Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
    AddSphere(*aMesh, theRadius, QuadricSlices(theRadius, myLinDeflection, myAngDeflection), gp_Trsf(), true);
    aFace = MeshData_Data::MakeFace(aMesh);
    mySpheres.Bind(theRadius, aFace);
  }
  if (theCentre.XYZ().Modulus() == 0.0)
  {
    return aFace;
  }
  gp_Trsf aTrsf;
  aTrsf.SetTranslation(gp_Vec(theCentre.XYZ()));
  return aFace.Located(TopLoc_Location(aTrsf), false);
}

bool JtReaderContext::addPrimitive(const JtPrimitiveSet& theSet, int theIndex, MeshData_Data& theShared,
                                   bool theIsSingle, TopoDS_Shape& thePlaced)
{
  const bool isCylinder = theSet.Types[size_t(theIndex)] == JtPrimitiveSet::Type_Cylinder;
  try
  {
    Cylinder aCyl;
    gp_Pnt aCentre;
    float aRadius = 0.0f;
    if (isCylinder)
    {
      if (!ReadCylinder(theSet, theIndex, myUnitScale, aCyl))
      {
        return false;
      }
      if (myToDeduplicate)
      {
        thePlaced = placedCylinder(aCyl);
        return !thePlaced.IsNull();
      }
      gp_Trsf aTrsf;
      aTrsf.SetTransformation(aCyl.Position, gp_Ax3());
      const int aNbSlices =
        QuadricSlices(std::max(aCyl.BottomRadius, aCyl.TopRadius), myLinDeflection, myAngDeflection);
      AddCylinder(theShared, aCyl, aNbSlices, aTrsf, theIsSingle);
      return true;
    }
    if (!ReadSphere(theSet, theIndex, myUnitScale, aCentre, aRadius))
    {
      return false;
    }
    if (myToDeduplicate)
    {
      thePlaced = placedSphere(aCentre, aRadius);
      return !thePlaced.IsNull();
    }
    gp_Trsf aTrsf;
    aTrsf.SetTranslation(gp_Vec(aCentre.XYZ()));
    AddSphere(theShared, aRadius, QuadricSlices(aRadius, myLinDeflection, myAngDeflection), aTrsf, theIsSingle);
    return true;
  }
  catch (const Standard_Failure&)
  {
    // Values that pass the checks but still upset the geometry: the same
    // as invalid ones, not the end of the import.
    return false;
  }
}

bool JtReaderContext::parseShapeSet(TopoDS_Shape& theResult, const Handle(JtPrimitiveSetNode)& theNode)
{
  if (myToPrim2Brep)
  {
    return JtCafReader::parseShapeSet(theResult, theNode);
  }
  if (theNode.IsNull() || theNode->LateLoads().empty())
  {
    return false;
  }
  const TCollection_AsciiString aShortName = getNodeShortName(theNode);
  const TCollection_AsciiString aFullName = getNodeFullName(theNode);
  const Handle(MeshData_Data) aShared = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
  aShared->Name = aShortName;
  BRep_Builder aBuilder;
  TopoDS_Compound aCompound;
  aBuilder.MakeCompound(aCompound);
  const Handle(JtPrimitiveSet) aSet = loadPrimitiveSet(theNode);
  if (aSet.IsNull())
  {
    return true;
  }
  Graphic3d_MaterialAspect anAspect;
  const Handle(JtMaterial) aMaterial = getNodeMaterial(theNode);
  const bool hasAspect = JtFaceTriangulation::ConvertMaterial(aMaterial, anAspect);

  const int aNbTypes = int(std::min<size_t>(aSet->Types.size(), INT_MAX));
  const int aNb = std::min(aNbTypes, aSet->NbParams());
  if (aNb < aNbTypes)
  {
    CadImport::SendMessage(myMessagePrefix + "Primitive Set node '" + aFullName + "' lacks the parameters of "
                             + toText(aNbTypes - aNb) + " primitives.",
                           Message_Warning);
  }
  const bool isSingle = aNbTypes == 1;
  for (int anIndex = 0; anIndex < aNb; ++anIndex)
  {
    const int aType = aSet->Types[size_t(anIndex)];
    if (aType == JtPrimitiveSet::Type_Box || aType == JtPrimitiveSet::Type_Pyramid
        || aType == JtPrimitiveSet::Type_TriPrism)
    {
      const char* aWhat = aType == JtPrimitiveSet::Type_Box
                            ? "Box primitive '"
                            : (aType == JtPrimitiveSet::Type_Pyramid ? "Pyramid primitive '" : "Tri-prism primitive '");
      CadImport::SendMessage(TCollection_AsciiString(aWhat) + aFullName + "' is skipped.", Message_Warning);
      continue;
    }
    if (aType != JtPrimitiveSet::Type_Cylinder && aType != JtPrimitiveSet::Type_Sphere)
    {
      continue;
    }
    const bool isCylinder = aType == JtPrimitiveSet::Type_Cylinder;
    TopoDS_Shape aPlaced;
    if (!addPrimitive(*aSet, anIndex, *aShared, isSingle, aPlaced))
    {
      CadImport::SendMessage(TCollection_AsciiString(isCylinder ? "Invalid cylinder '" : "Invalid sphere '") + aFullName
                               + "' is skipped.",
                             Message_Warning);
      continue;
    }
    if (!aPlaced.IsNull())
    {
      aBuilder.Add(aCompound, aPlaced);
    }
  }
  releasePrimitiveSet(theNode);

  if (!aShared->Elements.IsEmpty())
  {
    if (hasAspect)
    {
      aShared->Material.MaterialAspect = anAspect;
      aShared->Material.TexturePath.Clear();
    }
    aBuilder.Add(aCompound, MeshData_Data::MakeFace(aShared));
  }
  int aNbShapes = 0;
  TopoDS_Shape aFirst;
  for (TopoDS_Iterator anIter(aCompound, true, true); anIter.More(); anIter.Next(), ++aNbShapes)
  {
    aFirst = anIter.Value();
  }
  if (aNbShapes > 0)
  {
    theResult = aNbShapes == 1 ? aFirst : TopoDS_Shape(aCompound);
  }
  if (!aMaterial.IsNull() && !theResult.IsNull())
  {
    myShapeAttribs.Bind(theResult, {aShortName, aFullName, aMaterial});
  }
  return true;
}
