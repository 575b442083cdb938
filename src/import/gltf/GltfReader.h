#ifndef VMX_IMPORT_GLTFREADER_H
#define VMX_IMPORT_GLTFREADER_H

#include "import/mesh/CadImportMesh.h"

//! Reader of glTF 1.0 and 2.0 files, as JSON text, in the glTF 1.0 binary
//! layout and as GLB (the kind is told by the file's content). Gives one
//! shape per root node of the default scene that holds a face, named after
//! the node; lengths are converted from metres into the unit of the
//! "xstep.cascade.unit" option.
class GltfReader : public CadImportMesh
{
  DEFINE_STANDARD_RTTIEXT(GltfReader, CadImportMesh)
public:
  GltfReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat);
  ~GltfReader() override;

  //! Seconds between two polls of the progress indicator and its user break
  //! while mesh data is read (1 by default); tests shorten it.
  void SetPollInterval(double theSeconds) { myPollInterval = theSeconds; }

protected:
  bool perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) override;

private:
  double myPollInterval;
};

DEFINE_STANDARD_HANDLE(GltfReader, CadImportMesh)

#endif
