#include "app/CmdUpdateViewerScale.h"
#include "app/Corvisto.h"
#include "services/ScaleController.h"

#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The screen scale reaching the scale service, QML bindings and the viewer.
namespace
{
  //! Counts the runs of a QML binding that calls it.
  class BindingProbe : public QObject
  {
    Q_OBJECT
  public:
    Q_INVOKABLE double seen(double theValue)
    {
      ++runs;
      return theValue;
    }
    int runs = 0;
  };

  class HeadlessController : public Corvisto
  {
  public:
    void MakeViewer()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
    }
  };

  //! A controller item in a window, published to an engine whose root
  //! context holds the scale service and a binding that reads it.
  struct ScaleFixture
  {
    QQuickWindow window;
    QQmlEngine engine;
    ScaleController scale;
    BindingProbe probe;
    HeadlessController controller;
    std::unique_ptr<QObject> binding;

    explicit ScaleFixture(bool theWithViewer)
    {
      engine.rootContext()->setContextProperty("scaleController", &scale);
      engine.rootContext()->setContextProperty("probe", &probe);
      QQmlComponent aComp(&engine);
      aComp.setData("import QtQml 2.15\nQtObject { property real r: probe.seen(scaleController.scaleRatio()) }",
                    QUrl());
      binding.reset(aComp.create());
      QQmlEngine::setContextForObject(&controller, engine.rootContext());
      controller.setGlobalObjects(&scale, nullptr, nullptr);
      controller.setParentItem(window.contentItem());
      if (theWithViewer)
      {
        controller.MakeViewer();
      }
    }

    //! The ratio the service computes for the window's screen.
    double ScreenRatio() const { return std::round(window.screen()->logicalDotsPerInch() / 96.0 * 10.0) / 10.0; }

    CmdResult Run()
    {
      return opencascade::handle<CmdUpdateViewerScale>(new CmdUpdateViewerScale(&controller))->Perform();
    }
  };

  class CmdUpdateViewerScaleTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"viewer-scale"});
    }
  };
}

TEST(ScaledPickAndResolution, FollowsTheProductOfScaleAndPixelRatio)
{
  struct Case
  {
    double scaleRatio, pixelRatio;
    int tolerance, resolution;
  };
  const Case THE_CASES[] = {
    {1.5, 1.0, 9, 144},
    {1.0, 1.0, 6, 96},
    // A window scaled by Qt keeps the texts and tolerance of its device pixels.
    {1.0, 2.0, 12, 192},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(testing::Message() << aCase.scaleRatio << " x " << aCase.pixelRatio);
    const NCollection_Vec2<int> aValues = OcctViewer::ScaledPickAndResolution(aCase.scaleRatio, aCase.pixelRatio);
    EXPECT_EQ(aValues.x(), aCase.tolerance);
    EXPECT_EQ(aValues.y(), aCase.resolution);
  }
}

TEST_F(CmdUpdateViewerScaleTest, OnlyANewScaleRepublishesTheService)
{
  struct Case
  {
    const char* name;
    bool isOtherScaleBefore; //!< the service held another screen's scale
    bool withViewer;
  };
  const Case THE_CASES[] = {
    {"same screen", false, true},
    {"new resolution", true, true},
    {"no viewer yet", true, false},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.name);
    ScaleFixture aFix(aCase.withViewer);
    ASSERT_NE(aFix.binding, nullptr);
    ASSERT_NE(aFix.window.screen(), nullptr);
    const double aRatio = aFix.ScreenRatio();
    aFix.scale.updateScale(aFix.window.screen());
    if (aCase.isOtherScaleBefore)
    {
      ASSERT_TRUE(aFix.scale.updateScale(aFix.window.screen()->logicalDotsPerInch() * 2.0, 1.0));
    }
    aFix.controller.screenScale = 0.25;
    const int aRunsBefore = aFix.probe.runs;

    ASSERT_EQ(aFix.Run(), CmdResult_Done);
    EXPECT_DOUBLE_EQ(aFix.scale.scaleRatio(), aRatio);
    EXPECT_DOUBLE_EQ(aFix.controller.screenScale, aRatio);
    EXPECT_EQ(aFix.probe.runs - aRunsBefore, aCase.isOtherScaleBefore ? 1 : 0);
    if (!aCase.withViewer)
    {
      EXPECT_TRUE(aFix.controller.context.IsNull());
      continue;
    }
    const NCollection_Vec2<int> anExpected =
      OcctViewer::ScaledPickAndResolution(aRatio, aFix.window.effectiveDevicePixelRatio());
    EXPECT_EQ(aFix.controller.context->MainSelector()->CustomPixelTolerance(), anExpected.x());
    EXPECT_EQ(int(aFix.controller.view->RenderingParams().Resolution), anExpected.y());
    EXPECT_EQ(int(aFix.controller.viewer->DefaultRenderingParams().Resolution), anExpected.y());
    EXPECT_EQ(int(aFix.controller.renderSettings.renderParams.Resolution), anExpected.y());
  }
}

// The scale the command found before the viewer existed reaches the viewer
// made afterwards.
TEST_F(CmdUpdateViewerScaleTest, AViewerMadeLaterTakesTheScaleFoundBefore)
{
  HeadlessController aController;
  aController.screenScale = 1.5;
  aController.displayScale = 1.0;
  aController.MakeViewer();
  EXPECT_EQ(aController.context->MainSelector()->CustomPixelTolerance(), 9);
  EXPECT_EQ(int(aController.viewer->DefaultRenderingParams().Resolution), 144);
}

#include "CmdUpdateViewerScale_test.moc"
