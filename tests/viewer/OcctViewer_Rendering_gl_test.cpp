// What the viewer draws and how: background, shading, projection, lights,
// ray and path tracing, textures, culling, capping and its presentations.

#include "viewer/OcctViewer.h"

#include "viewer/OcctDisplayMode.h"

#include "support/GlTestWindow.h"
#include "support/OcctViewerGlFixture.h"
#include "support/ViewerTestKit.h"

#include <Graphic3d_Texture2Dmanual.hxx>
#include <Image_AlienPixMap.hxx>
#include <TColStd_SequenceOfInteger.hxx>
#include <V3d_AmbientLight.hxx>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace OcctViewerGlFixture;

TEST_F(OcctViewerGl, BackgroundModesShadingModelAndDriverSwitches)
{
  // Without a view the mode is only stored; applySettings uses it later.
  EXPECT_FALSE(myViewer->setBackgroundMode(OcctViewer::BackgroundMode_Gradient));
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  Quantity_Color aFirst, aSecond;
  myViewer->view->GradientBackground().Colors(aFirst, aSecond);
  EXPECT_EQ(Aspect_GFM_VER, myViewer->view->GradientBackground().BgGradientFillMethod());

  struct Case
  {
    int Mode;
    double First[3];
    double Second[3];
    Aspect_GradientFillMethod Method;
  };
  const double aGray = 0.9411764705882353;
  const Case aCases[] = {{0, {aGray, aGray, aGray}, {aGray, aGray, aGray}, Aspect_GFM_NONE},
                         {1, {0.62, 0.64, 0.67}, {0.91, 0.93, 0.94}, Aspect_GFM_VER},
                         {7, {0, 0, 0}, {0, 0, 0}, Aspect_GFM_NONE}};
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Mode);
    myViewer->view->Redraw();
    const OcctViewer::BackgroundMode aMode = OcctViewer::BackgroundMode(aCase.Mode);
    const bool isChange = myViewer->renderSettings.backgroundMode != aMode;
    EXPECT_EQ(isChange, myViewer->setBackgroundMode(aMode));
    EXPECT_EQ(isChange, bool(myViewer->view->IsInvalidated()));
    EXPECT_FALSE(myViewer->setBackgroundMode(aMode));
    myViewer->view->GradientBackground().Colors(aFirst, aSecond);
    const Quantity_Color anExpFirst(aCase.First[0], aCase.First[1], aCase.First[2], Quantity_TOC_sRGB);
    const Quantity_Color anExpSecond(aCase.Second[0], aCase.Second[1], aCase.Second[2], Quantity_TOC_sRGB);
    EXPECT_TRUE(aFirst.IsEqual(anExpFirst));
    EXPECT_TRUE(aSecond.IsEqual(anExpSecond));
    EXPECT_TRUE(myViewer->view->BackgroundColor().IsEqual(anExpSecond));
    EXPECT_EQ(aCase.Method, myViewer->view->GradientBackground().BgGradientFillMethod());
  }

  // Vertex shading by default (the viewer's Phong default must not win), fragment on request.
  EXPECT_EQ(Graphic3d_TOSM_VERTEX, myViewer->view->ShadingModel());
  EXPECT_TRUE(myViewer->setHighLightQuality(true));
  EXPECT_EQ(Graphic3d_TOSM_FRAGMENT, myViewer->view->ShadingModel());
  EXPECT_FALSE(myViewer->setHighLightQuality(true));
  myViewer->renderSettings.toUseFragmentShading = false;
  myViewer->applySettings();
  EXPECT_EQ(Graphic3d_TOSM_VERTEX, myViewer->view->ShadingModel());

  // GLSL warnings and swap interval reach the driver.
  myViewer->setDebugGlsl(true);
  EXPECT_TRUE(driver()->Options().glslWarnings);
  myViewer->setDebugGlsl(false);
  EXPECT_FALSE(driver()->Options().glslWarnings);
  myViewer->renderSettings.swapIntervalSetting = 0;
  sync();
  EXPECT_EQ(0, driver()->Options().swapInterval);
}

TEST_F(OcctViewerGl, SettingsChosenBeforeCreationReachTheView)
{
  myViewer->renderSettings.toUseFragmentShading = true;
  myViewer->displayScale = 2.0;
  myViewer->renderSettings.stereoMode = 9;
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  // Xvfb has no quad-buffer visual: reported, the viewer keeps running.
  EXPECT_EQ(1, myPrinter->Count("System does not support OpenGL QuadBuffer!"));
  EXPECT_EQ(int(Message_Fail), myPrinter->GravityOf("System does not support OpenGL QuadBuffer!"));
  EXPECT_EQ(Graphic3d_TOSM_FRAGMENT, myViewer->view->ShadingModel());
  EXPECT_EQ(192u, myViewer->view->RenderingParams().Resolution);
  EXPECT_EQ(12, myViewer->context->MainSelector()->CustomPixelTolerance());
}

TEST_F(OcctViewerGl, ProjectionFieldOfViewAndStereoMapping)
{
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  const Handle(Graphic3d_Camera)& aCam = myViewer->view->Camera();

  // Field of view: changes under one degree are ignored.
  aCam->SetFOVy(30.8);
  myViewer->viewerSetProjection();
  EXPECT_NEAR(30.8, aCam->FOVy(), 1e-9);
  aCam->SetFOVy(31.5);
  myViewer->viewerSetProjection();
  EXPECT_NEAR(30.0, aCam->FOVy(), 1e-9);

  struct Case
  {
    int StereoMode;
    bool IsOrtho;
    Graphic3d_Camera::Projection Projection;
    Graphic3d_StereoMode Stereo;
    Graphic3d_RenderingParams::Anaglyph Filter;
  };
  typedef Graphic3d_Camera G;
  typedef Graphic3d_RenderingParams R;
  const Case aCases[] = {
    {0, true, G::Projection_Orthographic, Graphic3d_StereoMode_QuadBuffer, R::Anaglyph_RedCyan_Simple},
    {0, false, G::Projection_Perspective, Graphic3d_StereoMode_QuadBuffer, R::Anaglyph_RedCyan_Simple},
    {1, false, G::Projection_Stereo, Graphic3d_StereoMode_RowInterlaced, R::Anaglyph_RedCyan_Simple},
    {2, false, G::Projection_Stereo, Graphic3d_StereoMode_ColumnInterlaced, R::Anaglyph_RedCyan_Simple},
    {3, true, G::Projection_Orthographic, Graphic3d_StereoMode_ChessBoard, R::Anaglyph_RedCyan_Simple},
    {4, false, G::Projection_Stereo, Graphic3d_StereoMode_Anaglyph, R::Anaglyph_RedCyan_Optimized},
    {5, false, G::Projection_Stereo, Graphic3d_StereoMode_Anaglyph, R::Anaglyph_YellowBlue_Optimized},
    {6, false, G::Projection_Stereo, Graphic3d_StereoMode_Anaglyph, R::Anaglyph_GreenMagenta_Simple},
    {7, false, G::Projection_Stereo, Graphic3d_StereoMode_SideBySide, R::Anaglyph_RedCyan_Simple},
    {8, false, G::Projection_Stereo, Graphic3d_StereoMode_OverUnder, R::Anaglyph_RedCyan_Simple},
    {9, false, G::Projection_Stereo, Graphic3d_StereoMode_QuadBuffer, R::Anaglyph_RedCyan_Simple},
    {10, false, G::Projection_Stereo, Graphic3d_StereoMode_QuadBuffer, R::Anaglyph_RedCyan_Simple},
    // Unknown modes leave the stereo output as it was.
    {11, false, G::Projection_Stereo, Graphic3d_StereoMode_SoftPageFlip, R::Anaglyph_UserDefined},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.StereoMode);
    Graphic3d_RenderingParams& aParams = myViewer->view->ChangeRenderingParams();
    aParams.StereoMode = Graphic3d_StereoMode_SoftPageFlip;
    aParams.AnaglyphFilter = R::Anaglyph_UserDefined;
    const bool isAnaglyph = aCase.Stereo == Graphic3d_StereoMode_Anaglyph;
    myViewer->renderSettings.stereoMode = aCase.StereoMode;
    myViewer->renderSettings.isOrthographic = aCase.IsOrtho;
    myViewer->renderSettings.stereoIOD = 0.07;
    myViewer->renderSettings.stereoZFocus = 2.5;
    myViewer->renderSettings.renderParams.ToReverseStereo = aCase.StereoMode % 2 == 1;
    myViewer->viewerSetProjection();
    EXPECT_EQ(aCase.Projection, aCam->ProjectionType());
    EXPECT_EQ(aCase.Stereo, aParams.StereoMode);
    EXPECT_EQ(isAnaglyph ? aCase.Filter : R::Anaglyph_UserDefined, aParams.AnaglyphFilter);
    EXPECT_EQ(aCase.StereoMode % 2 == 1, bool(aParams.ToReverseStereo));
    if (aCase.Projection == G::Projection_Stereo)
    {
      EXPECT_NEAR(0.07, aCam->IOD(), 1e-12);
      EXPECT_NEAR(2.5, aCam->ZFocus(), 1e-12);
    }
    aCam->SetIOD(aCam->GetIODType(), 0.05);
    aCam->SetZFocus(aCam->ZFocusType(), 1.0);
  }
}

TEST_F(OcctViewerGl, LightsInstalledOnceDocumentLightsWinPathTracingHasItsOwn)
{
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  EXPECT_EQ(myViewer->rasterLights, myViewer->installedLights);
  myViewer->viewerSetupLights();
  myViewer->viewerSetupLights();
  EXPECT_EQ(2, nbDefinedLights());
  EXPECT_EQ(2, myViewer->viewer->ActiveLights().Extent());

  // Path tracing in effect: its own set (white light, intensity 100).
  myViewer->glCaps.raytraceCaps = 1;
  myViewer->renderSettings.raytraceMode = 2;
  myViewer->viewerRasterOrRaytrace();
  myViewer->viewerSetupLights();
  EXPECT_EQ(myViewer->pathTraceLights, myViewer->installedLights);
  EXPECT_EQ(2, nbDefinedLights());
  bool hasWhite100 = false;
  for (V3d_ListOfLight::Iterator aLightIter(myViewer->viewer->DefinedLights()); aLightIter.More(); aLightIter.Next())
  {
    hasWhite100 = hasWhite100
                  || (aLightIter.Value()->Type() == Graphic3d_TypeOfLightSource_Directional
                      && aLightIter.Value()->Intensity() == 100.0f);
  }
  EXPECT_TRUE(hasWhite100);

  // Document lights win over both, and replace every light.
  Handle(CadLightsConfig) aDocLights = new CadLightsConfig();
  aDocLights->ChangeLightSet().Add(new V3d_AmbientLight(Quantity_NOC_BLUE1));
  myViewer->documentLights = aDocLights;
  myViewer->viewerSetupLights();
  myViewer->viewerSetupLights();
  ASSERT_EQ(1, nbDefinedLights());
  EXPECT_TRUE(aDocLights->LightSet().Contains(myViewer->viewer->DefinedLights().First()));
  EXPECT_EQ(1, myViewer->viewer->ActiveLights().Extent());

  myViewer->renderSettings.raytraceMode = 0;
  myViewer->viewerRasterOrRaytrace();
  myViewer->documentLights.Nullify();
  myViewer->viewerSetupLights();
  EXPECT_EQ(myViewer->rasterLights, myViewer->installedLights);
  EXPECT_EQ(2, nbDefinedLights());
}

TEST_F(OcctViewerGl, RayTracingFallsBackWithEachMessageOnce)
{
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  const std::string aNoRt = "Installed hardware does not support features for Ray-Tracing.\n"
                            "Temporarily switching to Rasterization...";
  const std::string aNoTex = "Installed hardware does not support Texturing in Ray-Tracing.\n"
                             "Temporarily switching to Rasterization...";
  const std::string aNodal = "Nodal colors are not supported by Ray-Tracing.\n"
                             "Temporarily switching to Rasterization...";
  struct Case
  {
    int Mode;
    int Caps;
    int Needs;
    const std::string* Message;
    Graphic3d_RenderingMode Method;
    bool HasEnvMap;
  };
  const Case aCases[] = {
    {0, 3, 6, nullptr, Graphic3d_RM_RASTERIZATION, false}, {1, 0, 0, &aNoRt, Graphic3d_RM_RASTERIZATION, false},
    {1, 1, 2, &aNoTex, Graphic3d_RM_RASTERIZATION, false}, {1, 3, 6, &aNodal, Graphic3d_RM_RASTERIZATION, false},
    {1, 1, 4, &aNodal, Graphic3d_RM_RASTERIZATION, false}, {1, 3, 2, nullptr, Graphic3d_RM_RAYTRACING, false},
    {2, 1, 0, nullptr, Graphic3d_RM_RAYTRACING, true},     {2, 0, 0, &aNoRt, Graphic3d_RM_RASTERIZATION, false},
  };
  myViewer->resourcesDir = "/nonexistent";
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << aCase.Mode << " " << aCase.Caps << " " << aCase.Needs);
    myViewer->renderSettings.raytraceMode = aCase.Mode;
    myViewer->glCaps.raytraceCaps = aCase.Caps;
    myViewer->sceneNeeds = aCase.Needs;
    myViewer->rtUnsupportedShown = myViewer->rtTexturesShown = myViewer->rtNodalShown = false;
    myPrinter->Entries.clear();
    myViewer->viewerRasterOrRaytrace();
    myViewer->viewerRasterOrRaytrace();
    const Graphic3d_RenderingParams& aParams = myViewer->view->RenderingParams();
    EXPECT_EQ(aCase.Method, aParams.Method);
    EXPECT_EQ(aCase.Mode == 2, bool(aParams.IsGlobalIlluminationEnabled));
    EXPECT_EQ(aCase.HasEnvMap, !myViewer->view->TextureEnv().IsNull());
    if (aCase.HasEnvMap)
    {
      TCollection_AsciiString aPath;
      myViewer->view->TextureEnv()->Path().SystemName(aPath);
      EXPECT_STREQ("/nonexistent/envmap.png", aPath.ToCString());
    }
    // Only the pop-ups: OCCT itself complains about the missing image.
    std::vector<std::string> aPopUps;
    for (const RecordingPrinter::Entry& anEntry : myPrinter->Entries)
    {
      if (anEntry.Gravity == -1)
      {
        aPopUps.push_back(anEntry.Text);
      }
    }
    EXPECT_EQ(aCase.Message != nullptr ? std::vector<std::string>{*aCase.Message} : std::vector<std::string>(),
              aPopUps);
  }
}

// Path tracing on the program's own resources folder: the environment map
// the build renders is there and is drawn without a failure.
TEST_F(OcctViewerGl, PathTracingFindsTheShippedEnvironmentMap)
{
  char aBuffer[4096] = {};
  const ssize_t aLength = readlink("/proc/self/exe", aBuffer, sizeof(aBuffer) - 1);
  ASSERT_GT(aLength, 0);
  const std::string anExe(aBuffer, size_t(aLength));
  const std::string aResources = anExe.substr(0, anExe.rfind('/')) + "/resources";

  Handle(Image_AlienPixMap) aMap = new Image_AlienPixMap();
  ASSERT_TRUE(aMap->Load((aResources + "/envmap.png").c_str())) << aResources << "/envmap.png";
  ASSERT_EQ(2 * aMap->SizeY(), aMap->SizeX()) << "a latitude-longitude map";
  // Sky above, ground below: blue at the top row, warmer and darker at the bottom.
  const Quantity_ColorRGBA aTop = aMap->PixelColor(int(aMap->SizeX() / 2), 0);
  const Quantity_ColorRGBA aBottom = aMap->PixelColor(int(aMap->SizeX() / 2), int(aMap->SizeY()) - 1);
  EXPECT_GT(aTop.GetRGB().Blue(), aTop.GetRGB().Red());
  EXPECT_GT(aBottom.GetRGB().Red(), aBottom.GetRGB().Blue());

  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  if ((myViewer->glCaps.raytraceCaps & 1) == 0)
  {
    GTEST_SKIP() << "no ray tracing in this GL context";
  }
  myViewer->resourcesDir = aResources.c_str();
  myViewer->renderSettings.raytraceMode = 2;
  showRedBox();
  myPrinter->Entries.clear();
  drawFrame();
  drawFrame();
  ASSERT_FALSE(myViewer->view->TextureEnv().IsNull());
  for (const RecordingPrinter::Entry& anEntry : myPrinter->Entries)
  {
    EXPECT_LT(anEntry.Gravity, int(Message_Fail)) << anEntry.Text;
  }
}

TEST_F(OcctViewerGl, TextureFormatsDependOnDriverContext)
{
  TColStd_PackedMapOfInteger aFormats;
  aFormats.Add(Image_Format_RGBF);
  OcctViewer::FillTextureFormats(Handle(Graphic3d_GraphicDriver)(), aFormats);
  EXPECT_EQ(5, aFormats.Extent());
  for (Image_Format aFormat :
       {Image_Format_Gray, Image_Format_Alpha, Image_Format_RGB, Image_Format_RGB32, Image_Format_RGBA})
  {
    EXPECT_TRUE(aFormats.Contains(aFormat)) << aFormat;
  }

  // An OpenGL driver that has no context yet counts as no driver.
  OcctViewer::FillTextureFormats(ViewerTestKit::NewHeadlessViewer()->Driver(), aFormats);
  EXPECT_EQ(5, aFormats.Extent());

  sync();
  ASSERT_FALSE(myViewer->viewer.IsNull());
  OcctViewer::FillTextureFormats(myViewer->viewer->Driver(), aFormats);
  EXPECT_EQ(8, aFormats.Extent());
  for (Image_Format aFormat : {Image_Format_BGR, Image_Format_BGR32, Image_Format_BGRA})
  {
    EXPECT_TRUE(aFormats.Contains(aFormat)) << aFormat;
  }
}

TEST_F(OcctViewerGl, CullingOnEveryLayer)
{
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  const double aDiag4 = 4.0 * std::sqrt(3.0) * 10.0;

  struct Case
  {
    bool HasBox;
    float Distance;
    int Size;
    double Expected;
  };
  const Case aCases[] = {{true, 0.5f, 7, 0.5 * aDiag4},
                         {true, 0.0f, 0, -1.0},
                         {true, 1.0f, 3, -1.0},
                         {false, 0.5f, 2, -1.0},
                         {true, -0.1f, 0, -1.0}};
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << aCase.HasBox << " " << aCase.Distance);
    myViewer->context->ClearDocument();
    if (aCase.HasBox)
    {
      showRedBox(10.0);
    }
    myViewer->renderSettings.cullingDistance = aCase.Distance;
    myViewer->renderSettings.cullingSize = aCase.Size;
    myViewer->updateCulling();
    TColStd_SequenceOfInteger aLayers;
    myViewer->viewer->GetAllZLayers(aLayers);
    ASSERT_GE(aLayers.Length(), 5);
    for (TColStd_SequenceOfInteger::Iterator aLayerIter(aLayers); aLayerIter.More(); aLayerIter.Next())
    {
      const Graphic3d_ZLayerSettings& aSettings = myViewer->viewer->ZLayerSettings(aLayerIter.Value());
      EXPECT_NEAR(aCase.Expected, aSettings.CullingDistance(), 1e-6 * aDiag4) << aLayerIter.Value();
      EXPECT_EQ(double(aCase.Size), aSettings.CullingSize()) << aLayerIter.Value();
    }
  }
}

TEST_F(OcctViewerGl, CappingTextureScaledToLargestSceneExtent)
{
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  Handle(Graphic3d_ClipPlane) aTextured = new Graphic3d_ClipPlane();
  Handle(Image_PixMap) anImage = new Image_PixMap();
  ASSERT_TRUE(anImage->InitZero(Image_Format_RGB, 4, 4));
  aTextured->SetCappingTexture(new Graphic3d_Texture2Dmanual(anImage));
  Handle(Graphic3d_ClipPlane) aPlain = new Graphic3d_ClipPlane();
  myViewer->clipPlanes->Append(aTextured);
  myViewer->clipPlanes->Append(aPlain);
  const Graphic3d_Vec2 anInitial = aTextured->CappingTexture()->GetParams()->Scale();

  // An empty scene has no size: the scale stays (and nothing throws).
  EXPECT_NO_THROW(myViewer->updateCappingTextureScale());
  EXPECT_EQ(anInitial, aTextured->CappingTexture()->GetParams()->Scale());

  showRedBox(50.0);
  myViewer->updateCappingTextureScale();
  const float aScale = float(OcctViewer::CappingTextureRepeats / 50.0);
  EXPECT_NEAR(aScale, aTextured->CappingTexture()->GetParams()->Scale().x(), 1e-5f);
  EXPECT_NEAR(aScale, aTextured->CappingTexture()->GetParams()->Scale().y(), 1e-5f);
  EXPECT_TRUE(aPlain->CappingTexture().IsNull());
}

TEST_F(OcctViewerGl, GlErrorsLeftByOthersAreDrained)
{
  sync();
  ASSERT_FALSE(myViewer->viewer.IsNull());
  myPrinter->Entries.clear();
  glEnable(0);
  glEnable(0);
  myViewer->viewerResetGlErrors();
  EXPECT_EQ(1, myPrinter->Count("Unhandled GL_INVALID_ENUM"));
  EXPECT_EQ(int(Message_Trace), myPrinter->GravityOf("Unhandled GL_INVALID_ENUM"));
  EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

  // State left by others is undone; pixel alignment is restored.
  glEnable(GL_BLEND);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  myViewer->viewerResetGlState();
  myViewer->viewerRestoreGlState();
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLint anAlign = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &anAlign);
  EXPECT_EQ(4, anAlign);

  myViewer->viewerClearGl();
  const std::array<std::uint8_t, 3> aRgb = myWindow->BackPixel(5, 5);
  EXPECT_EQ(0, aRgb[0] + aRgb[1] + aRgb[2]);
}

TEST_F(OcctViewerGl, PresentationsTrihedronStatisticsAndWalkMarker)
{
  myViewer->displayScale = 2.0;
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  myViewer->viewerUpdatePresentations();
  EXPECT_TRUE(myViewer->trihedron->IsDisplayed());
  EXPECT_EQ(192, myViewer->trihedron->TransformPersistence()->Offset2d().x());
  const Handle(Graphic3d_TransformPers)& aStats = myViewer->view->RenderingParams().StatsPosition;
  ASSERT_FALSE(aStats.IsNull());
  EXPECT_EQ(Aspect_TOTP_RIGHT, aStats->Corner2d());
  EXPECT_EQ(Graphic3d_Vec2i(120, 24), aStats->Offset2d());
  EXPECT_EQ(12, myViewer->view->RenderingParams().StatsTextHeight);

  myViewer->navigation.navigationMode = 2;
  myViewer->viewerUpdatePresentations();
  myViewer->viewerUpdatePresentations();
  ASSERT_FALSE(myViewer->walkMarker.IsNull());
  EXPECT_TRUE(myViewer->context->IsDisplayed(myViewer->walkMarker));
  EXPECT_EQ(Graphic3d_ZLayerId_TopOSD, myViewer->walkMarker->ZLayer());
  EXPECT_EQ(Graphic3d_TMF_2d, myViewer->walkMarker->TransformPersistence()->Mode());
  const Handle(AIS_Point) aMarker = myViewer->walkMarker;

  myViewer->navigation.navigationMode = 0;
  myViewer->viewerUpdatePresentations();
  EXPECT_TRUE(myViewer->walkMarker.IsNull());
  EXPECT_FALSE(myViewer->context->IsDisplayed(aMarker));

  myViewer->trihedron->isShown = false;
  myViewer->viewerUpdatePresentations();
  EXPECT_FALSE(myViewer->trihedron->IsDisplayed());
}
