#include "app/MailRequests.h"

bool MailRequests::Finished(MailTool* theTool)
{
  if (theTool == nullptr || !myTools.removeOne(theTool))
  {
    return false;
  }
  theTool->deleteLater();
  return true;
}

void MailRequests::Release(QObject* theReceiver)
{
  // Running mail requests are left to themselves: their tools go on their
  // own threads without waiting for an open e-mail client.
  for (MailTool* aTool : qAsConst(myTools))
  {
    QObject::disconnect(aTool, nullptr, theReceiver, nullptr);
    aTool->deleteLater();
  }
  myTools.clear();
}
