#include "import/CadImportCycles.h"

#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_InterfaceModel.hxx>
#include <StepGeom_Curve.hxx>
#include <StepGeom_Surface.hxx>
#include <XSControl_WorkSession.hxx>

#include <vector>

namespace
{
  bool isGeometry(const Handle(Standard_Transient)& theEntity)
  {
    return !theEntity.IsNull()
           && (theEntity->IsKind(STANDARD_TYPE(StepGeom_Curve)) || theEntity->IsKind(STANDARD_TYPE(StepGeom_Surface)));
  }

  //! Numbers of the curves and surfaces that theIndex refers to directly.
  std::vector<int> geometryShareds(const Interface_Graph& theGraph, int theIndex)
  {
    std::vector<int> aResult;
    for (Interface_EntityIterator aShared = theGraph.Shareds(theGraph.Entity(theIndex)); aShared.More(); aShared.Next())
    {
      if (isGeometry(aShared.Value()))
      {
        const int aNumber = theGraph.EntityNumber(aShared.Value());
        if (aNumber > 0)
        {
          aResult.push_back(aNumber);
        }
      }
    }
    return aResult;
  }
} // namespace

bool CadImportCycles::FindSelfDefinedStepGeometry(XSControl_WorkSession& theSession, TCollection_AsciiString& theLabel)
{
  if (!theSession.ComputeGraph())
  {
    return false;
  }
  const Interface_Graph& aGraph = theSession.Graph();
  const int aNbEntities = aGraph.Size();
  // Depth-first, without recursion: the chains are as long as the file
  // makes them. 0 not seen, 1 on the current path, 2 done.
  std::vector<char> aState(size_t(aNbEntities) + 1, 0);
  struct Step
  {
    int Index;
    std::vector<int> Shareds;
    size_t Next;
  };
  std::vector<Step> aPath;
  for (int aRoot = 1; aRoot <= aNbEntities; ++aRoot)
  {
    if (aState[size_t(aRoot)] != 0 || !isGeometry(aGraph.Entity(aRoot)))
    {
      continue;
    }
    aState[size_t(aRoot)] = 1;
    aPath.push_back(Step{aRoot, geometryShareds(aGraph, aRoot), 0});
    while (!aPath.empty())
    {
      Step& aTop = aPath.back();
      if (aTop.Next == aTop.Shareds.size())
      {
        aState[size_t(aTop.Index)] = 2;
        aPath.pop_back();
        continue;
      }
      const int aChild = aTop.Shareds[aTop.Next++];
      if (aState[size_t(aChild)] == 1)
      {
        const Handle(Interface_InterfaceModel)& aModel = aGraph.Model();
        theLabel =
          aModel.IsNull() ? TCollection_AsciiString(aChild) : aModel->StringLabel(aGraph.Entity(aChild))->String();
        return true;
      }
      if (aState[size_t(aChild)] == 0)
      {
        aState[size_t(aChild)] = 1;
        aPath.push_back(Step{aChild, geometryShareds(aGraph, aChild), 0});
      }
    }
  }
  return false;
}
