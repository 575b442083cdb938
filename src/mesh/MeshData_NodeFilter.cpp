#include "mesh/MeshData_NodeFilter.h"

#include "mesh/MeshData_Data.h"

#include <algorithm>
#include <cmath>

namespace
{
  //! Moves every item whose flag is set to the front, in order, and cuts the rest.
  template <class Vector> void packItems(Vector& theItems, const std::vector<bool>& theToKeep)
  {
    int aTarget = 0;
    const int aLength = theItems.Length();
    for (int anIter = 0; anIter < aLength; ++anIter)
    {
      if (theToKeep[size_t(anIter)])
      {
        if (aTarget != anIter)
        {
          theItems.ChangeValue(aTarget) = theItems.Value(anIter);
        }
        ++aTarget;
      }
    }
    theItems.Truncate(aTarget);
  }

  template <class Vector> void packOptional(Vector& theItems, bool theIsPerNode, const std::vector<bool>& theToKeep)
  {
    if (theIsPerNode)
    {
      packItems(theItems, theToKeep);
    }
    else
    {
      theItems.Truncate(0);
    }
  }

  //! The same for a plain OCCT vector, which cannot be cut: rebuilt.
  template <class Item> void packPlain(NCollection_Vector<Item>& theItems, const std::vector<bool>& theToKeep)
  {
    NCollection_Vector<Item> aKept(theItems.Length() > 0 ? theItems.Length() : 1);
    for (int anIter = 0; anIter < theItems.Length(); ++anIter)
    {
      if (theToKeep[size_t(anIter)])
      {
        aKept.Append(theItems.Value(anIter));
      }
    }
    theItems = aKept;
  }

  //! Packs the values of each property that has one per flag, and narrows
  //! its range to the values kept.
  void packProperties(MeshData_Data::PropertyVector& theProps, const std::vector<bool>& theToKeep)
  {
    for (int aPropIter = 0; aPropIter < theProps.Length(); ++aPropIter)
    {
      const Handle(MeshData_ScalarProperty)& aProp = theProps.Value(aPropIter);
      if (aProp.IsNull() || size_t(aProp->Values.Length()) != theToKeep.size())
      {
        continue;
      }
      packPlain(aProp->Values, theToKeep);
      if (const Handle(MeshData_Vec3Property) aVec = Handle(MeshData_Vec3Property)::DownCast(aProp))
      {
        if (size_t(aVec->Vectors.Length()) == theToKeep.size())
        {
          packPlain(aVec->Vectors, theToKeep);
        }
      }
      aProp->Min = 2e100;
      aProp->Max = -2e100;
      for (NCollection_Vector<float>::Iterator aValIter(aProp->Values); aValIter.More(); aValIter.Next())
      {
        const double aValue = aValIter.Value();
        if (!std::isnan(aValue))
        {
          aProp->Min = std::min(aProp->Min, aValue);
          aProp->Max = std::max(aProp->Max, aValue);
        }
      }
    }
  }

  int nbCorners(const MeshData_Data::Vec4i& theElem) { return theElem[3] == -1 ? 3 : 4; }

  //! Flags of the nodes some element uses.
  std::vector<bool> usedNodes(const MeshData_Data& theMesh)
  {
    const int aNbNodes = theMesh.Nodes.Length();
    std::vector<bool> aUsed(size_t(aNbNodes), false);
    for (MeshData_DataVector<MeshData_Data::Vec4i>::Iterator anElemIter(theMesh.Elements); anElemIter.More();
         anElemIter.Next())
    {
      const MeshData_Data::Vec4i& anElem = anElemIter.Value();
      for (int aCorner = 0; aCorner < nbCorners(anElem); ++aCorner)
      {
        if (anElem[aCorner] >= 0 && anElem[aCorner] < aNbNodes)
        {
          aUsed[size_t(anElem[aCorner])] = true;
        }
      }
    }
    return aUsed;
  }
} // namespace

int64_t MeshData_NodeFilter::KeepNodes(MeshData_Data& theMesh, const std::vector<bool>& theToKeep)
{
  const int aNbNodes = theMesh.Nodes.Length();
  std::vector<int> aNewIndex(size_t(aNbNodes), -1);
  int aNbKept = 0;
  for (int aNodeIter = 0; aNodeIter < aNbNodes; ++aNodeIter)
  {
    if (theToKeep[size_t(aNodeIter)])
    {
      aNewIndex[size_t(aNodeIter)] = aNbKept++;
    }
  }
  if (aNbKept == aNbNodes)
  {
    return 0;
  }

  for (int anElemIter = 0; anElemIter < theMesh.Elements.Length(); ++anElemIter)
  {
    MeshData_Data::Vec4i& anElem = theMesh.Elements.ChangeValue(anElemIter);
    for (int aCorner = 0; aCorner < nbCorners(anElem); ++aCorner)
    {
      anElem[aCorner] = aNewIndex[size_t(anElem[aCorner])];
    }
  }
  // The optional arrays are packed when they are per node; one of another
  // length counts as absent and is emptied, lest it match the new count.
  packOptional(theMesh.Normals, theMesh.HasNormals(), theToKeep);
  packOptional(theMesh.TexCoords, theMesh.HasTexCoords(), theToKeep);
  packOptional(theMesh.Colors, theMesh.HasColors(), theToKeep);
  packProperties(theMesh.NodeProperties, theToKeep);
  packItems(theMesh.Nodes, theToKeep);

  theMesh.FreeNodes.Clear();
  theMesh.ToUpdateFreeNodes = true;
  theMesh.SetPolyTriAsBoundingBox();
  return int64_t(aNbNodes - aNbKept);
}

int64_t MeshData_NodeFilter::RemoveUnused(MeshData_Data& theMesh)
{
  if (theMesh.Elements.IsEmpty())
  {
    return 0;
  }
  return KeepNodes(theMesh, usedNodes(theMesh));
}

MeshData_NodeFilter::Dropped MeshData_NodeFilter::RemoveUnsound(MeshData_Data& theMesh)
{
  Dropped aDropped;
  const int aNbNodes = theMesh.Nodes.Length();
  const int aNbElems = theMesh.Elements.Length();
  // The usual case first, in passes over whole blocks that the compiler
  // can vectorise: every node sound, every index within the nodes. A float
  // is at most MaxCoordinate() exactly when it is at most the largest float
  // that is (the float nearest MaxCoordinate() lies above it).
  static const float THE_MAX_FLOAT =
    float(MaxCoordinate()) <= MaxCoordinate() ? float(MaxCoordinate()) : std::nextafter(float(MaxCoordinate()), 0.0f);
  bool isAllSound = true;
  theMesh.Nodes.VisitBlocks(
    [&](const MeshData_Data::Vec3f* theNodes, int theNb)
    {
      const float* aCoords = theNodes[0].GetData();
      int aNbSound = 0;
      for (int aCoord = 0; aCoord < 3 * theNb; ++aCoord)
      {
        aNbSound += std::abs(aCoords[aCoord]) <= THE_MAX_FLOAT ? 1 : 0;
      }
      isAllSound = isAllSound && aNbSound == 3 * theNb;
    });
  if (isAllSound)
  {
    bool isInRange = true;
    const unsigned aLimit = unsigned(aNbNodes);
    theMesh.Elements.VisitBlocks(
      [&](const MeshData_Data::Vec4i* theElems, int theNb)
      {
        bool isBlockInRange = true;
        for (int anElem = 0; anElem < theNb; ++anElem)
        {
          const MeshData_Data::Vec4i& aNodes = theElems[anElem];
          isBlockInRange &= unsigned(aNodes[0]) < aLimit && unsigned(aNodes[1]) < aLimit && unsigned(aNodes[2]) < aLimit
                            && (aNodes[3] == -1 || unsigned(aNodes[3]) < aLimit);
        }
        isInRange = isInRange && isBlockInRange;
      });
    if (isInRange)
    {
      return aDropped;
    }
  }

  std::vector<bool> aSound(size_t(aNbNodes), true);
  bool hasUnsound = false;
  // Walked by block: an index look-up in the vector costs a division.
  size_t aNodeIndex = 0;
  for (MeshData_DataVector<MeshData_Data::Vec3f>::Iterator aNodeIter(theMesh.Nodes); aNodeIter.More();
       aNodeIter.Next(), ++aNodeIndex)
  {
    if (!IsSound(aNodeIter.Value()))
    {
      aSound[aNodeIndex] = false;
      hasUnsound = true;
    }
  }

  // Elements that use an unsound node, or a node that does not exist.
  std::vector<bool> aKeptElems(size_t(aNbElems), true);
  for (int anElemIter = 0; anElemIter < aNbElems; ++anElemIter)
  {
    const MeshData_Data::Vec4i& anElem = theMesh.Elements.Value(anElemIter);
    for (int aCorner = 0; aCorner < nbCorners(anElem); ++aCorner)
    {
      const int aNode = anElem[aCorner];
      if (aNode < 0 || aNode >= aNbNodes || !aSound[size_t(aNode)])
      {
        aKeptElems[size_t(anElemIter)] = false;
        ++aDropped.Elements;
        break;
      }
    }
  }
  if (!hasUnsound && aDropped.Elements == 0)
  {
    return aDropped;
  }

  // A node stays when it is sound and either still used or free in the file.
  const std::vector<bool> aUsedBefore = usedNodes(theMesh);
  if (aDropped.Elements != 0)
  {
    packItems(theMesh.Elements, aKeptElems);
    packProperties(theMesh.ElementProperties, aKeptElems);
  }
  const std::vector<bool> aUsedAfter = usedNodes(theMesh);
  std::vector<bool> aToKeep(size_t(aNbNodes), false);
  for (size_t aNodeIter = 0; aNodeIter < size_t(aNbNodes); ++aNodeIter)
  {
    aToKeep[aNodeIter] = aSound[aNodeIter] && (aUsedAfter[aNodeIter] || !aUsedBefore[aNodeIter]);
  }
  aDropped.Nodes = KeepNodes(theMesh, aToKeep);
  if (aDropped.Nodes == 0)
  {
    // Only elements went: the box and the free nodes still follow them.
    theMesh.FreeNodes.Clear();
    theMesh.ToUpdateFreeNodes = true;
    theMesh.SetPolyTriAsBoundingBox();
  }
  return aDropped;
}
