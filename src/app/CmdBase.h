#ifndef VMX_APP_CMDBASE_H
#define VMX_APP_CMDBASE_H

#include <Standard_Transient.hxx>
#include <Standard_Type.hxx>

#include <functional>

class Corvisto;
class QRecursiveMutex;

//! Result of a command.
enum CmdResult
{
  CmdResult_Done = 0, //!< the command ran (also when it found nothing to do)
  CmdResult_Fail = 1  //!< the command refused its input or an exception escaped it
};

//! Base of every command: one operation on the scene, run through Perform(),
//! which prepares the calling thread for OCCT, runs perform() and turns an
//! escaping exception into a logged failure.
//!
//! Of the controller a command base needs only its recursive mutex, handed to
//! the constructor; subclasses reach the rest through myController.
//! Each subclass declares its own OCCT type (DEFINE_STANDARD_RTTIEXT): the
//! type name is what failure messages print.
class CmdBase : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(CmdBase, Standard_Transient)
public:
  //! Installs OCCT's signal handlers for the calling thread (floating-point
  //! exceptions masked) and runs perform(). An OCCT exception (also a fault
  //! converted by the handlers) or a standard exception is logged at Fail as
  //! "Exception raised within <type name>\n[<message>]" and gives
  //! CmdResult_Fail; an empty message is replaced by the exception's type name.
  CmdResult Perform();

protected:
  //! theMutex is the controller mutex (recursive); null when there is none,
  //! in which case performLocked() runs its work without locking.
  CmdBase(Corvisto* theController, QRecursiveMutex* theMutex);

  //! The command's work.
  virtual CmdResult perform() = 0;

  //! Runs theWork holding the controller mutex. A fault inside it is caught
  //! here, inside the lock's scope, so that the exception unwinds through the
  //! locker and the mutex is free again when Perform() reports the failure.
  //! A scoped locker inside perform() itself would be jumped over by a fault
  //! and stay locked: lock through this helper instead.
  CmdResult performLocked(const std::function<CmdResult()>& theWork);

protected:
  Corvisto* myController;   //!< not owned; outlives its commands
  QRecursiveMutex* myMutex; //!< the controller mutex; not owned
};

DEFINE_STANDARD_HANDLE(CmdBase, Standard_Transient)

#endif
