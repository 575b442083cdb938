#ifndef VMX_IMPORT_CADIMPORTSTEPMODEL_H
#define VMX_IMPORT_CADIMPORTSTEPMODEL_H

#include "import/shape/CadImportStepScan.h"

#include <Standard_Handle.hxx>
#include <TCollection_AsciiString.hxx>

class Interface_Protocol;
class StepData_StepModel;

//! The check of a STEP model OCCT has loaded, before its session checks the
//! model and its translators transfer it: both follow the references OCCT
//! resolved, which the text does not always tell (a label the file lacks,
//! text outside the grammar).
class CadImportStepModel
{
public:
  //! A fault or an exception of OCCT's while the model was looked at.
  struct Failure
  {
    TCollection_AsciiString Text;
    bool IsOutOfMemory = false;
  };

  //! Looks through theModel, loaded under theProtocol, for what OCCT would
  //! follow for ever or deeper than the reader's stack holds. theFound: a
  //! loop among the references (Problem::Cycle) or a chain too long
  //! (Problem::TooLong), which refuse the file; or assemblies that contain
  //! themselves (Problem::AssemblyLoop): the usages that close the loops are
  //! then detached from their products in theModel, so that the transfer
  //! shows the rest. False, with theFailure, when OCCT faulted. theLongest,
  //! when given, receives the entities of the longest chain (measurements).
  static bool Check(const Handle(Interface_Protocol)& theProtocol, const Handle(StepData_StepModel)& theModel,
                    CadImportStepScan::Finding& theFound, Failure& theFailure, int64_t* theLongest = nullptr);
};

#endif
