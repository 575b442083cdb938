#ifndef VMX_VIEWER_CAFSHAPEOWNER_H
#define VMX_VIEWER_CAFSHAPEOWNER_H

#include "viewer/CafLabel.h"
#include "viewer/CafShapeStats.h"

#include <Bnd_Box.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>

//! Selection owner of one shown label: the unit that the user picks, hovers,
//! selects and hides. Its selectable is the shape presentation holding it.
class CafShapeOwner : public SelectMgr_EntityOwner
{
  DEFINE_STANDARD_RTTIEXT(CafShapeOwner, SelectMgr_EntityOwner)
public:
  //! theShape is placed at the label's location (replacing its own); a null
  //! shape gives an owner without geometry and zero triangles.
  CafShapeOwner(const opencascade::handle<CafLabel>& theLabel, const TopoDS_Shape& theShape, int thePriority);
  ~CafShapeOwner() override;

  //! Selection priority by shape type: shell 5, face 6, wire 7, edge 8,
  //! vertex 9, anything else 4.
  static int PriorityOf(TopAbs_ShapeEnum theType);

  //! The owner of a filled label and the shape CafLabel::Fill returned, with
  //! the priority of the shape's type; null for a null shape.
  static opencascade::handle<CafShapeOwner> Create(const opencascade::handle<CafLabel>& theLabel,
                                                   const TopoDS_Shape& theShape);

  //! Faces with a triangulation, triangles shown on them (a quad counts two,
  //! a volume element the triangles of its faces), largest deflection.
  void Statistics(CafShapeStats& theStats) const;

  //! The owner is drawn by a mutable presentation (its mesh has properties).
  bool IsMutable() const { return hasMeshProperties; }

  //! Hover (immediate mode): draws this owner's hover highlight. Selection:
  //! asks the context to redraw the presentation's selection highlight at
  //! its next pass.
  void HilightWithColor(const opencascade::handle<PrsMgr_PresentationManager>& thePrsMgr,
                        const opencascade::handle<Prs3d_Drawer>& theStyle, const Standard_Integer theMode) override;

  //! Asks the context to redraw the presentation's selection highlight.
  void Unhilight(const opencascade::handle<PrsMgr_PresentationManager>& thePrsMgr,
                 const Standard_Integer theMode) override;

protected:
  //! The hover presentation of this owner in the hover style's display mode.
  void hilightDynamic(const opencascade::handle<PrsMgr_PresentationManager>& thePrsMgr,
                      const opencascade::handle<Prs3d_Drawer>& theStyle);

  //! Pending update 0x04 of the presentation in its OcctContext; false when
  //! the selectable or the context is of another kind.
  bool requestHighlightUpdate();

public:
  opencascade::handle<CafLabel> label; //!< the shown node
  TopoDS_Shape shape;                  //!< the label's shape at the label's location
  Bnd_Box box;                         //!< box of shape, triangulations included
  int nbTriangles = 0;                 //!< triangle count of Statistics() at construction
  bool isShownAtDispatch = false;      //!< the label was shown at the presentation's last style dispatch
  bool isSelectionDrawn = false;       //!< part of the drawn selection highlight
  bool hasMeshProperties = false;      //!< copy of the label style's flag
};

DEFINE_STANDARD_HANDLE(CafShapeOwner, SelectMgr_EntityOwner)

#endif
