#include "import/FileFormat.h"

#include <cstring>

namespace
{
  // Indexed by the FileFormat value.
  const char* const THE_FORMAT_NAMES[FileFormat_NbFormats] = {
    "UNKNOWN",      "BREP",       "BinBREP",    "STEP", "IGES",     "DXF",    "XT",      "ACIS",    "PLY",
    "STL",          "OBJ",        "glTF",       "glb",  "FBX",      "JT",     "WRL",     "BLEND",   "3DS",
    "3MF",          "AC3D",       "AMF",        "ASE",  "COLLADA",  "X3D",    "PSL",     "PTX",     "PLYPNT",
    "PCRJSON",      "REK",        "TKVRJSON",   "DCM",  "CGR",      "CADDS",  "CATIAV4", "CATIAV5", "CATIAV6",
    "CEREC_SIRONA", "DWG",        "IDEAS",      "IFC",  "INVENTOR", "PLMXML", "PROE",    "PROCERA", "RHINO",
    "ROBFACE",      "SOLID_EDGE", "SOLIDWORKS", "UGNX", "VDAFS",    "PNG",    "JPEG"};
} // namespace

const char* FileFormat_Name(FileFormat theFormat)
{
  const unsigned int anIndex = static_cast<unsigned int>(theFormat);
  return anIndex < static_cast<unsigned int>(FileFormat_NbFormats) ? THE_FORMAT_NAMES[anIndex] : THE_FORMAT_NAMES[0];
}

FileFormat FileFormat_FromName(const char* theName)
{
  if (theName == nullptr)
  {
    return FileFormat::UNKNOWN;
  }
  for (int anIndex = 0; anIndex < FileFormat_NbFormats; ++anIndex)
  {
    if (std::strcmp(THE_FORMAT_NAMES[anIndex], theName) == 0)
    {
      return static_cast<FileFormat>(anIndex);
    }
  }
  return FileFormat::UNKNOWN;
}

const char* FileFormat_NameOfValue(int theValue)
{
  return theValue >= 0 && theValue < FileFormat_NbFormats ? THE_FORMAT_NAMES[theValue] : THE_FORMAT_NAMES[0];
}

int FileFormat_ValueOfName(const char* theName) { return static_cast<int>(FileFormat_FromName(theName)); }
