#ifndef VMX_TESTS_IMPORT_GLTFSCENEKIT_H
#define VMX_TESTS_IMPORT_GLTFSCENEKIT_H

#include <NCollection_Sequence.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <string>
#include <vector>

//! A small glTF scene of two triangles in metres, and the nodes it places.
namespace GltfSceneKit
{
  //! Accessors: 0 the first triangle, 1 the second, 2 both (six nodes), 3 the indices.
  //! Meshes: 0 and 1 the triangles, then theExtraMeshes.
  std::string sceneFile(const std::string& theNodes, const std::string& theSceneNodes,
                        const std::string& theExtraMeshes = "");

  //! Every node of every face of the shape, placed by the face's location.
  std::vector<gp_Pnt> placedNodes(const TopoDS_Shape& theShape);
  std::vector<gp_Pnt> placedNodes(const NCollection_Sequence<TopoDS_Shape>& theShapes);

  //! The two triangles in millimetres, moved and scaled.
  std::vector<gp_Pnt> tri(int theWhich, double theScale = 1.0, const gp_Vec& theShift = gp_Vec());

  //! The same points in the same order, within a thousandth.
  bool samePoints(const std::vector<gp_Pnt>& theFirst, const std::vector<gp_Pnt>& theSecond);
} // namespace GltfSceneKit

#endif
