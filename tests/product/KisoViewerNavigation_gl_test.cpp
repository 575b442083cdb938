// The viewer item's 3D-mouse connection, driven through the test entries of
// our navigation module: what the connection hands to the library at start,
// the accessors that answer without a camera, and the device commands.

#include "product/KisoViewer.h"

#include "common/TestWaits.h"
#include "kinelib/KinelibDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMutexLocker>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <Bnd_Box.hxx>
#include <Graphic3d_CView.hxx>
#include <Graphic3d_Camera.hxx>
#include <gp.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
  QApplication& app()
  {
    static QApplication* THE_APP = []()
    {
      qputenv("QSG_RENDER_LOOP", "basic");
      if (QApplication* anApp = qobject_cast<QApplication*>(QCoreApplication::instance()))
      {
        return anApp;
      }
      static int THE_ARGC = 1;
      static char THE_ARG0[] = "product_gl_tests";
      static char* THE_ARGV[] = {THE_ARG0, nullptr};
      return new QApplication(THE_ARGC, THE_ARGV);
    }();
    return *THE_APP;
  }

  const int32_t THE_NO_DATA = int32_t(0x80040078u);
  const int32_t THE_ACCESSOR_FAILED = int32_t(0x80040005u);
  const int32_t THE_UNKNOWN = int32_t(0xFFFFFFFFu);

  //! The test entries of the module the program loaded at start.
  struct Driver
  {
    VmxKlDriverCallFn Call = nullptr;
    VmxKlDriverButtonFn Button = nullptr;
    VmxKlDriverIdleFn Idle = nullptr;

    static const Driver& get()
    {
      static const Driver THE_DRIVER = []
      {
        Driver aDriver;
        void* aModule = dlopen("libvmxkinelib.so", RTLD_NOW | RTLD_NOLOAD);
        if (aModule != nullptr)
        {
          aDriver.Call = reinterpret_cast<VmxKlDriverCallFn>(dlsym(aModule, "VmxKlDriverCall"));
          aDriver.Button = reinterpret_cast<VmxKlDriverButtonFn>(dlsym(aModule, "VmxKlDriverButton"));
          aDriver.Idle = reinterpret_cast<VmxKlDriverIdleFn>(dlsym(aModule, "VmxKlDriverIdle"));
          dlclose(aModule);
        }
        return aDriver;
      }();
      return THE_DRIVER;
    }
  };

  //! The item with its connection's handle in reach.
  class ProbeViewer : public KisoViewer
  {
  public:
    KinelibHandle connectionHandle() const
    {
      return (Client()->Connection()->Handle)();
    } // parenthesised: OCCT has a Handle macro
  };

  class KisoViewerNavigationGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
      app();
      ASSERT_NE(Driver::get().Call, nullptr) << "the navigation module or its test entries were not loaded";
      myWindow.reset(new QQuickWindow());
      myWindow->resize(640, 480);
      myViewer = new ProbeViewer();
      myViewer->setParentItem(myWindow->contentItem());
      myViewer->setSize(QSizeF(640, 480));
      myWindow->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow.get()));
    }

    void TearDown() override
    {
      delete myViewer;
      myWindow.reset();
    }

    //! The accessor of theName called by the library's own thread.
    int32_t Library(const char* theName, bool theIsPut, KinelibValue& theValue)
    {
      return Driver::get().Call(myViewer->connectionHandle(), theName, theIsPut ? 1 : 0, &theValue);
    }

    //! Lets a few frames be drawn: the camera commands act in the render step.
    void Frames()
    {
      for (int aFrame = 0; aFrame < 3; ++aFrame)
      {
        myWindow->update();
        myWindow->grabWindow();
        QCoreApplication::processEvents();
      }
    }

    //! Frames until theCondition holds (orientations animate); false after 5 s.
    bool FramesUntil(const std::function<bool()>& theCondition)
    {
      QElapsedTimer aTimer;
      aTimer.start();
      while (!theCondition())
      {
        if (aTimer.elapsed() > 5000)
          return false;
        Frames();
        QTest::qWait(20);
      }
      return true;
    }

    void WaitForSample()
    {
      QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
      ASSERT_TRUE(myViewer->isModelLoaded() || aFinished.wait(TestWaits::LoadMs(20000)))
        << "the sample was never opened";
      QTest::qWait(50);
      ASSERT_TRUE(myViewer->isModelLoaded());
    }

    //! A value the module kept from the program's last write of theName.
    KinelibValue Kept(const char* theName)
    {
      KinelibValue aValue{};
      aValue.type = unset_type;
      EXPECT_EQ(myViewer->ReadValue(theName, &aValue), 0) << theName << " was never written";
      return aValue;
    }

    //! The box of the displayed scene, as the view computes it now.
    Bnd_Box SceneBox()
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      return myViewer->view->View()->MinMaxValues(false);
    }

    gp_Pnt RotationCentre()
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      return myViewer->navigation.rotationCenter;
    }

    //! The device pixel at which the live camera shows thePoint.
    QPointF PixelOf(const gp_Pnt& thePoint)
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      int aWidth = 0, aHeight = 0;
      myViewer->view->Window()->Size(aWidth, aHeight);
      const gp_Pnt aNdc = myViewer->view->Camera()->Project(thePoint);
      return QPointF((aNdc.X() + 1.0) * aWidth / 2.0, aHeight - 1 - (aNdc.Y() + 1.0) * aHeight / 2.0);
    }

    std::unique_ptr<QQuickWindow> myWindow;
    ProbeViewer* myViewer = nullptr;
  };

  gp_Pnt pointOf(const KinelibPoint& thePoint) { return gp_Pnt(thePoint.x, thePoint.y, thePoint.z); }
  gp_Pnt middleOf(const Bnd_Box& theBox) { return (theBox.CornerMin().XYZ() + theBox.CornerMax().XYZ()) / 2.0; }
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

// With the sample open the library reads the camera the last frame drew,
// and a camera written by it is applied by the next frame only.
TEST_F(KisoViewerNavigationGl, CameraAccessorsReadTheFrameAndWritesApplyAtTheNext)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();

  KinelibValue aFov{};
  aFov.type = unset_type;
  ASSERT_EQ(Library("view.fov", false, aFov), 0);
  const opencascade::handle<Graphic3d_Camera> aCamera = new Graphic3d_Camera(myViewer->view->Camera());
  EXPECT_NEAR(aFov.d, aCamera->FOVy() * M_PI / 180.0, 1e-9);

  // The library writes 45 degrees as a float: it arrives as a double.
  KinelibValue aNewFov{};
  aNewFov.type = float_type;
  aNewFov.f = float(M_PI / 4.0);
  ASSERT_EQ(Library("view.fov", true, aNewFov), 0);
  EXPECT_TRUE(myViewer->appliedNavigationFrame().HasFov);
  Frames();
  ASSERT_EQ(Library("view.fov", false, aFov), 0);
  EXPECT_NEAR(aFov.d, M_PI / 4.0, 1e-6);

  KinelibValue anExtents{};
  anExtents.type = unset_type;
  ASSERT_EQ(Library("view.extents", false, anExtents), 0);
  const gp_XYZ aSize = aCamera->ViewDimensions(aCamera->Distance());
  EXPECT_NEAR(anExtents.box.max.x - anExtents.box.min.x, aSize.X(), 1e-6 * aSize.X());
  KinelibValue aFrustum{};
  aFrustum.type = unset_type;
  ASSERT_EQ(Library("view.frustum", false, aFrustum), 0);
  EXPECT_LT(aFrustum.frustum.left, 0.0);
  EXPECT_GT(aFrustum.frustum.farVal, aFrustum.frustum.nearVal);

  // Extents that keep the scale within 0.01 queue nothing.
  KinelibValue aSame = anExtents;
  aSame.type = box_type;
  myViewer->SetViewExtents(aSame.box); // the first one sets the pending scale
  Frames();
  ASSERT_EQ(Library("view.extents", true, aSame), 0);
  EXPECT_FALSE(myViewer->appliedNavigationFrame().HasScale);

  // The camera-to-world turned a quarter about the Z axis through the pivot.
  KinelibValue anAffine{};
  anAffine.type = unset_type;
  ASSERT_EQ(Library("view.affine", false, anAffine), 0);
  KinelibValue aPivot{};
  aPivot.type = unset_type;
  ASSERT_EQ(Library("pivot.position", false, aPivot), 0);
  const gp_Pnt aCentre(aPivot.point.x, aPivot.point.y, aPivot.point.z);
  const double* m = anAffine.matrix.m;
  gp_Trsf aCameraToWorld;
  aCameraToWorld.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
  EXPECT_TRUE(gp_Pnt(m[3], m[7], m[11]).IsEqual(myViewer->view->Camera()->Eye(), 1e-6))
    << "the camera frame's origin is not the eye";
  gp_Trsf aTurn;
  aTurn.SetRotation(gp_Ax1(aCentre, gp::DZ()), M_PI / 2.0);
  const gp_Trsf aTurned = aTurn.Multiplied(aCameraToWorld);
  KinelibValue aWrite{};
  aWrite.type = matrix_type;
  for (int aRow = 0; aRow < 3; ++aRow)
  {
    for (int aCol = 0; aCol < 4; ++aCol)
      aWrite.matrix.m[4 * aRow + aCol] = aTurned.Value(aRow + 1, aCol + 1);
  }
  aWrite.matrix.m[15] = 1.0;

  const gp_Pnt anEyeBefore = myViewer->view->Camera()->Eye();
  const gp_Pnt anEyeExpected = anEyeBefore.Transformed(aTurn);
  const QImage aBefore = myWindow->grabWindow();
  // A first write replaced by a second before any frame: only the second counts.
  KinelibValue aFirst = aWrite;
  aFirst.matrix.m[3] += 1000.0;
  ASSERT_EQ(Library("view.affine", true, aFirst), 0);
  ASSERT_EQ(Library("view.affine", true, aWrite), 0);
  EXPECT_TRUE(myViewer->view->Camera()->Eye().IsEqual(anEyeBefore, 1e-9)) << "applied before a frame";
  Frames();
  const double aTolerance = 1e-6 * std::max(1.0, anEyeBefore.Distance(aCentre));
  EXPECT_TRUE(myViewer->view->Camera()->Eye().IsEqual(anEyeExpected, aTolerance))
    << "the eye did not turn about the pivot";
  EXPECT_NE(aBefore, myWindow->grabWindow());

  // A matrix with NaN is refused and the view keeps drawing.
  KinelibValue aBad = aWrite;
  aBad.matrix.m[5] = std::nan("");
  EXPECT_EQ(Library("view.affine", true, aBad), THE_ACCESSOR_FAILED);
  KinelibValue aSingular{};
  aSingular.type = matrix_type;
  EXPECT_EQ(Library("view.affine", true, aSingular), THE_ACCESSOR_FAILED);
  KinelibValue aWideFov{};
  aWideFov.type = double_type;
  aWideFov.d = M_PI;
  EXPECT_EQ(Library("view.fov", true, aWideFov), THE_ACCESSOR_FAILED);
  Frames();
  EXPECT_FALSE(myViewer->appliedNavigationFrame().HasMatrix);
  EXPECT_FALSE(myWindow->grabWindow().isNull());
}

// "motion" true is refused while the middle button is held unless set
// first; once moving, the accessors answer again and the mouse stands aside.
TEST_F(KisoViewerNavigationGl, MiddleButtonRuleAndMotionFlag)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  const PointerInput::MouseSource aMouse = PointerInput::MouseSource_PreciseDevice;
  KinelibValue aMotion{};
  aMotion.type = bool_type;
  aMotion.l = 1;
  ASSERT_EQ(Library("motion", true, aMotion), 0);
  EXPECT_TRUE(myViewer->is3dMouseMoving());
  EXPECT_TRUE(myViewer->appliedNavigationFrame().ClearDetected);
  Frames();
  EXPECT_FALSE(myViewer->appliedNavigationFrame().ClearDetected) << "hover cleared once, by the frame";

  myViewer->mouseButtonPressed(QPoint(320, 240), Qt::MiddleButton, 0, aMouse, QString());
  KinelibValue aFov{};
  aFov.type = unset_type;
  EXPECT_EQ(Library("view.fov", false, aFov), 0) << "moving: the held button does not matter";

  aMotion.l = 0;
  ASSERT_EQ(Library("motion", true, aMotion), 0);
  EXPECT_EQ(Library("view.fov", false, aFov), THE_NO_DATA) << "held middle button without motion";
  myViewer->mouseButtonReleased(QPoint(320, 240), 0, 0, aMouse, QString());
  EXPECT_EQ(Library("view.fov", false, aFov), 0);
}

// The finished import hands the library the model's extents, the front view
// and the pivot, which is the model's centre.
TEST_F(KisoViewerNavigationGl, ImportHandsTheLibraryExtentsFrontViewAndPivot)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  const Bnd_Box aBox = SceneBox();
  ASSERT_FALSE(aBox.IsVoid());
  const double aTolerance = 1e-6 * std::sqrt(aBox.SquareExtent());

  const KinelibValue anExtents = Kept("model.extents");
  ASSERT_EQ(anExtents.type, box_type);
  EXPECT_TRUE(pointOf(anExtents.box.min).IsEqual(aBox.CornerMin(), aTolerance));
  EXPECT_TRUE(pointOf(anExtents.box.max).IsEqual(aBox.CornerMax(), aTolerance));

  const KinelibValue aFront = Kept("views.front");
  ASSERT_EQ(aFront.type, matrix_type);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(aFront.matrix.m[i], i % 5 == 0 ? 1.0 : 0.0) << "element " << i;

  const KinelibValue aPivot = Kept("pivot.position");
  ASSERT_EQ(aPivot.type, point_type);
  EXPECT_TRUE(pointOf(aPivot.point).IsEqual(middleOf(aBox), aTolerance));
  EXPECT_TRUE(RotationCentre().IsEqual(middleOf(aBox), aTolerance));
}

// The pointer, the hit and the target answer from the camera the last frame
// drew; a new target is applied by the next frame, a bad one refused.
TEST_F(KisoViewerNavigationGl, PointerHitAndTargetFollowTheCamera)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  const double aRatio = myWindow->devicePixelRatio();
  const PointerInput::MouseSource aMouse = PointerInput::MouseSource_PreciseDevice;

  // Pointer positions in item pixels, away from the centre on both axes,
  // in both projections.
  struct Row
  {
    bool IsOrthographic;
    QPoint Pointer;
  };
  const Row aRows[] = {{true, QPoint(320, 240)},
                       {true, QPoint(100, 400)},
                       {false, QPoint(320, 240)},
                       {false, QPoint(100, 400)},
                       {false, QPoint(600, 30)}};
  for (const Row& aRow : aRows)
  {
    const QPoint& aPointer = aRow.Pointer;
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->renderSettings.isOrthographic = aRow.IsOrthographic;
    }
    myViewer->mousePositionChanged(aPointer, 0, 0, aMouse, QString(), nullptr);
    Frames();
    ASSERT_EQ(myViewer->view->Camera()->IsOrthographic(), aRow.IsOrthographic);
    const QPointF anExpected(aPointer.x() * aRatio, aPointer.y() * aRatio);

    KinelibValue aPoint{};
    aPoint.type = unset_type;
    ASSERT_EQ(Library("pointer.position", false, aPoint), 0);
    EXPECT_EQ(aPoint.type, point_type);
    const QPointF aShown = PixelOf(pointOf(aPoint.point));
    const std::string aCase = std::string(aRow.IsOrthographic ? "orthographic" : "perspective") + ", pointer "
                              + std::to_string(aPointer.x()) + "," + std::to_string(aPointer.y());
    EXPECT_NEAR(aShown.x(), anExpected.x(), 1.0) << aCase;
    EXPECT_NEAR(aShown.y(), anExpected.y(), 1.0) << aCase;

    KinelibValue aHit{};
    aHit.type = unset_type;
    ASSERT_EQ(Library("hit.lookat", false, aHit), 0);
    const gp_Pnt anEye = myViewer->view->Camera()->Eye();
    const gp_Pnt aLookAt = pointOf(aHit.point);
    if (aRow.IsOrthographic)
    {
      EXPECT_TRUE(aLookAt.IsEqual(myViewer->view->Camera()->Center(), 1e-9)) << "orthographic: not the target";
      continue;
    }
    const double aDistance = anEye.Distance(RotationCentre());
    EXPECT_NEAR(anEye.Distance(aLookAt), aDistance, 1e-6 * aDistance) << aCase << ": not as far as the pivot";
    const QPointF aHitShown = PixelOf(aLookAt);
    EXPECT_NEAR(aHitShown.x(), anExpected.x(), 1.0) << aCase << ": not on the pointer's ray";
    EXPECT_NEAR(aHitShown.y(), anExpected.y(), 1.0) << aCase << ": not on the pointer's ray";
  }

  KinelibValue aTarget{};
  aTarget.type = unset_type;
  ASSERT_EQ(Library("view.target", false, aTarget), 0);
  EXPECT_TRUE(pointOf(aTarget.point).IsEqual(myViewer->view->Camera()->Center(), 1e-9));

  // A new target on the far side of the model: the eye stays, the view turns to it.
  const Bnd_Box aBox = SceneBox();
  const gp_Pnt anEye = myViewer->view->Camera()->Eye();
  const gp_Pnt aNewTarget = aBox.CornerMax();
  KinelibValue aWrite{};
  aWrite.type = point_type;
  aWrite.point = KinelibPoint{aNewTarget.X(), aNewTarget.Y(), aNewTarget.Z()};
  ASSERT_EQ(Library("view.target", true, aWrite), 0);
  Frames();
  const double aTolerance = 1e-6 * anEye.Distance(aNewTarget);
  EXPECT_TRUE(myViewer->view->Camera()->Eye().IsEqual(anEye, aTolerance)) << "the eye moved";
  EXPECT_TRUE(myViewer->view->Camera()->Center().IsEqual(aNewTarget, aTolerance)) << "the target was not applied";

  struct Bad
  {
    KinelibPoint Point;
    int32_t Expected;
  };
  const Bad aBadRows[] = {
    {KinelibPoint{std::nan(""), 0.0, 0.0}, THE_ACCESSOR_FAILED},
    {KinelibPoint{0.0, HUGE_VAL, 0.0}, THE_ACCESSOR_FAILED},
  };
  for (const Bad& aRow : aBadRows)
  {
    KinelibValue aBad{};
    aBad.type = point_type;
    aBad.point = aRow.Point;
    EXPECT_EQ(Library("view.target", true, aBad), aRow.Expected);
  }
  // The eye itself as the target has no direction: the camera is kept.
  KinelibValue anOnEye{};
  anOnEye.type = point_type;
  const gp_Pnt anEyeNow = myViewer->view->Camera()->Eye();
  anOnEye.point = KinelibPoint{anEyeNow.X(), anEyeNow.Y(), anEyeNow.Z()};
  EXPECT_EQ(Library("view.target", true, anOnEye), 0);
  Frames();
  EXPECT_TRUE(myViewer->view->Camera()->Center().IsEqual(aNewTarget, aTolerance));
  EXPECT_FALSE(myWindow->grabWindow().isNull());
}

// The rotation centre: the model's centre while the whole model is in
// view, the point under the window centre once the model crosses a side.
TEST_F(KisoViewerNavigationGl, PivotIsTheModelCentreOrThePointUnderTheWindowCentre)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  const Bnd_Box aBox = SceneBox();
  const gp_Pnt aModelCentre = middleOf(aBox);
  const double aSize = std::sqrt(aBox.SquareExtent());
  int aWidth = 0, aHeight = 0;
  myViewer->view->Window()->Size(aWidth, aHeight);

  // A point of the model's surface away from the window centre: looking at
  // it from closer up (same direction, orthographic) puts it under the centre.
  gp_Pnt aSurface;
  bool isFound = false;
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    ASSERT_TRUE(myViewer->view->Camera()->IsOrthographic());
    const auto& aSelector = myViewer->context->MainSelector();
    for (int aY = aHeight / 4; aY < 3 * aHeight / 4 && !isFound; aY += 8)
    {
      for (int aX = aWidth / 4; aX < 3 * aWidth / 4 && !isFound; aX += 8)
      {
        if (std::abs(aX - aWidth / 2) < aWidth / 8 && std::abs(aY - aHeight / 2) < aHeight / 8)
          continue;
        aSelector->Pick(aX, aY, myViewer->view);
        if (aSelector->NbPicked() > 0)
        {
          aSurface = aSelector->PickedPoint(1);
          isFound = !aSurface.IsEqual(aModelCentre, 0.05 * aSize);
        }
      }
    }
  }
  ASSERT_TRUE(isFound) << "no surface point away from the centre";

  struct Row
  {
    const char* Case;
    bool IsCloseUp;
    gp_Pnt Expected;
  };
  const Row aRows[] = {
    {"whole model in view", false, aModelCentre},
    {"close up: the model crosses every side", true, aSurface},
  };
  for (const Row& aRow : aRows)
  {
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->view->FitAll(0.01, false);
      if (aRow.IsCloseUp)
      {
        const opencascade::handle<Graphic3d_Camera>& aCamera = myViewer->view->Camera();
        const gp_Vec aShift(aCamera->Center(), aSurface);
        aCamera->SetEyeAndCenter(aCamera->Eye().Translated(aShift), aSurface);
        aCamera->SetScale(aCamera->Scale() * 0.05);
      }
      myViewer->view->ZFitAll();
    }
    Frames();
    myViewer->updatePivot(false);
    const gp_Pnt aCentre = RotationCentre();
    EXPECT_TRUE(aCentre.IsEqual(aRow.Expected, 1e-3 * aSize))
      << aRow.Case << ": (" << aCentre.X() << ", " << aCentre.Y() << ", " << aCentre.Z() << ")";
    const KinelibValue aKept = Kept("pivot.position");
    EXPECT_TRUE(pointOf(aKept.point).IsEqual(aCentre, 1e-9)) << aRow.Case << ": not published";
  }
}

// While the 3D mouse moves the marker shows the pivot; when the motion ends
// it goes and the pivot is published again.
TEST_F(KisoViewerNavigationGl, PivotMarkerShowsWhileMovingAndGoesWhenMotionEnds)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  struct Step
  {
    const char* Name;
    bool Value;
    bool IsShownAfter;
    bool IsMovingAfter;
  };
  const Step aSteps[] = {
    {"motion", true, false, true},
    {"pivot.visible", true, true, true},
    {"motion", false, true, false},
    {"pivot.visible", false, false, false},
  };
  for (const Step& aStep : aSteps)
  {
    KinelibValue aValue{};
    aValue.type = bool_type;
    aValue.l = aStep.Value ? 1 : 0;
    ASSERT_EQ(Library(aStep.Name, true, aValue), 0) << aStep.Name << " " << aStep.Value;
    EXPECT_TRUE(FramesUntil([&] { return myViewer->isPivotMarkerShown() == aStep.IsShownAfter; }))
      << aStep.Name << " " << aStep.Value;
    EXPECT_EQ(myViewer->is3dMouseMoving(), aStep.IsMovingAfter) << aStep.Name << " " << aStep.Value;
    KinelibValue aVisible{};
    aVisible.type = unset_type;
    ASSERT_EQ(Library("pivot.visible", false, aVisible), 0);
    EXPECT_EQ(aVisible.l != 0, aStep.IsShownAfter) << aStep.Name << " " << aStep.Value;
  }
  QMutexLocker aLocker(&myViewer->Mutex());
  EXPECT_FALSE(myViewer->context->IsDisplayed(myViewer->pivotMarker()));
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
