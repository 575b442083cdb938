#ifndef VMX_MESH_MESHDATA_DATA_H
#define VMX_MESH_MESHDATA_DATA_H

#include "mesh/MeshData_DataVector.h"
#include "mesh/MeshData_Material.h"
#include "mesh/MeshData_ScalarProperty.h"
#include "mesh/MeshData_Vec3Property.h"

#include <NCollection_Vec2.hxx>
#include <NCollection_Vec3.hxx>
#include <NCollection_Vec4.hxx>
#include <Poly_Triangulation.hxx>
#include <TColStd_PackedMapOfInteger.hxx>
#include <TCollection_AsciiString.hxx>

class Bnd_Box;
class gp_Trsf;
class gp_XYZ;
class TopoDS_Face;
class TopoDS_Shape;

//! Surface mesh of triangles and quads with optional per-node normals, texture
//! coordinates, colours and named scalar properties, a material and a name.
//!
//! A mesh lives in the document as the triangulation of a TopoDS_Face (see
//! MakeFace, UpdateFace). The Poly_Triangulation part holds only the eight
//! corners of the bounding box of the nodes and the triangle (1, 2, 1), so
//! that OCCT code that knows only Poly_Triangulation sees the mesh's extent.
//! Code that meets a face triangulation tells a mesh from a plain
//! triangulation with Handle(MeshData_Data)::DownCast.
//!
//! Invariants kept by every writer:
//! - Elements hold 0-based indices into Nodes; the fourth is -1 for a
//!   triangle, otherwise the element is a quad, cut as (0, 1, 2), (0, 2, 3).
//! - Normals, TexCoords, Colors are empty or exactly as long as Nodes; a reader
//!   treats any other length as absent (see HasNormals() etc.).
//! - NodeProperties hold one value per node, ElementProperties one per element.
//! - A writer that changes the nodes after binding calls SetPolyTriAsBoundingBox.
//!
//! Poly_Triangulation::Copy() (and so BRepBuilderAPI_Copy with mesh copying)
//! yields a plain triangulation of the eight corners: the mesh is not copied.
//!
//! No lock: one writer, then read-only.
class MeshData_Data : public Poly_Triangulation
{
  DEFINE_STANDARD_RTTIEXT(MeshData_Data, Poly_Triangulation)
public:
  //! Block sizes of the vectors.
  enum AllocStrategy
  {
    //! 256 for all five vectors: writers that append.
    AllocStrategy_Append = 0,
    //! 0 for all: the writer sets each block size to its known total first.
    AllocStrategy_Preset = 1,
    //! 256 for Nodes, Normals and Elements; 0 for TexCoords and Colors.
    AllocStrategy_NoTexColor = 2
  };

  typedef NCollection_Vec3<float> Vec3f;
  typedef NCollection_Vec2<float> Vec2f;
  typedef NCollection_Vec4<unsigned char> Vec4ub;
  typedef NCollection_Vec4<int> Vec4i;
  typedef MeshData_DataVector<Handle(MeshData_ScalarProperty)> PropertyVector;

  //! Creates an empty mesh; with-properties gives both property vectors a
  //! block size of 4, otherwise 0 (the mesh holds no properties).
  Standard_EXPORT explicit MeshData_Data(AllocStrategy theStrategy = AllocStrategy_Append,
                                         bool theWithProperties = false);

  Standard_EXPORT ~MeshData_Data() override;

  //! A new face whose triangulation is the mesh; the base part is set from the nodes.
  Standard_EXPORT static TopoDS_Face MakeFace(const Handle(MeshData_Data)& theMesh);

  //! The face's triangulation becomes the mesh; the base part is set from the nodes.
  Standard_EXPORT static void UpdateFace(const TopoDS_Face& theFace, const Handle(MeshData_Data)& theMesh);

  //! Adds the shape to the box using triangulations (for mesh faces: the corners).
  Standard_EXPORT static void AddBoundingBox(Bnd_Box& theBox, const TopoDS_Shape& theShape);

  //! Recomputes the base part (eight corners, triangle (1, 2, 1)) from Nodes;
  //! empties it when there is no node with finite coordinates.
  Standard_EXPORT void SetPolyTriAsBoundingBox();

  //! Adds every node with finite coordinates, transformed unless the form is
  //! gp_Identity, to the box.
  Standard_EXPORT void addTransformedBox(Bnd_Box& theBox, const gp_Trsf& theTrsf) const;

  //! Counts triangles (fourth index -1) and quads (any other).
  Standard_EXPORT void NbElements(int& theNbTriangles, int& theNbQuads) const;

  //! Recomputes FreeNodes when ToUpdateFreeNodes is set; otherwise does nothing.
  Standard_EXPORT void InitFreeNodes();

  //! Empties FreeNodes and the seven vectors; keeps ToUpdateFreeNodes, Material,
  //! Name and the base part.
  Standard_EXPORT void Clear() override;

  //! Adds the node indices used by the elements to the map.
  Standard_EXPORT virtual void collectUsedNodes(TColStd_PackedMapOfInteger& theUsed) const;

  //! Appends a node converted to float; a coordinate that is NaN, or not finite
  //! once converted to float, is replaced by theNanValue.
  //! @return true when no coordinate had to be replaced
  Standard_EXPORT bool AddNode(const gp_XYZ& thePoint, double theNanValue);

  //! Appends a value to NodeProperties(theIndex); see MeshData_ScalarProperty::AddValue.
  Standard_EXPORT void AddNodePropertyValue(int theIndex, double theValue);

  //! Appends a value to ElementProperties(theIndex).
  Standard_EXPORT void AddElementPropertyValue(int theIndex, double theValue);

  //! Per-node vectors count as present only when as long as Nodes and not empty.
  bool HasNormals() const { return isPerNode(Normals.Length()); }
  bool HasTexCoords() const { return isPerNode(TexCoords.Length()); }
  bool HasColors() const { return isPerNode(Colors.Length()); }

public:
  //! 0-based indices of the nodes no element references; filled only by InitFreeNodes.
  TColStd_PackedMapOfInteger FreeNodes;
  //! FreeNodes must be recomputed; true after construction.
  bool ToUpdateFreeNodes = true;
  MeshData_DataVector<Vec3f> Nodes;
  MeshData_DataVector<Vec3f> Normals;
  MeshData_DataVector<Vec2f> TexCoords;
  //! Red, green, blue, alpha, 0..255 each.
  MeshData_DataVector<Vec4ub> Colors;
  MeshData_DataVector<Vec4i> Elements;
  PropertyVector NodeProperties;
  PropertyVector ElementProperties;
  MeshData_Material Material;
  //! The name that the file gives the mesh; empty when none.
  TCollection_AsciiString Name;

private:
  bool isPerNode(int theLength) const { return theLength != 0 && theLength == Nodes.Length(); }
};

DEFINE_STANDARD_HANDLE(MeshData_Data, Poly_Triangulation)

#endif
