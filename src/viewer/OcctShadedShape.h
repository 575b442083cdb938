#ifndef VMX_VIEWER_OCCTSHADEDSHAPE_H
#define VMX_VIEWER_OCCTSHADEDSHAPE_H

#include <Graphic3d_ArrayOfTriangles.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_Presentation.hxx>
#include <TopoDS_Shape.hxx>

//! Shaded triangles of exact shapes, made as OCCT's shaded presentation makes
//! them (surface normals, a reversed face turned over) except for placements
//! that mirror: OCCT 7.6 keeps the winding of a face under a location whose
//! determinant is negative and turns its normals, so the body is drawn inside
//! out and closed solids lose their near faces to back-face culling. Here a
//! mirrored face is placed as a mirror moves it: its winding is turned and
//! its normals follow the placement.
class OcctShadedShape
{
public:
  //! The triangles of every face of theShape that carries a plain
  //! triangulation (mesh faces of MeshData are left out), with node normals
  //! from the face's surface, computed into the triangulation when missing.
  //! Null when there is nothing to draw, or when the array cannot be
  //! allocated (then with a Fail message).
  static Handle(Graphic3d_ArrayOfTriangles) FillTriangles(const TopoDS_Shape& theShape);

  //! The shaded look of theShape in theDrawer's shading aspect, as
  //! StdPrs_ShadedShape::Add with volume detection and without meshing: a
  //! group of the closed solids (culled and capped), one of the rest, and the
  //! wireframe of free edges and vertices and of faces without triangles.
  //! Face boundaries are the caller's.
  static void Add(const Handle(Prs3d_Presentation)& thePrs, const TopoDS_Shape& theShape,
                  const Handle(Prs3d_Drawer)& theDrawer);

private:
  OcctShadedShape() = delete;
};

#endif
