#ifndef VMX_VIEWER_CAFSHAPEDRAWER_H
#define VMX_VIEWER_CAFSHAPEDRAWER_H

#include "document/CafShapeStyle.h"
#include "viewer/OcctDefaultStyle.h"

#include <AIS_ColoredDrawer.hxx>
#include <Quantity_Color.hxx>

//! Drawer of one style group of a shape presentation: its own shading, line,
//! wire, isoline and boundary aspects carry the style's colours, material,
//! transparency and texture; it also gives the lighter look of a style whose
//! owners are drawn selected.
//!
//! Made with the presentation's drawer as link, which is linked in turn to the
//! context's OcctDefaultStyle; the viewer-wide settings come from there.
class CafShapeDrawer : public AIS_ColoredDrawer
{
  DEFINE_STANDARD_RTTIEXT(CafShapeDrawer, AIS_ColoredDrawer)
public:
  //! Own aspects copied from theParent's, then Init().
  CafShapeDrawer(const opencascade::handle<Prs3d_Drawer>& theParent, const CafShapeStyle& theStyle);
  ~CafShapeDrawer() override;

  //! Rebuilds the texture of the shading aspect (colour scale of the default
  //! style, else the style's image when nodal attributes are shown), then Update().
  void Init();

  //! Re-derives material and colours of the aspects.
  void Update();

  //! The OcctDefaultStyle up the chain of links; null when there is none.
  opencascade::handle<OcctDefaultStyle> defaultStyle() const;

  //! c lightened or darkened by theStep per channel (sRGB), whichever lies
  //! farther from c; a tie gives the lighter one.
  static Quantity_Color contrastColor(const Quantity_Color& theColor, double theStep);

public:
  CafShapeStyle style; //!< the style drawn
  //! Alpha probe of the image texture: 0 not probed, 1 probed, 3 the image carries alpha.
  int textureAlpha = 0;
  bool isDrawnSelected = false; //!< draw in the selected look
};

DEFINE_STANDARD_HANDLE(CafShapeDrawer, AIS_ColoredDrawer)

#endif
