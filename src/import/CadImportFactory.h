#ifndef VMX_IMPORT_CADIMPORTFACTORY_H
#define VMX_IMPORT_CADIMPORTFACTORY_H

#include "import/CadImport.h"

//! Readers by format, as FileFormatTable lists them.
class CadImportFactory
{
public:
  //! Declares the data-exchange options of the length units and of every
  //! mesh reader; options already declared keep their values. Call once
  //! before the first reader is made.
  static void StaticInit();

  //! Sets up OCCT's STEP and IGES translators, once per process. Their first
  //! reader registers controllers, protocols and static parameters that OCCT
  //! keeps to the end; a sanitizer build makes them out of the leak checker's
  //! sight, so that they are not reported as a leak of the first read. Every
  //! STEP or IGES reader of ours calls it first; safe from any thread.
  static void InitTranslators();

  //! A new reader for one file of the format, or null when the format has
  //! no reader.
  static opencascade::handle<CadImport> CreateReader(const opencascade::handle<CadDocument>& theDoc,
                                                     int theMemoryBudget, FileFormat theFormat);
};

#endif
