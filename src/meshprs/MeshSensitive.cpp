#include "meshprs/MeshSensitive.h"

#include <SelectBasics_PickResult.hxx>
#include <SelectBasics_SelectingVolumeManager.hxx>
#include <Select3D_TypeOfSensitivity.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_STANDARD_RTTIEXT(MeshSensitive, Select3D_SensitiveSet)

namespace
{
  typedef MeshData_Data::Vec3f Vec3f;
  typedef MeshData_Data::Vec4i Vec4i;

  inline bool isFinite(const Vec3f& theNode)
  {
    return std::isfinite(theNode.x()) && std::isfinite(theNode.y()) && std::isfinite(theNode.z());
  }

  inline gp_Pnt toPnt(const Vec3f& theNode)
  {
    return gp_Pnt(theNode.x(), theNode.y(), theNode.z());
  }

  inline Select3D_Vec3 toVec3(const Vec3f& theNode)
  {
    return Select3D_Vec3(theNode.x(), theNode.y(), theNode.z());
  }
}

MeshSensitive::MeshSensitive(const Handle(SelectMgr_EntityOwner)& theOwner,
                             const Handle(MeshData_Data)& theMesh,
                             const TopLoc_Location& theLocation)
: Select3D_SensitiveSet(theOwner),
  myMesh(theMesh),
  myInitLocation(theLocation),
  myCentre(0.0, 0.0, 0.0),
  myHasFiniteElement(false),
  myIsAllValid(false)
{
  myInvInitLocation = gp_GTrsf(theLocation.Transformation().Inverted());

  const int aNbElems = myMesh.IsNull() ? 0 : myMesh->Elements.Length();
  if (aNbElems < 1)
  {
    return;
  }
  myNodes    = MeshPrsBlockView<Vec3f>(myMesh->Nodes);
  myElements = MeshPrsBlockView<Vec4i>(myMesh->Elements);

  myOrder = new TColStd_HArray1OfInteger(0, aNbElems - 1);
  for (int anIdx = 0; anIdx < aNbElems; ++anIdx)
  {
    myOrder->SetValue(anIdx, anIdx);
  }

  // Summed in double: over millions of centroids a float sum drifts by percents.
  gp_XYZ aSum(0.0, 0.0, 0.0);
  Standard_Size aNbTriangles = 0;
  bool isAllValid = true;
  for (int anElem = 0; anElem < aNbElems; ++anElem)
  {
    Vec3f aNodes[4];
    int aNbNodes = 0;
    if (!elementNodes(anElem, aNodes, aNbNodes))
    {
      isAllValid = false;
      continue;
    }
    for (int aTri = 0; aTri + 2 < aNbNodes; ++aTri)
    {
      const gp_XYZ aCorner0 = toPnt(aNodes[0]).XYZ();
      const gp_XYZ aCorner1 = toPnt(aNodes[aTri + 1]).XYZ();
      const gp_XYZ aCorner2 = toPnt(aNodes[aTri + 2]).XYZ();
      aSum += (aCorner0 + aCorner1 + aCorner2) / 3.0;
      ++aNbTriangles;
    }
  }
  // Almost every mesh is clean: let the hot paths skip the per-node checks then.
  myIsAllValid = isAllValid;
  myHasFiniteElement = aNbTriangles > 0;
  if (myHasFiniteElement)
  {
    myCentre = aSum / double(aNbTriangles);
  }
  computeLocalBox();
}

bool MeshSensitive::elementNodes(int theElem, Vec3f theNodes[4], int& theNbNodes) const
{
  const Vec4i& anElem = myElements(theElem);
  theNbNodes = anElem[3] < 0 ? 3 : 4;
  if (myIsAllValid)
  {
    for (int aCorner = 0; aCorner < theNbNodes; ++aCorner)
    {
      theNodes[aCorner] = myNodes(anElem[aCorner]);
    }
    return true;
  }
  bool isValid = true;
  for (int aCorner = 0; aCorner < theNbNodes; ++aCorner)
  {
    if (myNodes.Contains(anElem[aCorner]))
    {
      theNodes[aCorner] = myNodes(anElem[aCorner]);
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

void MeshSensitive::computeLocalBox()
{
  myLocalBox.Clear();
  if (myMesh.IsNull())
  {
    return;
  }
  for (MeshData_DataVector<Vec3f>::Iterator anIter(myMesh->Nodes); anIter.More(); anIter.Next())
  {
    if (isFinite(anIter.Value()))
    {
      myLocalBox.Add(toVec3(anIter.Value()));
    }
  }
}

Standard_Integer MeshSensitive::NbSubElements() const
{
  return myMesh.IsNull() ? 0 : myMesh->Nodes.Length();
}

Select3D_BndBox3d MeshSensitive::BoundingBox()
{
  if (!myLocalBox.IsValid())
  {
    computeLocalBox();
  }
  if (!myLocalBox.IsValid() || !HasInitLocation())
  {
    return myLocalBox;
  }

  const gp_Trsf& aTrsf = myInitLocation.Transformation();
  const Select3D_Vec3& aMin = myLocalBox.CornerMin();
  const Select3D_Vec3& aMax = myLocalBox.CornerMax();
  Select3D_BndBox3d aBox;
  for (int aCorner = 0; aCorner < 8; ++aCorner)
  {
    gp_Pnt aPnt((aCorner & 1) ? aMax.x() : aMin.x(),
                (aCorner & 2) ? aMax.y() : aMin.y(),
                (aCorner & 4) ? aMax.z() : aMin.z());
    aPnt.Transform(aTrsf);
    aBox.Add(Select3D_Vec3(aPnt.X(), aPnt.Y(), aPnt.Z()));
  }
  return aBox;
}

Standard_Boolean MeshSensitive::HasInitLocation() const
{
  // A location built from an identity transformation is not empty, yet
  // transforming the selecting volume by it gains nothing.
  return myInitLocation.Transformation().Form() != gp_Identity;
}

gp_GTrsf MeshSensitive::InvInitLocation() const
{
  return myInvInitLocation;
}

Handle(Select3D_SensitiveEntity) MeshSensitive::GetConnected()
{
  return new MeshSensitive(myOwnerId, myMesh, myInitLocation);
}

gp_Pnt MeshSensitive::CenterOfGeometry() const
{
  return gp_Pnt(myCentre);
}

Standard_Integer MeshSensitive::Size() const
{
  return myOrder.IsNull() ? 0 : myOrder->Length();
}

Select3D_BndBox3d MeshSensitive::Box(const Standard_Integer theIdx) const
{
  const int anElemIdx = myOrder->Value(theIdx);
  if (myIsAllValid)
  {
    // The BVH builders call this for every element several times: no checks here.
    const Vec4i& anElem = myElements(anElemIdx);
    const Vec3f& aNode0 = myNodes(anElem[0]);
    const Vec3f& aNode1 = myNodes(anElem[1]);
    const Vec3f& aNode2 = myNodes(anElem[2]);
    Vec3f aMin = aNode0.cwiseMin(aNode1).cwiseMin(aNode2);
    Vec3f aMax = aNode0.cwiseMax(aNode1).cwiseMax(aNode2);
    if (anElem[3] >= 0)
    {
      const Vec3f& aNode3 = myNodes(anElem[3]);
      aMin = aMin.cwiseMin(aNode3);
      aMax = aMax.cwiseMax(aNode3);
    }
    return Select3D_BndBox3d(toVec3(aMin), toVec3(aMax));
  }

  Vec3f aNodes[4];
  int aNbNodes = 0;
  if (elementNodes(anElemIdx, aNodes, aNbNodes))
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
    // No finite corner: a point where the element can never be hit by chance
    // and which does not stretch the hierarchy.
    aBox.Add(Select3D_Vec3(myCentre.X(), myCentre.Y(), myCentre.Z()));
  }
  return aBox;
}

Standard_Real MeshSensitive::Center(const Standard_Integer theIdx, const Standard_Integer theAxis) const
{
  Vec3f aNodes[4];
  int aNbNodes = 0;
  if (!elementNodes(myOrder->Value(theIdx), aNodes, aNbNodes))
  {
    const Select3D_BndBox3d aBox = Box(theIdx);
    return (aBox.CornerMin()[theAxis] + aBox.CornerMax()[theAxis]) * 0.5;
  }
  float aMin = aNodes[0][theAxis], aMax = aMin;
  for (int aCorner = 1; aCorner < aNbNodes; ++aCorner)
  {
    aMin = std::min(aMin, aNodes[aCorner][theAxis]);
    aMax = std::max(aMax, aNodes[aCorner][theAxis]);
  }
  return (double(aMin) + double(aMax)) * 0.5;
}

void MeshSensitive::Swap(const Standard_Integer theIdx1, const Standard_Integer theIdx2)
{
  Standard_Integer& anElem1 = myOrder->ChangeValue(theIdx1);
  Standard_Integer& anElem2 = myOrder->ChangeValue(theIdx2);
  std::swap(anElem1, anElem2);
}

Standard_Boolean MeshSensitive::overlapsElement(SelectBasics_PickResult& thePickResult,
                                                SelectBasics_SelectingVolumeManager& theMgr,
                                                Standard_Integer theElemIdx,
                                                Standard_Boolean theIsFullInside)
{
  Vec3f aNodes[4];
  int aNbNodes = 0;
  if (!elementNodes(myOrder->Value(theElemIdx), aNodes, aNbNodes))
  {
    return Standard_False;
  }
  if (theIsFullInside)
  {
    return Standard_True;
  }
  const gp_Pnt aPnt0 = toPnt(aNodes[0]);
  if (theMgr.OverlapsTriangle(aPnt0, toPnt(aNodes[1]), toPnt(aNodes[2]),
                              Select3D_TOS_INTERIOR, thePickResult))
  {
    return Standard_True;
  }
  return aNbNodes == 4
      && theMgr.OverlapsTriangle(aPnt0, toPnt(aNodes[2]), toPnt(aNodes[3]),
                                 Select3D_TOS_INTERIOR, thePickResult);
}

Standard_Boolean MeshSensitive::elementIsInside(SelectBasics_SelectingVolumeManager& theMgr,
                                                Standard_Integer theElemIdx,
                                                Standard_Boolean theIsFullInside)
{
  Vec3f aNodes[4];
  int aNbNodes = 0;
  if (!elementNodes(myOrder->Value(theElemIdx), aNodes, aNbNodes))
  {
    // An element that cannot be drawn must not keep the rest of the mesh out of
    // a rectangle; a mesh made of such elements only is never inside one.
    return myHasFiniteElement;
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

Standard_Real MeshSensitive::distanceToCOG(SelectBasics_SelectingVolumeManager& theMgr)
{
  return theMgr.DistToGeometryCenter(gp_Pnt(myCentre));
}
