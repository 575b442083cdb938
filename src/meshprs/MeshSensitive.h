#ifndef VMX_MESHPRS_MESHSENSITIVE_H
#define VMX_MESHPRS_MESHSENSITIVE_H

#include "mesh/MeshData_Data.h"
#include "meshprs/MeshData_Adaptors.h"
#include "meshprs/MeshPrimitiveSet.h"

#include <TopLoc_Location.hxx>

// Picking set over the elements (triangles and quads) of one surface mesh,
// kept in local coordinates under the face location. Boxes, centre, bad-node
// handling and the tests against the selecting volume are those of
// MeshPrimitiveSet; this class keeps the mesh alive and carries the type name.
//
// As for OCCT's triangulation set, the mesh must not be edited while the set
// lives; elements or nodes appended after construction are not seen.
class MeshSensitive : public MeshPrimitiveSet<MeshData_AdaptorData>
{
public:
  // OCCT type information written out: the macro wants the parent to be the
  // direct base, and naming the template there would register a second
  // "Select3D_SensitiveSet" type that IsKind() does not recognise.
  typedef Select3D_SensitiveSet base_type;
  static const char* get_type_name() { return "MeshSensitive"; }
  static const Handle(Standard_Type)& get_type_descriptor();
  const Handle(Standard_Type)& DynamicType() const override;

  // A null mesh gives an empty set.
  MeshSensitive(const Handle(SelectMgr_EntityOwner)& theOwner, const Handle(MeshData_Data)& theMesh,
                const TopLoc_Location& theLocation);

  const Handle(MeshData_Data)& Mesh() const { return myMesh; }

  // A new set of the same owner, mesh and location.
  Handle(Select3D_SensitiveEntity) GetConnected() override;

private:
  Handle(MeshData_Data) myMesh;
};

DEFINE_STANDARD_HANDLE(MeshSensitive, Select3D_SensitiveSet)

#endif
