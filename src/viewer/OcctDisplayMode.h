#ifndef VMX_VIEWER_OCCTDISPLAYMODE_H
#define VMX_VIEWER_OCCTDISPLAYMODE_H

// The display modes of the shape presentation, which are also the display
// styles QML names ("Corvisto.DisplayMode_Shading"). The viewer has no Qt:
// where Qt is (QT_CORE_LIB), the namespace carries a meta-object, made by
// moc in the app library (src/app/CMakeLists.txt), whose enumeration the
// controller offers to QML. The namespace is inline: the names read as
// global ones (OcctDisplayMode, DisplayMode_Shading).
#ifdef QT_CORE_LIB
#include <QtCore/qobjectdefs.h>
#endif

inline namespace OcctDisplayModes
{
#ifdef QT_CORE_LIB
  Q_NAMESPACE
#endif

  //! Display modes of the shape presentation; DisplayMode_NB also means
  //! "none" where a mode may be missing (a style waiting to be applied).
  enum OcctDisplayMode
  {
    DisplayMode_Wireframe = 0,     //!< black wireframe / mesh edges
    DisplayMode_MeshWireframe = 1, //!< all triangulation edges in the isoline colour
    DisplayMode_Shading = 2,       //!< flat shading
    DisplayMode_SmoothShading = 3, //!< smooth shading
    DisplayMode_EdgeShading = 4,   //!< smooth shading with face boundaries or mesh edges
    DisplayMode_Shrink = 5,        //!< flat triangles shrunk to 0.8
    DisplayMode_WireframeHLR = 6,  //!< hidden-line look with black edges
    DisplayMode_NB = 7             //!< number of modes
  };

#ifdef QT_CORE_LIB
  Q_ENUM_NS(OcctDisplayMode)
#endif
} // namespace OcctDisplayModes

#endif
