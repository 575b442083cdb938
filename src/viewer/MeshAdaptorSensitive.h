#ifndef VMX_VIEWER_MESHADAPTORSENSITIVE_H
#define VMX_VIEWER_MESHADAPTORSENSITIVE_H

#include "mesh/MeshData_LocatedMesh.h"
#include "mesh/MeshData_VolumeData.h"
#include "meshprs/MeshData_Adaptors.h"
#include "meshprs/MeshPrimitiveSet.h"

//! The element type and element vector of a volume-mesh adaptor.
template <class Adaptor> struct MeshVolumeAdaptorTraits;

template <class Elem> struct MeshVolumeAdaptorTraits<MeshData_AdaptorVolumeData<Elem>>
{
  typedef Elem Element;
  static const MeshData_DataVector<Elem>& Elements(const MeshData_VolumeData& theMesh);
};

template <>
inline const MeshData_DataVector<MeshData_VolumeData::Tetrahedron>&
MeshVolumeAdaptorTraits<MeshData_AdaptorVolumeData<MeshData_VolumeData::Tetrahedron>>::Elements(
  const MeshData_VolumeData& theMesh)
{
  return theMesh.Tetrahedra;
}

template <>
inline const MeshData_DataVector<MeshData_VolumeData::Pyramid>&
MeshVolumeAdaptorTraits<MeshData_AdaptorVolumeData<MeshData_VolumeData::Pyramid>>::Elements(
  const MeshData_VolumeData& theMesh)
{
  return theMesh.Pyramids;
}

template <>
inline const MeshData_DataVector<MeshData_VolumeData::Prism>&
MeshVolumeAdaptorTraits<MeshData_AdaptorVolumeData<MeshData_VolumeData::Prism>>::Elements(
  const MeshData_VolumeData& theMesh)
{
  return theMesh.Prisms;
}

template <>
inline const MeshData_DataVector<MeshData_VolumeData::Hexahedron>&
MeshVolumeAdaptorTraits<MeshData_AdaptorVolumeData<MeshData_VolumeData::Hexahedron>>::Elements(
  const MeshData_VolumeData& theMesh)
{
  return theMesh.Hexahedra;
}

//! Picking set over the element faces of one element type of a volume mesh
//! (Adaptor = MeshData_AdaptorVolumeData<VolumeElementT<N>>): primitive i is
//! face i mod F of element i div F; a face of four nodes is tested as the
//! triangles (1st, 2nd, 3rd), (1st, 3rd, 4th).
template <class Adaptor> class MeshAdaptorSensitive : public MeshPrimitiveSet<Adaptor>
{
  typedef MeshPrimitiveSet<Adaptor> base_type;
  typedef MeshVolumeAdaptorTraits<Adaptor> traits;

public:
  //! theMesh.Mesh should be a MeshData_VolumeData; anything else gives an empty set.
  MeshAdaptorSensitive(const opencascade::handle<SelectMgr_EntityOwner>& theOwner, const MeshData_LocatedMesh& theMesh,
                       const TopLoc_Location& theLocation)
  : MeshAdaptorSensitive(theOwner, theMesh, theLocation, volumeOf(theMesh))
  {
  }

  //! A new set of the same element type, owner, mesh and location.
  opencascade::handle<Select3D_SensitiveEntity> GetConnected() override
  {
    return new MeshAdaptorSensitive(this->myOwnerId, myLocatedMesh, this->initLocation());
  }

private:
  MeshAdaptorSensitive(const opencascade::handle<SelectMgr_EntityOwner>& theOwner, const MeshData_LocatedMesh& theMesh,
                       const TopLoc_Location& theLocation, const opencascade::handle<MeshData_VolumeData>& theVolume)
  : base_type(theOwner, Adaptor(theVolume.get(), traits::Elements(*theVolume), theMesh.Trsf), theLocation),
    myLocatedMesh(theMesh),
    myMesh(theVolume)
  {
  }

  static opencascade::handle<MeshData_VolumeData> volumeOf(const MeshData_LocatedMesh& theMesh)
  {
    const MeshData_VolumeData* aVolume = dynamic_cast<const MeshData_VolumeData*>(theMesh.Mesh);
    return aVolume != nullptr ? opencascade::handle<MeshData_VolumeData>(aVolume) : new MeshData_VolumeData();
  }

private:
  MeshData_LocatedMesh myLocatedMesh;
  opencascade::handle<MeshData_VolumeData> myMesh; //!< keeps the mesh alive
};

#endif
