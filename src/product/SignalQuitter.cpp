#include "product/SignalQuitter.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
  int THE_PIPE[2] = {-1, -1};
  volatile sig_atomic_t THE_IS_DEADLINE_SET = 0;

  //! The deadline passed: the event loop could not end the program (its
  //! thread waits for something that never comes). Nothing but _exit is safe here.
  void onDeadline(int) { ::_exit(0); }

  void setDeadline(int theMs)
  {
    struct itimerval aTimer
    {
    };
    aTimer.it_value.tv_sec = theMs / 1000;
    aTimer.it_value.tv_usec = (theMs % 1000) * 1000;
    ::setitimer(ITIMER_REAL, &aTimer, nullptr);
  }

  void onQuitSignal(int)
  {
    const int aSavedErrno = errno;
    const char aByte = 1;
    // Nothing to do when the pipe is full: a quit is already on its way.
    [[maybe_unused]] const ssize_t aWritten = ::write(THE_PIPE[0], &aByte, 1);
    if (THE_IS_DEADLINE_SET == 0)
    {
      THE_IS_DEADLINE_SET = 1;
      setDeadline(SignalQuitter::DeadlineMs());
    }
    errno = aSavedErrno;
  }

  void closePipe()
  {
    ::close(THE_PIPE[0]);
    ::close(THE_PIPE[1]);
    THE_PIPE[0] = THE_PIPE[1] = -1;
  }
}

SignalQuitter::SignalQuitter(QObject* theParent)
: QObject(theParent)
{
  if (THE_PIPE[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, THE_PIPE) != 0)
  {
    return;
  }
  for (int aFd : THE_PIPE)
  {
    ::fcntl(aFd, F_SETFL, ::fcntl(aFd, F_GETFL) | O_NONBLOCK);
  }

  struct sigaction anAction
  {
  };
  anAction.sa_handler = onQuitSignal;
  sigemptyset(&anAction.sa_mask);
  anAction.sa_flags = SA_RESTART;
  struct sigaction aDeadline
  {
  };
  aDeadline.sa_handler = onDeadline;
  sigemptyset(&aDeadline.sa_mask);
  if (::sigaction(SIGALRM, &aDeadline, &myOldAlarm) != 0)
  {
    closePipe();
    return;
  }
  if (::sigaction(SIGINT, &anAction, &myOldInt) != 0)
  {
    ::sigaction(SIGALRM, &myOldAlarm, nullptr);
    closePipe();
    return;
  }
  if (::sigaction(SIGTERM, &anAction, &myOldTerm) != 0)
  {
    ::sigaction(SIGINT, &myOldInt, nullptr);
    ::sigaction(SIGALRM, &myOldAlarm, nullptr);
    closePipe();
    return;
  }
  myIsInstalled = true;
  // Blocked by the starter until now: a signal that came meanwhile is
  // delivered here, into the pipe.
  sigset_t aQuitSignals;
  sigemptyset(&aQuitSignals);
  sigaddset(&aQuitSignals, SIGINT);
  sigaddset(&aQuitSignals, SIGTERM);
  ::pthread_sigmask(SIG_UNBLOCK, &aQuitSignals, nullptr);

  if (QCoreApplication::instance() != nullptr)
  {
    Listen();
  }
}

SignalQuitter::~SignalQuitter()
{
  if (!myIsInstalled)
  {
    return;
  }
  ::sigaction(SIGINT, &myOldInt, nullptr);
  ::sigaction(SIGTERM, &myOldTerm, nullptr);
  // The program got this far by itself: no deadline ends it any more.
  setDeadline(0);
  THE_IS_DEADLINE_SET = 0;
  ::sigaction(SIGALRM, &myOldAlarm, nullptr);
  delete myNotifier;
  myNotifier = nullptr;
  closePipe();
}

void SignalQuitter::Listen()
{
  if (!myIsInstalled || myNotifier != nullptr)
  {
    return;
  }
  myNotifier = new QSocketNotifier(THE_PIPE[1], QSocketNotifier::Read, this);
  connect(myNotifier, &QSocketNotifier::activated, this, &SignalQuitter::onSignal);
}

void SignalQuitter::onSignal()
{
  char aBuffer[16];
  while (::read(THE_PIPE[1], aBuffer, sizeof(aBuffer)) > 0)
  {
  }
  myIsQuitRequested = true;
  QCoreApplication::quit();
}
