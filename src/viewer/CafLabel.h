#ifndef VMX_VIEWER_CAFLABEL_H
#define VMX_VIEWER_CAFLABEL_H

#include "document/CadDocumentNode.h"
#include "document/CafShapeStyle.h"
#include "viewer/OcctPrsDataSource.h"

#include <Standard_Transient.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TDF_Label.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>

//! One shown node of the assembly: the label whose shape is drawn, its place
//! in the assembly, its style and the kind of geometry carrying it. The shown
//! flag is the visibility of the style.
class CafLabel : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(CafLabel, Standard_Transient)
public:
  CafLabel() = default;
  ~CafLabel() override;

  //! Fills the label from an explorer node that is not an assembly:
  //! theId is the tree item's id object (kept, not copied); unset colours
  //! come from theDefaultStyle; a mesh label takes its data source, the
  //! mesh's material and texture path, and hasMeshProperties from the
  //! mesh's scalar properties.
  //! @return the label's shape, null when the label has none
  TopoDS_Shape Fill(const CadDocumentNode& theNode, const opencascade::handle<TCollection_HAsciiString>& theId,
                    const CafShapeStyle& theDefaultStyle);

public:
  opencascade::handle<TCollection_HAsciiString> Id; //!< id of the tree item showing this node
  TDF_Label Label;                                  //!< the label whose shape is shown (the referred one)
  TopLoc_Location Location;                         //!< location accumulated down the assembly
  CafShapeStyle Style;                              //!< resolved style; its visibility is the shown flag
  OcctPrsDataSource DataSource = OcctPrsDataSource_Shape;
};

DEFINE_STANDARD_HANDLE(CafLabel, Standard_Transient)

#endif
