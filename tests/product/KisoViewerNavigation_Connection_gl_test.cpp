// The viewer item's 3D-mouse connection, driven through the test entries of
// our navigation module: what the connection hands to the library at start,
// the accessors that answer without a camera, and the device commands (the
// camera, the pivot and the import's extents:
// KisoViewerNavigation_Camera_gl_test.cpp).

#include "support/KisoViewerNavigationFixture.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace KisoViewerNavigationKit;

namespace
{

  const int32_t THE_UNKNOWN = int32_t(0xFFFFFFFFu);
}

// Opening the connection hands the library the command set, its images
// and the active set; closing it leaves the item usable.
TEST_F(KisoViewerNavigationGl, StartHandsTheLibraryTheCommandSetAndImages)
{
  ASSERT_TRUE(myViewer->setWindowHandle(quintptr(myWindow->winId())));
  ASSERT_TRUE(myViewer->IsEnabled());

  std::string anActiveSet;
  ASSERT_EQ(myViewer->ReadString("commands.activeSet", anActiveSet), 0);
  EXPECT_EQ(anActiveSet, "Default");

  KinelibValue aTree{};
  ASSERT_EQ(myViewer->ReadValue("commands.tree", &aTree), 0);
  ASSERT_NE(aTree.nodes, nullptr);
  EXPECT_STREQ(aTree.nodes->id, "Default");
  EXPECT_STREQ(aTree.nodes->label, "Viewer");
  int aCategories = 0, aCommands = 0;
  for (const siActionNodeEx_s* aCat = aTree.nodes->children; aCat != nullptr; aCat = aCat->next, ++aCategories)
  {
    for (const siActionNodeEx_s* aCmd = aCat->children; aCmd != nullptr; aCmd = aCmd->next)
      ++aCommands;
  }
  EXPECT_EQ(aCategories, 7);
  EXPECT_EQ(aCommands, 28);

  KinelibValue anImages{};
  ASSERT_EQ(myViewer->ReadValue("images", &anImages), 0);
  ASSERT_EQ(anImages.images.count, 28u);
  EXPECT_STREQ(anImages.images.p[0].id, "ID_MENU_OPEN");
  const std::string aFolder = QCoreApplication::applicationDirPath().toStdString();
  EXPECT_EQ(std::string(anImages.images.p[27].path), aFolder + "/resources/icons/vmx_viewer_icon_massprop.svg");

  myViewer->stopNavigation();
  EXPECT_FALSE(myViewer->IsEnabled());
  // Opening again after a close works as the first time.
  EXPECT_TRUE(myViewer->startNavigation());
}

// Accessors called by the library's thread: the camera ones answer "no
// data" while no camera is shared, the constant ones answer at once, a zero
// hit direction is refused, and "motion" false is taken whatever the view.
TEST_F(KisoViewerNavigationGl, AccessorsAnswerOnTheLibrarysThread)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));

  struct Row
  {
    const char* Name;
    bool IsPut;
    int32_t Type;
    int32_t Expected;
  };
  const Row aRows[] = {
    {"view.affine", false, unset_type, THE_NO_DATA},
    {"view.fov", false, unset_type, THE_NO_DATA},
    {"view.extents", false, unset_type, THE_NO_DATA},
    {"model.extents", false, unset_type, THE_NO_DATA},
    {"pivot.position", false, unset_type, THE_NO_DATA},
    {"selection.extents", false, unset_type, THE_NO_DATA},
    {"motion", true, bool_type, THE_NO_DATA}, // true needs the camera
    {"selection.affine", false, unset_type, int32_t(0x80040028u)},
    {"selection.affine", true, matrix_type, int32_t(0x80040001u)},
  };
  for (const Row& aRow : aRows)
  {
    KinelibValue aValue{};
    aValue.type = aRow.Type;
    aValue.l = 1;
    EXPECT_EQ(Library(aRow.Name, aRow.IsPut, aValue), aRow.Expected) << aRow.Name << " put " << aRow.IsPut;
  }

  for (const char* aName : {"pivot.user", "selection.empty"})
  {
    KinelibValue aValue{};
    aValue.type = unset_type;
    ASSERT_EQ(Library(aName, false, aValue), 0) << aName;
    EXPECT_EQ(aValue.type, bool_type) << aName;
    EXPECT_NE(aValue.l, 0) << aName;
  }

  KinelibValue aZero{};
  aZero.type = vector_type;
  EXPECT_EQ(Library("hit.direction", true, aZero), THE_ACCESSOR_FAILED);
  KinelibValue aDirection{};
  aDirection.type = vector_type;
  aDirection.vector = KinelibVector{0.0, 0.0, 1.0};
  EXPECT_EQ(Library("hit.direction", true, aDirection), 0);

  // A model closed mid-motion must not leave the mouse standing aside.
  myViewer->set3dMouseMoving(true);
  KinelibValue aStop{};
  aStop.type = bool_type;
  aStop.l = 0;
  EXPECT_EQ(Library("motion", true, aStop), 0);
  EXPECT_FALSE(myViewer->is3dMouseMoving());
}

// Each device command's answer with and without a model.
TEST_F(KisoViewerNavigationGl, CommandAnswersByIdAndModel)
{
  struct Row
  {
    const char* Id;
    int32_t WithModel;
    int32_t WithoutModel;
  };
  const Row aRows[] = {
    {"", THE_UNKNOWN, THE_UNKNOWN},
    {"ID_MENU_MODEL_INFO", 0, 0},
    {"X_ID_MENU_ANYTHING", 0, 0},
    {"ID_STYLE_SHADED", 0, THE_UNKNOWN},
    {"ID_STYLE_OTHER", 0, THE_UNKNOWN},
    {"ID_ORIENTATION_ISO2", 0, THE_UNKNOWN},
    {"ID_SECTION_CMD", 0, THE_UNKNOWN},
    {"ID_SECTION_W", 0, THE_UNKNOWN},
    {"ID_EXPLODE_CMD", 0, THE_UNKNOWN},
    {"ID_MATERIALS_CMD", 0, THE_UNKNOWN},
    {"A_ID_MEASURE_B", 0, THE_UNKNOWN},
    {"ID_MASS_PROPERTIES", 0, THE_UNKNOWN},
    {"ID_EXPLODE_CMD_2", THE_UNKNOWN, THE_UNKNOWN},
    {"ID_NOTHING", THE_UNKNOWN, THE_UNKNOWN},
  };
  for (const Row& aRow : aRows)
  {
    std::function<void()> anAction;
    EXPECT_EQ(myViewer->CommandAction(aRow.Id, true, anAction), aRow.WithModel) << aRow.Id;
    EXPECT_EQ(myViewer->CommandAction(aRow.Id, false, anAction), aRow.WithoutModel) << aRow.Id;
    EXPECT_EQ(bool(anAction), aRow.WithoutModel == 0 && std::string(aRow.Id) != "ID_MENU_MODEL_INFO"
                                && std::string(aRow.Id) != "X_ID_MENU_ANYTHING")
      << aRow.Id;
  }
}

// With the sample open, commands reach the controller and the QML signals.
TEST_F(KisoViewerNavigationGl, CommandsChangeTheViewAndSignalQml)
{
  WaitForSample();
  QSignalSpy aStyle(myViewer, &KisoViewer::activateStyle);
  QSignalSpy anOrientation(myViewer, &KisoViewer::activateOrientation);
  QSignalSpy aSection(myViewer, &KisoViewer::activateSection);
  QSignalSpy aMeasure(myViewer, &KisoViewer::activateMeasure);

  EXPECT_EQ(myViewer->SetActiveCommand("ID_ORIENTATION_TOP"), 0);
  EXPECT_TRUE(FramesUntil([this] { return myViewer->viewOrientationIndex() == 0; }))
    << "the view did not turn to the top";
  EXPECT_EQ(anOrientation.count(), 1);

  EXPECT_EQ(myViewer->SetActiveCommand("ID_STYLE_WIREFRAME"), 0);
  Frames();
  EXPECT_EQ(myViewer->CurrentDisplayMode(), DisplayMode_Wireframe);
  EXPECT_EQ(aStyle.count(), 1);

  EXPECT_EQ(myViewer->SetActiveCommand("ID_SECTION_X"), 0);
  QTest::qWait(100);
  EXPECT_EQ(myViewer->clipPlaneNormal(), QString("DX"));
  EXPECT_EQ(aSection.count(), 1);

  EXPECT_EQ(myViewer->SetActiveCommand("ID_MEASURE"), 0);
  EXPECT_EQ(aMeasure.count(), 1);

  EXPECT_EQ(myViewer->SetActiveCommand("ID_MENU_CLOSE"), 0);
  QTest::qWait(200);
  EXPECT_TRUE(myViewer->openedFile().isEmpty());
}

// Commands from another thread run on the GUI thread in call order; a
// device button reaches the same dispatch through the library.
TEST_F(KisoViewerNavigationGl, CommandsFromOtherThreadsArriveInOrderOnTheGuiThread)
{
  std::vector<std::string> aSeen;
  bool isOnGui = true;
  QThread* aGui = QThread::currentThread();
  QObject::connect(myViewer, &KisoViewer::activateOptions,
                   [&]
                   {
                     aSeen.push_back("options");
                     isOnGui = isOnGui && QThread::currentThread() == aGui;
                   });
  QObject::connect(myViewer, &KisoViewer::activateAbout,
                   [&]
                   {
                     aSeen.push_back("about");
                     isOnGui = isOnGui && QThread::currentThread() == aGui;
                   });
  std::thread aCaller(
    [this]
    {
      for (const char* anId : {"ID_MENU_OPTIONS", "ID_MENU_ABOUT", "ID_MENU_OPTIONS", "ID_MENU_ABOUT"})
        EXPECT_EQ(myViewer->SetActiveCommand(anId), 0);
    });
  aCaller.join();
  EXPECT_TRUE(aSeen.empty()) << "ran on the calling thread";
  QTest::qWait(50);
  EXPECT_EQ(aSeen, (std::vector<std::string>{"options", "about", "options", "about"}));
  EXPECT_TRUE(isOnGui);

  WaitForSample();
  myViewer->cadRunCommand(Corvisto::CmdId_CmdNavigationAction_Top);
  ASSERT_TRUE(FramesUntil([this] { return myViewer->viewOrientationIndex() == 0; }));
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  QSignalSpy anOrientation(myViewer, &KisoViewer::activateOrientation);
  // Button 0 of the module's device is "ID_ORIENTATION_ISO1".
  ASSERT_EQ(Driver::get().Button(0, 1), 0);
  Driver::get().Button(0, 0);
  Driver::get().Idle(myViewer->connectionHandle());
  EXPECT_TRUE(anOrientation.count() > 0 || anOrientation.wait(TestWaits::LoadMs(2000)));
  EXPECT_TRUE(FramesUntil([this] { return myViewer->viewOrientationIndex() == 6; }))
    << "the device button did not turn the view to the first isometric one";
}

// "Open" on the device shows the open-file dialog whether the command comes
// from the GUI thread or the library's; cancelling it changes nothing.
TEST_F(KisoViewerNavigationGl, OpenCommandShowsTheOpenDialog)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  const QString anOpened = myViewer->openedFile();

  struct Row
  {
    const char* Caller;
    bool IsLibraryThread;
  };
  const Row aRows[] = {{"GUI thread", false}, {"library thread", true}};
  for (const Row& aRow : aRows)
  {
    // Closes the dialog once it is up: the dialog runs its own event loop.
    QString aShown;
    QTimer aCloser;
    aCloser.setInterval(20);
    QObject::connect(&aCloser, &QTimer::timeout,
                     [&]
                     {
                       if (QFileDialog* aDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                       {
                         aShown = QString::fromLatin1(aDialog->metaObject()->className());
                         aDialog->reject();
                       }
                     });
    aCloser.start();
    if (aRow.IsLibraryThread)
    {
      char anId[] = "ID_MENU_OPEN";
      KinelibValue aValue{};
      aValue.type = cstr_type;
      aValue.string = KinelibString{anId, sizeof(anId)};
      EXPECT_EQ(Library("commands.activeCommand", true, aValue), 0) << aRow.Caller;
      QElapsedTimer aWait;
      aWait.start();
      while (aShown.isEmpty() && aWait.elapsed() < TestWaits::LoadMs(20000))
        QTest::qWait(20);
    }
    else
    {
      // Runs the dialog here and returns once it is closed.
      EXPECT_EQ(myViewer->SetActiveCommand("ID_MENU_OPEN"), 0) << aRow.Caller;
    }
    aCloser.stop();
    EXPECT_EQ(aShown, QString("QFileDialog")) << aRow.Caller << ": no open dialog";
    EXPECT_EQ(myViewer->openedFile(), anOpened) << aRow.Caller;
    EXPECT_TRUE(myViewer->isModelLoaded()) << aRow.Caller;
  }
}
