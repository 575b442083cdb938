#ifndef VMX_VIEWER_CLIPPLANEPRS_H
#define VMX_VIEWER_CLIPPLANEPRS_H

#include <AIS_Plane.hxx>
#include <gp_Pnt.hxx>

//! The section plane as the user sees it: a translucent quad lying just
//! behind the cut, a light-blue arrow on the discarded side, a black arrow on
//! the kept side and a dashed line along the normal. The cut itself is made
//! by the viewer's clip plane; this object only shows where it is and lets
//! the user pick the plane (drag) or the black arrow (flip, ArrowOwner).
//!
//! The object carries its own empty clip-plane sequence that overrides the
//! view's planes: otherwise the section would hide the quad and the
//! light-blue arrow, which lie on the side it discards.
//!
//! Created and updated under the controller mutex.
class ClipPlanePrs : public AIS_Plane
{
  DEFINE_STANDARD_RTTIEXT(ClipPlanePrs, AIS_Plane)
public:
  //! A plane through the origin with normal +X, switched off, infinite (it
  //! never enlarges the scene box used for fitting).
  ClipPlanePrs();
  ~ClipPlanePrs() override;

  //! Whether the section is on; read at the next Compute (off draws nothing).
  void SetPlaneOn(bool theIsOn) { myIsPlaneOn = theIsOn; }
  bool IsPlaneOn() const { return myIsPlaneOn; }

  //! The plane's origin and the light-blue arrow's tip as the last drawing
  //! found them; both the origin before the first drawing.
  const gp_Pnt& ArrowBase() const { return myArrowBase; }
  const gp_Pnt& ArrowTip() const { return myArrowTip; }

  //! Plane owner: the light-blue arrow and the quad; ArrowOwner: the black
  //! arrow. Both with priority 10. The mode is not looked at.
  void ComputeSelection(const opencascade::handle<SelectMgr_Selection>& theSelection,
                        const Standard_Integer theMode) override;

protected:
  //! Draws the quad, both arrows and the dashed normal; nothing while the
  //! plane is off. The mode is not looked at.
  void Compute(const opencascade::handle<PrsMgr_PresentationManager>& thePrsMgr,
               const opencascade::handle<Prs3d_Presentation>& thePrs, const Standard_Integer theMode) override;

private:
  //! Half lengths of the quad from the drawer's plane aspect.
  void halfSizes(double& theHX, double& theHY) const;

private:
  gp_Pnt myArrowBase;       //!< plane origin of the last drawing
  gp_Pnt myArrowTip;        //!< light-blue arrow tip of the last drawing
  bool myIsPlaneOn = false; //!< off: nothing is drawn
};

DEFINE_STANDARD_HANDLE(ClipPlanePrs, AIS_Plane)

#endif
