#pragma once

#include <Graphic3d_ArrayOfPrimitives.hxx>
#include <Graphic3d_Vec.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <array>
#include <initializer_list>
#include <vector>

// Reading back what a builder wrote into an OCCT primitive array.
namespace ArrayTools
{
  Graphic3d_Vec3 Position(const Graphic3d_ArrayOfPrimitives& theArray, int theVertex);
  Graphic3d_Vec3 Normal(const Graphic3d_ArrayOfPrimitives& theArray, int theVertex);
  Graphic3d_Vec2 Texel(const Graphic3d_ArrayOfPrimitives& theArray, int theVertex);
  Graphic3d_Vec4ub Color(const Graphic3d_ArrayOfPrimitives& theArray, int theVertex);

  // Vertex indices of each primitive: edge groups of theSize when indexed,
  // consecutive vertices otherwise.
  std::vector<std::vector<int>> Primitives(const Graphic3d_ArrayOfPrimitives& theArray, int theSize);

  // Index in theNodes of the node at thePos (-1 when none is within 1e-5).
  int NodeAt(const std::vector<gp_Pnt>& theNodes, const Graphic3d_Vec3& thePos);

  // Each primitive as the node indices its corners sit at.
  std::vector<std::vector<int>> PrimitiveNodes(const Graphic3d_ArrayOfPrimitives& theArray, int theSize,
                                               const std::vector<gp_Pnt>& theNodes);

  bool Near(const Graphic3d_Vec3& theA, const Graphic3d_Vec3& theB, float theTol = 1e-5f);
}

// A compound of the given shapes.
TopoDS_Shape MakeCompound(std::initializer_list<TopoDS_Shape> theShapes);

// One face carrying theTris, oriented and located as asked.
TopoDS_Shape MakeMeshFace(const Handle(Poly_Triangulation)& theTris, bool theIsReversed = false,
                          const gp_Trsf& theTrsf = gp_Trsf());
