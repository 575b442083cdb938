#include "product/UpdateCheck.h"

#include "common/RecordingPrinter.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkProxy>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& theText, std::ostream* theStream)
{
  *theStream << '"' << theText.toStdString() << '"';
}
QT_END_NAMESPACE

// The update check against a server of the test's own on 127.0.0.1.
namespace
{
  //! What the test server does with a request.
  struct Answer
  {
    enum Mode
    {
      Reply,  //!< status and body
      Reset,  //!< closes the connection without a word
      Silence //!< never answers
    };
    Mode mode = Reply;
    int status = 200;
    QByteArray body;
    int delayMs = 0;
  };

  //! An HTTP server on 127.0.0.1 that records the request lines.
  class TestServer : public QObject
  {
  public:
    TestServer()
    {
      EXPECT_TRUE(myServer.listen(QHostAddress::LocalHost, 0));
      connect(&myServer, &QTcpServer::newConnection, this, &TestServer::onConnection);
    }

    QString Url() const { return QString("http://127.0.0.1:%1").arg(myServer.serverPort()); }
    const QStringList& Requests() const { return myRequests; }
    Answer answer;

  private:
    void onConnection()
    {
      while (QTcpSocket* aSocket = myServer.nextPendingConnection())
      {
        connect(aSocket, &QTcpSocket::readyRead, this, [this, aSocket]() { onData(aSocket); });
      }
    }

    void onData(QTcpSocket* theSocket)
    {
      QByteArray& aBuffer = myBuffers[theSocket];
      aBuffer += theSocket->readAll();
      if (!aBuffer.contains("\r\n\r\n"))
      {
        return;
      }
      myRequests << QString::fromLatin1(aBuffer.left(aBuffer.indexOf("\r\n")));
      aBuffer.clear();
      const Answer anAnswer = answer;
      QPointer<QTcpSocket> aSocket(theSocket);
      QTimer::singleShot(anAnswer.delayMs, this,
                         [aSocket, anAnswer]()
                         {
                           if (aSocket.isNull())
                           {
                             return;
                           }
                           switch (anAnswer.mode)
                           {
                           case Answer::Silence:
                             return;
                           case Answer::Reset:
                             aSocket->abort();
                             return;
                           case Answer::Reply:
                             break;
                           }
                           aSocket->write(QString("HTTP/1.1 %1 X\r\nContent-Type: text/xml\r\nContent-Length: %2\r\n"
                                                  "Connection: close\r\n\r\n")
                                            .arg(anAnswer.status)
                                            .arg(anAnswer.body.size())
                                            .toLatin1());
                           aSocket->write(anAnswer.body);
                           aSocket->disconnectFromHost();
                         });
    }

    QTcpServer myServer;
    QStringList myRequests;
    QHash<QTcpSocket*, QByteArray> myBuffers;
  };

  QByteArray softwareXml(const QString& theVersion)
  {
    return QString("<?xml version=\"1.0\"?>\n<AvailableSoftware>\n"
                   "  <Software><Id>OtherTool</Id><Version>9.9.9</Version></Software>\n"
                   "  <Software><Id>VmxViewer</Id><Version>%1</Version><Url>x</Url></Software>\n"
                   "</AvailableSoftware>\n")
      .arg(theVersion)
      .toUtf8();
  }

  const char* const THE_UP_TO_DATE = "Software is up-to-date";
  const char* const THE_NO_VERSION = "Unable to retrieve the application version from the update server!";
  const char* const THE_UNREACHABLE = "Unable to reach the update server!";
  const char* const THE_CONTACTING = "Contacting the server, please wait...";

  class UpdateCheckTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
      {
        qputenv("QT_QPA_PLATFORM", "offscreen");
      }
      myApp.reset(new QGuiApplication(myArgc, myArgv));
      // The server is ours on this machine: no proxy of the environment in between.
      QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
      mySettingsPath = TestFolders::NewFolder("config") + "/VmxViewer.ini";
      myServer.reset(new TestServer());
    }

    void TearDown() override
    {
      myServer.reset();
      myApp.reset();
    }

    //! Writes keys into the settings file (the server by default).
    void writeSettings(const QVariantMap& theValues, bool theWithServer = true)
    {
      QSettings aSettings(mySettingsPath, QSettings::IniFormat);
      if (theWithServer)
      {
        aSettings.setValue("UpdateServer", myServer->Url());
      }
      for (auto anIter = theValues.begin(); anIter != theValues.end(); ++anIter)
      {
        aSettings.setValue(anIter.key(), anIter.value());
      }
    }

    QVariant storedValue(const char* theKey) const
    {
      return QSettings(mySettingsPath, QSettings::IniFormat).value(theKey);
    }

    std::unique_ptr<UpdateCheck> newCheck(int theTimeoutMs = 3000, const QDate& theToday = QDate(2026, 3, 2))
    {
      std::unique_ptr<UpdateCheck> aCheck(new UpdateCheck(mySettingsPath));
      aCheck->setTimeout(theTimeoutMs);
      aCheck->setToday([theToday]() { return theToday; });
      return aCheck;
    }

    //! Asks for a manual check and waits for its end; the status text then.
    QString manualCheck(UpdateCheck& theCheck)
    {
      QSignalSpy anAnswer(&theCheck, &UpdateCheck::updateServerAnswer);
      EXPECT_EQ(theCheck.getUpdatedVersionMessage(true), THE_CONTACTING);
      EXPECT_TRUE(anAnswer.wait(TestWaits::Ms(10000)));
      return theCheck.getUpdatedVersionMessage();
    }

    QString requestLine(const QString& theQuery) const
    {
      return "GET /AvailableSoftware_xml?VmxViewer_version=0.7.1" + theQuery + " HTTP/1.1";
    }

    int myArgc = 1;
    char myArg0[16] = "product_tests";
    char* myArgv[2] = {myArg0, nullptr};
    std::unique_ptr<QGuiApplication> myApp;
    std::unique_ptr<TestServer> myServer;
    QString mySettingsPath;
  };
}

TEST_F(UpdateCheckTest, OnlyTheExactTextTrueEnablesTheCheck)
{
  struct Case
  {
    QVariant value;
    bool isEnabled;
  };
  const Case aCases[] = {{QVariant(), false}, {"true", true},   {"True", false},
                         {"1", false},        {"false", false}, {true, true}};
  for (const Case& aCase : aCases)
  {
    QFile::remove(mySettingsPath);
    writeSettings(aCase.value.isNull() ? QVariantMap() : QVariantMap{{"CheckForUpdate", aCase.value}});
    const int aBefore = myServer->Requests().size();
    auto aCheck = newCheck();
    EXPECT_EQ(aCheck->toCheckForUpdate(), aCase.isEnabled) << aCase.value.toString().toStdString();
    aCheck->setModelOnCommandLine(false);
    QTest::qWait(aCase.isEnabled ? 0 : 200);
    if (aCase.isEnabled)
    {
      EXPECT_TRUE(QTest::qWaitFor([&] { return myServer->Requests().size() == aBefore + 1; }));
    }
    else
    {
      EXPECT_EQ(myServer->Requests().size(), aBefore) << aCase.value.toString().toStdString();
      EXPECT_EQ(aCheck->state(), UpdateCheck::State_Idle);
    }
  }
}

TEST_F(UpdateCheckTest, StartsAreCountedPerDayAndSent)
{
  writeSettings({{"CheckForUpdate", "true"}});
  myServer->answer.body = softwareXml("0.7.1");
  const QDate aMonday(2026, 3, 2);
  const struct
  {
    QDate day;
    bool isModel;
    const char* query;
  } aStarts[] = {{aMonday, false, "&invoke=auto&count=1"},
                 {aMonday, true, "&invoke=model&count=2"},
                 {aMonday.addDays(1), false, "&invoke=auto&count=1"}};
  QStringList anExpected;
  for (const auto& aStart : aStarts)
  {
    auto aCheck = newCheck(3000, aStart.day);
    QSignalSpy anAnswer(aCheck.get(), &UpdateCheck::updateServerAnswer);
    aCheck->setModelOnCommandLine(aStart.isModel);
    ASSERT_TRUE(anAnswer.wait(TestWaits::Ms(10000)));
    anExpected << requestLine(aStart.query);
    EXPECT_EQ(aCheck->getUpdatedVersionMessage(), THE_UP_TO_DATE);
  }
  EXPECT_EQ(myServer->Requests(), anExpected);
  EXPECT_EQ(storedValue("AppLaunchCount").toInt(), 1);
  EXPECT_EQ(storedValue("LastDateLaunch").toString(), aMonday.addDays(1).toString(Qt::TextDate));

  // A manual check neither counts nor sends a count.
  auto aCheck = newCheck(3000, aMonday.addDays(1));
  manualCheck(*aCheck);
  EXPECT_EQ(myServer->Requests().last(), requestLine("&invoke=manual"));
  EXPECT_EQ(storedValue("AppLaunchCount").toInt(), 1);
}

TEST_F(UpdateCheckTest, ServerVersionDecidesTheText)
{
  writeSettings({{"CheckForUpdate", "true"}});
  auto aCheck = newCheck();
  const struct
  {
    const char* version;
    QString expected;
  } aCases[] = {{"0.7.1", THE_UP_TO_DATE},
                {"0.6.9", THE_UP_TO_DATE},
                {"0.7.2", "New version available: 0.7.2"},
                {"0.8.0", "New version available: 0.8.0"},
                {"1.0.0", "New version available: 1.0.0"},
                // Not a version: read as zeros, which are no newer.
                {"", THE_UP_TO_DATE},
                {"a.b.c", THE_UP_TO_DATE},
                {"-1.0.0", THE_UP_TO_DATE},
                {"99999999999.0.0", THE_UP_TO_DATE},
                {"0.8.0", "New version available: 0.8.0"},
                // One number is the patch number alone, not the last reply's 0.8 with it.
                {"9", THE_UP_TO_DATE},
                {"1", THE_UP_TO_DATE}};
  for (const auto& aCase : aCases)
  {
    myServer->answer.body = softwareXml(aCase.version);
    EXPECT_EQ(manualCheck(*aCheck), aCase.expected) << aCase.version;
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCheckTest, RepliesWithoutTheVersionFailAsSuch)
{
  writeSettings({{"CheckForUpdate", "true"}});
  auto aCheck = newCheck();
  const QByteArray aHuge = "<AvailableSoftware><Software><Id>VmxViewer</Id><Version>0.8.0</Version></Software>"
                           + QByteArray(2 * 1024 * 1024, ' ') + "</AvailableSoftware>";
  const QByteArray aBodies[] = {
    "garbage \x01\x02 not xml",
    "<AvailableSoftware><Software><Id>VmxVie",
    "<Other><Software><Id>VmxViewer</Id><Version>0.8.0</Version></Software></Other>",
    "<AvailableSoftware><Software><Id>OtherTool</Id><Version>0.8.0</Version></Software></AvailableSoftware>",
    "<AvailableSoftware><Software><Name>VmxViewer</Name><Id>VmxViewer</Id></Software></AvailableSoftware>",
    "<AvailableSoftware><Software><Id>VmxViewer</Id></Software></AvailableSoftware>",
    "",
    aHuge};
  for (const QByteArray& aBody : aBodies)
  {
    myServer->answer.body = aBody;
    EXPECT_EQ(manualCheck(*aCheck), THE_NO_VERSION) << aBody.left(60).toStdString();
    EXPECT_EQ(aCheck->state(), UpdateCheck::State_Failed);
  }
}

TEST_F(UpdateCheckTest, NoUsableReplyEndsAtTheTimeOut)
{
  writeSettings({{"CheckForUpdate", "true"}});
  TestKit::ScopedPrinter aPrinter;
  const Answer aCases[] = {{Answer::Reply, 500, softwareXml("0.8.0"), 0},
                           {Answer::Reset, 200, QByteArray(), 0},
                           {Answer::Silence, 200, QByteArray(), 0}};
  for (const Answer& aCase : aCases)
  {
    auto aCheck = newCheck(400);
    myServer->answer = aCase;
    QSignalSpy anAnswer(aCheck.get(), &UpdateCheck::updateServerAnswer);
    aCheck->getUpdatedVersionMessage(true);
    ASSERT_TRUE(anAnswer.wait(TestWaits::Ms(5000)));
    EXPECT_EQ(aCheck->getUpdatedVersionMessage(), THE_UNREACHABLE) << int(aCase.mode);
    QTest::qWait(100);
    EXPECT_EQ(anAnswer.size(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  int anErrors = 0;
  for (const std::string& aText : aPrinter->Texts(Message_Info))
  {
    anErrors += aText.rfind("Error from server: ", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(anErrors, 2); // the 500 and the reset; silence says nothing
}

TEST_F(UpdateCheckTest, TheDefaultTimeOutIsFiveSeconds)
{
  writeSettings({{"CheckForUpdate", "true"}});
  myServer->answer.mode = Answer::Silence;
  UpdateCheck aCheck(mySettingsPath);
  QSignalSpy anAnswer(&aCheck, &UpdateCheck::updateServerAnswer);
  QElapsedTimer aTimer;
  aTimer.start();
  aCheck.getUpdatedVersionMessage(true);
  ASSERT_TRUE(anAnswer.wait(TestWaits::Ms(10000)));
  EXPECT_GE(aTimer.elapsed(), 4900);
  EXPECT_EQ(aCheck.getUpdatedVersionMessage(), THE_UNREACHABLE);
}

TEST_F(UpdateCheckTest, ALateReplyIsLoggedAndChangesNothing)
{
  writeSettings({{"CheckForUpdate", "true"}});
  TestKit::ScopedPrinter aPrinter;
  myServer->answer.body = softwareXml("0.8.0");
  myServer->answer.delayMs = 600;
  auto aCheck = newCheck(150);
  EXPECT_EQ(manualCheck(*aCheck), THE_UNREACHABLE);
  ASSERT_TRUE(QTest::qWaitFor(
    [&]
    {
      const auto aTexts = aPrinter->Texts(Message_Info);
      return std::find(aTexts.begin(), aTexts.end(), "Server reply in error state!") != aTexts.end();
    },
    5000));
  EXPECT_EQ(aCheck->getUpdatedVersionMessage(), THE_UNREACHABLE);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCheckTest, EveryRequestGivesItsCursorBack)
{
  writeSettings({{"CheckForUpdate", "true"}});
  myServer->answer.mode = Answer::Silence;
  auto aCheck = newCheck(200);
  aCheck->getUpdatedVersionMessage(true);
  aCheck->getUpdatedVersionMessage(true);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  QTest::qWait(600);
  EXPECT_EQ(aCheck->getUpdatedVersionMessage(), THE_UNREACHABLE);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // One answered, one timed out.
  myServer->answer = Answer{Answer::Reply, 200, softwareXml("0.8.0"), 0};
  auto anOther = newCheck(400);
  anOther->getUpdatedVersionMessage(true);
  myServer->answer.mode = Answer::Silence;
  anOther->getUpdatedVersionMessage(true);
  QTest::qWait(800);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCheckTest, SwitchingTheCheckStoresItAndOnAsksAtOnce)
{
  writeSettings({{"CheckForUpdate", "false"}, {"AppLaunchCount", 4}});
  myServer->answer.body = softwareXml("0.8.0");
  auto aCheck = newCheck();
  EXPECT_FALSE(aCheck->toCheckForUpdate());
  EXPECT_EQ(aCheck->launchCount(), 0);

  QSignalSpy anAnswer(aCheck.get(), &UpdateCheck::updateServerAnswer);
  QSignalSpy aSwitched(aCheck.get(), &UpdateCheck::checkForUpdateChanged);
  aCheck->setCheckForUpdate(true);
  EXPECT_EQ(aSwitched.size(), 1);
  EXPECT_EQ(storedValue("CheckForUpdate").toString(), "true");
  EXPECT_EQ(aCheck->launchCount(), 4);
  ASSERT_TRUE(anAnswer.wait(TestWaits::Ms(10000)));
  EXPECT_EQ(aCheck->getUpdatedVersionMessage(), "New version available: 0.8.0");
  EXPECT_EQ(myServer->Requests(), QStringList{requestLine("&invoke=manual")});

  aCheck->setCheckForUpdate(false);
  EXPECT_FALSE(aCheck->toCheckForUpdate());
  EXPECT_EQ(aSwitched.size(), 2);
  EXPECT_EQ(storedValue("CheckForUpdate").toString(), "false");
  aCheck->setModelOnCommandLine(true);
  QTest::qWait(200);
  EXPECT_EQ(myServer->Requests().size(), 1);
}

TEST_F(UpdateCheckTest, WithoutAServerNothingIsSentAndTheServerIsUnreachable)
{
  writeSettings({{"CheckForUpdate", "true"}}, false);
  auto aCheck = newCheck();
  EXPECT_TRUE(aCheck->urlPrefix().isEmpty());
  QSignalSpy anAnswer(aCheck.get(), &UpdateCheck::updateServerAnswer);
  aCheck->setModelOnCommandLine(true);
  EXPECT_EQ(anAnswer.size(), 1);
  EXPECT_EQ(aCheck->getUpdatedVersionMessage(true), THE_UNREACHABLE);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QTest::qWait(100);
  EXPECT_TRUE(myServer->Requests().isEmpty());
}

TEST(UpdateCheckVersion, PartsAreReadAroundTheDots)
{
  const struct
  {
    const char* text;
    UpdateCheck::Version before;
    UpdateCheck::Version after;
  } aCases[] = {{"1.2.3", {{9, 9, 9}}, {{1, 2, 3}}},
                {"10.20.30", {{0, 0, 0}}, {{10, 20, 30}}},
                // A part whose dot is missing keeps its value.
                {"4", {{9, 9, 9}}, {{9, 9, 4}}},
                // Without a second dot the whole text is the third part.
                {"1.2", {{9, 9, 9}}, {{1, 9, 0}}},
                {"x.y.z", {{9, 9, 9}}, {{0, 0, 0}}},
                {"1.2.3.4", {{0, 0, 0}}, {{1, 2, 0}}},
                {"4294967296.1.1", {{0, 0, 0}}, {{0, 1, 1}}}};
  for (const auto& aCase : aCases)
  {
    UpdateCheck::Version aVersion = aCase.before;
    UpdateCheck::ParseVersion(aCase.text, aVersion);
    EXPECT_EQ(aVersion, aCase.after) << aCase.text;
  }
  EXPECT_TRUE(UpdateCheck::IsNewer({{0, 7, 2}}, {{0, 7, 1}}));
  EXPECT_TRUE(UpdateCheck::IsNewer({{1, 0, 0}}, {{0, 9, 9}}));
  EXPECT_FALSE(UpdateCheck::IsNewer({{0, 7, 1}}, {{0, 7, 1}}));
  EXPECT_FALSE(UpdateCheck::IsNewer({{0, 6, 9}}, {{0, 7, 1}}));
}
