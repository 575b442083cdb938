#include "ArrayTools.h"
#include "common/TestShapes.h"

#include "mesh/MeshData_Data.h"

#include <BRep_Builder.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>

namespace ArrayTools
{
  Graphic3d_Vec3 Position(const Graphic3d_ArrayOfPrimitives& theArray, int theVertex)
  {
    const gp_Pnt aPnt = theArray.Vertice(theVertex);
    return Graphic3d_Vec3(float(aPnt.X()), float(aPnt.Y()), float(aPnt.Z()));
  }

  Graphic3d_Vec3 Normal(const Graphic3d_ArrayOfPrimitives& theArray, int theVertex)
  {
    double aXYZ[3];
    theArray.VertexNormal(theVertex, aXYZ[0], aXYZ[1], aXYZ[2]);
    return Graphic3d_Vec3(float(aXYZ[0]), float(aXYZ[1]), float(aXYZ[2]));
  }

  Graphic3d_Vec2 Texel(const Graphic3d_ArrayOfPrimitives& theArray, int theVertex)
  {
    double aUV[2];
    theArray.VertexTexel(theVertex, aUV[0], aUV[1]);
    return Graphic3d_Vec2(float(aUV[0]), float(aUV[1]));
  }

  Graphic3d_Vec4ub Color(const Graphic3d_ArrayOfPrimitives& theArray, int theVertex)
  {
    Graphic3d_Vec4ub aColor;
    theArray.VertexColor(theVertex, aColor);
    return aColor;
  }

  std::vector<std::vector<int>> Primitives(const Graphic3d_ArrayOfPrimitives& theArray, int theSize)
  {
    std::vector<std::vector<int>> aResult;
    const bool isIndexed = theArray.EdgeNumber() > 0;
    const int aNb = isIndexed ? theArray.EdgeNumber() : theArray.VertexNumber();
    for (int aFirst = 1; aFirst + theSize - 1 <= aNb; aFirst += theSize)
    {
      std::vector<int> aPrim;
      for (int aCorner = 0; aCorner < theSize; ++aCorner)
      {
        aPrim.push_back(isIndexed ? theArray.Edge(aFirst + aCorner) : aFirst + aCorner);
      }
      aResult.push_back(aPrim);
    }
    return aResult;
  }

  int NodeAt(const std::vector<gp_Pnt>& theNodes, const Graphic3d_Vec3& thePos)
  {
    for (size_t aNode = 0; aNode < theNodes.size(); ++aNode)
    {
      if (theNodes[aNode].Distance(gp_Pnt(thePos.x(), thePos.y(), thePos.z())) < 1e-5)
      {
        return int(aNode);
      }
    }
    return -1;
  }

  std::vector<std::vector<int>> PrimitiveNodes(const Graphic3d_ArrayOfPrimitives& theArray, int theSize,
                                               const std::vector<gp_Pnt>& theNodes)
  {
    std::vector<std::vector<int>> aResult = Primitives(theArray, theSize);
    for (std::vector<int>& aPrim : aResult)
    {
      for (int& aVertex : aPrim)
      {
        aVertex = NodeAt(theNodes, Position(theArray, aVertex));
      }
    }
    return aResult;
  }

  bool Near(const Graphic3d_Vec3& theA, const Graphic3d_Vec3& theB, float theTol)
  {
    return (theA - theB).Modulus() <= theTol;
  }
}

TopoDS_Shape MakeMeshFace(const Handle(Poly_Triangulation)& theTris, bool theIsReversed, const gp_Trsf& theTrsf)
{
  TopoDS_Face aFace;
  if (Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(theTris))
  {
    aFace = MeshData_Data::MakeFace(aMesh);
  }
  else
  {
    BRep_Builder().MakeFace(aFace, theTris);
  }
  TopoDS_Shape aShape = aFace;
  if (theIsReversed)
  {
    aShape.Reverse();
  }
  if (theTrsf.Form() != gp_Identity)
  {
    // Mirrored and scaled locations are legal for mesh faces.
    aShape.Location(TopLoc_Location(theTrsf), false);
  }
  return aShape;
}

TopoDS_Shape MakeCompound(std::initializer_list<TopoDS_Shape> theShapes) { return TestShapes::MakeCompound(theShapes); }
