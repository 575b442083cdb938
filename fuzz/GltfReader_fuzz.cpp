// glTF text and GLB: a file starting with the GLB magic is read as GLB.
#include "support/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
  const bool isGlb = theSize >= 4 && std::memcmp(theData, "glTF", 4) == 0;
  return isGlb ? FuzzSupport::FuzzReader(theData, theSize, "input.glb", FileFormat::glb)
               : FuzzSupport::FuzzReader(theData, theSize, "input.gltf", FileFormat::glTF);
}
