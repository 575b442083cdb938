#include "app/Corvisto.h"
#include "app/TaskbarProgress.h"
#include "common/MainWindowKit.h"
#include "common/TestFolders.h"
#include "product/ViewerStartup.h"
#include "services/LangController.h"
#include "services/PersistentSettings.h"
#include "support/QmlWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTouchDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include <unistd.h>

// The main window, loaded from the compiled user interface, driven through
// real input events; the viewer is a controller that records what the
// window asks of it.
namespace
{
  using Call = RecordedCall;

  //! Qt frees the touch devices it registers when the application goes,
  //! which this program's never does: one device for the whole program,
  //! held here.
  QTouchDevice* touchDevice()
  {
    static QTouchDevice* const THE_DEVICE = QTest::createTouchDevice();
    return THE_DEVICE;
  }

  class MainWindowTest : public QmlWindowFixture
  {
  };

  // ---- loading ----

  TEST_F(MainWindowTest, LoadsWithItsWindowsAndViewer)
  {
    load();
    EXPECT_NE(myRoot->findChild<QQuickWindow*>("aeroWindow"), nullptr);
    EXPECT_TRUE(myWindow->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(myWindow->minimumSize(), QSize(870, 480));
    EXPECT_EQ(eval("aButtonHeight").toInt(), 48);
    EXPECT_EQ(eval("cadTr('x')").toString(), "x");
    // The tool bar lies over the top of the view: fitting keeps models below it.
    EXPECT_GT(myViewer->mainMenuHeight(), 0);
    EXPECT_EQ(myViewer->mainMenuHeight(), eval("tool_bar.height").toInt());
  }

  // Objects nobody publishes yet (options, language, tree selection, visual
  // options) are missing: the window must load and work with its fallbacks,
  // without a single warning.
  TEST_F(MainWindowTest, LoadsWithoutTheObjectsNotPublishedYet)
  {
    load();
    EXPECT_EQ(myWindow->size(), QSize(1000, 600));
    EXPECT_EQ(eval("dp(10)").toInt(), 10);
    EXPECT_TRUE(pressKey(Qt::Key_Escape));
    startImport();
    EXPECT_TRUE(eval("progress_dialog.visible").toBool());
  }

  // ---- dropping files ----

  struct DropCase
  {
    const char* name;
    QStringList files; //!< names in the fixture folder, or full URLs when they contain "://"
    bool duringImport;
    bool expectImport;
  };

  class DropTest : public MainWindowTest, public ::testing::WithParamInterface<DropCase>
  {
  };

  TEST_P(DropTest, DropImportsExactLocalPathsOrNothing)
  {
    const QString aFolder = TestFolders::NewFolder("drop");
    QDir().mkpath(aFolder + "/sub");
    for (const char* aName : {"a.step", "b b.stl", "c#1.obj", "50%.ply", "\u00e9t\u00e9.step", "a%41.step"})
    {
      QFile aFile(aFolder + "/" + QString::fromUtf8(aName));
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::symlink((aFolder + "/missing.step").toLocal8Bit().constData(),
                        (aFolder + "/gone.step").toLocal8Bit().constData()),
              0);

    load();
    if (GetParam().duringImport)
    {
      startImport();
    }
    QList<QUrl> anUrls;
    QStringList aPaths;
    for (const QString& aFile : GetParam().files)
    {
      if (aFile.contains("://"))
      {
        anUrls << QUrl(aFile);
      }
      else
      {
        aPaths << aFolder + "/" + aFile;
        anUrls << QUrl::fromLocalFile(aPaths.last());
      }
    }
    QMimeData aMime;
    aMime.setUrls(anUrls);
    EXPECT_TRUE(dragAndDrop(aMime));

    const QList<Call> anImports = callsNamed("onFileListImport");
    if (!GetParam().expectImport)
    {
      EXPECT_TRUE(anImports.isEmpty());
      return;
    }
    ASSERT_EQ(anImports.size(), 1);
    EXPECT_EQ(anImports.first().args, (QVariantList{aPaths, QString(), false}));
  }

  QStringList manyFiles()
  {
    QStringList aNames;
    for (int anIndex = 0; anIndex < 1000; ++anIndex)
    {
      aNames << QString("part_%1.stl").arg(anIndex, 4, 10, QChar('0'));
    }
    return aNames;
  }

  INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(DropCase{"ThreeModels", {"a.step", "b b.stl", "c#1.obj"}, false, true},
                      DropCase{"SpecialNames", {"50%.ply", "\u00e9t\u00e9.step", "a%41.step"}, false, true},
                      // The import reports what is wrong with such a file.
                      DropCase{"BrokenSymlink", {"gone.step"}, false, true},
                      DropCase{"ThousandFiles", manyFiles(), false, true},
                      DropCase{"FolderAlone", {"sub"}, false, false},
                      DropCase{"FolderAmongFiles", {"a.step", "sub", "b b.stl"}, false, false},
                      DropCase{"RemoteUrl", {"http://example.com/a.step"}, false, false},
                      DropCase{"RemoteAmongFiles", {"a.step", "https://example.com/b.step"}, false, false},
                      DropCase{"DuringImport", {"a.step"}, true, false}),
    [](const ::testing::TestParamInfo<DropCase>& theInfo) { return std::string(theInfo.param.name); });

  TEST_F(MainWindowTest, DragWithoutUrlsIsRefused)
  {
    load();
    QMimeData aMime;
    aMime.setText("/tmp/a.step");
    EXPECT_FALSE(dragAndDrop(aMime));
    EXPECT_TRUE(callsNamed("onFileListImport").isEmpty());
  }

  // ---- progress ----

  TEST_F(MainWindowTest, ImportShowsTheBandUntilItFinishes)
  {
    load();
    startImport();
    EXPECT_TRUE(eval("progress_dialog.visible").toBool());
    QQuickItem* aLabel = findItem(myWindow->contentItem(), "progress_label");
    ASSERT_NE(aLabel, nullptr);
    EXPECT_EQ(aLabel->property("text").toString(), "Import a.step: 0%");
    EXPECT_EQ(eval("tool_bar.state").toString(), "loading");
    EXPECT_FALSE(eval("assembly_window.visible").toBool());

    emit myViewer->progressUpdated(40);
    EXPECT_EQ(eval("progress_dialog.applicationProgress").toInt(), 40);
    ASSERT_NE(myViewer->TaskbarButton(), nullptr);
    EXPECT_TRUE(myViewer->TaskbarButton()->isVisible());
    // The task bar follows the line, which advances by itself.
    EXPECT_TRUE(spinUntil([this]() { return myViewer->TaskbarButton()->value() > 0; }));

    eval("shape_viewer_mouse_area.forceActiveFocus()");
    emit myViewer->importFinished();
    // The line fills, then the band fades out.
    EXPECT_TRUE(eval("progress_dialog.visible").toBool());
    EXPECT_TRUE(spinUntil([this]() { return !eval("progress_dialog.visible").toBool(); }));
    EXPECT_TRUE(eval("assembly_window.visible").toBool());
    EXPECT_EQ(eval("tool_bar.state").toString(), "default");
    EXPECT_TRUE(eval("root_item.activeFocus").toBool());
    EXPECT_FALSE(myViewer->TaskbarButton()->isVisible());
  }

  TEST_F(MainWindowTest, AbortedImportHidesTheBand)
  {
    load();
    startImport();
    emit myViewer->importAborted();
    EXPECT_TRUE(spinUntil([this]() { return !eval("progress_dialog.visible").toBool(); }));
    EXPECT_EQ(eval("tool_bar.state").toString(), "default");
    // The tree panel with its search box is back, not only after the next file.
    for (const char* aName : {"filter_control", "searchText", "assembly_view"})
    {
      QQuickItem* anItem = findItem(myWindow->contentItem(), aName);
      ASSERT_NE(anItem, nullptr) << aName;
      EXPECT_TRUE(anItem->isVisible()) << aName;
      EXPECT_GT(anItem->width(), 0) << aName;
    }
  }

  // ---- languages ----

  // Every cadTr(qsTr(...)) text follows a language change at once.
  TEST_F(MainWindowTest, SetLanguageChangesTheVisibleTexts)
  {
    load();
    LangController* THE_LANG = &myKit.Lang();
    ASSERT_EQ(THE_LANG->currentIndex(), 0);
    startImport();
    QQuickItem* aCancel = findItem(myWindow->contentItem(), "progress_cancel");
    ASSERT_NE(aCancel, nullptr);
    // The cancel button is an image: its text is the tooltip.
    QQuickItem* aText = aCancel;

    const struct
    {
      const char* Language;
      const char* Cancel;
      const char* Error;
    } aSteps[] = {{"German", "Abbrechen", "Fehler"}, {"French", "Annuler", "Erreur"}, {"English", "Cancel", "Error"}};
    for (const auto& aStep : aSteps)
    {
      const int anIndex = THE_LANG->languages().indexOf(aStep.Language);
      ASSERT_GE(anIndex, 0) << aStep.Language;
      ASSERT_TRUE(THE_LANG->setLanguage(anIndex, false)) << aStep.Language;
      EXPECT_EQ(aText->property("tooltip").toString(), QString(aStep.Cancel)) << aStep.Language;
      EXPECT_EQ(eval("cadTr(qsTr(\"Error\"))").toString(), QString(aStep.Error)) << aStep.Language;
    }
  }

  TEST_F(MainWindowTest, CancelAbortsTheImport)
  {
    load();
    startImport();
    QQuickItem* aCancel = findItem(myWindow->contentItem(), "progress_cancel");
    ASSERT_NE(aCancel, nullptr);
    const QPointF aCentre = aCancel->mapToScene(QPointF(aCancel->width() / 2, aCancel->height() / 2));
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aCentre.toPoint());
    EXPECT_EQ(callsNamed("OnProgressAbort").size(), 1);
    // A click on the band does not reach the viewer.
    EXPECT_TRUE(callsNamed("mouseButtonPressed").isEmpty());
  }

  // ---- messages ----

  struct MessageCase
  {
    const char* name;
    bool isError;
    bool fromWorker;
    const char* title;
  };

  class MessageTest : public MainWindowTest, public ::testing::WithParamInterface<MessageCase>
  {
  };

  TEST_P(MessageTest, MessageShowsAsPlainTextAndClosingReturnsFocus)
  {
    load();
    const QString aText = "<b>a.step</b> cannot be read";
    auto aPush = [this, aText]()
    {
      if (GetParam().isError)
      {
        emit myKit.Printer().errorMessagePushed(aText);
      }
      else
      {
        emit myKit.Printer().infoMessagePushed(aText);
      }
    };
    if (GetParam().fromWorker)
    {
      // Import failures are pushed by the task worker.
      std::thread aWorker(aPush);
      aWorker.join();
    }
    else
    {
      aPush();
    }
    ASSERT_TRUE(spinUntil([this]() { return eval("error_dialog.visible").toBool(); }));
    EXPECT_EQ(eval("error_dialog.title").toString(), GetParam().title);
    EXPECT_EQ(eval("error_dialog.content").toString(), aText);
    QQuickItem* aContent = findItem(myWindow->contentItem(), "message_content");
    ASSERT_NE(aContent, nullptr);
    EXPECT_EQ(aContent->property("textFormat").toInt(), int(Qt::PlainText));

    EXPECT_TRUE(pressKey(Qt::Key_Escape));
    EXPECT_FALSE(eval("error_dialog.visible").toBool());
    EXPECT_TRUE(eval("root_item.activeFocus").toBool());
    // The dialog took the Escape: the viewer's selection was left alone.
    EXPECT_TRUE(callsNamed("onTreeItemsSelected").isEmpty());
  }

  INSTANTIATE_TEST_SUITE_P(Messages, MessageTest,
                           ::testing::Values(MessageCase{"Error", true, false, "Error"},
                                             MessageCase{"Info", false, false, "Info"},
                                             MessageCase{"ErrorFromWorker", true, true, "Error"}),
                           [](const ::testing::TestParamInfo<MessageCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  // ---- pointer and keys ----

  TEST_F(MainWindowTest, MouseCallsCarryItemCoordinatesAndTheGestureMode)
  {
    load();
    QTest::mousePress(myWindow, Qt::LeftButton, Qt::ShiftModifier, viewerPoint(400, 300));
    QTest::mouseRelease(myWindow, Qt::LeftButton, Qt::ShiftModifier, viewerPoint(400, 300));
    const QList<Call> aPresses = callsNamed("mouseButtonPressed");
    ASSERT_EQ(aPresses.size(), 1);
    EXPECT_EQ(aPresses.first().args,
              (QVariantList{QPoint(400, 300), int(Qt::LeftButton), int(Qt::ShiftModifier),
                            int(PointerInput::MouseSource_PreciseDevice), QString("rotate_orbit")}));
    const QList<Call> aReleases = callsNamed("mouseButtonReleased");
    ASSERT_EQ(aReleases.size(), 1);
    // The buttons still held: none.
    EXPECT_EQ(aReleases.first().args.at(1).toInt(), 0);
  }

  void sendWheel(QQuickWindow* theWindow, const QPoint& thePos, Qt::KeyboardModifiers theModifiers)
  {
    QWheelEvent aWheel(QPointF(thePos), QPointF(theWindow->mapToGlobal(thePos)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       theModifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(theWindow, &aWheel);
  }

  // The wheel goes to the controller as it comes; the controller's zoom step
  // of a notch is the scaled angle (the twist is tested with the pointer input).
  TEST_F(MainWindowTest, WheelNotchZoomsByTheScaledAngle)
  {
    load();
    sendWheel(myWindow, viewerPoint(400, 300), Qt::NoModifier);
    const QList<Call> aWheels = callsNamed("wheelTurned");
    ASSERT_EQ(aWheels.size(), 1);
    EXPECT_EQ(aWheels.first().args, (QVariantList{400.0, 300.0, QPoint(0, 120), int(Qt::NoModifier)}));
    const QList<Call> aZooms = callsNamed("UpdateZoom");
    ASSERT_EQ(aZooms.size(), 1);
    EXPECT_EQ(aZooms.first().args, (QVariantList{400.0, 300.0, 22.5}));
  }

  TEST_F(MainWindowTest, ControlWheelNotchGoesToTheControllerAndZoomsNot)
  {
    load();
    sendWheel(myWindow, viewerPoint(400, 300), Qt::ControlModifier);
    EXPECT_TRUE(callsNamed("UpdateZoom").isEmpty());
    const QList<Call> aWheels = callsNamed("wheelTurned");
    ASSERT_EQ(aWheels.size(), 1);
    EXPECT_EQ(aWheels.first().args, (QVariantList{400.0, 300.0, QPoint(0, 120), int(Qt::ControlModifier)}));
  }

  TEST_F(MainWindowTest, TapSelects)
  {
    load();
    QTouchDevice* aDevice = touchDevice();
    QTest::touchEvent(myWindow, aDevice).press(0, viewerPoint(300, 200), myWindow);
    QTest::touchEvent(myWindow, aDevice).release(0, viewerPoint(300, 200), myWindow);
    QCoreApplication::processEvents();
    const QList<Call> aSelections = callsNamed("selectInViewer");
    ASSERT_EQ(aSelections.size(), 1);
    EXPECT_EQ(aSelections.first().args, (QVariantList{QPoint(300, 200), false}));
  }

  TEST_F(MainWindowTest, KeyReleaseGoesToTheViewer)
  {
    load();
    QKeyEvent aRelease(QEvent::KeyRelease, Qt::Key_W, Qt::ShiftModifier, 25, 0, 0, "W");
    QCoreApplication::sendEvent(myWindow, &aRelease);
    const QList<Call> aReleases = callsNamed("navigationKeyReleased");
    ASSERT_EQ(aReleases.size(), 1);
    EXPECT_EQ(aReleases.first().args, (QVariantList{int(Qt::Key_W), int(Qt::ShiftModifier), 25u, false}));
  }

  TEST_F(MainWindowTest, EscapeClosesTheSettings)
  {
    load();
    eval("root_item.state = 'settings'");
    EXPECT_TRUE(eval("settings_window.visible").toBool());
    EXPECT_EQ(callsNamed("navigationKeyPressRelease").size(), 1);
    EXPECT_TRUE(pressKey(Qt::Key_Escape));
    EXPECT_EQ(eval("root_item.state").toString(), "default");
    EXPECT_FALSE(eval("settings_window.visible").toBool());
  }

  struct ShortcutCase
  {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* call;
  };

  class ShortcutTest : public MainWindowTest, public ::testing::WithParamInterface<ShortcutCase>
  {
  };

  TEST_P(ShortcutTest, ShortcutReachesTheViewer)
  {
    load();
    EXPECT_TRUE(pressKey(GetParam().key, GetParam().modifiers));
    EXPECT_EQ(callsNamed(GetParam().call).size(), 1);
  }

  INSTANTIATE_TEST_SUITE_P(Shortcuts, ShortcutTest,
                           ::testing::Values(ShortcutCase{"Open", Qt::Key_O, Qt::ControlModifier, "showImportDialog"},
                                             // The Cyrillic letter on the same key.
                                             ShortcutCase{"OpenCyrillic", 1065, Qt::ControlModifier,
                                                          "showImportDialog"},
                                             ShortcutCase{"Print", Qt::Key_P, Qt::ControlModifier, "printViewer"}),
                           [](const ::testing::TestParamInfo<ShortcutCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  TEST_F(MainWindowTest, F1OpensTheAboutPanel)
  {
    load();
    EXPECT_TRUE(pressKey(Qt::Key_F1));
    EXPECT_EQ(eval("tool_bar.state").toString(), "about");
    EXPECT_TRUE(pressKey(Qt::Key_Escape));
    EXPECT_EQ(eval("tool_bar.state").toString(), "default");
  }

  // The whole road: a file dropped on the window is read by the controller
  // and shown; the band goes when the import ends.
  TEST_F(MainWindowTest, DroppedModelIsOpened)
  {
    load();
    RecordingViewer::ToImport() = true;
    QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
    const QString aPath = "/usr/share/opencascade/data/step/screw.step";
    QMimeData aMime;
    aMime.setUrls({QUrl::fromLocalFile(aPath)});
    EXPECT_TRUE(dragAndDrop(aMime));
    EXPECT_TRUE(eval("progress_dialog.visible").toBool());
    ASSERT_TRUE(spinUntil([&aFinished]() { return !aFinished.isEmpty(); }, 30000)) << "the import never ended";
    EXPECT_EQ(myViewer->openedFile(), aPath);
    EXPECT_TRUE(spinUntil([this]() { return !eval("progress_dialog.visible").toBool(); }));
    EXPECT_TRUE(eval("assembly_window.visible").toBool());
    EXPECT_EQ(eval("tool_bar.state").toString(), "default");
  }

  // ---- closing ----

  // The rectangle stored at closing is where the user left the window, not
  // where it started.
  // A window snapped before it was ever moved comes back to where it started.
  TEST_F(MainWindowTest, RestoringWithoutASaveGivesTheStartPlace)
  {
    load(QRect(40, 30, 900, 560));
    QSignalSpy aResizes(myWindow, &QWindow::widthChanged);
    myWindow->setGeometry(QRect(0, 0, 1280, 800));
    ASSERT_TRUE(spinUntil([&]() { return myWindow->width() == 1280; }));
    eval("root_window.restoreWindowGeometry()");
    ASSERT_TRUE(spinUntil([&]() { return myWindow->width() == 900; }));
    EXPECT_EQ(myWindow->geometry(), QRect(40, 30, 900, 560));
  }

  TEST_F(MainWindowTest, ClosingStoresTheMovedWindow)
  {
    load(QRect(40, 30, 900, 560));
    EXPECT_EQ(myWindow->geometry(), QRect(40, 30, 900, 560));
    // The window learns its new geometry when the X server confirms it.
    QSignalSpy aMoves(myWindow, &QWindow::xChanged);
    QSignalSpy aResizes(myWindow, &QWindow::heightChanged);
    myWindow->setGeometry(QRect(120, 80, 950, 600));
    // The move and the resize may be confirmed one after the other.
    ASSERT_TRUE(spinUntil(
      [&]() { return !aMoves.isEmpty() && !aResizes.isEmpty() && myWindow->geometry() == QRect(120, 80, 950, 600); }));
    myWindow->close();
    EXPECT_EQ(myKit.Settings().value(PersistentSettings::Storage_Local, "windowPosition", QVariant()).toRect(),
              QRect(120, 80, 950, 600));
    EXPECT_EQ(myKit.Settings().value(PersistentSettings::Storage_Local, "windowVisibility", QVariant()).toInt(),
              int(QWindow::Windowed));
  }
}
