#ifndef VMX_APP_VIEWDISPLAY_H
#define VMX_APP_VIEWDISPLAY_H

#include "app/DisplayState.h"
#include "app/ExplodeState.h"
#include "document/CadDocument.h"
#include "viewer/OcctViewer.h"

#include <QRecursiveMutex>

#include <functional>

class PersistentSettings;

//! What the display part needs of the controller that holds it. The
//! controller implements it; a test gives a fake, so that the styles work on
//! a viewer without a display. GUI thread.
class ViewDisplayHost
{
public:
  virtual ~ViewDisplayHost() = default;

  //! The settings store start-up gave (the stored style); null before.
  virtual PersistentSettings* HostSettings() const = 0;
  //! The document: its content and nodal properties.
  virtual const opencascade::handle<CadDocument>& HostDocument() const = 0;
  //! Marks the view for a full redraw and asks for a frame; nothing before the view exists.
  virtual void InvalidateView() = 0;
  //! Asks the window for a frame.
  virtual void RequestFrame() = 0;
  //! Empties the selection: a new style rebuilds the presentations.
  virtual void ClearSelection() = 0;
  //! Adjusts the default material to the render method (the controller's command).
  virtual void AdjustMaterial() = 0;
  //! Switches the presentations to theMode (a display mode of the
  //! controller; DisplayMode_NB only refreshes the display-mode mask).
  virtual void RunDisplayMode(int theMode) = 0;
  //! The section plane re-evaluates capping at the next presentation update.
  virtual void RequestCappingRefresh() = 0;
};

//! How the scene is shown: the display style (shown, stored for the next
//! start, waiting for the end of a frame), the render method and the
//! ray-tracing option, the render settings applied under the controller
//! mutex, the navigation mode, the view trihedron's shift, the colour-scale
//! range and the exploded view. Part of the controller, which forwards its
//! QML and option entries here.
//!
//! Threads: GUI thread, under the controller mutex for the viewer's state;
//! the render thread reads the start-up style when it makes the context.
class ViewDisplay
{
public:
  //! theViewer's settings, context and view, guarded by theMutex (the
  //! controller mutex). Nothing is owned.
  ViewDisplay(OcctViewer& theViewer, QRecursiveMutex& theMutex, ViewDisplayHost& theHost);

  ViewDisplay(const ViewDisplay&) = delete;
  ViewDisplay& operator=(const ViewDisplay&) = delete;

  //! Styles shown, stored and waiting; ray-tracing option and bar shifts.
  const DisplayState& State() const { return myState; }

  //! Requests a display style (a DisplayMode, 0 to 6; others are ignored),
  //! applied after the next frame; the selection is cleared.
  void RequestStyle(int theMode);
  //! After a frame: the style asked for before it is applied, once.
  void ApplyPendingStyle();
  //! A new model is shown in the style the user chose last (stored or not).
  void ResetToStartup() { myState.ResetToStartup(); }
  //! Before the view exists: the style stored under "displayMode2" becomes
  //! the start-up style (with theToShow also the one shown). Nothing without
  //! a store or once the view exists.
  void ReadStoredStyle(bool theToShow);
  //! Writes the start-up style under "displayMode2" and syncs the stores.
  void SaveStyle();
  //! A new context: no automatic triangulation (the import meshes), shown in
  //! the start-up style. Render thread, controller mutex held.
  void InitContext();

  //! Ray-tracing option: 0 rasterisation, 1 ray tracing, 2 path tracing;
  //! applied unless the shown style is a wireframe.
  void SetRayTracingMode(int theMode);
  //! Makes theMethod (0, 1 or 2; others ignored) the viewer's render method.
  void ApplyRenderMethod(int theMethod);

  //! Replaces the viewer's render settings under the controller mutex and
  //! asks the window for a frame when anything changed. Returns the
  //! OcctRenderChange flags of OcctViewer::setRenderSettings().
  int ApplyRenderSettings(const OcctRenderSettings& theSettings);
  //! Copies the render settings under the controller mutex, lets theEdit
  //! change the copy and applies it (ApplyRenderSettings()).
  int EditRenderSettings(const std::function<void(OcctRenderSettings&)>& theEdit);

  //! The display styles the document offers, into the viewer's displayModeMask.
  void UpdateModeMask();

  //! A navigation mode (0 orbit, 1 flight, 2 walk); other values are
  //! ignored. A change drops a pending mouse rotation.
  void SetNavigationMode(int theMode);

  //! Moves the view trihedron by the sum of two shifts (index 0 or 1;
  //! another is reported at Fail).
  void SetMinorBarShift(int theIndex, int theShift);

  //! Moves the colour-scale range of node properties shown through a colour
  //! scale; ignored unless 0 <= theFrom <= theTo <= 1.
  void SetColorScaleRange(double theFrom, double theTo, bool theIsInversed);

  //! Moves every displayed part along its explode vector scaled by
  //! thePosition (below 0.001: everything back in place). Not finite: ignored.
  void SetExplodePosition(double thePosition);
  //! The exploded view and the factor last given to it.
  const ExplodeState& Explode() const { return myExplode; }

private:
  OcctViewer& myViewer;     //!< its settings, context and view; controller mutex
  QRecursiveMutex& myMutex; //!< the controller mutex
  ViewDisplayHost& myHost;  //!< the controller
  DisplayState myState;     //!< GUI thread, controller mutex
  ExplodeState myExplode;   //!< controller mutex
};

#endif
