#include "mesh/MeshData_Data.h"

#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>

IMPLEMENT_STANDARD_RTTIEXT(MeshData_Data, Poly_Triangulation)

namespace
{
  int blockSize(MeshData_Data::AllocStrategy theStrategy, bool theIsTexOrColor)
  {
    switch (theStrategy)
    {
    case MeshData_Data::AllocStrategy_Preset:
      return 0;
    case MeshData_Data::AllocStrategy_NoTexColor:
      return theIsTexOrColor ? 0 : 256;
    case MeshData_Data::AllocStrategy_Append:
      break;
    }
    return 256;
  }

  //! Adds the nodes with finite coordinates to the box.
  void addNodesBox(const MeshData_DataVector<MeshData_Data::Vec3f>& theNodes, Bnd_Box& theBox)
  {
    // The extremes of the finite nodes, block by block over plain arrays: the
    // box then grows by its two corners, as it would by every node.
    float aMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float aMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool hasFinite = false;
    const int aNbNodes = theNodes.Length();
    const int aBlockSize = std::max(theNodes.BlockSize(), 1);
    for (int aFirst = 0; aFirst < aNbNodes; aFirst += aBlockSize)
    {
      const MeshData_Data::Vec3f* aBlock = &theNodes.Value(aFirst);
      const int aNbInBlock = std::min(aBlockSize, aNbNodes - aFirst);
      for (int aNodeIter = 0; aNodeIter < aNbInBlock; ++aNodeIter)
      {
        const MeshData_Data::Vec3f& aNode = aBlock[aNodeIter];
        if (!std::isfinite(aNode.x()) || !std::isfinite(aNode.y()) || !std::isfinite(aNode.z()))
        {
          continue;
        }
        hasFinite = true;
        for (int aCoord = 0; aCoord < 3; ++aCoord)
        {
          aMin[aCoord] = std::min(aMin[aCoord], aNode[aCoord]);
          aMax[aCoord] = std::max(aMax[aCoord], aNode[aCoord]);
        }
      }
    }
    if (hasFinite)
    {
      theBox.Add(gp_Pnt(aMin[0], aMin[1], aMin[2]));
      theBox.Add(gp_Pnt(aMax[0], aMax[1], aMax[2]));
    }
  }
}

MeshData_Data::MeshData_Data(AllocStrategy theStrategy, bool theWithProperties)
: Poly_Triangulation(1, 1, Standard_False),
  Nodes(blockSize(theStrategy, false)),
  Normals(blockSize(theStrategy, false)),
  TexCoords(blockSize(theStrategy, true)),
  Colors(blockSize(theStrategy, true)),
  Elements(blockSize(theStrategy, false)),
  NodeProperties(theWithProperties ? 4 : 0),
  ElementProperties(theWithProperties ? 4 : 0)
{
  SetPolyTriAsBoundingBox();
}

MeshData_Data::~MeshData_Data() = default;

TopoDS_Face MeshData_Data::MakeFace(const Handle(MeshData_Data)& theMesh)
{
  TopoDS_Face aFace;
  BRep_Builder().MakeFace(aFace, theMesh);
  if (!theMesh.IsNull())
  {
    theMesh->SetPolyTriAsBoundingBox();
  }
  return aFace;
}

void MeshData_Data::UpdateFace(const TopoDS_Face& theFace, const Handle(MeshData_Data)& theMesh)
{
  BRep_Builder().UpdateFace(theFace, theMesh);
  if (!theMesh.IsNull())
  {
    theMesh->SetPolyTriAsBoundingBox();
  }
}

void MeshData_Data::AddBoundingBox(Bnd_Box& theBox, const TopoDS_Shape& theShape)
{
  BRepBndLib::Add(theShape, theBox, Standard_True);
}

void MeshData_Data::SetPolyTriAsBoundingBox()
{
  Bnd_Box aBox;
  addTransformedBox(aBox, gp_Trsf());
  unsetCachedMinMax();
  if (aBox.IsVoid())
  {
    // ResizeNodes(0) throws in OCCT 7.6: the base's own Clear empties it.
    Poly_Triangulation::Clear();
    return;
  }

  double aMin[3], aMax[3];
  aBox.Get(aMin[0], aMin[1], aMin[2], aMax[0], aMax[1], aMax[2]);
  const double aCorners[8][3] = {{aMin[0], aMin[1], aMin[2]}, {aMax[0], aMax[1], aMax[2]}, {aMin[0], aMin[1], aMax[2]},
                                 {aMin[0], aMax[1], aMax[2]}, {aMax[0], aMax[1], aMin[2]}, {aMax[0], aMin[1], aMin[2]},
                                 {aMin[0], aMax[1], aMin[2]}, {aMax[0], aMin[1], aMax[2]}};
  ResizeNodes(8, Standard_False);
  for (int i = 0; i < 8; ++i)
  {
    SetNode(i + 1, gp_Pnt(aCorners[i][0], aCorners[i][1], aCorners[i][2]));
  }
  ResizeTriangles(1, Standard_False);
  SetTriangle(1, Poly_Triangle(1, 2, 1));
}

void MeshData_Data::addTransformedBox(Bnd_Box& theBox, const gp_Trsf& theTrsf) const
{
  const bool toTransform = theTrsf.Form() != gp_Identity;
  if (!toTransform)
  {
    addNodesBox(Nodes, theBox);
    return;
  }
  for (MeshData_DataVector<Vec3f>::Iterator aNodeIter(Nodes); aNodeIter.More(); aNodeIter.Next())
  {
    const Vec3f& aNode = aNodeIter.Value();
    // A single NaN makes the whole box NaN, an infinity makes it infinite.
    if (!std::isfinite(aNode.x()) || !std::isfinite(aNode.y()) || !std::isfinite(aNode.z()))
    {
      continue;
    }
    gp_Pnt aPnt(aNode.x(), aNode.y(), aNode.z());
    if (toTransform)
    {
      aPnt.Transform(theTrsf);
    }
    theBox.Add(aPnt);
  }
}

void MeshData_Data::NbElements(int& theNbTriangles, int& theNbQuads) const
{
  theNbTriangles = 0;
  theNbQuads = 0;
  for (MeshData_DataVector<Vec4i>::Iterator anElemIter(Elements); anElemIter.More(); anElemIter.Next())
  {
    if (anElemIter.Value()[3] == -1)
    {
      ++theNbTriangles;
    }
    else
    {
      ++theNbQuads;
    }
  }
}

void MeshData_Data::InitFreeNodes()
{
  if (!ToUpdateFreeNodes)
  {
    return;
  }
  ToUpdateFreeNodes = false;
  FreeNodes.Clear();

  TColStd_PackedMapOfInteger aUsed;
  collectUsedNodes(aUsed);
  const int aNbNodes = Nodes.Length();
  for (int aNodeIter = 0; aNodeIter < aNbNodes; ++aNodeIter)
  {
    if (!aUsed.Contains(aNodeIter))
    {
      FreeNodes.Add(aNodeIter);
    }
  }
}

void MeshData_Data::Clear()
{
  FreeNodes.Clear();
  Nodes.Clear();
  Normals.Clear();
  TexCoords.Clear();
  Colors.Clear();
  Elements.Clear();
  NodeProperties.Clear();
  ElementProperties.Clear();
}

void MeshData_Data::collectUsedNodes(TColStd_PackedMapOfInteger& theUsed) const
{
  for (MeshData_DataVector<Vec4i>::Iterator anElemIter(Elements); anElemIter.More(); anElemIter.Next())
  {
    const Vec4i& anElem = anElemIter.Value();
    theUsed.Add(anElem[0]);
    theUsed.Add(anElem[1]);
    theUsed.Add(anElem[2]);
    if (anElem[3] != -1)
    {
      theUsed.Add(anElem[3]);
    }
  }
}

bool MeshData_Data::AddNode(const gp_XYZ& thePoint, double theNanValue)
{
  bool isValid = true;
  Vec3f aNode;
  for (int aCoordIter = 0; aCoordIter < 3; ++aCoordIter)
  {
    double aValue = thePoint.Coord(aCoordIter + 1);
    // A double beyond the float range would become an infinity: as bad as NaN.
    if (!std::isfinite(aValue) || std::abs(aValue) > double(FLT_MAX))
    {
      aValue = theNanValue;
      isValid = false;
    }
    aNode[aCoordIter] = static_cast<float>(aValue);
  }
  Nodes.Append(aNode);
  return isValid;
}

void MeshData_Data::AddNodePropertyValue(int theIndex, double theValue)
{
  NodeProperties.Value(theIndex)->AddValue(theValue);
}

void MeshData_Data::AddElementPropertyValue(int theIndex, double theValue)
{
  ElementProperties.Value(theIndex)->AddValue(theValue);
}
