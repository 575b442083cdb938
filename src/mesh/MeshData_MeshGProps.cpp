#include "mesh/MeshData_MeshGProps.h"

#include "mesh/MeshData_LocatedMesh.h"

#include <BRepGProp_MeshProps.hxx>
#include <TopLoc_Location.hxx>

#include <cmath>

namespace
{
  // Three Gauss points per triangle: two barycentric coordinates and a weight each.
  const double THE_GAUSS[9] = {1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0,
                               1.0 / 6.0, 1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0};

  bool isFinite(const gp_Pnt& thePnt)
  {
    return std::isfinite(thePnt.X()) && std::isfinite(thePnt.Y()) && std::isfinite(thePnt.Z());
  }
}

MeshData_MeshGProps::MeshData_MeshGProps(int theObjectType, const Handle(MeshData_Data)& theMesh,
                                         const TopLoc_Location& theLocation, TopAbs_Orientation theOrientation,
                                         const gp_Pnt& theRefPoint)
: GProp_GProps(theRefPoint),
  myObjectType(theObjectType)
{
  if (theMesh.IsNull())
  {
    return;
  }

  const MeshData_LocatedMesh aLocated(theMesh.get(), theLocation.Transformation(), theOrientation == TopAbs_REVERSED);
  const bool isVolume = theObjectType == ObjectType_Volume;
  double aG[10] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  auto addTriangle = [&](int theA, int theB, int theC)
  {
    gp_Pnt aPnts[3];
    const int aNodes[3] = {theA, theB, theC};
    for (int k = 0; k < 3; ++k)
    {
      const MeshData_Data::Vec3f& aNode = theMesh->Nodes.Value(aNodes[k]);
      aPnts[k].SetCoord(aNode.x(), aNode.y(), aNode.z());
      aPnts[k].Transform(aLocated.Trsf);
      // One NaN corner would make every sum NaN, and with it the whole shape's.
      if (!isFinite(aPnts[k]))
      {
        ++myNbSkipped;
        return;
      }
    }
    BRepGProp_MeshProps::CalculateProps(aPnts[0], aPnts[1], aPnts[2], theRefPoint, isVolume, aG, 3, THE_GAUSS);
  };

  for (MeshData_DataVector<MeshData_Data::Vec4i>::Iterator anIter(theMesh->Elements); anIter.More(); anIter.Next())
  {
    const MeshData_Data::Vec4i& e = anIter.Value();
    if (!aLocated.ToFlip)
    {
      addTriangle(e[0], e[1], e[2]);
      if (e[3] != -1)
      {
        addTriangle(e[0], e[2], e[3]);
      }
    }
    else if (e[3] == -1)
    {
      addTriangle(e[0], e[2], e[1]);
    }
    else
    {
      addTriangle(e[0], e[3], e[2]);
      addTriangle(e[0], e[2], e[1]);
    }
  }

  dim = aG[0];
  if (aG[0] != 0.0)
  {
    // Relative to the reference point, as GProp_GProps keeps it.
    g.SetCoord(aG[1] / aG[0], aG[2] / aG[0], aG[3] / aG[0]);
  }
  inertia.SetRows(gp_XYZ(aG[4], -aG[7], -aG[8]), gp_XYZ(-aG[7], aG[5], -aG[9]), gp_XYZ(-aG[8], -aG[9], aG[6]));
}
