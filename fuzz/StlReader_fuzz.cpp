// STL, ASCII and binary: the reader tells them apart by content.
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
  return FuzzSupport::FuzzReader(theData, theSize, "input.stl", FileFormat::STL);
}
