#include "app/ViewDisplay.h"

#include "common/TaskTestSupport.h"
#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <gtest/gtest.h>

#include <climits>

// Ray tracing and the trihedron shift on a viewer without a display, with a
// host of its own.
namespace
{
  using TaskTestSupport::ScopedPrinter;

  class FakeHost : public ViewDisplayHost
  {
  public:
    PersistentSettings* HostSettings() const override { return nullptr; }
    const opencascade::handle<CadDocument>& HostDocument() const override { return Document; }
    void InvalidateView() override {}
    void RequestFrame() override { ++NbFrames; }
    void ClearSelection() override {}
    void AdjustMaterial() override {}
    void RunDisplayMode(int) override {}
    void RequestCappingRefresh() override {}

    opencascade::handle<CadDocument> Document;
    int NbFrames = 0;
  };

  class ViewDisplayTest : public ::testing::Test
  {
  protected:
    void SetUp() override { AppTest::App(); }

    //! The viewer, its context and a view, as the first frame makes them.
    void MakeViewer()
    {
      myViewer.createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      myViewer.createAisContext();
      myViewer.view = new OcctView(myViewer.viewer, V3d_ORTHOGRAPHIC);
    }

    OcctViewer myViewer;
    QRecursiveMutex myMutex;
    FakeHost myHost;
    ViewDisplay myDisplay{myViewer, myMutex, myHost};
  };
}

// Ray tracing follows the style shown now: wireframes are rasterised, and
// the option chosen while a wireframe is shown waits for a shaded style.
TEST_F(ViewDisplayTest, RayTracingFollowsTheShownStyle)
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
  MakeViewer();
  int anIndex = 0;
  for (const Step& aStep : THE_STEPS)
  {
    SCOPED_TRACE(anIndex++);
    if (aStep.Mode >= 0)
    {
      myDisplay.RequestStyle(aStep.Mode);
    }
    if (aStep.RayTrace >= 0)
    {
      myDisplay.SetRayTracingMode(aStep.RayTrace);
    }
    EXPECT_EQ(myViewer.renderSettings.raytraceMode, aStep.Expected);
  }
  // Render methods outside 0 to 2 are ignored.
  myDisplay.ApplyRenderMethod(3);
  myDisplay.ApplyRenderMethod(-1);
  EXPECT_EQ(myViewer.renderSettings.raytraceMode, 0);
}

// A ray-tracing change is a render-settings change like any other: it goes
// through the settings setter, which asks the window for a frame even before
// the view exists, and an unchanged mode asks for nothing.
TEST_F(ViewDisplayTest, RayTracingChangeGoesThroughTheSettingsSetter)
{
  struct Step
  {
    int Mode;
    bool IsFrameAsked;
  };
  const Step THE_STEPS[] = {{1, true}, {1, false}, {2, true}, {0, true}, {0, false}};
  int anIndex = 0;
  for (const Step& aStep : THE_STEPS)
  {
    SCOPED_TRACE(anIndex++);
    myHost.NbFrames = 0;
    myDisplay.SetRayTracingMode(aStep.Mode);
    EXPECT_EQ(myViewer.renderSettings.raytraceMode, aStep.Mode);
    EXPECT_EQ(myHost.NbFrames != 0, aStep.IsFrameAsked);
  }
}

TEST_F(ViewDisplayTest, MinorBarShiftsAddUpAndAWrongIndexIsReported)
{
  {
    ScopedPrinter aPrinter;
    myDisplay.SetMinorBarShift(2, 10);
    myDisplay.SetMinorBarShift(-1, 10);
    EXPECT_EQ(aPrinter->Texts(Message_Fail),
              std::vector<std::string>({"Internal Error. Wrong index", "Internal Error. Wrong index"}));
    EXPECT_EQ(myViewer.trihedron->offsetX, 0);
  }
  myDisplay.SetMinorBarShift(0, 10);
  myDisplay.SetMinorBarShift(1, 5);
  EXPECT_EQ(myViewer.trihedron->offsetX, 15);
  myDisplay.SetMinorBarShift(0, INT_MAX);
  myDisplay.SetMinorBarShift(1, INT_MAX);
  EXPECT_EQ(myViewer.trihedron->offsetX, INT_MAX) << "the sum must not wrap";
}
