#ifndef VMX_APP_TASKLINKS_H
#define VMX_APP_TASKLINKS_H

#include "services/BackgroundTask.h"
#include "services/ProgressIndicator.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

//! The controller's links to its background tasks: the finished()
//! connections of the tasks it starts, kept so that its destructor can cut
//! them before the worker aborts the tasks still queued, and the progress
//! indicators whose percents reach it. GUI thread.
class TaskLinks
{
public:
  //! Connects theTask's finished() to theSlot of theReceiver and keeps the
  //! connection; a null task is ignored.
  template <typename Receiver, typename Slot>
  void ConnectFinished(const BackgroundTaskPtr& theTask, Receiver* theReceiver, Slot theSlot)
  {
    if (theTask.isNull())
    {
      return;
    }
    prune();
    myConnections.append(QObject::connect(theTask.data(), &BackgroundTask::finished, theReceiver, theSlot));
  }

  //! Cuts every kept connection: no task notice reaches its receiver any more.
  void CutAll();

  //! A progress indicator watching theMemoryLimitMiB (0 or less: no limit)
  //! whose percents arrive at theSignal of theReceiver, queued in every case:
  //! the indicator emits under OCCT's progress mutex, from the worker or from
  //! a display-progress thread.
  template <typename Receiver, typename Signal>
  opencascade::handle<ProgressIndicator> NewIndicator(Receiver* theReceiver, Signal theSignal,
                                                      int theMemoryLimitMiB = -1) const
  {
    opencascade::handle<ProgressIndicator> anIndicator = new ProgressIndicator(theMemoryLimitMiB);
    QObject::connect(anIndicator->Connector(), &ProgressQtConnector::updated, theReceiver, theSignal,
                     Qt::QueuedConnection);
    return anIndicator;
  }

private:
  //! Forgets connections whose task is gone.
  void prune();

private:
  QList<QMetaObject::Connection> myConnections; //!< GUI thread
};

#endif
