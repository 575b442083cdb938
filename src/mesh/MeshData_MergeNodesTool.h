#ifndef VMX_MESH_MESHDATA_MERGENODESTOOL_H
#define VMX_MESH_MESHDATA_MERGENODESTOOL_H

#include "mesh/MeshData_MergeNodesTable.h"
#include "mesh/MeshData_MergeSmoothAngle.h"

#include <NCollection_Vec3.hxx>
#include <NCollection_Vec4.hxx>
#include <Standard_Transient.hxx>
#include <Standard_Type.hxx>

#include <cstdint>
#include <cstring>

class MeshData_Data;
struct MeshData_LocatedMesh;
class TopoDS_Shape;

//! Turns a stream of triangles, each with its own three positions, into an
//! indexed MeshData_Data: each vertex reuses a node already appended at the
//! same position (depending on the smooth-angle mode) or appends a new one.
//!
//! Contract: the target's Nodes and Elements are empty when the tool starts;
//! ScaleFactor and MemoryLimit are set before the first push; TriangleNodes is
//! rewritten before every push. A tool and its target belong to one thread.
class MeshData_MergeNodesTool : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(MeshData_MergeNodesTool, Standard_Transient)
public:
  typedef NCollection_Vec3<float> Vec3f;

  //! Key of modes 1 to 3: unscaled position and unit normal of its triangle.
  struct Vec3AndNormal
  {
    Vec3f Pos;
    Vec3f Norm;
  };

  //! Hash of a position: its 12 bytes, with -0 hashed as +0 so that positions
  //! that compare equal always share a bucket. Which node a vertex reuses
  //! does not depend on this function (equal keys always share a bucket and
  //! keep their order in it), only the speed does: a multiplicative mix,
  //! mapped to 1..theUpper by its high bits instead of a division.
  static int HashPosition(const Vec3f& thePos, const int theUpper)
  {
    const uint64_t aMix = (uint64_t(floatBits(thePos.x())) * 0x9E3779B97F4A7C15ull)
                          ^ (uint64_t(floatBits(thePos.y())) * 0xC2B2AE3D27D4EB4Full)
                          ^ (uint64_t(floatBits(thePos.z())) * 0x165667B19E3779F9ull);
    uint64_t aHash = (aMix ^ (aMix >> 31)) * 0xBF58476D1CE4E5B9ull;
    aHash ^= aHash >> 29;
    return int(((aHash >> 32) * uint64_t(theUpper)) >> 32) + 1;
  }

  //! Bits of a coordinate, +0 for -0.
  static uint32_t floatBits(const float theValue)
  {
    const float aValue = theValue == 0.0f ? 0.0f : theValue;
    uint32_t aBits = 0;
    std::memcpy(&aBits, &aValue, sizeof(aBits));
    return aBits;
  }

  //! Equal when the positions are equal and the normals are close, whatever their sense.
  template <int Mode> struct Vec3AndNormalHasher
  {
    static int HashCode(const Vec3AndNormal& theKey, const int theUpper) { return HashPosition(theKey.Pos, theUpper); }

    static bool IsEqual(const Vec3AndNormal& theKey1, const Vec3AndNormal& theKey2)
    {
      if (!(theKey1.Pos == theKey2.Pos))
      {
        return false;
      }
      const float aDot = theKey1.Norm.Dot(theKey2.Norm);
      return aDot <= -threshold() || aDot >= threshold();
    }

    static constexpr float threshold() { return Mode == 1 ? 0.94f : (Mode == 2 ? 0.70710677f : 0.5f); }
  };

  //! Equal when the positions are equal.
  struct Vec3Hasher
  {
    static int HashCode(const Vec3f& theKey, const int theUpper) { return HashPosition(theKey, theUpper); }
    static bool IsEqual(const Vec3f& theKey1, const Vec3f& theKey2) { return theKey1 == theKey2; }
  };

  //! One mesh with the merged triangles of all triangulated faces of the
  //! shape, placed by each face's location, wound by its orientation;
  //! null when the shape holds fewer than 3 nodes or no element.
  //! The result's base bounding-box part is empty until MakeFace binds it.
  Standard_EXPORT static Handle(MeshData_Data) MergeNodes(const TopoDS_Shape& theShape,
                                                          MeshData_MergeSmoothAngle theMode);

  //! @param theTarget mesh that receives nodes and elements, not owned
  //! @param theNbExpectedElements expected number of triangles; -1 or 0 when unknown
  Standard_EXPORT MeshData_MergeNodesTool(MeshData_Data* theTarget, MeshData_MergeSmoothAngle theMode,
                                          int theNbExpectedElements);

  Standard_EXPORT ~MeshData_MergeNodesTool() override;

  //! Adds the triangle of TriangleNodes.
  //! @return false, after a fail message, when the memory limit is reached;
  //!         nothing is added then and the caller stops
  Standard_EXPORT bool PushTriangle();

  //! Pushes every element of a located MeshData_Data (a quad as two
  //! triangles), placed by Trsf and wound the other way when ToFlip.
  //! Does nothing when the located mesh is not a MeshData_Data.
  Standard_EXPORT void AddMeshFace(const MeshData_LocatedMesh& theMesh);

  //! Pushes every triangle of a located plain Poly_Triangulation, placed and
  //! wound as AddMeshFace does.
  Standard_EXPORT void AddTriangulationFace(const MeshData_LocatedMesh& theMesh);

  MeshData_MergeSmoothAngle Mode() const { return myMode; }

  //! Starts loading into the cache the bucket where a vertex at thePos will
  //! be looked up: a reader that knows its next triangles calls it a few
  //! vertices ahead, so that the lookups wait less for memory.
  void Prefetch(const Vec3f& thePos) const
  {
    switch (myMode)
    {
    case MeshData_MergeSmoothAngle_20:
      myMap1.PrefetchBucket(HashPosition(thePos, myMap1.NbBuckets()));
      break;
    case MeshData_MergeSmoothAngle_45:
      myMap2.PrefetchBucket(HashPosition(thePos, myMap2.NbBuckets()));
      break;
    case MeshData_MergeSmoothAngle_60:
      myMap3.PrefetchBucket(HashPosition(thePos, myMap3.NbBuckets()));
      break;
    case MeshData_MergeSmoothAngle_90:
      myMap4.PrefetchBucket(HashPosition(thePos, myMap4.NbBuckets()));
      break;
    case MeshData_MergeSmoothAngle_0:
      break;
    }
  }

  //! Bytes counted against MemoryLimit per node and per element.
  static constexpr uint64_t BytesPerItem() { return 120; }

public:
  //! Positions of the triangle to push; written by the caller before each push.
  Vec3f TriangleNodes[3];
  //! Number of nodes the tool has appended.
  int NbNodes = 0;
  int NbExpectedElements = -1;
  //! Applied to every position when it is stored; keys keep the unscaled one.
  double ScaleFactor = 1.0;
  //! Bytes that nodes and elements may take, estimated at 120 per node and
  //! per element; all bits set means no limit.
  uint64_t MemoryLimit = UINT64_MAX;

private:
  template <class TableType, class KeyType>
  int findOrAddNode(TableType& theTable, const KeyType& theKey, int theVertex);
  int addNode(int theVertex);
  void prepareMap();
  void pushLocated(const MeshData_LocatedMesh& theMesh, const Vec3f& theP0, const Vec3f& theP1, const Vec3f& theP2);

private:
  MeshData_Data* myTarget;
  NCollection_Vec4<int> myElement;
  Vec3f myNormal;
  MeshData_MergeNodesTable<Vec3AndNormal, Vec3AndNormalHasher<1>> myMap1;
  MeshData_MergeNodesTable<Vec3AndNormal, Vec3AndNormalHasher<2>> myMap2;
  MeshData_MergeNodesTable<Vec3AndNormal, Vec3AndNormalHasher<3>> myMap3;
  MeshData_MergeNodesTable<Vec3f, Vec3Hasher> myMap4;
  MeshData_MergeSmoothAngle myMode;
  bool myIsMapReady = false;
};

DEFINE_STANDARD_HANDLE(MeshData_MergeNodesTool, Standard_Transient)

#endif
