#ifndef VMX_TESTS_COMMON_TASKTESTSUPPORT_H
#define VMX_TESTS_COMMON_TASKTESTSUPPORT_H

#include "common/RecordingPrinter.h"
#include "common/TestWaits.h"

#include <Message_Gravity.hxx>
#include <Message_Printer.hxx>
#include <TCollection_AsciiString.hxx>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class QCoreApplication;
class QRecursiveMutex;

namespace TaskTestSupport
{
  //! The process's application object, created on first use (a QGuiApplication
  //! on the offscreen platform, so that it runs without X). A Qt warning
  //! "Cannot queue arguments" fails the running test.
  QCoreApplication& App();

  //! Processes events until the condition holds or the time-out passes.
  bool SpinUntil(const std::function<bool()>& theCondition, int theTimeoutMs = 5000);

  //! Waits, without processing events, until the condition holds or the time-out passes.
  bool WaitUntil(const std::function<bool()>& theCondition, int theTimeoutMs = 5000);

  //! SpinUntil and WaitUntil for work that competes for the processors (a
  //! program's start, a model read): the limit is TestWaits::LoadMs(theBaseMs),
  //! read again whenever the wait reaches it, so that a load rising during
  //! the wait (the one-minute load lags behind) stretches it too.
  bool SpinUntilUnderLoad(const std::function<bool()>& theCondition, int theBaseMs);
  bool WaitUntilUnderLoad(const std::function<bool()>& theCondition, int theBaseMs);

  using TestKit::RecordingPrinter;
  using TestKit::ScopedPrinter;

  //! Whether a thread other than the calling one can take theMutex now (a
  //! recursive mutex lets its owning thread in anyway).
  bool IsFreeForOtherThreads(QRecursiveMutex& theMutex);

  //! One-shot gate between threads.
  class Latch
  {
  public:
    void Open();
    bool IsOpen() const;
    //! Returns false on time-out.
    bool Wait(int theTimeoutMs = TestWaits::Ms(5000)) const;

  private:
    mutable std::mutex myMutex;
    mutable std::condition_variable myCond;
    bool myIsOpen = false;
  };
}

#endif
