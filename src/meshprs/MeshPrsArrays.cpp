#include "meshprs/MeshPrsArrays.h"
#include "meshprs/MemoryHeadroom.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <mutex>
#include <string>

namespace
{
  std::mutex THE_HOOK_MUTEX;
  int THE_NB_SKIPPED = 0;
  int THE_NB_FAILURES = 0;
}

bool MeshPrsArrays::IsAllocated(const Graphic3d_ArrayOfPrimitives& theArray, int theNbVertices, int theNbEdges)
{
  const Handle(Graphic3d_Buffer)& anAttribs = theArray.Attributes();
  if (anAttribs.IsNull() || anAttribs->Data() == nullptr || anAttribs->NbMaxElements() < theNbVertices)
  {
    return false;
  }
  if (theNbEdges <= 0)
  {
    return true;
  }
  const Handle(Graphic3d_IndexBuffer)& anIndices = theArray.Indices();
  return !anIndices.IsNull() && anIndices->Data() != nullptr && anIndices->NbMaxElements() >= theNbEdges;
}

bool MeshPrsArrays::isUploadable(const Graphic3d_ArrayOfPrimitives& theArray)
{
  Standard_Size aBytes = theArray.Attributes()->Size();
  if (!theArray.Indices().IsNull())
  {
    aBytes += theArray.Indices()->Size();
  }
  if (!MemoryHeadroom::IsAvailable(size_t(aBytes) + MemoryHeadroom::THE_DRIVER_RESERVE))
  {
    return false;
  }
  // Each array alone fits; whoever builds several checks their sum.
  MemoryHeadroom::AddBuilt(size_t(aBytes));
  return true;
}

void MeshPrsArrays::ReportNoMemory(const char* theWhat, Standard_Size theCount, const char* theUnit)
{
  const std::string aText =
    std::string("Not enough memory to display ") + theWhat + " (" + std::to_string(theCount) + " " + theUnit + ")";
  Message::DefaultMessenger()->Send(TCollection_AsciiString(aText.c_str()), Message_Fail);
}

void MeshPrsArrays::FailNextAllocations(int theCount, int theSkipped)
{
  std::lock_guard<std::mutex> aLock(THE_HOOK_MUTEX);
  THE_NB_FAILURES = theCount > 0 ? theCount : 0;
  THE_NB_SKIPPED = THE_NB_FAILURES > 0 && theSkipped > 0 ? theSkipped : 0;
}

int MeshPrsArrays::PendingFailures()
{
  std::lock_guard<std::mutex> aLock(THE_HOOK_MUTEX);
  return THE_NB_FAILURES;
}

bool MeshPrsArrays::takeFailure()
{
  std::lock_guard<std::mutex> aLock(THE_HOOK_MUTEX);
  if (THE_NB_FAILURES == 0)
  {
    return false;
  }
  if (THE_NB_SKIPPED > 0)
  {
    --THE_NB_SKIPPED;
    return false;
  }
  --THE_NB_FAILURES;
  return true;
}
