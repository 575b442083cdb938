#include "product/StartupWatch.h"

#include "meshprs/MemoryHeadroom.h"
#include "meshprs/OutOfMemoryError.h"
#include "product/ViewerStartup.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include <unistd.h>

namespace
{
  QtMessageHandler THE_PREVIOUS = nullptr;
  std::atomic<bool> THE_IS_INSTALLED{false};
  std::atomic<bool> THE_IS_WATCHING{false};

  //! Says so on standard error and ends the process: whatever Qt would do
  //! next (wait for the thread, abort) is never done.
  [[noreturn]] void endStart(const QString& theError)
  {
    try
    {
      std::fprintf(stderr, "%s\n", ViewerStartup::CriticalLogText(theError).toUtf8().constData());
    }
    catch (...)
    {
      // Not even the text could be made: the plain words.
      std::fputs("Application will exit. Critical error occurred: std::bad_alloc\n", stderr);
    }
    std::fflush(nullptr);
    ::_exit(1);
  }

  std::terminate_handler THE_PREVIOUS_TERMINATE = nullptr;

  //! A library's thread that cannot start its own next thread throws where
  //! nothing catches (TBB's workers): while the program starts, that is
  //! memory running out like any other.
  [[noreturn]] void watchTerminate()
  {
    if (THE_IS_WATCHING.load())
    {
      QString aFailure;
      try
      {
        aFailure = StartupWatch::TerminateFailure(std::current_exception());
      }
      catch (...)
      {
        aFailure = QStringLiteral("std::bad_alloc");
      }
      endStart(aFailure);
    }
    if (THE_PREVIOUS_TERMINATE != nullptr)
    {
      THE_PREVIOUS_TERMINATE();
    }
    std::abort();
  }

  void watchMessage(QtMsgType theType, const QMessageLogContext& theContext, const QString& theMessage)
  {
    if (THE_PREVIOUS != nullptr)
    {
      THE_PREVIOUS(theType, theContext, theMessage);
    }
    if (!THE_IS_WATCHING.load())
    {
      return;
    }
    QString aFailure;
    try
    {
      aFailure = StartupWatch::StartFailure(theType, theMessage);
    }
    catch (...)
    {
      // No memory even to tell a thread error from others: the start cannot go on.
      endStart(QStringLiteral("std::bad_alloc"));
    }
    if (!aFailure.isEmpty())
    {
      endStart(aFailure);
    }
  }
}

bool StartupWatch::HasRoomToStart() { return MemoryHeadroom::IsAvailable(THE_START_ROOM); }

void StartupWatch::Install()
{
  if (THE_IS_INSTALLED.exchange(true))
  {
    return;
  }
  THE_PREVIOUS = qInstallMessageHandler(&watchMessage);
  THE_PREVIOUS_TERMINATE = std::set_terminate(&watchTerminate);
  THE_IS_WATCHING = true;
}

void StartupWatch::SetWatching(bool theIsWatching) { THE_IS_WATCHING = theIsWatching; }

QString StartupWatch::StartFailure(QtMsgType theType, const QString& theMessage)
{
  if (theType == QtFatalMsg)
  {
    return theMessage.isEmpty() ? QStringLiteral("Qt fatal error") : theMessage;
  }
  // QThread::start's words when pthread_create fails.
  if (theType == QtCriticalMsg && theMessage.contains(QLatin1String("Thread creation error")))
  {
    return ViewerStartup::ExceptionText(std::bad_alloc());
  }
  return QString();
}

QString StartupWatch::TerminateFailure(const std::exception_ptr& theError)
{
  if (OutOfMemoryError::Is(theError))
  {
    return ViewerStartup::ExceptionText(std::bad_alloc());
  }
  if (theError)
  {
    try
    {
      std::rethrow_exception(theError);
    }
    catch (const std::exception& theException)
    {
      return ViewerStartup::ExceptionText(theException);
    }
    catch (...)
    {
    }
  }
  return QStringLiteral("Unknown exception");
}
