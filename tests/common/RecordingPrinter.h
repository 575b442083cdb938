#ifndef VMX_TESTS_COMMON_RECORDINGPRINTER_H
#define VMX_TESTS_COMMON_RECORDINGPRINTER_H

// Header-only, so that test programs which do not link the kit can use it.

#include <Message.hxx>
#include <Message_Gravity.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <TCollection_AsciiString.hxx>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace TestKit
{
  //! Message printer that keeps every message; thread-safe.
  class RecordingPrinter : public Message_Printer
  {
    DEFINE_STANDARD_RTTI_INLINE(RecordingPrinter, Message_Printer)
  public:
    RecordingPrinter() { SetTraceLevel(Message_Trace); }

    std::vector<std::pair<std::string, Message_Gravity>> Messages() const
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      return myMessages;
    }

    //! Texts of the messages of one gravity, in order.
    std::vector<std::string> Texts(Message_Gravity theGravity) const
    {
      std::vector<std::string> aTexts;
      for (const auto& aMessage : Messages())
      {
        if (aMessage.second == theGravity)
        {
          aTexts.push_back(aMessage.first);
        }
      }
      return aTexts;
    }

    //! Texts of every message, in order.
    std::vector<std::string> AllTexts() const
    {
      std::vector<std::string> aTexts;
      for (const auto& aMessage : Messages())
      {
        aTexts.push_back(aMessage.first);
      }
      return aTexts;
    }

    void Clear()
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      myMessages.clear();
    }

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      myMessages.emplace_back(theString.ToCString(), theGravity);
    }

  private:
    mutable std::mutex myMutex;
    mutable std::vector<std::pair<std::string, Message_Gravity>> myMessages;
  };

  //! Adds a recording printer to OCCT's default messenger for its lifetime.
  class ScopedPrinter
  {
  public:
    ScopedPrinter()
    : myPrinter(new RecordingPrinter())
    {
      Message::DefaultMessenger()->AddPrinter(myPrinter);
    }
    ~ScopedPrinter() { Message::DefaultMessenger()->RemovePrinter(myPrinter); }
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;
    const RecordingPrinter& operator*() const { return *myPrinter; }
    const RecordingPrinter* operator->() const { return myPrinter.get(); }

  private:
    Handle(RecordingPrinter) myPrinter;
  };
}

#endif
