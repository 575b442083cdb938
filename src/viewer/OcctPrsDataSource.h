#ifndef VMX_VIEWER_OCCTPRSDATASOURCE_H
#define VMX_VIEWER_OCCTPRSDATASOURCE_H

//! Which geometry carries a shown label.
enum OcctPrsDataSource
{
  OcctPrsDataSource_Shape = 0,     //!< exact B-Rep shape, faces meshed into Poly_Triangulation
  OcctPrsDataSource_Mesh = 1,      //!< surface mesh: faces carry MeshData_Data
  OcctPrsDataSource_VolumeMesh = 2 //!< volume mesh: faces carry MeshData_VolumeData
};

#endif
