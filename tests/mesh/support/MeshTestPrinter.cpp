#include "MeshTestPrinter.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

Handle(MeshTestPrinter) MeshTestPrinter::Attach()
{
  Handle(MeshTestPrinter) aPrinter = new MeshTestPrinter();
  aPrinter->SetTraceLevel(Message_Trace);
  Message::DefaultMessenger()->AddPrinter(aPrinter);
  return aPrinter;
}

void MeshTestPrinter::Detach() { Message::DefaultMessenger()->RemovePrinter(this); }

void MeshTestPrinter::send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const
{
  const_cast<MeshTestPrinter*>(this)->Entries.push_back({theString.ToCString(), theGravity});
}
