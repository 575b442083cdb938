#ifndef VMX_SERVICES_PROGRESSINDICATOR_H
#define VMX_SERVICES_PROGRESSINDICATOR_H

#include "services/ProgressQtConnector.h"

#include <Message_ProgressIndicator.hxx>

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>

//! Progress of one background task: OCCT's position turned into whole percents
//! on a Qt signal, the abort flag set from the GUI, and a watchdog that aborts
//! the task when the process's heap comes close to a memory limit.
class ProgressIndicator : public Message_ProgressIndicator
{
  DEFINE_STANDARD_RTTIEXT(ProgressIndicator, Message_ProgressIndicator)
public:
  //! Reading of readHeapUsageMiB when the heap's size is unknown.
  static constexpr Standard_Size THE_UNKNOWN_HEAP = Standard_Size(-1);

  //! @param theMemoryLimitMiB heap limit in MiB; 0 or less turns the watchdog off
  explicit ProgressIndicator(int theMemoryLimitMiB);

  //! Carrier of the `updated(int)` signal; connect to it queued or automatic.
  ProgressQtConnector* Connector() { return &myConnector; }

  //! The watchdog's limit in MiB; 0 or less: none.
  int MemoryLimitMiB() const { return myMemoryLimit; }

  //! Asks the task to stop; any thread.
  void abort();

  //! OCCT's poll: true once the task has been aborted. Also runs the memory
  //! watchdog, whose own abort is seen at the next poll.
  Standard_Boolean UserBreak() override;

  //! Emits `updated` with the whole percent of the position when it changed
  //! since the last report, or always when forced. Returns whether it emitted.
  bool Show(bool theToForce);

protected:
  //! OCCT reports a position change (under its own mutex).
  void Show(const Message_ProgressScope& theScope, const Standard_Boolean theToForce) override;

  //! The heap in use in MiB, mapped blocks included; THE_UNKNOWN_HEAP when
  //! unknown. Virtual so that the watchdog can be driven with chosen readings.
  virtual Standard_Size readHeapUsageMiB();

private:
  void checkMemory();

private:
  ProgressQtConnector myConnector;
  std::atomic<int> myLastPercent;
  QElapsedTimer myClock;
  std::atomic<qint64> myNextMemCheck; //!< ms on myClock
  int myMemoryLimit;                  //!< MiB
  std::atomic<bool> myIsMemAbortSent;
  QMutex myMemGuard; //!< one watchdog check at a time; a leaf
};

DEFINE_STANDARD_HANDLE(ProgressIndicator, Message_ProgressIndicator)

#endif
