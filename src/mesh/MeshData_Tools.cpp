#include "mesh/MeshData_Tools.h"

#include "mesh/MeshData_Data.h"

#include <BRepMesh_DataStructureOfDelaun.hxx>
#include <BRepMesh_Delaun.hxx>
#include <BRepMesh_Edge.hxx>
#include <BRepMesh_Triangle.hxx>
#include <BRepMesh_Vertex.hxx>
#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <NCollection_IncAllocator.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <cmath>
#include <vector>

namespace
{
  typedef NCollection_Vec3<float> Vec3f;

  //! Unit normal of the polygon; every term is added with the orientation of
  //! the running sum, which starts from the closing pair (last, first).
  Vec3f polygonNormal(const MeshData_Data& theMesh, const NCollection_Array1<int>& thePolygon)
  {
    const int aNb = thePolygon.Length();
    const int aLower = thePolygon.Lower();
    auto pnt = [&](int i) -> const Vec3f& { return theMesh.Nodes.Value(thePolygon.Value(aLower + i)); };
    if (aNb < 3)
    {
      return Vec3f(0.0f, 0.0f, 0.0f);
    }
    if (aNb == 3)
    {
      Vec3f aNorm = Vec3f::Cross(pnt(1) - pnt(0), pnt(2) - pnt(0));
      const float aLen = aNorm.Modulus();
      return aLen > 0.0f ? aNorm / aLen : Vec3f(0.0f, 0.0f, 0.0f);
    }

    Vec3f aCentre(0.0f, 0.0f, 0.0f);
    if (aNb == 4)
    {
      aCentre = (pnt(0) + pnt(2)) * 0.5f;
    }
    else
    {
      for (int i = 0; i < aNb; ++i)
      {
        aCentre += pnt(i);
      }
      aCentre /= float(aNb);
    }
    Vec3f aNorm = Vec3f::Cross(pnt(aNb - 1) - aCentre, pnt(0) - aCentre);
    for (int i = 0; i < aNb - 1; ++i)
    {
      Vec3f aTerm = Vec3f::Cross(pnt(i) - aCentre, pnt(i + 1) - aCentre);
      if (aTerm.Dot(aNorm) < 0.0f)
      {
        aTerm = -aTerm;
      }
      aNorm += aTerm;
    }
    const float aLen = aNorm.Modulus();
    return aLen > 0.0f ? aNorm / aLen : Vec3f(0.0f, 0.0f, 0.0f);
  }

  // The two guarded functions hold OCCT calls alone under OCC_CATCH_SIGNALS:
  // a fault converted there long-jumps back to the guard and skips the
  // destructors of whatever was built after it in the guarded scope.

  //! Triangulates the structure's domain; false with the failure text when OCCT threw.
  bool guardedDelaunay(const Handle(BRepMesh_DataStructureOfDelaun)& theStruct, IMeshData::VectorOfInteger& theIndices,
                       TCollection_AsciiString& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      BRepMesh_Delaun aDelaun(theStruct, theIndices);
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      theError = theFailure.GetMessageString();
    }
    return false;
  }

  //! Appends the live triangles of the domain as mesh node triples (the
  //! container is the caller's, sized beforehand).
  bool guardedCollect(const Handle(BRepMesh_DataStructureOfDelaun)& theStruct, bool theIsCcw,
                      std::vector<NCollection_Vec4<int>>& theTriangles, TCollection_AsciiString& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      for (IMeshData::IteratorOfMapOfInteger aTriIter(theStruct->ElementsOfDomain()); aTriIter.More(); aTriIter.Next())
      {
        const BRepMesh_Triangle& aTri = theStruct->GetElement(aTriIter.Key());
        if (aTri.Movability() == BRepMesh_Deleted)
        {
          continue;
        }
        int aNodes[3];
        theStruct->ElementNodes(aTri, aNodes);
        if (!theIsCcw)
        {
          std::swap(aNodes[1], aNodes[2]);
        }
        theTriangles.push_back(NCollection_Vec4<int>(theStruct->GetNode(aNodes[0]).Location3d(),
                                                     theStruct->GetNode(aNodes[1]).Location3d(),
                                                     theStruct->GetNode(aNodes[2]).Location3d(), -1));
      }
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      theError = theFailure.GetMessageString();
    }
    return false;
  }

  int delaunay(MeshData_Data& theMesh, const NCollection_Array1<int>& thePolygon, const Vec3f& theNorm)
  {
    const int aNb = thePolygon.Length();

    // In-plane frame: U is perpendicular to N, built on the axis a along
    // which N has (about) its smallest component.
    const double aN[3] = {theNorm.x(), theNorm.y(), theNorm.z()};
    int anAxis = std::abs(aN[1]) <= std::abs(aN[0]) ? 1 : 0;
    if (!(std::abs(aN[2]) > std::abs(aN[anAxis])))
    {
      anAxis = 2;
    }
    const int b = (anAxis + 1) % 3;
    const int c = (anAxis + 2) % 3;
    double aU[3];
    aU[anAxis] = 0.0;
    aU[b] = aN[c];
    aU[c] = -aN[b];
    const double aV[3] = {aN[1] * aU[2] - aN[2] * aU[1], aN[2] * aU[0] - aN[0] * aU[2], aN[0] * aU[1] - aN[1] * aU[0]};

    Handle(NCollection_IncAllocator) anAlloc = new NCollection_IncAllocator(24600);
    Handle(BRepMesh_DataStructureOfDelaun) aStruct = new BRepMesh_DataStructureOfDelaun(anAlloc, 100);
    std::vector<int> aVerts(aNb);
    IMeshData::VectorOfInteger anIndices(aNb, anAlloc);
    for (int i = 0; i < aNb; ++i)
    {
      const int aNode = thePolygon.Value(thePolygon.Lower() + i);
      const Vec3f& aPnt = theMesh.Nodes.Value(aNode);
      const double p[3] = {aPnt.x(), aPnt.y(), aPnt.z()};
      const gp_XY aUV(p[0] * aU[0] + p[1] * aU[1] + p[2] * aU[2], p[0] * aV[0] + p[1] * aV[1] + p[2] * aV[2]);
      // Not forced: coincident points become one structure vertex.
      aVerts[i] = aStruct->AddNode(BRepMesh_Vertex(aUV, aNode, BRepMesh_Frontier));
      anIndices.Append(aVerts[i]);
    }

    double anArea = 0.0;
    for (int i = 0; i < aNb; ++i)
    {
      const gp_XY& p1 = aStruct->GetNode(aVerts[i]).Coord();
      const gp_XY& p2 = aStruct->GetNode(aVerts[(i + 1) % aNb]).Coord();
      anArea += (p2.X() - p1.X()) * (p2.Y() + p1.Y());
    }
    const bool isCcw = anArea < 0.0;

    for (int k = 0; k < aNb; ++k)
    {
      const int k2 = (k + 1) % aNb;
      aStruct->AddLink(isCcw ? BRepMesh_Edge(aVerts[k], aVerts[k2], BRepMesh_Frontier)
                             : BRepMesh_Edge(aVerts[k2], aVerts[k], BRepMesh_Frontier));
    }

    // The triangles are collected first and added only when OCCT got through:
    // a failure half-way must not leave some of them beside the fan.
    std::vector<NCollection_Vec4<int>> aTriangles;
    aTriangles.reserve(size_t(aNb));
    TCollection_AsciiString anError;
    if (!guardedDelaunay(aStruct, anIndices, anError) || !guardedCollect(aStruct, isCcw, aTriangles, anError))
    {
      Message::DefaultMessenger()->Send(
        TCollection_AsciiString("Exception raised during polygon split\n[") + anError + "]", Message_Warning);
      return MeshData_Tools::TriangulatePolygonFan(theMesh, thePolygon);
    }
    if (aTriangles.empty())
    {
      return MeshData_Tools::TriangulatePolygonFan(theMesh, thePolygon);
    }
    for (const NCollection_Vec4<int>& aTriangle : aTriangles)
    {
      theMesh.Elements.Append(aTriangle);
    }
    return int(aTriangles.size());
  }
}

int MeshData_Tools::TriangulatePolygonFan(MeshData_Data& theMesh, const NCollection_Array1<int>& thePolygon)
{
  const int aNb = thePolygon.Length();
  if (aNb < 3)
  {
    return 0;
  }
  const int aFirst = thePolygon.Lower();
  const int i0 = thePolygon.Value(aFirst);
  for (int k = 0; k < aNb - 2; ++k)
  {
    theMesh.Elements.Append(
      NCollection_Vec4<int>(i0, thePolygon.Value(aFirst + k + 1), thePolygon.Value(aFirst + k + 2), -1));
  }
  return aNb - 2;
}

int MeshData_Tools::TriangulatePolygon(MeshData_Data& theMesh, const NCollection_Array1<int>& thePolygon)
{
  const int aNb = thePolygon.Length();
  if (aNb < 3)
  {
    return 0;
  }
  const Vec3f aNorm = polygonNormal(theMesh, thePolygon);
  if (aNb > MaxDelaunayNodes())
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString("Polygon of ") + aNb
                                        + " nodes is too large for Delaunay split; fan split used",
                                      Message_Warning);
    return TriangulatePolygonFan(theMesh, thePolygon);
  }
  return delaunay(theMesh, thePolygon, aNorm);
}

gp_Pnt MeshData_Tools::VertexBarycentre(const TopoDS_Shape& theShape)
{
  gp_XYZ aSum;
  int aNb = 0;
  for (TopExp_Explorer aVertIter(theShape, TopAbs_VERTEX); aVertIter.More(); aVertIter.Next())
  {
    aSum += BRep_Tool::Pnt(TopoDS::Vertex(aVertIter.Current())).XYZ();
    ++aNb;
  }
  return aNb > 0 ? gp_Pnt(aSum / double(aNb)) : gp_Pnt(0.0, 0.0, 0.0);
}
