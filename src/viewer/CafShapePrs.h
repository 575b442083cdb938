#ifndef VMX_VIEWER_CAFSHAPEPRS_H
#define VMX_VIEWER_CAFSHAPEPRS_H

#include "document/CafShapeStyle.h"
#include "meshprs/MeshPrsBuilder.h"
#include "viewer/CafShapeOwner.h"
#include "viewer/OcctDefaultStyle.h"
#include "viewer/OcctDisplayMode.h"
#include "viewer/OcctPrsDataSource.h"

#include <AIS_ColoredShape.hxx>
#include <Graphic3d_Group.hxx>
#include <NCollection_Sequence.hxx>
#include <SelectMgr_SequenceOfOwner.hxx>

//! Interactive object showing a set of document labels, each entering as a
//! CafShapeOwner. The shown labels' shapes form one compound whose sub-shapes
//! are grouped by resolved style; each style group is drawn with its own
//! CafShapeDrawer in one of seven display modes (OcctDisplayMode), through
//! OCCT's shape algorithms for exact shapes and the mesh builders for meshes.
//!
//! The compound and the drawers are derived lazily: changes to the owners
//! only mark the styles for dispatch, which happens at the next Compute.
//! No lock: built on the import worker, then used under the controller mutex.
class CafShapePrs : public AIS_ColoredShape
{
  DEFINE_STANDARD_RTTIEXT(CafShapePrs, AIS_ColoredShape)
public:
  //! Selection modes added to OCCT's shape modes.
  enum CafSelMode
  {
    CafSelMode_Owner = 100,   //!< one geometry-less sensitive per owner: selectable from outside only
    CafSelMode_Geometry = 101 //!< owners picked through their geometry
  };

  //! An empty presentation of labels of style theStyle and geometry kind
  //! theSource; theSelMode becomes the global selection mode when positive.
  CafShapePrs(const CafShapeStyle& theStyle, OcctPrsDataSource theSource, CafSelMode theSelMode);
  ~CafShapePrs() override;

  //! Appends an owner: this becomes its selectable, styles are dispatched and
  //! every mode recomputed at the next update. False for a null owner.
  bool AddEntity(const opencascade::handle<CafShapeOwner>& theOwner);

  //! Removes an owner held here; false for a null owner or one not held.
  bool RemoveEntity(const opencascade::handle<CafShapeOwner>& theOwner);

  //! Surface-mesh presentations: marks the shaded groups of the computed
  //! modes (all but the two wireframes and shrink) closed as the default
  //! style's isClosed says.
  void UpdateClosed();

  //! Makes the sensitives of the global selection mode active exactly for
  //! the owners whose label is shown.
  void UpdateEntitySelectability();

  //! Re-derives material and colours of every style drawer.
  void UpdateMaterial();

  //! Rebuilds the textures of every style drawer.
  void UpdateTextureMap();

  //! The seven OcctDisplayMode modes.
  Standard_Boolean AcceptDisplayMode(const Standard_Integer theMode) const override
  {
    return theMode >= DisplayMode_Wireframe && theMode < DisplayMode_NB;
  }

  //! Owners are never selected as a whole object.
  opencascade::handle<SelectMgr_EntityOwner> GlobalSelOwner() const override;

  //! Redraws the one selection highlight of all selected, shown owners (the
  //! sequence passed in is not used): rebuilt when an owner's state changed
  //! or it is empty; displayed when it has groups, else erased.
  void HilightSelected(const opencascade::handle<PrsMgr_PresentationManager>& thePrsMgr,
                       const SelectMgr_SequenceOfOwner& theOwners) override;

  //! The base's clearing, then the style drawers leave the selected look.
  void ClearSelected() override;

  //! Detached from its context, the presentation erases both highlights.
  void SetContext(const opencascade::handle<AIS_InteractiveContext>& theCtx) override;

  //! Fills thePrs with the hover highlight of one owner in theMode (called by
  //! the owner's dynamic highlight). Wireframe hovers keep the line colour
  //! and a width of 1.0 of the first hover style met.
  void computeDynHighlighting(const opencascade::handle<Prs3d_Presentation>& thePrs,
                              const opencascade::handle<Prs3d_Drawer>& theStyle, const CafShapeOwner& theOwner,
                              int theMode);

  //! The owners shown, in the order they were added.
  const NCollection_Sequence<opencascade::handle<CafShapeOwner>>& Owners() const { return owners; }

  //! The style the presentation was created for.
  const CafShapeStyle& PrsStyle() const { return prsStyle; }

  //! Sum of the owners' triangle counts.
  int NbTriangles() const { return nbTriangles; }

  OcctPrsDataSource DataSource() const { return dataSource; }

  //! Styles are re-dispatched at the next Compute (the caller marks the
  //! presentations for recomputation).
  void SetToDispatchStyles() { toDispatchStyles = true; }
  bool ToDispatchStyles() const { return toDispatchStyles; }

  //! The OcctDefaultStyle up the object drawer's links; null when there is none.
  opencascade::handle<OcctDefaultStyle> defaultStyle() const;

protected:
  void Compute(const opencascade::handle<PrsMgr_PresentationManager>& thePrsMgr,
               const opencascade::handle<Prs3d_Presentation>& thePrs, const Standard_Integer theMode) override;

  //! Modes 100 and 101 from the owners; other modes as OCCT's shape.
  void ComputeSelection(const opencascade::handle<SelectMgr_Selection>& theSelection,
                        const Standard_Integer theMode) override;

  //! Rebuilds the base compound and the style drawers from the owners.
  void dispatchStyles();

  //! Faces of one drawer compound in a shaded mode (shading to hidden-line). The three group
  //! handles are made on first use and shared by all calls of one Compute.
  void computeShadedPrs(opencascade::handle<Graphic3d_Group>& theOpenOrClosedGroup,
                        opencascade::handle<Graphic3d_Group>& theVolumeGroup,
                        opencascade::handle<Graphic3d_Group>& theEdgeGroup, MeshPrsBuilder::PrsProperties& theProps,
                        const opencascade::handle<Prs3d_Presentation>& thePrs, int theMode,
                        const TopoDS_Shape& theShape, const opencascade::handle<Prs3d_Drawer>& theDrawer,
                        bool theIsClosed, const OcctDefaultStyle& theDefStyle);

  //! Part of computeShadedPrs: the elements outside faces. For meshes the
  //! free nodes as markers, turning on theProps' nodal colours or texture
  //! coordinates when the meshes carry them and the default style shows
  //! them; for shapes the wireframe of free edges and untriangulated faces.
  void addFreeElements(MeshPrsBuilder::PrsProperties& theProps, const opencascade::handle<Prs3d_Presentation>& thePrs,
                       const TopoDS_Shape& theShape, const opencascade::handle<Prs3d_Drawer>& theDrawer,
                       const OcctDefaultStyle& theDefStyle);

  //! Part of computeShadedPrs: the face boundaries (mesh edges for meshes) in
  //! the drawer's boundary aspect, black and thin for hidden-line, into
  //! theEdgeGroup, made on first use.
  void addFaceBoundaries(opencascade::handle<Graphic3d_Group>& theEdgeGroup,
                         const opencascade::handle<Prs3d_Presentation>& thePrs, int theMode,
                         const TopoDS_Shape& theShape, const opencascade::handle<Prs3d_Drawer>& theDrawer) const;

  //! Whether the meshes of theShape carry texture coordinates (checked
  //! first) or node colours: the first found is set to 1, at most one.
  void checkNodalAttributes(int& theNbColors, int& theNbTexCoords, const TopoDS_Shape& theShape) const;

  //! Selected owners are drawn in the selected look of their styles: the
  //! context's selection style is an OcctHighlightStyle and its display
  //! mode is not wireframe, or the object itself is drawn in wireframe.
  bool toHilightSelected() const;

protected:
  NCollection_Sequence<opencascade::handle<CafShapeOwner>> owners; //!< the entities shown
  CafShapeStyle prsStyle;                                          //!< style the presentation was created for
  int nbTriangles = 0;                                             //!< sum of the owners' triangle counts
  bool toDispatchStyles = true;                                    //!< owners or styles changed since the last dispatch
  OcctPrsDataSource dataSource;                                    //!< geometry kind of all owners
  opencascade::handle<Prs3d_Drawer> dynHilightDrawer;              //!< hover drawer, made on first use
};

DEFINE_STANDARD_HANDLE(CafShapePrs, AIS_ColoredShape)

#endif
