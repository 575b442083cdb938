#ifndef VMX_DOCUMENT_CADCOLLISIONATTRIBUTE_H
#define VMX_DOCUMENT_CADCOLLISIONATTRIBUTE_H

#include <Standard_GUID.hxx>
#include <TDF_Attribute.hxx>
#include <TDF_Label.hxx>

//! Collision flag of a shape or component label. The explorer copies it into
//! CafShapeStyle::hasCollision; an instance's attribute overrides its part's.
//! Documents are never saved, so no storage driver is registered for it.
class CadCollisionAttribute : public TDF_Attribute
{
  DEFINE_STANDARD_RTTIEXT(CadCollisionAttribute, TDF_Attribute)
public:
  //! Identifier "209DB61F-1D98-4572-BC03-863BDD30D23F".
  static const Standard_GUID& GetID();

  //! Finds or adds the label's attribute, backs it up and stores the value;
  //! a null label gives a null handle.
  static opencascade::handle<CadCollisionAttribute> Set(const TDF_Label& theLabel, bool theValue);

  //! A new attribute with the flag true.
  CadCollisionAttribute() = default;

  //! The collision flag.
  bool Get() const { return myValue; }

  const Standard_GUID& ID() const override { return GetID(); }

  //! Copies the flag of theWith (no backup); ignores an attribute of another type.
  void Restore(const opencascade::handle<TDF_Attribute>& theWith) override;

  //! A new attribute with the flag true.
  opencascade::handle<TDF_Attribute> NewEmpty() const override;

  //! Backs up theInto and copies this flag into it; ignores an attribute of another type.
  void Paste(const opencascade::handle<TDF_Attribute>& theInto,
             const opencascade::handle<TDF_RelocationTable>& theRelocTable) const override;

private:
  bool myValue = true;
};

#endif
