#ifndef VMX_MESHPRS_MESHDATA_ADAPTORS_H
#define VMX_MESHPRS_MESHDATA_ADAPTORS_H

// Geometry sources of the mesh builders: a surface mesh, a plain OCCT
// triangulation and the four volume element types of a volume mesh, each
// viewed under its face location. The builders are templates over these
// adaptors, so every source shares one routine per task.

#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_LocatedMesh.h"
#include "mesh/MeshData_Material.h"
#include "mesh/MeshData_VolumeData.h"
#include "meshprs/MeshPrsBlockView.h"

#include <BRep_Tool.hxx>
#include <Graphic3d_Vec.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_OutOfRange.hxx>
#include <TCollection_AsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>

// One range of nodes and elements of a source. Bounds are -1 until set.
struct MeshData_ElementGroup
{
  TCollection_AsciiString Name;
  int NodeLower = -1;
  int NodeUpper = -1;
  int ElemLower = -1;
  int ElemUpper = -1;
  MeshData_Material Material;

  // Every bound set and at least one node.
  bool IsValid() const
  {
    return NodeLower >= 0 && NodeUpper >= 0 && ElemLower >= 0 && ElemUpper >= 0 && NodeUpper - NodeLower + 1 >= 1;
  }
  int NbNodes() const { return NodeUpper - NodeLower + 1; }
};

// Node access of a surface mesh, shared by the surface and the volume sources.
class MeshData_AdaptorNodes : public MeshData_LocatedMesh
{
public:
  typedef Graphic3d_Vec3 Position;

  MeshData_AdaptorNodes(const MeshData_Data* theMesh, const gp_Trsf& theTrsf, bool theIsReversed)
  : MeshData_LocatedMesh(theMesh, theTrsf, theIsReversed),
    myData(theMesh),
    myNodes(theMesh->Nodes)
  {
    if (theMesh->HasNormals())
    {
      myNormals = MeshPrsBlockView<MeshData_Data::Vec3f>(theMesh->Normals);
    }
    if (theMesh->HasTexCoords())
    {
      myTexCoords = MeshPrsBlockView<MeshData_Data::Vec2f>(theMesh->TexCoords);
    }
    if (theMesh->HasColors())
    {
      myColors = MeshPrsBlockView<MeshData_Data::Vec4ub>(theMesh->Colors);
    }
  }

  const MeshData_Data& Data() const { return *myData; }
  int NbNodes() const { return myNodes.Length(); }

  // Unchecked node access for hot loops that check indices themselves.
  const MeshPrsBlockView<MeshData_Data::Vec3f>& NodeView() const { return myNodes; }

  // Node indices come from element data: checked like the block vector would.
  const Graphic3d_Vec3& NodePos(int theNode) const { return myNodes(checked(theNode)); }
  gp_Pnt NodePnt(int theNode) const
  {
    const Graphic3d_Vec3& aPos = NodePos(theNode);
    return gp_Pnt(aPos.x(), aPos.y(), aPos.z());
  }

  bool HasNormals() const { return myNormals.Length() > 0; }
  Graphic3d_Vec3 NodeNormal(int theNode) const { return myNormals(checked(theNode)); }

  bool HasTexCoords() const { return myTexCoords.Length() > 0; }
  Graphic3d_Vec2 NodeUV(int theNode) const { return myTexCoords(checked(theNode)); }

  bool HasColors() const { return myColors.Length() > 0; }
  const Graphic3d_Vec4ub& NodeColor(int theNode) const { return myColors(checked(theNode)); }

protected:
  int checked(int theNode) const
  {
    if (!myNodes.Contains(theNode))
    {
      throw Standard_OutOfRange("NCollection_BaseVector::findV");
    }
    return theNode;
  }

protected:
  const MeshData_Data* myData;
  MeshPrsBlockView<MeshData_Data::Vec3f> myNodes;
  MeshPrsBlockView<MeshData_Data::Vec3f> myNormals;
  MeshPrsBlockView<MeshData_Data::Vec2f> myTexCoords;
  MeshPrsBlockView<MeshData_Data::Vec4ub> myColors;
};

// The triangles and quads of a surface mesh.
class MeshData_AdaptorData : public MeshData_AdaptorNodes
{
public:
  // Elements per value of a per-element property.
  static constexpr int FacesPerElement = 1;

  MeshData_AdaptorData(const MeshData_Data* theMesh, const gp_Trsf& theTrsf, bool theIsReversed)
  : MeshData_AdaptorNodes(theMesh, theTrsf, theIsReversed),
    myElements(theMesh->Elements)
  {
  }

  MeshData_ElementGroup Group() const
  {
    MeshData_ElementGroup aGroup;
    aGroup.NodeLower = 0;
    aGroup.NodeUpper = myNodes.Length() - 1;
    aGroup.ElemLower = 0;
    aGroup.ElemUpper = myElements.Length() - 1;
    return aGroup;
  }

  // Node indices of element theElem; the fourth is -1 for a triangle.
  const Graphic3d_Vec4i& ElementNodes(int theElem) const { return myElements(theElem); }

  int NbElements() const { return myElements.Length(); }

  // Triangles of the group (a quad counts 2).
  int NbTriangles(const MeshData_ElementGroup& theGroup) const
  {
    if (isFullRange(theGroup))
    {
      int aNbTris = 0, aNbQuads = 0;
      myData->NbElements(aNbTris, aNbQuads);
      return aNbTris + 2 * aNbQuads;
    }
    int aNbTris = 0;
    for (int anElem = theGroup.ElemLower; anElem <= theGroup.ElemUpper; ++anElem)
    {
      aNbTris += myElements(anElem)[3] < 0 ? 1 : 2;
    }
    return aNbTris;
  }

  // The group spans the whole mesh, so the mesh's own counts serve.
  bool isFullRange(const MeshData_ElementGroup& theGroup) const
  {
    return theGroup.ElemLower == 0 && theGroup.ElemUpper + 1 == myElements.Length() && theGroup.NodeLower == 0
           && theGroup.NodeUpper + 1 == myNodes.Length();
  }

private:
  MeshPrsBlockView<MeshData_Data::Vec4i> myElements;
};

// The element faces of one volume element type of a volume mesh.
template <class Elem> class MeshData_AdaptorVolumeData : public MeshData_AdaptorNodes
{
public:
  static constexpr int FacesPerElement = Elem::NbFaces;

  // Volume sources are never reversed: only a mirroring location flips them.
  MeshData_AdaptorVolumeData(const MeshData_VolumeData* theMesh, const MeshData_DataVector<Elem>& theElements,
                             const gp_Trsf& theTrsf)
  : MeshData_AdaptorNodes(theMesh, theTrsf, false),
    myVolume(theElements)
  {
  }

  MeshData_ElementGroup Group() const
  {
    MeshData_ElementGroup aGroup;
    aGroup.NodeLower = 0;
    aGroup.NodeUpper = myNodes.Length() - 1;
    aGroup.ElemLower = 0;
    aGroup.ElemUpper = FacesPerElement * myVolume.Length() - 1;
    return aGroup;
  }

  // Face theFace (element theFace / F, face theFace % F) as node indices.
  Graphic3d_Vec4i ElementNodes(int theFace) const
  {
    return myVolume(theFace / FacesPerElement).Face(theFace % FacesPerElement);
  }

  int NbElements() const { return FacesPerElement * myVolume.Length(); }

  int NbTriangles(const MeshData_ElementGroup& theGroup) const
  {
    if (theGroup.ElemLower == 0 && theGroup.ElemUpper + 1 == NbElements() && theGroup.NodeLower == 0
        && theGroup.NodeUpper + 1 == myNodes.Length())
    {
      // Tetrahedron 4 triangles, pyramid 4 + 1 quad, prism 2 + 3 quads, hexahedron 6 quads.
      const int aPerElem = Elem::NbNodes == 4 ? 4 : (Elem::NbNodes == 5 ? 6 : (Elem::NbNodes == 6 ? 8 : 12));
      return aPerElem * myVolume.Length();
    }
    int aNbTris = 0;
    for (int aFace = theGroup.ElemLower; aFace <= theGroup.ElemUpper; ++aFace)
    {
      aNbTris += ElementNodes(aFace)[3] < 0 ? 1 : 2;
    }
    return aNbTris;
  }

private:
  MeshPrsBlockView<Elem> myVolume;
};

// A plain OCCT triangulation: 1-based nodes and triangles, no colours.
class MeshData_AdaptorTriangulation : public MeshData_LocatedMesh
{
public:
  typedef gp_Pnt Position;
  static constexpr int FacesPerElement = 1;

  MeshData_AdaptorTriangulation(const Poly_Triangulation* theTris, const gp_Trsf& theTrsf, bool theIsReversed)
  : MeshData_LocatedMesh(theTris, theTrsf, theIsReversed),
    myTris(theTris)
  {
  }

  MeshData_ElementGroup Group() const
  {
    MeshData_ElementGroup aGroup;
    aGroup.NodeLower = 1;
    aGroup.NodeUpper = myTris->NbNodes();
    aGroup.ElemLower = 1;
    aGroup.ElemUpper = myTris->NbTriangles();
    return aGroup;
  }

  Graphic3d_Vec4i ElementNodes(int theElem) const
  {
    int aNodes[3] = {0, 0, 0};
    myTris->Triangle(theElem).Get(aNodes[0], aNodes[1], aNodes[2]);
    return Graphic3d_Vec4i(aNodes[0], aNodes[1], aNodes[2], -1);
  }

  int NbTriangles(const MeshData_ElementGroup& theGroup) const { return theGroup.ElemUpper - theGroup.ElemLower + 1; }

  gp_Pnt NodePos(int theNode) const { return myTris->Node(theNode); }
  gp_Pnt NodePnt(int theNode) const { return myTris->Node(theNode); }

  bool HasNormals() const { return myTris->HasNormals(); }
  Graphic3d_Vec3 NodeNormal(int theNode) const
  {
    gp_Vec3f aNormal;
    myTris->Normal(theNode, aNormal);
    return aNormal;
  }

  bool HasTexCoords() const { return myTris->HasUVNodes(); }
  Graphic3d_Vec2 NodeUV(int theNode) const
  {
    const gp_Pnt2d aUV = myTris->UVNode(theNode);
    return Graphic3d_Vec2(float(aUV.X()), float(aUV.Y()));
  }

  bool HasColors() const { return false; }
  Graphic3d_Vec4ub NodeColor(int) const { return Graphic3d_Vec4ub(255, 255, 255, 255); }

private:
  const Poly_Triangulation* myTris;
};

// Calls theFunc with the adaptor of every non-empty volume element vector of a
// volume mesh, in the order tetrahedra, pyramids, prisms, hexahedra.
template <class Func>
void MeshData_ForEachVolumeSource(const MeshData_VolumeData& theMesh, const gp_Trsf& theTrsf, Func&& theFunc)
{
  if (!theMesh.Tetrahedra.IsEmpty())
  {
    theFunc(MeshData_AdaptorVolumeData<MeshData_VolumeData::Tetrahedron>(&theMesh, theMesh.Tetrahedra, theTrsf));
  }
  if (!theMesh.Pyramids.IsEmpty())
  {
    theFunc(MeshData_AdaptorVolumeData<MeshData_VolumeData::Pyramid>(&theMesh, theMesh.Pyramids, theTrsf));
  }
  if (!theMesh.Prisms.IsEmpty())
  {
    theFunc(MeshData_AdaptorVolumeData<MeshData_VolumeData::Prism>(&theMesh, theMesh.Prisms, theTrsf));
  }
  if (!theMesh.Hexahedra.IsEmpty())
  {
    theFunc(MeshData_AdaptorVolumeData<MeshData_VolumeData::Hexahedron>(&theMesh, theMesh.Hexahedra, theTrsf));
  }
}

// Calls theFunc(triangulation, location transformation, face is reversed) for
// every face of the shape that carries a triangulation, in explorer order.
template <class Func> void MeshData_ForEachTriangulation(const TopoDS_Shape& theShape, Func&& theFunc)
{
  for (TopExp_Explorer anExp(theShape, TopAbs_FACE); anExp.More(); anExp.Next())
  {
    const TopoDS_Face& aFace = TopoDS::Face(anExp.Current());
    TopLoc_Location aLoc;
    const Handle(Poly_Triangulation)& aTris = BRep_Tool::Triangulation(aFace, aLoc);
    if (!aTris.IsNull())
    {
      theFunc(aTris, aLoc.Transformation(), aFace.Orientation() == TopAbs_REVERSED);
    }
  }
}

// Calls theFunc with the adaptor of the surface elements of a face
// triangulation: its surface mesh (a volume mesh's too) or the plain triangulation.
template <class Func>
void MeshData_VisitSurfaceSource(const Handle(Poly_Triangulation)& theTris, const gp_Trsf& theTrsf, bool theIsReversed,
                                 Func&& theFunc)
{
  if (const MeshData_Data* aMesh = dynamic_cast<const MeshData_Data*>(theTris.get()))
  {
    theFunc(MeshData_AdaptorData(aMesh, theTrsf, theIsReversed));
  }
  else
  {
    theFunc(MeshData_AdaptorTriangulation(theTris.get(), theTrsf, theIsReversed));
  }
}

// Calls theFunc with the adaptor of each volume element type of a face
// triangulation that is a volume mesh; does nothing for any other.
template <class Func>
void MeshData_VisitVolumeSources(const Handle(Poly_Triangulation)& theTris, const gp_Trsf& theTrsf, Func&& theFunc)
{
  if (const MeshData_VolumeData* aVolume = dynamic_cast<const MeshData_VolumeData*>(theTris.get()))
  {
    MeshData_ForEachVolumeSource(*aVolume, theTrsf, theFunc);
  }
}

#endif
