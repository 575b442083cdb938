#ifndef VMX_APP_SECTIONCONTROLLER_H
#define VMX_APP_SECTIONCONTROLLER_H

#include "app/SectionState.h"
#include "document/CadDocument.h"
#include "viewer/OcctViewer.h"

#include <Bnd_Box.hxx>
#include <gp_Pln.hxx>

#include <QRecursiveMutex>
#include <QString>

class PersistentSettings;

//! What the section plane needs of the controller that holds it. The
//! controller implements it; a test gives a fake, so that the plane works on
//! a viewer without a display.
class SectionControllerHost
{
public:
  virtual ~SectionControllerHost() = default;

  //! The settings store start-up gave (the plane's colour); null before.
  virtual PersistentSettings* HostSettings() const = 0;
  //! The document: capping is re-evaluated only when it has content.
  virtual const opencascade::handle<CadDocument>& HostDocument() const = 0;
  //! Adjusts the default material to the capping state (the controller's command).
  virtual void AdjustMaterial() = 0;
  //! Marks the view for a full redraw and asks for a frame; nothing before the view exists.
  virtual void InvalidateView() = 0;
};

//! The section plane: the viewer's first and only clip plane, its own
//! presentation, capping and the model hidden under the cap, and the normal,
//! flip and position the user interface last chose (SectionState). Part of
//! the controller, which forwards its QML entries here.
//!
//! Threads: the operations run on the GUI thread and take the controller
//! mutex; SceneBox() and RefreshCapping() expect it held (the latter on the
//! render thread). The state is guarded by the controller mutex.
class SectionController
{
public:
  //! Makes the section plane theViewer's one clip plane, off and capping.
  //! theMutex is the controller mutex; nothing is owned.
  SectionController(OcctViewer& theViewer, QRecursiveMutex& theMutex, SectionControllerHost& theHost);

  SectionController(const SectionController&) = delete;
  SectionController& operator=(const SectionController&) = delete;

  //! Orients the plane along +X ("DX"; any unknown name too), +Y ("DY") or
  //! +Z ("DZ"), reversed unless theDirection is 1, or switches it off
  //! ("OFF"). A plane already along that axis flips in place; another goes
  //! through the centre of the scene. Returns the position, -1 to 1.
  double SetNormal(const QString& theName, int theDirection, bool theIsClearDetected);
  //! Moves the plane across the scene box: -1 one end, 1 the other; kept
  //! within -1 to 1; not finite: ignored.
  void SetPosition(double thePosition);
  //! The name last given to SetNormal(); empty before.
  QString NormalName() const;
  //! Turns the plane round in place.
  void Flip(bool theToClearDetected);

  void SetCapping(bool theIsOn);
  bool IsCappingOn() const;
  //! Only the cap of a capped section is to be seen.
  void SetHideModel(bool theToHide);
  //! Shows or hides the plane's own presentation.
  void ShowHelpers(bool theToShow);

  //! Box of the displayed objects but the section presentation and objects
  //! with transform persistence (screen markers); void when none.
  //! Controller mutex held.
  Bnd_Box SceneBox() const;

  //! The presentations re-evaluate capping at the next presentation update.
  void RequestCappingRefresh() { myState.cappingRefreshPending = true; }
  //! The presentation update's first step: capping re-evaluated when the
  //! plane's capping state changed (and the document has content) or a
  //! refresh was requested. Render thread, controller mutex held.
  void RefreshCapping();

  //! The plane presentation, names and position.
  const SectionState& State() const { return myState; }

private:
  //! Gives the presentation thePlane and shows it (unless theToKeepHidden);
  //! clears the selection (and the detection).
  void updatePrs(const gp_Pln& thePlane, bool theToKeepHidden, bool theToClearDetected, bool theIsOn);

private:
  OcctViewer& myViewer;          //!< its clip planes, context, view and default style; controller mutex
  QRecursiveMutex& myMutex;      //!< the controller mutex
  SectionControllerHost& myHost; //!< the controller
  SectionState myState;          //!< GUI thread writes; controller mutex
};

#endif
