#ifndef VMX_MESHPRS_MESHPRSBUILDER_H
#define VMX_MESHPRS_MESHPRSBUILDER_H

#include "mesh/MeshData_Data.h"

#include <Graphic3d_ArrayOfPrimitives.hxx>
#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_ArrayOfTriangles.hxx>
#include <Graphic3d_Texture2D.hxx>
#include <Graphic3d_Vec.hxx>
#include <NCollection_Vec2.hxx>
#include <NCollection_Vector.hxx>
#include <TColStd_HPackedMapOfInteger.hxx>
#include <TCollection_AsciiString.hxx>
#include <TopoDS_Shape.hxx>

#include <climits>

struct MeshData_ElementGroup;

// Static builders turning the face triangulations of a shape (surface meshes,
// volume meshes, plain OCCT triangulations) into OCCT primitive arrays and
// textures. No state. Every array builder counts first and allocates once
// (through MeshPrsArrays); it returns a null handle when nothing would be
// drawn, or when the array cannot be allocated (then with a Fail message).
class MeshPrsBuilder
{
public:
  // Options of the shaded and free-node builders.
  struct PrsProperties
  {
    // Scalar property shown through the colour-scale texture; null for none.
    Handle(MeshData_ScalarProperty) Property;
    // Texels of the colour-scale texture.
    int NbColors = 128;
    // Strictly between 0 and 1: every element shrinks toward its centre by it.
    float ShrinkFactor = -1.0f;
    // Indexed vertices with per-node normals; otherwise flat shading.
    bool IsSmooth = true;
    bool ToUseNodalColors = false;
    bool ToUseNodalTexCoords = false;
    // Mirror v of nodal texture coordinates in the indexed fill; the shaded
    // builders set it from MeshTexture::ToFlipY().
    mutable bool ToFlipY = false;
  };

  // Triangles of every surface-mesh and plain-triangulation face.
  static Handle(Graphic3d_ArrayOfTriangles) CreateShadedMesh(const TopoDS_Shape& theShape,
                                                             const PrsProperties& theProps);

  // Triangles of every face of every volume element of the volume-mesh faces.
  static Handle(Graphic3d_ArrayOfTriangles) CreateShadedVolumeMesh(const TopoDS_Shape& theShape,
                                                                   const PrsProperties& theProps);

  // Every distinct element edge once, as indexed segments.
  static Handle(Graphic3d_ArrayOfSegments) CreateMeshEdges(const TopoDS_Shape& theShape);

  // The element edges used once within their source, as point pairs in global coordinates.
  static Handle(Graphic3d_ArrayOfSegments) CreateFaceBoundaries(const TopoDS_Shape& theShape);

  // The nodes no element uses (as computed by MeshData_Data::InitFreeNodes), as points.
  static Handle(Graphic3d_ArrayOfPrimitives) CreateFreeNodes(const TopoDS_Shape& theShape,
                                                             const PrsProperties& theProps);

  // A per-node vector property as coloured arrows: a segment per node and a cone
  // at its tip. Both handles stay untouched when there is nothing to scale or
  // either array cannot be allocated.
  static void CreateVec3Field(Handle(Graphic3d_ArrayOfSegments)& theSegments,
                              Handle(Graphic3d_ArrayOfTriangles)& theHeads, const TopoDS_Shape& theShape,
                              const Handle(MeshData_Vec3Property)& theProperty);

  // Colour-scale texture: theNbColors texels wide, a colour row (v in [0.5, 1])
  // over a grey row (v in [0, 0.5)). theLower..theUpper is the coloured part of
  // the normalised range. Null below 2 colours or when the pixmap cannot be made.
  static Handle(Graphic3d_Texture2D) CreateColorscaleTexture(int theNbColors, bool theIsIntensity, double theLower,
                                                             double theUpper, bool theIsInverted);

  // Image-file texture (a MeshTexture); nothing is read yet.
  static Handle(Graphic3d_Texture2D) CreateImageTexture(const TCollection_AsciiString& thePath,
                                                        const Handle(TColStd_HPackedMapOfInteger)& theFormats);

private:
  MeshPrsBuilder() = delete;

  // What one builder call writes, summed over its groups by the counting pass.
  struct ArrayCounts
  {
    Standard_Size NbVertices = 0;
    Standard_Size NbEdges = 0;
    bool HasNormals = true;
    bool HasColors = false;
    bool HasTexels = false;

    // Counts beyond what an OCCT array can index are refused as a whole.
    bool IsDrawable() const { return NbVertices > 0 && NbVertices <= INT_MAX && NbEdges <= INT_MAX; }
  };

  // The two shaded builders: surface sources, or volume sources when theIsVolume.
  static Handle(Graphic3d_ArrayOfTriangles) createShaded(const TopoDS_Shape& theShape, const PrsProperties& theProps,
                                                         bool theIsVolume);

  // theProperty is one of the mesh's node (or, for kind 1, element) properties.
  static bool hasMeshProperty(const MeshData_Data& theMesh, const Handle(MeshData_ScalarProperty)& theProperty);

  // Colour-scale texture coordinate of a property value (see CreateColorscaleTexture).
  static Graphic3d_Vec2 propertyTexel(const MeshData_ScalarProperty& theProperty, float theValue, int theNbColors,
                                      bool theIsUnindexed);

  template <class Adaptor>
  static void addShadedGroup(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                             const PrsProperties& theProps, ArrayCounts& theCounts,
                             Graphic3d_ArrayOfTriangles* theArray);

  template <class Adaptor>
  static void addGroupNodes(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                            Graphic3d_ArrayOfPrimitives& theArray, bool theToAddNormals, bool theToAddTexCoords,
                            bool theToFlipY);

  template <class Adaptor>
  static void addGroupTriangleEdges(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                    Graphic3d_ArrayOfPrimitives& theArray, int theFirst);

  template <class Adaptor>
  static void computeGroupNormals(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                  Graphic3d_ArrayOfPrimitives& theArray, int theFirst);

  template <class Adaptor>
  static void setGroupNodeColors(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                 Graphic3d_ArrayOfPrimitives& theArray, int theFirst);

  template <class Adaptor>
  static void setGroupPropertyTexels(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                     const PrsProperties& theProps, Graphic3d_ArrayOfPrimitives& theArray,
                                     int theFirst);

  template <class Adaptor>
  static void addGroupTriangles(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                const PrsProperties& theProps, const MeshData_ScalarProperty* theProperty,
                                Graphic3d_ArrayOfPrimitives& theArray);

  template <class Adaptor>
  static void addGroupEdges(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup, ArrayCounts& theCounts,
                            Graphic3d_ArrayOfSegments* theArray);

  template <class Adaptor>
  static void addGroupBoundaries(const Adaptor& theAdaptor, const MeshData_ElementGroup& theGroup,
                                 NCollection_Vector<Graphic3d_Vec3>& thePoints);

  // Centre of an element polygon for the shrink: the mean of a triangle's
  // corners, the midpoint of a quad's first diagonal.
  static Graphic3d_Vec3 elementCentre(const Graphic3d_Vec3 theCorners[4], bool theIsQuad)
  {
    return theIsQuad ? (theCorners[0] + theCorners[2]) * 0.5f
                     : (theCorners[0] + theCorners[1] + theCorners[2]) * 0.33333334f;
  }
};

#endif
