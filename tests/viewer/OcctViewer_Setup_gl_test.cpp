// The viewer's creation on the current GL context, its first frame, resizing,
// release and rebuild, and the box shown when OpenGL is too old.

#include "viewer/OcctViewer.h"

#include "viewer/OcctDisplayMode.h"

#include "support/GlTestWindow.h"
#include "support/OcctViewerGlFixture.h"
#include "support/ViewerTestKit.h"

#include <Aspect_NeutralWindow.hxx>
#include <Image_AlienPixMap.hxx>

#include <gtest/gtest.h>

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

using namespace OcctViewerGlFixture;

extern char** environ;

namespace
{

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
