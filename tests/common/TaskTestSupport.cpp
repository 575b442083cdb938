#include "common/TaskTestSupport.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRecursiveMutex>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace TaskTestSupport
{
  namespace
  {
    QtMessageHandler THE_PREVIOUS_HANDLER = nullptr;

    void failOnUnqueuableArguments(QtMsgType theType, const QMessageLogContext& theContext, const QString& theMessage)
    {
      if (theMessage.contains("Cannot queue arguments"))
      {
        ADD_FAILURE() << theMessage.toStdString();
      }
      if (THE_PREVIOUS_HANDLER != nullptr)
      {
        THE_PREVIOUS_HANDLER(theType, theContext, theMessage);
      }
    }

    bool pollUntil(const std::function<bool()>& theCondition, int theTimeoutMs, bool theToProcessEvents,
                   bool theIsUnderLoad = false)
    {
      QElapsedTimer aClock;
      aClock.start();
      while (!theCondition())
      {
        // The load is read only once the plain limit has passed.
        if (aClock.elapsed() > theTimeoutMs && (!theIsUnderLoad || aClock.elapsed() > TestWaits::LoadMs(theTimeoutMs)))
        {
          return false;
        }
        if (theToProcessEvents)
        {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QThread::msleep(1);
      }
      return true;
    }
  }

  QCoreApplication& App()
  {
    static const bool THE_HANDLER_SET = []
    {
      THE_PREVIOUS_HANDLER = qInstallMessageHandler(failOnUnqueuableArguments);
      return true;
    }();
    (void)THE_HANDLER_SET;
    if (QCoreApplication* anApp = QCoreApplication::instance())
    {
      return *anApp;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int THE_ARGC = 1;
    static char THE_ARG0[] = "services_tests";
    static char* THE_ARGV[] = {THE_ARG0, nullptr};
    // kept to the end of the process: destroying it during static destruction is unsafe
    return *new QGuiApplication(THE_ARGC, THE_ARGV);
  }

  bool SpinUntil(const std::function<bool()>& theCondition, int theTimeoutMs)
  {
    return pollUntil(theCondition, theTimeoutMs, true);
  }

  bool WaitUntil(const std::function<bool()>& theCondition, int theTimeoutMs)
  {
    return pollUntil(theCondition, theTimeoutMs, false);
  }

  bool SpinUntilUnderLoad(const std::function<bool()>& theCondition, int theBaseMs)
  {
    return pollUntil(theCondition, theBaseMs, true, true);
  }

  bool WaitUntilUnderLoad(const std::function<bool()>& theCondition, int theBaseMs)
  {
    return pollUntil(theCondition, theBaseMs, false, true);
  }

  bool IsFreeForOtherThreads(QRecursiveMutex& theMutex)
  {
    bool isFree = false;
    std::thread aProbe(
      [&]
      {
        isFree = theMutex.tryLock();
        if (isFree)
        {
          theMutex.unlock();
        }
      });
    aProbe.join();
    return isFree;
  }

  void Latch::Open()
  {
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      myIsOpen = true;
    }
    myCond.notify_all();
  }

  bool Latch::IsOpen() const
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    return myIsOpen;
  }

  bool Latch::Wait(int theTimeoutMs) const
  {
    std::unique_lock<std::mutex> aLock(myMutex);
    return myCond.wait_for(aLock, std::chrono::milliseconds(theTimeoutMs), [this] { return myIsOpen; });
  }
}
