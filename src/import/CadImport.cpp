#include "import/CadImport.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_OutOfMemory.hxx>

#include <cstring>
#include <string>

#include "document/CadDocument.h"

IMPLEMENT_STANDARD_RTTIEXT(CadImport, Standard_Transient)

CadImport::CadImport(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat)
: myFormat(theFormat),
  myDoc(theDoc),
  myMemoryBudget(theMemoryBudget)
{
}

CadImport::~CadImport() = default;

bool CadImport::Perform(const TCollection_AsciiString& thePath,
                        const opencascade::handle<Message_ProgressIndicator>& theProgress)
{
  const Message_ProgressRange aRange = Message_ProgressIndicator::Start(theProgress);
  return Perform(thePath, aRange);
}

bool CadImport::AddMetadata(const TCollection_AsciiString& theKey, const TCollection_AsciiString& theValue) const
{
  if (myDoc.IsNull() || myDoc->Metadata().IsNull() || myDoc->Metadata()->Contains(theKey))
  {
    return false;
  }
  myDoc->Metadata()->Add(theKey, new TCollection_HAsciiString(theValue));
  return true;
}

void CadImport::SendMessage(const TCollection_AsciiString& theText, Message_Gravity theGravity)
{
  Message::DefaultMessenger()->Send(theText, theGravity);
}

bool CadImport::IsOutOfMemory(const Standard_Failure& theFailure)
{
  // OCCT's binary BREP reader catches a failed allocation and throws a plain
  // failure that names it in its text.
  const char* aText = theFailure.GetMessageString();
  return theFailure.IsKind(STANDARD_TYPE(Standard_OutOfMemory))
         || (aText != nullptr && std::strstr(aText, "Standard_OutOfMemory") != nullptr);
}

void CadImport::SendReadFailure(const TCollection_AsciiString& theDetail, const TCollection_AsciiString& thePath,
                                bool theIsOutOfMemory)
{
  SendMessage(theDetail, Message_Warning);
  SendMessage(ReadFailureText(thePath, theIsOutOfMemory), Message_Fail);
}

TCollection_AsciiString CadImport::ReadFailureText(const TCollection_AsciiString& thePath, bool theIsOutOfMemory)
{
  return theIsOutOfMemory ? TCollection_AsciiString("Not enough memory to read ") + thePath
                          : TCollection_AsciiString("The reader failed on '") + thePath + "' (internal error)";
}

namespace
{
  //! The scope that keeps this thread's damage warnings; readers run on one thread each.
  thread_local CadImport::DamageWarnings* THE_DAMAGE_WARNINGS = nullptr;
}

CadImport::DamageWarnings::DamageWarnings()
: myOuter(THE_DAMAGE_WARNINGS)
{
  THE_DAMAGE_WARNINGS = this;
}

CadImport::DamageWarnings::~DamageWarnings() { THE_DAMAGE_WARNINGS = myOuter; }

TCollection_AsciiString CadImport::DamagedFileText(const TCollection_AsciiString& thePath,
                                                   const TCollection_AsciiString& theWhat)
{
  return TCollection_AsciiString("File '") + thePath + "' is damaged: " + theWhat;
}

void CadImport::SendDamageWarning(const TCollection_AsciiString& theText)
{
  SendMessage(theText, Message_Warning);
  if (THE_DAMAGE_WARNINGS != nullptr)
  {
    THE_DAMAGE_WARNINGS->myTexts.push_back(theText);
  }
}

void CadImport::SendNothingRead(const TCollection_AsciiString& thePath, int64_t theNbLinesNotUnderstood)
{
  TCollection_AsciiString aText = TCollection_AsciiString("File '") + thePath + "' contains no readable geometry";
  if (theNbLinesNotUnderstood > 0)
  {
    aText += TCollection_AsciiString(" (") + std::to_string(theNbLinesNotUnderstood).c_str() + " lines not understood)";
  }
  SendMessage(aText, Message_Fail);
}
