#include "product/UpdateCheck.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

namespace
{
  const char* const THE_KEY_CHECK = "CheckForUpdate";
  const char* const THE_KEY_COUNT = "AppLaunchCount";
  const char* const THE_KEY_DATE = "LastDateLaunch";
  const char* const THE_KEY_SERVER = "UpdateServer";

  //! A reply still being received after this long is abandoned: a server
  //! that never answers must not keep a request for ever.
  const int THE_TRANSFER_TIMEOUT_MS = 30000;

  const char* kindName(UpdateCheck::Kind theKind)
  {
    switch (theKind)
    {
    case UpdateCheck::Kind_Auto:
      return "auto";
    case UpdateCheck::Kind_Model:
      return "model";
    case UpdateCheck::Kind_Manual:
      break;
    }
    return "manual";
  }

  //! The wait cursor exists only with a GUI application.
  bool hasCursor() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
}

UpdateCheck::UpdateCheck(const QString& theSettingsPath, QObject* theParent)
: QObject(theParent),
  mySettings(new QSettings(theSettingsPath, QSettings::IniFormat, this)),
  myToday([]() { return QDate::currentDate(); })
{
  QString aServer = mySettings->value(THE_KEY_SERVER).toString().trimmed();
  while (aServer.endsWith('/'))
  {
    aServer.chop(1);
  }
  if (!aServer.isEmpty())
  {
    myUrlPrefix = aServer + "/AvailableSoftware_xml?VmxViewer_version=" + getKisoVersion();
  }
  ParseVersion(getKisoVersion(), myOwnVersion);
  readSettings();
}

QNetworkAccessManager* UpdateCheck::network()
{
  // Not made at start: making it loads the network and bearer plug-ins and
  // connects to the system's message buses, which only a request needs.
  if (myNetwork == nullptr)
  {
    myNetwork = new QNetworkAccessManager(this);
    connect(myNetwork, &QNetworkAccessManager::finished, this, &UpdateCheck::onUpdateServerReply);
  }
  return myNetwork;
}

UpdateCheck::~UpdateCheck()
{
  for (Request& aRequest : myRequests)
  {
    endRequest(aRequest);
  }
  myRequests.clear();
}

QString UpdateCheck::DefaultSettingsPath()
{
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "Velmora", "VmxViewer").fileName();
}

QString UpdateCheck::getKisoVersion() { return QStringLiteral("0.7.1"); }

void UpdateCheck::readSettings()
{
  if (mySettings->value(THE_KEY_CHECK).toString() != QLatin1String("true"))
  {
    myIsEnabled = false;
    myLaunchCount = 0;
    myLastLaunchDate.clear();
    return;
  }
  myIsEnabled = true;
  myLaunchCount = mySettings->value(THE_KEY_COUNT).toInt();
  myLastLaunchDate = mySettings->value(THE_KEY_DATE).toString();
}

void UpdateCheck::setModelOnCommandLine(bool theIsModel)
{
  if (myIsEnabled)
  {
    sendRequest(theIsModel ? Kind_Model : Kind_Auto);
  }
}

void UpdateCheck::setCheckForUpdate(bool theToCheck)
{
  const bool isChanged = myIsEnabled != theToCheck;
  myIsEnabled = theToCheck;
  mySettings->setValue(THE_KEY_CHECK, theToCheck);
  mySettings->sync();
  if (isChanged)
  {
    emit checkForUpdateChanged();
  }
  if (theToCheck)
  {
    readSettings();
    sendRequest(Kind_Manual);
  }
}

QString UpdateCheck::getUpdatedVersionMessage(bool theToContactServer)
{
  if (theToContactServer)
  {
    sendRequest(Kind_Manual);
  }
  switch (myState)
  {
  case State_Pending:
    return tr("Contacting the server, please wait...");
  case State_Answered:
    if (IsNewer(myServerVersion, myOwnVersion))
    {
      return tr("New version available: ")
             + QString("%1.%2.%3").arg(myServerVersion[0]).arg(myServerVersion[1]).arg(myServerVersion[2]);
    }
    return tr("Software is up-to-date");
  case State_Failed:
    return myErrorKind == ErrorKind_NoVersion ? tr("Unable to retrieve the application version from the update server!")
                                              : tr("Unable to reach the update server!");
  default:
    return QString();
  }
}

void UpdateCheck::sendRequest(Kind theKind)
{
  if (myUrlPrefix.isEmpty())
  {
    // No server configured: nothing leaves the machine.
    log("Update server request: no update server is configured");
    myState = State_Failed;
    myErrorKind = ErrorKind_NoReply;
    emit updateServerAnswer();
    return;
  }

  QString aQuery = QStringLiteral("&invoke=") + kindName(theKind);
  if (theKind != Kind_Manual)
  {
    const QString aToday = myToday().toString(Qt::TextDate);
    if (aToday != myLastLaunchDate)
    {
      myLaunchCount = 0;
      myLastLaunchDate = aToday;
    }
    ++myLaunchCount;
    aQuery += "&count=" + QString::number(myLaunchCount);
    mySettings->setValue(THE_KEY_DATE, myLastLaunchDate);
    mySettings->setValue(THE_KEY_COUNT, myLaunchCount);
    mySettings->sync();
  }

  const QString anUrl = myUrlPrefix + aQuery;
  log("Update server request: " + anUrl);
  QNetworkRequest aNetRequest{QUrl(anUrl)};
  aNetRequest.setTransferTimeout(THE_TRANSFER_TIMEOUT_MS);
  const int anId = ++myLastId;
  Request& aRequest = myRequests[anId];
  aRequest.reply = network()->get(aNetRequest);
  aRequest.reply->setProperty("vmxUpdateRequest", anId);
  connect(aRequest.reply, &QNetworkReply::downloadProgress, this,
          [this, anId](qint64 theReceived, qint64 theTotal)
          {
            auto anIter = myRequests.find(anId);
            if (anIter != myRequests.end() && anIter->reply != nullptr && !anIter->isTooLarge
                && (theReceived > THE_MAX_REPLY_BYTES || theTotal > THE_MAX_REPLY_BYTES))
            {
              anIter->isTooLarge = true;
              anIter->reply->abort();
            }
          });

  myState = State_Pending;
  myErrorKind = ErrorKind_None;

  aRequest.timer = new QTimer(this);
  aRequest.timer->setSingleShot(true);
  // A coarse timer may end the wait 5 % early.
  aRequest.timer->setTimerType(Qt::PreciseTimer);
  connect(aRequest.timer, &QTimer::timeout, this, [this, anId]() { onRequestTimeout(anId); });
  aRequest.timer->start(myTimeoutMs);
  if (hasCursor())
  {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
}

void UpdateCheck::endRequest(Request& theRequest)
{
  if (theRequest.isEnded)
  {
    return;
  }
  theRequest.isEnded = true;
  theRequest.timer->stop();
  if (hasCursor())
  {
    QGuiApplication::restoreOverrideCursor();
  }
}

void UpdateCheck::dropRequest(int theId)
{
  auto anIter = myRequests.find(theId);
  if (anIter == myRequests.end())
  {
    return;
  }
  endRequest(*anIter);
  anIter->timer->deleteLater();
  myRequests.erase(anIter);
}

void UpdateCheck::onRequestTimeout(int theId)
{
  auto anIter = myRequests.find(theId);
  if (anIter == myRequests.end() || anIter->isEnded)
  {
    return;
  }
  onServerTimeoutTimerUpdate();
  endRequest(*anIter);
  if (anIter->reply == nullptr)
  {
    // Its reply came in error earlier: nothing more will arrive.
    dropRequest(theId);
  }
  // Else kept, so that a late reply is recognised as one.
}

void UpdateCheck::onServerTimeoutTimerUpdate()
{
  if (myState != State_Pending)
  {
    return;
  }
  myState = State_Failed;
  myErrorKind = ErrorKind_NoReply;
  emit updateServerAnswer();
}

void UpdateCheck::onUpdateServerReply(QNetworkReply* theReply)
{
  theReply->deleteLater();
  bool isOurs = false;
  const int anId = theReply->property("vmxUpdateRequest").toInt(&isOurs);
  auto anIter = myRequests.find(anId);
  if (!isOurs || anIter == myRequests.end() || anIter->reply != theReply)
  {
    return;
  }
  anIter->reply = nullptr;

  if (anIter->isEnded)
  {
    // Its time-out came first.
    log("Server reply in error state!");
    dropRequest(anId);
    return;
  }
  if (!anIter->isTooLarge && theReply->error() != QNetworkReply::NoError)
  {
    // No state change: the request's time-out ends it.
    log("Error from server: " + theReply->errorString());
    return;
  }

  // Each reply is read from zero: parts it leaves out are not the last reply's.
  myServerVersion = Version{{0, 0, 0}};
  const bool isTooLarge = anIter->isTooLarge || theReply->bytesAvailable() > THE_MAX_REPLY_BYTES;
  if (!isTooLarge && readVersion(theReply->readAll(), myServerVersion))
  {
    myState = State_Answered;
    myErrorKind = ErrorKind_None;
  }
  else
  {
    myServerVersion = Version{{0, 0, 0}};
    myState = State_Failed;
    myErrorKind = ErrorKind_NoVersion;
  }
  emit updateServerAnswer();
  dropRequest(anId);
}

bool UpdateCheck::readVersion(const QByteArray& theXml, Version& theVersion)
{
  bool isFound = false;
  QXmlStreamReader aReader(theXml);
  if (!aReader.readNextStartElement() || aReader.name() != QLatin1String("AvailableSoftware"))
  {
    return false;
  }
  // Every step reads at least one token, and a malformed document ends the
  // reader: the loop always ends.
  while (!aReader.atEnd())
  {
    if (!aReader.readNextStartElement())
    {
      continue;
    }
    if (aReader.name() == QLatin1String("Software"))
    {
      if (!aReader.readNextStartElement())
      {
        continue;
      }
      if (aReader.name() == QLatin1String("Id") && aReader.readElementText() == QLatin1String("VmxViewer")
          && aReader.readNextStartElement())
      {
        ParseVersion(aReader.readElementText(), theVersion);
        isFound = true;
        continue;
      }
    }
    aReader.skipCurrentElement();
  }
  return isFound;
}

void UpdateCheck::ParseVersion(const QString& theText, Version& theVersion)
{
  const auto toNumber = [](const QString& thePart) -> quint32
  {
    bool isOk = false;
    const uint aValue = thePart.toUInt(&isOk, 10);
    return isOk ? quint32(aValue) : 0;
  };
  const int aFirst = theText.indexOf('.');
  int aSecond = -1;
  if (aFirst >= 0)
  {
    theVersion[0] = toNumber(theText.left(aFirst));
    aSecond = theText.indexOf('.', aFirst + 1);
    if (aSecond >= 0)
    {
      theVersion[1] = toNumber(theText.mid(aFirst + 1, aSecond - aFirst - 1));
    }
  }
  theVersion[2] = toNumber(aSecond >= 0 ? theText.mid(aSecond + 1) : theText);
}

bool UpdateCheck::IsNewer(const Version& theVersion, const Version& theOther) { return theVersion > theOther; }

void UpdateCheck::log(const QString& theText) const
{
  Message::DefaultMessenger()->Send(TCollection_AsciiString(theText.toUtf8().constData()), Message_Info);
}
