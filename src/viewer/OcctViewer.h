#ifndef VMX_VIEWER_OCCTVIEWER_H
#define VMX_VIEWER_OCCTVIEWER_H

#include "document/CadLightsConfig.h"
#include "viewer/OcctContext.h"
#include "viewer/OcctDefaultStyle.h"
#include "viewer/OcctHighlightStyle.h"
#include "viewer/OcctTrihedron.h"
#include "viewer/OcctVKey.h"
#include "viewer/OcctView.h"
#include "viewer/OcctViewInput.h"
#include "viewer/OcctViewerSettings.h"

#include <AIS_Animation.hxx>
#include <AIS_Point.hxx>
#include <AIS_RubberBand.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <Graphic3d_LightSet.hxx>
#include <Graphic3d_SequenceOfHClipPlane.hxx>
#include <NCollection_Vec2.hxx>
#include <OSD_Timer.hxx>
#include <TColStd_PackedMapOfInteger.hxx>
#include <TCollection_AsciiString.hxx>
#include <V3d_Viewer.hxx>
#include <gp_Pnt.hxx>

//! Base of the viewer item: owns the OCCT viewer, view and interactive context
//! created on an OpenGL context that somebody else made current (the Qt Quick
//! window's, on its render thread), the viewer-wide rendering settings, the
//! light sets and styles, and the per-frame steps that the item calls from its
//! render hooks. No Qt here.
//!
//! No lock of its own: the item calls everything under its mutex.
class OcctViewer
{
public:
  //! Background of the view.
  typedef OcctBackgroundMode BackgroundMode;
  static constexpr BackgroundMode BackgroundMode_Gray = OcctBackgroundMode_Gray;
  static constexpr BackgroundMode BackgroundMode_Gradient = OcctBackgroundMode_Gradient;

  //! Answers of the critical box shown when OpenGL is too old.
  enum CriticalAnswer
  {
    CriticalAnswer_Abort = 0,
    CriticalAnswer_Retry = 1,
    CriticalAnswer_Ignore = 2
  };

  //! Shows a critical error (title, text) and returns the user's choice.
  typedef CriticalAnswer (*CriticalBoxFunc)(const TCollection_AsciiString& theTitle,
                                            const TCollection_AsciiString& theText);

  //! Replaces the process-wide critical box and returns the previous one; a
  //! null function restores the default, which writes the title and text to
  //! standard error and to the messenger (fail) and answers Abort.
  static CriticalBoxFunc SetCriticalBox(CriticalBoxFunc theFunc);

  //! The default critical box.
  static CriticalAnswer DefaultCriticalBox(const TCollection_AsciiString& theTitle,
                                           const TCollection_AsciiString& theText);

public:
  //! Members only, no OpenGL call: the styles, light sets and configurations,
  //! the trihedron and the statistics text aspect it shares.
  OcctViewer();
  virtual ~OcctViewer();

  //! Creates the driver, viewer, context and view on the GL context current on
  //! this thread (or re-attaches the view to it); false with
  //! "Error: No active WGL context!" when there is no window or no current context.
  bool initViewer(void* theNativeWindow);

  //! Per-frame set-up: creates everything at the first call, then follows
  //! the window size (and the position in row, column and chessboard stereo).
  void syncViewer(void* theNativeWindow, const NCollection_Vec2<int>& thePos, const NCollection_Vec2<int>& theSize);

  //! Drops context, view and viewer; the GL context must be current. A later
  //! syncViewer creates them again.
  void release();

  //! Applies the background mode and the shading model to the view.
  void applySettings();

  //! Stores the mode; true when a view exists and the mode changed.
  bool setBackgroundMode(BackgroundMode theMode);

  //! Replaces the render settings and applies at once what the view holds
  //! (background, shading model, culling, swap interval); the rest is read by
  //! the next frame. Returns the OcctRenderChange flags of what changed:
  //! OcctRenderChange_None means no redraw is needed. Caller holds the
  //! controller mutex.
  int setRenderSettings(const OcctRenderSettings& theSettings);

  //! Stores the GLSL-warnings flag and passes it to the driver.
  void setDebugGlsl(bool theToDebug);

  //! Stores the fragment-shading flag; true when the view's shading model changed.
  bool setHighLightQuality(bool theToUseFragment);

  //! Reads the capabilities of the shared GL context (ray tracing, MSAA,
  //! anisotropy, GLSL) and fills the texture formats of the default style.
  void updateGlCaps();

  //! The shared context's version is at least theMajor.theMinor; false
  //! without driver or context.
  bool IsGlGreaterEqual(int theMajor, int theMinor) const;

  //! Rebuilds glInfoMap and glInfo from the view; sends glInfo as a trace
  //! when asked. OpenGL below 2.1 raises the critical box.
  void dumpGlInfo(bool theToPrint);

  //! The image formats that theDriver takes for textures.
  static void FillTextureFormats(const opencascade::handle<Graphic3d_GraphicDriver>& theDriver,
                                 TColStd_PackedMapOfInteger& theFormats);

  //! Times the capping texture repeats along the largest side of the scene.
  static constexpr double CappingTextureRepeats = 8.0;

  //! Scales the capping textures of the clip planes to the scene size: the
  //! texture repeats CappingTextureRepeats times along its largest side, so
  //! that the hatch lines stand apart on a model fitted in the view.
  void updateCappingTextureScale();

  //! Writes the culling settings to every Z-layer of the viewer.
  void updateCulling();

  //! Puts theCamera in the standard orientation of theKey (OcctVKey_ViewLeft
  //! to OcctVKey_ViewIso2): centre at the origin, eye direction and up of the
  //! preset, distance and scale kept. Other keys leave the camera unchanged.
  static void setViewOrientation(const opencascade::handle<Graphic3d_Camera>& theCamera, OcctVKey theKey);

public: //! @name per-frame steps, called by the item in its render hooks
  virtual void createV3dViewer(const opencascade::handle<Graphic3d_GraphicDriver>& theDriver);
  virtual void createAisContext();
  //! Drains glGetError, logging each code as a trace.
  virtual void viewerResetGlErrors();
  //! Undoes GL state left by the scene graph.
  virtual void viewerResetGlState();
  //! Pixel-store alignment back to 4.
  virtual void viewerRestoreGlState();
  //! Clears the frame to black.
  virtual void viewerClearGl();
  //! Field of view, projection type, stereo parameters.
  virtual void viewerSetProjection();
  //! Camera navigation from the held keys, the thrust and the requests of
  //! the frame-side input buffer: preset, fit, key motion, pan, twist,
  //! mouse-look or orbit, zoom. Sets the camera-moved mark when keys or
  //! thrust moved the camera.
  virtual void viewerCameraActions();
  //! Trihedron, statistics position and walk marker.
  virtual void viewerUpdatePresentations();
  //! Rasterization, ray tracing or path tracing, with fallbacks.
  virtual void viewerRasterOrRaytrace();
  //! Installs the lights of the configuration in effect.
  virtual void viewerSetupLights();

public:
  opencascade::handle<V3d_Viewer> viewer;
  opencascade::handle<OcctView> view;
  opencascade::handle<OcctContext> context;

  opencascade::handle<Graphic3d_LightSet> overlayLights; //!< lights of the Topmost and TopOSD layers
  opencascade::handle<CadLightsConfig> rasterLights;     //!< default lights for rasterization
  opencascade::handle<CadLightsConfig> pathTraceLights;  //!< default lights for path tracing
  opencascade::handle<CadLightsConfig> documentLights;   //!< the document's lights; they win when set
  opencascade::handle<CadLightsConfig> installedLights;  //!< configuration the viewer holds now

  opencascade::handle<OcctDefaultStyle> defaultStyle;
  opencascade::handle<OcctHighlightStyle> dynamicStyle;
  opencascade::handle<OcctHighlightStyle> selectionStyle;
  opencascade::handle<OcctTrihedron> trihedron;
  opencascade::handle<Graphic3d_SequenceOfHClipPlane> clipPlanes; //!< section planes of the view
  opencascade::handle<AIS_Point> walkMarker;                      //!< screen-centre marker in walk navigation

  OcctRenderSettings renderSettings; //!< settings edited by the options
  OcctGlCaps glCaps;                 //!< context asked for and its capabilities
  OcctNavigationState navigation;    //!< navigation modes and camera-step state
  OcctViewInput viewInput;           //!< navigation requests and key states shared with the GUI thread
  OcctRedrawState redraw;            //!< continuous redraw and path-tracing accumulation

  //! Capping of the first clip plane in effect at the previous presentation
  //! update (render thread, controller mutex).
  bool lastCappingState = false;
  //! Bits of the display styles the document offers (controller mutex).
  int displayModeMask = 0;

  //! Camera animation of the animated fits, advanced by every frame while it
  //! runs; null until the first one and after release(). Controller mutex.
  opencascade::handle<AIS_Animation> currentAnimation;
  double animationDuration = 0.1; //!< seconds of an animated camera move; controller mutex

  NCollection_Vec2<int> winPos;  //!< last window position given to syncViewer
  NCollection_Vec2<int> winSize; //!< last window size given to syncViewer
  int sceneNeeds = 0;            //!< 2 the scene has textures, 4 per-node colours
  double displayScale = 1.0;     //!< device pixel ratio of the window
  //! Scale ratio of the screen showing the window (its logical resolution
  //! over 96 dpi, to a tenth); GUI thread writes, controller mutex.
  double screenScale = 1.0;
  //! Restarted at the start of each frame; read by the statistics report.
  //! Render thread only.
  OSD_Timer frameTimer;

  //! Picking tolerance and text resolution for a screen scale ratio and a
  //! device pixel ratio: both follow their product f, as trunc(6 f) pixels
  //! and trunc(96 f + 0.5) dots per inch.
  static NCollection_Vec2<int> ScaledPickAndResolution(double theScaleRatio, double thePixelRatio)
  {
    const double aFactor = theScaleRatio * thePixelRatio;
    return NCollection_Vec2<int>(static_cast<int>(aFactor * 6.0), static_cast<int>(aFactor * 96.0 + 0.5));
  }
  Graphic3d_Vec2i lastHoverPoint{-1, -1};         //!< last hover detection, view pixels (render thread)
  opencascade::handle<AIS_RubberBand> rubberBand; //!< band of area selections; made on first use (render thread)
  TCollection_AsciiString resourcesDir;           //!< folder of the program's resources

  //! Fallback notices of the ray tracer, each shown once.
  bool rtUnsupportedShown = false;
  bool rtTexturesShown = false;
  bool rtNodalShown = false;

protected:
  //! Display connection, drawable and context current on this thread; false
  //! when no context is current.
  static bool currentGlxContext(void*& theDisplay, void*& theContext);
  //! GL_STEREO of the current context.
  static bool currentGlHasStereo();

  //! Reports a failed creation at Fail and drops whatever was made; false.
  bool initFailed(const TCollection_AsciiString& theError);

  //! A window on theNativeWindow with the last size and position.
  opencascade::handle<Aspect_Window> newWindow(void* theNativeWindow) const;
  //! Window of the view as the neutral window it was given, or null.
  opencascade::handle<Aspect_Window> viewWindow() const;

  //! Parts of the camera step, in the order viewerCameraActions runs them.
  struct CameraStep;
  //! Standard orientation and fit requests.
  void cameraPresetAndFit(CameraStep& theStep);
  //! Frame time step and the continuous thrust.
  void cameraThrust(CameraStep& theStep);
  //! Movement and turns of the held navigation keys.
  void cameraKeyMotion(CameraStep& theStep);
  void cameraPan(const CameraStep& theStep);
  //! Twist about the view axis.
  void cameraTwist(const CameraStep& theStep);
  //! Mouse and key look of the first-person modes.
  void cameraFirstPersonLook(CameraStep& theStep);
  //! Orbit drag about the rotation centre.
  void cameraOrbit(CameraStep& theStep);
  void cameraZoom(CameraStep& theStep);

  //! Orbit centre for a drag starting now, by the rotation-centre mode; picking
  //! nothing (or having no pixels to pick at) keeps the previous centre.
  void pickRotationCenter(const OcctViewInputBuffer& theReq, bool theHasPixels, int theWidth, int theHeight);
};

#endif
