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
  for (MailTool* aTool : qAsConst(myTools))
  {
    QObject::disconnect(aTool, nullptr, theReceiver, nullptr);
    aTool->deleteLater();
  }
  myTools.clear();
}
