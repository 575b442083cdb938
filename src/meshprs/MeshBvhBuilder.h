#ifndef VMX_MESHPRS_MESHBVHBUILDER_H
#define VMX_MESHPRS_MESHBVHBUILDER_H

#include "meshprs/MeshBlocks.h"
#include "meshprs/MeshBvhQueue.h"

#include <BVH_LinearBuilder.hxx>
#include <BVH_RadixSorter.hxx>
#include <NCollection_Array1.hxx>

#include <algorithm>
#include <functional>
#include <new>

// OCCT's linear BVH builder for sets of millions of primitives. OCCT computes
// the Morton code of every primitive and then applies the sorted order by
// swapping primitives one pair at a time, both on one thread, and those two
// passes took most of the build. Here both run in parallel blocks, the order
// is applied in one pass by the set itself, and OCCT's own sort, hierarchy and
// bounds follow: the tree is the one OCCT's builder makes.
class MeshBvhBuilder : public BVH_LinearBuilder<Standard_Real, 3>
{
public:
  typedef BVH_LinearBuilder<Standard_Real, 3> base_type;
  typedef NCollection_Array1<BVH_EncodedLink> Links;
  //! Puts the primitive at theLinks(i).second of the current order at place i,
  //! for every place of the set (theLinks holds one link per primitive).
  typedef std::function<void(const Links& theLinks)> Reorder;

  MeshBvhBuilder(int theLeafNodeSize, int theMaxTreeDepth, Reorder theReorder)
  : base_type(theLeafNodeSize, theMaxTreeDepth),
    myReorder(std::move(theReorder))
  {
    SetParallel(true);
  }

  void Build(BVH_Set<Standard_Real, 3>* theSet, BVH_Tree<Standard_Real, 3>* theBVH,
             const BVH_Box<Standard_Real, 3>& theBox) const override
  {
    const int aSize = theSet != nullptr ? theSet->Size() : 0;
    if (theBVH == nullptr || aSize == 0)
    {
      return;
    }
    theBVH->Clear();
    if (MeshBvhQueue::TakeBuildFailure())
    {
      throw std::bad_alloc();
    }

    Links aLinks(0, aSize - 1);
    mortonCodes(*theSet, theBox, aLinks);
    BVH::RadixSorter::Sort(aLinks.begin(), aLinks.end(), 29, IsParallel());
    myReorder(aLinks);

    emitHierachy(theBVH, aLinks, 29, 0, 0, aSize);
    theBVH->MinPointBuffer().resize(theBVH->NodeInfoBuffer().size());
    theBVH->MaxPointBuffer().resize(theBVH->NodeInfoBuffer().size());
    int aHeight = 0;
    BVH::BoundData<Standard_Real, 3> aBoundData = {theSet, theBVH, 0, 0, &aHeight};
    BVH::UpdateBoundTask<Standard_Real, 3> aBoundTask(IsParallel());
    aBoundTask(aBoundData);
    updateDepth(theBVH, aHeight);
  }

private:
  // The codes OCCT's radix sorter gives: the box centre on a 1024^3 grid over
  // the set's box, bits interleaved x, y, z.
  static void mortonCodes(const BVH_Set<Standard_Real, 3>& theSet, const BVH_Box<Standard_Real, 3>& theBox,
                          Links& theLinks)
  {
    typedef BVH_Box<Standard_Real, 3>::BVH_VecNt Vec;
    const int aDimension = 1024;
    const Vec aSceneMin = theBox.CornerMin();
    Vec aCellSize(BVH::THE_NODE_MIN_SIZE);
    BVH::BoxMinMax<Standard_Real, 3>::CwiseMax(aCellSize, theBox.CornerMax() - aSceneMin);
    const Vec aReverseSize = Vec(Standard_Real(aDimension)) / aCellSize;
    MeshBlocks::For(theLinks.Length(),
                    [&](int theFirst, int theLast)
                    {
                      for (int aPrim = theFirst; aPrim < theLast; ++aPrim)
                      {
                        const Vec aVoxelF = (theSet.Box(aPrim).Center() - aSceneMin) * aReverseSize;
                        unsigned int aCode = 0;
                        for (int anAxis = 0; anAxis < 3; ++anAxis)
                        {
                          const int aVoxelI = BVH::IntFloor(aVoxelF[anAxis]);
                          unsigned int aVoxel =
                            static_cast<unsigned int>(std::max(0, std::min(aVoxelI, aDimension - 1)));
                          aVoxel = (aVoxel | (aVoxel << 16)) & 0x030000FF;
                          aVoxel = (aVoxel | (aVoxel << 8)) & 0x0300F00F;
                          aVoxel = (aVoxel | (aVoxel << 4)) & 0x030C30C3;
                          aVoxel = (aVoxel | (aVoxel << 2)) & 0x09249249;
                          aCode |= aVoxel << anAxis;
                        }
                        theLinks.ChangeValue(aPrim) = BVH_EncodedLink(aCode, aPrim);
                      }
                    });
  }

  Reorder myReorder;
};

#endif
