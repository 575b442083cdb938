#ifndef VMX_SERVICES_MAILTOOL_H
#define VMX_SERVICES_MAILTOOL_H

#include <QObject>
#include <QString>

class MailClient;
class QThread;

//! Sends one file as the attachment of a new message "Send file from
//! Corvisto" through the desktop's e-mail client (MailClient), from a thread
//! of its own, so that the user interface never waits for the client.
//! Failures go to OCCT's default messenger at Fail; finished() follows every
//! request exactly once.
//!
//! A tool without parent lives in its own thread once constructed: after
//! start() delete it with deleteLater() (it is then deleted on its thread).
//! Deleting it never waits for the client and never ends it: a client still
//! open keeps the thread until it closes, then the thread goes too.
class MailTool : public QObject
{
  Q_OBJECT
public:
  //! The subject of every message.
  static const char* Subject() { return "Send file from Corvisto"; }

  //! theFile as the caller gives it; no parent: the tool moves to its own
  //! thread (with a parent it stays in the parent's thread).
  explicit MailTool(const QString& theFile, QObject* theParent = nullptr);

  ~MailTool() override;

  //! The program that hands the message over; empty (the default) for
  //! "xdg-email" from PATH. Before start() only.
  void setProgram(const QString& theProgram) { myProgram = theProgram; }

  const QString& file() const { return myFile; }

  //! Starts the tool's thread; nothing without one or when already started.
  void start();

  //! The Fail text for a MailClient result about theFile; empty for success.
  static QString FailText(int theResult, const QString& theFile);

signals:
  //! The request has ended, reported or not.
  void finished();

public slots:
  //! Runs on the tool's thread: hands the message to the client program.
  void onStarted();

private slots:
  void onClientFinished(int theResult);

private:
  QString myFile;                 //!< constant after construction
  QString myProgram;              //!< written before start(), read on the tool's thread after
  QThread* myThread = nullptr;    //!< owned; goes by itself once it has ended after start()
  MailClient* myClient = nullptr; //!< child; made and used on the tool's thread
  bool myIsStarted = false;       //!< GUI thread writes in start(); read by the destructor after
};

#endif
