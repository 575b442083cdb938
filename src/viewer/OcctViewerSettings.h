#ifndef VMX_VIEWER_OCCTVIEWERSETTINGS_H
#define VMX_VIEWER_OCCTVIEWERSETTINGS_H

#include <Graphic3d_RenderingParams.hxx>
#include <TColStd_IndexedDataMapOfStringString.hxx>
#include <TCollection_AsciiString.hxx>
#include <gp_Pnt.hxx>

//! Background of the view.
enum OcctBackgroundMode : int
{
  OcctBackgroundMode_Gray = 0,    //!< solid light grey
  OcctBackgroundMode_Gradient = 1 //!< vertical gradient; any other value gives black
};

//! What a change of the render settings asks of the view (OR-ed).
enum OcctRenderChange
{
  OcctRenderChange_None = 0,
  OcctRenderChange_Background = 0x01, //!< background colours applied to the view
  OcctRenderChange_Shading = 0x02,    //!< shading model applied to the view
  OcctRenderChange_Culling = 0x04,    //!< Z-layer culling rewritten
  OcctRenderChange_Driver = 0x08,     //!< swap interval passed to the driver
  OcctRenderChange_Frame = 0x10,      //!< read by the next frame (projection, stereo, ray tracing, parameters)
};

//! Viewer-wide rendering settings edited by the options; the frame steps read
//! them. Guarded by the controller mutex.
struct OcctRenderSettings
{
  Graphic3d_RenderingParams renderParams; //!< parameters the frame copies to the view

  float cullingDistance = 0.0f; //!< fraction of the scene size; 0 off
  int cullingSize = 0;          //!< pixels
  int swapIntervalSetting = 1;
  bool toUseFragmentShading = false;
  int raytraceMode = 0; //!< 0 rasterization, 1 ray tracing, 2 path tracing
  int stereoMode = 0;   //!< 0 off, 1 to 10
  int fieldOfView = 30; //!< degrees
  bool isOrthographic = true;
  double stereoIOD = 0.05;
  double stereoZFocus = 1.0;
  OcctBackgroundMode backgroundMode = OcctBackgroundMode_Gray;
};

//! The OpenGL context asked for (switches, before the viewer exists) and what
//! the one made offers (filled when the viewer is created, render thread).
struct OcctGlCaps
{
  bool toDebugGl = false;   //!< debug context and synchronous debug output
  bool toDebugGlsl = false; //!< GLSL compiler warnings
  bool isCoreProfile = false;
  bool toUseFfp = false; //!< fixed-function pipeline allowed

  bool hasGlsl = false; //!< shared context has the GL 2.0 functions
  int raytraceCaps = 0; //!< 1 ray tracing possible, 2 textures in ray tracing
  int maxMsaaSamples = 0;
  int maxAnisotropy = 1;

  TCollection_AsciiString glInfo;                 //!< diagnostic text built by dumpGlInfo
  TColStd_IndexedDataMapOfStringString glInfoMap; //!< key/value diagnostic information
};

//! Camera navigation state: the modes chosen by the user and what the camera
//! step keeps between frames. Guarded by the controller mutex.
struct OcctNavigationState
{
  int navigationMode = 0;        //!< 0 orbit, 1 flight, 2 walk
  int rotationCenterMode = 0;    //!< rotation centre for orbiting, 0 to 4
  double firstPersonYaw = 0.0;   //!< mouse-look yaw about the world Z axis, radians
  double firstPersonPitch = 0.0; //!< mouse-look pitch, radians
  gp_Pnt rotationCenter;         //!< centre of the orbit rotation
  int lastPickedIndex = -1;      //!< picked result used as orbit centre, -1 when none
  int fitTopMargin = 0;          //!< top margin in pixels for fit-all requests
  bool isOrbitStarted = false;   //!< the view holds the start camera of an orbit drag
};

//! What the redraw step at the end of a frame keeps between frames.
//! Guarded by the controller mutex; the counter is the render thread's.
struct OcctRedrawState
{
  bool isContinuous = false; //!< option: redraw every frame and keep frames coming
  int pathTracingMin = 1;    //!< path-tracing frames accumulated at least per update
  int pathTracingMax = 100;  //!< path-tracing frames after which accumulation stops
  int pathTracingCount = 1;  //!< frames accumulated since the last full redraw
};

#endif
