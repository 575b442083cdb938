#include "app/CmdDisplayMode.h"
#include "app/Corvisto.h"
#include "viewer/CafLabel.h"

#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <PrsMgr_PresentationManager.hxx>

#include <gtest/gtest.h>

// Display styles switched on a shape presentation of a viewer without a display.
namespace
{
  class HeadlessController : public Corvisto
  {
  public:
    void MakeViewer(bool theWithView)
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      if (theWithView)
      {
        view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
      }
    }
  };

  CmdResult run(Corvisto* theController, OcctDisplayMode theMode)
  {
    return opencascade::handle<CmdDisplayMode>(new CmdDisplayMode(theController, theMode))->Perform();
  }

  //! A meshed box shown through a shape presentation of the controller's context.
  opencascade::handle<CafShapePrs> showBox(HeadlessController& theController)
  {
    TopoDS_Shape aBox = BRepPrimAPI_MakeBox(10.0, 20.0, 30.0).Shape();
    BRepMesh_IncrementalMesh aMesher(aBox, 0.5);
    opencascade::handle<CafLabel> aLabel = new CafLabel();
    aLabel->Id = new TCollection_HAsciiString("0:1:1:1.");
    const opencascade::handle<CafShapeOwner> anOwner = CafShapeOwner::Create(aLabel, aBox);
    theController.context->EntityDisplay(anOwner);
    theController.context->PendingUpdatePerform();
    return opencascade::handle<CafShapePrs>::DownCast(anOwner->Selectable());
  }

  class CmdDisplayModeTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"display-mode"});
    }
  };
}

TEST_F(CmdDisplayModeTest, EachStyleBecomesTheContextsAndThePresentations)
{
  HeadlessController aController;
  aController.MakeViewer(true);
  const opencascade::handle<CafShapePrs> aPrs = showBox(aController);
  ASSERT_FALSE(aPrs.IsNull());
  const opencascade::handle<PrsMgr_PresentationManager>& aManager = aController.context->MainPrsMgr();
  ASSERT_TRUE(aManager->IsDisplayed(aPrs, DisplayMode_SmoothShading));

  const OcctDisplayMode THE_ORDER[] = {DisplayMode_Wireframe,     DisplayMode_Shading,  DisplayMode_MeshWireframe,
                                       DisplayMode_EdgeShading,   DisplayMode_Shrink,   DisplayMode_WireframeHLR,
                                       DisplayMode_SmoothShading, DisplayMode_Wireframe};
  int aPrevious = DisplayMode_SmoothShading;
  for (OcctDisplayMode aMode : THE_ORDER)
  {
    SCOPED_TRACE(int(aMode));
    ASSERT_EQ(run(&aController, aMode), CmdResult_Done);
    EXPECT_EQ(aController.context->DisplayMode(), int(aMode));
    EXPECT_TRUE(aManager->IsDisplayed(aPrs, aMode));
    EXPECT_FALSE(aManager->IsDisplayed(aPrs, aPrevious)) << "the previous style stays drawn";
    aPrevious = aMode;
  }
}

TEST_F(CmdDisplayModeTest, NoneChangesNothingButTheMask)
{
  HeadlessController aController;
  aController.MakeViewer(true);
  aController.displayModeMask = 99;
  EXPECT_EQ(run(&aController, DisplayMode_NB), CmdResult_Done);
  EXPECT_EQ(aController.context->DisplayMode(), int(DisplayMode_SmoothShading));
  EXPECT_EQ(aController.displayModeMask, 0);

  // Without a view the mask is left alone.
  HeadlessController aNoView;
  aNoView.MakeViewer(false);
  aNoView.displayModeMask = 99;
  EXPECT_EQ(run(&aNoView, DisplayMode_Shading), CmdResult_Done);
  EXPECT_EQ(aNoView.context->DisplayMode(), int(DisplayMode_Shading));
  EXPECT_EQ(aNoView.displayModeMask, 99);
}

TEST_F(CmdDisplayModeTest, WithoutContextOrControllerItFails)
{
  Corvisto aController;
  EXPECT_EQ(run(&aController, DisplayMode_Shading), CmdResult_Fail);
  EXPECT_EQ(run(nullptr, DisplayMode_Shading), CmdResult_Fail);
}

// The context is created in the start-up style.
TEST_F(CmdDisplayModeTest, ContextStartsInTheStartupStyleWithoutAutomaticMeshing)
{
  HeadlessController aController;
  aController.MakeViewer(false);
  EXPECT_EQ(aController.context->DisplayMode(), int(aController.StartupDisplayMode()));
  EXPECT_FALSE(aController.defaultStyle->IsAutoTriangulation());
}
