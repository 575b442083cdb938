#pragma once

#include "mesh/MeshData_Data.h"
#include "meshprs/MeshPrsBlockView.h"

#include <Select3D_SensitiveSet.hxx>
#include <TColStd_HArray1OfInteger.hxx>
#include <TopLoc_Location.hxx>
#include <gp_GTrsf.hxx>
#include <gp_XYZ.hxx>

// Picking set over the elements (triangles and quads) of one surface mesh.
// The elements themselves are the BVH primitives: the only per-element storage
// is the permutation the BVH builder sorts. The mesh stays in local coordinates
// under the face location.
//
// Elements with a non-finite node coordinate (or a node index outside the
// nodes) are never reported, and every box is built from finite coordinates
// only: one such node must neither make the whole mesh unpickable nor break
// the selecting frustum.
//
// As for OCCT's triangulation set, the mesh must not be edited while the set
// lives; elements or nodes appended after construction are not seen.
class MeshSensitive : public Select3D_SensitiveSet
{
  DEFINE_STANDARD_RTTIEXT(MeshSensitive, Select3D_SensitiveSet)
public:
  MeshSensitive(const Handle(SelectMgr_EntityOwner)& theOwner,
                const Handle(MeshData_Data)& theMesh,
                const TopLoc_Location& theLocation);

  const Handle(MeshData_Data)& Mesh() const { return myMesh; }

  // The number of nodes of the mesh.
  Standard_Integer NbSubElements() const override;

  // Box of all finite nodes, around its transformed corners when located.
  Select3D_BndBox3d BoundingBox() override;

  Standard_Boolean HasInitLocation() const override;
  gp_GTrsf InvInitLocation() const override;

  Handle(Select3D_SensitiveEntity) GetConnected() override;

  // Mean of the centroids of all triangles (a quad counts as two), local coordinates.
  gp_Pnt CenterOfGeometry() const override;

  Standard_Integer Size() const override;
  Select3D_BndBox3d Box(const Standard_Integer theIdx) const override;
  Standard_Real Center(const Standard_Integer theIdx, const Standard_Integer theAxis) const override;
  void Swap(const Standard_Integer theIdx1, const Standard_Integer theIdx2) override;

protected:
  Standard_Boolean overlapsElement(SelectBasics_PickResult& thePickResult,
                                   SelectBasics_SelectingVolumeManager& theMgr,
                                   Standard_Integer theElemIdx,
                                   Standard_Boolean theIsFullInside) override;
  Standard_Boolean elementIsInside(SelectBasics_SelectingVolumeManager& theMgr,
                                   Standard_Integer theElemIdx,
                                   Standard_Boolean theIsFullInside) override;
  Standard_Real distanceToCOG(SelectBasics_SelectingVolumeManager& theMgr) override;

private:
  void computeLocalBox();

  // The corners of element theElem; false when one is not finite or not a node.
  bool elementNodes(int theElem, MeshData_Data::Vec3f theNodes[4], int& theNbNodes) const;

private:
  Handle(MeshData_Data) myMesh;
  TopLoc_Location myInitLocation;
  gp_XYZ myCentre;
  Handle(TColStd_HArray1OfInteger) myOrder;
  Select3D_BndBox3d myLocalBox;
  gp_GTrsf myInvInitLocation;
  MeshPrsBlockView<MeshData_Data::Vec3f> myNodes;
  MeshPrsBlockView<MeshData_Data::Vec4i> myElements;
  bool myHasFiniteElement; // at least one element has only finite nodes
  bool myIsAllValid;       // every element has only finite nodes
};

DEFINE_STANDARD_HANDLE(MeshSensitive, Select3D_SensitiveSet)
