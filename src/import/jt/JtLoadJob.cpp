#include "import/jt/JtLoadJob.h"

#include "import/CadImport.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <map>
#include <new>
#include <string>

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
  const JtLevelRelease aRelease{theItem.Property.get()};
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
