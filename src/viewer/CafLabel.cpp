#include "viewer/CafLabel.h"

#include "document/CadDocument.h"
#include "mesh/MeshData_VolumeData.h"

IMPLEMENT_STANDARD_RTTIEXT(CafLabel, Standard_Transient)

CafLabel::~CafLabel() = default;

TopoDS_Shape CafLabel::Fill(const CadDocumentNode& theNode, const Handle(TCollection_HAsciiString)& theId,
                            const CafShapeStyle& theDefaultStyle)
{
  Id = theId;
  Label = theNode.RefLabel;
  Location = theNode.Location;
  Style = theNode.Style;
  DataSource = OcctPrsDataSource_Shape;
  if (!Style.IsSetColorSurf())
  {
    Style.SetColorSurf(theDefaultStyle.GetColorSurfRGBA());
  }
  if (!Style.IsSetColorCurv())
  {
    Style.SetColorCurv(theDefaultStyle.GetColorCurv());
  }

  TopoDS_Shape aShape;
  Handle(MeshData_Data) aMesh;
  if (CadDocument::IsMeshShape(Label, aShape, aMesh))
  {
    DataSource =
      aMesh->IsKind(STANDARD_TYPE(MeshData_VolumeData)) ? OcctPrsDataSource_VolumeMesh : OcctPrsDataSource_Mesh;
    Style.material = aMesh->Material.MaterialAspect;
    Style.texturePath = aMesh->Material.TexturePath;
    Style.hasMeshProperties = !aMesh->NodeProperties.IsEmpty() || !aMesh->ElementProperties.IsEmpty();
  }
  return aShape;
}
