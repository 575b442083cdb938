// The chains OCCT's STEP transfer follows by recursion, one or more stack
// frames per entity: nested assemblies and mapped items, curves built on
// curves. Its translators follow an assembly from the product definition down
// to the usages that place components in it, the other way round from the
// usages' own references: a usage whose component is one of its assemblies
// sends the transfer into recursion until the stack ends.

#include "import/shape/CadImportStepScan.h"

#include <algorithm>
#include <utility>

namespace
{
  using EntityKind = CadImportStepScan::EntityKind;
  using TurnedReference = CadImportStepScan::TurnedReference;

  //! The references as the transfer follows them: entity i's are Targets[First[i]] .. Targets[First[i + 1] - 1].
  struct TransferGraph
  {
    std::vector<size_t> First;
    std::vector<int32_t> Targets;

    size_t NbEntities() const { return First.size() - 1; }
  };

  bool isEntity(int32_t theIndex, size_t theNbEntities) { return theIndex >= 0 && size_t(theIndex) < theNbEntities; }

  //! theFirst and theRefs with each turned reference taken out of its source
  //! (one occurrence) and given to its target the other way round.
  TransferGraph turnReferences(const std::vector<size_t>& theFirst, const std::vector<int32_t>& theRefs,
                               const std::vector<TurnedReference>& theTurned)
  {
    const size_t aNb = theFirst.size() - 1;
    std::vector<TurnedReference> aBySource;
    aBySource.reserve(theTurned.size());
    for (const TurnedReference& aTurned : theTurned)
    {
      if (isEntity(aTurned.Source, aNb) && isEntity(aTurned.Target, aNb))
      {
        aBySource.push_back(aTurned);
      }
    }
    std::sort(aBySource.begin(), aBySource.end(),
              [](const TurnedReference& theA, const TurnedReference& theB)
              { return theA.Source != theB.Source ? theA.Source < theB.Source : theA.Target < theB.Target; });
    std::vector<TurnedReference> aByTarget = aBySource;
    std::stable_sort(aByTarget.begin(), aByTarget.end(),
                     [](const TurnedReference& theA, const TurnedReference& theB)
                     { return theA.Target < theB.Target; });

    // The references kept as they are.
    std::vector<size_t> aKeptFirst(aNb + 1, 0);
    std::vector<int32_t> aKept;
    aKept.reserve(theRefs.size());
    std::vector<uint8_t> isTaken; // per turned reference of the current source
    size_t aTurnedIndex = 0;
    for (size_t anEntity = 0; anEntity < aNb; ++anEntity)
    {
      aKeptFirst[anEntity] = aKept.size();
      const size_t aTurnedBegin = aTurnedIndex;
      while (aTurnedIndex < aBySource.size() && size_t(aBySource[aTurnedIndex].Source) == anEntity)
      {
        ++aTurnedIndex;
      }
      isTaken.assign(aTurnedIndex - aTurnedBegin, 0);
      for (size_t aRefIndex = theFirst[anEntity]; aRefIndex < theFirst[anEntity + 1]; ++aRefIndex)
      {
        const int32_t aRef = theRefs[aRefIndex];
        if (!isEntity(aRef, aNb))
        {
          continue;
        }
        bool isTurned = false;
        for (size_t aTurned = aTurnedBegin; aTurned < aTurnedIndex && !isTurned; ++aTurned)
        {
          if (aBySource[aTurned].Target == aRef && isTaken[aTurned - aTurnedBegin] == 0)
          {
            isTaken[aTurned - aTurnedBegin] = 1;
            isTurned = true;
          }
        }
        if (!isTurned)
        {
          aKept.push_back(aRef);
        }
      }
    }
    aKeptFirst[aNb] = aKept.size();

    TransferGraph aGraph;
    aGraph.First.resize(aNb + 1, 0);
    aGraph.Targets.reserve(aKept.size() + aByTarget.size());
    size_t aReversed = 0;
    for (size_t anEntity = 0; anEntity < aNb; ++anEntity)
    {
      aGraph.First[anEntity] = aGraph.Targets.size();
      aGraph.Targets.insert(aGraph.Targets.end(), aKept.begin() + std::ptrdiff_t(aKeptFirst[anEntity]),
                            aKept.begin() + std::ptrdiff_t(aKeptFirst[anEntity + 1]));
      for (; aReversed < aByTarget.size() && size_t(aByTarget[aReversed].Target) == anEntity; ++aReversed)
      {
        aGraph.Targets.push_back(aByTarget[aReversed].Source);
      }
    }
    aGraph.First[aNb] = aGraph.Targets.size();
    return aGraph;
  }

  //! Where a depth-first walk starts: the products no usage places in an
  //! assembly (the transfer's roots), then the other products, then the
  //! rest, each in the file's order. A loop is then cut where the walk from
  //! the top comes back, at the usage a reader of the assembly would call the
  //! wrong one.
  std::vector<int32_t> walkStarts(const TransferGraph& theGraph, const std::vector<EntityKind>& theKinds)
  {
    const size_t aNb = theGraph.NbEntities();
    std::vector<uint8_t> isPlaced(aNb, 0);
    for (size_t anEntity = 0; anEntity < aNb; ++anEntity)
    {
      if (theKinds[anEntity] == EntityKind::Usage)
      {
        for (size_t anEdge = theGraph.First[anEntity]; anEdge < theGraph.First[anEntity + 1]; ++anEdge)
        {
          isPlaced[size_t(theGraph.Targets[anEdge])] = 1;
        }
      }
    }
    std::vector<int32_t> aStarts;
    aStarts.reserve(aNb);
    for (int aPass = 0; aPass < 3; ++aPass)
    {
      for (size_t anEntity = 0; anEntity < aNb; ++anEntity)
      {
        const bool isProduct = theKinds[anEntity] == EntityKind::Product;
        if ((aPass == 0 && isProduct && isPlaced[anEntity] == 0) || (aPass == 1 && isProduct && isPlaced[anEntity] != 0)
            || (aPass == 2 && !isProduct))
        {
          aStarts.push_back(int32_t(anEntity));
        }
      }
    }
    return aStarts;
  }

  //! The product a usage places (the first product it refers to); the usage itself when none.
  int32_t placedProduct(const TransferGraph& theGraph, const std::vector<EntityKind>& theKinds, int32_t theUsage)
  {
    for (size_t anEdge = theGraph.First[size_t(theUsage)]; anEdge < theGraph.First[size_t(theUsage) + 1]; ++anEdge)
    {
      if (theKinds[size_t(theGraph.Targets[anEdge])] == EntityKind::Product)
      {
        return theGraph.Targets[anEdge];
      }
    }
    return theUsage;
  }

  //! Leaves out the usages that close a loop (theIsLeftOut) and records them;
  //! false, with theChains.Entity set, on a loop that no usage closes.
  bool cutAssemblyLoops(const TransferGraph& theGraph, const std::vector<EntityKind>& theKinds,
                        const std::vector<int32_t>& theStarts, std::vector<uint8_t>& theIsLeftOut,
                        CadImportStepScan::Chains& theChains)
  {
    const size_t aNb = theGraph.NbEntities();
    // 0 not seen, 1 on the current path, 2 done.
    std::vector<uint8_t> aState(aNb, 0);
    std::vector<std::pair<int32_t, size_t>> aPath; // entity, its next reference
    for (const int32_t aStart : theStarts)
    {
      if (aState[size_t(aStart)] != 0)
      {
        continue;
      }
      aState[size_t(aStart)] = 1;
      aPath.emplace_back(aStart, theGraph.First[size_t(aStart)]);
      while (!aPath.empty())
      {
        std::pair<int32_t, size_t>& aTop = aPath.back();
        const size_t anEntity = size_t(aTop.first);
        if (aTop.second == theGraph.First[anEntity + 1] || theIsLeftOut[anEntity] != 0)
        {
          aState[anEntity] = 2;
          aPath.pop_back();
          continue;
        }
        const int32_t aChild = theGraph.Targets[aTop.second++];
        if (theIsLeftOut[size_t(aChild)] != 0 || aState[size_t(aChild)] == 2)
        {
          continue;
        }
        if (aState[size_t(aChild)] == 0)
        {
          aState[size_t(aChild)] = 1;
          aPath.emplace_back(aChild, theGraph.First[size_t(aChild)]);
          continue;
        }
        // Back on the path: the usage that leads there places an assembly in
        // itself, or the assembly's own usage is reached from below it.
        if (theKinds[anEntity] == EntityKind::Usage)
        {
          theIsLeftOut[anEntity] = 1;
          theChains.LeftOut.push_back(int32_t(anEntity));
          theChains.LoopOf.push_back(aChild);
        }
        else if (theKinds[size_t(aChild)] == EntityKind::Usage)
        {
          theIsLeftOut[size_t(aChild)] = 1;
          theChains.LeftOut.push_back(aChild);
          theChains.LoopOf.push_back(placedProduct(theGraph, theKinds, aChild));
        }
        else
        {
          theChains.Entity = aChild;
          return false;
        }
      }
    }
    return true;
  }

  //! Per entity, the longest chain it starts (theDepth, in entities) and the
  //! next entity on it (theNext, -1 at its end); false, with theLoop set, when
  //! an entity is reachable from itself.
  bool longestChains(const TransferGraph& theGraph, const std::vector<uint8_t>& theIsLeftOut,
                     std::vector<int64_t>& theDepth, std::vector<int32_t>& theNext, int32_t& theLoop)
  {
    const size_t aNb = theGraph.NbEntities();
    theDepth.assign(aNb, 0);
    theNext.assign(aNb, -1);
    std::vector<uint8_t> aState(aNb, 0);
    std::vector<std::pair<int32_t, size_t>> aPath;
    // While an entity is on the path, theDepth holds the longest chain of its children seen so far.
    const auto offer = [&](size_t theParent, int32_t theChild)
    {
      if (theDepth[size_t(theChild)] > theDepth[theParent])
      {
        theDepth[theParent] = theDepth[size_t(theChild)];
        theNext[theParent] = theChild;
      }
    };
    for (size_t aStart = 0; aStart < aNb; ++aStart)
    {
      if (aState[aStart] != 0 || theIsLeftOut[aStart] != 0)
      {
        continue;
      }
      aState[aStart] = 1;
      aPath.emplace_back(int32_t(aStart), theGraph.First[aStart]);
      while (!aPath.empty())
      {
        std::pair<int32_t, size_t>& aTop = aPath.back();
        const size_t anEntity = size_t(aTop.first);
        if (aTop.second == theGraph.First[anEntity + 1])
        {
          aState[anEntity] = 2;
          theDepth[anEntity] += 1;
          aPath.pop_back();
          if (!aPath.empty())
          {
            offer(size_t(aPath.back().first), int32_t(anEntity));
          }
          continue;
        }
        const int32_t aChild = theGraph.Targets[aTop.second++];
        if (theIsLeftOut[size_t(aChild)] != 0)
        {
          continue;
        }
        if (aState[size_t(aChild)] == 2)
        {
          offer(anEntity, aChild);
        }
        else if (aState[size_t(aChild)] == 0)
        {
          aState[size_t(aChild)] = 1;
          aPath.emplace_back(aChild, theGraph.First[size_t(aChild)]);
        }
        else
        {
          theLoop = aChild;
          return false;
        }
      }
    }
    return true;
  }

  //! Nested assembly levels (usages) or mapped items, whichever are more,
  //! on the chain from theFrom.
  void countLevels(const std::vector<int32_t>& theNext, const std::vector<EntityKind>& theKinds, int32_t theFrom,
                   CadImportStepScan::Chains& theChains)
  {
    int64_t aNbUsages = 0;
    int64_t aNbMapped = 0;
    for (int32_t anEntity = theFrom; anEntity >= 0; anEntity = theNext[size_t(anEntity)])
    {
      aNbUsages += theKinds[size_t(anEntity)] == EntityKind::Usage ? 1 : 0;
      aNbMapped += theKinds[size_t(anEntity)] == EntityKind::MappedItem ? 1 : 0;
    }
    theChains.IsMapped = aNbMapped > aNbUsages;
    theChains.NbLevels = std::max(aNbUsages, aNbMapped);
  }
} // namespace

CadImportStepScan::Chains CadImportStepScan::CheckChains(const std::vector<size_t>& theFirst,
                                                         const std::vector<int32_t>& theRefs,
                                                         const std::vector<TurnedReference>& theTurned,
                                                         const std::vector<EntityKind>& theKinds)
{
  Chains aChains;
  if (theFirst.empty() || theKinds.size() != theFirst.size() - 1)
  {
    return aChains;
  }
  const TransferGraph aGraph = turnReferences(theFirst, theRefs, theTurned);
  std::vector<uint8_t> isLeftOut(aGraph.NbEntities(), 0);
  if (!cutAssemblyLoops(aGraph, theKinds, walkStarts(aGraph, theKinds), isLeftOut, aChains))
  {
    aChains.Kind = Problem::Cycle;
    return aChains;
  }

  std::vector<int64_t> aDepth;
  std::vector<int32_t> aNext;
  int32_t aLoop = -1;
  if (!longestChains(aGraph, isLeftOut, aDepth, aNext, aLoop))
  {
    aChains.Kind = Problem::Cycle;
    aChains.Entity = aLoop;
    return aChains;
  }
  const auto aDeepest = std::max_element(aDepth.begin(), aDepth.end());
  aChains.Longest = aDeepest == aDepth.end() ? 0 : *aDeepest;
  if (aChains.Longest <= THE_MAX_CHAIN)
  {
    return aChains;
  }
  // Named by the first product on the chain when assembly levels make it,
  // by the first mapped item when they do; else by where it starts.
  const int32_t aHead = int32_t(aDeepest - aDepth.begin());
  countLevels(aNext, theKinds, aHead, aChains);
  const EntityKind aNamedKind = aChains.NbLevels == 0 ? EntityKind::Other
                                : aChains.IsMapped    ? EntityKind::MappedItem
                                                      : EntityKind::Product;
  int32_t aNamed = aHead;
  for (int32_t anEntity = aHead; anEntity >= 0 && aNamedKind != EntityKind::Other; anEntity = aNext[size_t(anEntity)])
  {
    if (theKinds[size_t(anEntity)] == aNamedKind)
    {
      aNamed = aDepth[size_t(anEntity)] > THE_MAX_CHAIN ? anEntity : aHead;
      break;
    }
  }
  aChains.Kind = Problem::TooLong;
  aChains.Entity = aNamed;
  aChains.Length = aDepth[size_t(aNamed)];
  countLevels(aNext, theKinds, aNamed, aChains);
  return aChains;
}
