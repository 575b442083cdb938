#include "import/gltf/GltfReader.h"

#include "document/CadDocument.h"
#include "import/ImportOptionIds.h"
#include "import/MachineMemory.h"
#include "import/UnitsTools.h"
#include "import/gltf/GltfReaderContext.h"

IMPLEMENT_STANDARD_RTTIEXT(GltfReader, CadImportMesh)

GltfReader::GltfReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat)
: CadImportMesh(theDoc, theMemoryBudget, theFormat),
  myPollInterval(1.0)
{
  // glTF lengths are metres.
  myScaleFactor =
    UnitsTools::UnitsScaleFactor(LengthUnit_M, UnitsTools::StaticOptionUnits(ImportOptionIds::XstepCascadeUnit));
}

GltfReader::~GltfReader() = default;

bool GltfReader::perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  Handle(CadDocument::SharedMetadataMap) aMetadata;
  if (!myDoc.IsNull())
  {
    aMetadata = myDoc->Metadata();
  }
  GltfReaderContext aContext(myResultShapes, myNodeAttribs, aMetadata, thePath,
                             TCollection_AsciiString("File '") + thePath + "' defines invalid glTF!\n");
  aContext.setScaleFactor(myScaleFactor);
  aContext.setPollInterval(myPollInterval);
  // Without a budget, a model that could never fit the machine is still refused.
  aContext.setModelBudget(MemoryBudgetBytes() >= 0 ? MemoryBudgetBytes() : MachineMemory::Bytes());
  if (!aContext.parseFile() || !aContext.parseRoot())
  {
    return false;
  }
  aContext.parseAsset();
  aContext.parseMaterials();
  return aContext.parseScene(theRange);
}
