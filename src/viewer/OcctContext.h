#ifndef VMX_VIEWER_OCCTCONTEXT_H
#define VMX_VIEWER_OCCTCONTEXT_H

#include "viewer/CafShapeOwner.h"
#include "viewer/CafShapePrs.h"
#include "viewer/OcctUpdateFlags.h"
#include "viewer/OcctView.h"

#include <AIS_InteractiveContext.hxx>
#include <NCollection_DataMap.hxx>
#include <SelectMgr_SequenceOfOwner.hxx>
#include <TColStd_MapTransientHasher.hxx>

#include <utility>
#include <vector>

//! The interactive context of the viewer. Besides the base it keeps a table
//! of deferred per-object updates applied in one pass, shows, hides, removes
//! and selects single assembly parts (CafShapeOwner) inside shape
//! presentations (CafShapePrs), and offers fitting and picking helpers.
//!
//! No lock of its own: used under the controller mutex, or by the import
//! task while the render hook leaves the context alone.
class OcctContext : public AIS_InteractiveContext
{
  DEFINE_STANDARD_RTTIEXT(OcctContext, AIS_InteractiveContext)
public:
  typedef NCollection_DataMap<opencascade::handle<AIS_InteractiveObject>, int, TColStd_MapTransientHasher> PendingMap;

  //! theDefaultDrawer (the viewer's OcctDefaultStyle) replaces the base's default drawer.
  OcctContext(const opencascade::handle<V3d_Viewer>& theViewer,
              const opencascade::handle<Prs3d_Drawer>& theDefaultDrawer);
  ~OcctContext() override;

  //! ORs theFlags into the object's pending entry (a new entry gets theFlags).
  void PendingUpdateAdd(const opencascade::handle<AIS_InteractiveObject>& theObject, int theFlags);

  //! Applies and clears the pending entries; does not redraw. Entries added
  //! while the pass runs are kept for the next pass. An object whose update
  //! runs out of memory is removed with the Fail message "Not enough memory
  //! to display <DisplayName>"; the others are applied. So are objects whose
  //! new arrays the graphic driver would have no room to copy, together with
  //! its working reserve (MemoryHeadroom): the biggest first, until the rest
  //! fits.
  void PendingUpdatePerform();

  //! How messages name an object: the names of a shape presentation's parts
  //! (the first three, then how many more), else "a part of the scene".
  static TCollection_AsciiString DisplayName(const opencascade::handle<AIS_InteractiveObject>& theObject);

  //! Empties the pending table without applying anything.
  void PendingUpdateClear() { myPendingUpdates.Clear(true); }

  //! Drops the object's pending entry, if any.
  void PendingUpdateRemove(const opencascade::handle<AIS_InteractiveObject>& theObject)
  {
    myPendingUpdates.UnBind(theObject);
  }

  //! The flags pending for an object; 0 when none.
  int PendingUpdateFlags(const opencascade::handle<AIS_InteractiveObject>& theObject) const
  {
    const int* aFlags = myPendingUpdates.Seek(theObject);
    return aFlags != nullptr ? *aFlags : 0;
  }

  //! Number of objects with pending updates.
  int NbPendingUpdates() const { return myPendingUpdates.Extent(); }

  //! Gives a part a presentation of its style (its own, or a new one shown at
  //! the next pass). Other owners are ignored.
  void EntityDisplay(const opencascade::handle<SelectMgr_EntityOwner>& theOwner);

  //! Takes a part out of its presentation (deselecting it first). Owners
  //! other than CafShapeOwner, or without selectable, are ignored.
  void EntityRemove(const opencascade::handle<SelectMgr_EntityOwner>& theOwner);

  //! Shows or hides a part; its presentation follows at the next pass.
  void SetEntityVisibility(const opencascade::handle<SelectMgr_EntityOwner>& theOwner, bool theIsVisible);

  //! Selects or deselects an owner without highlighting it here (a shape
  //! presentation redraws its highlight at the next pass). False when the
  //! owner has no selectable or already is in the requested state.
  bool SetSelectedState(const opencascade::handle<SelectMgr_EntityOwner>& theOwner, bool theIsSelected);

  //! Forgets the detected owners and clears the hover highlight, without redraw.
  void ClearDetected();

  //! Deselects and removes everything, drops pending updates, invalidates the viewer.
  void ClearDocument();

  using AIS_InteractiveContext::MoveTo;

  //! Hover at a pixel; the view is invalidated when the hovered owner changed
  //! and the Top layer is not drawn in the immediate pass.
  void MoveTo(const opencascade::handle<V3d_View>& theView, int theX, int theY);

  //! The object of the last hovered owner, or null.
  opencascade::handle<AIS_InteractiveObject> GetLastPicked() const;

  //! Union of the boxes of the selected owners (a part's own box, the whole
  //! object's box for other owners); infinite objects are skipped.
  Bnd_Box BndBoxSelected() const;

  //! Fits the scene (or the selection) so that it lies below a band of
  //! theTopMarginPx pixels at the top of the window. A fit that would barely
  //! move the camera leaves it as it is.
  void FitAllAuto(const opencascade::handle<OcctView>& theView, int theTopMarginPx, bool theToFitSelected);

  //! Rotation centre: the mean of the visible box corners of the hovered and
  //! selected parts, plus the scene box corners when fewer than 3 were visible;
  //! the origin for an empty scene.
  gp_Pnt GravityPoint(const opencascade::handle<V3d_View>& theView) const override;

  //! The point where theOwner was last picked and the picking ray (far minus
  //! near point); false when it is not among the picked results.
  bool SelectedPoint(gp_Pnt& thePoint, gp_Vec& theDirection,
                     const opencascade::handle<SelectMgr_EntityOwner>& theOwner);

  //! Rebuilds the textures of every shape presentation; false when there is none.
  bool UpdateTextureMaps();

protected:
  //! Applies theFlags to one object of a pass.
  void pendingUpdateOne(const opencascade::handle<AIS_InteractiveObject>& theObject, int theFlags,
                        const SelectMgr_SequenceOfOwner& theEmptyOwners);
  //! Takes out an object whose update ran out of memory, and says so.
  void dropUnbuilt(const opencascade::handle<AIS_InteractiveObject>& theObject);

  //! Objects of a pass with the bytes of the arrays they built.
  typedef std::vector<std::pair<opencascade::handle<AIS_InteractiveObject>, size_t>> BuiltList;

  //! Drops objects of theBuilt, the biggest first, until the driver has room
  //! for the copies of the rest and its reserve.
  void keepDriverRoom(BuiltList& theBuilt);

  void entityDisplay(const opencascade::handle<CafShapeOwner>& theOwner);
  void entityRemove(const opencascade::handle<CafShapeOwner>& theOwner);
  void setEntityVisibility(const opencascade::handle<CafShapeOwner>& theOwner, bool theIsVisible);

  //! The style key of a part matches the presentation's.
  static bool isSameStyleKey(const CafShapeOwner& theOwner, const CafShapePrs& thePrs);

protected:
  PendingMap myPendingUpdates; //!< deferred updates, one entry per object
  bool myIsTopLayerImmediate;  //!< the Top layer is drawn in the immediate pass
};

DEFINE_STANDARD_HANDLE(OcctContext, AIS_InteractiveContext)

#endif
