// BREP, text and binary: the leading bytes pick the reader as detection does.
#include "support/FuzzSupport.h"

#include "import/FileFormatTools.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
  const FileFormat aFormat =
    FileFormatTools::DetectByContent("input.brep", reinterpret_cast<const char*>(theData), theSize);
  return FuzzSupport::FuzzReader(theData, theSize, "input.brep",
                                 aFormat == FileFormat::BinBREP ? FileFormat::BinBREP : FileFormat::BREP);
}
