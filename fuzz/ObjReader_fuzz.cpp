// OBJ with its material library. The input is the OBJ, optionally followed
// by a line "#%MTL%" and the MTL text, which is written under the name the
// OBJ's first "mtllib" gives (reduced to a plain file name).
#include "support/FuzzSupport.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace
{
  const std::string THE_SEPARATOR = "\n#%MTL%\n";

  //! The first mtllib name of the OBJ text, or "input.mtl".
  std::string mtlName(const std::string& theObj)
  {
    const size_t aPos = theObj.find("mtllib ");
    if (aPos == std::string::npos)
    {
      return "input.mtl";
    }
    std::string aName;
    for (size_t anIter = aPos + 7; anIter < theObj.size() && aName.size() < 64; ++anIter)
    {
      const char aChar = theObj[anIter];
      if (aChar == '\n' || aChar == '\r' || aChar == ' ')
      {
        break;
      }
      // No folders: the file stays inside the harness's own folder.
      if (std::isalnum(static_cast<unsigned char>(aChar)) || aChar == '.' || aChar == '_' || aChar == '-')
      {
        aName += aChar;
      }
    }
    return aName.empty() || aName == "." || aName == ".." || aName == "input.obj" ? "input.mtl" : aName;
  }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
  const std::string anInput(reinterpret_cast<const char*>(theData), theSize);
  const size_t aSplit = anInput.find(THE_SEPARATOR);
  const std::string anObj = anInput.substr(0, aSplit);
  const std::string aMtl = aSplit == std::string::npos ? std::string() : anInput.substr(aSplit + THE_SEPARATOR.size());
  const std::string aMtlPath =
    FuzzSupport::WriteInput(mtlName(anObj), reinterpret_cast<const uint8_t*>(aMtl.data()), aMtl.size());
  const std::string anObjPath =
    FuzzSupport::WriteInput("input.obj", reinterpret_cast<const uint8_t*>(anObj.data()), anObj.size());
  FuzzSupport::ReadFile(anObjPath, FileFormat::OBJ);
  std::remove(aMtlPath.c_str());
  return 0;
}
