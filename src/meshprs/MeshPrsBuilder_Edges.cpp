#include "meshprs/MeshPrsBuilder.h"

#include "meshprs/MeshData_Adaptors.h"
#include "meshprs/MeshPrsArrays.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
  // Calls theFunc(a, b) for each side of an element, in order around it.
  template <class Func> inline void forEachSide(const Graphic3d_Vec4i& theNodes, Func&& theFunc)
  {
    const int aNbNodes = theNodes[3] < 0 ? 3 : 4;
    for (int aCorner = 0; aCorner < aNbNodes; ++aCorner)
    {
      theFunc(theNodes[aCorner], theNodes[(aCorner + 1) % aNbNodes]);
    }
  }

  // Visits the sources of every triangulated face in the order both segment
  // builders share: the volume element types first, then the surface part.
  template <class Func> void forEachEdgeSource(const TopoDS_Shape& theShape, Func&& theFunc)
  {
    MeshData_ForEachTriangulation(
      theShape,
      [&](const Handle(Poly_Triangulation)& theTris, const gp_Trsf& theTrsf, bool theIsReversed)
      {
        MeshData_VisitVolumeSources(theTris, theTrsf, theFunc);
        MeshData_VisitSurfaceSource(theTris, theTrsf, theIsReversed, theFunc);
      });
  }

  // Indices per element when a group covers its whole source.
  template <class Adaptor>
  Standard_Size wholeGroupEdgeIndices(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup)
  {
    if constexpr (std::is_same<Adaptor, MeshData_AdaptorTriangulation>::value)
    {
      return 6 * Standard_Size(theAdaptor.NbTriangles(theGroup));
    }
    else if constexpr (std::is_same<Adaptor, MeshData_AdaptorData>::value)
    {
      if (theAdaptor.isFullRange(theGroup))
      {
        int aNbTris = 0, aNbQuads = 0;
        theAdaptor.Data().NbElements(aNbTris, aNbQuads);
        return 6 * Standard_Size(aNbTris) + 8 * Standard_Size(aNbQuads);
      }
    }
    // Element by element: 6 for a triangle, 8 for a quad.
    Standard_Size aNbIndices = 0;
    for (int anElem = theGroup.ElemLower; anElem <= theGroup.ElemUpper; ++anElem)
    {
      aNbIndices += theAdaptor.ElementNodes(anElem)[3] < 0 ? 6 : 8;
    }
    return aNbIndices;
  }

  // Appends the global position of both ends of side (theNode1, theNode2).
  template <class Adaptor>
  void appendSide(const Adaptor& theAdaptor, int theNode1, int theNode2, NCollection_Vector<Graphic3d_Vec3>& thePoints)
  {
    for (int aNode : {theNode1, theNode2})
    {
      gp_Pnt aPnt = theAdaptor.NodePnt(aNode);
      aPnt.Transform(theAdaptor.Trsf);
      thePoints.Append(Graphic3d_Vec3(float(aPnt.X()), float(aPnt.Y()), float(aPnt.Z())));
    }
  }

  // Marks the sides of the group's elements (numbered in element order) that
  // are the first of their kind (theIsFirst) and those that no other side
  // repeats (theIsOnce), either way round; a null output is not filled. The
  // sides are bucketed by their lower node, and the few sides of one node are
  // compared among themselves: a handful of linear passes where a hash map of
  // every side took seconds on millions of elements. Sides whose lower node
  // lies outside the group's nodes (bad element data) share one bucket of
  // their own.
  template <class Adaptor>
  void markSides(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup, std::vector<bool>* theIsFirst,
                 std::vector<bool>* theIsOnce)
  {
    typedef std::tuple<int, int, int> SideEntry; // lower node (0 in a node's own bucket), higher node, side number
    const int aNbNodes = theGroup.NbNodes();
    const auto aBucketOf = [&theGroup, aNbNodes](int theLow)
    {
      const int aPlace = theLow - theGroup.NodeLower;
      return aPlace >= 0 && aPlace < aNbNodes ? size_t(aPlace) : size_t(aNbNodes);
    };
    std::vector<size_t> aStart(size_t(aNbNodes) + 2, 0);
    size_t aNbSides = 0;
    for (int anElem = theGroup.ElemLower; anElem <= theGroup.ElemUpper; ++anElem)
    {
      forEachSide(theAdaptor.ElementNodes(anElem),
                  [&](int theNode1, int theNode2)
                  {
                    ++aStart[aBucketOf(std::min(theNode1, theNode2)) + 1];
                    ++aNbSides;
                  });
    }
    if (aNbSides > size_t(std::numeric_limits<int>::max()))
    {
      throw Standard_OutOfRange("MeshPrsBuilder: too many element sides for one outline");
    }
    for (size_t aBucket = 0; aBucket <= size_t(aNbNodes); ++aBucket)
    {
      aStart[aBucket + 1] += aStart[aBucket];
    }

    // Per bucket: the higher node and the number of each side; the lower node
    // is the bucket's own but in the last bucket.
    std::vector<size_t> aFill(aStart.begin(), aStart.end() - 1);
    std::vector<int> aHigh(aNbSides);
    std::vector<int> aSide(aNbSides);
    std::vector<int> anOutsideLow(aStart[size_t(aNbNodes) + 1] - aStart[size_t(aNbNodes)]);
    int aSideNb = 0;
    for (int anElem = theGroup.ElemLower; anElem <= theGroup.ElemUpper; ++anElem)
    {
      forEachSide(theAdaptor.ElementNodes(anElem),
                  [&](int theNode1, int theNode2)
                  {
                    const int aLow = std::min(theNode1, theNode2);
                    const size_t aBucket = aBucketOf(aLow);
                    const size_t aPlace = aFill[aBucket]++;
                    aHigh[aPlace] = std::max(theNode1, theNode2);
                    aSide[aPlace] = aSideNb++;
                    if (aBucket == size_t(aNbNodes))
                    {
                      anOutsideLow[aPlace - aStart[aBucket]] = aLow;
                    }
                  });
    }

    for (std::vector<bool>* aMarks : {theIsFirst, theIsOnce})
    {
      if (aMarks != nullptr)
      {
        aMarks->assign(aNbSides, false);
      }
    }
    std::vector<SideEntry> anEntries;
    for (size_t aBucket = 0; aBucket <= size_t(aNbNodes); ++aBucket)
    {
      anEntries.clear();
      for (size_t aPlace = aStart[aBucket]; aPlace < aStart[aBucket + 1]; ++aPlace)
      {
        const int aLow = aBucket < size_t(aNbNodes) ? 0 : anOutsideLow[aPlace - aStart[aBucket]];
        anEntries.emplace_back(aLow, aHigh[aPlace], aSide[aPlace]);
      }
      std::sort(anEntries.begin(), anEntries.end());
      for (size_t aFirst = 0; aFirst < anEntries.size();)
      {
        size_t aLast = aFirst + 1;
        while (aLast < anEntries.size() && std::get<0>(anEntries[aLast]) == std::get<0>(anEntries[aFirst])
               && std::get<1>(anEntries[aLast]) == std::get<1>(anEntries[aFirst]))
        {
          ++aLast;
        }
        // Sorted by side number within a kind: the first entry came first.
        const size_t aFirstSide = size_t(std::get<2>(anEntries[aFirst]));
        if (theIsFirst != nullptr)
        {
          (*theIsFirst)[aFirstSide] = true;
        }
        if (theIsOnce != nullptr && aLast == aFirst + 1)
        {
          (*theIsOnce)[aFirstSide] = true;
        }
        aFirst = aLast;
      }
    }
  }
}

template <class Adaptor>
void MeshPrsBuilder::addGroupEdges(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                   ArrayCounts& theCounts, Graphic3d_ArrayOfSegments* theArray)
{
  if (!theGroup.IsValid())
  {
    return;
  }
  if (theArray == nullptr)
  {
    theCounts.NbVertices += Standard_Size(theGroup.NbNodes());
    theCounts.NbEdges += wholeGroupEdgeIndices(theAdaptor, theGroup);
    return;
  }

  const int anOffset = theArray->VertexNumber() + 1 - theGroup.NodeLower;
  const bool isIdentity = theAdaptor.Trsf.Form() == gp_Identity;
  for (int aNode = theGroup.NodeLower; aNode <= theGroup.NodeUpper; ++aNode)
  {
    gp_Pnt aPnt = theAdaptor.NodePnt(aNode);
    if (!isIdentity)
    {
      aPnt.Transform(theAdaptor.Trsf);
    }
    theArray->AddVertex(aPnt);
  }

  // Each side once, where it first comes and as its element gives it.
  std::vector<bool> anIsFirst;
  markSides(theAdaptor, theGroup, &anIsFirst, nullptr);
  size_t aSideNb = 0;
  for (int anElem = theGroup.ElemLower; anElem <= theGroup.ElemUpper; ++anElem)
  {
    forEachSide(theAdaptor.ElementNodes(anElem),
                [&](int theNode1, int theNode2)
                {
                  if (anIsFirst[aSideNb++])
                  {
                    theArray->AddEdges(theNode1 + anOffset, theNode2 + anOffset);
                  }
                });
  }
}

template <class Adaptor>
void MeshPrsBuilder::addGroupBoundaries(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                        NCollection_Vector<Graphic3d_Vec3>& thePoints)
{
  if (!theGroup.IsValid())
  {
    return;
  }
  // Sides used once, in element order and as their element gives them; a
  // node outside the mesh on such a side is reported by NodePnt.
  std::vector<bool> anIsOnce;
  markSides(theAdaptor, theGroup, nullptr, &anIsOnce);
  size_t aSideNb = 0;
  for (int anElem = theGroup.ElemLower; anElem <= theGroup.ElemUpper; ++anElem)
  {
    forEachSide(theAdaptor.ElementNodes(anElem),
                [&](int theNode1, int theNode2)
                {
                  if (anIsOnce[aSideNb++])
                  {
                    appendSide(theAdaptor, theNode1, theNode2, thePoints);
                  }
                });
  }
}

Handle(Graphic3d_ArrayOfSegments) MeshPrsBuilder::CreateMeshEdges(const TopoDS_Shape& theShape)
{
  ArrayCounts aCounts;
  aCounts.HasNormals = false;
  forEachEdgeSource(theShape,
                    [&](const auto& theAdaptor) { addGroupEdges(theAdaptor, theAdaptor.Group(), aCounts, nullptr); });
  if (!aCounts.IsDrawable())
  {
    return Handle(Graphic3d_ArrayOfSegments)();
  }

  // Sized for every element side; shared sides are written once.
  const Handle(Graphic3d_ArrayOfSegments) anArray = MeshPrsArrays::Allocate<Graphic3d_ArrayOfSegments>(
    "mesh edges", aCounts.NbEdges / 2, "segments", int(aCounts.NbVertices), int(aCounts.NbEdges),
    Graphic3d_ArrayFlags_None);
  if (anArray.IsNull())
  {
    return anArray;
  }
  forEachEdgeSource(theShape, [&](const auto& theAdaptor)
                    { addGroupEdges(theAdaptor, theAdaptor.Group(), aCounts, anArray.get()); });
  return anArray;
}

Handle(Graphic3d_ArrayOfSegments) MeshPrsBuilder::CreateFaceBoundaries(const TopoDS_Shape& theShape)
{
  NCollection_Vector<Graphic3d_Vec3> aPoints(256);
  forEachEdgeSource(theShape,
                    [&](const auto& theAdaptor) { addGroupBoundaries(theAdaptor, theAdaptor.Group(), aPoints); });
  if (aPoints.IsEmpty())
  {
    return Handle(Graphic3d_ArrayOfSegments)();
  }

  const Handle(Graphic3d_ArrayOfSegments) anArray = MeshPrsArrays::Allocate<Graphic3d_ArrayOfSegments>(
    "mesh boundaries", Standard_Size(aPoints.Length() / 2), "segments", aPoints.Length(), 0, Graphic3d_ArrayFlags_None);
  if (anArray.IsNull())
  {
    return anArray;
  }
  for (NCollection_Vector<Graphic3d_Vec3>::Iterator anIter(aPoints); anIter.More(); anIter.Next())
  {
    anArray->AddVertex(anIter.Value());
  }
  return anArray;
}
