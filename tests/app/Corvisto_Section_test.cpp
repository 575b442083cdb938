#include "app/Corvisto.h"

#include "support/AppTestEnvironment.h"

#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <gtest/gtest.h>

#include <memory>

// The controller's section plane with its commands, on a viewer without a
// display: a box away from the origin plus the walk marker. The plane's own
// behaviour is SectionController's (SectionController_test.cpp).
namespace
{
  //! Box corners: its centre is (10, 15, 25).
  const gp_Pnt THE_MIN(5.0, 5.0, 5.0);
  const gp_Pnt THE_MAX(15.0, 25.0, 45.0);

  class HeadlessController : public Corvisto
  {
  public:
    HeadlessController()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
      view->SetClipPlanes(clipPlanes);
    }

    bool IsRefreshPending() const { return Section().cappingRefreshPending; }
  };

  class CorvistoSection : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"section"});
      myBox = BRepPrimAPI_MakeBox(THE_MIN, THE_MAX).Shape();
      myController.reset(new HeadlessController());
      myController->context->Display(new AIS_Shape(myBox), 1, 0, false);
      // Walk mode shows the screen-centre marker.
      myController->navigation.navigationMode = PointerInput::UiNavigateMode_FirstPersonWalk;
      myController->viewerUpdatePresentations();
      ASSERT_FALSE(myController->walkMarker.IsNull());
      ASSERT_TRUE(myController->context->IsDisplayed(myController->walkMarker));
    }

    TopoDS_Shape myBox;
    std::unique_ptr<HeadlessController> myController;
  };
}

TEST_F(CorvistoSection, HidingTheModelMakesItsMaterialTransparentWhileCapped)
{
  myController->setClipPlaneNormal("DX", 1);
  myController->SetClipPlaneHideModel(true);
  EXPECT_TRUE(myController->defaultStyle->isCappingOnly);
  EXPECT_TRUE(myController->IsRefreshPending());
  EXPECT_FLOAT_EQ(myController->defaultStyle->ShadingAspect()->Material(Aspect_TOFM_FRONT_SIDE).Transparency(), 1.0f);
  EXPECT_LT(myController->defaultStyle->material.Transparency(), 1.0f) << "the base material keeps its own";

  myController->SetClipPlaneHideModel(false);
  EXPECT_LT(myController->defaultStyle->ShadingAspect()->Material(Aspect_TOFM_FRONT_SIDE).Transparency(), 1.0f);
}
