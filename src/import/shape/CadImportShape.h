#ifndef VMX_IMPORT_CADIMPORTSHAPE_H
#define VMX_IMPORT_CADIMPORTSHAPE_H

#include "import/CadImport.h"

#include <Graphic3d_TypeOfLightSource.hxx>
#include <NCollection_Vec3.hxx>

#include <functional>

class Interface_InterfaceModel;
class Message_ProgressScope;
class ModelFile;
class OSD_Timer;
class TDataStd_RealArray;
class XSControl_Reader;
class XSControl_WorkSession;

//! Reader of exact geometry: BREP (text and binary), STEP and IGES, through
//! OCCT's data exchange. Copies the STEP and IGES header into the document's
//! metadata and restores the light sources stored in the document.
class CadImportShape : public CadImport
{
  DEFINE_STANDARD_RTTIEXT(CadImportShape, CadImport)
public:
  //! One stored light record, decoded.
  struct LightRecord
  {
    Graphic3d_TypeOfLightSource Type = Graphic3d_TypeOfLightSource_Ambient;
    bool IsHeadlight = false;
    NCollection_Vec3<float> Color;
    NCollection_Vec3<double> Position;
    NCollection_Vec3<double> Direction;
    float ConstAttenuation = 0.0f;
    float LinearAttenuation = 0.0f;
    float SpotAngle = 0.0f;
    float SpotConcentration = 0.0f;
    float Intensity = 0.0f;
    float Smoothness = 0.0f;
  };

  //! The memory budget is not used by this reader.
  CadImportShape(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat);

  ~CadImportShape() override;

  using CadImport::Perform;

  bool Perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) override;

  //! Decodes one stored light (17 values); false, with a warning, for a
  //! record of another length or of an unknown type.
  static bool readLightRecord(LightRecord& theRecord, const opencascade::handle<TDataStd_RealArray>& theArray);

protected:
  bool importBREP(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                  const Message_ProgressRange& theRange, bool theIsBinary);
  bool importSTEP(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                  const Message_ProgressRange& theRange);
  bool importIGES(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                  const Message_ProgressRange& theRange);

public:
  //! Transfer of a read file into the document by one of OCCT's CAF readers.
  typedef std::function<bool(opencascade::handle<TDocStd_Document>&, const Message_ProgressRange&)> TransferFunction;

protected:
  //! Reads the open file with theReader, transfers it with theTransfer,
  //! copies the header and reports; theKind ("STEP", "IGES") names the
  //! format in messages and progress scopes.
  bool importExchange(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                      const Message_ProgressRange& theRange, const char* theKind, XSControl_Reader& theReader,
                      const TransferFunction& theTransfer);

  //! The read step of importExchange: opens and reads the file into
  //! theReader on the first step of theScope, timed by theTimer; false after
  //! a message (none for a user break), the session cleared. theDamage: what
  //! of the file the transfer is to leave out, told once it has ended; empty
  //! when nothing is.
  bool readExchangeFile(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                        const TCollection_AsciiString& theKind, XSControl_Reader& theReader,
                        Message_ProgressScope& theScope, OSD_Timer& theTimer, TCollection_AsciiString& theDamage);

  //! Copies the header of a STEP or IGES model into the metadata.
  void copyHeader(const opencascade::handle<Interface_InterfaceModel>& theModel);

  //! Removes the top-level shapes past the first theNbKept (those a failed
  //! read left behind).
  void removeFreeShapesAfter(int theNbKept);

  //! Releases the transfer results held by the session.
  static void clearSession(const opencascade::handle<XSControl_WorkSession>& theSession);

  //! Restores the lights stored below "0:1:6:1" into one CadLightsConfig.
  void importLights();
};

#endif
