#ifndef VMX_IMPORT_PLYREADER_H
#define VMX_IMPORT_PLYREADER_H

#include "import/CadImportMesh.h"

//! Reader of PLY files (text and binary) into one mesh: positions scaled by
//! the unit option "read.ply.unit", optional normals, 8-bit RGB(A) colours,
//! further floating-point vertex and face properties as scalar properties,
//! and faces as triangles, quads or split polygons.
class PlyReader : public CadImportMesh
{
  DEFINE_STANDARD_RTTIEXT(PlyReader, CadImportMesh)
public:
  PlyReader(const opencascade::handle<CadDocument>& theDoc,
            int theMemoryBudget,
            FileFormat theFormat);

  ~PlyReader() override;

  //! Declares the unit option "read.ply.unit" (default MM).
  static void StaticInit();

protected:
  bool perform(const TCollection_AsciiString& thePath,
               const Message_ProgressRange& theRange) override;
};

DEFINE_STANDARD_HANDLE(PlyReader, CadImportMesh)

#endif
