#ifndef VMX_DOCUMENT_CADDOCUMENTAPPLICATION_H
#define VMX_DOCUMENT_CADDOCUMENTAPPLICATION_H

#include <TDocStd_Application.hxx>

//! The OCAF application of the document; made by CadDocument::CreateXCAFApp,
//! which defines its storage formats.
class CadDocumentApplication : public TDocStd_Application
{
  DEFINE_STANDARD_RTTIEXT(CadDocumentApplication, TDocStd_Application)
public:
  CadDocumentApplication() = default;
  ~CadDocumentApplication() override;
};

#endif
