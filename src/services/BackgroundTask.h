#ifndef VMX_SERVICES_BACKGROUNDTASK_H
#define VMX_SERVICES_BACKGROUNDTASK_H

#include "services/ProgressIndicator.h"

#include <TCollection_AsciiString.hxx>

#include <QMetaType>
#include <QObject>
#include <QSharedPointer>

#include <exception>

//! End status of a background task. The numbers travel through queued
//! signals and receivers compare them: they are fixed.
enum TaskStatus
{
  TaskStatus_Aborted = 2, //!< cancelled before it ran, or its indicator reported a break
  TaskStatus_Done = 3,    //!< Perform completed and reported success
  TaskStatus_Failed = 4   //!< Perform reported failure, or an exception escaped it
};
Q_DECLARE_METATYPE(TaskStatus)

class BackgroundTask;

//! Shared ownership of a task: the queue, the worker and every delivered
//! `finished` notice hold a reference, so a receiver can still read the result.
typedef QSharedPointer<BackgroundTask> BackgroundTaskPtr;

//! An operation run on the task manager's worker thread.
class BackgroundTask : public QObject
{
  Q_OBJECT
public:
  //! @param theIndicator progress and abort channel of the task; may be null
  explicit BackgroundTask(const Handle(ProgressIndicator)& theIndicator);

  //! The work; called once, on the worker thread.
  virtual TaskStatus Perform() = 0;

  //! Name that prefixes the worker's messages about this task.
  const TCollection_AsciiString& Name() const { return myName; }

  //! Progress indicator given at construction; may be null.
  const Handle(ProgressIndicator)& Indicator() const { return myIndicator; }

  //! An exclusive task fills the interactive context itself while it runs:
  //! the view draws nothing but a cleared frame while one is current or queued.
  bool IsExclusive() const { return myIsExclusive; }

  //! Whether theError says that memory ran out: std::bad_alloc, OCCT's
  //! Standard_OutOfMemory, or a thread that could not be started because
  //! no address space was left for its stack (std::system_error, or TBB's
  //! "pthread_create has failed").
  static bool IsOutOfMemory(const std::exception_ptr& theError);

  //! The technical text of theError for the log: its message, else the name
  //! of its type.
  static TCollection_AsciiString ErrorText(const std::exception_ptr& theError);

signals:
  //! Emitted once per task by the task manager, never by the task itself.
  void finished(BackgroundTaskPtr theTask, TaskStatus theStatus);

protected:
  TCollection_AsciiString myName;
  Handle(ProgressIndicator) myIndicator;
  bool myIsExclusive;
};

#endif
