// The viewer's life on the render thread: creation at the first frame, the
// window it draws into, its release; the OpenGL capabilities it found.
#include "viewer/OcctViewer.h"

#include "viewer/OcctFontCatalog.h"
#include "viewer/OcctViewerDetail.h"

#include <Aspect_DisplayConnection.hxx>
#include <Aspect_NeutralWindow.hxx>
#include <Graphic3d_TransformPers.hxx>
#include <OpenGl_Context.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_TextAspect.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <V3d_AmbientLight.hxx>
#include <V3d_DirectionalLight.hxx>

#include <cstdlib>
#include <iostream>

namespace
{
  using OcctViewerDetail::glDriverOf;
  using OcctViewerDetail::sendMessage;
  using OcctViewerDetail::shadingModel;

  OcctViewer::CriticalBoxFunc THE_CRITICAL_BOX = &OcctViewer::DefaultCriticalBox;

  //! Ambient light plus one directional headlight along the default direction.
  void addDefaultLights(Graphic3d_LightSet& theSet, Quantity_NameOfColor theDirColor, double theSmoothAngle,
                        float theIntensity)
  {
    Handle(V3d_AmbientLight) anAmbient = new V3d_AmbientLight(Quantity_NOC_GRAY70);
    Handle(V3d_DirectionalLight) aDir = new V3d_DirectionalLight(gp_Dir(0.098, -0.2, -0.98), theDirColor, true);
    if (theSmoothAngle > 0.0)
    {
      aDir->SetSmoothAngle(theSmoothAngle);
    }
    if (theIntensity > 0.0f)
    {
      aDir->SetIntensity(theIntensity);
    }
    theSet.Add(anAmbient);
    theSet.Add(aDir);
  }

  Handle(CadLightsConfig) newLightsConfig(Quantity_NameOfColor theDirColor, double theSmoothAngle = 0.0,
                                          float theIntensity = 0.0f)
  {
    Handle(CadLightsConfig) aConfig = new CadLightsConfig();
    addDefaultLights(aConfig->ChangeLightSet(), theDirColor, theSmoothAngle, theIntensity);
    return aConfig;
  }

  Handle(OpenGl_Context) sharedContextOf(const Handle(V3d_Viewer)& theViewer)
  {
    const Handle(OpenGl_GraphicDriver) aDriver = glDriverOf(theViewer);
    return aDriver.IsNull() ? Handle(OpenGl_Context)() : aDriver->GetSharedContext();
  }

  //! Runs theCall, a few OCCT calls whose faults are turned into exceptions
  //! here; false with the exception's text. A fault jumps straight back to
  //! this frame and skips the destructors of whatever theCall made after
  //! the guard: our own objects (strings, handles kept) live in the caller.
  template <typename Call> bool callGuarded(const Call& theCall, TCollection_AsciiString& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      theCall();
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      theError = theFailure.GetMessageString();
    }
    return false;
  }

  //! A driver on the X display of the current context, drawing without swapping.
  Handle(OpenGl_GraphicDriver) newGlDriver(void* theDisplay)
  {
    Handle(Aspect_DisplayConnection) aConnection =
      new Aspect_DisplayConnection(reinterpret_cast<Aspect_XDisplay*>(theDisplay));
    return new OpenGl_GraphicDriver(aConnection, false);
  }
}

OcctViewer::CriticalBoxFunc OcctViewer::SetCriticalBox(CriticalBoxFunc theFunc)
{
  CriticalBoxFunc aPrev = THE_CRITICAL_BOX;
  THE_CRITICAL_BOX = theFunc != nullptr ? theFunc : &OcctViewer::DefaultCriticalBox;
  return aPrev;
}

OcctViewer::CriticalAnswer OcctViewer::DefaultCriticalBox(const TCollection_AsciiString& theTitle,
                                                          const TCollection_AsciiString& theText)
{
  // No desktop dialog below the item: standard error and the log must do.
  std::cerr << theTitle.ToCString() << "\n" << theText.ToCString() << std::endl;
  sendMessage(theTitle + "\n" + theText, Message_Fail);
  return CriticalAnswer_Abort;
}

OcctViewer::OcctViewer()
: overlayLights(new Graphic3d_LightSet()),
  rasterLights(newLightsConfig(Quantity_NOC_GRAY80)),
  pathTraceLights(newLightsConfig(Quantity_NOC_WHITE, 0.1, 100.0f)),
  defaultStyle(new OcctDefaultStyle()),
  clipPlanes(new Graphic3d_SequenceOfHClipPlane()),
  winPos(0, 0),
  winSize(0, 0)
{
  addDefaultLights(*overlayLights, Quantity_NOC_GRAY80, 0.0, 0.0f);
  dynamicStyle = new OcctHighlightStyle(defaultStyle, true);
  selectionStyle = new OcctHighlightStyle(defaultStyle, false);

  // One text aspect for the statistics overlay and the trihedron labels.
  Handle(Prs3d_TextAspect) aTextAspect = new Prs3d_TextAspect();
  aTextAspect->Aspect()->SetFont("Courier");
  aTextAspect->SetHeight(12.0);
  aTextAspect->SetColor(Quantity_NOC_BLACK);
  aTextAspect->Aspect()->SetColorSubTitle(Quantity_NOC_BLACK);
  aTextAspect->Aspect()->SetDisplayType(Aspect_TODT_NORMAL);
  aTextAspect->Aspect()->SetTextZoomable(false);
  aTextAspect->Aspect()->SetTextFontAspect(Font_FA_Bold);
  aTextAspect->Aspect()->SetTextAngle(0.0);

  renderSettings.renderParams.StatsTextAspect = aTextAspect->Aspect();
  renderSettings.renderParams.StatsTextHeight = 12;
  renderSettings.renderParams.StatsPosition =
    new Graphic3d_TransformPers(Graphic3d_TMF_2d, Aspect_TOTP_RIGHT, Graphic3d_Vec2i(0, 0));
  renderSettings.renderParams.ShadingModel = shadingModel(renderSettings.toUseFragmentShading);

  trihedron = new OcctTrihedron(aTextAspect);
}

OcctViewer::~OcctViewer()
{
  context.Nullify();
  view.Nullify();
  viewer.Nullify();
}

bool OcctViewer::initFailed(const TCollection_AsciiString& theError)
{
  sendMessage(TCollection_AsciiString("Error: OpenGL viewer initialization failed [") + theError + "]", Message_Fail);
  release();
  return false;
}

opencascade::handle<Aspect_Window> OcctViewer::newWindow(void* theNativeWindow) const
{
  Handle(Aspect_NeutralWindow) aWindow = new Aspect_NeutralWindow();
  aWindow->SetNativeHandle(reinterpret_cast<Aspect_Drawable>(theNativeWindow));
  // OCCT does not ask X for the geometry: the window knows only what we tell it.
  aWindow->SetPosition(winPos.x(), winPos.y());
  aWindow->SetSize(winSize.x(), winSize.y());
  return aWindow;
}

opencascade::handle<Aspect_Window> OcctViewer::viewWindow() const
{
  return view.IsNull() ? Handle(Aspect_Window)() : view->Window();
}

bool OcctViewer::initViewer(void* theNativeWindow)
{
  void* aDisplay = nullptr;
  void* aGlContext = nullptr;
  if (theNativeWindow == nullptr || !currentGlxContext(aDisplay, aGlContext))
  {
    sendMessage("Error: No active WGL context!", Message_Fail);
    release();
    return false;
  }

  const Aspect_RenderingContext aRenderingContext = reinterpret_cast<Aspect_RenderingContext>(aGlContext);
  TCollection_AsciiString anError;
  if (!viewer.IsNull())
  {
    const Handle(Aspect_Window) aWindow = newWindow(theNativeWindow);
    if (!view.IsNull() && !callGuarded([&] { view->SetWindow(aWindow, aRenderingContext); }, anError))
    {
      return initFailed(anError);
    }
    dumpGlInfo(true);
    return true;
  }

  // The first frame draws the trihedron's labels: the font catalogue must be complete.
  OcctFontCatalog::Wait();
  Handle(OpenGl_GraphicDriver) aDriver;
  if (!callGuarded([&] { aDriver = newGlDriver(aDisplay); }, anError))
  {
    return initFailed(anError);
  }
  OpenGl_Caps& aCaps = aDriver->ChangeOptions();
  aCaps.ffpEnable = glCaps.toUseFfp;
  aCaps.buffersNoSwap = true;
  aCaps.contextDebug = glCaps.toDebugGl;
  aCaps.contextSyncDebug = glCaps.toDebugGl;
  aCaps.glslWarnings = glCaps.toDebugGlsl;
  aCaps.swapInterval = renderSettings.swapIntervalSetting;

  if (!callGuarded([&] { createV3dViewer(aDriver); }, anError) || !callGuarded([&] { createAisContext(); }, anError))
  {
    return initFailed(anError);
  }

  const Handle(Aspect_Window) aWindow = newWindow(theNativeWindow);
  if (!callGuarded(
        [&]
        {
          view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
          view->SetImmediateUpdate(false);
          view->SetClipPlanes(clipPlanes);
        },
        anError)
      || !callGuarded([&] { applySettings(); }, anError)
      || !callGuarded([&] { trihedron->Place(view, displayScale); }, anError)
      || !callGuarded([&] { view->SetWindow(aWindow, aRenderingContext); }, anError))
  {
    return initFailed(anError);
  }
  dumpGlInfo(true);

  if (renderSettings.stereoMode == 9 && !currentGlHasStereo())
  {
    sendMessage("System does not support OpenGL QuadBuffer!", Message_Fail);
  }

  updateGlCaps();
  return true;
}

void OcctViewer::syncViewer(void* theNativeWindow, const NCollection_Vec2<int>& thePos,
                            const NCollection_Vec2<int>& theSize)
{
  const NCollection_Vec2<int> anOldPos = winPos;
  winPos = thePos;
  if (viewer.IsNull())
  {
    // The window size comes from the caller, not from a query of X.
    winSize = theSize;
    initViewer(theNativeWindow);
    viewerResetGlErrors();
    return;
  }

  const Handle(OpenGl_GraphicDriver) aDriver = glDriverOf(viewer);
  if (!aDriver.IsNull())
  {
    aDriver->ChangeOptions().swapInterval = renderSettings.swapIntervalSetting;
  }

  Handle(Aspect_NeutralWindow) aWindow = Handle(Aspect_NeutralWindow)::DownCast(viewWindow());
  if (!aWindow.IsNull())
  {
    aWindow->SetPosition(thePos.x(), thePos.y());
  }
  if (theSize != winSize)
  {
    winSize = theSize;
    if (!aWindow.IsNull())
    {
      aWindow->SetSize(theSize.x(), theSize.y());
      view->MustBeResized();
      view->Invalidate();
    }
    dumpGlInfo(false);
  }
  else if (!view.IsNull()
           && ((thePos.y() != anOldPos.y() && (renderSettings.stereoMode == 1 || renderSettings.stereoMode == 3))
               || (thePos.x() != anOldPos.x() && (renderSettings.stereoMode == 2 || renderSettings.stereoMode == 3))))
  {
    // Interlaced stereo depends on the window's position on the screen.
    view->MustBeResized();
  }
  winSize = theSize;
}

void OcctViewer::release()
{
  if (!walkMarker.IsNull() && !context.IsNull() && walkMarker->HasInteractiveContext())
  {
    context->Remove(walkMarker, false);
  }
  walkMarker.Nullify();
  context.Nullify();
  // It moves the camera of the view that goes now.
  currentAnimation.Nullify();

  if (!view.IsNull())
  {
    // The trihedron's structure lives in this viewer's structure manager; a
    // fresh trihedron with the same settings goes to the next viewer.
    trihedron->Erase();
    Handle(OcctTrihedron) aNew = new OcctTrihedron(trihedron->LabelAspect(V3d_X));
    aNew->zLayer = trihedron->zLayer;
    aNew->offsetX = trihedron->offsetX;
    aNew->isShown = trihedron->isShown;
    trihedron = aNew;
    view->Remove();
  }
  view.Nullify();
  viewer.Nullify();
  // The next viewer starts without lights: they must be installed again.
  installedLights.Nullify();
}

void OcctViewer::updateGlCaps()
{
  glCaps.raytraceCaps = 0;
  if (defaultStyle->textureFormats.IsNull())
  {
    defaultStyle->textureFormats = new TColStd_HPackedMapOfInteger();
  }
  FillTextureFormats(viewer.IsNull() ? Handle(Graphic3d_GraphicDriver)() : viewer->Driver(),
                     defaultStyle->textureFormats->ChangeMap());

  const Handle(OpenGl_Context) aCtx = sharedContextOf(viewer);
  if (aCtx.IsNull())
  {
    return;
  }
  glCaps.maxMsaaSamples = aCtx->MaxMsaaSamples();
  glCaps.maxAnisotropy = aCtx->MaxDegreeOfAnisotropy();
  glCaps.hasGlsl = aCtx->core20fwd != nullptr && aCtx->IsGlGreaterEqual(2, 0);
  if ((aCtx->IsGlGreaterEqual(3, 1) && aCtx->CheckExtension("GL_ARB_texture_buffer_object_rgb32"))
      || aCtx->IsGlGreaterEqual(4, 0))
  {
    glCaps.raytraceCaps |= 1;
    if (aCtx->CheckExtension("GL_ARB_bindless_texture"))
    {
      glCaps.raytraceCaps |= 2;
    }
  }
}

bool OcctViewer::IsGlGreaterEqual(int theMajor, int theMinor) const
{
  const Handle(OpenGl_Context) aCtx = sharedContextOf(viewer);
  return !aCtx.IsNull() && aCtx->IsGlGreaterEqual(theMajor, theMinor);
}

void OcctViewer::dumpGlInfo(bool theToPrint)
{
  glCaps.glInfoMap.Clear();
  if (!view.IsNull())
  {
    view->DiagnosticInformation(glCaps.glInfoMap, Graphic3d_DiagnosticInfo_Basic);
  }
  glCaps.glInfoMap.Add("Display scale", TCollection_AsciiString(displayScale));
  if (glCaps.glInfoMap.Contains("GLversion") && glCaps.glInfoMap.Contains("GLSLversion"))
  {
    TCollection_AsciiString& aGlsl = glCaps.glInfoMap.ChangeFromKey("GLSLversion");
    glCaps.glInfoMap.ChangeFromKey("GLversion") += TCollection_AsciiString(" [GLSL: ") + aGlsl + "]";
    aGlsl.Clear();
  }
  if (glCaps.glInfoMap.Contains("ResolutionRatio"))
  {
    glCaps.glInfoMap.ChangeFromKey("ResolutionRatio").Clear();
  }

  glCaps.glInfo.Clear();
  for (int anIter = 1; anIter <= glCaps.glInfoMap.Extent(); ++anIter)
  {
    const TCollection_AsciiString& aValue = glCaps.glInfoMap.FindFromIndex(anIter);
    if (aValue.IsEmpty())
    {
      continue;
    }
    if (!glCaps.glInfo.IsEmpty())
    {
      glCaps.glInfo += "\n";
    }
    glCaps.glInfo += glCaps.glInfoMap.FindKey(anIter) + ": " + aValue;
  }
  if (theToPrint)
  {
    sendMessage(glCaps.glInfo, Message_Trace);
  }

  const Handle(OpenGl_Context) aCtx = sharedContextOf(viewer);
  if (!aCtx.IsNull() && !aCtx->IsGlGreaterEqual(2, 1))
  {
    const CriticalAnswer anAnswer =
      THE_CRITICAL_BOX("Critical error",
                       TCollection_AsciiString("Corvisto requires OpenGL 2.1 or higher!\n"
                                               "Please check that GPU drivers are properly installed in the system.\n\n"
                                               "Current OpenGL info:\n")
                         + glCaps.glInfo);
    if (anAnswer != CriticalAnswer_Ignore)
    {
      std::exit(-1);
    }
  }
}

void OcctViewer::FillTextureFormats(const opencascade::handle<Graphic3d_GraphicDriver>& theDriver,
                                    TColStd_PackedMapOfInteger& theFormats)
{
  theFormats.Clear();
  theFormats.Add(Image_Format_Gray);
  theFormats.Add(Image_Format_Alpha);
  theFormats.Add(Image_Format_RGB);
  theFormats.Add(Image_Format_RGB32);
  theFormats.Add(Image_Format_RGBA);
  const Handle(OpenGl_GraphicDriver) aDriver = Handle(OpenGl_GraphicDriver)::DownCast(theDriver);
  if (!aDriver.IsNull() && !aDriver->GetSharedContext().IsNull())
  {
    theFormats.Add(Image_Format_BGR);
    theFormats.Add(Image_Format_BGR32);
    theFormats.Add(Image_Format_BGRA);
  }
}

void OcctViewer::createV3dViewer(const opencascade::handle<Graphic3d_GraphicDriver>& theDriver)
{
  viewer = new V3d_Viewer(theDriver);
  viewer->SetDefaultBackgroundColor(Quantity_Color(0.145, 0.145, 0.145, Quantity_TOC_sRGB));
  // The shading model lives inside the rendering parameters: set it there,
  // or assigning them would undo it.
  renderSettings.renderParams.ShadingModel = shadingModel(renderSettings.toUseFragmentShading);
  renderSettings.renderParams.Resolution =
    static_cast<unsigned int>(ScaledPickAndResolution(screenScale, displayScale).y());
  viewer->SetDefaultRenderingParams(renderSettings.renderParams);
  viewer->SetDefaultComputedMode(false);

  const Handle(OpenGl_GraphicDriver) aDriver = Handle(OpenGl_GraphicDriver)::DownCast(theDriver);
  if (!aDriver.IsNull() && aDriver->Options().useSystemBuffer)
  {
    for (Graphic3d_ZLayerId aLayer : {Graphic3d_ZLayerId_Top, Graphic3d_ZLayerId_Topmost})
    {
      Graphic3d_ZLayerSettings aSettings = viewer->ZLayerSettings(aLayer);
      aSettings.SetImmediate(false);
      viewer->SetZLayerSettings(aLayer, aSettings);
    }
  }
  for (Graphic3d_ZLayerId aLayer : {Graphic3d_ZLayerId_Topmost, Graphic3d_ZLayerId_TopOSD})
  {
    Graphic3d_ZLayerSettings aSettings = viewer->ZLayerSettings(aLayer);
    aSettings.SetLights(overlayLights);
    viewer->SetZLayerSettings(aLayer, aSettings);
  }
  viewerSetupLights();
}

void OcctViewer::createAisContext()
{
  context = new OcctContext(viewer, defaultStyle);
  context->SetHighlightStyle(Prs3d_TypeOfHighlight_Dynamic, dynamicStyle);
  context->SetHighlightStyle(Prs3d_TypeOfHighlight_Selected, selectionStyle);
  context->SetDisplayMode(1, false);
  context->SetPixelTolerance(ScaledPickAndResolution(screenScale, displayScale).x());
  context->SetAutoActivateSelection(true);
  dynamicStyle->SetColor(Quantity_NOC_CYAN1);
  selectionStyle->SetColor(Quantity_NOC_WHITE);
}
