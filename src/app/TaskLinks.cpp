#include "app/TaskLinks.h"

void TaskLinks::CutAll()
{
  for (const QMetaObject::Connection& aConnection : qAsConst(myConnections))
  {
    QObject::disconnect(aConnection);
  }
  myConnections.clear();
}

void TaskLinks::prune()
{
  for (int anIndex = myConnections.size() - 1; anIndex >= 0; --anIndex)
  {
    if (!myConnections.at(anIndex))
    {
      myConnections.removeAt(anIndex);
    }
  }
}
