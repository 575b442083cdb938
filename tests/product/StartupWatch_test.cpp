#include "product/StartupWatch.h"

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

// What ends a start, and in which words: Qt's and the libraries' own signs
// of a start that cannot go on, told as the critical error.
TEST(StartupWatch, MessagesThatEndTheStart)
{
  const std::string aMemory = "std::bad_alloc : std::bad_alloc";
  const struct
  {
    QtMsgType type;
    const char* message;
    std::string failure;
  } aCases[] = {
    {QtCriticalMsg, "QThread::start: Thread creation error (Resource temporarily unavailable)", aMemory},
    {QtFatalMsg, "Failed to create OpenGL context for format QSurfaceFormat(version 4.5)",
     "Failed to create OpenGL context for format QSurfaceFormat(version 4.5)"},
    {QtFatalMsg, "", "Qt fatal error"},
    // Qt goes on after these.
    {QtWarningMsg, "QQmlComponent: Component destroyed while completion pending", ""},
    {QtCriticalMsg, "QSocketNotifier: Invalid socket specified", ""},
    {QtWarningMsg, "Thread creation error", ""},
  };
  for (const auto& aCase : aCases)
  {
    EXPECT_EQ(StartupWatch::StartFailure(aCase.type, QString::fromLatin1(aCase.message)).toStdString(), aCase.failure)
      << aCase.message;
  }
}

TEST(StartupWatch, ExceptionsThatReachTerminate)
{
  const std::string aMemory = "std::bad_alloc : std::bad_alloc";
  const struct
  {
    const char* name;
    std::exception_ptr error;
    std::string failure;
  } aCases[] = {
    {"TBB worker not started",
     std::make_exception_ptr(std::runtime_error("pthread_create has failed: Resource temporarily unavailable")),
     aMemory},
    {"thread not started", std::make_exception_ptr(std::system_error(EAGAIN, std::generic_category(), "thread")),
     aMemory},
    {"allocation", std::make_exception_ptr(std::bad_alloc()), aMemory},
    {"other exception", std::make_exception_ptr(std::logic_error("a bug")), "std::logic_error : a bug"},
    {"terminate without exception", std::exception_ptr(), "Unknown exception"},
  };
  for (const auto& aCase : aCases)
  {
    EXPECT_EQ(StartupWatch::TerminateFailure(aCase.error).toStdString(), aCase.failure) << aCase.name;
  }
}
