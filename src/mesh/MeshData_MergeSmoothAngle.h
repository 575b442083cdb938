#ifndef VMX_MESH_MESHDATA_MERGESMOOTHANGLE_H
#define VMX_MESH_MESHDATA_MERGESMOOTHANGLE_H

//! When two triangle vertices at exactly the same position become one node.
//! The numbers are those of the readers' smooth-angle options, whose texts are
//! the angles in degrees: "0", "20", "45", "60", "90".
enum MeshData_MergeSmoothAngle
{
  //! Never: every vertex becomes a new node.
  MeshData_MergeSmoothAngle_0 = 0,
  //! |dot of the triangles' unit normals| >= 0.94.
  MeshData_MergeSmoothAngle_20 = 1,
  //! |dot| >= 0.70710677.
  MeshData_MergeSmoothAngle_45 = 2,
  //! |dot| >= 0.5.
  MeshData_MergeSmoothAngle_60 = 3,
  //! Always, whatever the normals.
  MeshData_MergeSmoothAngle_90 = 4
};

#endif
