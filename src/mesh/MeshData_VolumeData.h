#ifndef VMX_MESH_MESHDATA_VOLUMEDATA_H
#define VMX_MESH_MESHDATA_VOLUMEDATA_H

#include "mesh/MeshData_Data.h"

#include <NCollection_Vector.hxx>

//! A mesh that also holds volume elements (tetrahedra, pyramids, prisms,
//! hexahedra) over its nodes. Their faces come from fixed tables: face f of
//! element e of one type has the single index e * (faces per element) + f.
class MeshData_VolumeData : public MeshData_Data
{
  DEFINE_STANDARD_RTTIEXT(MeshData_VolumeData, MeshData_Data)
public:
  //! N 0-based node indices into Nodes; zero when default-constructed.
  template <int N> struct VolumeElementT
  {
    static constexpr int NbNodes = N;
    //! Faces per element: 4 tetrahedron, 5 pyramid, 5 prism, 6 hexahedron.
    static constexpr int NbFaces = N == 4 ? 4 : (N == 8 ? 6 : 5);

    int Nodes[N] = {};

    int& operator[](int theIndex) { return Nodes[theIndex]; }
    int operator[](int theIndex) const { return Nodes[theIndex]; }

    //! Face f (0 .. NbFaces - 1) as mesh node indices; the fourth is -1 for a triangle.
    NCollection_Vec4<int> Face(int theFace) const
    {
      const NCollection_Vec4<int> aPos = MeshData_VolumeData::FacePositions(N, theFace);
      return NCollection_Vec4<int>(Nodes[aPos[0]], Nodes[aPos[1]], Nodes[aPos[2]], aPos[3] < 0 ? -1 : Nodes[aPos[3]]);
    }
  };

  typedef VolumeElementT<4> Tetrahedron;
  typedef VolumeElementT<5> Pyramid;
  typedef VolumeElementT<6> Prism;
  typedef VolumeElementT<8> Hexahedron;

  //! Free for the writer's own use; only Clear and the default value touch it.
  struct IndexedElement
  {
    int Type = 1;
    int Index = 0;
  };

  //! Positions within an element of N nodes (4, 5, 6 or 8) of the nodes of
  //! its face f; the fourth is -1 for a triangle.
  //! Raises Standard_OutOfRange for another N or a face outside the element.
  Standard_EXPORT static NCollection_Vec4<int> FacePositions(int theNbElemNodes, int theFace);

  //! Face of single index theFaceIndex (element theFaceIndex / F, face
  //! theFaceIndex % F) of an element vector, as mesh node indices.
  template <int N>
  static NCollection_Vec4<int> ElementFace(const MeshData_DataVector<VolumeElementT<N>>& theElements, int theFaceIndex)
  {
    const int F = VolumeElementT<N>::NbFaces;
    return theElements.Value(theFaceIndex / F).Face(theFaceIndex % F);
  }

  //! A mesh with allocation strategy 0 and property vectors.
  Standard_EXPORT MeshData_VolumeData();

  Standard_EXPORT ~MeshData_VolumeData() override;

  //! The inherited Clear, then empties the five element vectors.
  Standard_EXPORT void Clear() override;

  //! The surface elements' nodes, then those of every volume element.
  Standard_EXPORT void collectUsedNodes(TColStd_PackedMapOfInteger& theUsed) const override;

  //! Appends the boundary triangles of the tetrahedra (faces that belong to one
  //! tetrahedron only), in the order first met, each wound as its
  //! tetrahedron's face table gives it: outward for a positively oriented
  //! tetrahedron. Other element types are not considered.
  Standard_EXPORT void ReconstructSurface(NCollection_Vector<NCollection_Vec4<int>>& theFaces) const;

public:
  MeshData_DataVector<IndexedElement> IndexedElements;
  MeshData_DataVector<Tetrahedron> Tetrahedra;
  MeshData_DataVector<Pyramid> Pyramids;
  MeshData_DataVector<Prism> Prisms;
  MeshData_DataVector<Hexahedron> Hexahedra;
};

DEFINE_STANDARD_HANDLE(MeshData_VolumeData, MeshData_Data)

#endif
