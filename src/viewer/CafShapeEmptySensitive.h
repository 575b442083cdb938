#ifndef VMX_VIEWER_CAFSHAPEEMPTYSENSITIVE_H
#define VMX_VIEWER_CAFSHAPEEMPTYSENSITIVE_H

#include <Select3D_SensitiveEntity.hxx>

//! A sensitive without geometry: its owner can be selected from outside the
//! view (the assembly tree), never by picking.
class CafShapeEmptySensitive : public Select3D_SensitiveEntity
{
  DEFINE_STANDARD_RTTIEXT(CafShapeEmptySensitive, Select3D_SensitiveEntity)
public:
  explicit CafShapeEmptySensitive(const opencascade::handle<SelectMgr_EntityOwner>& theOwner)
  : Select3D_SensitiveEntity(theOwner)
  {
  }

  //! Never hit.
  Standard_Boolean Matches(SelectBasics_SelectingVolumeManager&, SelectBasics_PickResult&) override
  {
    return Standard_False;
  }

  Standard_Integer NbSubElements() const override { return 0; }

  //! An unset box: the entity takes no room in the selection hierarchy.
  Select3D_BndBox3d BoundingBox() override { return Select3D_BndBox3d(); }

  gp_Pnt CenterOfGeometry() const override { return gp_Pnt(0.0, 0.0, 0.0); }
};

DEFINE_STANDARD_HANDLE(CafShapeEmptySensitive, Select3D_SensitiveEntity)

#endif
