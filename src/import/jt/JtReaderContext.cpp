#include "import/jt/JtReaderContext.h"

#include "import/CadImport.h"
#include "import/ThreadPool.h"
#include "import/UnitsTools.h"
#include "import/jt/JtLoadJob.h"

#include <Message_ProgressScope.hxx>
#include <Standard_ErrorHandler.hxx>

#include <algorithm>
#include <cmath>

namespace
{
  //! Bytes of shape segments below which decoding them on the pool does not
  //! pay: less than a millisecond of decoding, over before a woken worker
  //! would have taken a share. (Conrod.jt, 53 KB of levels, loads a fifth
  //! faster with the pool on a busy machine; its twelvefold copy twice as fast.)
  const int64_t THE_PARALLEL_BYTES = 32 * 1024;
} // namespace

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

  //! Runs this thread's part while workers load, with a fault turned into
  //! an exception thrown from here: it unwinds through the frame that waits
  //! for the workers instead of long-jumping past it to an outer guard.
  //! Only theCall's own frames are skipped, as under any guard.
  template <class Call> void guardedWhileLoading(const Call& theCall)
  {
    OCC_CATCH_SIGNALS
    theCall();
  }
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
  bool isTransferred = false;
  guardedWhileLoading(
    [&]()
    {
      isTransferred = JtCafReader::Transfer(theDoc, anAssemblyRange);
      if (!isTransferred)
      {
        aJob.IsStopped = true;
        aPoolJob.Stop();
      }
      else if (isOpen)
      {
        aPoolJob.Perform(aCaller);
      }
    });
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
  const JtLevelRelease aRelease{aProperty.get()};
  const Handle(JtTriStripSet) aSet = loadLevel(theTriangulation, theStream, theMessages);
  return aSet.IsNull() ? Handle(MeshData_Data)() : meshOfLevel(*aSet, theTriangulation, theMessages);
}
