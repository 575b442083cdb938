#ifndef VMX_MESHPRS_MESHPRIMITIVESET_H
#define VMX_MESHPRS_MESHPRIMITIVESET_H

#include "mesh/MeshData_Data.h"
#include "meshprs/MemoryHeadroom.h"
#include "meshprs/MeshBvhBuilder.h"
#include "meshprs/MeshBvhQueue.h"
#include "meshprs/MeshPrsBlockView.h"

#include <BVH_LinearBuilder.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Select3D_SensitiveSet.hxx>
#include <Select3D_TypeOfSensitivity.hxx>
#include <SelectBasics_PickResult.hxx>
#include <SelectBasics_SelectingVolumeManager.hxx>
#include <SelectMgr_SelectionType.hxx>
#include <TColStd_HArray1OfInteger.hxx>
#include <TopLoc_Location.hxx>
#include <gp_GTrsf.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

// Picking set over the polygons (triangles and quads) of a mesh, kept in local
// coordinates under an initial location. The polygons themselves are the BVH
// primitives: the only per-primitive storage is the permutation the BVH
// builder sorts, and every box is computed on demand from the nodes.
//
// Adaptor is one of the mesh builders' geometry sources over a MeshData_Data
// (MeshData_AdaptorData, MeshData_AdaptorVolumeData<Elem>): NbElements() and
// ElementNodes(i) (four node indices, the fourth -1 for a triangle) give the
// primitives, NodeView() the nodes.
//
// A polygon with a node index outside the nodes or a non-finite coordinate is
// never reported, and every box is built from finite coordinates only: one bad
// node must neither make the whole mesh unpickable nor break the selecting
// frustum. A mesh without such a polygon skips the per-node checks.
//
// The mesh must not be edited while the set lives; polygons or nodes appended
// after construction are not seen.
//
// While MeshBvhQueue defers, a big set asked for its hierarchy when loaded
// queues itself instead of building it. Until that hierarchy exists a pick
// tests every polygon, in blocks on several threads: hundredths of a second
// for millions of polygons, where building the hierarchy (or waiting for the
// queue's worker) takes seconds.
template <class Adaptor> class MeshPrimitiveSet : public Select3D_SensitiveSet, public MeshBvhDeferrable
{
public:
  typedef MeshData_Data::Vec3f Vec3f;
  typedef MeshData_Data::Vec4i Vec4i;

  // What building the hierarchy takes per primitive at its peak: the sort's
  // links and the order's copy, then about one node (two boxes in double)
  // per four primitives.
  static constexpr size_t THE_BVH_BYTES_PER_PRIMITIVE = 32;

  MeshPrimitiveSet(const opencascade::handle<SelectMgr_EntityOwner>& theOwner, Adaptor theSource,
                   const TopLoc_Location& theLocation)
  : Select3D_SensitiveSet(theOwner),
    mySource(std::move(theSource)),
    myInitLocation(theLocation),
    myInvInitLocation(invertedPlacement(theLocation.Transformation())),
    myCentre(0.0, 0.0, 0.0),
    // A location made from an identity transformation is not empty, yet
    // transforming the selecting volume by it gains nothing, and OCCT 7.6's
    // axis selection cannot be transformed by an identity.
    myHasLocation(theLocation.Transformation().Form() != gp_Identity)
  {
    const int aNbPrims = mySource.NbElements();
    if (aNbPrims < 1)
    {
      return;
    }
    useParallelBuilder(aNbPrims);
    myOrder = new TColStd_HArray1OfInteger(0, aNbPrims - 1);
    for (int anIdx = 0; anIdx < aNbPrims; ++anIdx)
    {
      myOrder->SetValue(anIdx, anIdx);
    }

    // Summed in double: over millions of centroids a float sum drifts by percents.
    gp_XYZ aSum(0.0, 0.0, 0.0);
    Standard_Size aNbTriangles = 0;
    bool isAllValid = true;
    for (int aPrim = 0; aPrim < aNbPrims; ++aPrim)
    {
      Vec3f aNodes[4];
      int aNbNodes = 0;
      if (!primitiveNodes(aPrim, aNodes, aNbNodes))
      {
        isAllValid = false;
        continue;
      }
      for (int aTri = 0; aTri + 2 < aNbNodes; ++aTri)
      {
        aSum += (toXyz(aNodes[0]) + toXyz(aNodes[aTri + 1]) + toXyz(aNodes[aTri + 2])) / 3.0;
        ++aNbTriangles;
      }
    }
    // Almost every mesh is clean: let the hot paths skip the per-node checks then.
    myIsAllValid = isAllValid;
    myHasFinitePrimitive = aNbTriangles > 0;
    if (myHasFinitePrimitive)
    {
      myCentre = aSum / double(aNbTriangles);
    }
    computeLocalBox();
  }

  const Adaptor& PrimitiveSource() const { return mySource; }

  // Builds the hierarchy, or queues the set for later when the queue defers
  // and the set is big.
  void BVH() override
  {
    if (Size() >= MeshBvhQueue::THE_MIN_DEFERRED && MeshBvhQueue::IsDeferring())
    {
      if (myIsQueued.exchange(true))
      {
        return;
      }
      if (MeshBvhQueue::Defer(opencascade::handle<Standard_Transient>(this), this))
      {
        return;
      }
      myIsQueued = false;
    }
    BuildBvhNow();
  }

  // Memory running out (on any thread that builds: the queue's worker, the
  // import, a pick) leaves the set without a hierarchy for good: every pick
  // then tests each polygon, which needs no memory of its own.
  void BuildBvhNow() override
  {
    std::lock_guard<std::mutex> aLock(myBvhMutex);
    if (myIsBvhFailed)
    {
      return;
    }
    // The hierarchy of a big set is built after the model is first drawn:
    // it must not take the room the driver keeps drawing with.
    if (ToBuildBVH() && Size() >= MeshBvhQueue::THE_MIN_DEFERRED
        && !MemoryHeadroom::IsAvailable(THE_BVH_BYTES_PER_PRIMITIVE * size_t(Size())
                                        + MemoryHeadroom::THE_DRIVER_RESERVE))
    {
      myIsBvhFailed = true;
      reportNoHierarchy();
      return;
    }
    try
    {
      Select3D_SensitiveSet::BVH();
      myIsBuilt = true;
    }
    catch (...)
    {
      myIsBvhFailed = true;
      reportNoHierarchy();
    }
  }

  // True when the hierarchy could not be built and picks test every polygon.
  bool IsWithoutHierarchy() const { return myIsBvhFailed; }

  // The hierarchy is complete before it is traversed; a queued set is tested
  // without it until it is, a set whose build failed always.
  Standard_Boolean Matches(SelectBasics_SelectingVolumeManager& theMgr, SelectBasics_PickResult& thePickResult) override
  {
    if ((myIsQueued && !myIsBuilt) || myIsBvhFailed)
    {
      return matchesEach(theMgr, thePickResult);
    }
    BuildBvhNow();
    if (myIsBvhFailed)
    {
      return matchesEach(theMgr, thePickResult);
    }
    return Select3D_SensitiveSet::Matches(theMgr, thePickResult);
  }

  // The number of nodes of the mesh.
  Standard_Integer NbSubElements() const override { return mySource.NbNodes(); }

  // Box of all finite nodes, around its transformed corners when located.
  Select3D_BndBox3d BoundingBox() override
  {
    if (!myLocalBox.IsValid())
    {
      computeLocalBox();
    }
    if (!myLocalBox.IsValid() || !myHasLocation)
    {
      return myLocalBox;
    }
    const gp_Trsf& aTrsf = myInitLocation.Transformation();
    const Select3D_Vec3& aMin = myLocalBox.CornerMin();
    const Select3D_Vec3& aMax = myLocalBox.CornerMax();
    Select3D_BndBox3d aBox;
    for (int aCorner = 0; aCorner < 8; ++aCorner)
    {
      gp_Pnt aPnt((aCorner & 1) ? aMax.x() : aMin.x(), (aCorner & 2) ? aMax.y() : aMin.y(),
                  (aCorner & 4) ? aMax.z() : aMin.z());
      aPnt.Transform(aTrsf);
      aBox.Add(Select3D_Vec3(aPnt.X(), aPnt.Y(), aPnt.Z()));
    }
    return aBox;
  }

  Standard_Boolean HasInitLocation() const override { return myHasLocation; }
  gp_GTrsf InvInitLocation() const override { return myInvInitLocation; }

  // Mean of the centroids of all triangles (a quad counts as two), local coordinates.
  gp_Pnt CenterOfGeometry() const override { return gp_Pnt(myCentre); }

  Standard_Integer Size() const override { return myOrder.IsNull() ? 0 : myOrder->Length(); }

  Select3D_BndBox3d Box(const Standard_Integer theIdx) const override
  {
    const int aPrimIdx = myOrder->Value(theIdx);
    const MeshPrsBlockView<Vec3f>& aNodeView = mySource.NodeView();
    if (myIsAllValid)
    {
      // The BVH builders call this for every primitive several times: no checks here.
      const Vec4i& aPrim = mySource.ElementNodes(aPrimIdx);
      const Vec3f& aNode0 = aNodeView(aPrim[0]);
      const Vec3f& aNode1 = aNodeView(aPrim[1]);
      const Vec3f& aNode2 = aNodeView(aPrim[2]);
      Vec3f aMin = aNode0.cwiseMin(aNode1).cwiseMin(aNode2);
      Vec3f aMax = aNode0.cwiseMax(aNode1).cwiseMax(aNode2);
      if (aPrim[3] >= 0)
      {
        const Vec3f& aNode3 = aNodeView(aPrim[3]);
        aMin = aMin.cwiseMin(aNode3);
        aMax = aMax.cwiseMax(aNode3);
      }
      return Select3D_BndBox3d(toVec3(aMin), toVec3(aMax));
    }

    Vec3f aNodes[4];
    int aNbNodes = 0;
    if (primitiveNodes(aPrimIdx, aNodes, aNbNodes))
    {
      Vec3f aMin = aNodes[0], aMax = aNodes[0];
      for (int aCorner = 1; aCorner < aNbNodes; ++aCorner)
      {
        aMin = aMin.cwiseMin(aNodes[aCorner]);
        aMax = aMax.cwiseMax(aNodes[aCorner]);
      }
      return Select3D_BndBox3d(toVec3(aMin), toVec3(aMax));
    }
    Select3D_BndBox3d aBox;
    for (int aCorner = 0; aCorner < aNbNodes; ++aCorner)
    {
      if (isFinite(aNodes[aCorner]))
      {
        aBox.Add(toVec3(aNodes[aCorner]));
      }
    }
    if (!aBox.IsValid())
    {
      // No finite corner: a point where the polygon can never be hit by chance
      // and which does not stretch the hierarchy.
      aBox.Add(Select3D_Vec3(myCentre.X(), myCentre.Y(), myCentre.Z()));
    }
    return aBox;
  }

  Standard_Real Center(const Standard_Integer theIdx, const Standard_Integer theAxis) const override
  {
    Vec3f aNodes[4];
    int aNbNodes = 0;
    if (!primitiveNodes(myOrder->Value(theIdx), aNodes, aNbNodes))
    {
      const Select3D_BndBox3d aBox = Box(theIdx);
      return (aBox.CornerMin()[theAxis] + aBox.CornerMax()[theAxis]) * 0.5;
    }
    // One axis only: cheaper than the whole box, and the same value.
    float aMin = aNodes[0][theAxis], aMax = aMin;
    for (int aCorner = 1; aCorner < aNbNodes; ++aCorner)
    {
      aMin = std::min(aMin, aNodes[aCorner][theAxis]);
      aMax = std::max(aMax, aNodes[aCorner][theAxis]);
    }
    return (double(aMin) + double(aMax)) * 0.5;
  }

  void Swap(const Standard_Integer theIdx1, const Standard_Integer theIdx2) override
  {
    std::swap(myOrder->ChangeValue(theIdx1), myOrder->ChangeValue(theIdx2));
  }

protected:
  Standard_Boolean overlapsElement(SelectBasics_PickResult& thePickResult, SelectBasics_SelectingVolumeManager& theMgr,
                                   Standard_Integer theElemIdx, Standard_Boolean theIsFullInside) override
  {
    return primitiveOverlaps(thePickResult, theMgr, myOrder->Value(theElemIdx), theIsFullInside);
  }

  Standard_Boolean elementIsInside(SelectBasics_SelectingVolumeManager& theMgr, Standard_Integer theElemIdx,
                                   Standard_Boolean theIsFullInside) override
  {
    return primitiveIsInside(theMgr, myOrder->Value(theElemIdx), theIsFullInside);
  }

  Standard_Real distanceToCOG(SelectBasics_SelectingVolumeManager& theMgr) override
  {
    return theMgr.DistToGeometryCenter(gp_Pnt(myCentre));
  }

  const TopLoc_Location& initLocation() const { return myInitLocation; }

private:
  // OCCT 7.6 inverts a point mirror whose centre is not the origin wrongly
  // (it negates the translation), and the selector would look for the set
  // elsewhere; a point mirror is its own inverse.
  static gp_Trsf invertedPlacement(const gp_Trsf& theTrsf)
  {
    return theTrsf.Form() == gp_PntMirror ? theTrsf : theTrsf.Inverted();
  }

  // The hierarchy's leaf test over primitive thePrim (an index of the mesh, not
  // of the sorted order): reads nothing the hierarchy's build writes.
  bool primitiveOverlaps(SelectBasics_PickResult& thePickResult, const SelectBasics_SelectingVolumeManager& theMgr,
                         int thePrim, bool theIsFullInside) const
  {
    Vec3f aNodes[4];
    int aNbNodes = 0;
    if (!primitiveNodes(thePrim, aNodes, aNbNodes))
    {
      return Standard_False;
    }
    if (theIsFullInside)
    {
      return Standard_True;
    }
    const gp_Pnt aPnt0 = toPnt(aNodes[0]);
    if (theMgr.OverlapsTriangle(aPnt0, toPnt(aNodes[1]), toPnt(aNodes[2]), Select3D_TOS_INTERIOR, thePickResult))
    {
      return Standard_True;
    }
    return aNbNodes == 4
           && theMgr.OverlapsTriangle(aPnt0, toPnt(aNodes[2]), toPnt(aNodes[3]), Select3D_TOS_INTERIOR, thePickResult);
  }

  bool primitiveIsInside(const SelectBasics_SelectingVolumeManager& theMgr, int thePrim, bool theIsFullInside) const
  {
    Vec3f aNodes[4];
    int aNbNodes = 0;
    if (!primitiveNodes(thePrim, aNodes, aNbNodes))
    {
      // A polygon that cannot be drawn must not keep the rest of the mesh out of
      // a rectangle; a mesh made of such polygons only is never inside one.
      return myHasFinitePrimitive;
    }
    if (theIsFullInside)
    {
      return Standard_True;
    }
    for (int aCorner = 0; aCorner < aNbNodes; ++aCorner)
    {
      if (!theMgr.OverlapsPoint(toPnt(aNodes[aCorner])))
      {
        return Standard_False;
      }
    }
    return Standard_True;
  }

  // What a traversal of the hierarchy answers, from every primitive in blocks
  // on several threads: the nearest hit (the first of equal depths in mesh
  // order) or, for an inclusion test, whether every primitive is inside.
  Standard_Boolean matchesEach(SelectBasics_SelectingVolumeManager& theMgr, SelectBasics_PickResult& thePickResult)
  {
    myDetectedIdx = -1;
    bool isFullInside = true;
    if (Size() < 1 || !myLocalBox.IsValid()
        || !theMgr.OverlapsBox(myLocalBox.CornerMin(), myLocalBox.CornerMax(), &isFullInside))
    {
      return Standard_False;
    }
    isFullInside = isFullInside && theMgr.GetActiveSelectionType() != SelectMgr_SelectionType_Point;
    const bool isInclusion = !theMgr.IsOverlapAllowed();
    struct BlockResult
    {
      SelectBasics_PickResult Nearest;
      bool HasMatch = false;
    };
    std::vector<BlockResult> aBlocks(size_t(Size() / MeshBlocks::THE_SIZE + 1));
    std::atomic<bool> isOneOutside{false};
    MeshBlocks::For(Size(),
                    [&](int theFirst, int theLast)
                    {
                      BlockResult& aBlock = aBlocks[size_t(theFirst / MeshBlocks::THE_SIZE)];
                      SelectBasics_PickResult aPick;
                      for (int aPrim = theFirst; aPrim < theLast; ++aPrim)
                      {
                        if (isInclusion)
                        {
                          if (!primitiveIsInside(theMgr, aPrim, isFullInside))
                          {
                            isOneOutside = true;
                            return;
                          }
                        }
                        else if (!primitiveOverlaps(aPick, theMgr, aPrim, isFullInside))
                        {
                          continue;
                        }
                        else if (aBlock.Nearest.Depth() > aPick.Depth())
                        {
                          aBlock.Nearest = aPick;
                        }
                        aBlock.HasMatch = true;
                      }
                    });
    if (isOneOutside)
    {
      return Standard_False;
    }
    bool hasMatch = false;
    for (const BlockResult& aBlock : aBlocks)
    {
      hasMatch = hasMatch || aBlock.HasMatch;
      if (aBlock.HasMatch && thePickResult.Depth() > aBlock.Nearest.Depth())
      {
        thePickResult = aBlock.Nearest;
      }
    }
    if (hasMatch)
    {
      thePickResult.SetDistToGeomCenter(distanceToCOG(theMgr));
    }
    return hasMatch || isInclusion;
  }

  // Into the log only: picks still find what they found, more slowly.
  void reportNoHierarchy() const
  {
    try
    {
      Message::DefaultMessenger()->Send(TCollection_AsciiString("Not enough memory to speed up picking on a mesh of ")
                                          + Size() + " polygons: each pick tests every polygon",
                                        Message_Warning);
    }
    catch (...)
    {
      // memory is short: the fallback itself needs no message
    }
  }

  // The corners of primitive thePrim; false when one is not finite or not a node
  // (its corners are then NaN).
  bool primitiveNodes(int thePrim, Vec3f theNodes[4], int& theNbNodes) const
  {
    const MeshPrsBlockView<Vec3f>& aNodeView = mySource.NodeView();
    const Vec4i& aPrim = mySource.ElementNodes(thePrim);
    theNbNodes = aPrim[3] < 0 ? 3 : 4;
    if (myIsAllValid)
    {
      for (int aCorner = 0; aCorner < theNbNodes; ++aCorner)
      {
        theNodes[aCorner] = aNodeView(aPrim[aCorner]);
      }
      return true;
    }
    bool isValid = true;
    for (int aCorner = 0; aCorner < theNbNodes; ++aCorner)
    {
      if (aNodeView.Contains(aPrim[aCorner]))
      {
        theNodes[aCorner] = aNodeView(aPrim[aCorner]);
        isValid = isValid && isFinite(theNodes[aCorner]);
      }
      else
      {
        const float aNaN = std::numeric_limits<float>::quiet_NaN();
        theNodes[aCorner] = Vec3f(aNaN, aNaN, aNaN);
        isValid = false;
      }
    }
    return isValid;
  }

  // A big set sorts its primitives and bounds its nodes on several threads:
  // OCCT's default builder does both on one, and the presentation builds the
  // hierarchy of a big mesh before it is first drawn. The tree is the same.
  void useParallelBuilder(int theNbPrims)
  {
    typedef BVH_LinearBuilder<Standard_Real, 3> LinearBuilder;
    const Handle(LinearBuilder) aDefault = Handle(LinearBuilder)::DownCast(DefaultBVHBuilder());
    if (theNbPrims < 100000 || aDefault.IsNull())
    {
      return;
    }
    // The builder lives in this set's content and goes with it.
    SetBuilder(new MeshBvhBuilder(aDefault->LeafNodeSize(), aDefault->MaxTreeDepth(),
                                  [this](const MeshBvhBuilder::Links& theLinks) { reorder(theLinks); }));
  }

  // The sorted order in one parallel pass instead of one swap per primitive.
  void reorder(const MeshBvhBuilder::Links& theLinks)
  {
    std::vector<int> aPrevious(myOrder->begin(), myOrder->end());
    TColStd_Array1OfInteger& anOrder = myOrder->ChangeArray1();
    MeshBlocks::For(theLinks.Length(),
                    [&](int theFirst, int theLast)
                    {
                      for (int aPlace = theFirst; aPlace < theLast; ++aPlace)
                      {
                        anOrder.ChangeValue(aPlace) = aPrevious[size_t(theLinks.Value(aPlace).second)];
                      }
                    });
  }

  void computeLocalBox()
  {
    myLocalBox.Clear();
    const MeshPrsBlockView<Vec3f>& aNodeView = mySource.NodeView();
    const int aNbNodes = aNodeView.Length();
    for (int aNode = 0; aNode < aNbNodes; ++aNode)
    {
      const Vec3f& aPos = aNodeView(aNode);
      if (isFinite(aPos))
      {
        myLocalBox.Add(toVec3(aPos));
      }
    }
  }

  static bool isFinite(const Vec3f& theNode)
  {
    return std::isfinite(theNode.x()) && std::isfinite(theNode.y()) && std::isfinite(theNode.z());
  }
  static gp_Pnt toPnt(const Vec3f& theNode) { return gp_Pnt(theNode.x(), theNode.y(), theNode.z()); }
  static gp_XYZ toXyz(const Vec3f& theNode) { return gp_XYZ(theNode.x(), theNode.y(), theNode.z()); }
  static Select3D_Vec3 toVec3(const Vec3f& theNode) { return Select3D_Vec3(theNode.x(), theNode.y(), theNode.z()); }

private:
  Adaptor mySource;
  TopLoc_Location myInitLocation;
  gp_GTrsf myInvInitLocation;
  gp_XYZ myCentre;
  opencascade::handle<TColStd_HArray1OfInteger> myOrder;
  Select3D_BndBox3d myLocalBox;
  bool myHasLocation;
  bool myHasFinitePrimitive = false;   // at least one primitive has only finite nodes
  bool myIsAllValid = false;           // every primitive has only finite nodes
  std::mutex myBvhMutex;               // held while the hierarchy is built
  std::atomic<bool> myIsQueued{false}; // handed to MeshBvhQueue once
  std::atomic<bool> myIsBuilt{false};  // the hierarchy exists; set under myBvhMutex
  std::atomic<bool> myIsBvhFailed{false}; // its build failed: picks test every polygon; set under myBvhMutex
};

#endif
