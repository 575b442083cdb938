#ifndef VMX_PRODUCT_SIGNALQUITTER_H
#define VMX_PRODUCT_SIGNALQUITTER_H

#include <QObject>

#include <signal.h>

class QSocketNotifier;

//! Ends the event loop on SIGINT and SIGTERM. OCCT's signal handlers turn
//! SIGINT into a mere break flag, so Ctrl+C and a polite kill would otherwise
//! be ignored. The handler only writes a byte to a pipe; the GUI thread reads
//! it and quits the application. The previous handlers come back at
//! destruction. One instance at a time.
//!
//! The handlers need no application object: made first, the quitter keeps a
//! signal that comes while the rest starts, and serves it once it listens.
//! A signal also starts a deadline (a timer signal, no thread needed): a
//! process still there DeadlineMs() later ends with exit code 0, whatever
//! its threads wait for (a thread that could not be created, a worker that
//! never returns).
class SignalQuitter : public QObject
{
  Q_OBJECT
public:
  //! Installs the handlers and unblocks both signals in the calling thread
  //! (the starter blocks them until a handler is there). Listens at once
  //! when the application object exists.
  explicit SignalQuitter(QObject* theParent = nullptr);
  ~SignalQuitter() override;

  //! Serves the signals through the event loop; needs the application
  //! object. A signal that came before is served at the loop's first pass.
  void Listen();

  //! False when the pipe or the handlers could not be set up, or before Listen().
  bool isActive() const { return myNotifier != nullptr; }

  //! Whether a signal asked to quit. A quit asked before the event loop
  //! runs (a start-up step that processed events) is lost to Qt: the caller
  //! asks again once the loop runs.
  bool isQuitRequested() const { return myIsQuitRequested; }

  //! How long after a signal the process may still run.
  static int DeadlineMs() { return 2000; }

private slots:
  void onSignal();

private:
  QSocketNotifier* myNotifier = nullptr;
  struct sigaction myOldInt
  {
  };
  struct sigaction myOldTerm
  {
  };
  struct sigaction myOldAlarm
  {
  };
  bool myIsInstalled = false;
  bool myIsQuitRequested = false;
};

#endif
