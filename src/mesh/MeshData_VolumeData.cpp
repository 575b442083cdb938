#include "mesh/MeshData_VolumeData.h"

#include <NCollection_IndexedDataMap.hxx>
#include <Standard_OutOfRange.hxx>

#include <algorithm>

IMPLEMENT_STANDARD_RTTIEXT(MeshData_VolumeData, MeshData_Data)

namespace
{
  // Faces of each element type by node positions within the element, in order
  // around the face (outward for a positively oriented element); -1 ends a triangle.
  const int THE_TETRA_FACES[4][4] = {{0, 2, 1, -1}, {0, 1, 3, -1}, {1, 2, 3, -1}, {0, 3, 2, -1}};
  const int THE_PYRAMID_FACES[5][4] = {{0, 1, 4, -1}, {4, 1, 2, -1}, {4, 2, 3, -1}, {4, 3, 0, -1}, {0, 1, 2, 3}};
  const int THE_PRISM_FACES[5][4] = {{1, 4, 5, 2}, {2, 5, 3, 0}, {0, 3, 4, 1}, {4, 3, 5, -1}, {0, 1, 2, -1}};
  const int THE_HEXA_FACES[6][4] = {{0, 4, 7, 3}, {4, 5, 6, 7}, {5, 1, 2, 6}, {1, 0, 3, 2}, {7, 6, 2, 3}, {0, 1, 5, 4}};

  //! Key of a triangle: its nodes sorted in descending order, then -1.
  struct FaceKeyHasher
  {
    static int HashCode(const NCollection_Vec4<int>& theKey, const int theUpper)
    {
      int aHash = 0;
      for (int i = 0; i < 4; ++i)
      {
        aHash ^= ((theKey[i] & 0x7fffffff) % theUpper) + 1;
      }
      return ((aHash & 0x7fffffff) % theUpper) + 1;
    }

    static bool IsEqual(const NCollection_Vec4<int>& theKey1, const NCollection_Vec4<int>& theKey2)
    {
      return theKey1 == theKey2;
    }
  };

  struct FaceCount
  {
    NCollection_Vec4<int> Face;
    int Count = 0;
  };

  template <int N>
  void addElementNodes(const MeshData_DataVector<MeshData_VolumeData::VolumeElementT<N>>& theElems,
                       TColStd_PackedMapOfInteger& theUsed)
  {
    for (typename MeshData_DataVector<MeshData_VolumeData::VolumeElementT<N>>::Iterator anIter(theElems); anIter.More();
         anIter.Next())
    {
      for (int aNodeIter = 0; aNodeIter < N; ++aNodeIter)
      {
        theUsed.Add(anIter.Value()[aNodeIter]);
      }
    }
  }
}

NCollection_Vec4<int> MeshData_VolumeData::FacePositions(int theNbElemNodes, int theFace)
{
  const int* aFace = nullptr;
  switch (theNbElemNodes)
  {
  case 4:
    if (theFace >= 0 && theFace < 4)
    {
      aFace = THE_TETRA_FACES[theFace];
    }
    break;
  case 5:
    if (theFace >= 0 && theFace < 5)
    {
      aFace = THE_PYRAMID_FACES[theFace];
    }
    break;
  case 6:
    if (theFace >= 0 && theFace < 5)
    {
      aFace = THE_PRISM_FACES[theFace];
    }
    break;
  case 8:
    if (theFace >= 0 && theFace < 6)
    {
      aFace = THE_HEXA_FACES[theFace];
    }
    break;
  default:
    break;
  }
  if (aFace == nullptr)
  {
    throw Standard_OutOfRange("MeshData_VolumeData::FacePositions");
  }
  return NCollection_Vec4<int>(aFace[0], aFace[1], aFace[2], aFace[3]);
}

MeshData_VolumeData::MeshData_VolumeData()
: MeshData_Data(AllocStrategy_Append, true)
{
}

MeshData_VolumeData::~MeshData_VolumeData() = default;

void MeshData_VolumeData::Clear()
{
  MeshData_Data::Clear();
  IndexedElements.Clear();
  Tetrahedra.Clear();
  Pyramids.Clear();
  Prisms.Clear();
  Hexahedra.Clear();
}

void MeshData_VolumeData::collectUsedNodes(TColStd_PackedMapOfInteger& theUsed) const
{
  MeshData_Data::collectUsedNodes(theUsed);
  addElementNodes(Tetrahedra, theUsed);
  addElementNodes(Pyramids, theUsed);
  addElementNodes(Prisms, theUsed);
  addElementNodes(Hexahedra, theUsed);
}

void MeshData_VolumeData::ReconstructSurface(NCollection_Vector<NCollection_Vec4<int>>& theFaces) const
{
  if (Tetrahedra.IsEmpty())
  {
    return;
  }

  // Count faces by their sorted key (winding-independent) but keep each as its
  // tetrahedron gives it, so that a boundary face keeps its outward winding.
  NCollection_IndexedDataMap<NCollection_Vec4<int>, FaceCount, FaceKeyHasher> aCounts(4 * Tetrahedra.Length());
  for (MeshData_DataVector<Tetrahedron>::Iterator aTetIter(Tetrahedra); aTetIter.More(); aTetIter.Next())
  {
    for (int aFaceIter = 0; aFaceIter < Tetrahedron::NbFaces; ++aFaceIter)
    {
      const NCollection_Vec4<int> aFace = aTetIter.Value().Face(aFaceIter);
      int aSorted[3] = {aFace[0], aFace[1], aFace[2]};
      std::sort(aSorted, aSorted + 3, [](int theA, int theB) { return theA > theB; });
      const NCollection_Vec4<int> aKey(aSorted[0], aSorted[1], aSorted[2], -1);
      if (FaceCount* aCount = aCounts.ChangeSeek(aKey))
      {
        ++aCount->Count;
      }
      else
      {
        FaceCount aNew;
        aNew.Face = aFace;
        aNew.Count = 1;
        aCounts.Add(aKey, aNew);
      }
    }
  }

  for (int anIndex = 1; anIndex <= aCounts.Extent(); ++anIndex)
  {
    const FaceCount& aCount = aCounts.FindFromIndex(anIndex);
    if (aCount.Count == 1)
    {
      theFaces.Append(aCount.Face);
    }
  }
}
