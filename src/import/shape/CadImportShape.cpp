#include "import/shape/CadImportShape.h"

#include "import/CadImportFactory.h"
#include "import/ModelFile.h"
#include "import/ReaderStack.h"
#include "import/brep/BrepPrecheck.h"
#include "import/shape/CadImportIgesScan.h"
#include "import/shape/CadImportStepModel.h"
#include "import/shape/CadImportStepScan.h"

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESGeom_TransformationMatrix.hxx>
#include <Interface_HArray1OfHAsciiString.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_ProgressScope.hxx>
#include <OSD_Timer.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
// Not self-contained: needs Standard_CString and Standard_EXPORT first.
#include <StepFile_Read.hxx>
#include <Transfer_TransientProcess.hxx>

#include <TDF_LabelSequence.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <cstdlib>

#include <fstream>
#include <functional>
#include <vector>

IMPLEMENT_STANDARD_RTTIEXT(CadImportShape, CadImport)

namespace
{
  TCollection_AsciiString secondsText(const OSD_Timer& theTimer)
  {
    return TCollection_AsciiString(theTimer.ElapsedTime());
  }

  //! The text of a handle, empty for a null one.
  TCollection_AsciiString textOf(const Handle(TCollection_HAsciiString)& theText)
  {
    return theText.IsNull() ? TCollection_AsciiString() : theText->String();
  }

  //! Entries 1..theNb, trimmed on both sides, empty ones left out, joined by LF.
  TCollection_AsciiString joinTrimmed(int theNb, const std::function<TCollection_AsciiString(int)>& theValue)
  {
    TCollection_AsciiString aResult;
    for (int anIndex = 1; anIndex <= theNb; ++anIndex)
    {
      TCollection_AsciiString anEntry = theValue(anIndex);
      anEntry.LeftAdjust();
      anEntry.RightAdjust();
      if (anEntry.IsEmpty())
      {
        continue;
      }
      if (!aResult.IsEmpty())
      {
        aResult += "\n";
      }
      aResult += anEntry;
    }
    return aResult;
  }

  //! What a guarded read threw: its text, and whether memory ran out (told to
  //! the user as such once the reader has let go of what it held).
  struct GuardFailure
  {
    TCollection_AsciiString Text;
    bool IsOutOfMemory = false;

    void Take(const Standard_Failure& theFailure)
    {
      Text = theFailure.GetMessageString();
      IsOutOfMemory = CadImport::IsOutOfMemory(theFailure);
    }
  };

  // Each guarded function below holds OCCT calls alone under OCC_CATCH_SIGNALS.
  // A fault converted there long-jumps back to the guard and skips the
  // destructors of everything built after it in the guarded scope: our
  // progress scopes, strings, sessions and containers live in the callers.

  //! True when a block of memory that any healthy run can spare cannot be had.
  bool isMemoryShort()
  {
    constexpr size_t THE_PROBE_BYTES = size_t(64) << 20;
    void* aBlock = std::malloc(THE_PROBE_BYTES);
    if (aBlock == nullptr)
    {
      return true;
    }
    std::free(aBlock);
    return false;
  }

  //! The label ("D33") of an IGES transformation matrix that OCCT could not
  //! read whole; empty when there is none. The numbers it could not read keep
  //! what the memory held: the curves the matrix places come out of it as
  //! garbage, which the translator can follow for ever.
  TCollection_AsciiString unreadIgesMatrix(const XSControl_WorkSession& theSession)
  {
    const Handle(Interface_InterfaceModel) aModel = theSession.Model();
    if (aModel.IsNull())
    {
      return TCollection_AsciiString();
    }
    for (int anIndex = 1; anIndex <= aModel->NbEntities(); ++anIndex)
    {
      const Handle(Standard_Transient)& anEntity = aModel->Value(anIndex);
      if (!anEntity.IsNull() && anEntity->IsKind(STANDARD_TYPE(IGESGeom_TransformationMatrix))
          && aModel->Check(anIndex, true)->HasFailed())
      {
        return textOf(aModel->StringLabel(anEntity));
      }
    }
    return TCollection_AsciiString();
  }

  //! Scans the STEP text for what OCCT's reader would not survive, then rewinds the stream for it.
  CadImportStepScan::Finding scanStep(std::istream& theStream)
  {
    const CadImportStepScan::Finding aFinding = CadImportStepScan::Check(theStream);
    theStream.clear();
    theStream.seekg(0);
    return aFinding;
  }

  //! Scans the IGES file for what OCCT's transfer would not survive.
  CadImportIgesScan::Finding scanIges(const ModelFile& theFile, const Message_ProgressScope& theScope)
  {
    std::ifstream aStream;
    return theFile.OpenStream(aStream, std::ios::binary)
             ? CadImportIgesScan::Check(aStream, [&theScope] { return theScope.UserBreak(); })
             : CadImportIgesScan::Finding();
  }

  //! Reads a text or binary BREP shape; false with the failure text when OCCT threw.
  bool guardedReadBrep(TopoDS_Shape& theShape, std::istream& theStream, bool theIsBinary,
                       const Message_ProgressRange& theRange, GuardFailure& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      if (theIsBinary)
      {
        BinTools::Read(theShape, theStream, theRange);
      }
      else
      {
        BRepTools::Read(theShape, theStream, BRep_Builder(), theRange);
      }
      return true;
    }
    catch (const std::ios_base::failure&)
    {
      theShape.Nullify(); // the stream ended or failed: an unreadable file
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      theError.Take(theFailure);
    }
    return false;
  }

  //! Reads the IGES model from thePath.
  bool guardedReadModel(XSControl_Reader& theReader, const char* thePath, IFSelect_ReturnStatus& theStatus,
                        GuardFailure& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      theStatus = theReader.ReadFile(thePath);
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      theError.Take(theFailure);
    }
    return false;
  }

  //! Loads the STEP model from theStream as the session would, but without
  //! the session's check pass: that follows references, and loops among
  //! them must be found first.
  bool guardedLoadStep(const Handle(XSControl_WorkSession)& theSession, const char* thePath, std::istream& theStream,
                       Handle(StepData_StepModel)& theModel, IFSelect_ReturnStatus& theStatus, GuardFailure& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      const Handle(StepData_Protocol) aProtocol = Handle(StepData_Protocol)::DownCast(theSession->Protocol());
      theModel = new StepData_StepModel();
      const Standard_Integer aResult = aProtocol.IsNull() ? 1 : StepFile_Read(thePath, &theStream, theModel, aProtocol);
      theStatus = aResult == 0 ? IFSelect_RetDone : (aResult < 0 ? IFSelect_RetError : IFSelect_RetFail);
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      theError.Take(theFailure);
    }
    return false;
  }

  //! Hands the loaded model to the session, which checks it and prepares its transfer.
  bool guardedSetModel(const Handle(XSControl_WorkSession)& theSession, const Handle(StepData_StepModel)& theModel,
                       const char* thePath, GuardFailure& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      theSession->SetModel(theModel);
      theSession->SetLoadedFile(thePath);
      theSession->InitTransferReader(4);
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      theError.Take(theFailure);
    }
    return false;
  }

  //! Transfers the read model into the document.
  bool guardedTransfer(const CadImportShape::TransferFunction& theTransfer, Handle(TDocStd_Document)& theDoc,
                       const Message_ProgressRange& theRange, bool& theIsTransferred, GuardFailure& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      theIsTransferred = theTransfer(theDoc, theRange);
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      theError.Take(theFailure);
    }
    return false;
  }

  //! Releases the transfer results held by the session.
  void guardedClear(const Handle(Transfer_TransientProcess)& theProcess,
                    const Handle(XSControl_TransferReader)& theReader)
  {
    try
    {
      OCC_CATCH_SIGNALS
      if (!theProcess.IsNull())
      {
        theProcess->Clear();
      }
      if (!theReader.IsNull())
      {
        theReader->Clear(-1);
      }
    }
    catch (const Standard_Failure&)
    {
      // nothing more can be released
    }
  }

  //! Number of top-level shapes of the document that hold something: an
  //! empty compound shows nothing.
  int nbFilledShapes(const Handle(XCAFDoc_ShapeTool)& theTool)
  {
    if (theTool.IsNull())
    {
      return 0;
    }
    TDF_LabelSequence aLabels;
    theTool->GetFreeShapes(aLabels);
    int aNb = 0;
    for (TDF_LabelSequence::Iterator aLabelIter(aLabels); aLabelIter.More(); aLabelIter.Next())
    {
      const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aLabelIter.Value());
      if (aShape.IsNull())
      {
        continue;
      }
      if (aShape.ShapeType() != TopAbs_COMPOUND || TopoDS_Iterator(aShape).More())
      {
        ++aNb;
      }
    }
    return aNb;
  }
} // namespace

CadImportShape::CadImportShape(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget,
                               FileFormat theFormat)
: CadImport(theDoc, theMemoryBudget, theFormat)
{
}

CadImportShape::~CadImportShape() = default;

bool CadImportShape::Perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  if (myDoc.IsNull() || myDoc->Document().IsNull())
  {
    return false;
  }
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_FilePath), thePath);

  // Opened once, refusing FIFOs, devices and folders; OCCT reads this very file.
  const ModelFile aFile(thePath);
  const int aNbShapesBefore = nbFilledShapes(myDoc->ShapeTool());
  TDF_LabelSequence aFreeBefore;
  myDoc->ShapeTool()->GetFreeShapes(aFreeBefore);
  const int aNbFreeBefore = aFreeBefore.Length();
  bool isDone = false;
  const auto aRead = [&]()
  {
    switch (myFormat)
    {
    case FileFormat::BREP:
      isDone = importBREP(aFile, thePath, theRange, false);
      break;
    case FileFormat::BinBREP:
      isDone = importBREP(aFile, thePath, theRange, true);
      break;
    case FileFormat::STEP:
      isDone = importSTEP(aFile, thePath, theRange);
      break;
    case FileFormat::IGES:
      isDone = importIGES(aFile, thePath, theRange);
      break;
    default:
      break;
    }
  };
  // OCCT's translators recurse per level of an assembly, a nested
  // representation or a subfigure: they run on a stack that holds far more
  // levels than the pre-checks let through.
  if (!ReaderStack::Run(aRead))
  {
    CadImport::SendReadFailure(TCollection_AsciiString("The reader's stack of ")
                                 + int(ReaderStack::THE_STACK_BYTES >> 20) + " MiB could not be reserved\n" + thePath,
                               thePath, true);
    return false;
  }
  if (!isDone)
  {
    return false;
  }
  // OCCT's translators catch their own faults and may bring nothing in but
  // empty compounds: the document is left as it was.
  if (nbFilledShapes(myDoc->ShapeTool()) <= aNbShapesBefore)
  {
    removeFreeShapesAfter(aNbFreeBefore);
    SendNothingRead(thePath);
    return false;
  }
  importLights();
  return true;
}

bool CadImportShape::importBREP(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                                const Message_ProgressRange& theRange, bool theIsBinary)
{
  OSD_Timer aTimer;
  aTimer.Start();
  TopoDS_Shape aShape;
  std::ifstream aStream;
  if (theFile.OpenStream(aStream, theIsBinary ? std::ios::in | std::ios::binary : std::ios::in))
  {
    // OCCT sizes its arrays from the file's counts as they come: a count
    // the file cannot hold must be refused before it asks for the memory.
    TCollection_AsciiString aProblem;
    if (!BrepPrecheck::Check(aStream, theFile.Size(), theIsBinary, aProblem))
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is damaged: " + aProblem, Message_Fail);
      return false;
    }
    aStream.clear();
    aStream.seekg(0);
    // OCCT's shape readers loop forever on a truncated file once the stream
    // has failed; a failing stream throws instead and the read ends.
    aStream.exceptions(std::ios::failbit | std::ios::badbit);
    GuardFailure anError;
    if (!guardedReadBrep(aShape, aStream, theIsBinary, theRange, anError))
    {
      CadImport::SendReadFailure(TCollection_AsciiString("Exception raised during BREP import\n[") + anError.Text
                                   + "]\n" + thePath,
                                 thePath, anError.IsOutOfMemory);
      return false;
    }
  }
  if (aShape.IsNull())
  {
    if (!theRange.UserBreak())
    {
      CadImport::SendMessage(TCollection_AsciiString("Error occurred reading BREP file!\n") + thePath, Message_Fail);
    }
    return false;
  }
  myDoc->ShapeTool()->AddShape(aShape, true, true);
  aTimer.Stop();
  CadImport::SendMessage(TCollection_AsciiString("File ") + thePath + "\n[loaded in " + secondsText(aTimer) + " s]",
                         Message_Info);
  return true;
}

bool CadImportShape::importSTEP(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                                const Message_ProgressRange& theRange)
{
  CadImportFactory::InitTranslators();
  STEPCAFControl_Reader aReader;
  return importExchange(theFile, thePath, theRange, "STEP", aReader.ChangeReader(),
                        [&aReader](Handle(TDocStd_Document)& theDoc, const Message_ProgressRange& theTransferRange)
                        { return aReader.Transfer(theDoc, theTransferRange); });
}

bool CadImportShape::importIGES(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                                const Message_ProgressRange& theRange)
{
  CadImportFactory::InitTranslators();
  IGESCAFControl_Reader aReader;
  return importExchange(theFile, thePath, theRange, "IGES", aReader,
                        [&aReader](Handle(TDocStd_Document)& theDoc, const Message_ProgressRange& theTransferRange)
                        { return aReader.Transfer(theDoc, theTransferRange); });
}

bool CadImportShape::importExchange(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                                    const Message_ProgressRange& theRange, const char* theKind,
                                    XSControl_Reader& theReader, const TransferFunction& theTransfer)
{
  const TCollection_AsciiString aKind(theKind);
  const Handle(XSControl_WorkSession) aSession = theReader.WS();
  Message_ProgressScope aScope(theRange, aKind + " import", 2);
  aScope.Show();
  OSD_Timer aReadTimer;
  TCollection_AsciiString aDamage;
  if (!readExchangeFile(theFile, thePath, aKind, theReader, aScope, aReadTimer, aDamage))
  {
    return false;
  }
  const TCollection_AsciiString aDamageText =
    aDamage.IsEmpty() ? aDamage : TCollection_AsciiString("File '") + thePath + "' is damaged: " + aDamage;
  const TCollection_AsciiString aMatrixLabel = aKind == "IGES" ? unreadIgesMatrix(*aSession) : "";
  if (!aMatrixLabel.IsEmpty())
  {
    CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is damaged: its transformation matrix "
                             + aMatrixLabel + " could not be read",
                           Message_Fail);
    clearSession(aSession);
    return false;
  }

  GuardFailure anError;
  OSD_Timer aTransferTimer;
  aTransferTimer.Start();
  Handle(TDocStd_Document) aDoc = myDoc->Document();
  bool isTransferred = false;
  if (!guardedTransfer(theTransfer, aDoc, aScope.Next(), isTransferred, anError))
  {
    clearSession(aSession);
    CadImport::SendReadFailure(TCollection_AsciiString("Exception raised during ") + aKind + " import\n[" + anError.Text
                                 + "]\n" + thePath,
                               thePath, anError.IsOutOfMemory);
    return false;
  }
  isTransferred = isTransferred && !aScope.UserBreak();
  aTransferTimer.Stop();
  if (!isTransferred)
  {
    if (aScope.UserBreak())
    {
      clearSession(aSession);
      return false;
    }
    if (isMemoryShort())
    {
      // The translators turn an entity's exception, running out of memory
      // included, into a failed transfer: memory that cannot be had right
      // after it tells the user what really went wrong.
      clearSession(aSession);
      CadImport::SendReadFailure(TCollection_AsciiString("Error occurred transferring ") + aKind
                                   + " file: memory ran out\n" + thePath,
                                 thePath, true);
      return false;
    }
    // What was left out of a damaged file may be all it held: its damage says more.
    CadImport::SendMessage(aDamageText.IsEmpty()
                             ? TCollection_AsciiString("Error occurred transferring ") + aKind + " file!\n" + thePath
                             : aDamageText,
                           Message_Fail);
    // An IGES transfer fails when it yields no shape: the file counts as
    // not read, but its header and times are still reported.
    if (aKind != "IGES")
    {
      clearSession(aSession);
      return false;
    }
  }

  try
  {
    copyHeader(theReader.Model());
  }
  catch (const Standard_Failure&)
  {
    // a header that cannot be read leaves the metadata as it was
  }
  clearSession(aSession);
  if (isTransferred && !aDamageText.IsEmpty())
  {
    CadImport::SendDamageWarning(aDamageText);
  }
  CadImport::SendMessage(TCollection_AsciiString("File ") + thePath + "\n[loaded in " + secondsText(aReadTimer) + " s]"
                           + "\n[prepared in " + secondsText(aTransferTimer) + " s]",
                         Message_Info);
  return isTransferred;
}

void CadImportShape::copyHeader(const opencascade::handle<Interface_InterfaceModel>& theModel)
{
  TCollection_AsciiString anAuthor, aSystem, anOrganization, aPreProcessor, aComments;
  if (const Handle(StepData_StepModel) aStepModel = Handle(StepData_StepModel)::DownCast(theModel))
  {
    APIHeaderSection_MakeHeader aHeader(aStepModel);
    if (aHeader.HasFn())
    {
      anAuthor = joinTrimmed(aHeader.NbAuthor(), [&](int i) { return textOf(aHeader.AuthorValue(i)); });
      aSystem = textOf(aHeader.OriginatingSystem());
      anOrganization =
        joinTrimmed(aHeader.NbOrganization(), [&](int i) { return textOf(aHeader.OrganizationValue(i)); });
      aPreProcessor = textOf(aHeader.PreprocessorVersion());
    }
    if (aHeader.HasFd())
    {
      aComments = joinTrimmed(aHeader.NbDescription(), [&](int i) { return textOf(aHeader.DescriptionValue(i)); });
    }
  }
  else if (const Handle(IGESData_IGESModel) anIgesModel = Handle(IGESData_IGESModel)::DownCast(theModel))
  {
    const IGESData_GlobalSection& aGlobal = anIgesModel->GlobalSection();
    anAuthor = textOf(aGlobal.AuthorName());
    aSystem = textOf(aGlobal.SendName());
    anOrganization = textOf(aGlobal.CompanyName());
    aPreProcessor = textOf(aGlobal.InterfaceVersion());
    aComments = joinTrimmed(anIgesModel->NbStartLines(),
                            [&](int i) { return TCollection_AsciiString(anIgesModel->StartLine(i)); });
  }
  else
  {
    return;
  }
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_Author), anAuthor);
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_OriginatingSystem), aSystem);
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_Organization), anOrganization);
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_PreProcessor), aPreProcessor);
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_Comments), aComments);
}

void CadImportShape::removeFreeShapesAfter(int theNbKept)
{
  const Handle(XCAFDoc_ShapeTool) aTool = myDoc->ShapeTool();
  TDF_LabelSequence aLabels;
  aTool->GetFreeShapes(aLabels);
  // New labels are appended below the shape tool: the free shapes found
  // past the count taken before the read are this file's.
  for (int anIndex = aLabels.Length(); anIndex > theNbKept; --anIndex)
  {
    aTool->RemoveShape(aLabels.Value(anIndex), true);
  }
}

void CadImportShape::clearSession(const opencascade::handle<XSControl_WorkSession>& theSession)
{
  if (theSession.IsNull())
  {
    return;
  }
  guardedClear(theSession->MapReader(), theSession->TransferReader());
}

bool CadImportShape::readExchangeFile(const ModelFile& theFile, const TCollection_AsciiString& thePath,
                                      const TCollection_AsciiString& theKind, XSControl_Reader& theReader,
                                      Message_ProgressScope& theScope, OSD_Timer& theTimer,
                                      TCollection_AsciiString& theDamage)
{
  const Handle(XSControl_WorkSession) aSession = theReader.WS();
  GuardFailure anError;
  Message_ProgressScope aReadScope(theScope.Next(), theKind + " file reading", 1);
  aReadScope.Show();
  theTimer.Start();
  // OCCT's STEP reader takes a stream; the IGES reader only a path, given
  // as the name of the descriptor already open.
  std::ifstream aStream;
  const bool isStream = theKind == "STEP";
  const bool isOpen = isStream ? theFile.OpenStream(aStream, std::ios::binary) : theFile.IsOpen();
  const TCollection_AsciiString aReadPath = isStream ? thePath : theFile.DescriptorPath();
  // Entities defined through themselves and lists nested without end send
  // OCCT's reader into recursion until the stack ends, or into endless loops.
  const auto refuseDamaged = [&thePath](const CadImportStepScan::Finding& theFinding)
  {
    CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is damaged: " + theFinding.Text(),
                           Message_Fail);
    return false;
  };
  const CadImportStepScan::Finding aFinding = isStream && isOpen ? scanStep(aStream) : CadImportStepScan::Finding();
  if (aFinding.Kind != CadImportStepScan::Problem::None)
  {
    return refuseDamaged(aFinding);
  }
  IFSelect_ReturnStatus aStatus = IFSelect_RetFail;
  bool isGuarded = true;
  if (isOpen && isStream)
  {
    Handle(StepData_StepModel) aModel;
    isGuarded = guardedLoadStep(aSession, aReadPath.ToCString(), aStream, aModel, aStatus, anError);
    if (isGuarded && aStatus == IFSelect_RetDone)
    {
      CadImportStepScan::Finding aLoaded;
      CadImportStepModel::Failure aFailure;
      isGuarded = CadImportStepModel::Check(aSession->Protocol(), aModel, aLoaded, aFailure);
      anError.Text = aFailure.Text;
      anError.IsOutOfMemory = aFailure.IsOutOfMemory;
      if (isGuarded && aLoaded.Kind != CadImportStepScan::Problem::None
          && aLoaded.Kind != CadImportStepScan::Problem::AssemblyLoop)
      {
        return refuseDamaged(aLoaded);
      }
      theDamage = aLoaded.Text();
      isGuarded = isGuarded && guardedSetModel(aSession, aModel, aReadPath.ToCString(), anError);
    }
  }
  else if (isOpen)
  {
    // OCCT's IGES transfer follows subfigures, groups and nested curves and
    // surfaces by recursion: loops and chains beyond its stack are refused.
    const CadImportIgesScan::Finding anIgesFinding = scanIges(theFile, theScope);
    if (anIgesFinding.IsBroken)
    {
      return false;
    }
    if (anIgesFinding.Kind != CadImportIgesScan::Problem::None)
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is damaged: " + anIgesFinding.Text(),
                             Message_Fail);
      return false;
    }
    // OCCT reports a file it gives up on at once as "not found", under the
    // descriptor's name: the file the user opened is named below instead.
    isGuarded = anIgesFinding.IsUnreadable || guardedReadModel(theReader, aReadPath.ToCString(), aStatus, anError);
  }
  if (!isGuarded)
  {
    clearSession(aSession);
    CadImport::SendReadFailure(TCollection_AsciiString("Exception raised during ") + theKind + " import\n["
                                 + anError.Text + "]\n" + thePath,
                               thePath, anError.IsOutOfMemory);
    return false;
  }
  if (!isOpen || aStatus != IFSelect_RetDone)
  {
    if (!theScope.UserBreak())
    {
      CadImport::SendMessage(TCollection_AsciiString("Error occurred reading ") + theKind + " file!\n" + thePath,
                             Message_Fail);
    }
    clearSession(aSession);
    return false;
  }
  theTimer.Stop();
  return true;
}
