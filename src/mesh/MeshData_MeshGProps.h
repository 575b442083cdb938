#ifndef VMX_MESH_MESHDATA_MESHGPROPS_H
#define VMX_MESH_MESHDATA_MESHGPROPS_H

#include "mesh/MeshData_Data.h"

#include <GProp_GProps.hxx>
#include <TopAbs_Orientation.hxx>

class TopLoc_Location;

//! Area or volume, centre of mass and matrix of inertia of one face's mesh
//! under the face's location and orientation, to be summed with
//! GProp_GProps::Add about a common reference point.
class MeshData_MeshGProps : public GProp_GProps
{
public:
  //! Object types, as BRepGProp_MeshProps numbers them.
  enum
  {
    //! Volume between the mesh and the reference point (signed tetrahedra).
    ObjectType_Volume = 0,
    //! Surface area of the mesh.
    ObjectType_Area = 1
  };

  //! Computes the properties of the mesh's triangles (a quad counts as two),
  //! transformed by the location and wound the other way when the face is
  //! reversed or the location mirrors. A null mesh gives zero mass, centre and
  //! inertia about the reference point. Triangles with a non-finite corner
  //! once placed are left out (see NbSkippedTriangles).
  //! Raises Standard_OutOfRange for an element naming a node outside the mesh.
  Standard_EXPORT MeshData_MeshGProps(int theObjectType, const Handle(MeshData_Data)& theMesh,
                                      const TopLoc_Location& theLocation, TopAbs_Orientation theOrientation,
                                      const gp_Pnt& theRefPoint);

  int ObjectType() const { return myObjectType; }

  //! Triangles left out because a corner was NaN or infinite.
  int NbSkippedTriangles() const { return myNbSkipped; }

private:
  int myObjectType;
  int myNbSkipped = 0;
};

#endif
