#ifndef VMX_VIEWER_OCCTHIGHLIGHTSTYLE_H
#define VMX_VIEWER_OCCTHIGHLIGHTSTYLE_H

#include "viewer/OcctDefaultStyle.h"

#include <Prs3d_Drawer.hxx>

//! Highlight drawer (hover or selection), linked to the default style. Its
//! aspects follow the basic colour and the Z-layer, re-derived only when the
//! Z-layer changes: SetColor alone leaves the aspects as they are.
class OcctHighlightStyle : public Prs3d_Drawer
{
  DEFINE_STANDARD_RTTIEXT(OcctHighlightStyle, Prs3d_Drawer)
public:
  //! Dynamic (hover): light blue on the Top layer; selection: GRAY80 on the
  //! layer of the highlighted object.
  OcctHighlightStyle(const opencascade::handle<OcctDefaultStyle>& theDefaultStyle, bool theIsDynamic);
  ~OcctHighlightStyle() override;

  //! A different layer is stored and the aspects are re-derived; an equal
  //! layer does nothing.
  void SetZLayer(const Graphic3d_ZLayerId theLayer) override;

protected:
  //! Alpha 0.7 on the top-most layer, else 0.4; plastic material, interior,
  //! edge, line and isoline colours from the basic colour.
  void updateAttributes();
};

DEFINE_STANDARD_HANDLE(OcctHighlightStyle, Prs3d_Drawer)

#endif
