#ifndef VMX_APP_MAILREQUESTS_H
#define VMX_APP_MAILREQUESTS_H

#include "services/MailTool.h"

#include <QList>
#include <QObject>

//! The e-mail requests of the controller: one MailTool per request, kept
//! until it reports. GUI thread only: the tools are made there, and their
//! finished() reaches the receiver there.
class MailRequests
{
public:
  //! Hands theFile to the desktop's e-mail client through a new tool whose
  //! finished() reaches theSlot of theReceiver; the tool joins the list and
  //! starts. Never waits for the client.
  template <typename Receiver, typename Slot>
  MailTool* Send(const QString& theFile, Receiver* theReceiver, Slot theSlot)
  {
    MailTool* aTool = new MailTool(theFile);
    QObject::connect(aTool, &MailTool::finished, theReceiver, theSlot);
    myTools.append(aTool);
    aTool->start();
    return aTool;
  }

  //! A tool's request ended: a tool of the list leaves it and is deleted
  //! later; false for another one (or null), which is left alone.
  bool Finished(MailTool* theTool);

  //! Leaves the running requests to themselves: each tool is cut from
  //! theReceiver and deleted later, on its own thread; the list empties.
  void Release(QObject* theReceiver);

  //! The tools whose requests have not ended yet, oldest first.
  const QList<MailTool*>& Tools() const { return myTools; }

private:
  QList<MailTool*> myTools; //!< GUI thread only
};

#endif
