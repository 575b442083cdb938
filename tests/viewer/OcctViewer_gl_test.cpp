#include "viewer/OcctViewer.h"

#include "viewer/OcctDisplayMode.h"

#include "support/GlTestWindow.h"
#include "support/ViewerTestKit.h"

#include <Aspect_NeutralWindow.hxx>
#include <Graphic3d_Texture2Dmanual.hxx>
#include <Image_AlienPixMap.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <TColStd_SequenceOfInteger.hxx>
#include <V3d_AmbientLight.hxx>
#include <XCAFDoc_ColorTool.hxx>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace
{
  //! Keeps every message sent to the default messenger, pop-ups included.
  class RecordingPrinter : public Message_Printer
  {
  public:
    RecordingPrinter() { SetTraceLevel(static_cast<Message_Gravity>(-1)); }

    struct Entry
    {
      std::string Text;
      int Gravity;
    };
    mutable std::vector<Entry> Entries;

    int Count(const std::string& theText) const
    {
      int aCount = 0;
      for (const Entry& anEntry : Entries)
      {
        aCount += anEntry.Text == theText ? 1 : 0;
      }
      return aCount;
    }

    int GravityOf(const std::string& theText) const
    {
      for (const Entry& anEntry : Entries)
      {
        if (anEntry.Text == theText)
        {
          return anEntry.Gravity;
        }
      }
      return -100;
    }

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override
    {
      Entries.push_back({theString.ToCString(), int(theGravity)});
    }
  };

  const int THE_WIDTH = 320;
  const int THE_HEIGHT = 240;

  //! A GL window current on this thread, a viewer not yet synchronised, and a
  //! printer on the default messenger.
  class OcctViewerGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_NO_THROW(myWindow.reset(new GlTestWindow(THE_WIDTH, THE_HEIGHT)));
      myPrinter = new RecordingPrinter();
      Message::DefaultMessenger()->AddPrinter(myPrinter);
      myViewer.reset(new OcctViewer());
    }

    void TearDown() override
    {
      if (myWindow)
      {
        myWindow->MakeCurrent();
      }
      if (myViewer)
      {
        myViewer->release();
      }
      myViewer.reset();
      Message::DefaultMessenger()->RemovePrinter(myPrinter);
      myWindow.reset();
    }

    void sync(int theWidth = THE_WIDTH, int theHeight = THE_HEIGHT, int theX = 0, int theY = 0)
    {
      myViewer->syncViewer(myWindow->NativeHandle(), NCollection_Vec2<int>(theX, theY),
                           NCollection_Vec2<int>(theWidth, theHeight));
    }

    //! A document holding a red box, shown as the import does it (owner,
    //! deferred display) in smooth shading, and fitted.
    void showRedBox(double theSize = 10.0)
    {
      myDoc = ViewerTestKit::NewDocument();
      const TDF_Label aLabel = ViewerTestKit::AddPart(myDoc, ViewerTestKit::Box(theSize, theSize * 0.01));
      myDoc->ColorTool()->SetColor(aLabel, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorSurf);
      const Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(myDoc, aLabel);
      ASSERT_FALSE(anOwner.IsNull());
      myViewer->context->SetDisplayMode(DisplayMode_SmoothShading, false);
      myViewer->context->EntityDisplay(anOwner);
      myViewer->context->PendingUpdatePerform();
      myViewer->view->FitAll(0.01, false);
    }

    //! One frame as the item draws it.
    void drawFrame()
    {
      OcctViewer& v = *myViewer;
      v.viewerResetGlErrors();
      v.viewerResetGlState();
      v.viewerRasterOrRaytrace();
      v.viewerSetupLights();
      v.viewerSetProjection();
      v.viewerUpdatePresentations();
      v.viewerCameraActions();
      v.context->PendingUpdatePerform();
      v.view->Invalidate();
      v.view->Redraw();
      v.viewerRestoreGlState();
    }

    Handle(OpenGl_GraphicDriver) driver() const
    {
      return Handle(OpenGl_GraphicDriver)::DownCast(myViewer->viewer->Driver());
    }

    int nbDefinedLights() const { return myViewer->viewer->DefinedLights().Extent(); }

    std::unique_ptr<GlTestWindow> myWindow;
    Handle(RecordingPrinter) myPrinter;
    std::unique_ptr<OcctViewer> myViewer;
    Handle(CadDocument) myDoc;
  };

  //! Calls of the critical box replaced by recordCriticalBox.
  std::vector<std::pair<std::string, std::string>> THE_CRITICAL_CALLS;

  OcctViewer::CriticalAnswer recordCriticalBox(const TCollection_AsciiString& theTitle,
                                               const TCollection_AsciiString& theText)
  {
    THE_CRITICAL_CALLS.emplace_back(theTitle.ToCString(), theText.ToCString());
    return OcctViewer::CriticalAnswer_Ignore;
  }

  //! Runs this program's child test with the given environment additions;
  //! returns the exit status (-1 when it did not exit) and its output.
  int runChild(const std::vector<std::string>& theEnv, std::string& theStdErr)
  {
    const std::string anErrPath = ViewerTestKit::TempPath("glchild_stderr.txt");
    std::vector<std::string> anEnvStrings;
    for (char** anIter = environ; *anIter != nullptr; ++anIter)
    {
      anEnvStrings.emplace_back(*anIter);
    }
    anEnvStrings.insert(anEnvStrings.end(), theEnv.begin(), theEnv.end());
    std::vector<char*> anEnvp;
    for (std::string& aStr : anEnvStrings)
    {
      anEnvp.push_back(&aStr[0]);
    }
    anEnvp.push_back(nullptr);

    std::string anExe = "/proc/self/exe";
    std::string aFilter = "--gtest_filter=OcctViewerGlChild.*";
    char* anArgv[] = {&anExe[0], &aFilter[0], nullptr};
    posix_spawn_file_actions_t anActions;
    posix_spawn_file_actions_init(&anActions);
    posix_spawn_file_actions_addopen(&anActions, 2, anErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&anActions, 2, 1);
    pid_t aPid = 0;
    const int aRes = posix_spawn(&aPid, anExe.c_str(), &anActions, nullptr, anArgv, anEnvp.data());
    posix_spawn_file_actions_destroy(&anActions);
    if (aRes != 0)
    {
      return -2;
    }
    int aStatus = 0;
    waitpid(aPid, &aStatus, 0);
    std::ifstream aFile(anErrPath);
    theStdErr.assign(std::istreambuf_iterator<char>(aFile), std::istreambuf_iterator<char>());
    std::remove(anErrPath.c_str());
    return WIFEXITED(aStatus) ? WEXITSTATUS(aStatus) : -1;
  }

  bool isRed(const std::array<std::uint8_t, 3>& theRgb) { return theRgb[0] > 120 && theRgb[1] < 60 && theRgb[2] < 60; }

  bool isGray240(const std::array<std::uint8_t, 3>& theRgb)
  {
    for (std::uint8_t aComp : theRgb)
    {
      if (aComp < 239 || aComp > 241)
      {
        return false;
      }
    }
    return true;
  }

  //! Some pixel of the back buffer within 50 pixels of (theX, theY) is dark:
  //! the trihedron's black labels are drawn there.
  bool hasDarkPixelNear(const GlTestWindow& theWindow, int theX, int theY)
  {
    for (const std::array<std::uint8_t, 3>& aRgb : theWindow.BackPixels(theX - 50, theY - 50, 100, 100))
    {
      if (aRgb[0] < 100 && aRgb[1] < 100 && aRgb[2] < 100)
      {
        return true;
      }
    }
    return false;
  }

  std::array<std::uint8_t, 3> pixmapRgb(const Image_PixMap& theImage, int theX, int theY)
  {
    const Quantity_ColorRGBA aColor = theImage.PixelColor(theX, theY, true);
    const NCollection_Vec4<float> aRgba = Quantity_ColorRGBA::Convert_LinearRGB_To_sRGB(
      NCollection_Vec4<float>(aColor.GetRGB().Red(), aColor.GetRGB().Green(), aColor.GetRGB().Blue(), 1.0f));
    return {std::uint8_t(aRgba.r() * 255.0f + 0.5f), std::uint8_t(aRgba.g() * 255.0f + 0.5f),
            std::uint8_t(aRgba.b() * 255.0f + 0.5f)};
  }
}

TEST_F(OcctViewerGl, NoCurrentContextOrWindowFailsAndCreatesNothing)
{
  struct Case
  {
    const char* Name;
    bool IsCurrent;
    bool HasWindow;
  };
  const Case aCases[] = {{"no context", false, true}, {"no window", true, false}};
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    myPrinter->Entries.clear();
    if (aCase.IsCurrent)
    {
      myWindow->MakeCurrent();
    }
    else
    {
      myWindow->DoneCurrent();
    }
    EXPECT_FALSE(myViewer->initViewer(aCase.HasWindow ? myWindow->NativeHandle() : nullptr));
    EXPECT_TRUE(myViewer->viewer.IsNull());
    EXPECT_TRUE(myViewer->view.IsNull());
    EXPECT_TRUE(myViewer->context.IsNull());
    EXPECT_EQ(1, myPrinter->Count("Error: No active WGL context!"));
    EXPECT_EQ(int(Message_Fail), myPrinter->GravityOf("Error: No active WGL context!"));
    myPrinter->Entries.clear();

    // The same through the per-frame entry: nothing created, steps are no-ops.
    myViewer->syncViewer(aCase.HasWindow ? myWindow->NativeHandle() : nullptr, NCollection_Vec2<int>(0, 0),
                         NCollection_Vec2<int>(THE_WIDTH, THE_HEIGHT));
    myViewer->viewerResetGlState();
    myViewer->viewerClearGl();
    EXPECT_TRUE(myViewer->viewer.IsNull());
  }
}

TEST_F(OcctViewerGl, FirstSyncCreatesViewerOnCurrentContextAndFillsInfo)
{
  sync();
  ASSERT_FALSE(myViewer->viewer.IsNull());
  ASSERT_FALSE(myViewer->view.IsNull());
  ASSERT_FALSE(myViewer->context.IsNull());
  ASSERT_FALSE(driver().IsNull());
  ASSERT_FALSE(driver()->GetSharedContext().IsNull());

  EXPECT_TRUE(driver()->Options().buffersNoSwap);
  EXPECT_EQ(THE_WIDTH, myViewer->winSize.x());
  Standard_Integer aW = 0, aH = 0;
  myViewer->view->Window()->Size(aW, aH);
  EXPECT_EQ(THE_WIDTH, aW);
  EXPECT_EQ(THE_HEIGHT, aH);
  EXPECT_EQ(myWindow->NativeHandle(), reinterpret_cast<void*>(myViewer->view->Window()->NativeHandle()));

  // Diagnostic text: GLSL folded into the GL version, display scale added.
  EXPECT_FALSE(myViewer->glCaps.glInfo.IsEmpty());
  EXPECT_TRUE(myViewer->glCaps.glInfo.Search("GLversion: ") >= 1) << myViewer->glCaps.glInfo;
  EXPECT_TRUE(myViewer->glCaps.glInfo.Search(" [GLSL: ") >= 1) << myViewer->glCaps.glInfo;
  EXPECT_EQ(-1, myViewer->glCaps.glInfo.Search("GLSLversion")) << myViewer->glCaps.glInfo;
  EXPECT_TRUE(myViewer->glCaps.glInfo.Search("Display scale: 1") >= 1) << myViewer->glCaps.glInfo;
  EXPECT_TRUE(myViewer->glCaps.glInfoMap.FindFromKey("GLSLversion").IsEmpty());
  EXPECT_EQ(1, myPrinter->Count(myViewer->glCaps.glInfo.ToCString()));

  // Capabilities of llvmpipe's compatibility context (4.5).
  EXPECT_TRUE(myViewer->IsGlGreaterEqual(2, 1));
  EXPECT_FALSE(myViewer->IsGlGreaterEqual(99, 0));
  EXPECT_TRUE(myViewer->glCaps.hasGlsl);
  EXPECT_NE(0, myViewer->glCaps.raytraceCaps & 1);
  EXPECT_GE(myViewer->glCaps.maxAnisotropy, 1);
  EXPECT_EQ(8, myViewer->defaultStyle->textureFormats->Map().Extent());

  // Highlight styles installed with their colours.
  EXPECT_EQ(myViewer->dynamicStyle, myViewer->context->HighlightStyle(Prs3d_TypeOfHighlight_Dynamic));
  EXPECT_EQ(myViewer->selectionStyle, myViewer->context->HighlightStyle(Prs3d_TypeOfHighlight_Selected));
  EXPECT_TRUE(myViewer->dynamicStyle->Color().IsEqual(Quantity_NOC_CYAN1));
  EXPECT_EQ(1, myViewer->context->DisplayMode());
  EXPECT_EQ(6, myViewer->context->MainSelector()->CustomPixelTolerance());

  // Overlay lights on the two top layers; scene lights on the viewer.
  EXPECT_EQ(myViewer->overlayLights, myViewer->viewer->ZLayerSettings(Graphic3d_ZLayerId_Topmost).Lights());
  EXPECT_EQ(myViewer->overlayLights, myViewer->viewer->ZLayerSettings(Graphic3d_ZLayerId_TopOSD).Lights());
  EXPECT_EQ(myViewer->rasterLights, myViewer->installedLights);
  EXPECT_EQ(2, nbDefinedLights());
}

TEST_F(OcctViewerGl, OneFrameDrawsRedBoxOnGrayBackground)
{
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  showRedBox();
  drawFrame();

  const int aCorners[][2] = {{2, 2}, {THE_WIDTH - 3, 2}, {2, THE_HEIGHT - 3}};
  const std::array<std::uint8_t, 3> aCentre = myWindow->BackPixel(THE_WIDTH / 2, THE_HEIGHT / 2);
  EXPECT_TRUE(isRed(aCentre)) << int(aCentre[0]) << " " << int(aCentre[1]) << " " << int(aCentre[2]);
  for (const auto& aCorner : aCorners)
  {
    const std::array<std::uint8_t, 3> aRgb = myWindow->BackPixel(aCorner[0], aCorner[1]);
    EXPECT_TRUE(isGray240(aRgb)) << int(aRgb[0]) << " " << int(aRgb[1]) << " " << int(aRgb[2]);
  }
  EXPECT_TRUE(hasDarkPixelNear(*myWindow, THE_WIDTH - 96, 66));

  Image_AlienPixMap anImage;
  ASSERT_TRUE(myViewer->view->ToPixMap(anImage, THE_WIDTH, THE_HEIGHT));
  EXPECT_TRUE(isRed(pixmapRgb(anImage, THE_WIDTH / 2, THE_HEIGHT / 2)));
  EXPECT_TRUE(isGray240(pixmapRgb(anImage, 1, 1)));
  EXPECT_TRUE(isGray240(pixmapRgb(anImage, THE_WIDTH - 2, THE_HEIGHT - 2)));
}

TEST_F(OcctViewerGl, ResizeFollowsSizeAndMoveResizesOnlyInterlacedStereo)
{
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());

  // A resize reaches the window and refreshes the diagnostic text.
  myViewer->displayScale = 2.0;
  myViewer->view->Redraw();
  sync(200, 100);
  Standard_Integer aW = 0, aH = 0;
  myViewer->view->Window()->Size(aW, aH);
  EXPECT_EQ(200, aW);
  EXPECT_EQ(100, aH);
  EXPECT_EQ(200, myViewer->winSize.x());
  EXPECT_TRUE(myViewer->view->IsInvalidated());
  EXPECT_NEAR(2.0, myViewer->view->Camera()->Aspect(), 1e-9);
  EXPECT_TRUE(myViewer->glCaps.glInfo.Search("Display scale: 2") >= 1) << myViewer->glCaps.glInfo;

  // A pure move: the view takes the window's (changed) size only when the
  // stereo mode depends on the position.
  struct Case
  {
    int StereoMode;
    int Dx;
    int Dy;
    bool IsResized;
  };
  const Case aCases[] = {{0, 5, 5, false}, {1, 0, 5, true}, {1, 5, 0, false}, {2, 5, 0, true},
                         {2, 0, 5, false}, {3, 5, 0, true}, {3, 0, 5, true},  {4, 5, 5, false}};
  int aX = 0, aY = 0;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.StereoMode);
    sync(200, 100, aX, aY);
    myViewer->view->MustBeResized();
    ASSERT_NEAR(2.0, myViewer->view->Camera()->Aspect(), 1e-9);

    myViewer->renderSettings.stereoMode = aCase.StereoMode;
    Handle(Aspect_NeutralWindow)::DownCast(myViewer->view->Window())->SetSize(100, 100);
    aX += aCase.Dx;
    aY += aCase.Dy;
    sync(200, 100, aX, aY);
    EXPECT_EQ(aX, myViewer->winPos.x());
    EXPECT_EQ(aY, myViewer->winPos.y());
    EXPECT_NEAR(aCase.IsResized ? 1.0 : 2.0, myViewer->view->Camera()->Aspect(), 1e-9);
    Handle(Aspect_NeutralWindow)::DownCast(myViewer->view->Window())->SetSize(200, 100);
  }
}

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

TEST_F(OcctViewerGl, ReleaseThenSyncRebuildsWithLightsAndTrihedron)
{
  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  myViewer->navigation.navigationMode = 2;
  myViewer->viewerUpdatePresentations();
  myViewer->trihedron->offsetX = 10;
  myViewer->trihedron->isShown = true;
  const Handle(V3d_Viewer) anOld = myViewer->viewer;

  myViewer->release();
  EXPECT_TRUE(myViewer->viewer.IsNull());
  EXPECT_TRUE(myViewer->view.IsNull());
  EXPECT_TRUE(myViewer->context.IsNull());

  sync();
  ASSERT_FALSE(myViewer->view.IsNull());
  EXPECT_NE(anOld, myViewer->viewer);
  // The new viewer gets the lights again, although the configuration is the same.
  EXPECT_EQ(2, nbDefinedLights());
  EXPECT_EQ(10, myViewer->trihedron->offsetX);

  // The trihedron is drawn in the new view, at the same place.
  drawFrame();
  EXPECT_TRUE(hasDarkPixelNear(*myWindow, THE_WIDTH - 106, 66));
  EXPECT_TRUE(myViewer->context->IsDisplayed(myViewer->walkMarker));

  showRedBox();
  drawFrame();
  // Beside the walk marker, which sits at the centre.
  const std::array<std::uint8_t, 3> aCentre = myWindow->BackPixel(THE_WIDTH / 2 + 20, THE_HEIGHT / 2 + 20);
  EXPECT_TRUE(isRed(aCentre)) << int(aCentre[0]) << " " << int(aCentre[1]) << " " << int(aCentre[2]);
}

// Run directly, the context is recent enough and the box stays shut; run by
// the test below, MESA_GL_VERSION_OVERRIDE decides.
TEST(OcctViewerGlChild, CriticalBoxOnlyBelowOpenGl21)
{
  const char* anOverride = std::getenv("MESA_GL_VERSION_OVERRIDE");
  const bool isOld = anOverride != nullptr && std::string(anOverride) == "2.0";
  const char* aHook = std::getenv("VMX_GL_CHILD_BOX");
  const bool toRecord = aHook == nullptr || std::string(aHook) != "default";
  const OcctViewer::CriticalBoxFunc aPrev = OcctViewer::SetCriticalBox(toRecord ? &recordCriticalBox : nullptr);
  THE_CRITICAL_CALLS.clear();

  std::unique_ptr<GlTestWindow> aWindow;
  ASSERT_NO_THROW(aWindow.reset(new GlTestWindow(THE_WIDTH, THE_HEIGHT)));
  OcctViewer aViewer;
  aViewer.syncViewer(aWindow->NativeHandle(), NCollection_Vec2<int>(0, 0),
                     NCollection_Vec2<int>(THE_WIDTH, THE_HEIGHT));
  ASSERT_FALSE(aViewer.viewer.IsNull());
  EXPECT_EQ(!isOld, aViewer.IsGlGreaterEqual(2, 1));
  ASSERT_EQ(isOld ? 1u : 0u, THE_CRITICAL_CALLS.size());
  if (isOld)
  {
    EXPECT_EQ("Critical error", THE_CRITICAL_CALLS[0].first);
    const std::string aText = std::string("Corvisto requires OpenGL 2.1 or higher!\n"
                                          "Please check that GPU drivers are properly installed in the system.\n\n"
                                          "Current OpenGL info:\n")
                              + aViewer.glCaps.glInfo.ToCString();
    EXPECT_EQ(aText, THE_CRITICAL_CALLS[0].second);
  }
  aViewer.release();
  OcctViewer::SetCriticalBox(aPrev);
}

TEST(OcctViewerGlChildRun, CriticalBoxAnsweredOrProcessEnds)
{
  struct Case
  {
    const char* Version;
    const char* Box;
    int ExitCode;
  };
  const Case aCases[] = {{"2.0", "record", 0}, {"2.1", "record", 0}, {"2.0", "default", 255}};
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << aCase.Version << " " << aCase.Box);
    std::vector<std::string> anEnv = {std::string("MESA_GL_VERSION_OVERRIDE=") + aCase.Version,
                                      std::string("VMX_GL_CHILD_BOX=") + aCase.Box};
#if defined(VMX_SANITIZE)
    // The default box ends the process with exit(), the viewer still alive
    // on the stack: nothing to check for leaks there.
    if (aCase.ExitCode != 0)
    {
      anEnv.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
#endif
    std::string aStdErr;
    const int aCode = runChild(anEnv, aStdErr);
    EXPECT_EQ(aCase.ExitCode, aCode) << aStdErr;
    if (aCase.ExitCode != 0)
    {
      // The default box writes the title and text to standard error before the end.
      EXPECT_NE(std::string::npos, aStdErr.find("Critical error\nCorvisto requires OpenGL 2.1 or higher!")) << aStdErr;
    }
  }
}
