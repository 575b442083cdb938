#include "app/Corvisto.h"
#include "common/MainWindowKit.h"
#include "common/RecordingPrinter.h"
#include "common/TestFolders.h"
#include "product/ViewerStartup.h"
#include "services/MailTool.h"
#include "support/ProductTestApp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// The main window hands a file to the e-mail client through the viewer item;
// the real xdg-email runs with MAILER set to a recorder.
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

  class MailSendGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
      ProductTest::GlApp();
      myOldMailer = qgetenv("MAILER");
      myKit.reset(new MainWindowKit());
      const QString anError = myKit->Load();
      ASSERT_TRUE(anError.isEmpty()) << anError.toStdString();
      myViewer = myKit->ViewerItem<Corvisto>();
      ASSERT_NE(myViewer, nullptr);
      myFile = TestFolders::NewFolder("attach") + "/bearing part.stl";
      QFile aFile(myFile);
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
      aFile.write("solid a\nendsolid a\n");
    }

    void TearDown() override
    {
      myKit.reset();
      qputenv("MAILER", myOldMailer);
    }

    //! Calls sendEMail from the window's own scope, as its QML would.
    void sendFromQml() { myKit->Eval(QString("shape_viewer.sendEMail(\"%1\")").arg(myFile)); }

    std::unique_ptr<MainWindowKit> myKit;
    Corvisto* myViewer = nullptr;
    QString myFile;
    QByteArray myOldMailer;
  };
}

TEST_F(MailSendGl, TheWindowSendsAFileAndTheToolGoesWhenDone)
{
  const QString aMailer = recorder("0");
  qputenv("MAILER", aMailer.toUtf8());
  TestKit::ScopedPrinter aPrinter;
  sendFromQml();
  EXPECT_EQ(myViewer->MailTools().size(), 1);
  QPointer<MailTool> aTool(myViewer->MailTools().value(0));

  ASSERT_TRUE(QTest::qWaitFor([&] { return aTool.isNull(); }, 60000));
  EXPECT_TRUE(myViewer->MailTools().isEmpty());
  EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
  QFile anUri(aMailer + ".uri");
  ASSERT_TRUE(anUri.open(QIODevice::ReadOnly));
  const QString aText = QUrl::fromPercentEncoding(anUri.readAll());
  EXPECT_EQ(aText, "mailto:?subject=Send file from Corvisto&attach=" + myFile);
}

TEST_F(MailSendGl, ClosingTheWindowLeavesAnOpenClientAlone)
{
  const QString aMailer = recorder("3");
  qputenv("MAILER", aMailer.toUtf8());
  sendFromQml();
  ASSERT_EQ(myViewer->MailTools().size(), 1);

  // The client is still open for seconds: destroying the scene must not
  // wait for it ...
  myKit.reset();
  EXPECT_FALSE(QFileInfo::exists(aMailer + ".uri"));
  // ... nor end it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(aMailer + ".uri"); }, 60000));
}
