#ifndef VMX_VIEWER_OCCTDEFAULTSTYLE_H
#define VMX_VIEWER_OCCTDEFAULTSTYLE_H

#include "mesh/MeshData_Property.h"

#include <Graphic3d_AspectMarker3d.hxx>
#include <Graphic3d_MaterialAspect.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Prs3d_Drawer.hxx>
#include <TColStd_HPackedMapOfInteger.hxx>

//! The interactive context's default drawer. Besides the usual aspects it
//! carries the viewer-wide settings that shape presentations read while they
//! compute, and the meshing parameters of exact shapes.
//!
//! No lock: changed by the option applier under the controller mutex, read by
//! presentations and the import task.
class OcctDefaultStyle : public Prs3d_Drawer
{
  DEFINE_STANDARD_RTTIEXT(OcctDefaultStyle, Prs3d_Drawer)
public:
  //! Free-node marker choices.
  enum MarkerStyle
  {
    MarkerStyle_Plus = 0,  //!< red plus
    MarkerStyle_Point = 1, //!< point
    MarkerStyle_Keep = 2   //!< stored, the marker stays as it is
  };

  OcctDefaultStyle();
  ~OcctDefaultStyle() override;

  //! The first OcctDefaultStyle up the chain of links from theDrawer
  //! (theDrawer itself included); null when there is none.
  static opencascade::handle<OcctDefaultStyle> FromChain(const opencascade::handle<Prs3d_Drawer>& theDrawer);

  //! 0 plus marker, 1 point marker (both scale 1.0); any other value leaves
  //! the marker as it is. The value is stored in every case.
  void SetFreeNodesStyle(MarkerStyle theStyle);

  //! Whether the mesh-edge overlay of a presentation of theCount triangles is
  //! drawn under theLimit (negative: no limit). Only a nodal colour-scale
  //! property other than "intensity" asks for edges.
  bool toDrawMeshEdges(int theCount, int theLimit) const
  {
    if (colorScaleProperty.IsNull() || colorScaleProperty->Name.IsEqual("intensity")
        || colorScaleProperty->Kind == MeshData_Property::Kind_Element)
    {
      return false;
    }
    return theLimit < 0 || theCount <= theLimit;
  }

  //! Moves the colour-scale mapping to [theFrom, theTo] (mirrored when
  //! theIsInversed). False, and nothing changed, for a range outside
  //! 0 <= theFrom <= theTo <= 1, a style without mapping, or a change below
  //! a texel of the colour-scale texture.
  bool SetColorScaleRange(double theFrom, double theTo, bool theIsInversed);

public:
  //! Image_Format values the graphic driver takes for textures.
  opencascade::handle<TColStd_HPackedMapOfInteger> textureFormats;
  //! Node property shown as a colour scale; null when none.
  opencascade::handle<MeshData_Property> colorScaleProperty;
  //! Marker of the free nodes of meshes.
  opencascade::handle<Graphic3d_AspectMarker3d> freeNodesAspect;
  //! Default material of shaded shapes and capping material of section planes.
  Graphic3d_MaterialAspect material;
  //! Anisotropic filtering level of image textures, 0 to 3.
  int textureAnisotropy = 0;
  MarkerStyle freeNodesStyle = MarkerStyle_Plus;
  //! Triangle count above which mesh edges are hidden; negative: no limit.
  int meshEdgesLimit = 100000;
  //! Graphic3d_NameOfMaterial chosen by the materials option.
  int materialIndex = 5;
  //! Drawers take the style's surface colour (else the material's diffuse colour).
  bool toUseStyleColors = true;
  //! Image textures and per-node colours of meshes are shown.
  bool toShowNodalAttributes = false;
  //! Textures whose image carries alpha are blended.
  bool toBlendRgbaTextures = false;
  //! The first section plane is on and capping: surface meshes draw closed groups.
  bool isClosed = false;
  //! Only the capping of the section plane is to be seen.
  bool isCappingOnly = false;
  //! Parameters for meshing exact shapes.
  IMeshTools_Parameters meshParameters;
};

DEFINE_STANDARD_HANDLE(OcctDefaultStyle, Prs3d_Drawer)

#endif
