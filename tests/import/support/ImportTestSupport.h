#ifndef VMX_TESTS_IMPORT_IMPORTTESTSUPPORT_H
#define VMX_TESTS_IMPORT_IMPORTTESTSUPPORT_H

// Shared helpers of the import tests: a message recorder on the default
// messenger, a progress indicator that can break, temporary folders and
// documents.

#include "document/CadDocument.h"
#include "import/FileFormat.h"

#include <Message_Gravity.hxx>
#include <Message_Printer.hxx>
#include <Message_ProgressIndicator.hxx>
#include <TCollection_AsciiString.hxx>

#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace ImportTest
{

  //! Records every message sent to it (all gravities, trace included).
  class RecordingPrinter : public Message_Printer
  {
    DEFINE_STANDARD_RTTI_INLINE(RecordingPrinter, Message_Printer)
  public:
    struct Record
    {
      std::string Text;
      Message_Gravity Gravity;
    };

    RecordingPrinter();

    std::vector<Record> Records() const;
    void Clear();

    //! Number of messages of that gravity.
    int Count(Message_Gravity theGravity) const;
    //! True when some message of that gravity equals theText exactly.
    bool Has(Message_Gravity theGravity, const std::string& theText) const;
    //! True when some message of that gravity contains theText.
    bool HasSubstring(Message_Gravity theGravity, const std::string& theText) const;
    //! All texts of that gravity, one per line (for failure output).
    std::string Dump() const;

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override;

  private:
    mutable std::mutex myMutex;
    mutable std::vector<Record> myRecords;
  };

  //! Installs a RecordingPrinter on the default messenger for its lifetime.
  class ScopedRecorder
  {
  public:
    ScopedRecorder();
    ~ScopedRecorder();
    ScopedRecorder(const ScopedRecorder&) = delete;
    ScopedRecorder& operator=(const ScopedRecorder&) = delete;

    RecordingPrinter& operator*() const { return *myPrinter; }
    RecordingPrinter* operator->() const { return myPrinter.get(); }

  private:
    Handle(RecordingPrinter) myPrinter;
  };

  //! A progress indicator whose break flag the test sets; it can also raise
  //! the break by itself once a given number of updates were shown.
  class TestProgressIndicator : public Message_ProgressIndicator
  {
    DEFINE_STANDARD_RTTI_INLINE(TestProgressIndicator, Message_ProgressIndicator)
  public:
    std::atomic<bool> ToBreak{false};
    std::atomic<int> NbShows{0};
    //! When not negative, the break is raised after that many Show() calls.
    std::atomic<int> BreakAfterShows{-1};
    //! When positive, the break is raised once the position reaches it.
    std::atomic<double> BreakAtPosition{-1.0};
    //! The position at the last Show(); another thread may watch it.
    std::atomic<double> LastPosition{0.0};

    //! The position at every Show(), in order.
    std::vector<double> Positions() const;

  protected:
    Standard_Boolean UserBreak() override { return ToBreak.load(); }
    void Show(const Message_ProgressScope& theScope, const Standard_Boolean theToForce) override;

  private:
    mutable std::mutex myMutex;
    std::vector<double> myPositions;
  };

  //! A fresh folder under the system's temporary folder, removed with all its
  //! content on destruction.
  class TempDir
  {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return myPath; }
    //! Path of a name inside the folder.
    std::string operator/(const std::string& theName) const { return myPath + "/" + theName; }
    //! Writes the bytes into the named file (creating sub-folders) and returns its path.
    std::string Write(const std::string& theName, const std::string& theBytes) const;
    //! Creates a sub-folder (and its parents) and returns its path.
    std::string MakeDir(const std::string& theName) const;

  private:
    std::string myPath;
  };

  //! Runs theRead on another thread and waits up to 10 s for it. When it is
  //! still blocked (in an open or read of theFifo), releases it by opening the
  //! FIFO's other end, waits for it to end and returns false: a regression
  //! then fails instead of hanging the test program.
  bool RunsWithoutBlocking(const std::function<void()>& theRead, const std::string& theFifo);

  //! A new document on a new XCAF application.
  Handle(CadDocument) NewDocument();

  //! Value of a metadata entry, or "<missing>".
  std::string Metadata(const Handle(CadDocument)& theDoc, const char* theKey);

  //! The whole content of a file.
  std::string ReadFile(const std::string& thePath);

  //! theSize bytes of a fixed pseudo-random sequence chosen by theSeed.
  std::string RandomBytes(size_t theSize, unsigned theSeed);

} // namespace ImportTest

//! Test output shows format names.
inline void PrintTo(FileFormat theFormat, std::ostream* theStream) { *theStream << FileFormat_Name(theFormat); }

#endif
