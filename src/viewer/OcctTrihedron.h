#ifndef VMX_VIEWER_OCCTTRIHEDRON_H
#define VMX_VIEWER_OCCTTRIHEDRON_H

#include <Graphic3d_ZLayerId.hxx>
#include <Prs3d_TextAspect.hxx>
#include <V3d_Trihedron.hxx>
#include <V3d_View.hxx>

//! The axis trihedron in the lower right corner of the view: black arrows,
//! labels in the text aspect shared with the statistics overlay.
class OcctTrihedron : public V3d_Trihedron
{
  DEFINE_STANDARD_RTTIEXT(OcctTrihedron, V3d_Trihedron)
public:
  //! theTextAspect becomes the label aspect of all three axes, with a
  //! sans-serif font of height 8.
  explicit OcctTrihedron(const opencascade::handle<Prs3d_TextAspect>& theTextAspect);
  ~OcctTrihedron() override;

  //! Per-frame placement at display scale theScale: hidden, the trihedron is
  //! erased; otherwise scaled 0.12 x theScale, put in the lower right corner
  //! with an offset of (offsetX x theScale + scale x 800, scale x 550) pixels,
  //! displayed in theView and moved to zLayer.
  void Place(const opencascade::handle<V3d_View>& theView, double theScale);

  //! The trihedron is displayed in a view.
  bool IsDisplayed() const { return !myStructure.IsNull() && myStructure->IsDisplayed(); }

  //! Layer of the displayed structure; Graphic3d_ZLayerId_UNKNOWN before the first display.
  Graphic3d_ZLayerId DisplayedZLayer() const
  {
    return myStructure.IsNull() ? Graphic3d_ZLayerId_UNKNOWN : myStructure->GetZLayer();
  }

public:
  Graphic3d_ZLayerId zLayer = Graphic3d_ZLayerId_Topmost; //!< layer of the trihedron
  int offsetX = 0;                                        //!< extra horizontal offset in pixels at display scale 1
  bool isShown = true;                                    //!< option "toShowTrihedron"
};

DEFINE_STANDARD_HANDLE(OcctTrihedron, V3d_Trihedron)

#endif
