#ifndef VMX_VIEWER_OCCTVIEWINPUT_H
#define VMX_VIEWER_OCCTVIEWINPUT_H

#include "viewer/OcctVKeySet.h"

#include <Graphic3d_Vec2.hxx>
#include <OSD_Timer.hxx>

#include <atomic>
#include <vector>

//! One zoom step: at pixel (x, y), or about the view centre when x or y is
//! negative (-1, -1); delta in wheel units (50 = one notch).
struct ZoomParameters
{
  int x = -1;
  int y = -1;
  double delta = 0.0;

  ZoomParameters() = default;
  ZoomParameters(int theX, int theY, double theDelta)
  : x(theX),
    y(theY),
    delta(theDelta)
  {
  }
};

//! Pending view requests. The item fills one buffer on the GUI thread and the
//! render thread's camera step consumes the other. Pixels are window pixels
//! with y downwards unless said otherwise.
struct OcctViewInputBuffer
{
  bool toMoveTo = false;                        //!< hover detection requested
  Graphic3d_Vec2i moveToPoint;                  //!< cursor for the hover detection
  int selectionKind = 0;                        //!< 0 none, 1 pick, 2 rectangle, 3 polygon
  bool toAddToSelection = false;                //!< pick adds instead of replacing
  std::vector<Graphic3d_Vec2i> selectionPoints; //!< pick point, corners or polygon
  bool toCommitSelection = false;               //!< finish a rectangle or polygon selection
  bool toFitAll = false;                        //!< fit request
  bool fitToSelection = false;                  //!< the fit uses the selection's box
  bool toSetViewPreset = false;                 //!< apply a standard orientation
  int viewPresetKey = OcctVKey_ViewIso1;        //!< OcctVKey of the orientation
  std::vector<ZoomParameters> zoomSteps;        //!< pending zoom steps
  bool toPan = false;                           //!< pan request
  Graphic3d_Vec2i panDelta;                     //!< pan in pixels, x right, y up
  bool toStartRotation = false;                 //!< orbit: start a drag; first person: mouse-look starts
  Graphic3d_Vec2d rotationStart;                //!< pixel where the drag started
  bool toRotate = false;                        //!< a drag is in progress
  Graphic3d_Vec2d rotationTarget;               //!< current pixel of the drag
  bool toRotateZ = false;                       //!< twist about the view axis
  Graphic3d_Vec2i zRotationPoint;               //!< copied with the twist
  double zRotationAngle = 0.0;                  //!< twist in radians; positive turns the image clockwise

  OcctViewInputBuffer()
  : moveToPoint(0, 0),
    panDelta(0, 0),
    rotationStart(0.0, 0.0),
    rotationTarget(0.0, 0.0),
    zRotationPoint(0, 0)
  {
  }

  //! End of a rendering step: clears the one-shot requests (hover,
  //! selection, commit, zoom, pan, rotation, twist); positions stay, and so
  //! do the fit and preset requests, which the camera step clears itself.
  void ResetRequests();
};

//! Navigation input of the viewer: the GUI-side and the frame-side request
//! buffers, the key states and the values of keyboard and thrust navigation.
//! The buffers and flags are guarded by the item's mutex; the key set has its
//! own; speed and thrust are written by the GUI thread without any lock.
class OcctViewInput
{
public:
  //! Starts the input clock.
  OcctViewInput() { timer.Start(); }

  OcctViewInput(const OcctViewInput&) = delete;
  OcctViewInput& operator=(const OcctViewInput&) = delete;

  //! Seconds on the input clock: the time base of key presses and of the camera step.
  double Time() const { return timer.ElapsedTime(); }

  //! Synchronisation step (GUI thread waiting): moves the GUI-side requests
  //! into the frame-side buffer and clears them there; clears the
  //! camera-moved mark.
  void Flush();

public:
  OcctViewInputBuffer guiBuffer;      //!< written by the item on the GUI thread
  OcctViewInputBuffer frameBuffer;    //!< consumed by the camera step
  OcctVKeySet keys;                   //!< navigation key states
  std::atomic<float> walkSpeed{0.1f}; //!< fraction of the scene size per second of holding
  bool isCameraMoved = false;         //!< the camera step moved the camera
  OSD_Timer timer;                    //!< input clock, running since construction
  std::atomic<float> thrust{0.0f};    //!< continuous forward speed, same unit as walkSpeed
  bool isThrustArmed = false;         //!< a non-zero thrust has had its first frame
  double prevFrameTime = 0.0;         //!< clock time of the previous camera step
};

#endif
