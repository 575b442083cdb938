#ifndef VMX_IMPORT_PLYREADER_H
#define VMX_IMPORT_PLYREADER_H

#include "import/mesh/CadImportMesh.h"

class PlyFile;
struct PlyReaderContext;

//! Reader of PLY files (text and binary) into one mesh: positions scaled by
//! the unit option "read.ply.unit", optional normals, 8-bit RGB(A) colours,
//! further floating-point vertex and face properties as scalar properties,
//! and faces as triangles, quads or split polygons.
class PlyReader : public CadImportMesh
{
  DEFINE_STANDARD_RTTIEXT(PlyReader, CadImportMesh)
public:
  PlyReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat);

  ~PlyReader() override;

  //! Declares the unit option "read.ply.unit" (default MM).
  static void StaticInit();

  //! Seconds between two polls of the progress indicator and its user break
  //! (1 by default); tests shorten it.
  void SetPollInterval(double theSeconds) { myPollInterval = theSeconds; }

protected:
  bool perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) override;

private:
  //! Keeps the header's comments as the document's "Comments".
  void addComments(const PlyFile& theFile) const;
  //! Reads the data of a file whose header is registered into theCtx and
  //! adds the mesh to the results; false when the read failed or was broken.
  bool readBody(PlyFile& theFile, PlyReaderContext& theCtx, const TCollection_AsciiString& thePath,
                const Message_ProgressRange& theRange);

private:
  double myPollInterval;
};

DEFINE_STANDARD_HANDLE(PlyReader, CadImportMesh)

#endif
