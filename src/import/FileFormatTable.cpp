#include "import/FileFormatTable.h"

#include "import/gltf/GltfReader.h"
#include "import/jt/JtReader.h"
#include "import/mesh/ObjReader.h"
#include "import/mesh/PlyReader.h"
#include "import/mesh/StlReader.h"
#include "import/shape/CadImportShape.h"

#include <algorithm>
#include <cctype>

namespace
{
  template <typename Reader>
  opencascade::handle<CadImport> makeReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget,
                                            FileFormat theFormat)
  {
    return new Reader(theDoc, theMemoryBudget, theFormat);
  }

  std::vector<FileFormatRow> makeRows()
  {
    typedef FileFormat F;
    return {
      {F::BREP,
       "BREP",
       {"brep", "rle"},
       {},
       &makeReader<CadImportShape>,
       nullptr,
       "BREP",
       {},
       "model/x-brep",
       {"brep"}},
      // Binary BREP files share the extension: only their content tells them apart.
      // The dialog offers them under BREP.
      {F::BinBREP, "BinBREP", {}, {}, &makeReader<CadImportShape>, nullptr},
      {F::STEP,
       "STEP",
       {"step", "stp", "stpz", "stpx", "stpxz"},
       {},
       &makeReader<CadImportShape>,
       nullptr,
       "STEP",
       {"stp", "step"},
       "model/step"},
      {F::IGES, "IGES", {"igs", "iges"}, {}, &makeReader<CadImportShape>, nullptr, "IGES", {}, "model/iges"},
      {F::DXF, "DXF", {"dxf"}, {"dxf"}, nullptr, nullptr},
      {F::XT, "XT", {"x_t", "xt", "x_b", "xmt_txt", "xmt_bin"}, {}, nullptr, nullptr},
      {F::ACIS, "ACIS", {"sat", "asat"}, {"sat", "asat"}, nullptr, nullptr},
      {F::PLY, "PLY", {"ply"}, {}, &makeReader<PlyReader>, &PlyReader::StaticInit, "PLY", {}, "model/x-ply"},
      {F::STL,
       "STL",
       {"stl", "stla", "stlb"},
       {"stl", "stlb"},
       &makeReader<StlReader>,
       &StlReader::StaticInit,
       "STL",
       {},
       "model/stl",
       {"stl"}},
      {F::OBJ, "OBJ", {"obj"}, {"obj"}, &makeReader<ObjReader>, &ObjReader::StaticInit, "OBJ", {}, "model/obj"},
      // Binary glTF is detected as glTF too: the reader tells the two apart.
      // The dialog and the desktop still know the two kinds apart.
      {F::glTF,
       "glTF",
       {"gltf", "glb"},
       {"gltf"},
       &makeReader<GltfReader>,
       nullptr,
       "glTF",
       {"gltf"},
       "model/gltf+json",
       {"gltf", "glb"}},
      {F::glb, "glb", {}, {}, &makeReader<GltfReader>, nullptr, "GLB", {"glb"}, "model/gltf-binary"},
      {F::FBX, "FBX", {"fbx"}, {}, nullptr, nullptr},
      {F::JT, "JT", {"jt"}, {}, &makeReader<JtReader>, &JtReader::StaticInit, "JT", {}, "model/jt"},
      {F::WRL, "WRL", {"wrl"}, {}, nullptr, nullptr},
      {F::BLEND, "BLEND", {"blend"}, {}, nullptr, nullptr},
      {F::_3DS, "3DS", {"3ds"}, {}, nullptr, nullptr},
      {F::_3MF, "3MF", {"3mf"}, {"3mf"}, nullptr, nullptr},
      {F::AC3D, "AC3D", {"ac"}, {}, nullptr, nullptr},
      {F::AMF, "AMF", {"amf"}, {}, nullptr, nullptr},
      {F::ASE, "ASE", {"ase"}, {}, nullptr, nullptr},
      {F::COLLADA, "COLLADA", {"dae"}, {}, nullptr, nullptr},
      {F::X3D, "X3D", {"x3d"}, {}, nullptr, nullptr},
      {F::PSL, "PSL", {"psl"}, {"psl"}, nullptr, nullptr},
      {F::PTX, "PTX", {"ptx"}, {"ptx"}, nullptr, nullptr},
      {F::PLYPNT, "PLYPNT", {}, {}, nullptr, nullptr},
      // A ".json" project is one of two kinds, told apart by its data files.
      {F::PCRJSON, "PCRJSON", {"json"}, {"json"}, nullptr, nullptr},
      {F::REK, "REK", {"rek"}, {"rek"}, nullptr, nullptr},
      {F::TKVRJSON, "TKVRJSON", {}, {}, nullptr, nullptr},
      {F::DCM, "DCM", {"dcm"}, {}, nullptr, nullptr},
      {F::CGR, "CGR", {"cgr"}, {}, nullptr, nullptr},
      {F::CADDS, "CADDS", {"_pd"}, {}, nullptr, nullptr},
      {F::CATIAV4, "CATIAV4", {"model", "dlv", "dlv3", "exp", "session"}, {}, nullptr, nullptr},
      {F::CATIAV5, "CATIAV5", {"catdrawing", "catpart", "catproduct"}, {}, nullptr, nullptr},
      {F::CATIAV6, "CATIAV6", {"3dxml"}, {}, nullptr, nullptr},
      {F::CEREC_SIRONA, "CEREC_SIRONA", {"sdt", "cdt", "idt"}, {}, nullptr, nullptr},
      {F::DWG, "DWG", {"dwg"}, {}, nullptr, nullptr},
      {F::IDEAS, "IDEAS", {"arc"}, {}, nullptr, nullptr},
      {F::IFC, "IFC", {"ifc", "ifcxml"}, {}, nullptr, nullptr},
      {F::INVENTOR, "INVENTOR", {"ipt", "iam"}, {}, nullptr, nullptr},
      {F::PLMXML, "PLMXML", {"plmxml"}, {}, nullptr, nullptr},
      {F::PROE, "PROE", {"drw", "xpr", "xas"}, {}, nullptr, nullptr},
      {F::PROCERA, "PROCERA", {"c3s"}, {}, nullptr, nullptr},
      {F::RHINO, "RHINO", {"3dm"}, {}, nullptr, nullptr},
      {F::ROBFACE, "ROBFACE", {"rf"}, {}, nullptr, nullptr},
      {F::SOLID_EDGE, "SOLID_EDGE", {"dft", "par", "psm", "asm"}, {}, nullptr, nullptr},
      {F::SOLIDWORKS, "SOLIDWORKS", {"slddrw", "sldprt", "sldasm"}, {}, nullptr, nullptr},
      {F::UGNX, "UGNX", {"prt"}, {}, nullptr, nullptr},
      {F::VDAFS, "VDAFS", {"vda"}, {}, nullptr, nullptr},
      // Written (screenshots), never read.
      {F::PNG, "PNG", {}, {}, nullptr, nullptr, nullptr, {}, nullptr, {"png"}},
      {F::JPEG, "JPEG", {}, {}, nullptr, nullptr},
    };
  }
} // namespace

const std::vector<FileFormatRow>& FileFormatTable::Rows()
{
  static const std::vector<FileFormatRow> THE_ROWS = makeRows();
  return THE_ROWS;
}

const FileFormatRow* FileFormatTable::Find(FileFormat theFormat)
{
  for (const FileFormatRow& aRow : Rows())
  {
    if (aRow.Format == theFormat)
    {
      return &aRow;
    }
  }
  return nullptr;
}

std::vector<FileDialogEntry> FileFormatTable::OpenDialogEntries()
{
  std::vector<FileDialogEntry> anEntries;
  for (const FileFormatRow& aRow : Rows())
  {
    if (aRow.DialogTitle == nullptr || aRow.CreateReader == nullptr)
    {
      continue;
    }
    FileDialogEntry anEntry;
    anEntry.Title = aRow.DialogTitle;
    for (const char* anExt : OfferedExtensions(aRow))
    {
      std::string aLower(anExt);
      std::string anUpper(anExt);
      std::transform(aLower.begin(), aLower.end(), aLower.begin(),
                     [](unsigned char c) { return char(std::tolower(c)); });
      std::transform(anUpper.begin(), anUpper.end(), anUpper.begin(),
                     [](unsigned char c) { return char(std::toupper(c)); });
      anEntry.Patterns.push_back("*." + aLower);
      anEntry.Patterns.push_back("*." + anUpper);
    }
    if (!anEntry.Patterns.empty())
    {
      anEntries.push_back(anEntry);
    }
  }
  return anEntries;
}

const std::vector<const char*>& FileFormatTable::OfferedExtensions(const FileFormatRow& theRow)
{
  static const std::vector<const char*> THE_NONE;
  if (theRow.DialogTitle == nullptr || theRow.CreateReader == nullptr)
  {
    return THE_NONE;
  }
  return theRow.DialogExtensions.empty() ? theRow.Extensions : theRow.DialogExtensions;
}

const std::vector<const char*>& FileFormatTable::CatalogueExtensions(FileFormat theFormat)
{
  static const std::vector<const char*> THE_NONE;
  const FileFormatRow* aRow = Find(theFormat);
  if (aRow == nullptr)
  {
    return THE_NONE;
  }
  return aRow->CatalogueExtensions.empty() ? OfferedExtensions(*aRow) : aRow->CatalogueExtensions;
}

std::vector<std::string> FileFormatTable::OpenDialogPatterns()
{
  std::vector<std::string> aPatterns;
  for (const FileDialogEntry& anEntry : OpenDialogEntries())
  {
    for (const std::string& aPattern : anEntry.Patterns)
    {
      if (std::find(aPatterns.begin(), aPatterns.end(), aPattern) == aPatterns.end())
      {
        aPatterns.push_back(aPattern);
      }
    }
  }
  return aPatterns;
}

namespace
{
  std::string joined(const std::vector<std::string>& thePatterns)
  {
    std::string aText;
    for (const std::string& aPattern : thePatterns)
    {
      aText += (aText.empty() ? "" : " ") + aPattern;
    }
    return aText;
  }
} // namespace

std::vector<std::string> FileFormatTable::OpenDialogFilters(const std::string& theAllTitle)
{
  std::vector<std::string> aFilters(1, theAllTitle + " (" + joined(OpenDialogPatterns()) + ")");
  for (const FileDialogEntry& anEntry : OpenDialogEntries())
  {
    aFilters.push_back(anEntry.Title + " (" + joined(anEntry.Patterns) + ")");
  }
  return aFilters;
}
