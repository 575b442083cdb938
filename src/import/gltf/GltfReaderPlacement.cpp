// What the scene places, counted before anything is built.

#include "import/gltf/GltfReaderContext.h"

#include <unordered_map>
#include <vector>

namespace
{
  typedef GltfReaderContext::JsonValue JsonValue;

  //! The count of an accessor, 0 when it has none that is valid (the
  //! read itself then says what is wrong).
  int64_t accessorCount(const JsonValue* theAccessor)
  {
    const JsonValue* aCount = GltfReaderContext::objectMember(theAccessor, "count");
    int64_t aValue = 0;
    return aCount != nullptr && GltfReaderContext::toInt64(*aCount, aValue) && aValue > 0 ? aValue : 0;
  }

  //! A node on the walk's path, with the totals of what it placed so far.
  struct PathNode
  {
    const JsonValue* Node = nullptr;
    size_t Slot = 0;                     //!< of the walk's node states
    const JsonValue* Children = nullptr; //!< null: none
    rapidjson::SizeType NextChild = 0;
    PlacedTotals Totals;
  };
} // namespace

PlacedTotals GltfReaderContext::meshPlacedTotals(const JsonValue& theMesh) const
{
  PlacedTotals aTotals;
  const JsonValue* aPrimitives = objectMember(&theMesh, "primitives");
  if (aPrimitives == nullptr || !aPrimitives->IsArray())
  {
    return aTotals;
  }
  const int THE_TRIANGLES = 4;
  for (const JsonValue& aPrimitive : aPrimitives->GetArray())
  {
    const JsonValue* aMode = objectMember(&aPrimitive, "mode");
    if (aMode != nullptr && !(aMode->IsInt() && aMode->GetInt() == THE_TRIANGLES))
    {
      continue;
    }
    const JsonValue* aPosition = objectMember(objectMember(&aPrimitive, "attributes"), "POSITION");
    const int64_t aNbVertices =
      aPosition != nullptr ? accessorCount(placedChild(GltfRootElement_Accessors, *aPosition)) : 0;
    const JsonValue* anIndices = objectMember(&aPrimitive, "indices");
    const int64_t aNbCorners =
      anIndices != nullptr ? accessorCount(placedChild(GltfRootElement_Accessors, *anIndices)) : aNbVertices;
    aTotals.Triangles = PlacedTotals::SaturatedAdd(aTotals.Triangles, aNbCorners / 3);
    aTotals.Vertices = PlacedTotals::SaturatedAdd(aTotals.Vertices, aNbVertices);
  }
  // The mesh is one part wherever it is placed: one tree item, one owner.
  aTotals.Instances = aTotals.Triangles > 0 || aTotals.Vertices > 0 ? 1 : 0;
  return aTotals;
}

const GltfReaderContext::JsonValue* GltfReaderContext::placedChild(GltfRootElement theElem,
                                                                   const JsonValue& theId) const
{
  // glTF 2.0 names children by their index: no id text to build and look up,
  // which a file of a million nodes would do a million times.
  const JsonValue* aRoot = myRoot[theElem].Value;
  if (aRoot != nullptr && aRoot->IsArray() && theId.IsUint())
  {
    return theId.GetUint() < aRoot->Size() ? &(*aRoot)[theId.GetUint()] : nullptr;
  }
  return findChild(theElem, &theId);
}

PlacedTotals GltfReaderContext::placedTotals(const JsonValue& theSceneNodes) const
{
  PlacedTotals aScene;
  if (!theSceneNodes.IsArray())
  {
    return aScene;
  }
  // Each node is summed once and its totals reused wherever it is named, so
  // a node named along 2^n paths costs no more than one named once. The walk
  // keeps its path on the heap: nesting as deep as the file likes cannot end
  // the stack. A node met again on its own path closes a cycle, counted as
  // nothing here: the read refuses it.
  enum NodeState : uint8_t
  {
    NodeState_New,
    NodeState_OnPath,
    NodeState_Done
  };
  // Slots by position in a 2.0 array of nodes, else as met.
  const JsonValue* aNodeArray = myRoot[GltfRootElement_Nodes].Value;
  if (aNodeArray != nullptr && !aNodeArray->IsArray())
  {
    aNodeArray = nullptr;
  }
  std::unordered_map<const JsonValue*, size_t> aSlotsMet;
  std::vector<uint8_t> aStates(aNodeArray != nullptr ? aNodeArray->Size() : 0, NodeState_New);
  std::vector<PlacedTotals> aTotals(aStates.size());
  const auto slotOf = [&](const JsonValue* theNode)
  {
    if (aNodeArray != nullptr)
    {
      return size_t(theNode - aNodeArray->Begin());
    }
    const size_t aSlot = aSlotsMet.emplace(theNode, aSlotsMet.size()).first->second;
    if (aSlot >= aStates.size())
    {
      aStates.push_back(NodeState_New);
      aTotals.emplace_back();
    }
    return aSlot;
  };

  std::unordered_map<const JsonValue*, PlacedTotals> aMeshes;
  const auto addMesh = [&](const JsonValue& theMeshId, PlacedTotals& theTotals)
  {
    const JsonValue* aMesh = placedChild(GltfRootElement_Meshes, theMeshId);
    if (aMesh == nullptr)
    {
      return;
    }
    auto aKnown = aMeshes.find(aMesh);
    if (aKnown == aMeshes.end())
    {
      aKnown = aMeshes.emplace(aMesh, meshPlacedTotals(*aMesh)).first;
    }
    theTotals.Add(aKnown->second);
  };

  std::vector<PathNode> aPath;
  const auto enter = [&](const JsonValue& theId, PlacedTotals& theParent)
  {
    const JsonValue* aNode = placedChild(GltfRootElement_Nodes, theId);
    if (aNode == nullptr)
    {
      return;
    }
    const size_t aSlot = slotOf(aNode);
    if (aStates[aSlot] != NodeState_New)
    {
      if (aStates[aSlot] == NodeState_Done)
      {
        theParent.Add(aTotals[aSlot]);
      }
      return;
    }
    PathNode anEntry;
    anEntry.Node = aNode;
    anEntry.Slot = aSlot;
    anEntry.Children = objectMember(aNode, "children");
    if (anEntry.Children != nullptr && !anEntry.Children->IsArray())
    {
      anEntry.Children = nullptr;
    }
    aStates[aSlot] = NodeState_OnPath;
    aPath.push_back(anEntry);
  };

  for (const JsonValue& aRootId : theSceneNodes.GetArray())
  {
    enter(aRootId, aScene);
    while (!aPath.empty())
    {
      PathNode& aTop = aPath.back();
      if (aTop.Children != nullptr && aTop.NextChild < aTop.Children->Size())
      {
        const JsonValue& aChildId = (*aTop.Children)[aTop.NextChild++];
        enter(aChildId, aTop.Totals); // may move aTop
        continue;
      }
      // A 2.0 node names one "mesh", a 1.0 node a list of "meshes".
      if (const JsonValue* aMesh = objectMember(aTop.Node, "mesh"))
      {
        addMesh(*aMesh, aTop.Totals);
      }
      const JsonValue* aMeshList = objectMember(aTop.Node, "meshes");
      if (aMeshList != nullptr && aMeshList->IsArray())
      {
        for (const JsonValue& aMeshId : aMeshList->GetArray())
        {
          addMesh(aMeshId, aTop.Totals);
        }
      }
      const size_t aSlot = aTop.Slot;
      aTotals[aSlot] = aTop.Totals;
      aStates[aSlot] = NodeState_Done;
      aPath.pop_back();
      (aPath.empty() ? aScene : aPath.back().Totals).Add(aTotals[aSlot]);
    }
  }
  return aScene;
}

bool GltfReaderContext::checkPlacementBudget(const JsonValue& theSceneNodes) const
{
  if (myModelBudget < 0)
  {
    return true;
  }
  const PlacedTotals aTotals = placedTotals(theSceneNodes);
  if (aTotals.Bytes() <= myModelBudget)
  {
    return true;
  }
  CadImport::SendMessage(aTotals.Refusal(myPath.ToCString(), myModelBudget).c_str(), Message_Fail);
  return false;
}
