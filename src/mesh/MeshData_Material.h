#ifndef VMX_MESH_MESHDATA_MATERIAL_H
#define VMX_MESH_MESHDATA_MATERIAL_H

#include <Graphic3d_MaterialAspect.hxx>
#include <TCollection_AsciiString.hxx>

//! Material record of a mesh, copied by value.
struct MeshData_Material
{
  //! The material; default-constructed when the file gives none.
  Graphic3d_MaterialAspect MaterialAspect;
  //! Path of the texture image file; empty when none.
  TCollection_AsciiString TexturePath;
};

#endif
