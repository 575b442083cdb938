#ifndef VMX_MESHPRS_MESHDATASOURCE_H
#define VMX_MESHPRS_MESHDATASOURCE_H

#include "mesh/MeshData_Data.h"

#include <MeshVS_DataSource.hxx>
#include <MeshVS_PrsBuilder.hxx>
#include <TColStd_PackedMapOfInteger.hxx>

class MeshVS_NodalColorPrsBuilder;

// Lets OCCT's mesh visualisation (MeshVS_Mesh and its builders) show a mesh.
// Node and element ids are the 0-based indices of the mesh's Nodes and Elements;
// every element is a face of 3 nodes (fourth index -1) or 4.
//
// The id sets are filled once by the constructor: the mesh must not change
// afterwards. Entities that cannot be drawn (an element naming a node outside
// Nodes, a node with a non-finite coordinate) are answered with false, so
// MeshVS skips them instead of reading out of range or spoiling the bounding box.
class MeshDataSource : public MeshVS_DataSource
{
  DEFINE_STANDARD_RTTIEXT(MeshDataSource, MeshVS_DataSource)
public:
  explicit MeshDataSource(const Handle(MeshData_Data)& theMesh);

  const Handle(MeshData_Data)& Mesh() const { return myMesh; }

  // Coordinates of the element's nodes (in element order) or of the node,
  // written from the array's lower bound; false for an unknown id or an array
  // shorter than 3 x nbNodes.
  Standard_Boolean GetGeom(const Standard_Integer theId, const Standard_Boolean theIsElement,
                           TColStd_Array1OfReal& theCoords, Standard_Integer& theNbNodes,
                           MeshVS_EntityType& theType) const override;

  // MeshVS_ET_Face for elements, MeshVS_ET_Node for nodes, whatever the id.
  Standard_Boolean GetGeomType(const Standard_Integer theId, const Standard_Boolean theIsElement,
                               MeshVS_EntityType& theType) const override;

  Standard_Address GetAddr(const Standard_Integer theId, const Standard_Boolean theIsElement) const override;

  // Node ids of the element from the array's lower bound; false for an unknown
  // element or an array with fewer slots than its nodes.
  Standard_Boolean GetNodesByElement(const Standard_Integer theId, TColStd_Array1OfInteger& theNodeIds,
                                     Standard_Integer& theNbNodes) const override;

  // Every node id (not only the free nodes): MeshVS's bounding box, and so the
  // whole-mesh picking, walks this set.
  const TColStd_PackedMapOfInteger& GetAllNodes() const override { return myNodeIds; }

  const TColStd_PackedMapOfInteger& GetAllElements() const override { return myElementIds; }

  // Stored normal of the element's node number theRankNode (1-based); false
  // without normals, for an unknown element or a rank outside its nodes.
  Standard_Boolean GetNodeNormal(const Standard_Integer theRankNode, const Standard_Integer theElementId,
                                 Standard_Real& theNx, Standard_Real& theNy, Standard_Real& theNz) const override;

  // One colour per node from the mesh's colours (alpha ignored); nothing for a
  // null builder or a mesh without colours.
  void FillNodalColorsBuilder(const Handle(MeshVS_NodalColorPrsBuilder)& theBuilder) const;

  // Colours a nodal (value i -> node i) or elemental (value i -> element i)
  // colour builder from the property on the colour-scale ramp; NaN values are grey.
  // Nothing for another builder or a null property.
  void FillPropertyBuilder(const Handle(MeshVS_PrsBuilder)& theBuilder,
                           const Handle(MeshData_ScalarProperty)& theProperty) const;

private:
  // The element's node indices and count (3 or 4), or false when the element
  // id is unknown or names a node outside Nodes.
  bool elementNodes(int theId, int theNodes[4], int& theNbNodes) const;

private:
  Handle(MeshData_Data) myMesh;
  TColStd_PackedMapOfInteger myElementIds;
  TColStd_PackedMapOfInteger myNodeIds;
};

DEFINE_STANDARD_HANDLE(MeshDataSource, MeshVS_DataSource)

#endif
