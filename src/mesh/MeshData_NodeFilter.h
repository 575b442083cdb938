#ifndef VMX_MESH_MESHDATA_NODEFILTER_H
#define VMX_MESH_MESHDATA_NODEFILTER_H

#include <NCollection_Vec3.hxx>
#include <Standard_Macro.hxx>
#include <gp_XYZ.hxx>

#include <cmath>
#include <cstdint>
#include <vector>

class MeshData_Data;

//! Removes nodes from a finished mesh: nodes whose coordinates no view can
//! hold, and nodes that no element uses. Every per-node array (normals,
//! texture coordinates, colours, node properties) and every per-element
//! array follows, and the base part's box is recomputed.
class MeshData_NodeFilter
{
public:
  //! Largest coordinate magnitude a node may have. Beyond it (and for NaN and
  //! infinities) a bounding box, the view's fit and its depth range break:
  //! squared distances leave the float range long before 1e38. Real models
  //! stay far below it.
  static constexpr double MaxCoordinate() { return 1.0e30; }

  //! True when every coordinate is a number of magnitude at most MaxCoordinate().
  static bool IsSound(const NCollection_Vec3<float>& theNode)
  {
    return std::abs(double(theNode.x())) <= MaxCoordinate() && std::abs(double(theNode.y())) <= MaxCoordinate()
           && std::abs(double(theNode.z())) <= MaxCoordinate();
  }

  //! The same rule on a point before it becomes floats (a scaled one).
  static bool IsSound(const gp_XYZ& thePoint)
  {
    return std::abs(thePoint.X()) <= MaxCoordinate() && std::abs(thePoint.Y()) <= MaxCoordinate()
           && std::abs(thePoint.Z()) <= MaxCoordinate();
  }

  //! What RemoveUnsound took away.
  struct Dropped
  {
    int64_t Elements = 0; //!< elements that used an unsound node
    int64_t Nodes = 0;    //!< nodes removed: the unsound ones and those only dropped elements used
  };

  //! Drops every element that uses an unsound node (or an index outside the
  //! nodes), then the unsound nodes and the nodes that only those elements
  //! used, so that none of them turns into a free node. Nodes the file left
  //! free on its own stay free (a point cloud keeps its sound points).
  Standard_EXPORT static Dropped RemoveUnsound(MeshData_Data& theMesh);

  //! Removes the nodes that no element uses; a mesh without elements (a
  //! point cloud) is left alone. Returns the number removed.
  Standard_EXPORT static int64_t RemoveUnused(MeshData_Data& theMesh);

  //! Keeps the nodes whose flag is set and renumbers the elements; every
  //! element must use kept nodes only. Normals, texture coordinates or
  //! colours of another length than the nodes (absent to every reader) are
  //! emptied. Returns the number removed.
  Standard_EXPORT static int64_t KeepNodes(MeshData_Data& theMesh, const std::vector<bool>& theToKeep);
};

#endif
