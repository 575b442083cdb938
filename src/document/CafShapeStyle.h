#ifndef VMX_DOCUMENT_CAFSHAPESTYLE_H
#define VMX_DOCUMENT_CAFSHAPESTYLE_H

#include <Graphic3d_MaterialAspect.hxx>
#include <TCollection_AsciiString.hxx>
#include <XCAFPrs_Style.hxx>

//! Resolved look of a document label: the XCAF colours and visibility of the
//! base plus material, texture image and display flags. A plain value type.
//!
//! The style is its own hasher for OCCT hash maps, e.g.
//! NCollection_DataMap<CafShapeStyle, T, CafShapeStyle>. Texture path and
//! collision flag take no part in hashing or equality: two styles differing
//! only in them are one key.
//! The XCAFDoc_VisMaterial slot of the base is not used by this system.
class CafShapeStyle : public XCAFPrs_Style
{
public:
  //! No colours, visible, default material, empty texture path,
  //! isDrawnSelected false, hasCollision true, hasMeshProperties false.
  CafShapeStyle() = default;

  //! Hash code in the range [1, theUpperBound].
  static int HashCode(const CafShapeStyle& theStyle, int theUpperBound);

  //! Key equality matching HashCode().
  static bool IsEqual(const CafShapeStyle& theA, const CafShapeStyle& theB);

  bool operator==(const CafShapeStyle& theOther) const { return IsEqual(*this, theOther); }
  bool operator!=(const CafShapeStyle& theOther) const { return !IsEqual(*this, theOther); }

public:
  Graphic3d_MaterialAspect material;   //!< material; for meshes the mesh's material
  TCollection_AsciiString texturePath; //!< texture image path; for meshes the mesh's
  bool isDrawnSelected = false;        //!< group drawn in the selected look
  bool hasCollision = true;            //!< collision flag of the label
  bool hasMeshProperties = false;      //!< the label's mesh has scalar properties
};

#endif
