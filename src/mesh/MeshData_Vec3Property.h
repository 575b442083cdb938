#ifndef VMX_MESH_MESHDATA_VEC3PROPERTY_H
#define VMX_MESH_MESHDATA_VEC3PROPERTY_H

#include "mesh/MeshData_ScalarProperty.h"

#include <NCollection_Vec3.hxx>

//! Vector field: one direction per item in Vectors, its magnitude in the
//! inherited Values (and their range in Min and Max).
class MeshData_Vec3Property : public MeshData_ScalarProperty
{
  DEFINE_STANDARD_RTTIEXT(MeshData_Vec3Property, MeshData_ScalarProperty)
public:
  Standard_EXPORT MeshData_Vec3Property(const TCollection_AsciiString& theName, int theKind);

public:
  NCollection_Vector<NCollection_Vec3<float>> Vectors;
};

DEFINE_STANDARD_HANDLE(MeshData_Vec3Property, MeshData_ScalarProperty)

#endif
