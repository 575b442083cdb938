// The message box of the main window: answers by key and by click, links,
// markup, and long messages.

#include "support/DialogsFixture.h"
#include "support/QmlWindowFixture.h"

#include <QSignalSpy>

namespace
{
  using namespace DialogsFixture;

  //! The answers of the message box, in the order they were given.
  class AnswerLog : public QObject
  {
    Q_OBJECT
  public:
    QStringList answers;
  public slots:
    void yes() { answers << "yes"; }
    void no() { answers << "no"; }
    void ok() { answers << "ok"; }
    void cancel() { answers << "cancel"; }
    void close() { answers << "close"; }
  };

  // ---- message box ----

  struct AnswerCase
  {
    const char* name;
    const char* shown; //!< letters of the shown buttons: y n o c x (close)
    int key;
    QStringList answers;
  };

  class MessageAnswerTest : public DialogsTest, public ::testing::WithParamInterface<AnswerCase>
  {
  };

  TEST_P(MessageAnswerTest, KeyGivesTheExpectedAnswers)
  {
    load();
    const QString aShown = GetParam().shown;
    eval(QString("error_dialog.yesButton = %1; error_dialog.noButton = %2; error_dialog.okButton = %3;"
                 "error_dialog.cancelButton = %4; error_dialog.closeButton = %5")
           .arg(aShown.contains('y'))
           .arg(aShown.contains('n'))
           .arg(aShown.contains('o'))
           .arg(aShown.contains('c'))
           .arg(aShown.contains('x')));
    AnswerLog aLog;
    QObject* aDialog = object("error_dialog");
    for (const char* aSignal : {"yes", "no", "ok", "cancel", "close"})
    {
      const QByteArray aSig = QByteArray("2") + aSignal + "()";
      const QByteArray aSlot = QByteArray("1") + aSignal + "()";
      ASSERT_TRUE(QObject::connect(aDialog, aSig.constData(), &aLog, aSlot.constData()));
    }
    eval("showMessage(\"Question\", \"Go on?\")");
    ASSERT_TRUE(eval("error_dialog.visible").toBool());

    EXPECT_TRUE(pressKey(GetParam().key));
    EXPECT_EQ(aLog.answers, GetParam().answers);
    EXPECT_FALSE(eval("error_dialog.visible").toBool());
    // The focus goes back to where it was.
    EXPECT_TRUE(eval("root_item.activeFocus").toBool());
    EXPECT_TRUE(eval("error_dialog.focusFollower === null").toBool());
  }

  INSTANTIATE_TEST_SUITE_P(Keys, MessageAnswerTest,
                           ::testing::Values(AnswerCase{"EscapeCancelAndClose", "cx", Qt::Key_Escape, {"cancel"}},
                                             AnswerCase{"EscapeYesAndNo", "yn", Qt::Key_Escape, {"no"}},
                                             AnswerCase{"EscapeOkOnly", "o", Qt::Key_Escape, {"ok"}},
                                             AnswerCase{"EnterYesAndOk", "yo", Qt::Key_Return, {"yes", "ok"}},
                                             AnswerCase{"EnterYesAndClose", "yx", Qt::Key_Enter, {"yes", "close"}},
                                             AnswerCase{"EnterCloseOnly", "x", Qt::Key_Return, {"close"}}),
                           [](const ::testing::TestParamInfo<AnswerCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  TEST_F(DialogsTest, ClickedButtonHidesTheBoxAndAnswers)
  {
    load();
    eval("error_dialog.yesButton = true; error_dialog.noButton = true; error_dialog.closeButton = false");
    QSignalSpy aNo(object("error_dialog"), SIGNAL(no()));
    eval("showMessage(\"Question\", \"Go on?\")");
    clickItem(myWindow, "noButton");
    EXPECT_EQ(aNo.count(), 1);
    EXPECT_FALSE(eval("error_dialog.visible").toBool());
  }

  struct ContentCase
  {
    const char* name;
    const char* message;
    bool isRich;
    const char* mustHold; //!< in the content shown
    const char* mustNotHold;
  };

  class MessageContentTest : public DialogsTest, public ::testing::WithParamInterface<ContentCase>
  {
  };

  TEST_P(MessageContentTest, AddressesBecomeLinksAndMarkupStaysText)
  {
    load();
    eval(QString("showMessage(\"Error\", %1)")
           .arg(QString(GetParam().message).replace("\n", "\\n").prepend('"').append('"')));
    QQuickItem* aContent = findItem(myWindow->contentItem(), "message_content");
    ASSERT_NE(aContent, nullptr);
    EXPECT_EQ(aContent->property("textFormat").toInt(), GetParam().isRich ? int(Qt::RichText) : int(Qt::PlainText));
    const QString aShown = eval("error_dialog.content").toString();
    EXPECT_TRUE(aShown.contains(QString::fromUtf8(GetParam().mustHold))) << aShown.toStdString();
    if (GetParam().mustNotHold[0] != '\0')
    {
      EXPECT_FALSE(aShown.contains(QString::fromUtf8(GetParam().mustNotHold))) << aShown.toStdString();
    }
  }

  INSTANTIATE_TEST_SUITE_P(
    Contents, MessageContentTest,
    ::testing::Values(
      ContentCase{"PlainTwoLines", "a.step\\ncannot be read", false, "a.step\ncannot be read", "<br>"},
      ContentCase{"OneLink", "See https://example.org/a?b=1&c=2 for help\\nnow", true,
                  "<a href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;c=2</a>", "\n"},
      ContentCase{"LineBreaks", "first\\nftp://host/f.step", true, "first<br><a href=\"ftp://host/f.step\">", ""},
      ContentCase{"HostileImage", "<img src=http://evil.example/x.png> see http://example.org", true,
                  "&lt;img src=<a href=\"http://evil.example/x.png\">", "<img"},
      ContentCase{"MarkupWithoutLink", "<b>bold</b> & <i>x</i>", false, "<b>bold</b> & <i>x</i>", "&amp;"}),
    [](const ::testing::TestParamInfo<ContentCase>& theInfo) { return std::string(theInfo.param.name); });

  // A failed import reports its error before it ends: the end of the import
  // leaves the keys with the message, and closing it hands them back.
  TEST_F(DialogsTest, ErrorOfAnImportKeepsTheKeys)
  {
    load();
    startImport();
    emit myKit.Printer().errorMessagePushed("Error occurred reading STEP file!");
    ASSERT_TRUE(spinUntil([this]() { return eval("error_dialog.visible").toBool(); }));
    emit myViewer->importFinished();
    EXPECT_TRUE(pressKey(Qt::Key_Escape));
    EXPECT_FALSE(eval("error_dialog.visible").toBool());
    EXPECT_TRUE(eval("root_item.activeFocus").toBool());
  }

  // A message longer than the window scrolls; Close stays on the screen.
  TEST_F(DialogsTest, LongMessageKeepsCloseReachable)
  {
    load();
    eval("showMessage(\"Error\", new Array(400).join(\"a line of a long report\\n\"))");
    QQuickItem* aClose = findItem(myWindow->contentItem(), "closeButton");
    ASSERT_NE(aClose, nullptr);
    const QRectF aRect = aClose->mapRectToScene(QRectF(0, 0, aClose->width(), aClose->height()));
    EXPECT_GT(aRect.top(), 0);
    EXPECT_LE(aRect.bottom(), myWindow->height());
    QQuickItem* aScroll = findItem(myWindow->contentItem(), "message_scroll");
    ASSERT_NE(aScroll, nullptr);
    EXPECT_TRUE(aScroll->property("interactive").toBool());
    QSignalSpy aClosed(object("error_dialog"), SIGNAL(close()));
    clickItem(myWindow, "closeButton");
    EXPECT_EQ(aClosed.count(), 1);
  }

} // namespace

#include "Dialogs_MessageBox_gl_test.moc"
