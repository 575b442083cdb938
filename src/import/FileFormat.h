#ifndef VMX_IMPORT_FILEFORMAT_H
#define VMX_IMPORT_FILEFORMAT_H

//! Model file formats known to the viewer. The numeric values are stable:
//! the user interface and the settings store them, and the name table below
//! is indexed by them.
enum class FileFormat : int
{
  UNKNOWN = 0,
  BREP = 1,
  BinBREP = 2,
  STEP = 3,
  IGES = 4,
  DXF = 5,
  XT = 6,
  ACIS = 7,
  PLY = 8,
  STL = 9,
  OBJ = 10,
  glTF = 11,
  glb = 12,
  FBX = 13,
  JT = 14,
  WRL = 15,
  BLEND = 16,
  _3DS = 17,
  _3MF = 18,
  AC3D = 19,
  AMF = 20,
  ASE = 21,
  COLLADA = 22,
  X3D = 23,
  PSL = 24,
  PTX = 25,
  PLYPNT = 26,
  PCRJSON = 27,
  REK = 28,
  TKVRJSON = 29,
  DCM = 30,
  CGR = 31,
  CADDS = 32,
  CATIAV4 = 33,
  CATIAV5 = 34,
  CATIAV6 = 35,
  CEREC_SIRONA = 36,
  DWG = 37,
  IDEAS = 38,
  IFC = 39,
  INVENTOR = 40,
  PLMXML = 41,
  PROE = 42,
  PROCERA = 43,
  RHINO = 44,
  ROBFACE = 45,
  SOLID_EDGE = 46,
  SOLIDWORKS = 47,
  UGNX = 48,
  VDAFS = 49,
  PNG = 50,
  JPEG = 51
};

//! Number of values of FileFormat (UNKNOWN to JPEG).
constexpr int FileFormat_NbFormats = 52;

//! Name of the format as shown to the user and compared by the user
//! interface ("UNKNOWN" for any value outside the enumeration).
const char* FileFormat_Name(FileFormat theFormat);

//! Format whose name equals the text exactly; UNKNOWN when none does.
FileFormat FileFormat_FromName(const char* theName);

//! Name of a format stored as a number (settings, the user interface):
//! "UNKNOWN" for any number outside the enumeration.
const char* FileFormat_NameOfValue(int theValue);

//! Number of the format whose name equals the text exactly; 0 (UNKNOWN)
//! when none does. The comparison is exact: "step" is not "STEP".
int FileFormat_ValueOfName(const char* theName);

#endif
