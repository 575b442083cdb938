#include "product/DragEnterRepair.h"

#include <QCoreApplication>
#include <QDropEvent>

bool DragEnterRepair::eventFilter(QObject* theWatched, QEvent* theEvent)
{
  switch (theEvent->type())
  {
  case QEvent::DragEnter:
  case QEvent::DragMove:
  {
    myIsInside = true;
    break;
  }
  case QEvent::DragLeave:
  {
    myIsInside = false;
    break;
  }
  case QEvent::Drop:
  {
    if (!myIsInside)
    {
      const QDropEvent* aDrop = static_cast<const QDropEvent*>(theEvent);
      QDragEnterEvent anEnter(aDrop->pos(), aDrop->possibleActions(), aDrop->mimeData(), aDrop->mouseButtons(),
                              aDrop->keyboardModifiers());
      QCoreApplication::sendEvent(theWatched, &anEnter);
    }
    myIsInside = false;
    break;
  }
  default:
    break;
  }
  return false;
}
