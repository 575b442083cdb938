#include "product/SignalQuitter.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
  int THE_PIPE[2] = {-1, -1};

  void onQuitSignal(int)
  {
    const int aSavedErrno = errno;
    const char aByte = 1;
    // Nothing to do when the pipe is full: a quit is already on its way.
    [[maybe_unused]] const ssize_t aWritten = ::write(THE_PIPE[0], &aByte, 1);
    errno = aSavedErrno;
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
  if (::sigaction(SIGINT, &anAction, &myOldInt) != 0)
  {
    ::close(THE_PIPE[0]);
    ::close(THE_PIPE[1]);
    THE_PIPE[0] = THE_PIPE[1] = -1;
    return;
  }
  if (::sigaction(SIGTERM, &anAction, &myOldTerm) != 0)
  {
    ::sigaction(SIGINT, &myOldInt, nullptr);
    ::close(THE_PIPE[0]);
    ::close(THE_PIPE[1]);
    THE_PIPE[0] = THE_PIPE[1] = -1;
    return;
  }

  myNotifier = new QSocketNotifier(THE_PIPE[1], QSocketNotifier::Read, this);
  connect(myNotifier, &QSocketNotifier::activated, this, &SignalQuitter::onSignal);
}

SignalQuitter::~SignalQuitter()
{
  if (myNotifier == nullptr)
  {
    return;
  }
  ::sigaction(SIGINT, &myOldInt, nullptr);
  ::sigaction(SIGTERM, &myOldTerm, nullptr);
  delete myNotifier;
  myNotifier = nullptr;
  ::close(THE_PIPE[0]);
  ::close(THE_PIPE[1]);
  THE_PIPE[0] = THE_PIPE[1] = -1;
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
