#include "app/Corvisto.h"
#include "services/PersistentSettings.h"

#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <Graphic3d_Camera.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <gp_Ax1.hxx>

#include <QFile>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

// Display styles, ray tracing, navigation mode, orientation tracking, the
// redraw decision and the trihedron shift, on a viewer without a display.
namespace
{
  using TaskTestSupport::ScopedPrinter;

  class HeadlessController : public Corvisto
  {
  public:
    void MakeViewer()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
    }
    void SetSettings(PersistentSettings* theSettings) { myPersistentSettings = theSettings; }
  };

  class CorvistoDisplay : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"display"});
    }
  };
}

TEST_F(CorvistoDisplay, TwoRequestsBeforeAFrameApplyAndPersistTheSecond)
{
  HeadlessController aController;
  aController.MakeViewer();
  ASSERT_EQ(aController.context->DisplayMode(), int(DisplayMode_SmoothShading));

  aController.UpdateDisplayModes(DisplayMode_Wireframe);
  aController.UpdateDisplayModes(DisplayMode_EdgeShading);
  EXPECT_EQ(aController.CurrentDisplayMode(), DisplayMode_EdgeShading);
  EXPECT_EQ(aController.PendingDisplayMode(), DisplayMode_EdgeShading);
  EXPECT_EQ(aController.StartupDisplayMode(), DisplayMode_EdgeShading);
  EXPECT_EQ(aController.context->DisplayMode(), int(DisplayMode_SmoothShading)) << "not before the frame";

  aController.afterRender();
  EXPECT_EQ(aController.context->DisplayMode(), int(DisplayMode_EdgeShading));
  EXPECT_EQ(aController.PendingDisplayMode(), DisplayMode_NB);

  // Values from QML outside the styles change nothing.
  for (int aBad : {-1, 7, 99, INT_MIN})
  {
    aController.UpdateDisplayModes(aBad);
    EXPECT_EQ(aController.CurrentDisplayMode(), DisplayMode_EdgeShading) << aBad;
    EXPECT_EQ(aController.PendingDisplayMode(), DisplayMode_NB) << aBad;
  }
}

// Ray tracing follows the style shown now: wireframes are rasterised, and
// the option chosen while a wireframe is shown waits for a shaded style.
TEST_F(CorvistoDisplay, RayTracingFollowsTheShownStyle)
{
  struct Step
  {
    int Mode;     // style requested, or -1 for none
    int RayTrace; // option set, or -1 for none
    int Expected; // render method afterwards
  };
  const Step THE_STEPS[] = {
    {-1, 1, 1},
    {DisplayMode_Wireframe, -1, 0},
    {DisplayMode_Shading, -1, 1},
    {DisplayMode_WireframeHLR, -1, 0},
    {-1, 2, 0}, // still a wireframe on screen, though the start style is shaded
    {DisplayMode_SmoothShading, -1, 2},
    {-1, 0, 0},
    {DisplayMode_Shading, -1, 0},
  };
  HeadlessController aController;
  aController.MakeViewer();
  int anIndex = 0;
  for (const Step& aStep : THE_STEPS)
  {
    SCOPED_TRACE(anIndex++);
    if (aStep.Mode >= 0)
    {
      aController.UpdateDisplayModes(aStep.Mode);
    }
    if (aStep.RayTrace >= 0)
    {
      aController.setRayTracingMode(aStep.RayTrace);
    }
    EXPECT_EQ(aController.renderSettings.raytraceMode, aStep.Expected);
  }
  // Render methods outside 0 to 2 are ignored.
  aController.applyRenderMethod(3);
  aController.applyRenderMethod(-1);
  EXPECT_EQ(aController.renderSettings.raytraceMode, 0);
}

// A ray-tracing change is a render-settings change like any other: it goes
// through the settings setter, which asks the window for a frame even before
// the view exists, and an unchanged mode asks for nothing.
TEST_F(CorvistoDisplay, RayTracingChangeGoesThroughTheSettingsSetter)
{
  struct Step
  {
    int Mode;
    bool IsFrameAsked;
  };
  const Step THE_STEPS[] = {{1, true}, {1, false}, {2, true}, {0, true}, {0, false}};
  // A window on a render control reports each update() it gets, without GL.
  QQuickRenderControl aControl;
  QQuickWindow aWindow(&aControl);
  HeadlessController aController;
  aController.setParentItem(aWindow.contentItem());
  ASSERT_EQ(aController.window(), &aWindow);
  QSignalSpy aRequests(&aControl, &QQuickRenderControl::renderRequested);
  int anIndex = 0;
  for (const Step& aStep : THE_STEPS)
  {
    SCOPED_TRACE(anIndex++);
    aRequests.clear();
    aController.setRayTracingMode(aStep.Mode);
    EXPECT_EQ(aController.renderSettings.raytraceMode, aStep.Mode);
    EXPECT_EQ(!aRequests.isEmpty(), aStep.IsFrameAsked);
  }
}

TEST_F(CorvistoDisplay, NavigationModeChangeDropsAPendingRotation)
{
  HeadlessController aController;
  struct Case
  {
    int Mode;
    int Expected;
    bool Dropped;
  };
  const Case THE_CASES[] = {
    {PointerInput::UiNavigateMode_FirstPersonFlight, 1, true},
    {PointerInput::UiNavigateMode_FirstPersonFlight, 1, false}, // unchanged: the drag goes on
    {3, 1, false},
    {-1, 1, false},
    {PointerInput::UiNavigateMode_FirstPersonWalk, 2, true},
    {PointerInput::UiNavigateMode_Orbit, 0, true},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Mode);
    aController.viewInput.guiBuffer.toStartRotation = true;
    aController.viewInput.guiBuffer.toRotate = true;
    aController.setNavigationMode(aCase.Mode);
    EXPECT_EQ(aController.navigation.navigationMode, aCase.Expected);
    EXPECT_EQ(aController.viewInput.guiBuffer.toStartRotation, !aCase.Dropped);
    EXPECT_EQ(aController.viewInput.guiBuffer.toRotate, !aCase.Dropped);
  }
  EXPECT_DOUBLE_EQ(aController.walkSpeed(), double(aController.viewInput.walkSpeed.load()));
}

TEST_F(CorvistoDisplay, OrientationIndexOfEachPresetAndNearlyOne)
{
  const OcctVKey THE_KEYS[] = {OcctVKey_ViewTop,   OcctVKey_ViewLeft, OcctVKey_ViewRight, OcctVKey_ViewBottom,
                               OcctVKey_ViewFront, OcctVKey_ViewBack, OcctVKey_ViewIso1,  OcctVKey_ViewIso2};
  for (int anIndex = 0; anIndex < 8; ++anIndex)
  {
    opencascade::handle<Graphic3d_Camera> aCamera = new Graphic3d_Camera();
    aCamera->SetEyeAndCenter(gp_Pnt(3.0, -7.0, 11.0), gp_Pnt(1.0, 2.0, 3.0));
    OcctViewer::setViewOrientation(aCamera, THE_KEYS[anIndex]);
    EXPECT_EQ(Corvisto::OrientationIndex(aCamera), anIndex);
  }

  struct Case
  {
    double Degrees;
    int Expected;
  };
  for (const Case& aCase : {Case{0.5, 4}, Case{-0.5, 4}, Case{5.0, -1}})
  {
    SCOPED_TRACE(aCase.Degrees);
    opencascade::handle<Graphic3d_Camera> aCamera = new Graphic3d_Camera();
    OcctViewer::setViewOrientation(aCamera, OcctVKey_ViewFront);
    gp_Trsf aTurn;
    aTurn.SetRotation(gp_Ax1(aCamera->Center(), gp_Dir(0.3, 1.0, 0.2)), aCase.Degrees * M_PI / 180.0);
    aCamera->Transform(aTurn);
    EXPECT_EQ(Corvisto::OrientationIndex(aCamera), aCase.Expected);
  }
  EXPECT_EQ(Corvisto::OrientationIndex(opencascade::handle<Graphic3d_Camera>()), -1);
}

TEST_F(CorvistoDisplay, OrientationSignalOnlyOnChange)
{
  HeadlessController aController;
  QSignalSpy aSpy(&aController, &Corvisto::viewOrientationChanged);
  EXPECT_EQ(aController.viewOrientationIndex(), -1);
  aController.setViewOrientationIndex(-1);
  EXPECT_EQ(aSpy.count(), 0);
  EXPECT_TRUE(aController.setProperty("viewOrientationIndex", 4));
  EXPECT_EQ(aSpy.count(), 1);
  aController.setViewOrientationIndex(4);
  EXPECT_EQ(aSpy.count(), 1);
  EXPECT_EQ(aController.property("viewOrientationIndex").toInt(), 4);
}

// What the end of a frame draws and whether it asks for the next frame.
TEST(CorvistoRedrawPlan, Table)
{
  struct Case
  {
    const char* What;
    RedrawInput In;
    int Redraws;
    bool Request;
    int Counter;
  };
  auto in = [](bool theInvalid, bool theContinuous, bool theMoved, bool theSkip, bool thePt, int theCounter,
               int theMin = 1, int theMax = 100)
  {
    RedrawInput anIn;
    anIn.isInvalidated = theInvalid;
    anIn.isContinuous = theContinuous;
    anIn.isCameraMoved = theMoved;
    anIn.toSkipInc = theSkip;
    anIn.isPathTracing = thePt;
    anIn.counter = theCounter;
    anIn.minFrames = theMin;
    anIn.maxFrames = theMax;
    return anIn;
  };
  const Case THE_CASES[] = {
    {"nothing changed", in(false, false, false, false, false, 7), 0, false, 7},
    {"invalidated", in(true, false, false, false, false, 7), 1, false, 1},
    {"continuous", in(false, true, false, false, false, 1), 1, true, 1},
    {"camera moved", in(false, false, true, false, false, 1), 1, true, 1},
    {"camera moved, skipping", in(false, false, true, true, false, 1), 0, false, 1},
    {"invalidated, skipping", in(true, true, false, true, false, 5), 1, false, 1},
    {"path tracing starts", in(true, false, false, false, true, 50), 2, true, 2},
    {"path tracing accumulates", in(false, false, false, false, true, 2), 1, true, 3},
    {"path tracing to the minimum", in(true, false, false, false, true, 9, 4, 100), 5, true, 5},
    {"path tracing last frame", in(false, false, false, false, true, 99), 1, false, 100},
    {"path tracing at the maximum", in(false, false, false, false, true, 100), 0, false, 100},
    {"path tracing skipping", in(true, false, false, true, true, 30), 1, false, 1},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.What);
    const RedrawPlan aPlan = PlanRedraw(aCase.In);
    EXPECT_EQ(aPlan.nbRedraws, aCase.Redraws);
    EXPECT_EQ(aPlan.toRequestFrame, aCase.Request);
    EXPECT_EQ(aPlan.counter, aCase.Counter);
  }
}

TEST_F(CorvistoDisplay, MinorBarShiftsAddUpAndAWrongIndexIsReported)
{
  HeadlessController aController;
  {
    ScopedPrinter aPrinter;
    aController.setMinorBarShift(2, 10);
    aController.setMinorBarShift(-1, 10);
    EXPECT_EQ(aPrinter->Texts(Message_Fail),
              std::vector<std::string>({"Internal Error. Wrong index", "Internal Error. Wrong index"}));
    EXPECT_EQ(aController.trihedron->offsetX, 0);
  }
  aController.setMinorBarShift(0, 10);
  aController.setMinorBarShift(1, 5);
  EXPECT_EQ(aController.trihedron->offsetX, 15);
  aController.setMinorBarShift(0, INT_MAX);
  aController.setMinorBarShift(1, INT_MAX);
  EXPECT_EQ(aController.trihedron->offsetX, INT_MAX) << "the sum must not wrap";
}

TEST_F(CorvistoDisplay, StartStyleIsReadAtAttachAndWrittenAtClose)
{
  struct Case
  {
    const char* Stored;
    OcctDisplayMode Expected;
  };
  const Case THE_CASES[] = {
    {"wireframe_id", DisplayMode_Wireframe},
    {"shrink_id", DisplayMode_Shrink},
    {"display_mode_id", DisplayMode_WireframeHLR},
    {"no such style", DisplayMode_SmoothShading},
    {"", DisplayMode_SmoothShading},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Stored);
    const QString aDir = TestFolders::NewFolder("display-settings");
    QFile aPortable(aDir + "/viewer.ini");
    ASSERT_TRUE(aPortable.open(QIODevice::WriteOnly));
    aPortable.close();
    PersistentSettings aSettings("Velmora", "viewer", aDir);
    aSettings.setValue(PersistentSettings::Storage_Local, "displayMode2", QString(aCase.Stored));

    HeadlessController aController;
    aController.SetSettings(&aSettings);
    QQuickWindow aWindow;
    aController.setParentItem(aWindow.contentItem());
    EXPECT_EQ(aController.StartupDisplayMode(), aCase.Expected);

    // The style chosen last is the one stored, even a single choice.
    aController.UpdateDisplayModes(DisplayMode_Shading);
    QMetaObject::invokeMethod(&aWindow, "closing", Qt::DirectConnection, Q_ARG(QQuickCloseEvent*, nullptr));
    PersistentSettings aReread("Velmora", "viewer", aDir);
    EXPECT_EQ(aReread.value(PersistentSettings::Storage_Local, "displayMode2", QString()).toString(),
              QString("shaded_id"));
    aController.setParentItem(nullptr);
  }
}

TEST(CorvistoDisplayIds, EachStyleHasItsIdAndBack)
{
  for (int aMode = 0; aMode < 7; ++aMode)
  {
    EXPECT_EQ(Corvisto::DisplayModeOfId(Corvisto::DisplayModeId(aMode)), OcctDisplayMode(aMode));
  }
  EXPECT_EQ(Corvisto::DisplayModeId(3), QString("smoothshaded_id"));
  EXPECT_TRUE(Corvisto::DisplayModeId(7).isEmpty());
  EXPECT_TRUE(Corvisto::DisplayModeId(-1).isEmpty());
}
