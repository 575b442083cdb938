#include "import/CadImportFactory.h"

#include "import/FileFormatTable.h"
#include "import/UnitsTools.h"

void CadImportFactory::StaticInit()
{
  UnitsTools::InitStatic();
  for (const FileFormatRow& aRow : FileFormatTable::Rows())
  {
    if (aRow.InitOptions != nullptr)
    {
      aRow.InitOptions();
    }
  }
}

opencascade::handle<CadImport> CadImportFactory::CreateReader(const opencascade::handle<CadDocument>& theDoc,
                                                              int theMemoryBudget,
                                                              FileFormat theFormat)
{
  const FileFormatRow* aRow = FileFormatTable::Find(theFormat);
  if (aRow == nullptr || aRow->CreateReader == nullptr)
  {
    return opencascade::handle<CadImport>();
  }
  return aRow->CreateReader(theDoc, theMemoryBudget, theFormat);
}
