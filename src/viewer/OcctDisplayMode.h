#ifndef VMX_VIEWER_OCCTDISPLAYMODE_H
#define VMX_VIEWER_OCCTDISPLAYMODE_H

//! Display modes shared by the shape presentation and the controller (whose
//! QML enumeration repeats these values).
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

#endif
