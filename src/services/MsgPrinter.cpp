#include "services/MsgPrinter.h"

#include "services/StorageData.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_Dump.hxx>
#include <TCollection_ExtendedString.hxx>

#include <QFile>

#include <iostream>

IMPLEMENT_STANDARD_RTTIEXT(MsgPrinter, Message_PrinterOStream)

MsgPrinterConnector::MsgPrinterConnector(QObject* theParent)
: QObject(theParent)
{
}

Message_Gravity MsgPrinter::PopupGravity()
{
  // Any number outside 0..7 made into the enumeration is undefined behaviour.
  return static_cast<Message_Gravity>(7);
}

namespace
{
  //! The rewrite that the calling thread's failures pass through; none by default.
  thread_local MsgPrinter::ScopedFailRewrite* THE_FAIL_REWRITE = nullptr;
}

MsgPrinter::ScopedFailRewrite::ScopedFailRewrite(const Rewrite& theRewrite)
: myRewrite(theRewrite),
  myOuter(THE_FAIL_REWRITE)
{
  THE_FAIL_REWRITE = this;
}

MsgPrinter::ScopedFailRewrite::~ScopedFailRewrite() { THE_FAIL_REWRITE = myOuter; }

MsgPrinter::MsgPrinter()
: MsgPrinter(StorageData::logFilePath())
{
}

MsgPrinter::MsgPrinter(const std::string& theFilePath)
: Message_PrinterOStream(theFilePath.c_str(), false, Message_Info),
  myFilePath(theFilePath)
{
  // The base falls back to standard output when the file cannot be opened
  // (no temporary folder, another user's file): such a file is not ours to delete.
  myIsOwnFile = &GetStream() != &std::cout && &GetStream() != &std::cerr;
}

MsgPrinter::~MsgPrinter()
{
  Close();
  if (!myToWriteLogFile && myIsOwnFile)
  {
    QFile::remove(QString::fromStdString(myFilePath));
  }
}

void MsgPrinter::SetVerbose(bool theIsVerbose)
{
  for (Message_SequenceOfPrinters::Iterator aPrinterIter(Message::DefaultMessenger()->Printers()); aPrinterIter.More();
       aPrinterIter.Next())
  {
    aPrinterIter.Value()->SetTraceLevel(theIsVerbose ? Message_Trace : Message_Info);
  }
}

Handle(MsgPrinter) MsgPrinter::Find()
{
  Handle(MsgPrinter) aFound;
  for (Message_SequenceOfPrinters::Iterator aPrinterIter(Message::DefaultMessenger()->Printers()); aPrinterIter.More();
       aPrinterIter.Next())
  {
    const Handle(Message_Printer)& aPrinter = aPrinterIter.Value();
    if (!aPrinter.IsNull() && aPrinter->DynamicType() == STANDARD_TYPE(MsgPrinter))
    {
      aFound = Handle(MsgPrinter)::DownCast(aPrinter);
    }
  }
  return aFound;
}

void MsgPrinter::Send(const TCollection_ExtendedString& theString, const Message_Gravity theGravity) const
{
  // Non-ASCII characters are kept, as UTF-8.
  send(TCollection_AsciiString(theString), theGravity);
}

void MsgPrinter::Send(const Standard_CString theString, const Message_Gravity theGravity) const
{
  send(TCollection_AsciiString(theString != nullptr ? theString : ""), theGravity);
}

void MsgPrinter::Send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const
{
  send(theString, theGravity);
}

void MsgPrinter::SendStringStream(const Standard_SStream& theStream, const Message_Gravity theGravity) const
{
  send(TCollection_AsciiString(theStream.str().c_str()), theGravity);
}

void MsgPrinter::SendObject(const Handle(Standard_Transient)& theObject, const Message_Gravity theGravity) const
{
  if (!theObject.IsNull())
  {
    send(TCollection_AsciiString(theObject->DynamicType()->Name()) + ": " + Standard_Dump::GetPointerInfo(theObject),
         theGravity);
  }
}

void MsgPrinter::send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const
{
  const bool isPopup = IsPopupGravity(theGravity);
  if (!isPopup && int(theGravity) < int(GetTraceLevel()))
  {
    return;
  }

  if (!isPopup && myToWriteLogFile)
  {
    // Messages come from every thread: one whole line at a time.
    std::lock_guard<std::mutex> aLock(myFileMutex);
    Message_PrinterOStream::send(theString, theGravity);
  }

  if (theGravity == Message_Fail)
  {
    ScopedFailRewrite* aRewrite = THE_FAIL_REWRITE;
    if (aRewrite == nullptr || !aRewrite->myRewrite)
    {
      emit myConnector.errorMessagePushed(QString::fromUtf8(theString.ToCString()));
      return;
    }
    // The rewrite runs with no rewrite in place: a message it sends itself goes out as is.
    THE_FAIL_REWRITE = aRewrite->myOuter;
    TCollection_AsciiString aText;
    try
    {
      aText = aRewrite->myRewrite(theString);
    }
    catch (...)
    {
      THE_FAIL_REWRITE = aRewrite;
      throw;
    }
    THE_FAIL_REWRITE = aRewrite;
    if (!aText.IsEmpty())
    {
      emit myConnector.errorMessagePushed(QString::fromUtf8(aText.ToCString()));
    }
  }
  else if (isPopup)
  {
    emit myConnector.infoMessagePushed(QString::fromUtf8(theString.ToCString()));
  }
}
