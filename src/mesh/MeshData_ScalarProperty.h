#ifndef VMX_MESH_MESHDATA_SCALARPROPERTY_H
#define VMX_MESH_MESHDATA_SCALARPROPERTY_H

#include "mesh/MeshData_Property.h"

#include <NCollection_Vector.hxx>

//! Named array of float values with their range.
class MeshData_ScalarProperty : public MeshData_Property
{
  DEFINE_STANDARD_RTTIEXT(MeshData_ScalarProperty, MeshData_Property)
public:
  Standard_EXPORT MeshData_ScalarProperty(const TCollection_AsciiString& theName, int theKind);

  //! Appends the value as a float; a value that is not NaN widens [Min, Max]
  //! (compared in double).
  Standard_EXPORT void AddValue(double theValue);

  //! True once a non-NaN value has been appended (Min <= Max).
  bool HasRange() const { return Min <= Max; }

public:
  NCollection_Vector<float> Values;
  //! Smallest and largest non-NaN value appended; Min > Max while none was.
  double Min = 2e100;
  double Max = -2e100;
};

DEFINE_STANDARD_HANDLE(MeshData_ScalarProperty, MeshData_Property)

#endif
