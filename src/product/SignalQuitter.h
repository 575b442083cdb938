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
class SignalQuitter : public QObject
{
  Q_OBJECT
public:
  explicit SignalQuitter(QObject* theParent = nullptr);
  ~SignalQuitter() override;

  //! False when the pipe or the handlers could not be set up.
  bool isActive() const { return myNotifier != nullptr; }

  //! Whether a signal asked to quit. A quit asked before the event loop
  //! runs (a start-up step that processed events) is lost to Qt: the caller
  //! asks again once the loop runs.
  bool isQuitRequested() const { return myIsQuitRequested; }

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
  bool myIsQuitRequested = false;
};

#endif
