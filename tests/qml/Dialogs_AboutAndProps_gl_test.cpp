// The about and mass-properties windows, and the end of the program with
// both open.

#include "support/DialogsFixture.h"
#include "support/QmlWindowFixture.h"

#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

namespace
{
  using namespace DialogsFixture;

  //! Plays the tree's selection for the mass-properties window.
  class SelectionStub : public QObject
  {
    Q_OBJECT
  public:
    QStringList names;
    Q_INVOKABLE QStringList getSelectedObjectName() const { return names; }
    Q_INVOKABLE QString getRootItemName() const { return QStringLiteral("assembly"); }
  signals:
    void selectionChanged();
  };

  // ---- about window ----

  TEST_F(DialogsTest, AboutShowsTheVersionCentredOnTheMainWindow)
  {
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_NE(anAbout, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    EXPECT_EQ(anAbout->transientParent(), myWindow);
    EXPECT_EQ(anAbout->width(), eval("dp(440)").toInt());
    EXPECT_EQ(anAbout->x(), myWindow->x() + (myWindow->width() - anAbout->width()) / 2);
    EXPECT_EQ(anAbout->y(), myWindow->y() + (myWindow->height() - anAbout->height()) / 2);
    EXPECT_EQ(itemText(anAbout, "about_version"), "0.7.1");
    EXPECT_TRUE(anAbout->flags().testFlag(Qt::FramelessWindowHint));

    clickItem(anAbout, "about_close");
    EXPECT_FALSE(anAbout->isVisible());
    EXPECT_EQ(eval("root_item.state").toString(), "default");
  }

  TEST_F(DialogsTest, AboutWindowIsDraggedByItsBody)
  {
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    const QPoint aStart = anAbout->position();
    QTest::mousePress(anAbout, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
    QTest::mouseMove(anAbout, QPoint(150, 170));
    // The window followed the pointer: it is over the pressed point again.
    QTest::mouseRelease(anAbout, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
    EXPECT_EQ(anAbout->position(), aStart + QPoint(50, 20));
  }

  TEST_F(DialogsTest, CreditsExpandAndCollapse)
  {
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    const int aHeights[] = {eval("dp(360)").toInt(), eval("dp(360) + dp(225)").toInt(), eval("dp(360)").toInt()};
    EXPECT_EQ(anAbout->height(), aHeights[0]);
    for (int aStep = 1; aStep < 3; ++aStep)
    {
      clickItem(anAbout, "about_expand");
      EXPECT_EQ(anAbout->height(), aHeights[aStep]) << aStep;
      EXPECT_EQ(findItem(anAbout->contentItem(), "about_credits_text")->isVisible(), aStep == 1);
    }
  }

  // Every click on the box is the user's choice and reaches the viewer;
  // setting the box from the viewer when the window shows is not.
  TEST_F(DialogsTest, FirstClickOnTheUpdateBoxReachesTheViewer)
  {
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    EXPECT_TRUE(callsNamed("setCheckForUpdate").isEmpty());
    clickItem(anAbout, "about_check_update");
    ASSERT_EQ(callsNamed("setCheckForUpdate").size(), 1);
    EXPECT_TRUE(callsNamed("setCheckForUpdate").at(0).args.at(0).toBool());
    EXPECT_EQ(itemText(anAbout, "about_server_version"), "Software is up-to-date");
    EXPECT_TRUE(findItem(anAbout->contentItem(), "about_server_version")->isVisible());
    clickItem(anAbout, "about_check_update");
    ASSERT_EQ(callsNamed("setCheckForUpdate").size(), 2);
    EXPECT_FALSE(callsNamed("setCheckForUpdate").at(1).args.at(0).toBool());
  }

  TEST_F(DialogsTest, OpeningWithTheCheckOnShowsTheStatusWithoutChangingIt)
  {
    RecordingViewer::CheckForUpdate() = true;
    load();
    eval("root_item.state = \"about\"");
    QQuickWindow* anAbout = dialogWindow("about_window");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(anAbout));
    EXPECT_TRUE(findItem(anAbout->contentItem(), "about_check_update")->property("checked").toBool());
    EXPECT_TRUE(callsNamed("setCheckForUpdate").isEmpty());
    ASSERT_EQ(callsNamed("getUpdatedVersionMessage").size(), 1);
    EXPECT_FALSE(callsNamed("getUpdatedVersionMessage").at(0).args.at(0).toBool());

    clickItem(anAbout, "about_check_now");
    ASSERT_EQ(callsNamed("getUpdatedVersionMessage").size(), 2);
    EXPECT_TRUE(callsNamed("getUpdatedVersionMessage").at(1).args.at(0).toBool());
    EXPECT_EQ(itemText(anAbout, "about_server_version"), "Contacting the server, please wait...");
    // The server's answer refreshes the status.
    emit myViewer->updateServerAnswer();
    EXPECT_EQ(itemText(anAbout, "about_server_version"), "Software is up-to-date");
  }

  // ---- mass properties ----

  struct ComponentCase
  {
    const char* name;
    QStringList selected;
    const char* text;
  };

  class PropsComponentTest : public DialogsTest, public ::testing::WithParamInterface<ComponentCase>
  {
  };

  TEST_P(PropsComponentTest, NamesTheSelection)
  {
    load();
    SelectionStub aSelection;
    aSelection.names = GetParam().selected;
    QObject* aProps = object("properties_window_loader");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(&aSelection));
    aProps->setProperty("treeModel", QVariant::fromValue<QObject*>(&aSelection));
    eval("properties_window_loader.openDialog()");
    QQuickWindow* aWindow = dialogWindow("properties_window_loader");
    EXPECT_EQ(itemText(aWindow, "props_component"), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(callsNamed("getMassProperties").size(), 1);
    EXPECT_TRUE(findItem(aWindow->contentItem(), "props_wait")->isVisible());
    EXPECT_FALSE(findItem(aWindow->contentItem(), "props_values")->isVisible());
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(nullptr));
    aProps->setProperty("treeModel", QVariant::fromValue<QObject*>(nullptr));
  }

  INSTANTIATE_TEST_SUITE_P(
    Selections, PropsComponentTest,
    ::testing::Values(ComponentCase{"Nothing", {}, "Component name          assembly"},
                      ComponentCase{"One", {"screw"}, "Component name          screw"},
                      ComponentCase{"Two", {"screw", "nut"}, "Multiple components       (screw, nut)"}),
    [](const ::testing::TestParamInfo<ComponentCase>& theInfo) { return std::string(theInfo.param.name); });

  TEST_F(DialogsTest, PropsFollowTheSelectionOnlyWhileOpen)
  {
    load();
    SelectionStub aSelection;
    aSelection.names = QStringList{"screw"};
    QObject* aProps = object("properties_window_loader");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(&aSelection));
    QQuickWindow* aWindow = dialogWindow("properties_window_loader");

    emit aSelection.selectionChanged();
    QCoreApplication::processEvents(); // the dialog asks once the notice is over
    emit myViewer->shapePropertiesChanged();
    EXPECT_TRUE(callsNamed("getMassProperties").isEmpty());
    EXPECT_EQ(itemText(aWindow, "props_component"), "Component name");

    eval("root_window.toggleProperties()");
    ASSERT_TRUE(aWindow->isVisible());
    EXPECT_EQ(aWindow->transientParent(), myWindow);
    EXPECT_EQ(callsNamed("getMassProperties").size(), 1);
    aSelection.names = QStringList{"nut"};
    emit aSelection.selectionChanged();
    QCoreApplication::processEvents(); // the dialog asks once the notice is over
    EXPECT_EQ(callsNamed("getMassProperties").size(), 2);
    EXPECT_EQ(itemText(aWindow, "props_component"), "Component name          nut");

    clickItem(aWindow, "props_close");
    EXPECT_FALSE(aWindow->isVisible());
    aSelection.names = QStringList{"screw"};
    emit aSelection.selectionChanged();
    QCoreApplication::processEvents(); // the dialog asks once the notice is over
    EXPECT_EQ(callsNamed("getMassProperties").size(), 2);
    EXPECT_EQ(itemText(aWindow, "props_component"), "Component name          nut");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(nullptr));
  }

  TEST_F(DialogsTest, PropsShowTheValuesAndCopyThem)
  {
    load();
    SelectionStub aSelection;
    aSelection.names = QStringList{"screw"};
    QObject* aProps = object("properties_window_loader");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(&aSelection));
    eval("properties_window_loader.openDialog()");
    QQuickWindow* aWindow = dialogWindow("properties_window_loader");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aWindow));

    // A short result shows "None" for what is missing.
    emit myViewer->massPropertiesComputed({"12.5", "40", "7.8"});
    EXPECT_FALSE(findItem(aWindow->contentItem(), "props_wait")->isVisible());
    EXPECT_TRUE(findItem(aWindow->contentItem(), "props_values")->isVisible());
    const char* aFields[] = {"props_volume",  "props_area",   "props_density", "props_mass",
                             "props_gravity", "props_tensor", "props_matrix"};
    const QStringList aShort = {"12.5", "40", "7.8", "None", "None", "None", "None"};
    for (int anIndex = 0; anIndex < 7; ++anIndex)
    {
      EXPECT_EQ(itemText(aWindow, aFields[anIndex]), aShort.at(anIndex)) << aFields[anIndex];
    }
    const QStringList aFull = {"1", "2", "3", "4", "(0, 0, 1)", "a\nb", "c\nd"};
    emit myViewer->massPropertiesComputed(aFull);
    for (int anIndex = 0; anIndex < 7; ++anIndex)
    {
      EXPECT_EQ(itemText(aWindow, aFields[anIndex]), aFull.at(anIndex)) << aFields[anIndex];
    }
    // A matrix of long numbers with its unit stays inside the window.
    const QString aRow = "[ 1.17138e-06, 8.49338e-08, 1.85672e-08 ]";
    emit myViewer->massPropertiesComputed({"1", "2", "3", "4", "5", aRow + "\n" + aRow + "\n" + aRow + " kg·mm²", "7"});
    QQuickItem* aTensor = findItem(aWindow->contentItem(), "props_tensor");
    ASSERT_NE(aTensor, nullptr);
    // The grid places its cells at the next polish.
    ASSERT_TRUE(spinUntil([aTensor]() { return aTensor->x() > 100; }));
    const QRectF aPainted = aTensor->mapRectToScene(
      QRectF(0, 0, aTensor->property("contentWidth").toDouble(), aTensor->property("contentHeight").toDouble()));
    EXPECT_LE(aPainted.right(), aWindow->width() - 1) << aPainted.right() << " in " << aWindow->width();

    clickItem(aWindow, "props_copy");
    const QList<RecordedCall> aCopies = callsNamed("copyTextToClipboard");
    ASSERT_EQ(aCopies.size(), 1);
    EXPECT_EQ(aCopies.first().args.at(0).toString(), "Mass Properties \n Component name          screw");
    aProps->setProperty("selectionModel", QVariant::fromValue<QObject*>(nullptr));
  }

  // ---- both windows and the end of the program ----

  // The dialogs are transient for the main window: closing it with both
  // open is the last window closed, which ends the program.
  TEST_F(DialogsTest, ClosingTheMainWindowWithBothDialogsOpenEndsTheProgram)
  {
    load();
    eval("root_item.state = \"about\"");
    eval("properties_window_loader.openDialog()");
    ASSERT_TRUE(dialogWindow("about_window")->isVisible());
    ASSERT_TRUE(dialogWindow("properties_window_loader")->isVisible());
    // lastWindowClosed and the quit that follows happen only inside the
    // event loop, as in the program.
    QTimer aCloser;
    aCloser.setSingleShot(true);
    QObject::connect(&aCloser, &QTimer::timeout, myWindow, &QWindow::close);
    aCloser.start(0);
    QTimer aSafety;
    aSafety.setSingleShot(true);
    QObject::connect(&aSafety, &QTimer::timeout, []() { QCoreApplication::exit(2); });
    aSafety.start(10000);
    QSignalSpy aLast(&qmlTestApp(), &QGuiApplication::lastWindowClosed);
    EXPECT_EQ(qmlTestApp().exec(), 0) << "the program went on with its dialogs open";
    aSafety.stop();
    EXPECT_EQ(aLast.count(), 1);
  }
}

#include "Dialogs_AboutAndProps_gl_test.moc"
