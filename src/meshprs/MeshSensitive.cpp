#include "meshprs/MeshSensitive.h"

IMPLEMENT_STANDARD_RTTIEXT(MeshSensitive, Select3D_SensitiveSet)

namespace
{
  // The source of a set over theMesh; a null mesh reads as an empty one.
  MeshData_AdaptorData surfaceSource(const Handle(MeshData_Data)& theMesh, const TopLoc_Location& theLocation)
  {
    if (theMesh.IsNull())
    {
      static const MeshData_Data THE_EMPTY_MESH;
      return MeshData_AdaptorData(&THE_EMPTY_MESH, theLocation.Transformation(), false);
    }
    return MeshData_AdaptorData(theMesh.get(), theLocation.Transformation(), false);
  }
}

MeshSensitive::MeshSensitive(const Handle(SelectMgr_EntityOwner)& theOwner, const Handle(MeshData_Data)& theMesh,
                             const TopLoc_Location& theLocation)
: MeshPrimitiveSet<MeshData_AdaptorData>(theOwner, surfaceSource(theMesh, theLocation), theLocation),
  myMesh(theMesh)
{
}

Handle(Select3D_SensitiveEntity) MeshSensitive::GetConnected()
{
  return new MeshSensitive(myOwnerId, myMesh, initLocation());
}
