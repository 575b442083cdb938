#include "import/CadImportFactory.h"

#include "import/FileFormatTable.h"
#include "import/LeakCheckPause.h"
#include "import/UnitsTools.h"

#include <IGESCAFControl_Reader.hxx>
#include <STEPCAFControl_Reader.hxx>

void CadImportFactory::InitTranslators()
{
  static const bool isDone = []
  {
    const LeakCheckPause aPause;
    const STEPCAFControl_Reader aStep;
    const IGESCAFControl_Reader anIges;
    return true;
  }();
  (void)isDone;
}

void CadImportFactory::StaticInit()
{
  InitTranslators();
  // The options declared here are OCCT's static parameters, kept by OCCT to
  // the end like the translators' own.
  const LeakCheckPause aPause;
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
                                                              int theMemoryBudget, FileFormat theFormat)
{
  const FileFormatRow* aRow = FileFormatTable::Find(theFormat);
  if (aRow == nullptr || aRow->CreateReader == nullptr)
  {
    return opencascade::handle<CadImport>();
  }
  return aRow->CreateReader(theDoc, theMemoryBudget, theFormat);
}
