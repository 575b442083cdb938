#include "product/ViewerStartup.h"

#include "common/PrivateDisplay.h"
#include "common/SettingsLockHolder.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "services/PersistentSettings.h"
#include "services/QmlContextNames.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <signal.h>
#include <unistd.h>

// Closing the real program while another program holds its settings file:
// the window placement saved at closing must reach the file once the lock
// goes, or the window stays open and says what closing would lose.
namespace
{
  QByteArray readFile(const QString& thePath)
  {
    QFile aFile(thePath);
    return aFile.open(QIODevice::ReadOnly) ? aFile.readAll() : QByteArray();
  }

  struct LockCase
  {
    const char* name;
    int releaseAfterMs; //!< after the close request; the wait is 5 s
  };

  void PrintTo(const LockCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class SettingsLockTest : public ::testing::TestWithParam<LockCase>
  {
  };

  TEST_P(SettingsLockTest, ClosingWhileHeldKeepsTheWindowPlacement)
  {
    const LockCase& aCase = GetParam();
    const QString aHome = TestFolders::NewFolder("settingslock");
    TestFolders::SeedProgramSettings(aHome.toStdString());
    const QString anIni = aHome + "/Velmora/vmxviewer.ini";

    PrivateDisplay aDisplay;
    QString anError;
    const QStringList anArgs{"-c", "export XDG_CONFIG_HOME='" + aHome + "'; exec \"$0\" \"$@\"", VMX_VIEWER_EXE};
    ASSERT_TRUE(aDisplay.Start("sh", anArgs, anError)) << anError.toStdString();
    ASSERT_TRUE(aDisplay.WaitForMainWindow())
      << "no main window; stderr: " << aDisplay.Process().readAllStandardError().toStdString();
    // Whatever the start wrote is on disk before the other program comes.
    QThread::msleep(1000);

    SettingsLockHolder aHolder(anIni + ".lock");
    ASSERT_TRUE(TaskTestSupport::WaitUntilUnderLoad([&] { return aHolder.IsHeld(); }, 10000))
      << "the lock was never taken";
    ASSERT_FALSE(readFile(anIni).contains("windowPosition=")) << "the placement is saved at closing only";
    ASSERT_TRUE(aDisplay.CloseMainWindow());

    // Held: the program neither ends nor drops the placement.
    ASSERT_FALSE(aDisplay.WaitForExit(aCase.releaseAfterMs))
      << "ended while the settings were held; placement saved: " << readFile(anIni).contains("windowPosition=");
    aHolder.Release();
    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::LoadMs(15000))) << "did not close once the settings were released";
    EXPECT_EQ(aDisplay.Process().exitCode(), 0) << aDisplay.Process().readAllStandardError().toStdString();

    EXPECT_TRUE(readFile(anIni).contains("windowPosition=")) << "the window placement was lost";
  }

  // Released during the wait: the program saves and closes as asked. Still
  // held after it: the window stays (its strip tells why) and closes as soon
  // as the lock goes.
  INSTANTIATE_TEST_SUITE_P(Held, SettingsLockTest,
                           ::testing::Values(LockCase{"ReleasedWithinTheWait", 3500},
                                             LockCase{"HeldBeyondTheWait", 8000}),
                           [](const ::testing::TestParamInfo<LockCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  // ---- Menu › Quit while the lock is held ----

  //! Prints "<key> <value>" for the test that started this program.
  void report(const QString& theKey, const QString& theValue)
  {
    std::printf("%s %s\n", theKey.toUtf8().constData(), theValue.toUtf8().constData());
    std::fflush(stdout);
  }

  QQuickItem* findNamed(QQuickItem* theItem, const QString& theName)
  {
    if (theItem == nullptr || theItem->objectName() == theName)
    {
      return theItem;
    }
    for (QQuickItem* aChild : theItem->childItems())
    {
      if (QQuickItem* aFound = findNamed(aChild, theName))
      {
        return aFound;
      }
    }
    return nullptr;
  }

  bool isShown(QQuickItem* theItem)
  {
    return theItem != nullptr && theItem->isVisible() && theItem->window() != nullptr && theItem->window()->isVisible();
  }

  //! The screen point where a user clicks a shown item: the middle, or a
  //! little way into a wide one (a menu row, whose label is on its left).
  QString clickPoint(QQuickItem* theItem)
  {
    const QPoint aPoint =
      theItem->mapToGlobal(QPointF(std::min(theItem->width() / 2, 100.0), theItem->height() / 2)).toPoint();
    return QString("%1 %2").arg(aPoint.x()).arg(aPoint.y());
  }

  QString screenPoint(QQuickItem* theItem) { return isShown(theItem) ? clickPoint(theItem) : QString("-"); }

  QString screenRect(QWindow* theWindow)
  {
    if (theWindow == nullptr || !theWindow->isVisible())
    {
      return "-";
    }
    const QRect aRect = theWindow->geometry();
    return QString("%1 %2 %3 %4").arg(aRect.x()).arg(aRect.y()).arg(aRect.width()).arg(aRect.height());
  }

  //! The child: the program, telling where a user finds what the test clicks
  //! once it has stayed in place for a poll (layouts settle at the next
  //! frame); at the end, whether the window placement reached the settings
  //! file (the file goes with the child's private folder).
  void runQuitChild()
  {
    auto anIni = std::make_shared<QString>();
    ViewerStartup::Options anOptions;
    anOptions.prepareEngine = [anIni](QQmlApplicationEngine& theEngine)
    {
      auto* aSettings = qobject_cast<PersistentSettings*>(
        theEngine.rootContext()->contextProperty(QmlContextNames::PersistentSettings).value<QObject*>());
      *anIni = aSettings != nullptr ? aSettings->settingsFile() : QString("-");
      report("SETTINGS", *anIni);
      report("PID", QString::number(::getpid()));
      QQmlApplicationEngine* anEngine = &theEngine;
      auto* aPoll = new QTimer(anEngine);
      auto aPrevious = std::make_shared<QMap<QString, QString>>();
      auto aReported = std::make_shared<QMap<QString, QString>>();
      QObject::connect(
        aPoll, &QTimer::timeout, anEngine,
        [anEngine, aPrevious, aReported]()
        {
          QObject* aRoot = anEngine->rootObjects().value(0);
          auto* aMain = aRoot != nullptr ? aRoot->findChild<QQuickWindow*>("rootWindow") : nullptr;
          if (aMain == nullptr || !aMain->isExposed())
          {
            return;
          }
          auto* aStrip = aRoot->findChild<QQuickWindow*>("settingsLockWindow");
          QQuickItem* aContent = aMain->contentItem();
          QQuickItem* aStripContent = aStrip != nullptr ? aStrip->contentItem() : nullptr;
          QQuickItem* aText = findNamed(aStripContent, "settingsLockText");
          QQuickItem* aCloseAnyway = findNamed(aStripContent, "settingsLockCloseAnyway");
          QQuickItem* aKeepOpen = findNamed(aStripContent, "settingsLockKeepOpen");
          // The question: its text and both of its buttons.
          const bool isAsking = isShown(aText) && isShown(aCloseAnyway) && isShown(aKeepOpen);
          const QMap<QString, QString> aNow{
            {"MAIN", screenRect(aMain)},
            {"MENU", screenPoint(findNamed(aContent, "hmb_menu"))},
            {"OPTIONS_ROW", screenPoint(findNamed(aContent, "sideBarRow_6"))},
            {"QUIT_ROW", screenPoint(findNamed(aContent, "sideBarRow_9"))},
            {"STRIP", screenRect(aStrip)},
            {"QUESTION", isAsking ? clickPoint(aCloseAnyway) + " " + clickPoint(aKeepOpen) : QString("-")},
            {"TEXT", isShown(aText) ? aText->property("text").toString() : QString("-")},
            {"OPTIONS", screenRect(aRoot->findChild<QQuickWindow*>("settingsWindow"))}};
          for (auto anIt = aNow.cbegin(); anIt != aNow.cend(); ++anIt)
          {
            if (aPrevious->value(anIt.key()) == anIt.value() && aReported->value(anIt.key()) != anIt.value())
            {
              report(anIt.key(), anIt.value());
              aReported->insert(anIt.key(), anIt.value());
            }
          }
          *aPrevious = aNow;
        });
      aPoll->start(50);
    };
    QByteArray aProgram("product_gl_tests");
    char* anArgv[] = {aProgram.data(), nullptr};
    int anArgc = 1;
    const int anExitCode = ViewerStartup::Run(anArgc, anArgv, anOptions);
    report("PLACEMENT", readFile(*anIni).contains("windowPosition=") ? "saved" : "lost");
    report("RETURNED", QString::number(anExitCode));
  }

  //! The child's reports, read as they come.
  class ChildReports
  {
  public:
    explicit ChildReports(PrivateDisplay& theDisplay)
    : myDisplay(theDisplay)
    {
    }

    //! The last value reported for theKey; empty before any.
    QString Last(const QString& theKey)
    {
      read();
      const QRegularExpression aLine("^" + theKey + " (.*)$", QRegularExpression::MultilineOption);
      QString aValue;
      for (auto aMatches = aLine.globalMatch(myOutput); aMatches.hasNext();)
      {
        aValue = aMatches.next().captured(1).trimmed();
      }
      return aValue;
    }

    //! Waits until theKey is shown (reported, not "-"), or the child ends;
    //! its value, empty when not shown.
    QString WaitShown(const QString& theKey, int theTimeoutMs = TestWaits::LoadMs(20000))
    {
      QString aValue;
      TaskTestSupport::WaitUntil(
        [&]()
        {
          aValue = Last(theKey);
          return (!aValue.isEmpty() && aValue != "-") || myDisplay.Process().state() == QProcess::NotRunning;
        },
        theTimeoutMs);
      return aValue == "-" ? QString() : aValue;
    }

    //! Waits until theKey is reported gone ("-").
    bool WaitGone(const QString& theKey, int theTimeoutMs = TestWaits::LoadMs(20000))
    {
      return TaskTestSupport::WaitUntil([&]() { return Last(theKey) == "-"; }, theTimeoutMs);
    }

    std::string All()
    {
      read();
      return myOutput.toStdString();
    }

  private:
    void read()
    {
      myDisplay.Process().waitForReadyRead(20);
      myOutput += QString::fromUtf8(myDisplay.Process().readAllStandardOutput());
      myOutput += QString::fromUtf8(myDisplay.Process().readAllStandardError());
    }

    PrivateDisplay& myDisplay;
    QString myOutput;
  };

  QPoint pointOf(const QString& theValue)
  {
    const QStringList aParts = theValue.split(' ');
    return aParts.size() == 2 ? QPoint(aParts[0].toInt(), aParts[1].toInt()) : QPoint(-1, -1);
  }

  QRect rectOf(const QString& theValue)
  {
    const QStringList aParts = theValue.split(' ');
    return aParts.size() == 4 ? QRect(aParts[0].toInt(), aParts[1].toInt(), aParts[2].toInt(), aParts[3].toInt())
                              : QRect();
  }

  //! A click of the user at a screen point of the private display.
  bool clickAt(const PrivateDisplay& theDisplay, const QPoint& thePoint)
  {
    return theDisplay.RunTool(
      "xdotool", {"mousemove", QString::number(thePoint.x()), QString::number(thePoint.y()), "click", "1"});
  }

  //! The share of theArea (screen coordinates, within theMain, the main
  //! window) that shows theColour on the screen.
  double colourShare(PrivateDisplay& theDisplay, const QRect& theMain, const QRect& theArea, const QColor& theColour)
  {
    const QImage anImage = theDisplay.GrabMainWindowArea(theArea.translated(-theMain.topLeft()));
    if (anImage.isNull())
    {
      return 0.0;
    }
    long aCount = 0;
    for (int aY = 0; aY < anImage.height(); ++aY)
    {
      for (int aX = 0; aX < anImage.width(); ++aX)
      {
        const QColor aColor = anImage.pixelColor(aX, aY);
        if (std::abs(aColor.red() - theColour.red()) + std::abs(aColor.green() - theColour.green())
              + std::abs(aColor.blue() - theColour.blue())
            < 12)
        {
          ++aCount;
        }
      }
    }
    return double(aCount) / (double(anImage.width()) * anImage.height());
  }

  enum class Answer
  {
    KeepOpen,    //!< the user keeps the window, and closes it once the lock is gone
    CloseAnyway, //!< the user accepts the loss
    Release,     //!< the other program lets go while the question is up
    Terminate    //!< SIGTERM while the question is up, as at log-out
  };

  struct QuitCase
  {
    const char* name;
    Answer answer;
    bool isOptionsOpen;    //!< the options window is opened over the strip while it asks
    bool isPlacementSaved; //!< what the settings file holds at the end
  };

  void PrintTo(const QuitCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class MenuQuitTest : public ::testing::TestWithParam<QuitCase>
  {
  };

  // Menu › Quit takes the close button's way: with another program holding
  // the settings file the window stays, says what quitting now would lose
  // and lets the user choose; nothing is lost unasked. The program runs in a
  // child of this test program on an X server of its own; the user's clicks
  // come from xdotool at the places the child reports.
  TEST_P(MenuQuitTest, QuitWhileHeldAsksAndLosesNothingUnasked)
  {
    if (PrivateDisplay::IsOwnDisplayChild())
    {
      runQuitChild();
      return;
    }
    const QuitCase& aCase = GetParam();
    const ::testing::TestInfo* anInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString aFilter = QStringLiteral("--gtest_filter=%1.%2").arg(anInfo->test_suite_name(), anInfo->name());
    PrivateDisplay aDisplay;
    QString anError;
    ASSERT_TRUE(aDisplay.Start(ViewerStartup::ExecutablePath(), {aFilter, "--own-display"}, anError))
      << anError.toStdString();
    ChildReports aReports(aDisplay);
    const QString anIni = aReports.WaitShown("SETTINGS");
    ASSERT_FALSE(anIni.isEmpty()) << aReports.All();
    const QPoint aMenu = pointOf(aReports.WaitShown("MENU", TestWaits::LoadMs(60000)));
    ASSERT_GE(aMenu.x(), 0) << "no main window: " << aReports.All();
    const QRect aMain = rectOf(aReports.WaitShown("MAIN"));
    ASSERT_TRUE(aDisplay.WaitForMainWindow());

    SettingsLockHolder aHolder(anIni + ".lock");
    ASSERT_TRUE(TaskTestSupport::WaitUntilUnderLoad([&] { return aHolder.IsHeld(); }, 10000))
      << "the lock was never taken";

    ASSERT_TRUE(clickAt(aDisplay, aMenu));
    const QPoint aQuitRow = pointOf(aReports.WaitShown("QUIT_ROW"));
    ASSERT_GE(aQuitRow.x(), 0) << "the menu did not open: " << aReports.All();
    ASSERT_TRUE(clickAt(aDisplay, aQuitRow));

    // The close waits a few seconds for the lock, then asks.
    const QStringList aQuestion = aReports.WaitShown("QUESTION", TestWaits::LoadMs(30000)).split(' ');
    ASSERT_EQ(aQuestion.size(), 4) << "no question; the program "
                                   << (aDisplay.Process().state() == QProcess::NotRunning ? "ended" : "runs") << "\n"
                                   << aReports.All();
    const QPoint aCloseAnyway(aQuestion[0].toInt(), aQuestion[1].toInt());
    const QPoint aKeepOpen(aQuestion[2].toInt(), aQuestion[3].toInt());
    EXPECT_TRUE(aReports.Last("TEXT").contains("Closing now loses the changes not saved yet")) << aReports.All();
    const QRect aStrip = rectOf(aReports.WaitShown("STRIP"));
    ASSERT_TRUE(aStrip.isValid()) << aReports.All();
    // The strip's own colour, where nothing covers it, fills most of it.
    const auto stripShare = [&]() { return colourShare(aDisplay, aMain, aStrip, QColor("#fff4ce")); };
    const auto isStripOnScreen = [&]() { return stripShare() > 0.5; };
    EXPECT_TRUE(TaskTestSupport::WaitUntil(isStripOnScreen, TestWaits::LoadMs(5000)))
      << "the question is not on the screen: " << stripShare();

    if (aCase.isOptionsOpen)
    {
      ASSERT_TRUE(clickAt(aDisplay, aMenu));
      const QPoint anOptionsRow = pointOf(aReports.WaitShown("OPTIONS_ROW"));
      ASSERT_GE(anOptionsRow.x(), 0) << aReports.All();
      ASSERT_TRUE(clickAt(aDisplay, anOptionsRow));
      const QRect anOptions = rectOf(aReports.WaitShown("OPTIONS"));
      ASSERT_TRUE(anOptions.intersects(aStrip)) << "the options window opened beside the strip: " << aReports.All();
      // Its white title band on the screen first, left of the strip; then the strip over it.
      const QRect anOptionsPage(anOptions.left() + 10, anOptions.top() + 5, aStrip.left() - anOptions.left() - 20, 40);
      EXPECT_TRUE(TaskTestSupport::WaitUntil(
        [&]() { return colourShare(aDisplay, aMain, anOptionsPage, Qt::white) > 0.5; }, TestWaits::LoadMs(10000)))
        << "the options window is not on the screen: " << colourShare(aDisplay, aMain, anOptionsPage, Qt::white);
      EXPECT_TRUE(TaskTestSupport::WaitUntil(isStripOnScreen, TestWaits::LoadMs(5000)))
        << "the options window hides the strip: " << stripShare();
    }

    switch (aCase.answer)
    {
    case Answer::KeepOpen:
      ASSERT_TRUE(clickAt(aDisplay, aKeepOpen));
      ASSERT_TRUE(aReports.WaitGone("QUESTION")) << aReports.All();
      // Kept: the program runs on with its window, and closes as usual
      // once the other program has let go.
      ASSERT_EQ(aDisplay.Process().state(), QProcess::Running) << aReports.All();
      EXPECT_FALSE(aDisplay.GrabMainWindow().isNull()) << "the main window went";
      aHolder.Release();
      ASSERT_TRUE(aDisplay.CloseMainWindow());
      break;
    case Answer::CloseAnyway:
      ASSERT_TRUE(clickAt(aDisplay, aCloseAnyway));
      break;
    case Answer::Release:
      aHolder.Release();
      break;
    case Answer::Terminate:
      ASSERT_EQ(::kill(pid_t(aReports.Last("PID").toLongLong()), SIGTERM), 0);
      break;
    }
    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::LoadMs(20000))) << "the program did not end: " << aReports.All();
    EXPECT_EQ(aDisplay.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aDisplay.Process().exitCode(), 0) << aReports.All();
    // After a SIGTERM's deadline the child's folder stays: read the file.
    QString aPlacement = aReports.Last("PLACEMENT");
    if (aPlacement.isEmpty())
    {
      aPlacement = readFile(anIni).contains("windowPosition=") ? "saved" : "lost";
    }
    EXPECT_EQ(aPlacement, aCase.isPlacementSaved ? "saved" : "lost") << aReports.All();
  }

  INSTANTIATE_TEST_SUITE_P(Answers, MenuQuitTest,
                           ::testing::Values(QuitCase{"KeepOpen", Answer::KeepOpen, true, true},
                                             QuitCase{"CloseAnyway", Answer::CloseAnyway, false, false},
                                             QuitCase{"ReleasedWhileAsked", Answer::Release, false, true},
                                             QuitCase{"Terminate", Answer::Terminate, false, false}),
                           [](const ::testing::TestParamInfo<QuitCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
