#include "viewer/CafShapePrs.h"

#include "mesh/MeshData_Data.h"
#include "viewer/CafShapeDrawer.h"
#include "viewer/CafShapePrsTools.h"
#include "viewer/OcctShadedShape.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_AspectMarker3d.hxx>
#include <NCollection_DataMap.hxx>
#include <Prs3d_ArrowAspect.hxx>
#include <Prs3d_IsoAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <StdPrs_WFShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFPrs.hxx>
#include <XCAFPrs_IndexedDataMapOfShapeStyle.hxx>

#include <climits>

IMPLEMENT_STANDARD_RTTIEXT(CafShapePrs, AIS_ColoredShape)

using namespace CafShapePrsTools;

namespace
{
  //! Calls theVisit(face, mesh) for every face of theShape whose
  //! triangulation is a mesh of ours, until it returns false.
  template <class Visit> void forEachFaceMesh(const TopoDS_Shape& theShape, const Visit& theVisit)
  {
    for (TopExp_Explorer aFaceIt(theShape, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
    {
      TopLoc_Location aLoc;
      const TopoDS_Face& aFace = TopoDS::Face(aFaceIt.Current());
      const Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(aFace, aLoc));
      if (!aMesh.IsNull() && !theVisit(aFace, aMesh))
      {
        return;
      }
    }
  }

  //! Style groups differ by texture too: two mesh faces of one material but
  //! different images must not share a drawer (the style's own hasher leaves
  //! the texture out).
  struct StyleGroupHasher
  {
    static int HashCode(const CafShapeStyle& theStyle, int theUpperBound)
    {
      const int aCode =
        CafShapeStyle::HashCode(theStyle, INT_MAX) ^ TCollection_AsciiString::HashCode(theStyle.texturePath, INT_MAX);
      return ::HashCode(aCode & 0x7fffffff, theUpperBound);
    }
    static bool IsEqual(const CafShapeStyle& theA, const CafShapeStyle& theB)
    {
      return CafShapeStyle::IsEqual(theA, theB) && theA.texturePath.IsEqual(theB.texturePath);
    }
  };

  typedef NCollection_DataMap<CafShapeStyle, TopoDS_Compound, StyleGroupHasher> StyleGroupMap;

  //! The shapes of one dispatch by style: one compound per style.
  class StyleGroups
  {
  public:
    void Add(const CafShapeStyle& theStyle, const TopoDS_Shape& theShape)
    {
      TopoDS_Compound* aGroup = myGroups.ChangeSeek(theStyle);
      if (aGroup == nullptr)
      {
        TopoDS_Compound aNew;
        myBuilder.MakeCompound(aNew);
        aGroup = myGroups.Bound(theStyle, aNew);
      }
      myBuilder.Add(*aGroup, theShape);
    }

    const StyleGroupMap& Map() const { return myGroups; }

  private:
    BRep_Builder myBuilder;
    StyleGroupMap myGroups;
  };

  //! Faces of theShape whose mesh carries a material or texture of its own,
  //! other than theLabelStyle's: each goes to the group of its material,
  //! placed by thePlace, and leaves theSettings (the label's XCAF styles).
  void addMeshMaterialStyles(const TopoDS_Shape& theShape, const CafShapeStyle& theLabelStyle,
                             const TopLoc_Location& thePlace, XCAFPrs_IndexedDataMapOfShapeStyle& theSettings,
                             StyleGroups& theGroups)
  {
    forEachFaceMesh(theShape,
                    [&](const TopoDS_Face& theFace, const Handle(MeshData_Data)& theMesh)
                    {
                      // Readers leave the free-node set to be computed; without it a point
                      // cloud (all nodes free) would draw nothing. Cheap once computed.
                      theMesh->InitFreeNodes();
                      const MeshData_Material& aMat = theMesh->Material;
                      if (aMat.MaterialAspect.Name() == Graphic3d_NameOfMaterial_DEFAULT && aMat.TexturePath.IsEmpty())
                      {
                        return true;
                      }
                      if (aMat.MaterialAspect.IsEqual(theLabelStyle.material)
                          && aMat.TexturePath.IsEqual(theLabelStyle.texturePath))
                      {
                        return true;
                      }
                      theSettings.RemoveKey(theFace);
                      CafShapeStyle aFaceStyle = theLabelStyle;
                      const Quantity_Color& aDiffuse = aMat.MaterialAspect.DiffuseColor();
                      aFaceStyle.SetColorSurf(Quantity_ColorRGBA(aDiffuse, 1.0f - aMat.MaterialAspect.Transparency()));
                      aFaceStyle.SetColorCurv(aDiffuse);
                      aFaceStyle.material = aMat.MaterialAspect;
                      aFaceStyle.texturePath = aMat.TexturePath;
                      theGroups.Add(aFaceStyle, theFace.Moved(thePlace, false));
                      return true;
                    });
  }

  //! The label's sub-shape styles (theSettings), each completed by
  //! theLabelStyle's colours, to their groups, placed by thePlace; true when
  //! one of them covers the whole label shape (theLocated).
  bool addSubShapeStyles(const XCAFPrs_IndexedDataMapOfShapeStyle& theSettings, const CafShapeStyle& theLabelStyle,
                         const TopLoc_Location& thePlace, const TopoDS_Shape& theLocated, StyleGroups& theGroups)
  {
    bool isWholeShapeStyled = false;
    for (XCAFPrs_IndexedDataMapOfShapeStyle::Iterator aStyleIt(theSettings); aStyleIt.More(); aStyleIt.Next())
    {
      CafShapeStyle aSubStyle = theLabelStyle;
      static_cast<XCAFPrs_Style&>(aSubStyle) = aStyleIt.Value();
      if (!aSubStyle.IsSetColorCurv())
      {
        aSubStyle.SetColorCurv(theLabelStyle.GetColorCurv());
      }
      if (!aSubStyle.IsSetColorSurf())
      {
        aSubStyle.SetColorSurf(theLabelStyle.GetColorSurfRGBA());
      }
      const TopoDS_Shape aSubPlaced = aStyleIt.Key().Moved(thePlace, false);
      theGroups.Add(aSubStyle, aSubPlaced);
      isWholeShapeStyled = isWholeShapeStyled || aSubPlaced.IsEqual(theLocated);
    }
    return isWholeShapeStyled;
  }

  Handle(Graphic3d_AspectLine3d) blackLine()
  {
    return new Graphic3d_AspectLine3d(Quantity_NOC_BLACK, Aspect_TOL_SOLID, 1.0);
  }

  //! Appends an array under its own aspect to a group that may already hold
  //! arrays of other drawers.
  void addArray(const Handle(Graphic3d_Group)& theGroup, const Handle(Graphic3d_Aspects)& theAspect,
                const Handle(Graphic3d_ArrayOfPrimitives)& theArray)
  {
    if (theGroup->Aspects().IsNull())
    {
      theGroup->SetGroupPrimitivesAspect(theAspect);
    }
    else
    {
      theGroup->SetPrimitivesAspect(theAspect);
    }
    theGroup->AddPrimitiveArray(theArray);
  }

  //! Wireframe groups from theFirst on drawn black, solid, width 1. Each group
  //! keeps its other aspect fields (vertex markers stay markers).
  void blackenGroups(const Handle(Prs3d_Presentation)& thePrs, int theFirst)
  {
    const Graphic3d_SequenceOfGroup& aGroups = thePrs->Groups();
    for (int anIndex = theFirst; anIndex <= aGroups.Length(); ++anIndex)
    {
      const Handle(Graphic3d_Group)& aGroup = aGroups.Value(anIndex);
      Handle(Graphic3d_AspectLine3d) anAspect = blackLine();
      if (!aGroup->Aspects().IsNull())
      {
        static_cast<Graphic3d_Aspects&>(*anAspect) = *aGroup->Aspects();
        anAspect->SetColor(Quantity_NOC_BLACK);
        anAspect->SetLineType(Aspect_TOL_SOLID);
        anAspect->SetLineWidth(1.0f);
      }
      aGroup->SetGroupPrimitivesAspect(anAspect);
    }
  }

  //! A compound drawn without shading: mesh edges in the drawer's isoline
  //! aspect in mesh-wireframe mode, else black lines (the mesh edges of
  //! meshes, the wireframe of shapes).
  void addWireCompound(const Handle(Prs3d_Presentation)& thePrs, int theMode, bool theIsMesh,
                       const TopoDS_Compound& theShapes, const Handle(Prs3d_Drawer)& theDrawer)
  {
    if (theMode == DisplayMode_MeshWireframe)
    {
      const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(theShapes);
      if (isDrawable(anEdges))
      {
        addGroup(thePrs, theDrawer->UIsoAspect()->Aspect(), anEdges);
      }
    }
    else if (theIsMesh)
    {
      const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(theShapes);
      if (isDrawable(anEdges))
      {
        addGroup(thePrs, blackLine(), anEdges);
      }
    }
    else
    {
      // Only the groups made here: earlier groups may be shaded ones.
      const int aFirstNew = thePrs->NumberOfGroups() + 1;
      StdPrs_WFShape::Add(thePrs, theShapes, theDrawer);
      blackenGroups(thePrs, aFirstNew);
    }
  }

  //! The mesh builder's properties for theMode: the default style's scalar
  //! colour scale unless vectors are shown (theIsScalar false), nodal
  //! attributes off until a compound's meshes turn them on.
  MeshPrsBuilder::PrsProperties meshPrsProperties(int theMode, const OcctDefaultStyle& theDefStyle, bool theIsScalar)
  {
    MeshPrsBuilder::PrsProperties aProps;
    if (theIsScalar)
    {
      aProps.Property = Handle(MeshData_ScalarProperty)::DownCast(theDefStyle.colorScaleProperty);
    }
    aProps.NbColors = 128;
    aProps.ShrinkFactor = theMode == DisplayMode_Shrink ? 0.8f : -1.0f;
    aProps.IsSmooth = theMode != DisplayMode_Shading && theMode != DisplayMode_Shrink;
    aProps.ToUseNodalColors = false;
    aProps.ToUseNodalTexCoords = false;
    return aProps;
  }

  //! The arrows of theVectors on the meshes of theShape: shafts in the
  //! drawer's arrow aspect, heads shaded.
  void addVectorField(const Handle(Prs3d_Presentation)& thePrs, const TopoDS_Shape& theShape,
                      const Handle(MeshData_Vec3Property)& theVectors, const Handle(Prs3d_Drawer)& theDrawer)
  {
    Handle(Graphic3d_ArrayOfSegments) aSegments;
    Handle(Graphic3d_ArrayOfTriangles) aHeads;
    MeshPrsBuilder::CreateVec3Field(aSegments, aHeads, theShape, theVectors);
    if (isDrawable(aSegments))
    {
      addGroup(thePrs, theDrawer->ArrowAspect()->Aspect(), aSegments);
    }
    if (isDrawable(aHeads))
    {
      addGroup(thePrs, theDrawer->ShadingAspect()->Aspect(), aHeads);
    }
  }
}

CafShapePrs::CafShapePrs(const CafShapeStyle& theStyle, OcctPrsDataSource theSource, CafSelMode theSelMode)
: AIS_ColoredShape(TopoDS_Shape()),
  prsStyle(theStyle),
  dataSource(theSource)
{
  setGlobalSelMode(theSelMode);
}

CafShapePrs::~CafShapePrs()
{
  // Owners keep a raw pointer to their selectable.
  for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anIter(owners); anIter.More(); anIter.Next())
  {
    anIter.Value()->SetSelectable(Handle(SelectMgr_SelectableObject)());
  }
}

Handle(OcctDefaultStyle) CafShapePrs::defaultStyle() const { return OcctDefaultStyle::FromChain(myDrawer); }

bool CafShapePrs::AddEntity(const Handle(CafShapeOwner)& theOwner)
{
  if (theOwner.IsNull())
  {
    return false;
  }
  owners.Append(theOwner);
  theOwner->SetSelectable(this);
  theOwner->isShownAtDispatch = false;
  toDispatchStyles = true;
  nbTriangles += theOwner->nbTriangles;
  SetToUpdate();
  return true;
}

bool CafShapePrs::RemoveEntity(const Handle(CafShapeOwner)& theOwner)
{
  if (theOwner.IsNull())
  {
    return false;
  }
  for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anIter(owners); anIter.More(); anIter.Next())
  {
    if (anIter.Value() != theOwner)
    {
      continue;
    }
    if (theOwner->isSelectionDrawn && isShown(*theOwner))
    {
      theOwner->isSelectionDrawn = false;
      if (!mySelectionPrs.IsNull() && mySelectionPrs->NumberOfGroups() > 0)
      {
        mySelectionPrs->Clear();
      }
    }
    owners.Remove(anIter);
    theOwner->SetSelectable(Handle(SelectMgr_SelectableObject)());
    theOwner->isShownAtDispatch = false;
    nbTriangles -= theOwner->nbTriangles;
    toDispatchStyles = true;
    SetToUpdate();
    return true;
  }
  return false;
}

void CafShapePrs::dispatchStyles()
{
  SetShape(TopoDS_Shape());
  myShapeColors.Clear();
  const bool toHilight = toHilightSelected();

  BRep_Builder aBuilder;
  TopoDS_Compound aCompound;
  aBuilder.MakeCompound(aCompound);
  StyleGroups aGroups;
  bool hasContribution = false;
  for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anIter(owners); anIter.More(); anIter.Next())
  {
    const Handle(CafShapeOwner)& anOwner = anIter.Value();
    anOwner->isShownAtDispatch = isShown(*anOwner);
    TopoDS_Shape aShape;
    if (!anOwner->isShownAtDispatch || anOwner->label->Label.IsNull() // XCAF raises on a null label
        || !XCAFDoc_ShapeTool::GetShape(anOwner->label->Label, aShape) || aShape.IsNull())
    {
      continue;
    }
    hasContribution = true;
    const CafLabel& aLabel = *anOwner->label;
    // Sub-shapes keep their place within the label shape, which itself is
    // placed at the label's location (mirrored instances included).
    const TopLoc_Location aPlace = aLabel.Location * aShape.Location().Inverted();
    const TopoDS_Shape aLocated = aShape.Located(aLabel.Location, false);
    XCAFPrs_IndexedDataMapOfShapeStyle aSettings;
    XCAFPrs::CollectStyleSettings(aLabel.Label, TopLoc_Location(), aSettings, Quantity_ColorRGBA(Quantity_NOC_WHITE));
    aBuilder.Add(aCompound, aLocated);

    CafShapeStyle aLabelStyle = aLabel.Style;
    aLabelStyle.isDrawnSelected = toHilight && anOwner->IsSelected();
    if (dataSource != OcctPrsDataSource_Shape)
    {
      addMeshMaterialStyles(aShape, aLabelStyle, aPlace, aSettings, aGroups);
    }
    if (!addSubShapeStyles(aSettings, aLabelStyle, aPlace, aLocated, aGroups))
    {
      aGroups.Add(aLabelStyle, aLocated);
    }
  }

  if (!hasContribution)
  {
    return;
  }
  SetShape(aCompound);
  for (StyleGroupMap::Iterator aGroupIt(aGroups.Map()); aGroupIt.More(); aGroupIt.Next())
  {
    const TopoDS_Compound& aGroup = aGroupIt.Value();
    TopoDS_Shape aKey = aGroup;
    if (aGroup.NbChildren() == 1)
    {
      aKey = TopoDS_Iterator(aGroup).Value();
    }
    myShapeColors.Bind(aKey, new CafShapeDrawer(myDrawer, aGroupIt.Key()));
  }
}

void CafShapePrs::Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& thePrs,
                          const Standard_Integer theMode)
{
  if (toHilightSelected())
  {
    for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anIter(owners); anIter.More(); anIter.Next())
    {
      anIter.Value()->isSelectionDrawn = anIter.Value()->IsSelected();
    }
  }
  if (toDispatchStyles)
  {
    dispatchStyles();
    toDispatchStyles = false;
  }
  if (myshape.IsNull())
  {
    return;
  }

  Handle(OcctDefaultStyle) aDefStyle = defaultStyle();
  if (aDefStyle.IsNull())
  {
    // Outside the viewer's context: the viewer's defaults.
    aDefStyle = new OcctDefaultStyle();
  }
  const Handle(MeshData_Vec3Property) aVectors = Handle(MeshData_Vec3Property)::DownCast(aDefStyle->colorScaleProperty);
  MeshPrsBuilder::PrsProperties aProps = meshPrsProperties(theMode, *aDefStyle, aVectors.IsNull());

  AIS_DataMapOfShapeDrawer aSubDrawers;
  fillSubshapeDrawerMap(aSubDrawers);
  Handle(AIS_ColoredDrawer) aBaseDrawer;
  myShapeColors.Find(myshape, aBaseDrawer);
  const bool toSplitClosed = theMode == DisplayMode_Shading || theMode == DisplayMode_SmoothShading
                             || theMode == DisplayMode_EdgeShading || theMode == DisplayMode_WireframeHLR;
  DataMapOfDrawerCompd anOpened[(size_t)TopAbs_SHAPE];
  DataMapOfDrawerCompd aClosed;
  dispatchColors(aBaseDrawer, myshape, aSubDrawers, TopAbs_COMPOUND, false, anOpened,
                 toSplitClosed ? aClosed : anOpened[TopAbs_FACE]);

  const bool isMesh = dataSource != OcctPrsDataSource_Shape;
  Handle(Graphic3d_Group) anOpenGroup, aClosedGroup, aVolumeGroup, anEdgeGroup;
  const auto drawCompound =
    [&](const Handle(AIS_ColoredDrawer)& theCustom, const TopoDS_Compound& theShapes, int theType, bool isClosedSolids)
  {
    if (!theCustom.IsNull() && theCustom->IsHidden())
    {
      return;
    }
    const Handle(Prs3d_Drawer) aDrawer = !theCustom.IsNull() ? Handle(Prs3d_Drawer)(theCustom) : myDrawer;
    if (theMode >= DisplayMode_Shading && theMode <= DisplayMode_WireframeHLR && theType <= TopAbs_FACE)
    {
      computeShadedPrs(isClosedSolids ? aClosedGroup : anOpenGroup, aVolumeGroup, anEdgeGroup, aProps, thePrs, theMode,
                       theShapes, aDrawer, isClosedSolids, *aDefStyle);
    }
    else
    {
      addWireCompound(thePrs, theMode, isMesh, theShapes, aDrawer);
    }
  };

  for (int aType = TopAbs_COMPOUND; aType <= TopAbs_VERTEX; ++aType)
  {
    for (DataMapOfDrawerCompd::Iterator anIter(anOpened[aType]); anIter.More(); anIter.Next())
    {
      drawCompound(anIter.Key(), anIter.Value(), aType, false);
    }
  }
  for (DataMapOfDrawerCompd::Iterator anIter(aClosed); anIter.More(); anIter.Next())
  {
    drawCompound(anIter.Key(), anIter.Value(), TopAbs_FACE, true);
  }

  if (isMesh && !aVectors.IsNull())
  {
    addVectorField(thePrs, myshape, aVectors, myDrawer);
  }
}

void CafShapePrs::computeShadedPrs(Handle(Graphic3d_Group)& theOpenOrClosedGroup,
                                   Handle(Graphic3d_Group)& theVolumeGroup, Handle(Graphic3d_Group)& theEdgeGroup,
                                   MeshPrsBuilder::PrsProperties& theProps, const Handle(Prs3d_Presentation)& thePrs,
                                   int theMode, const TopoDS_Shape& theShape, const Handle(Prs3d_Drawer)& theDrawer,
                                   bool theIsClosed, const OcctDefaultStyle& theDefStyle)
{
  const bool isMesh = dataSource != OcctPrsDataSource_Shape;
  const Handle(Graphic3d_AspectFillArea3d)& aDrawerFill = theDrawer->ShadingAspect()->Aspect();
  addFreeElements(theProps, thePrs, theShape, theDrawer, theDefStyle);

  Handle(Graphic3d_ArrayOfTriangles) aTriangles, aVolumeTriangles;
  if (isMesh || theMode == DisplayMode_Shading || theMode == DisplayMode_Shrink)
  {
    aTriangles = MeshPrsBuilder::CreateShadedMesh(theShape, theProps);
    if (dataSource == OcctPrsDataSource_VolumeMesh)
    {
      aVolumeTriangles = MeshPrsBuilder::CreateShadedVolumeMesh(theShape, theProps);
    }
  }
  else
  {
    aTriangles = OcctShadedShape::FillTriangles(theShape);
  }

  const auto openOrClosedGroup = [&]() -> const Handle(Graphic3d_Group)&
  {
    if (theOpenOrClosedGroup.IsNull())
    {
      theOpenOrClosedGroup = thePrs->NewGroup();
      theOpenOrClosedGroup->SetClosed(
        theIsClosed || (dataSource == OcctPrsDataSource_Mesh && theDefStyle.isClosed && theMode != DisplayMode_Shrink));
    }
    return theOpenOrClosedGroup;
  };
  if (isDrawable(aTriangles))
  {
    Handle(Graphic3d_AspectFillArea3d) aFill = new Graphic3d_AspectFillArea3d(*aDrawerFill);
    if (theMode == DisplayMode_WireframeHLR)
    {
      aFill->SetInteriorStyle(Aspect_IS_HIDDENLINE);
      aFill->SetEdgeColor(Quantity_NOC_BLACK);
      aFill->SetEdgeWidth(1.0);
    }
    addArray(openOrClosedGroup(), aFill, aTriangles);
  }
  if (isDrawable(aVolumeTriangles))
  {
    if (theMode == DisplayMode_Shrink)
    {
      addArray(openOrClosedGroup(), aDrawerFill, aVolumeTriangles);
    }
    else
    {
      if (theVolumeGroup.IsNull())
      {
        theVolumeGroup = thePrs->NewGroup();
        theVolumeGroup->SetClosed(true);
      }
      addArray(theVolumeGroup, aDrawerFill, aVolumeTriangles);
    }
  }

  if (theMode == DisplayMode_EdgeShading || theMode == DisplayMode_WireframeHLR)
  {
    addFaceBoundaries(theEdgeGroup, thePrs, theMode, theShape, theDrawer);
  }

  if (isMesh && theDefStyle.toDrawMeshEdges(nbTriangles, theDefStyle.meshEdgesLimit))
  {
    const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(theShape);
    if (isDrawable(anEdges))
    {
      addGroup(thePrs, new Graphic3d_AspectLine3d(Quantity_NOC_YELLOW, Aspect_TOL_SOLID, 1.0), anEdges);
    }
  }
}

void CafShapePrs::addFreeElements(MeshPrsBuilder::PrsProperties& theProps, const Handle(Prs3d_Presentation)& thePrs,
                                  const TopoDS_Shape& theShape, const Handle(Prs3d_Drawer)& theDrawer,
                                  const OcctDefaultStyle& theDefStyle)
{
  const bool isMesh = dataSource != OcctPrsDataSource_Shape;
  const Handle(Graphic3d_AspectFillArea3d)& aDrawerFill = theDrawer->ShadingAspect()->Aspect();
  if (isMesh && theDefStyle.toShowNodalAttributes)
  {
    int aNbColors = -1, aNbTexCoords = -1;
    checkNodalAttributes(aNbColors, aNbTexCoords, theShape);
    theProps.ToUseNodalColors = theProps.ToUseNodalColors || aNbColors == 1;
    theProps.ToUseNodalTexCoords = theProps.ToUseNodalTexCoords || aNbTexCoords == 1;
  }

  if (isMesh)
  {
    const Handle(Graphic3d_ArrayOfPrimitives) aPoints = MeshPrsBuilder::CreateFreeNodes(theShape, theProps);
    if (isDrawable(aPoints))
    {
      // One aspect per group: the marker of the default style, with the
      // drawer's texture for colour-scale texels.
      Handle(Graphic3d_AspectMarker3d) aMarker = new Graphic3d_AspectMarker3d(*theDefStyle.freeNodesAspect);
      aMarker->SetTextureSet(aDrawerFill->TextureSet());
      aMarker->SetTextureMapOn(aDrawerFill->ToMapTexture());
      addGroup(thePrs, aMarker, aPoints);
    }
  }
  else
  {
    StdPrs_ShadedShape::AddWireframeForFreeElements(thePrs, theShape, theDrawer);
    StdPrs_ShadedShape::AddWireframeForFacesWithoutTriangles(thePrs, theShape, theDrawer);
  }
}

void CafShapePrs::addFaceBoundaries(Handle(Graphic3d_Group)& theEdgeGroup, const Handle(Prs3d_Presentation)& thePrs,
                                    int theMode, const TopoDS_Shape& theShape,
                                    const Handle(Prs3d_Drawer)& theDrawer) const
{
  const bool isMesh = dataSource != OcctPrsDataSource_Shape;
  const Handle(Graphic3d_ArrayOfSegments) anEdges =
    isMesh ? MeshPrsBuilder::CreateMeshEdges(theShape) : StdPrs_ShadedShape::FillFaceBoundaries(theShape, GeomAbs_C1);
  if (isDrawable(anEdges))
  {
    Handle(Graphic3d_AspectLine3d) aLine = new Graphic3d_AspectLine3d(*theDrawer->FaceBoundaryAspect()->Aspect());
    if (theMode == DisplayMode_WireframeHLR)
    {
      aLine->SetColor(Quantity_NOC_BLACK);
      aLine->SetWidth(1.0);
    }
    if (theEdgeGroup.IsNull())
    {
      theEdgeGroup = thePrs->NewGroup();
    }
    addArray(theEdgeGroup, aLine, anEdges);
  }
}

void CafShapePrs::checkNodalAttributes(int& theNbColors, int& theNbTexCoords, const TopoDS_Shape& theShape) const
{
  forEachFaceMesh(theShape,
                  [&](const TopoDS_Face&, const Handle(MeshData_Data)& theMesh)
                  {
                    if (theNbTexCoords == -1 && theMesh->HasTexCoords())
                    {
                      theNbTexCoords = 1;
                      return false;
                    }
                    if (theNbColors == -1 && theMesh->HasColors())
                    {
                      theNbColors = 1;
                      return false;
                    }
                    return true;
                  });
}

void CafShapePrs::UpdateClosed()
{
  const Handle(OcctDefaultStyle) aDefStyle = defaultStyle();
  if (dataSource != OcctPrsDataSource_Mesh || aDefStyle.IsNull())
  {
    return;
  }
  for (PrsMgr_Presentations::Iterator aPrsIt(Presentations()); aPrsIt.More(); aPrsIt.Next())
  {
    const Handle(PrsMgr_Presentation)& aPrs = aPrsIt.Value();
    if (aPrs->Mode() == DisplayMode_Wireframe || aPrs->Mode() == DisplayMode_MeshWireframe
        || aPrs->Mode() == DisplayMode_Shrink)
    {
      continue;
    }
    for (Graphic3d_SequenceOfGroup::Iterator aGroupIt(aPrs->Groups()); aGroupIt.More(); aGroupIt.Next())
    {
      if (!Handle(Graphic3d_AspectFillArea3d)::DownCast(aGroupIt.Value()->Aspects()).IsNull())
      {
        aGroupIt.Value()->SetClosed(aDefStyle->isClosed);
      }
    }
  }
}

void CafShapePrs::UpdateMaterial()
{
  for (AIS_DataMapOfShapeDrawer::Iterator anIter(myShapeColors); anIter.More(); anIter.Next())
  {
    Handle(CafShapeDrawer)::DownCast(anIter.Value())->Update();
  }
  SynchronizeAspects();
}

void CafShapePrs::UpdateTextureMap()
{
  for (AIS_DataMapOfShapeDrawer::Iterator anIter(myShapeColors); anIter.More(); anIter.Next())
  {
    Handle(CafShapeDrawer)::DownCast(anIter.Value())->Init();
  }
  SynchronizeAspects();
}
