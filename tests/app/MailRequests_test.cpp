#include "app/MailRequests.h"

#include "common/TestFolders.h"
#include "support/AppTestEnvironment.h"

#include <QFile>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

// The controller's e-mail requests, as a part of their own: the real
// xdg-email runs with MAILER set to a recorder.
namespace
{
  //! A mail program that records its one argument into "<program>.uri",
  //! after theDelay seconds.
  QString recorder(const char* theDelay)
  {
    const QString aPath = TestFolders::NewFolder("mailer") + "/mailer";
    QFile aFile(aPath);
    EXPECT_TRUE(aFile.open(QIODevice::WriteOnly));
    aFile.write(QByteArray("#!/bin/sh\nsleep ") + theDelay + "\nprintf '%s' \"$1\" > \"$0.uri\"\n");
    aFile.close();
    aFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return aPath;
  }

  class MailRequestsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      myOldMailer = qgetenv("MAILER");
      myFile = TestFolders::NewFolder("attach") + "/part.stl";
      QFile aFile(myFile);
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
      aFile.write("solid a\nendsolid a\n");
    }
    void TearDown() override { qputenv("MAILER", myOldMailer); }

    QString myFile;
    QByteArray myOldMailer;
  };
}

TEST_F(MailRequestsTest, AToolStaysListedUntilItReportsThenGoes)
{
  const QString aMailer = recorder("0");
  qputenv("MAILER", aMailer.toUtf8());
  MailRequests aRequests;
  QObject aReceiver;
  int aNbFinished = 0;
  MailTool* aTool = aRequests.Send(myFile, &aReceiver,
                                   [&]
                                   {
                                     ++aNbFinished;
                                     EXPECT_TRUE(aRequests.Finished(aRequests.Tools().value(0)));
                                   });
  ASSERT_NE(aTool, nullptr);
  EXPECT_EQ(aTool->file(), myFile);
  ASSERT_EQ(aRequests.Tools().size(), 1);
  EXPECT_EQ(aRequests.Tools().first(), aTool);

  QPointer<MailTool> aWatch(aTool);
  ASSERT_TRUE(QTest::qWaitFor([&] { return aWatch.isNull(); }, 60000)) << "deleted later once finished";
  EXPECT_EQ(aNbFinished, 1);
  EXPECT_TRUE(aRequests.Tools().isEmpty());
  QFile anUri(aMailer + ".uri");
  ASSERT_TRUE(anUri.open(QIODevice::ReadOnly));
  EXPECT_EQ(QUrl::fromPercentEncoding(anUri.readAll()), "mailto:?subject=Send file from Corvisto&attach=" + myFile);
}

TEST_F(MailRequestsTest, AnUnknownToolIsLeftAloneAndReleaseCutsTheReceiver)
{
  qputenv("MAILER", recorder("2").toUtf8());
  MailRequests aRequests;
  EXPECT_FALSE(aRequests.Finished(nullptr));

  int aNbFinished = 0;
  {
    QObject aReceiver;
    aRequests.Send(myFile, &aReceiver, [&] { ++aNbFinished; });
    aRequests.Send(myFile, &aReceiver, [&] { ++aNbFinished; });
    ASSERT_EQ(aRequests.Tools().size(), 2);

    MailTool aStranger(myFile, &aReceiver);
    EXPECT_FALSE(aRequests.Finished(&aStranger));
    EXPECT_EQ(aRequests.Tools().size(), 2);

    QPointer<MailTool> aFirst(aRequests.Tools().at(0));
    QPointer<MailTool> aSecond(aRequests.Tools().at(1));
    aRequests.Release(&aReceiver);
    EXPECT_TRUE(aRequests.Tools().isEmpty());
    // The tools go on their own threads, without waiting for the client.
    EXPECT_TRUE(QTest::qWaitFor([&] { return aFirst.isNull() && aSecond.isNull(); }, 60000));
  }
  // The clients end later; nothing reaches the receiver any more.
  QTest::qWait(2500);
  EXPECT_EQ(aNbFinished, 0);
}
