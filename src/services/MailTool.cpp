#include "services/MailTool.h"

#include "services/MailClient.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QFileInfo>
#include <QThread>

MailTool::MailTool(const QString& theFile, QObject* theParent)
: QObject(theParent),
  myFile(theFile)
{
  if (theParent != nullptr)
  {
    // Objects with a parent cannot change threads.
    return;
  }
  myThread = new QThread();
  myThread->setObjectName(QStringLiteral("MailTool"));
  connect(myThread, &QThread::started, this, &MailTool::onStarted);
  // The thread object itself lives on the creating thread and is deleted
  // there once its thread has ended, whoever ended it.
  connect(myThread, &QThread::finished, myThread, &QObject::deleteLater);
  moveToThread(myThread);
}

MailTool::~MailTool()
{
  if (myThread == nullptr)
  {
    return;
  }
  if (!myIsStarted)
  {
    // Never ran: nothing else knows the thread.
    delete myThread;
    return;
  }

  if (myClient != nullptr && myClient->isRunning())
  {
    // The client outlives the tool; the thread ends when it does.
    myClient->disconnect(this);
    myClient->setParent(nullptr);
    QThread* aThread = myThread;
    connect(myClient, &MailClient::finished, myClient, &QObject::deleteLater);
    connect(myClient, &QObject::destroyed, aThread, &QThread::quit, Qt::DirectConnection);
    return;
  }
  myThread->quit();
}

void MailTool::start()
{
  if (myIsStarted)
  {
    return;
  }
  myIsStarted = true;
  if (myThread != nullptr)
  {
    myThread->start(QThread::InheritPriority);
    return;
  }
  // A tool with a parent runs on its parent's thread, from the event loop.
  QMetaObject::invokeMethod(this, &MailTool::onStarted, Qt::QueuedConnection);
}

void MailTool::onStarted()
{
  if (myClient != nullptr)
  {
    return;
  }
  myClient = new MailClient(this);
  connect(myClient, &MailClient::finished, this, &MailTool::onClientFinished);
  if (myFile.isEmpty())
  {
    // No file to name: xdg-email would take the empty argument as a syntax error.
    onClientFinished(MailClient::Result_FileMissing);
    return;
  }
  // The program gets the absolute path unchanged; it reports what it cannot read.
  myClient->send(QString::fromLatin1(Subject()), QFileInfo(myFile).absoluteFilePath(), myProgram);
}

void MailTool::onClientFinished(int theResult)
{
  const QString aText = FailText(theResult, myFile);
  if (!aText.isEmpty())
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString(aText.toUtf8().constData()), Message_Fail);
  }
  emit finished();
}

QString MailTool::FailText(int theResult, const QString& theFile)
{
  switch (theResult)
  {
  case MailClient::Result_Done:
    return QString();
  case MailClient::Result_FileMissing:
  case MailClient::Result_FileUnreadable:
    return QStringLiteral("Error: Broken file attachment '") + theFile + QStringLiteral("'!");
  case MailClient::Result_NoClient:
    return QStringLiteral("Error: No e-mail client is available on the system!");
  case MailClient::Result_Unavailable:
    return QStringLiteral("Error: xdg-email is unavailable on the system!");
  default:
    return QStringLiteral("Error: xdg-email error #") + QString::number(theResult) + QStringLiteral("!");
  }
}
