#include "services/MailClient.h"

#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>

MailClient::MailClient(QObject* theParent)
: QObject(theParent)
{
}

MailClient::~MailClient()
{
  if (myProcess != nullptr && myProcess->state() != QProcess::NotRunning)
  {
    // QProcess kills its program when it is destroyed; the client the user
    // is writing in must survive us. Let the process object go with its
    // program instead, on this thread's event loop.
    myProcess->disconnect(this);
    myProcess->setParent(nullptr);
    QProcess* aProcess = myProcess;
    connect(aProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), aProcess, &QObject::deleteLater);
    connect(aProcess, &QProcess::errorOccurred, aProcess, &QObject::deleteLater);
  }
}

QString MailClient::DefaultProgram() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }

QStringList MailClient::Arguments(const QString& theSubject, const QString& theFile)
{
  return QStringList() << QStringLiteral("--subject") << theSubject << QStringLiteral("--attach") << theFile;
}

bool MailClient::isRunning() const { return myProcess != nullptr && myProcess->state() != QProcess::NotRunning; }

void MailClient::send(const QString& theSubject, const QString& theFile, const QString& theProgram)
{
  if (myIsSent)
  {
    return;
  }
  myIsSent = true;

  const QString aProgram = theProgram.isEmpty() ? DefaultProgram() : theProgram;
  if (aProgram.isEmpty())
  {
    // The notice follows from the event loop, as for a started program.
    QMetaObject::invokeMethod(
      this, [this]() { finish(Result_Unavailable); }, Qt::QueuedConnection);
    return;
  }

  myProcess = new QProcess(this);
  // The client may read a terminal or print; nothing of it concerns us.
  myProcess->setProcessChannelMode(QProcess::ForwardedChannels);
  myProcess->setInputChannelMode(QProcess::ForwardedInputChannel);
  connect(myProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
          [this](int theCode, QProcess::ExitStatus theStatus)
          { finish(theStatus == QProcess::CrashExit ? int(Result_Crashed) : theCode); });
  connect(myProcess, &QProcess::errorOccurred, this,
          [this](QProcess::ProcessError theError)
          {
            // A crash and a failed start are told here; only the failed start
            // is not followed by finished().
            if (theError == QProcess::FailedToStart)
            {
              finish(Result_Unavailable);
            }
          });
  myProcess->start(aProgram, Arguments(theSubject, theFile));
}

void MailClient::finish(int theResult)
{
  if (myIsFinished)
  {
    return;
  }
  myIsFinished = true;
  emit finished(theResult);
}
