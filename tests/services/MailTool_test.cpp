#include "services/MailTool.h"

#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "services/MailClient.h"
#include "support/ServicesTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& theList, std::ostream* theStream)
{
  *theStream << "{\"" << theList.join("\", \"").toStdString() << "\"}";
}
QT_END_NAMESPACE

using ServicesTestEnvironment::ReadFile;
using ServicesTestEnvironment::WriteFile;
using TaskTestSupport::App;
using TaskTestSupport::ScopedPrinter;
using TaskTestSupport::SpinUntil;

namespace
{
  const QStringList THE_ARGS_PREFIX{"--subject", "Send file from Corvisto", "--attach"};

  //! A program standing in for xdg-email: records its arguments (NUL after
  //! each) into "<program>.args", runs theBody, and writes "<program>.done".
  QString fakeProgram(const QString& theName, const QString& theBody)
  {
    const QString aPath = TestFolders::NewFolder("fake") + "/" + theName;
    const QString aScript = "#!/bin/sh\n"
                            ": > \"$0.args\"\n"
                            "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$0.args\"; done\n"
                            ": > \"$0.started\"\n"
                            + theBody + "\n";
    EXPECT_TRUE(WriteFile(aPath, aScript.toUtf8()));
    QFile(aPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return aPath;
  }

  QStringList recordedArgs(const QString& theProgram)
  {
    // QString::fromUtf8(QByteArray) stops at a NUL: split the bytes first.
    QList<QByteArray> aParts = ReadFile(theProgram + ".args").split('\0');
    aParts.removeLast(); // after the last NUL
    QStringList anArgs;
    for (const QByteArray& aPart : aParts)
    {
      anArgs << QString::fromUtf8(aPart);
    }
    return anArgs;
  }

  //! An existing file to attach.
  QString attachment(const QString& theName = "model.stl")
  {
    const QString aPath = TestFolders::NewFolder("attach") + "/" + theName;
    EXPECT_TRUE(WriteFile(aPath, "solid a\nendsolid a\n"));
    return aPath;
  }

  //! Runs one tool to its end; the Fail texts sent meanwhile.
  struct MailRun
  {
    QStringList fails;
    int finishedCount = 0;
  };

  MailRun runTool(const QString& theFile, const QString& theProgram)
  {
    App();
    ScopedPrinter aPrinter;
    MailRun aRun;
    MailTool* aTool = new MailTool(theFile);
    aTool->setProgram(theProgram);
    QObject::connect(aTool, &MailTool::finished, [&aRun]() { ++aRun.finishedCount; });
    aTool->start();
    // The real xdg-email is a shell script of many steps: slow on a busy machine.
    EXPECT_TRUE(SpinUntil([&aRun] { return aRun.finishedCount > 0; }, 60000));
    QPointer<MailTool> aGuard(aTool);
    aTool->deleteLater();
    EXPECT_TRUE(SpinUntil([&aGuard] { return aGuard.isNull(); }));
    SpinUntil([] { return false; }, 50); // a second notice would arrive here
    for (const std::string& aText : aPrinter->Texts(Message_Fail))
    {
      aRun.fails << QString::fromStdString(aText);
    }
    return aRun;
  }

  //! Sets or removes environment variables for a scope.
  class ScopedEnv
  {
  public:
    void set(const char* theName, const QByteArray& theValue)
    {
      remember(theName);
      qputenv(theName, theValue);
    }
    void unset(const char* theName)
    {
      remember(theName);
      qunsetenv(theName);
    }
    ~ScopedEnv()
    {
      for (const auto& anOld : myOld)
      {
        if (anOld.second.isNull())
        {
          qunsetenv(anOld.first.constData());
        }
        else
        {
          qputenv(anOld.first.constData(), anOld.second);
        }
      }
    }

  private:
    void remember(const char* theName)
    {
      myOld.emplace_back(QByteArray(theName), qEnvironmentVariableIsSet(theName) ? qgetenv(theName) : QByteArray());
    }
    std::vector<std::pair<QByteArray, QByteArray>> myOld;
  };

  struct ResultCase
  {
    const char* name;
    const char* body;     //!< what the fake does after recording
    const char* expected; //!< the Fail text, "%1" for the file; empty for none
  };

  class MailToolResults : public ::testing::TestWithParam<ResultCase>
  {
  };
}

TEST_P(MailToolResults, EachResultGivesItsTextAndOneNotice)
{
  const ResultCase& aCase = GetParam();
  const QString aFile = attachment();
  const QString aProgram = fakeProgram("xdg-email", aCase.body);
  const MailRun aRun = runTool(aFile, aProgram);

  EXPECT_EQ(aRun.finishedCount, 1);
  EXPECT_EQ(recordedArgs(aProgram), THE_ARGS_PREFIX + QStringList{aFile});
  const QString anExpected = QString::fromUtf8(aCase.expected).replace("%1", aFile);
  EXPECT_EQ(aRun.fails, anExpected.isEmpty() ? QStringList() : QStringList{anExpected});
}

INSTANTIATE_TEST_SUITE_P(
  ExitCodes, MailToolResults,
  ::testing::Values(ResultCase{"Done", "exit 0", ""}, ResultCase{"Syntax", "exit 1", "Error: xdg-email error #1!"},
                    ResultCase{"FileMissing", "exit 2", "Error: Broken file attachment '%1'!"},
                    ResultCase{"NoClient", "exit 3", "Error: No e-mail client is available on the system!"},
                    ResultCase{"ClientFailed", "exit 4", "Error: xdg-email error #4!"},
                    ResultCase{"Unreadable", "exit 5", "Error: Broken file attachment '%1'!"},
                    ResultCase{"Unknown", "exit 9", "Error: xdg-email error #9!"},
                    ResultCase{"Crash", "kill -SEGV $$", "Error: xdg-email error #-2!"}),
  [](const ::testing::TestParamInfo<ResultCase>& theInfo) { return std::string(theInfo.param.name); });

TEST(MailTool, MissingProgramIsReportedAsUnavailable)
{
  const QString aMissing = TestFolders::NewFolder("nothing") + "/xdg-email";
  const MailRun aRun = runTool(attachment(), aMissing);
  EXPECT_EQ(aRun.finishedCount, 1);
  EXPECT_EQ(aRun.fails, QStringList{"Error: xdg-email is unavailable on the system!"});

  // A program that exists but cannot be executed is no better.
  const QString aPlain = TestFolders::NewFolder("plain") + "/xdg-email";
  ASSERT_TRUE(WriteFile(aPlain, "not a program"));
  const MailRun aPlainRun = runTool(attachment(), aPlain);
  EXPECT_EQ(aPlainRun.finishedCount, 1);
  EXPECT_EQ(aPlainRun.fails, QStringList{"Error: xdg-email is unavailable on the system!"});
}

TEST(MailTool, PathsReachTheProgramAsOneAbsoluteArgumentUnchanged)
{
  const QString aFolder = TestFolders::NewFolder("odd");
  const QStringList aNames{"with space.stl", "quo\"te's.stl", "per%20cent.stl",
                           "new\nline.stl",  "-leading.stl",  "back\\slash.stl"};
  for (const QString& aName : aNames)
  {
    const QString aPath = aFolder + "/" + aName;
    ASSERT_TRUE(WriteFile(aPath, "x"));
    const QString aProgram = fakeProgram("xdg-email", "exit 0");
    const MailRun aRun = runTool(aPath, aProgram);
    EXPECT_EQ(recordedArgs(aProgram), THE_ARGS_PREFIX + QStringList{aPath}) << aName.toStdString();
    EXPECT_TRUE(aRun.fails.isEmpty()) << aName.toStdString();
  }

  // A relative path, even one that looks like an option, is made absolute.
  const QString aCurrent = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(aFolder));
  const QString aProgram = fakeProgram("xdg-email", "exit 0");
  runTool("-leading.stl", aProgram);
  QDir::setCurrent(aCurrent);
  EXPECT_EQ(recordedArgs(aProgram), THE_ARGS_PREFIX + QStringList{aFolder + "/-leading.stl"});
}

TEST(MailTool, EmptyPathIsABrokenAttachmentWithoutRunningAnything)
{
  const QString aProgram = fakeProgram("xdg-email", "exit 0");
  const MailRun aRun = runTool(QString(), aProgram);
  EXPECT_EQ(aRun.finishedCount, 1);
  EXPECT_EQ(aRun.fails, QStringList{"Error: Broken file attachment ''!"});
  EXPECT_FALSE(QFileInfo::exists(aProgram + ".args"));
}

TEST(MailTool, TwoRequestsRunSideBySideAndReportOnTheirOwn)
{
  App();
  ScopedPrinter aPrinter;
  // The first waits until the second has started: they must overlap.
  const QString aSecond = fakeProgram("xdg-email", "exit 3");
  const QString aFirst = fakeProgram(
    "xdg-email", QString("i=0; while [ ! -e '%1.started' ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n"
                         "[ -e '%1.started' ] || exit 7\nexit 0")
                   .arg(aSecond));
  const QString aFile1 = attachment("one.stl");
  const QString aFile2 = attachment("two.stl");
  int aFinished[2] = {0, 0};
  const QString aPrograms[2] = {aFirst, aSecond};
  const QString aFiles[2] = {aFile1, aFile2};
  QPointer<MailTool> aGuards[2];
  for (int i = 0; i < 2; ++i)
  {
    MailTool* aTool = new MailTool(aFiles[i]);
    aTool->setProgram(aPrograms[i]);
    QObject::connect(aTool, &MailTool::finished, [&aFinished, i]() { ++aFinished[i]; });
    aGuards[i] = aTool;
    aTool->start();
  }
  ASSERT_TRUE(SpinUntil([&] { return aFinished[0] > 0 && aFinished[1] > 0; }, 30000));
  for (QPointer<MailTool>& aGuard : aGuards)
  {
    aGuard->deleteLater();
  }
  ASSERT_TRUE(SpinUntil([&] { return aGuards[0].isNull() && aGuards[1].isNull(); }));
  EXPECT_EQ(aFinished[0], 1);
  EXPECT_EQ(aFinished[1], 1);
  // The first saw the second start (else it would have ended with 7).
  EXPECT_EQ(aPrinter->Texts(Message_Fail),
            std::vector<std::string>{"Error: No e-mail client is available on the system!"});
  EXPECT_EQ(recordedArgs(aFirst).last(), aFile1);
  EXPECT_EQ(recordedArgs(aSecond).last(), aFile2);
}

TEST(MailTool, DeletingAToolWhileTheClientRunsNeitherWaitsNorEndsTheClient)
{
  App();
  const QString aProgram = fakeProgram("xdg-email", "sleep 3\n: > \"$0.done\"\nexit 0");
  int aFinished = 0;
  MailTool* aTool = new MailTool(attachment());
  aTool->setProgram(aProgram);
  QObject::connect(aTool, &MailTool::finished, [&aFinished]() { ++aFinished; });
  aTool->start();
  ASSERT_TRUE(SpinUntil([&] { return QFileInfo::exists(aProgram + ".started"); }));

  QPointer<MailTool> aGuard(aTool);
  aTool->deleteLater();
  // Gone long before the client's three seconds have passed.
  ASSERT_TRUE(SpinUntil([&] { return aGuard.isNull(); }, 2000));
  EXPECT_FALSE(QFileInfo::exists(aProgram + ".done"));
  // The client was left to finish its work; the deleted tool reports nothing.
  EXPECT_TRUE(SpinUntil([&] { return QFileInfo::exists(aProgram + ".done"); }, 30000));
  SpinUntil([] { return false; }, 100);
  EXPECT_EQ(aFinished, 0);
}

TEST(MailTool, ToolNeverStartedGoesWithoutRunningAnything)
{
  App();
  const QString aProgram = fakeProgram("xdg-email", "exit 0");
  {
    MailTool aTool(attachment());
    aTool.setProgram(aProgram);
  }
  SpinUntil([] { return false; }, 100);
  EXPECT_FALSE(QFileInfo::exists(aProgram + ".started"));
}

// The real xdg-email: with MAILER it runs "$MAILER <mailto URI>".
TEST(MailTool, RealXdgEmailHandsSubjectAndAttachmentToTheMailer)
{
  ASSERT_FALSE(MailClient::DefaultProgram().isEmpty()) << "xdg-email (xdg-utils) is not installed";
  const QString aRecorder = fakeProgram("mailer", "exit 0");
  ScopedEnv anEnv;
  anEnv.set("MAILER", aRecorder.toUtf8());
  for (const QString& aName : {QString("plain.stl"), QString("with space %.stl"), QString("quo\"te.stl")})
  {
    const QString aFile = attachment(aName);
    const MailRun aRun = runTool(aFile, QString());
    EXPECT_TRUE(aRun.fails.isEmpty()) << aRun.fails.join('\n').toStdString();
    const QStringList anArgs = recordedArgs(aRecorder);
    ASSERT_EQ(anArgs.size(), 1);
    const QUrl aUri(anArgs.first());
    EXPECT_EQ(aUri.scheme(), "mailto");
    const QString aQuery = anArgs.first().mid(anArgs.first().indexOf('?') + 1);
    const QStringList anItems = aQuery.split('&');
    EXPECT_EQ(anItems.value(0), "subject=Send%20file%20from%20Corvisto");
    EXPECT_EQ(QUrl::fromPercentEncoding(anItems.value(1).toUtf8()), "attach=" + aFile);
  }
}

TEST(MailTool, RealXdgEmailWithoutAnyClientGivesTheNoClientText)
{
  ASSERT_FALSE(MailClient::DefaultProgram().isEmpty()) << "xdg-email (xdg-utils) is not installed";
  ScopedEnv anEnv;
  for (const char* aName : {"MAILER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                            "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
  {
    anEnv.unset(aName);
  }
  anEnv.set("BROWSER", "/bin/false");
  // No desktop file of this machine may name a mail handler.
  anEnv.set("XDG_DATA_HOME", TestFolders::NewFolder("data").toUtf8());
  anEnv.set("XDG_DATA_DIRS", TestFolders::NewFolder("datadirs").toUtf8());
  anEnv.set("XDG_CONFIG_DIRS", TestFolders::NewFolder("configdirs").toUtf8());
  const MailRun aRun = runTool(attachment(), QString());
  EXPECT_EQ(aRun.finishedCount, 1);
  EXPECT_EQ(aRun.fails, QStringList{"Error: No e-mail client is available on the system!"});
}
