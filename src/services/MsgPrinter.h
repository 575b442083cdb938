#ifndef VMX_SERVICES_MSGPRINTER_H
#define VMX_SERVICES_MSGPRINTER_H

#include <Message_PrinterOStream.hxx>

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// Carries the log printer's messages to QML: failures for the error dialog,
// pop-up information for the information box.
class MsgPrinterConnector : public QObject
{
  Q_OBJECT
public:
  explicit MsgPrinterConnector(QObject* theParent = nullptr);

signals:
  void errorMessagePushed(QString theMsg);
  void infoMessagePushed(QString theMsg);
};

class MsgPrinter;
DEFINE_STANDARD_HANDLE(MsgPrinter, Message_PrinterOStream)

// The printer that the application adds to OCCT's default messenger: writes
// each message at or above the trace level as one line of the per-process log
// file, and pushes failures and pop-up messages to QML through its connector.
// The write switch governs the file only: the user sees failures and pop-ups
// whether or not the log is kept. With the switch off at destruction the log
// file is removed.
class MsgPrinter : public Message_PrinterOStream
{
  DEFINE_STANDARD_RTTIEXT(MsgPrinter, Message_PrinterOStream)
public:
  // Gravity of messages meant only as an information pop-up: never written
  // to the log, whatever the trace level. OCCT's enumeration has no fixed
  // underlying type, so only 0..7 are values of it; the pop-up takes 7, the
  // last of them, above every gravity OCCT names.
  static Message_Gravity PopupGravity();
  static bool IsPopupGravity(Message_Gravity theGravity) { return int(theGravity) == int(PopupGravity()); }

  // Opens (rewrites) the log file at StorageData::logFilePath().
  MsgPrinter();

  // Opens (rewrites) the log file at the given path; an unopenable path falls
  // back to standard output, and such a file is never removed.
  explicit MsgPrinter(const std::string& theFilePath);

  // Closes the log; removes it when the write switch is off.
  ~MsgPrinter() override;

  bool ToWriteLogFile() const { return myToWriteLogFile; }
  void SetToWriteLogFile(bool theToWrite) { myToWriteLogFile = theToWrite; }

  MsgPrinterConnector* Connector() const { return &myConnector; }

  // The path given at construction.
  const std::string& FilePath() const { return myFilePath; }

  // Sets the trace level of every printer of the default messenger: trace when
  // verbose, info otherwise.
  static void SetVerbose(bool theIsVerbose);

  // The last printer of the default messenger whose type is exactly MsgPrinter.
  static Handle(MsgPrinter) Find();

  // While it lives, failures sent on the thread that made it reach the error
  // box as its function gives them back, or not at all when it gives an empty
  // text; the log keeps them as sent. A task uses it to keep technical texts
  // from other code (OCCT's own fail messages) out of the user's box. The
  // innermost of nested ones applies.
  class ScopedFailRewrite
  {
  public:
    typedef std::function<TCollection_AsciiString(const TCollection_AsciiString&)> Rewrite;
    explicit ScopedFailRewrite(const Rewrite& theRewrite);
    ~ScopedFailRewrite();
    ScopedFailRewrite(const ScopedFailRewrite&) = delete;
    ScopedFailRewrite& operator=(const ScopedFailRewrite&) = delete;

  private:
    friend class MsgPrinter;
    Rewrite myRewrite;
    ScopedFailRewrite* myOuter;
  };

  // Every entry of the messenger reaches one funnel: each message is written
  // and pushed once, and pop-up messages are not dropped by the base's
  // trace-level filter.
  void Send(const TCollection_ExtendedString& theString, const Message_Gravity theGravity) const override;
  void Send(const Standard_CString theString, const Message_Gravity theGravity) const override;
  void Send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override;
  void SendStringStream(const Standard_SStream& theStream, const Message_Gravity theGravity) const override;
  void SendObject(const Handle(Standard_Transient)& theObject, const Message_Gravity theGravity) const override;

protected:
  void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override;

private:
  std::string myFilePath;
  bool myIsOwnFile = false;
  std::atomic<bool> myToWriteLogFile{true};
  mutable std::mutex myFileMutex;
  mutable MsgPrinterConnector myConnector;
};

#endif
