#ifndef VMX_MESH_MESHDATA_TOOLS_H
#define VMX_MESH_MESHDATA_TOOLS_H

#include <NCollection_Array1.hxx>
#include <gp_Pnt.hxx>

class MeshData_Data;
class TopoDS_Shape;

//! Stateless mesh helpers.
class MeshData_Tools
{
public:
  //! Polygons with more nodes than this are split by a fan, with a warning:
  //! the Delaunay split takes time growing faster than n^2 and cannot be
  //! interrupted.
  static constexpr int MaxDelaunayNodes() { return 4096; }

  //! Splits a polygon of 0-based node indices (in order around it, any lower
  //! bound) into triangles with a constrained Delaunay triangulation of the
  //! polygon projected onto its own plane; the triangles follow the polygon's
  //! winding. Falls back to the fan when that yields nothing or fails (with a
  //! warning on failure).
  //! @return the number of triangles appended to mesh.Elements; 0 below 3 nodes
  Standard_EXPORT static int TriangulatePolygon(MeshData_Data& theMesh, const NCollection_Array1<int>& thePolygon);

  //! Appends (i0, i(k+1), i(k+2), -1) for k = 0 .. n - 3.
  //! @return n - 2; 0 below 3 nodes
  Standard_EXPORT static int TriangulatePolygonFan(MeshData_Data& theMesh, const NCollection_Array1<int>& thePolygon);

  //! Mean of the points of every vertex occurrence the explorer visits;
  //! the origin for a shape without vertices.
  Standard_EXPORT static gp_Pnt VertexBarycentre(const TopoDS_Shape& theShape);
};

#endif
