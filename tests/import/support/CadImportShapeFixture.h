#ifndef VMX_TESTS_IMPORT_CADIMPORTSHAPEFIXTURE_H
#define VMX_TESTS_IMPORT_CADIMPORTSHAPEFIXTURE_H

// The fixture of the STEP, IGES and BREP reader's tests: our reader of a
// format into a document, and where OCCT's sample files are.

#include "document/CadDocument.h"
#include "import/CadImportFactory.h"

#include <Message_ProgressIndicator.hxx>
#include <OSD.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace CadImportShapeKit
{
  const std::string THE_DATA = "/usr/share/opencascade/data";

  class CadImportShapeTest : public testing::Test
  {
  protected:
    static void SetUpTestSuite() { OSD::SetSignal(false); }

    //! Our reader of the format into the document.
    static bool read(const Handle(CadDocument)& theDoc, FileFormat theFormat, const std::string& thePath,
                     const Handle(Message_ProgressIndicator)& theProgress = Handle(Message_ProgressIndicator)())
    {
      Handle(CadImport) aReader = CadImportFactory::CreateReader(theDoc, -1, theFormat);
      return !aReader.IsNull() && aReader->Perform(thePath.c_str(), theProgress);
    }
  };

  inline bool hasSamples() { return std::filesystem::is_directory(THE_DATA); }
} // namespace CadImportShapeKit

#endif
