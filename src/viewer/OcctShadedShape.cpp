#include "viewer/OcctShadedShape.h"

#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_LocatedMesh.h"
#include "meshprs/MeshPrsArrays.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Graphic3d_Group.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <climits>
#include <utility>

namespace
{
  //! Calls theVisit(face, triangulation, location) for every face of
  //! theShape with a plain triangulation holding triangles.
  template <class Visit> void forEachTriangulatedFace(const TopoDS_Shape& theShape, const Visit& theVisit)
  {
    for (TopExp_Explorer aFaceIt(theShape, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
    {
      const TopoDS_Face& aFace = TopoDS::Face(aFaceIt.Current());
      TopLoc_Location aLoc;
      const Handle(Poly_Triangulation)& aTris = BRep_Tool::Triangulation(aFace, aLoc);
      // A mesh of ours keeps its nodes outside the base triangulation.
      if (aTris.IsNull() || aTris->NbNodes() == 0 || aTris->NbTriangles() == 0
          || dynamic_cast<const MeshData_Data*>(aTris.get()) != nullptr)
      {
        continue;
      }
      theVisit(aFace, aTris, aLoc);
    }
  }

  //! Writes the nodes and triangles of one face after the array's vertices.
  void addFace(Graphic3d_ArrayOfTriangles& theArray, const TopoDS_Face& theFace,
               const Handle(Poly_Triangulation)& theTris, const TopLoc_Location& theLoc)
  {
    StdPrs_ToolTriangulatedShape::ComputeNormals(theFace, theTris);
    const gp_Trsf& aTrsf = theLoc.Transformation();
    const bool isPlaced = !theLoc.IsIdentity();
    const MeshData_LocatedMesh aPlace(theTris.get(), aTrsf, theFace.Orientation() == TopAbs_REVERSED);
    // The linear part (with its scale) takes the surface normal along;
    // a reversed face shows the surface's other side.
    const gp_Mat aLinear = aTrsf.VectorialPart();
    const double aSide = aPlace.IsReversed ? -1.0 : 1.0;
    const int aFirst = theArray.VertexNumber();
    const int aNbNodes = theTris->NbNodes();
    const auto isNode = [aNbNodes](int theNode) { return theNode >= 1 && theNode <= aNbNodes; };
    for (int aNode = 1; aNode <= aNbNodes; ++aNode)
    {
      gp_XYZ aNormal(0.0, 0.0, 1.0);
      if (theTris->HasNormals())
      {
        gp_Vec3f aStored;
        theTris->Normal(aNode, aStored);
        aNormal.SetCoord(aStored.x(), aStored.y(), aStored.z());
      }
      if (isPlaced)
      {
        aNormal.Multiply(aLinear);
      }
      const double aLength = aNormal.Modulus();
      aNormal *= aLength > 0.0 ? aSide / aLength : 0.0;
      const int aVertex = theArray.AddVertex(isPlaced ? theTris->Node(aNode).Transformed(aTrsf) : theTris->Node(aNode));
      theArray.SetVertexNormal(aVertex, aNormal.X(), aNormal.Y(), aNormal.Z());
    }
    for (int aTri = 1; aTri <= theTris->NbTriangles(); ++aTri)
    {
      int aNodes[3] = {0, 0, 0};
      theTris->Triangle(aTri).Get(aNodes[0], aNodes[1], aNodes[2]);
      if (!isNode(aNodes[0]) || !isNode(aNodes[1]) || !isNode(aNodes[2]))
      {
        continue; // a damaged triangulation: the other triangles still show
      }
      const gp_Pnt& aP0 = theTris->Node(aNodes[0]);
      const gp_Vec aCross = gp_Vec(aP0, theTris->Node(aNodes[1])).Crossed(gp_Vec(aP0, theTris->Node(aNodes[2])));
      if (aCross.SquareMagnitude() == 0.0)
      {
        continue; // nothing to shade
      }
      if (aPlace.ToFlip)
      {
        std::swap(aNodes[1], aNodes[2]);
      }
      theArray.AddEdges(aFirst + aNodes[0], aFirst + aNodes[1], aFirst + aNodes[2]);
    }
  }

  void addShadedGroup(const Handle(Prs3d_Presentation)& thePrs, const TopoDS_Shape& theShape,
                      const Handle(Prs3d_Drawer)& theDrawer, bool theIsClosed)
  {
    const Handle(Graphic3d_ArrayOfTriangles) aTriangles = OcctShadedShape::FillTriangles(theShape);
    if (aTriangles.IsNull())
    {
      return;
    }
    const Handle(Graphic3d_Group) aGroup = thePrs->NewGroup();
    aGroup->SetClosed(theIsClosed);
    aGroup->SetGroupPrimitivesAspect(theDrawer->ShadingAspect()->Aspect());
    aGroup->AddPrimitiveArray(aTriangles);
  }
}

Handle(Graphic3d_ArrayOfTriangles) OcctShadedShape::FillTriangles(const TopoDS_Shape& theShape)
{
  Standard_Size aNbNodes = 0, aNbTriangles = 0;
  forEachTriangulatedFace(theShape,
                          [&](const TopoDS_Face&, const Handle(Poly_Triangulation)& theTris, const TopLoc_Location&)
                          {
                            aNbNodes += Standard_Size(theTris->NbNodes());
                            aNbTriangles += Standard_Size(theTris->NbTriangles());
                          });
  if (aNbTriangles == 0)
  {
    return Handle(Graphic3d_ArrayOfTriangles)();
  }
  if (aNbNodes > INT_MAX || aNbTriangles > INT_MAX / 3)
  {
    MeshPrsArrays::ReportNoMemory("shape", aNbTriangles, "triangles");
    return Handle(Graphic3d_ArrayOfTriangles)();
  }
  const Handle(Graphic3d_ArrayOfTriangles) anArray = MeshPrsArrays::Allocate<Graphic3d_ArrayOfTriangles>(
    "shape", aNbTriangles, "triangles", int(aNbNodes), int(3 * aNbTriangles), Graphic3d_ArrayFlags_VertexNormal);
  if (anArray.IsNull())
  {
    return anArray;
  }
  forEachTriangulatedFace(
    theShape, [&](const TopoDS_Face& theFace, const Handle(Poly_Triangulation)& theTris, const TopLoc_Location& theLoc)
    { addFace(*anArray, theFace, theTris, theLoc); });
  return anArray;
}

void OcctShadedShape::Add(const Handle(Prs3d_Presentation)& thePrs, const TopoDS_Shape& theShape,
                          const Handle(Prs3d_Drawer)& theDrawer)
{
  if (theShape.IsNull())
  {
    return;
  }
  StdPrs_ShadedShape::AddWireframeForFreeElements(thePrs, theShape, theDrawer);
  StdPrs_ShadedShape::AddWireframeForFacesWithoutTriangles(thePrs, theShape, theDrawer);
  const TopAbs_ShapeEnum aType = theShape.ShapeType();
  if (aType != TopAbs_COMPOUND && aType != TopAbs_COMPSOLID && aType != TopAbs_SOLID)
  {
    addShadedGroup(thePrs, theShape, theDrawer, false);
    return;
  }
  // Solids may be open or not manifold: only closed ones are culled and capped.
  BRep_Builder aBuilder;
  TopoDS_Compound aClosed, anOpen;
  aBuilder.MakeCompound(aClosed);
  aBuilder.MakeCompound(anOpen);
  StdPrs_ShadedShape::ExploreSolids(theShape, aBuilder, aClosed, anOpen, true);
  addShadedGroup(thePrs, aClosed, theDrawer, true);
  addShadedGroup(thePrs, anOpen, theDrawer, false);
}
