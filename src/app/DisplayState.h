#ifndef VMX_APP_DISPLAYSTATE_H
#define VMX_APP_DISPLAYSTATE_H

#include "viewer/OcctDisplayMode.h"

#include <QString>

#include <array>

//! The display styles of the controller: the one shown now, the one stored
//! for the next start and the next model, and the one waiting for the end of
//! a frame; the ray-tracing option and the shifts of the two minor bars.
//! Styles are display modes (OcctDisplayMode, which QML reads as
//! Corvisto.DisplayMode_*); DisplayMode_NB as the waiting style means none waits.
//!
//! GUI thread, controller mutex (the render thread reads the start-up style
//! under the mutex when it makes the context).
class DisplayState
{
public:
  //! Display-mode id stored under "displayMode2" ("smoothshaded_id"); empty
  //! outside 0 to 6. DisplayMode_NB for an unknown id.
  static QString ModeId(int theMode);
  static OcctDisplayMode ModeOfId(const QString& theId);

  //! Wireframe styles are never ray traced.
  static bool IsWireframe(int theMode)
  {
    return theMode == DisplayMode_Wireframe || theMode == DisplayMode_WireframeHLR;
  }

public:
  OcctDisplayMode Current() const { return myCurrent; }
  OcctDisplayMode Startup() const { return myStartup; }
  OcctDisplayMode Pending() const { return myPending; }

  //! A style chosen by the user (0 to 6; false for others, nothing changes):
  //! it is shown from now on, stored for the next start and waits for the
  //! end of the next frame.
  bool Request(int theMode);

  //! The style waiting for the end of a frame (DisplayMode_NB: none); none
  //! waits afterwards, so that it is applied once.
  OcctDisplayMode TakePending();

  //! A new model is shown in the style the user chose last (stored or not),
  //! after its first frame.
  void ResetToStartup()
  {
    myCurrent = myStartup;
    myPending = myStartup;
  }

  //! The style read from the store before the viewer exists becomes the
  //! start-up style, with theToShow also the one shown; DisplayMode_NB (an
  //! unknown id) changes nothing.
  void SetStored(OcctDisplayMode theMode, bool theToShow);

  //! Ray-tracing option: 0 rasterisation, 1 ray tracing, 2 path tracing.
  int RayTracingMode() const { return myRayTracingMode; }

  //! Stores the option; the render method to apply now: theMode unless the
  //! style shown now is a wireframe (then -1: nothing to apply).
  int SetRayTracingMode(int theMode);

  //! The render method the style shown now needs while ray tracing is on:
  //! rasterisation (0) for a wireframe, else the option; -1 while it is off.
  int RenderMethodOfCurrent() const;

  //! Stores the shift of a minor bar (index 0 or 1; false for another index,
  //! nothing changes).
  bool SetBarShift(int theIndex, int theShift);

  //! The view trihedron's offset: the sum of both shifts, kept within int.
  int BarOffset() const;

private:
  OcctDisplayMode myCurrent = DisplayMode_SmoothShading; //!< shown now
  OcctDisplayMode myStartup = DisplayMode_SmoothShading; //!< stored for the next start and model
  OcctDisplayMode myPending = DisplayMode_NB;            //!< waits for the end of a frame
  int myRayTracingMode = 0;                              //!< the ray-tracing option
  std::array<int, 2> myBarShifts{{0, 0}};                //!< shifts of the two minor bars
};

#endif
