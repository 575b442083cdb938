#include "import/CadImportFactory.h"

#include "import/CadImportShape.h"
#include "import/GltfReader.h"
#include "import/ObjReader.h"
#include "import/PlyReader.h"
#include "import/StlReader.h"
#include "import/UnitsTools.h"

void CadImportFactory::StaticInit()
{
  UnitsTools::InitStatic();
  StlReader::StaticInit();
  ObjReader::StaticInit();
  PlyReader::StaticInit();
}

opencascade::handle<CadImport> CadImportFactory::CreateReader(const opencascade::handle<CadDocument>& theDoc,
                                                              int theMemoryBudget,
                                                              FileFormat theFormat)
{
  switch (theFormat)
  {
    case FileFormat::BREP:
    case FileFormat::BinBREP:
    case FileFormat::STEP:
    case FileFormat::IGES:
      return new CadImportShape(theDoc, theMemoryBudget, theFormat);
    case FileFormat::STL:
      return new StlReader(theDoc, theMemoryBudget, theFormat);
    case FileFormat::OBJ:
      return new ObjReader(theDoc, theMemoryBudget, theFormat);
    case FileFormat::PLY:
      return new PlyReader(theDoc, theMemoryBudget, theFormat);
    case FileFormat::glTF:
    case FileFormat::glb:
      return new GltfReader(theDoc, theMemoryBudget, theFormat);
    default:
      break;
  }
  return opencascade::handle<CadImport>();
}
