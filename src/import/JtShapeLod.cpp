#include "import/JtShapeLod.h"

bool JtDecodeShapeLodSegment(const uint8_t* /*theData*/, size_t /*theSize*/, bool /*theBigEndian*/,
                             int /*theMajorVersion*/, Handle(Standard_Transient)& theResult, std::string& theError)
{
  theResult.Nullify();
  theError = "shape data cannot be decoded yet";
  return false;
}
