#include "import/FileFormatTable.h"

#include "import/CadImportShape.h"
#include "import/GltfReader.h"
#include "import/JtReader.h"
#include "import/ObjReader.h"
#include "import/PlyReader.h"
#include "import/StlReader.h"

namespace
{
template <typename Reader>
opencascade::handle<CadImport> makeReader(const opencascade::handle<CadDocument>& theDoc,
                                          int theMemoryBudget,
                                          FileFormat theFormat)
{
  return new Reader(theDoc, theMemoryBudget, theFormat);
}

std::vector<FileFormatRow> makeRows()
{
  typedef FileFormat F;
  return {
    {F::BREP, "BREP", {"brep", "rle"}, {}, &makeReader<CadImportShape>, nullptr},
    // Binary BREP files share the extension: only their content tells them apart.
    {F::BinBREP, "BinBREP", {}, {}, &makeReader<CadImportShape>, nullptr},
    {F::STEP, "STEP", {"step", "stp", "stpz", "stpx", "stpxz"}, {}, &makeReader<CadImportShape>, nullptr},
    {F::IGES, "IGES", {"igs", "iges"}, {}, &makeReader<CadImportShape>, nullptr},
    {F::DXF, "DXF", {"dxf"}, {"dxf"}, nullptr, nullptr},
    {F::XT, "XT", {"x_t", "xt", "x_b", "xmt_txt", "xmt_bin"}, {}, nullptr, nullptr},
    {F::ACIS, "ACIS", {"sat", "asat"}, {"sat", "asat"}, nullptr, nullptr},
    {F::PLY, "PLY", {"ply"}, {}, &makeReader<PlyReader>, &PlyReader::StaticInit},
    {F::STL, "STL", {"stl", "stla", "stlb"}, {"stl", "stlb"}, &makeReader<StlReader>, &StlReader::StaticInit},
    {F::OBJ, "OBJ", {"obj"}, {"obj"}, &makeReader<ObjReader>, &ObjReader::StaticInit},
    // Binary glTF is detected as glTF too: the reader tells the two apart.
    {F::glTF, "glTF", {"gltf", "glb"}, {"gltf"}, &makeReader<GltfReader>, nullptr},
    {F::glb, "glb", {}, {}, &makeReader<GltfReader>, nullptr},
    {F::FBX, "FBX", {"fbx"}, {}, nullptr, nullptr},
    {F::JT, "JT", {"jt"}, {}, &makeReader<JtReader>, &JtReader::StaticInit},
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
    {F::PNG, "PNG", {}, {}, nullptr, nullptr},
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
