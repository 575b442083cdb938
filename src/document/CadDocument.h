#ifndef VMX_DOCUMENT_CADDOCUMENT_H
#define VMX_DOCUMENT_CADDOCUMENT_H

#include "document/CadLightsConfig.h"
#include "document/CafShapeStyle.h"
#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_ScalarProperty.h"

#include <NCollection_IndexedDataMap.hxx>
#include <NCollection_Sequence.hxx>
#include <NCollection_Shared.hxx>
#include <NCollection_Vector.hxx>
#include <Quantity_Color.hxx>
#include <Standard_Transient.hxx>
#include <TCollection_AsciiString.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TDF_Label.hxx>
#include <TDF_LabelMap.hxx>
#include <TDocStd_Application.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DimTolTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFDoc_ViewTool.hxx>

#include <array>

//! The in-memory model of everything opened: an XCAF document (labels, shapes,
//! assembly, names, colours), a shared map of file metadata, the light sources
//! stored in CAD files and the default style of labels without colours.
//!
//! Label layout relied upon: free top-level shapes of the shape tool are the
//! assembly roots; components refer to top-level labels and carry locations;
//! names are TDataStd_Name; colours are XCAF colour references (generic,
//! surface, curve); the collision flag is a CadCollisionAttribute; a mesh part
//! holds faces whose triangulations are MeshData_Data.
//!
//! No lock: written on the import worker, read afterwards under the caller's mutex.
class CadDocument : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(CadDocument, Standard_Transient)
public:
  typedef NCollection_IndexedDataMap<TCollection_AsciiString, opencascade::handle<TCollection_HAsciiString>>
    MetadataMap;
  typedef NCollection_Shared<MetadataMap> SharedMetadataMap;
  typedef NCollection_Vector<opencascade::handle<MeshData_ScalarProperty>> PropertyList;

  //! Keys of the metadata map; see MetadataKeyName(). Each key occurs at most
  //! once: entries are added, never replaced.
  enum MetadataKey
  {
    MetadataKey_FilePath = 0,
    MetadataKey_Author,
    MetadataKey_OriginatingSystem,
    MetadataKey_Organization,
    MetadataKey_PreProcessor,
    MetadataKey_Comments,
    MetadataKey_OverallNodesNumber,
    MetadataKey_OverallElementsNumber,
    MetadataKey_NbLods,
    MetadataKey_NB
  };

  //! "File path", "Author", "Originating system", "Organization",
  //! "Pre-processor", "Comments", "Overall nodes number",
  //! "Overall elements number", "Nb. LODs"; empty for an unknown key.
  static const char* MetadataKeyName(MetadataKey theKey);

  //! A new CadDocumentApplication with the Bin, Xml and XmlXCAF storage formats.
  static opencascade::handle<TDocStd_Application> CreateXCAFApp();

  //! Builds the default style (surface and curve colour GRAY80, alpha 1),
  //! an empty metadata map, and a first empty document.
  explicit CadDocument(const opencascade::handle<TDocStd_Application>& theApp);
  ~CadDocument() override;

  //! Replaces the document by a new empty "BinXCAF" one with undo limit 10;
  //! clears the metadata map (the same map object stays shared) and the lights.
  //! With a null application the document stays null.
  void NewDocument();

  //! Resets the mesh summary: lists emptied, flags false.
  void SetMeshData();

  const opencascade::handle<TDocStd_Application>& Application() const { return myApp; }
  //! The XCAF document; null only when the application is null.
  const opencascade::handle<TDocStd_Document>& Document() const { return myDoc; }
  const opencascade::handle<SharedMetadataMap>& Metadata() const { return myMetadata; }
  NCollection_Sequence<opencascade::handle<CadLightsConfig>>& Lights() { return myLights; }
  const NCollection_Sequence<opencascade::handle<CadLightsConfig>>& Lights() const { return myLights; }
  const CafShapeStyle& DefaultStyle() const { return myDefaultStyle; }

  //! Mesh summary: reset by SetMeshData(), filled by no operation, so the
  //! flags read false and the lists are empty.
  bool HasMeshSummary() const { return myHasMeshSummary; }
  //! Flag 0, 1 or 2 of the mesh summary; false for any other index.
  bool MeshSummaryFlag(int theIndex) const
  {
    return theIndex >= 0 && theIndex < 3 ? myMeshSummaryFlags[size_t(theIndex)] : false;
  }
  const PropertyList& NodalPropertyList() const { return myNodalProps; }
  const PropertyList& ElementalPropertyList() const { return myElementalProps; }

  //! Tools of the document's main label, created on first use;
  //! null handles while the document is null.
  opencascade::handle<XCAFDoc_ShapeTool> ShapeTool() const;
  opencascade::handle<XCAFDoc_ColorTool> ColorTool() const;
  opencascade::handle<XCAFDoc_DimTolTool> DimTolTool() const;
  opencascade::handle<XCAFDoc_ViewTool> ViewTool() const;

  //! Entries of the dimension-and-tolerance and of the view tool labels;
  //! empty while the document is null.
  TCollection_AsciiString DimTolEntry() const;
  TCollection_AsciiString ViewEntry() const;

  //! True when some top-level label holds a shape and is free; false for an
  //! empty or null document.
  bool HasShapes() const;

  //! Path id of a node: "entry." for an empty parent id, else
  //! parent id + "\n" + entry + ".".
  static TCollection_AsciiString DefineChildId(const TDF_Label& theLabel, const TCollection_AsciiString& theParentId);

  //! The label's TDataStd_Name in UTF-8; empty when none (or a null label).
  static TCollection_AsciiString ReadNameAttribute(const TDF_Label& theLabel);

  //! theShape receives the label's shape (null when none); theMesh the
  //! MeshData_Data triangulation of the shape's first face, or null.
  //! True exactly when a mesh was found.
  static bool IsMeshShape(const TDF_Label& theLabel, TopoDS_Shape& theShape,
                          opencascade::handle<MeshData_Data>& theMesh);

  //! Gives the label one generic colour (theToSet) or none, removing every
  //! colour override of its faces and edges and resetting their meshes'
  //! materials. True when a colour was set or a colour reference removed;
  //! false for a null label or a null document.
  bool SetColor(const TDF_Label& theLabel, const Quantity_Color& theColor, bool theToSet);

  //! Removes a shape label with its components, the referred shape of a
  //! reference and assemblies left without components. Does nothing for a
  //! null label or a null document. Calls UpdateAssemblies only when asked.
  //! Terminates on documents with reference cycles.
  void DeleteShape(const TDF_Label& theLabel, bool theToUpdateAssemblies);

private:
  //! DeleteShape; theDeleting holds the labels whose deletion is under way.
  void deleteShape(const TDF_Label& theLabel, bool theToUpdateAssemblies, TDF_LabelMap& theDeleting);

  //! Removes the label and, recursively, the shapes its components refer to;
  //! theVisited holds the labels already entered (guards against cycles).
  void removeSubtree(const TDF_Label& theLabel, TDF_LabelMap& theVisited);

private:
  opencascade::handle<TDocStd_Application> myApp;
  opencascade::handle<TDocStd_Document> myDoc;
  CafShapeStyle myDefaultStyle;
  bool myHasMeshSummary = false;
  PropertyList myNodalProps;
  PropertyList myElementalProps;
  std::array<bool, 3> myMeshSummaryFlags = {{false, false, false}};
  opencascade::handle<SharedMetadataMap> myMetadata;
  NCollection_Sequence<opencascade::handle<CadLightsConfig>> myLights;
};

DEFINE_STANDARD_HANDLE(CadDocument, Standard_Transient)

#endif
