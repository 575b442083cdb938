#ifndef VMX_SERVICES_PROGRESSQTCONNECTOR_H
#define VMX_SERVICES_PROGRESSQTCONNECTOR_H

#include <QObject>

#include <atomic>

//! Qt side of a progress indicator: carries the percent signal to the GUI and
//! holds the abort flag that the GUI sets and the worker polls.
//! Created on the GUI thread; it may be destroyed on the worker, so nothing
//! ever posts events to it.
class ProgressQtConnector : public QObject
{
  Q_OBJECT
public:
  ProgressQtConnector();

  //! Sets the abort flag; any thread. The flag never goes back to false.
  void abort() { myIsAborted.store(true, std::memory_order_release); }

  //! True once abort() has been called; any thread.
  bool isAborted() const { return myIsAborted.load(std::memory_order_acquire); }

signals:
  //! New whole percent of the overall position.
  void updated(int thePercent);

private:
  //! An atomic rather than a mutex-guarded flag: readers poll it for every
  //! progress step, and a lock per poll costs a measurable share of a reader's time.
  std::atomic<bool> myIsAborted;
};

#endif
