#ifndef VMX_SERVICES_MAILCLIENT_H
#define VMX_SERVICES_MAILCLIENT_H

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

//! Hands one new message with one attachment to the desktop's e-mail client
//! through the "xdg-email" program, without waiting for it: the program may
//! run the client itself until the user closes it. Results are the program's
//! exit codes, plus two of our own for a program that never ran or crashed.
//! Lives on one thread: every call and the notice happen there.
class MailClient : public QObject
{
  Q_OBJECT
public:
  //! Exit codes of xdg-email 1.1.3, and ours below zero.
  enum Result
  {
    Result_Crashed = -2,     //!< the program ended by a signal
    Result_Unavailable = -1, //!< no program to run, or it could not be started
    Result_Done = 0,         //!< the client took the message (sent and cancelled are alike)
    Result_Syntax = 1,
    Result_FileMissing = 2,
    Result_NoClient = 3,
    Result_ClientFailed = 4,
    Result_FileUnreadable = 5
  };
  Q_ENUM(Result)

  explicit MailClient(QObject* theParent = nullptr);

  //! Leaves a running program alone: it is neither waited for nor killed.
  ~MailClient() override;

  //! Absolute path of "xdg-email" found in PATH; empty when it is not installed.
  static QString DefaultProgram();

  //! The program's arguments: the subject and the attachment as given (one
  //! argument each, never through a shell).
  static QStringList Arguments(const QString& theSubject, const QString& theFile);

  //! Starts theProgram (DefaultProgram() when empty) for a message with
  //! theSubject and theFile attached. finished() follows exactly once, also
  //! when nothing could be started (then from the event loop, not from here).
  //! Only the first call does anything.
  void send(const QString& theSubject, const QString& theFile, const QString& theProgram = QString());

  //! The program has been started and has not ended.
  bool isRunning() const;

signals:
  //! The program ended; theResult is its exit code or a Result below zero.
  void finished(int theResult);

private:
  void finish(int theResult);

private:
  QProcess* myProcess = nullptr; //!< owned while it runs; this object's thread only
  bool myIsSent = false;         //!< this object's thread only
  bool myIsFinished = false;     //!< this object's thread only
};

#endif
