#include "document/CadCollisionAttribute.h"

IMPLEMENT_STANDARD_RTTIEXT(CadCollisionAttribute, TDF_Attribute)

const Standard_GUID& CadCollisionAttribute::GetID()
{
  static const Standard_GUID THE_ID("209DB61F-1D98-4572-BC03-863BDD30D23F");
  return THE_ID;
}

opencascade::handle<CadCollisionAttribute> CadCollisionAttribute::Set(const TDF_Label& theLabel, bool theValue)
{
  opencascade::handle<CadCollisionAttribute> anAttr;
  if (theLabel.IsNull())
  {
    return anAttr;
  }
  if (!theLabel.FindAttribute(GetID(), anAttr))
  {
    anAttr = new CadCollisionAttribute();
    theLabel.AddAttribute(anAttr, false);
  }
  anAttr->Backup();
  anAttr->myValue = theValue;
  return anAttr;
}

void CadCollisionAttribute::Restore(const opencascade::handle<TDF_Attribute>& theWith)
{
  opencascade::handle<CadCollisionAttribute> aFrom = opencascade::handle<CadCollisionAttribute>::DownCast(theWith);
  if (!aFrom.IsNull())
  {
    myValue = aFrom->myValue;
  }
}

opencascade::handle<TDF_Attribute> CadCollisionAttribute::NewEmpty() const { return new CadCollisionAttribute(); }

void CadCollisionAttribute::Paste(const opencascade::handle<TDF_Attribute>& theInto,
                                  const opencascade::handle<TDF_RelocationTable>&) const
{
  opencascade::handle<CadCollisionAttribute> anInto = opencascade::handle<CadCollisionAttribute>::DownCast(theInto);
  if (!anInto.IsNull())
  {
    anInto->Backup();
    anInto->myValue = myValue;
  }
}
