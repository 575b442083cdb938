#ifndef VMX_TESTS_IMPORT_JTTRANSFER_H
#define VMX_TESTS_IMPORT_JTTRANSFER_H

// Transfers of fake JT models into new documents, and the meshes they leave
// on faces, for the reader's tests of loading jobs and of geometry.

#include "document/CadDocument.h"
#include "import/jt/JtInterface.h"
#include "import/jt/JtReaderContext.h"
#include "mesh/MeshData_Data.h"

#include <Message_ProgressIndicator.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>
#include <memory>

namespace JtTransfer
{
  Handle(MeshData_Data) meshOf(const TopoDS_Shape& theFace);

  //! One transfer of a fake model into a new document.
  struct Transfer
  {
    bool Ok = false;
    Handle(CadDocument) Doc;
    std::unique_ptr<JtReaderContext> Context;
  };

  Transfer transfer(const Handle(JtModel)& theModel, const std::function<void(JtReaderContext&)>& theSetup = {},
                    const Handle(Message_ProgressIndicator)& theProgress = {});
} // namespace JtTransfer

#endif
