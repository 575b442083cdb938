#include "document/CafShapeStyle.h"

int CafShapeStyle::HashCode(const CafShapeStyle& theStyle, int theUpperBound)
{
  // unsigned: adding the selection bit must not overflow a signed value
  unsigned int aHash = unsigned(XCAFPrs_Style::HashCode(theStyle, theUpperBound))
                       ^ unsigned(::HashCode(theStyle.material.StringName().ToCString(), theUpperBound));
  if (theStyle.isDrawnSelected)
  {
    aHash += 1u;
  }
  return int((aHash & 0x7FFFFFFFu) % unsigned(theUpperBound)) + 1;
}

bool CafShapeStyle::IsEqual(const CafShapeStyle& theA, const CafShapeStyle& theB)
{
  return theA.isDrawnSelected == theB.isDrawnSelected && theA.hasMeshProperties == theB.hasMeshProperties
         && theA.material.StringName().IsEqual(theB.material.StringName()) && theA.material.IsEqual(theB.material)
         && XCAFPrs_Style::IsEqual(theA, theB);
}
