#ifndef VMX_MESH_MESHDATA_LOCATEDMESH_H
#define VMX_MESH_MESHDATA_LOCATEDMESH_H

#include <gp_Trsf.hxx>

class Poly_Triangulation;

//! A mesh viewed under one face location, made on the stack by whoever walks
//! the mesh. The mesh (a MeshData_Data, a MeshData_VolumeData or a plain
//! Poly_Triangulation) is not owned.
struct MeshData_LocatedMesh
{
  Standard_EXPORT MeshData_LocatedMesh(const Poly_Triangulation* theMesh, const gp_Trsf& theTrsf, bool theIsReversed);

  const Poly_Triangulation* Mesh;
  gp_Trsf Trsf;
  //! The transformation turns space inside out (negative determinant).
  bool IsMirrored;
  //! The face is TopAbs_REVERSED.
  bool IsReversed;
  //! IsReversed xor IsMirrored: the winding of every element must be reversed.
  bool ToFlip;
};

#endif
