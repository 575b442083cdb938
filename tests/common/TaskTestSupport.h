#ifndef VMX_TESTS_COMMON_TASKTESTSUPPORT_H
#define VMX_TESTS_COMMON_TASKTESTSUPPORT_H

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

  //! Message printer that keeps every message; thread-safe.
  class RecordingPrinter : public Message_Printer
  {
    DEFINE_STANDARD_RTTI_INLINE(RecordingPrinter, Message_Printer)
  public:
    RecordingPrinter() { SetTraceLevel(Message_Trace); }

    std::vector<std::pair<std::string, Message_Gravity>> Messages() const;

    //! Texts of the messages of one gravity, in order.
    std::vector<std::string> Texts(Message_Gravity theGravity) const;

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override;

  private:
    mutable std::mutex myMutex;
    mutable std::vector<std::pair<std::string, Message_Gravity>> myMessages;
  };

  //! Adds a recording printer to OCCT's default messenger for its lifetime.
  class ScopedPrinter
  {
  public:
    ScopedPrinter();
    ~ScopedPrinter();
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;
    const RecordingPrinter& operator*() const { return *myPrinter; }
    const RecordingPrinter* operator->() const { return myPrinter.get(); }

  private:
    Handle(RecordingPrinter) myPrinter;
  };

  //! One-shot gate between threads.
  class Latch
  {
  public:
    void Open();
    bool IsOpen() const;
    //! Returns false on time-out.
    bool Wait(int theTimeoutMs = 5000) const;

  private:
    mutable std::mutex myMutex;
    mutable std::condition_variable myCond;
    bool myIsOpen = false;
  };
}

#endif
