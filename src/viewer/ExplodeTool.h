#ifndef VMX_VIEWER_EXPLODETOOL_H
#define VMX_VIEWER_EXPLODETOOL_H

#include "viewer/CafShapePrs.h"
#include "viewer/OcctView.h"

#include <AIS_InteractiveContext.hxx>
#include <Graphic3d_ClipPlane.hxx>
#include <NCollection_DataMap.hxx>
#include <gp_Vec.hxx>

class OcctViewer;

//! Exploded view: every displayed shape presentation gets a vector from the
//! scene centre to its own centre, three times as long, and a factor from
//! the user interface moves it by factor × vector. While the section plane
//! is on, each moved part carries its own copy of the section plane shifted
//! with it, so that its capped cut stays at the same place on the part.
//! A factor below 0.001 puts everything back.
//!
//! GUI thread, under the controller mutex.
class ExplodeTool
{
public:
  typedef NCollection_DataMap<opencascade::handle<CafShapePrs>, gp_Vec> VectorMap;

  //! theViewer gives the section plane (first entry of its clip planes); not owned.
  explicit ExplodeTool(OcctViewer* theViewer);

  //! Moves every displayed part that has a vector by theFactor × vector,
  //! computing the vectors first when there are none and theFactor > 0.
  //! Parts no longer displayed are dropped (back in place); with none left
  //! the vectors count as not computed, so the next factor recomputes them
  //! for what is displayed then. A factor below 0.001 resets after moving.
  //! Nothing for a null view or context or a non-finite factor.
  void apply(const opencascade::handle<OcctView>& theView,
             const opencascade::handle<AIS_InteractiveContext>& theContext, double theFactor);

  //! Whether explode vectors exist.
  bool IsComputed() const { return myIsComputed; }

  //! The explode vector of each part.
  const VectorMap& Vectors() const { return myVectors; }

private:
  //! Vectors for every displayed part from the scene box; nothing while the
  //! scene box is void (the next positive factor tries again).
  void computeVectors(const opencascade::handle<OcctView>& theView,
                      const opencascade::handle<AIS_InteractiveContext>& theContext);

  //! Every part back in place and on the global section; no vectors.
  void reset(const opencascade::handle<AIS_InteractiveContext>& theContext);

  //! Drops the parts that are no longer displayed.
  void dropUndisplayed(const opencascade::handle<AIS_InteractiveContext>& theContext);

  //! Puts one part back: no location, no own clip planes.
  static void restorePart(const opencascade::handle<AIS_InteractiveContext>& theContext,
                          const opencascade::handle<CafShapePrs>& thePrs);

  //! Keeps the part's section copy at the section plane shifted by theOffset,
  //! with the section's on and capping flags; makes the copy when the
  //! section is on and the part has none.
  static void updateSectionCopy(const opencascade::handle<CafShapePrs>& thePrs,
                                const opencascade::handle<Graphic3d_ClipPlane>& theSection, const gp_Vec& theOffset);

  //! The first plane of the viewer's clip planes; null when there is none.
  opencascade::handle<Graphic3d_ClipPlane> sectionPlane() const;

private:
  OcctViewer* myViewer;      //!< gives the section plane; not owned
  bool myIsComputed = false; //!< explode vectors exist
  VectorMap myVectors;       //!< one vector per part presentation
};

#endif
