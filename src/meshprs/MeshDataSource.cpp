#include "meshprs/MeshDataSource.h"

#include <Graphic3d_Vec3.hxx>
#include <MeshVS_ElementalColorPrsBuilder.hxx>
#include <MeshVS_NodalColorPrsBuilder.hxx>
#include <Quantity_Color.hxx>

#include <algorithm>
#include <cmath>

IMPLEMENT_STANDARD_RTTIEXT(MeshDataSource, MeshVS_DataSource)

namespace
{
  // The colour-scale texture's no-value colour.
  const Graphic3d_Vec3d THE_NO_VALUE_COLOR(0.5, 0.5, 0.5);

  // Colours are screen (sRGB) colours; OCCT's RGB is linear.
  Quantity_Color toColor(const Graphic3d_Vec3d& theRgb)
  {
    return Quantity_Color(std::clamp(theRgb.r(), 0.0, 1.0), std::clamp(theRgb.g(), 0.0, 1.0),
                          std::clamp(theRgb.b(), 0.0, 1.0), Quantity_TOC_sRGB);
  }

  // Three-stop ramp of the colour-scale texture over one property's values.
  struct ColorRamp
  {
    Graphic3d_Vec3d Low, Middle, High;
    double Minimum = 0.0;
    double Range = 1.0;

    explicit ColorRamp(const MeshData_ScalarProperty& theProperty)
    {
      if (theProperty.Name == "intensity")
      {
        Low = Graphic3d_Vec3d(0.0, 0.0, 0.0);
        Middle = Graphic3d_Vec3d(0.5, 0.5, 0.5);
        High = Graphic3d_Vec3d(1.0, 1.0, 1.0);
      }
      else
      {
        Low = Graphic3d_Vec3d(0.0, 0.0, 1.0);
        Middle = Graphic3d_Vec3d(0.0, 1.0, 0.0);
        High = Graphic3d_Vec3d(1.0, 0.0, 0.0);
        Minimum = theProperty.Min;
        Range = theProperty.Max - theProperty.Min;
      }
    }

    Graphic3d_Vec3d Color(double theValue) const
    {
      if (std::isnan(theValue))
      {
        return THE_NO_VALUE_COLOR;
      }
      // Also true while the property has no range at all (Min > Max).
      if (Range <= 1e-7)
      {
        return Low;
      }
      const double g = (theValue - Minimum) / Range;
      if (std::isnan(g))
      {
        // An infinite value over an infinite range.
        return THE_NO_VALUE_COLOR;
      }
      // Clamping g first gives the same colours as clamping each component of
      // the extrapolated stops, and keeps infinite values finite.
      const double t = std::clamp(g, 0.0, 1.0);
      if (t < 0.5)
      {
        return Low * (1.0 - 2.0 * t) + Middle * (2.0 * t);
      }
      const double t1 = (t - 0.5) * 2.0;
      return Middle * (1.0 - t1) + High * t1;
    }
  };
}

MeshDataSource::MeshDataSource(const Handle(MeshData_Data)& theMesh)
: myMesh(theMesh)
{
  if (myMesh.IsNull())
  {
    return;
  }
  for (int anId = 0; anId < myMesh->Elements.Length(); ++anId)
  {
    myElementIds.Add(anId);
  }
  for (int anId = 0; anId < myMesh->Nodes.Length(); ++anId)
  {
    myNodeIds.Add(anId);
  }
}

bool MeshDataSource::elementNodes(int theId, int theNodes[4], int& theNbNodes) const
{
  if (theId < 0 || theId >= myElementIds.Extent())
  {
    return false;
  }
  const MeshData_Data::Vec4i& anElem = myMesh->Elements.Value(theId);
  theNbNodes = anElem[3] == -1 ? 3 : 4;
  for (int aNodeIter = 0; aNodeIter < theNbNodes; ++aNodeIter)
  {
    const int aNode = anElem[aNodeIter];
    if (aNode < 0 || aNode >= myNodeIds.Extent())
    {
      return false;
    }
    theNodes[aNodeIter] = aNode;
  }
  return true;
}

Standard_Boolean MeshDataSource::GetGeom(const Standard_Integer theId, const Standard_Boolean theIsElement,
                                         TColStd_Array1OfReal& theCoords, Standard_Integer& theNbNodes,
                                         MeshVS_EntityType& theType) const
{
  int aNodes[4] = {0, 0, 0, 0};
  int aNbNodes = 1;
  if (theIsElement)
  {
    if (!elementNodes(theId, aNodes, aNbNodes))
    {
      return Standard_False;
    }
  }
  else
  {
    if (theId < 0 || theId >= myNodeIds.Extent())
    {
      return Standard_False;
    }
    aNodes[0] = theId;
  }
  if (theCoords.Length() < 3 * aNbNodes)
  {
    return Standard_False;
  }

  int anIndex = theCoords.Lower();
  for (int aNodeIter = 0; aNodeIter < aNbNodes; ++aNodeIter)
  {
    const MeshData_Data::Vec3f& aPnt = myMesh->Nodes.Value(aNodes[aNodeIter]);
    for (int aCoord = 0; aCoord < 3; ++aCoord)
    {
      if (!std::isfinite(aPnt[aCoord]))
      {
        return Standard_False;
      }
      theCoords.SetValue(anIndex++, aPnt[aCoord]);
    }
  }
  theNbNodes = aNbNodes;
  theType = theIsElement ? MeshVS_ET_Face : MeshVS_ET_Node;
  return Standard_True;
}

Standard_Boolean MeshDataSource::GetGeomType(const Standard_Integer, const Standard_Boolean theIsElement,
                                             MeshVS_EntityType& theType) const
{
  theType = theIsElement ? MeshVS_ET_Face : MeshVS_ET_Node;
  return Standard_True;
}

Standard_Address MeshDataSource::GetAddr(const Standard_Integer, const Standard_Boolean) const { return nullptr; }

Standard_Boolean MeshDataSource::GetNodesByElement(const Standard_Integer theId, TColStd_Array1OfInteger& theNodeIds,
                                                   Standard_Integer& theNbNodes) const
{
  int aNodes[4] = {0, 0, 0, 0};
  int aNbNodes = 0;
  if (!elementNodes(theId, aNodes, aNbNodes) || theNodeIds.Length() < aNbNodes)
  {
    return Standard_False;
  }
  for (int aNodeIter = 0; aNodeIter < aNbNodes; ++aNodeIter)
  {
    theNodeIds.SetValue(theNodeIds.Lower() + aNodeIter, aNodes[aNodeIter]);
  }
  theNbNodes = aNbNodes;
  return Standard_True;
}

Standard_Boolean MeshDataSource::GetNodeNormal(const Standard_Integer theRankNode, const Standard_Integer theElementId,
                                               Standard_Real& theNx, Standard_Real& theNy, Standard_Real& theNz) const
{
  int aNodes[4] = {0, 0, 0, 0};
  int aNbNodes = 0;
  if (myMesh.IsNull() || !myMesh->HasNormals() || !elementNodes(theElementId, aNodes, aNbNodes) || theRankNode < 1
      || theRankNode > aNbNodes)
  {
    return Standard_False;
  }
  const MeshData_Data::Vec3f& aNormal = myMesh->Normals.Value(aNodes[theRankNode - 1]);
  theNx = aNormal.x();
  theNy = aNormal.y();
  theNz = aNormal.z();
  return Standard_True;
}

void MeshDataSource::FillNodalColorsBuilder(const Handle(MeshVS_NodalColorPrsBuilder)& theBuilder) const
{
  if (theBuilder.IsNull() || myMesh.IsNull() || !myMesh->HasColors())
  {
    return;
  }
  for (int aNodeIter = 0; aNodeIter < myMesh->Colors.Length(); ++aNodeIter)
  {
    const MeshData_Data::Vec4ub& aColor = myMesh->Colors.Value(aNodeIter);
    theBuilder->SetColor(aNodeIter,
                         toColor(Graphic3d_Vec3d(aColor.r() / 255.0, aColor.g() / 255.0, aColor.b() / 255.0)));
  }
}

void MeshDataSource::FillPropertyBuilder(const Handle(MeshVS_PrsBuilder)& theBuilder,
                                         const Handle(MeshData_ScalarProperty)& theProperty) const
{
  if (theProperty.IsNull())
  {
    return;
  }
  Handle(MeshVS_NodalColorPrsBuilder) aNodal = Handle(MeshVS_NodalColorPrsBuilder)::DownCast(theBuilder);
  Handle(MeshVS_ElementalColorPrsBuilder) anElemental;
  if (aNodal.IsNull())
  {
    anElemental = Handle(MeshVS_ElementalColorPrsBuilder)::DownCast(theBuilder);
    if (anElemental.IsNull())
    {
      return;
    }
  }

  const ColorRamp aRamp(*theProperty);
  for (int anIter = 0; anIter < theProperty->Values.Length(); ++anIter)
  {
    const Quantity_Color aColor = toColor(aRamp.Color(theProperty->Values.Value(anIter)));
    if (!aNodal.IsNull())
    {
      aNodal->SetColor(anIter, aColor);
    }
    else
    {
      anElemental->SetColor1(anIter, aColor);
    }
  }
}
