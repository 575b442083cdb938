#include "meshprs/MeshPrsBuilder.h"

#include "meshprs/MeshData_Adaptors.h"
#include "meshprs/MeshPrsArrays.h"

#include <AIS_ColorScale.hxx>
#include <Bnd_Box.hxx>
#include <Prs3d_ToolCylinder.hxx>
#include <gp_Ax3.hxx>

#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
  // Vertices of one arrow head: a cone of 8 slices and 1 stack, unindexed.
  const int THE_CONE_SLICES = 8;
  const int THE_HEAD_VERTICES = 3 * 2 * THE_CONE_SLICES;

  Graphic3d_Vec4ub arrowColour(double theValue, double theMin, double theMax)
  {
    Quantity_Color aColour;
    AIS_ColorScale::FindColor(theValue, theMin, theMax, 4096, Graphic3d_Vec3d(230.0, 1.0, 1.0),
                              Graphic3d_Vec3d(0.0, 1.0, 1.0), aColour);
    // FindColor gives a linear colour; the bytes are screen (sRGB) values.
    double aRgb[3] = {0.0, 0.0, 0.0};
    aColour.Values(aRgb[0], aRgb[1], aRgb[2], Quantity_TOC_sRGB);
    return Graphic3d_Vec4ub(Standard_Byte(aRgb[0] * 255.0), Standard_Byte(aRgb[1] * 255.0),
                            Standard_Byte(aRgb[2] * 255.0), 255);
  }

  //! One arrow from theBase along theDir scaled by theScale: the shaft to
  //! theSegments, a cone head over its last quarter to theHeads, both in theColour.
  void addArrow(Graphic3d_ArrayOfSegments& theSegments, Handle(Graphic3d_ArrayOfTriangles)& theHeads,
                const gp_Pnt& theBase, const gp_Vec& theDir, double theMagnitude, double theScale,
                const Graphic3d_Vec4ub& theColour)
  {
    const gp_Pnt aTip = theBase.Translated(theDir * theScale);
    theSegments.AddVertex(theBase, theColour);
    theSegments.AddVertex(aTip, theColour);

    const double aLength = theMagnitude * theScale;
    const Prs3d_ToolCylinder aCone(aLength * 0.15, 0.0, aLength * 0.25, THE_CONE_SLICES, 1);
    gp_Trsf aPlace;
    aPlace.SetTransformation(gp_Ax3(theBase.Translated(theDir * theScale * 0.75), gp_Dir(theDir)), gp::XOY());
    const int aFirst = theHeads->VertexNumber() + 1;
    aCone.FillArray(theHeads, aPlace);
    for (int aVertex = aFirst; aVertex <= theHeads->VertexNumber(); ++aVertex)
    {
      theHeads->SetVertexColor(aVertex, theColour);
    }
  }
}

void MeshPrsBuilder::CreateVec3Field(Handle(Graphic3d_ArrayOfSegments)& theSegments,
                                     Handle(Graphic3d_ArrayOfTriangles)& theHeads, const TopoDS_Shape& theShape,
                                     const Handle(MeshData_Vec3Property)& theProperty)
{
  if (theProperty.IsNull())
  {
    return;
  }
  const int aNbValues = theProperty->Values.Length();
  const double aRange = theProperty->Max - theProperty->Min;
  if (aNbValues < 1 || !(aRange > DBL_MIN))
  {
    return;
  }

  if (aNbValues > INT_MAX / THE_HEAD_VERTICES)
  {
    MeshPrsArrays::ReportNoMemory("vector field", Standard_Size(aNbValues), "arrows");
    return;
  }
  // Arrows without heads (or heads without shafts) would mislead: both or nothing.
  const Handle(Graphic3d_ArrayOfSegments) aSegments = MeshPrsArrays::Allocate<Graphic3d_ArrayOfSegments>(
    "vector field", Standard_Size(aNbValues), "arrows", 2 * aNbValues, 0, Graphic3d_ArrayFlags_VertexColor);
  if (aSegments.IsNull())
  {
    return;
  }
  const Handle(Graphic3d_ArrayOfTriangles) aHeads = MeshPrsArrays::Allocate<Graphic3d_ArrayOfTriangles>(
    "vector field", Standard_Size(aNbValues), "arrows", THE_HEAD_VERTICES * aNbValues, 0,
    Graphic3d_ArrayFlags_VertexNormal | Graphic3d_ArrayFlags_VertexColor);
  if (aHeads.IsNull())
  {
    return;
  }
  theSegments = aSegments;
  theHeads = aHeads;

  const Handle(MeshData_ScalarProperty) aScalar(theProperty.get());
  MeshData_ForEachTriangulation(
    theShape,
    [&](const Handle(Poly_Triangulation)& theTris, const gp_Trsf&, bool)
    {
      const MeshData_Data* aMesh = dynamic_cast<const MeshData_Data*>(theTris.get());
      if (aMesh == nullptr || !hasMeshProperty(*aMesh, aScalar) || theProperty->Kind == MeshData_Property::Kind_Element)
      {
        return;
      }
      // A property shorter than the nodes of this mesh cannot be drawn on it.
      const int aNbNodes = aMesh->Nodes.Length();
      if (theProperty->Values.Length() < aNbNodes || theProperty->Vectors.Length() < aNbNodes)
      {
        return;
      }
      Bnd_Box aBox;
      aMesh->addTransformedBox(aBox, gp_Trsf());
      if (aBox.IsVoid())
      {
        return;
      }
      const double aDiagonal = aBox.CornerMax().Distance(aBox.CornerMin());
      const double aScale = aDiagonal * 100.0 / aNbNodes / aRange;

      const MeshData_AdaptorNodes aNodes(aMesh, gp_Trsf(), false);
      int aNode = 0;
      NCollection_Vector<float>::Iterator aValueIter(theProperty->Values);
      NCollection_Vector<NCollection_Vec3<float>>::Iterator aVecIter(theProperty->Vectors);
      for (; aNode < aNbNodes; ++aNode, aValueIter.Next(), aVecIter.Next())
      {
        const double aMagnitude = aValueIter.Value();
        const NCollection_Vec3<float>& aVec = aVecIter.Value();
        const gp_Vec aDir(aVec.x(), aVec.y(), aVec.z());
        // No arrow for a NaN or non-positive magnitude, nor for a direction that
        // cannot be placed (zero or not finite).
        if (!(aMagnitude > DBL_MIN) || !std::isfinite(aDir.X()) || !std::isfinite(aDir.Y()) || !std::isfinite(aDir.Z())
            || aDir.SquareMagnitude() <= gp::Resolution())
        {
          continue;
        }
        // Arrays sized for one property: a second mesh owning it gets what is left.
        if (theSegments->VertexNumber() + 2 > theSegments->VertexNumberAllocated()
            || theHeads->VertexNumber() + THE_HEAD_VERTICES > theHeads->VertexNumberAllocated())
        {
          return;
        }

        addArrow(*theSegments, theHeads, aNodes.NodePnt(aNode), aDir, aMagnitude, aScale,
                 arrowColour(aMagnitude, theProperty->Min, theProperty->Max));
      }
    });
}
