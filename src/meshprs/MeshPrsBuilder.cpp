#include "meshprs/MeshPrsBuilder.h"

#include "meshprs/MeshBlocks.h"
#include "meshprs/MeshData_Adaptors.h"
#include "meshprs/MeshPrsArrayOfPoints.h"
#include "meshprs/MeshPrsArrays.h"
#include "meshprs/MeshTexture.h"

#include <Graphic3d_IndexBuffer.hxx>
#include <OSD_Parallel.hxx>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace
{
  inline gp_Pnt toPnt(const Graphic3d_Vec3& theVec) { return gp_Pnt(theVec.x(), theVec.y(), theVec.z()); }
  inline const gp_Pnt& toPnt(const gp_Pnt& thePnt) { return thePnt; }
  inline const Graphic3d_Vec3& toVec3(const Graphic3d_Vec3& theVec) { return theVec; }
  inline Graphic3d_Vec3 toVec3(const gp_Pnt& thePnt)
  {
    return Graphic3d_Vec3(float(thePnt.X()), float(thePnt.Y()), float(thePnt.Z()));
  }

  // A node position as written: transformed unless the location is the identity.
  template <class Position>
  inline Graphic3d_Vec3 placedPosition(const Position& thePos, const gp_Trsf& theTrsf, bool theIsIdentity)
  {
    if (theIsIdentity)
    {
      return toVec3(thePos);
    }
    gp_Pnt aPnt = toPnt(thePos);
    aPnt.Transform(theTrsf);
    return toVec3(aPnt);
  }

  // A normal as written: turned (and normalised) as a direction; a zero normal stays as it is.
  inline Graphic3d_Vec3 placedNormal(const Graphic3d_Vec3& theNormal, const gp_Trsf& theTrsf, bool theIsIdentity)
  {
    if (theIsIdentity || (theNormal.x() == 0.0f && theNormal.y() == 0.0f && theNormal.z() == 0.0f))
    {
      return theNormal;
    }
    gp_Dir aDir(theNormal.x(), theNormal.y(), theNormal.z());
    aDir.Transform(theTrsf);
    return Graphic3d_Vec3(float(aDir.X()), float(aDir.Y()), float(aDir.Z()));
  }

  inline Graphic3d_Vec4ub darkened(const Graphic3d_Vec4ub& theColor)
  {
    return Graphic3d_Vec4ub(Standard_Byte(float(theColor.r()) * 0.7f), Standard_Byte(float(theColor.g()) * 0.7f),
                            Standard_Byte(float(theColor.b()) * 0.7f), theColor.a());
  }

  // Reverses the winding of an element: a triangle swaps its 2nd and 3rd node, a quad its 2nd and 4th.
  inline Graphic3d_Vec4i flipped(Graphic3d_Vec4i theNodes)
  {
    if (theNodes[3] < 0)
    {
      std::swap(theNodes[1], theNodes[2]);
    }
    else
    {
      std::swap(theNodes[1], theNodes[3]);
    }
    return theNodes;
  }

  // The vertex attributes and indices of an array as raw slots, written
  // straight from the mesh: the array's per-vertex setters check bounds and
  // recompute addresses on every call, which costs as much as the copy itself
  // on millions of vertices. Vertices are 0-based here.
  class ArraySlots
  {
  public:
    explicit ArraySlots(Graphic3d_ArrayOfPrimitives& theArray)
    : myAttribs(theArray.Attributes()),
      myIndices(theArray.Indices())
    {
      int anAttrib = 0;
      myPos = myAttribs->ChangeAttributeData(Graphic3d_TOA_POS, anAttrib, myPosStride);
      myNorm = myAttribs->ChangeAttributeData(Graphic3d_TOA_NORM, anAttrib, myNormStride);
      myTex = myAttribs->ChangeAttributeData(Graphic3d_TOA_UV, anAttrib, myTexStride);
      if (!myIndices.IsNull())
      {
        myIdx = myIndices->ChangeData();
        myIsWide = myIndices->Stride == 4;
      }
    }

    // Claims theNb vertices after the written ones; returns the first.
    int ClaimVertices(int theNb)
    {
      const int aFirst = myAttribs->NbElements;
      if (theNb < 0 || aFirst + theNb > myAttribs->NbMaxElements())
      {
        throw Standard_OutOfRange("BAD VERTEX index");
      }
      myAttribs->NbElements = aFirst + theNb;
      return aFirst;
    }

    // Claims theNb indices after the written ones; returns the first.
    int ClaimIndices(int theNb)
    {
      const int aFirst = myIndices.IsNull() ? 0 : myIndices->NbElements;
      if (myIndices.IsNull() || theNb < 0 || aFirst + theNb > myIndices->NbMaxElements())
      {
        throw Standard_OutOfRange("TOO many EDGE");
      }
      myIndices->NbElements = aFirst + theNb;
      return aFirst;
    }

    bool HasNormals() const { return myNorm != nullptr; }

    Graphic3d_Vec3& Position(int theVertex) { return *at<Graphic3d_Vec3>(myPos, myPosStride, theVertex); }
    Graphic3d_Vec3& Normal(int theVertex) { return *at<Graphic3d_Vec3>(myNorm, myNormStride, theVertex); }
    Graphic3d_Vec2& Texel(int theVertex) { return *at<Graphic3d_Vec2>(myTex, myTexStride, theVertex); }

    // Indices are 16-bit below 65536 vertices, 32-bit above.
    void SetIndex(int theSlot, int theVertex)
    {
      if (myIsWide)
      {
        reinterpret_cast<uint32_t*>(myIdx)[theSlot] = uint32_t(theVertex);
      }
      else
      {
        reinterpret_cast<uint16_t*>(myIdx)[theSlot] = uint16_t(theVertex);
      }
    }

  private:
    template <class T> static T* at(Standard_Byte* theData, Standard_Size theStride, int theVertex)
    {
      return reinterpret_cast<T*>(theData + theStride * Standard_Size(theVertex));
    }

  private:
    Handle(Graphic3d_Buffer) myAttribs;
    Handle(Graphic3d_IndexBuffer) myIndices;
    Standard_Byte* myPos = nullptr;
    Standard_Byte* myNorm = nullptr;
    Standard_Byte* myTex = nullptr;
    Standard_Byte* myIdx = nullptr;
    bool myIsWide = false;
    Standard_Size myPosStride = 0;
    Standard_Size myNormStride = 0;
    Standard_Size myTexStride = 0;
  };

  // Whether every corner of an element is a node of [theLower, theUpper].
  inline bool isInGroup(const Graphic3d_Vec4i& theNodes, int theLower, int theUpper)
  {
    const int aNbNodes = theNodes[3] < 0 ? 3 : 4;
    for (int aCorner = 0; aCorner < aNbNodes; ++aCorner)
    {
      if (theNodes[aCorner] < theLower || theNodes[aCorner] > theUpper)
      {
        return false;
      }
    }
    return true;
  }

  template <class Adaptor> constexpr bool isPlain()
  {
    return std::is_same<Adaptor, MeshData_AdaptorTriangulation>::value;
  }

  // The property of a face mesh, or null for plain triangulations.
  template <class Adaptor> inline const MeshData_Data* meshOf(const Adaptor& theAdaptor)
  {
    if constexpr (isPlain<Adaptor>())
    {
      (void)theAdaptor;
      return nullptr;
    }
    else
    {
      return &theAdaptor.Data();
    }
  }

  // The vertex attributes a counting pass asked for.
  template <class Counts> Graphic3d_ArrayFlags attributeFlags(const Counts& theCounts)
  {
    Graphic3d_ArrayFlags aFlags = Graphic3d_ArrayFlags_None;
    if (theCounts.HasNormals)
    {
      aFlags |= Graphic3d_ArrayFlags_VertexNormal;
    }
    if (theCounts.HasColors)
    {
      aFlags |= Graphic3d_ArrayFlags_VertexColor;
    }
    if (theCounts.HasTexels)
    {
      aFlags |= Graphic3d_ArrayFlags_VertexTexel;
    }
    return aFlags;
  }

  // Allocates the triangle array of a shaded builder; null when nothing was
  // counted or memory ran out (reported).
  template <class Counts>
  Handle(Graphic3d_ArrayOfTriangles) allocateTriangles(const Counts& theCounts, const char* theWhat)
  {
    if (!theCounts.IsDrawable())
    {
      return Handle(Graphic3d_ArrayOfTriangles)();
    }
    // Indexed arrays hold three indices per triangle, unindexed ones three vertices.
    const Standard_Size aNbTriangles = (theCounts.NbEdges > 0 ? theCounts.NbEdges : theCounts.NbVertices) / 3;
    return MeshPrsArrays::Allocate<Graphic3d_ArrayOfTriangles>(
      theWhat, aNbTriangles, "triangles", int(theCounts.NbVertices), int(theCounts.NbEdges), attributeFlags(theCounts));
  }
}

bool MeshPrsBuilder::hasMeshProperty(const MeshData_Data& theMesh, const Handle(MeshData_ScalarProperty)& theProperty)
{
  if (theProperty.IsNull())
  {
    return false;
  }
  const MeshData_Data::PropertyVector& aProps =
    theProperty->Kind == MeshData_Property::Kind_Element ? theMesh.ElementProperties : theMesh.NodeProperties;
  for (MeshData_Data::PropertyVector::Iterator anIter(aProps); anIter.More(); anIter.Next())
  {
    if (anIter.Value() == theProperty)
    {
      return true;
    }
  }
  return false;
}

Graphic3d_Vec2 MeshPrsBuilder::propertyTexel(const MeshData_ScalarProperty& theProperty, float theValue,
                                             int theNbColors, bool theIsUnindexed)
{
  double aMin = theProperty.Min, aMax = theProperty.Max;
  if (theProperty.Name.IsEqual("intensity"))
  {
    aMin = std::min(0.0, aMin);
    aMax = std::max(1.0, aMax);
  }
  if (std::isnan(theValue))
  {
    return Graphic3d_Vec2(0.25f, 0.25f);
  }
  if (aMax - aMin > DBL_MIN)
  {
    const double aPos = (double(theValue) - aMin) / (aMax - aMin) * (theNbColors - 1);
    return Graphic3d_Vec2(float((aPos + 0.5) / theNbColors), 0.75f);
  }
  return theIsUnindexed ? Graphic3d_Vec2(0.25f, 0.75f) : Graphic3d_Vec2(0.25f, 0.25f);
}

template <class Adaptor>
void MeshPrsBuilder::addGroupNodes(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                   Graphic3d_ArrayOfPrimitives& theArray, bool theToAddNormals, bool theToAddTexCoords,
                                   bool theToFlipY)
{
  const bool isIdentity = theAdaptor.Trsf.Form() == gp_Identity;
  ArraySlots aSlots(theArray);
  const int aFirst = aSlots.ClaimVertices(theGroup.NbNodes());
  const bool toAddNormals = theToAddNormals && aSlots.HasNormals();
  const bool toAddTexCoords = theToAddTexCoords && theArray.HasVertexTexels();
  MeshBlocks::For(theGroup.NbNodes(),
                  [&](int theLower, int theUpper)
                  {
                    for (int anIdx = theLower; anIdx < theUpper; ++anIdx)
                    {
                      const int aNode = theGroup.NodeLower + anIdx;
                      const int aVertex = aFirst + anIdx;
                      aSlots.Position(aVertex) = placedPosition(theAdaptor.NodePos(aNode), theAdaptor.Trsf, isIdentity);
                      if (toAddNormals)
                      {
                        aSlots.Normal(aVertex) =
                          placedNormal(theAdaptor.NodeNormal(aNode), theAdaptor.Trsf, isIdentity);
                      }
                      if (toAddTexCoords)
                      {
                        const Graphic3d_Vec2 aUV = theAdaptor.NodeUV(aNode);
                        aSlots.Texel(aVertex) = Graphic3d_Vec2(aUV.x(), theToFlipY ? 1.0f - aUV.y() : aUV.y());
                      }
                    }
                  });
}

template <class Adaptor>
void MeshPrsBuilder::addGroupTriangleEdges(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                           Graphic3d_ArrayOfPrimitives& theArray, int theFirst)
{
  const int anOffset = theFirst - 1 - theGroup.NodeLower;
  const int aNbElems = theGroup.ElemUpper - theGroup.ElemLower + 1;
  // First index of each block: a quad writes two triangles.
  const int aNbBlocks = (aNbElems + MeshBlocks::THE_SIZE - 1) / MeshBlocks::THE_SIZE;
  std::vector<int> aBlockStarts(size_t(aNbBlocks) + 1, 0);
  const bool hasQuads = theAdaptor.NbTriangles(theGroup) != aNbElems;
  for (int aBlock = 0; aBlock < aNbBlocks; ++aBlock)
  {
    const int aBlockSize = std::min(MeshBlocks::THE_SIZE, aNbElems - aBlock * MeshBlocks::THE_SIZE);
    int aNbIndices = 3 * aBlockSize;
    if (hasQuads)
    {
      const int anElemLower = theGroup.ElemLower + aBlock * MeshBlocks::THE_SIZE;
      for (int anElem = anElemLower; anElem < anElemLower + aBlockSize; ++anElem)
      {
        aNbIndices += theAdaptor.ElementNodes(anElem)[3] >= 0 ? 3 : 0;
      }
    }
    aBlockStarts[size_t(aBlock) + 1] = aBlockStarts[size_t(aBlock)] + aNbIndices;
  }

  ArraySlots aSlots(theArray);
  const int aFirstIndex = aSlots.ClaimIndices(aBlockStarts.back());
  std::atomic<bool> isBad(false);
  MeshBlocks::For(aNbElems,
                  [&](int theLower, int theUpper)
                  {
                    int aSlot = aFirstIndex + aBlockStarts[size_t(theLower / MeshBlocks::THE_SIZE)];
                    for (int anElem = theGroup.ElemLower + theLower; anElem < theGroup.ElemLower + theUpper; ++anElem)
                    {
                      Graphic3d_Vec4i aNodes = theAdaptor.ElementNodes(anElem);
                      if (!isInGroup(aNodes, theGroup.NodeLower, theGroup.NodeUpper))
                      {
                        isBad = true;
                        return;
                      }
                      if (theAdaptor.ToFlip)
                      {
                        aNodes = flipped(aNodes);
                      }
                      aSlots.SetIndex(aSlot++, aNodes[0] + anOffset);
                      aSlots.SetIndex(aSlot++, aNodes[1] + anOffset);
                      aSlots.SetIndex(aSlot++, aNodes[2] + anOffset);
                      if (aNodes[3] >= 0)
                      {
                        aSlots.SetIndex(aSlot++, aNodes[0] + anOffset);
                        aSlots.SetIndex(aSlot++, aNodes[2] + anOffset);
                        aSlots.SetIndex(aSlot++, aNodes[3] + anOffset);
                      }
                    }
                  });
  if (isBad)
  {
    // An index into another group's vertices would draw a wrong triangle.
    throw Standard_OutOfRange("BAD VERTEX index");
  }
}

template <class Adaptor>
void MeshPrsBuilder::computeGroupNormals(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                         Graphic3d_ArrayOfPrimitives& theArray, int theFirst)
{
  // Summed in the array's own normal slots, no buffer of our own; the array's
  // reader normalises (and throws on a zero vector), so no setter is used.
  ArraySlots aSlots(theArray);
  const int aFirst = theFirst - 1;
  const int aNbNodes = theGroup.NbNodes();
  const int aNbElems = theGroup.ElemUpper - theGroup.ElemLower + 1;
  MeshBlocks::For(aNbNodes,
                  [&](int theLower, int theUpper)
                  {
                    for (int anIdx = theLower; anIdx < theUpper; ++anIdx)
                    {
                      aSlots.Normal(aFirst + anIdx) = Graphic3d_Vec3(0.0f);
                    }
                  });

  // Each part owns a range of nodes and sums, in element order, what every
  // element gives to its own nodes: the sums come out exactly as in one pass
  // over the elements, without locks. Every part reads all elements, which
  // costs little against the cross products it saves the others.
  const int aNbParts = aNbElems < 4 * MeshBlocks::THE_SIZE ? 1 : std::clamp(OSD_Parallel::NbLogicalProcessors(), 1, 16);
  std::atomic<bool> isBad(false);
  OSD_Parallel::For(
    0, aNbParts,
    [&](int thePart)
    {
      const int aLower = theGroup.NodeLower + int(int64_t(aNbNodes) * thePart / aNbParts);
      const int anUpper = theGroup.NodeLower + int(int64_t(aNbNodes) * (thePart + 1) / aNbParts);
      for (int anElem = theGroup.ElemLower; anElem <= theGroup.ElemUpper; ++anElem)
      {
        // Not normalised: each element weighs with its (first triangle's) area;
        // a quad gives the normal of (i0, i1, i2) to its four nodes.
        const Graphic3d_Vec4i aNodes = theAdaptor.ElementNodes(anElem);
        const int aNbCorners = aNodes[3] < 0 ? 3 : 4;
        bool isOwned = false;
        for (int aCorner = 0; aCorner < aNbCorners; ++aCorner)
        {
          isOwned = isOwned || (aNodes[aCorner] >= aLower && aNodes[aCorner] < anUpper);
        }
        if (!isOwned)
        {
          continue;
        }
        if (!isInGroup(aNodes, theGroup.NodeLower, theGroup.NodeUpper))
        {
          isBad = true;
          return;
        }
        const Graphic3d_Vec3 aP0 = toVec3(theAdaptor.NodePos(aNodes[0]));
        const Graphic3d_Vec3 aP1 = toVec3(theAdaptor.NodePos(aNodes[1]));
        const Graphic3d_Vec3 aP2 = toVec3(theAdaptor.NodePos(aNodes[2]));
        const Graphic3d_Vec3 aNormal = Graphic3d_Vec3::Cross(aP1 - aP0, aP2 - aP0);
        for (int aCorner = 0; aCorner < aNbCorners; ++aCorner)
        {
          if (aNodes[aCorner] >= aLower && aNodes[aCorner] < anUpper)
          {
            aSlots.Normal(aFirst + aNodes[aCorner] - theGroup.NodeLower) += aNormal;
          }
        }
      }
    },
    aNbParts == 1);
  if (isBad)
  {
    throw Standard_OutOfRange("NCollection_BaseVector::findV");
  }

  const gp_TrsfForm aForm = theAdaptor.Trsf.Form();
  const bool toTurn = aForm != gp_Identity && aForm != gp_Translation;
  NCollection_Mat4<double> aMat;
  theAdaptor.Trsf.GetMat4(aMat);
  MeshBlocks::For(aNbNodes,
                  [&](int theLower, int theUpper)
                  {
                    for (int anIdx = theLower; anIdx < theUpper; ++anIdx)
                    {
                      Graphic3d_Vec3& aNormal = aSlots.Normal(aFirst + anIdx);
                      const float aLength = aNormal.Modulus();
                      if (aLength != 0.0f)
                      {
                        aNormal /= aLength;
                      }
                      if (toTurn)
                      {
                        // Linear part only (w = 0), not normalised again.
                        const Graphic3d_Vec3d aTurned =
                          (aMat * Graphic3d_Vec4d(Graphic3d_Vec3d(aNormal.x(), aNormal.y(), aNormal.z()), 0.0)).xyz();
                        aNormal = Graphic3d_Vec3(float(aTurned.x()), float(aTurned.y()), float(aTurned.z()));
                      }
                    }
                  });
}

template <class Adaptor>
void MeshPrsBuilder::setGroupNodeColors(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                        Graphic3d_ArrayOfPrimitives& theArray, int theFirst)
{
  int aVertex = theFirst;
  for (int aNode = theGroup.NodeLower; aNode <= theGroup.NodeUpper; ++aNode, ++aVertex)
  {
    theArray.SetVertexColor(aVertex, darkened(theAdaptor.NodeColor(aNode)));
  }
}

template <class Adaptor>
void MeshPrsBuilder::setGroupPropertyTexels(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                            const PrsProperties& theProps, Graphic3d_ArrayOfPrimitives& theArray,
                                            int theFirst)
{
  (void)theAdaptor;
  const Handle(MeshData_ScalarProperty)& aProp = theProps.Property;
  if (!theArray.HasVertexTexels() || aProp.IsNull() || aProp->Kind == MeshData_Property::Kind_Element)
  {
    return;
  }
  int aVertex = theFirst;
  for (int aNode = theGroup.NodeLower; aNode <= theGroup.NodeUpper; ++aNode, ++aVertex)
  {
    const Graphic3d_Vec2 aTexel = propertyTexel(*aProp, aProp->Values.Value(aNode), theProps.NbColors, false);
    theArray.SetVertexTexel(aVertex, aTexel.x(), aTexel.y());
  }
}

template <class Adaptor>
void MeshPrsBuilder::addGroupTriangles(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                       const PrsProperties& theProps, const MeshData_ScalarProperty* theProperty,
                                       Graphic3d_ArrayOfPrimitives& theArray)
{
  const bool isIdentity = theAdaptor.Trsf.Form() == gp_Identity;
  const bool isShrink = theProps.ShrinkFactor > 0.0f && theProps.ShrinkFactor < 1.0f;
  const bool toUseNormals = theProps.IsSmooth && theAdaptor.HasNormals();
  const bool toUseUV = theProps.ToUseNodalTexCoords && theAdaptor.HasTexCoords();
  const bool toUseColors = theProps.ToUseNodalColors && theAdaptor.HasColors();
  for (int anElem = theGroup.ElemLower; anElem <= theGroup.ElemUpper; ++anElem)
  {
    Graphic3d_Vec4i aNodes = theAdaptor.ElementNodes(anElem);
    if (theAdaptor.ToFlip)
    {
      aNodes = flipped(aNodes);
    }
    const bool isQuad = aNodes[3] >= 0;
    const int aNbNodes = isQuad ? 4 : 3;
    Graphic3d_Vec3 aCorners[4];
    for (int aCorner = 0; aCorner < aNbNodes; ++aCorner)
    {
      aCorners[aCorner] = toVec3(theAdaptor.NodePos(aNodes[aCorner]));
    }

    Graphic3d_Vec3 aFlatNormal;
    if (!toUseNormals)
    {
      aFlatNormal = Graphic3d_Vec3::Cross(aCorners[1] - aCorners[0], aCorners[2] - aCorners[0]);
      const float aLength = aFlatNormal.Modulus();
      if (aLength == 0.0f)
      {
        continue; // degenerate: nothing to shade
      }
      aFlatNormal /= aLength;
      // The corners are taken before placing: a mirroring placement turns the
      // drawn winding (flipped above), not this cross product.
      if (theAdaptor.IsMirrored)
      {
        aFlatNormal = -aFlatNormal;
      }
    }
    const Graphic3d_Vec3 aCentre = isShrink ? elementCentre(aCorners, isQuad) : Graphic3d_Vec3();

    float anElemValue = 0.0f;
    if (theProperty != nullptr && theProperty->Kind == MeshData_Property::Kind_Element)
    {
      anElemValue = theProperty->Values.Value(anElem / Adaptor::FacesPerElement);
    }

    for (int aPoly = 0; aPoly < aNbNodes - 2; ++aPoly)
    {
      const int aPolyCorners[3] = {0, aPoly + 1, aPoly + 2};
      for (int aCornerIdx : aPolyCorners)
      {
        const int aNode = aNodes[aCornerIdx];
        Graphic3d_Vec3 aPos = aCorners[aCornerIdx];
        if (isShrink)
        {
          aPos = aCentre + (aPos - aCentre) * theProps.ShrinkFactor;
        }
        const Graphic3d_Vec3 aNormal = toUseNormals ? theAdaptor.NodeNormal(aNode) : aFlatNormal;
        const Graphic3d_Vec3 aPlacedPos = isIdentity ? aPos : placedPosition(aPos, theAdaptor.Trsf, false);
        const Graphic3d_Vec3 aPlacedNormal = placedNormal(aNormal, theAdaptor.Trsf, isIdentity);
        const int aVertex = theArray.AddVertex(aPlacedPos);
        theArray.SetVertexNormal(aVertex, aPlacedNormal.x(), aPlacedNormal.y(), aPlacedNormal.z());
        if (!theProps.Property.IsNull())
        {
          Graphic3d_Vec2 aTexel(0.25f, 0.25f);
          if (theProperty != nullptr)
          {
            const float aValue =
              theProperty->Kind == MeshData_Property::Kind_Element ? anElemValue : theProperty->Values.Value(aNode);
            aTexel = propertyTexel(*theProperty, aValue, theProps.NbColors, true);
          }
          theArray.SetVertexTexel(aVertex, aTexel.x(), aTexel.y());
        }
        else if (toUseUV)
        {
          const Graphic3d_Vec2 aUV = theAdaptor.NodeUV(aNode);
          theArray.SetVertexTexel(aVertex, aUV.x(), aUV.y());
        }
        else if (toUseColors)
        {
          theArray.SetVertexColor(aVertex, theAdaptor.NodeColor(aNode));
        }
      }
    }
  }
}

template <class Adaptor>
void MeshPrsBuilder::addShadedGroup(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                    const PrsProperties& theProps, ArrayCounts& theCounts,
                                    Graphic3d_ArrayOfTriangles* theArray)
{
  if (!theGroup.IsValid())
  {
    return;
  }
  const MeshData_Data* aMesh = meshOf(theAdaptor);
  const bool isOwned = aMesh != nullptr && hasMeshProperty(*aMesh, theProps.Property);
  const bool isPerElement = isOwned && theProps.Property->Kind == MeshData_Property::Kind_Element;
  const bool isShrink = theProps.ShrinkFactor > 0.0f && theProps.ShrinkFactor < 1.0f;
  const bool isUnindexed = isPerElement || isShrink || !theProps.IsSmooth;
  const Standard_Size aNbTris = Standard_Size(theAdaptor.NbTriangles(theGroup));
  if (aNbTris == 0)
  {
    // Nodes without elements are the free-node builder's: reserving vertices
    // here would give an empty array as large as the point cloud.
    return;
  }

  if (theArray == nullptr)
  {
    if (isUnindexed)
    {
      theCounts.NbVertices += 3 * aNbTris;
    }
    else
    {
      theCounts.NbVertices += Standard_Size(theGroup.NbNodes());
      theCounts.NbEdges += 3 * aNbTris;
    }
    theCounts.HasNormals = true;
    theCounts.HasColors |= theProps.ToUseNodalColors && theAdaptor.HasColors();
    theCounts.HasTexels |= (theProps.ToUseNodalTexCoords && theAdaptor.HasTexCoords()) || isOwned;
    return;
  }

  if (isUnindexed)
  {
    addGroupTriangles(theAdaptor, theGroup, theProps, isOwned ? theProps.Property.get() : nullptr, *theArray);
    return;
  }
  const int aFirst = theArray->VertexNumber() + 1;
  addGroupNodes(theAdaptor, theGroup, *theArray, theAdaptor.HasNormals() && theArray->HasVertexNormals(),
                theProps.ToUseNodalTexCoords && theAdaptor.HasTexCoords() && !isOwned, theProps.ToFlipY);
  if (theArray->HasVertexColors() && theAdaptor.HasColors())
  {
    setGroupNodeColors(theAdaptor, theGroup, *theArray, aFirst);
  }
  if (isOwned)
  {
    setGroupPropertyTexels(theAdaptor, theGroup, theProps, *theArray, aFirst);
  }
  addGroupTriangleEdges(theAdaptor, theGroup, *theArray, aFirst);
  if (!theAdaptor.HasNormals())
  {
    computeGroupNormals(theAdaptor, theGroup, *theArray, aFirst);
  }
}

Handle(Graphic3d_ArrayOfTriangles) MeshPrsBuilder::createShaded(const TopoDS_Shape& theShape,
                                                                const PrsProperties& theProps, bool theIsVolume)
{
  theProps.ToFlipY = MeshTexture::ToFlipY();
  ArrayCounts aCounts;
  Handle(Graphic3d_ArrayOfTriangles) anArray;
  for (int aPass = 0; aPass < 2; ++aPass)
  {
    MeshData_ForEachTriangulation(
      theShape,
      [&](const Handle(Poly_Triangulation)& theTris, const gp_Trsf& theTrsf, bool theIsReversed)
      {
        auto anAddGroup = [&](const auto& theAdaptor)
        { addShadedGroup(theAdaptor, theAdaptor.Group(), theProps, aCounts, anArray.get()); };
        if (theIsVolume)
        {
          MeshData_VisitVolumeSources(theTris, theTrsf, anAddGroup);
        }
        else
        {
          MeshData_VisitSurfaceSource(theTris, theTrsf, theIsReversed, anAddGroup);
        }
      });
    if (aPass == 0 && (anArray = allocateTriangles(aCounts, theIsVolume ? "volume mesh" : "mesh")).IsNull())
    {
      break;
    }
  }
  return anArray;
}

Handle(Graphic3d_ArrayOfTriangles) MeshPrsBuilder::CreateShadedMesh(const TopoDS_Shape& theShape,
                                                                    const PrsProperties& theProps)
{
  return createShaded(theShape, theProps, false);
}

Handle(Graphic3d_ArrayOfTriangles) MeshPrsBuilder::CreateShadedVolumeMesh(const TopoDS_Shape& theShape,
                                                                          const PrsProperties& theProps)
{
  return createShaded(theShape, theProps, true);
}

Handle(Graphic3d_ArrayOfPrimitives) MeshPrsBuilder::CreateFreeNodes(const TopoDS_Shape& theShape,
                                                                    const PrsProperties& theProps)
{
  ArrayCounts aCounts;
  aCounts.HasNormals = false;
  MeshData_ForEachTriangulation(theShape,
                                [&](const Handle(Poly_Triangulation)& theTris, const gp_Trsf&, bool)
                                {
                                  if (const MeshData_Data* aMesh = dynamic_cast<const MeshData_Data*>(theTris.get()))
                                  {
                                    aCounts.NbVertices += Standard_Size(aMesh->FreeNodes.Extent());
                                    aCounts.HasNormals |= aMesh->HasNormals();
                                    aCounts.HasColors |= theProps.ToUseNodalColors && aMesh->HasColors();
                                    aCounts.HasTexels |= (theProps.ToUseNodalTexCoords && aMesh->HasTexCoords())
                                                         || hasMeshProperty(*aMesh, theProps.Property);
                                  }
                                });
  if (!aCounts.IsDrawable())
  {
    return Handle(Graphic3d_ArrayOfPrimitives)();
  }

  Handle(MeshPrsArrayOfPoints) anArray = MeshPrsArrays::Allocate<MeshPrsArrayOfPoints>(
    "points", aCounts.NbVertices, "nodes", int(aCounts.NbVertices), 0, attributeFlags(aCounts));
  if (anArray.IsNull())
  {
    return Handle(Graphic3d_ArrayOfPrimitives)();
  }

  MeshData_ForEachTriangulation(
    theShape,
    [&](const Handle(Poly_Triangulation)& theTris, const gp_Trsf& theTrsf, bool theIsReversed)
    {
      const MeshData_Data* aMesh = dynamic_cast<const MeshData_Data*>(theTris.get());
      if (aMesh == nullptr || aMesh->FreeNodes.IsEmpty())
      {
        return;
      }
      const int aFirst = anArray->VertexNumber() + 1;
      const MeshData_AdaptorData anAdaptor(aMesh, theTrsf, theIsReversed);
      if (aMesh->FreeNodes.Extent() == aMesh->Nodes.Length())
      {
        // A point cloud: its nodes in order, with what the mesh has per node.
        const MeshData_ElementGroup aGroup = anAdaptor.Group();
        const bool isOwned = hasMeshProperty(*aMesh, theProps.Property);
        addGroupNodes(anAdaptor, aGroup, *anArray, aMesh->HasNormals() && anArray->HasVertexNormals(),
                      theProps.ToUseNodalTexCoords && aMesh->HasTexCoords() && !isOwned, theProps.ToFlipY);
        if (anArray->HasVertexColors() && aMesh->HasColors())
        {
          setGroupNodeColors(anAdaptor, aGroup, *anArray, aFirst);
        }
        if (isOwned)
        {
          setGroupPropertyTexels(anAdaptor, aGroup, theProps, *anArray, aFirst);
        }
        return;
      }

      const bool isIdentity = theTrsf.Form() == gp_Identity;
      for (TColStd_PackedMapOfInteger::Iterator aNodeIter(aMesh->FreeNodes); aNodeIter.More(); aNodeIter.Next())
      {
        const int aNode = aNodeIter.Key();
        const int aVertex = anArray->AddVertex(placedPosition(anAdaptor.NodePos(aNode), theTrsf, isIdentity));
        if (anArray->HasVertexNormals())
        {
          const Graphic3d_Vec3 aStored =
            aMesh->HasNormals() ? anAdaptor.NodeNormal(aNode) : Graphic3d_Vec3(0.0f, 0.0f, 1.0f);
          const Graphic3d_Vec3 aNormal = placedNormal(aStored, theTrsf, isIdentity);
          anArray->SetVertexNormal(aVertex, aNormal.x(), aNormal.y(), aNormal.z());
        }
      }
      if (anArray->HasVertexColors() && aMesh->HasColors())
      {
        int aVertex = aFirst;
        for (TColStd_PackedMapOfInteger::Iterator aNodeIter(aMesh->FreeNodes); aNodeIter.More();
             aNodeIter.Next(), ++aVertex)
        {
          anArray->SetVertexColor(aVertex, darkened(anAdaptor.NodeColor(aNodeIter.Key())));
        }
      }
    });
  return anArray;
}
