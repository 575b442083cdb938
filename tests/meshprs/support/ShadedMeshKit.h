#ifndef VMX_TESTS_MESHPRS_SHADEDMESHKIT_H
#define VMX_TESTS_MESHPRS_SHADEDMESHKIT_H

#include "meshprs/MeshPrsBuilder.h"

#include "mesh/MeshData_VolumeData.h"

#include <Graphic3d_ArrayOfPrimitives.hxx>
#include <Graphic3d_Vec.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <initializer_list>
#include <limits>
#include <vector>

//! Small meshes and properties for the shaded builders, and checks of what they build.
namespace ShadedMeshKit
{
  typedef std::vector<std::vector<int>> Prims;

  const float THE_NAN = std::numeric_limits<float>::quiet_NaN();

  // Quad (0,0)-(1,1) in z = 0 with stored normals (0, 0, 1).
  Handle(MeshData_Data) quadMesh();

  // The same four nodes as two OCCT triangles (1,2,3), (1,3,4) with normals.
  Handle(Poly_Triangulation) quadTriangulation();

  // One tetrahedron over the unit corner; node normals (0, 0, 1).
  Handle(MeshData_VolumeData) tetraMesh();

  // Hexahedra side by side along x, each over its own 8 nodes when theIsShared is false.
  Handle(MeshData_VolumeData) hexaMesh(int theNbHexa);

  std::vector<gp_Pnt> placedNodes(const std::vector<gp_Pnt>& theNodes, const gp_Trsf& theTrsf);

  // A face with neither surface nor triangulation.
  TopoDS_Shape bareFace();

  MeshPrsBuilder::PrsProperties smooth();
  MeshPrsBuilder::PrsProperties flat();

  Handle(MeshData_ScalarProperty) addProperty(const Handle(MeshData_Data)& theMesh, const char* theName, int theKind,
                                              std::initializer_list<float> theValues);

  float colourScaleU(double theValue, double theMin, double theMax, int theNbColors = 128);

  void expectTexel(const Graphic3d_Vec2& theActual, float theU, float theV);

  // A wavy grid of theSize x theSize cells, every third cell a quad, the others
  // two triangles: large enough that the builders split it into many blocks.
  Handle(MeshData_Data) wavyGrid(int theSize);

  void expectFull(const Handle(Graphic3d_ArrayOfPrimitives)& theArray);
} // namespace ShadedMeshKit

#endif
