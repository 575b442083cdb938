#ifndef VMX_MESH_MESHDATA_PROPERTY_H
#define VMX_MESH_MESHDATA_PROPERTY_H

#include <Standard_Transient.hxx>
#include <Standard_Type.hxx>
#include <TCollection_AsciiString.hxx>

#include <cstdint>

//! Named per-node or per-element property of a mesh.
class MeshData_Property : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(MeshData_Property, Standard_Transient)
public:
  //! Kind 0: one value per node (belongs in NodeProperties);
  //! kind 1: one value per element (belongs in ElementProperties).
  enum
  {
    Kind_Node = 0,
    Kind_Element = 1
  };

  Standard_EXPORT MeshData_Property(const TCollection_AsciiString& theName, int theKind);

public:
  TCollection_AsciiString Name;
  //! Part of the normalised value range that the colour-scale texture colours.
  double ColorRangeLower = 0.0;
  double ColorRangeUpper = 1.0;
  //! Free for the writer's own use; nothing in the viewer reads them.
  int64_t UserTag = 0;
  int UserIndex = -1;
  int Kind = Kind_Node;
  //! The colour scale runs from the high colour to the low one.
  bool IsInverted = false;
};

DEFINE_STANDARD_HANDLE(MeshData_Property, Standard_Transient)

#endif
