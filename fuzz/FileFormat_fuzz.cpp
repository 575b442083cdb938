// Format detection by content. The first byte picks the file name's
// extension (some formats are told apart by it); the rest is the file.
#include "support/FuzzSupport.h"

#include "import/FileFormatTools.h"

#include <iterator>

namespace
{
  const char* const THE_NAMES[] = {"input",     "input.stl", "input.obj",  "input.ply", "input.gltf", "input.glb",
                                   "input.stp", "input.igs", "input.brep", "input.jt",  "input.x_t",  "input.dxf",
                                   "input.wrl", "input.fbx", "input.3mf",  "input.png"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
  if (theSize == 0)
  {
    return 0;
  }
  const char* aName = THE_NAMES[theData[0] % std::size(THE_NAMES)];
  const char* aContent = reinterpret_cast<const char*>(theData + 1);
  const std::string aPath = FuzzSupport::WriteInput(aName, theData + 1, theSize - 1);
  const FileFormat aFromBytes = FileFormatTools::DetectByContent(aPath.c_str(), aContent, theSize - 1);
  // The file itself goes through the same classification.
  const FileFormat aFromFile = FileFormatTools::DetectByContent(aPath.c_str());
  if (aFromBytes != aFromFile)
  {
    __builtin_trap(); // the two entry points must agree on the same bytes
  }
  return 0;
}
