#ifndef VMX_SERVICES_TIMEDPROGRESSSENTRY_H
#define VMX_SERVICES_TIMEDPROGRESSSENTRY_H

#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressRange.hxx>

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

//! Advances a progress scope by elapsed time, on a thread of its own, while
//! its owner does work that reports no progress (meshing, displaying).
//! Usage: create, move to a started QThread, invoke "run" queued; at the end
//! call Stop(), quit and join the thread, delete both.
class TimedProgressSentry : public QObject
{
  Q_OBJECT
public:
  //! @param theIndicator       indicator to advance (kept alive while running); may be null
  //! @param theRange           part of the owner's progress that the sentry fills
  //! @param theExpectedSeconds expected duration; one scope step per second
  TimedProgressSentry(const Handle(Message_ProgressIndicator)& theIndicator, const Message_ProgressRange& theRange,
                      double theExpectedSeconds);

  //! Asks run() to return; any thread. run() wakes up for it at once: the
  //! task that waits for the thread to end must not wait out a poll period.
  void Stop();

public slots:
  //! Opens the "Displaying" scope and advances it once per second until
  //! stopped or the indicator reports a break; then closes the scope.
  void run();

private:
  Handle(Message_ProgressIndicator) myIndicator;
  Message_ProgressRange myRange;
  double myExpectedSeconds;
  std::atomic<bool> myToStop;
  std::mutex myStopMutex;
  std::condition_variable myStopWake; //!< notified by Stop()
};

#endif
