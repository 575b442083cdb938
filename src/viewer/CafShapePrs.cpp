#include "viewer/CafShapePrs.h"

#include "mesh/MeshData_VolumeData.h"
#include "meshprs/MeshSensitive.h"
#include "viewer/CafShapeDrawer.h"
#include "viewer/CafShapeEmptySensitive.h"
#include "viewer/MeshAdaptorSensitive.h"
#include "viewer/OcctHighlightStyle.h"

#include <AIS_InteractiveContext.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_AspectMarker3d.hxx>
#include <NCollection_DataMap.hxx>
#include <Prs3d_ArrowAspect.hxx>
#include <Prs3d_IsoAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <SelectMgr_Selection.hxx>
#include <Select3D_SensitiveTriangulation.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <StdPrs_WFShape.hxx>
#include <StdSelect_BRepSelectionTool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFPrs.hxx>
#include <XCAFPrs_IndexedDataMapOfShapeStyle.hxx>

#include <climits>

IMPLEMENT_STANDARD_RTTIEXT(CafShapePrs, AIS_ColoredShape)

namespace
{
  //! Style groups differ by texture too: two mesh faces of one material but
  //! different images must not share a drawer (the style's own hasher leaves
  //! the texture out).
  struct StyleGroupHasher
  {
    static int HashCode(const CafShapeStyle& theStyle, int theUpperBound)
    {
      const int aCode = CafShapeStyle::HashCode(theStyle, INT_MAX)
                      ^ TCollection_AsciiString::HashCode(theStyle.texturePath, INT_MAX);
      return ::HashCode(aCode & 0x7fffffff, theUpperBound);
    }
    static bool IsEqual(const CafShapeStyle& theA, const CafShapeStyle& theB)
    {
      return CafShapeStyle::IsEqual(theA, theB) && theA.texturePath.IsEqual(theB.texturePath);
    }
  };

  typedef NCollection_DataMap<CafShapeStyle, TopoDS_Compound, StyleGroupHasher> StyleGroupMap;

  bool isShown(const CafShapeOwner& theOwner)
  {
    return !theOwner.label.IsNull() && theOwner.label->Style.IsVisible();
  }

  Handle(Graphic3d_AspectLine3d) blackLine()
  {
    return new Graphic3d_AspectLine3d(Quantity_NOC_BLACK, Aspect_TOL_SOLID, 1.0);
  }

  //! A builder may size an array for nodes and then find no element to
  //! write (a mesh without elements): such an array draws nothing.
  bool isDrawable(const Handle(Graphic3d_ArrayOfPrimitives)& theArray)
  {
    return !theArray.IsNull() && theArray->VertexNumber() > 0;
  }

  //! Appends an array under its own aspect to a group that may already hold
  //! arrays of other drawers.
  void addArray(const Handle(Graphic3d_Group)& theGroup,
                const Handle(Graphic3d_Aspects)& theAspect,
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

  //! A new group drawing theArray with theAspect.
  void addGroup(const Handle(Prs3d_Presentation)& thePrs,
                const Handle(Graphic3d_Aspects)& theAspect,
                const Handle(Graphic3d_ArrayOfPrimitives)& theArray)
  {
    Handle(Graphic3d_Group) aGroup = thePrs->NewGroup();
    aGroup->SetGroupPrimitivesAspect(theAspect);
    aGroup->AddPrimitiveArray(theArray);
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

  //! theStyle for OCCT's shape algorithms that must never mesh: highlighting
  //! draws the document's triangulations as they are. A linked drawer shares
  //! the style's aspects.
  Handle(Prs3d_Drawer) withoutMeshing(const Handle(Prs3d_Drawer)& theStyle)
  {
    Handle(Prs3d_Drawer) aDrawer = new Prs3d_Drawer();
    aDrawer->Link(theStyle);
    aDrawer->SetAutoTriangulation(false);
    return aDrawer;
  }

  //! Picking sets of the meshes of one face.
  void addMeshSensitives(const Handle(SelectMgr_Selection)& theSelection,
                         const Handle(CafShapeOwner)& theOwner,
                         const TopoDS_Face& theFace)
  {
    TopLoc_Location aLoc;
    const Handle(Poly_Triangulation)& aTris = BRep_Tool::Triangulation(theFace, aLoc);
    if (aTris.IsNull())
    {
      return;
    }
    const Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(aTris);
    if (aMesh.IsNull())
    {
      if (aTris->NbTriangles() > 0)
      {
        theSelection->Add(new Select3D_SensitiveTriangulation(theOwner, aTris, aLoc, true));
      }
      return;
    }
    if (const MeshData_VolumeData* aVolume = dynamic_cast<const MeshData_VolumeData*>(aMesh.get()))
    {
      const MeshData_LocatedMesh aLocated(aVolume, aLoc.Transformation(), false);
      if (!aVolume->Tetrahedra.IsEmpty())
      {
        theSelection->Add(new MeshAdaptorSensitive<MeshData_AdaptorVolumeData<MeshData_VolumeData::Tetrahedron>>(
          theOwner, aLocated, aLoc));
      }
      if (!aVolume->Pyramids.IsEmpty())
      {
        theSelection->Add(new MeshAdaptorSensitive<MeshData_AdaptorVolumeData<MeshData_VolumeData::Pyramid>>(
          theOwner, aLocated, aLoc));
      }
      if (!aVolume->Prisms.IsEmpty())
      {
        theSelection->Add(new MeshAdaptorSensitive<MeshData_AdaptorVolumeData<MeshData_VolumeData::Prism>>(
          theOwner, aLocated, aLoc));
      }
      if (!aVolume->Hexahedra.IsEmpty())
      {
        theSelection->Add(new MeshAdaptorSensitive<MeshData_AdaptorVolumeData<MeshData_VolumeData::Hexahedron>>(
          theOwner, aLocated, aLoc));
      }
    }
    if (!aMesh->Elements.IsEmpty())
    {
      theSelection->Add(new MeshSensitive(theOwner, aMesh, aLoc));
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

Handle(SelectMgr_EntityOwner) CafShapePrs::GlobalSelOwner() const
{
  return Handle(SelectMgr_EntityOwner)();
}

Handle(OcctDefaultStyle) CafShapePrs::defaultStyle() const
{
  return OcctDefaultStyle::FromChain(myDrawer);
}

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

bool CafShapePrs::toHilightSelected() const
{
  const AIS_InteractiveContext* aCtx = InteractiveContext();
  if (aCtx == nullptr)
  {
    return false;
  }
  const Handle(OcctHighlightStyle) aSelStyle =
    Handle(OcctHighlightStyle)::DownCast(aCtx->HighlightStyle(Prs3d_TypeOfHighlight_Selected));
  if (aSelStyle.IsNull())
  {
    return false;
  }
  const int anObjMode = HasDisplayMode() ? DisplayMode() : aCtx->DisplayMode();
  const int aSelMode = aSelStyle->DisplayMode() != -1 ? aSelStyle->DisplayMode() : anObjMode;
  return aSelMode != DisplayMode_Wireframe || anObjMode == DisplayMode_Wireframe;
}

void CafShapePrs::dispatchStyles()
{
  SetShape(TopoDS_Shape());
  myShapeColors.Clear();
  const bool toHilight = toHilightSelected();

  BRep_Builder aBuilder;
  TopoDS_Compound aCompound;
  aBuilder.MakeCompound(aCompound);
  StyleGroupMap aGroups;
  const auto addToGroup = [&](const CafShapeStyle& theStyle, const TopoDS_Shape& theShape)
  {
    TopoDS_Compound* aGroup = aGroups.ChangeSeek(theStyle);
    if (aGroup == nullptr)
    {
      TopoDS_Compound aNew;
      aBuilder.MakeCompound(aNew);
      aGroup = aGroups.Bound(theStyle, aNew);
    }
    aBuilder.Add(*aGroup, theShape);
  };

  bool hasContribution = false;
  for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anIter(owners); anIter.More(); anIter.Next())
  {
    const Handle(CafShapeOwner)& anOwner = anIter.Value();
    anOwner->isShownAtDispatch = isShown(*anOwner);
    TopoDS_Shape aShape;
    if (!anOwner->isShownAtDispatch
     || anOwner->label->Label.IsNull() // XCAF raises on a null label
     || !XCAFDoc_ShapeTool::GetShape(anOwner->label->Label, aShape)
     || aShape.IsNull())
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
      for (TopExp_Explorer aFaceIt(aShape, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
      {
        TopLoc_Location aLoc;
        const Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(
          BRep_Tool::Triangulation(TopoDS::Face(aFaceIt.Current()), aLoc));
        if (aMesh.IsNull())
        {
          continue;
        }
        // Readers leave the free-node set to be computed; without it a point
        // cloud (all nodes free) would draw nothing. Cheap once computed.
        aMesh->InitFreeNodes();
        const MeshData_Material& aMat = aMesh->Material;
        if (aMat.MaterialAspect.Name() == Graphic3d_NameOfMaterial_DEFAULT && aMat.TexturePath.IsEmpty())
        {
          continue;
        }
        if (aMat.MaterialAspect.IsEqual(aLabelStyle.material) && aMat.TexturePath.IsEqual(aLabelStyle.texturePath))
        {
          continue;
        }
        aSettings.RemoveKey(aFaceIt.Current());
        CafShapeStyle aFaceStyle = aLabelStyle;
        const Quantity_Color& aDiffuse = aMat.MaterialAspect.DiffuseColor();
        aFaceStyle.SetColorSurf(Quantity_ColorRGBA(aDiffuse, 1.0f - aMat.MaterialAspect.Transparency()));
        aFaceStyle.SetColorCurv(aDiffuse);
        aFaceStyle.material = aMat.MaterialAspect;
        aFaceStyle.texturePath = aMat.TexturePath;
        addToGroup(aFaceStyle, aFaceIt.Current().Moved(aPlace, false));
      }
    }

    bool isWholeShapeStyled = false;
    for (XCAFPrs_IndexedDataMapOfShapeStyle::Iterator aStyleIt(aSettings); aStyleIt.More(); aStyleIt.Next())
    {
      CafShapeStyle aSubStyle = aLabelStyle;
      static_cast<XCAFPrs_Style&>(aSubStyle) = aStyleIt.Value();
      if (!aSubStyle.IsSetColorCurv())
      {
        aSubStyle.SetColorCurv(aLabelStyle.GetColorCurv());
      }
      if (!aSubStyle.IsSetColorSurf())
      {
        aSubStyle.SetColorSurf(aLabelStyle.GetColorSurfRGBA());
      }
      const TopoDS_Shape aSubPlaced = aStyleIt.Key().Moved(aPlace, false);
      addToGroup(aSubStyle, aSubPlaced);
      isWholeShapeStyled = isWholeShapeStyled || aSubPlaced.IsEqual(aLocated);
    }
    if (!isWholeShapeStyled)
    {
      addToGroup(aLabelStyle, aLocated);
    }
  }

  if (!hasContribution)
  {
    return;
  }
  SetShape(aCompound);
  for (StyleGroupMap::Iterator aGroupIt(aGroups); aGroupIt.More(); aGroupIt.Next())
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

void CafShapePrs::Compute(const Handle(PrsMgr_PresentationManager)&,
                          const Handle(Prs3d_Presentation)& thePrs,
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
  MeshPrsBuilder::PrsProperties aProps;
  if (aVectors.IsNull())
  {
    aProps.Property = Handle(MeshData_ScalarProperty)::DownCast(aDefStyle->colorScaleProperty);
  }
  aProps.NbColors = 128;
  aProps.ShrinkFactor = theMode == DisplayMode_Shrink ? 0.8f : -1.0f;
  aProps.IsSmooth = theMode != DisplayMode_Shading && theMode != DisplayMode_Shrink;
  aProps.ToUseNodalColors = false;
  aProps.ToUseNodalTexCoords = false;

  AIS_DataMapOfShapeDrawer aSubDrawers;
  fillSubshapeDrawerMap(aSubDrawers);
  Handle(AIS_ColoredDrawer) aBaseDrawer;
  myShapeColors.Find(myshape, aBaseDrawer);
  const bool toSplitClosed = theMode == DisplayMode_Shading || theMode == DisplayMode_SmoothShading
                          || theMode == DisplayMode_EdgeShading || theMode == DisplayMode_WireframeHLR;
  DataMapOfDrawerCompd anOpened[(size_t)TopAbs_SHAPE];
  DataMapOfDrawerCompd aClosed;
  dispatchColors(aBaseDrawer, myshape, aSubDrawers, TopAbs_COMPOUND, false,
                 anOpened, toSplitClosed ? aClosed : anOpened[TopAbs_FACE]);

  const bool isMesh = dataSource != OcctPrsDataSource_Shape;
  Handle(Graphic3d_Group) anOpenGroup, aClosedGroup, aVolumeGroup, anEdgeGroup;
  const auto drawCompound = [&](const Handle(AIS_ColoredDrawer)& theCustom, const TopoDS_Compound& theShapes,
                                int theType, bool isClosedSolids)
  {
    if (!theCustom.IsNull() && theCustom->IsHidden())
    {
      return;
    }
    const Handle(Prs3d_Drawer) aDrawer = !theCustom.IsNull() ? Handle(Prs3d_Drawer)(theCustom) : myDrawer;
    if (theMode >= DisplayMode_Shading && theMode <= DisplayMode_WireframeHLR && theType <= TopAbs_FACE)
    {
      computeShadedPrs(isClosedSolids ? aClosedGroup : anOpenGroup, aVolumeGroup, anEdgeGroup, aProps,
                       thePrs, theMode, theShapes, aDrawer, isClosedSolids, *aDefStyle);
    }
    else if (theMode == DisplayMode_MeshWireframe)
    {
      const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(theShapes);
      if (isDrawable(anEdges))
      {
        addGroup(thePrs, aDrawer->UIsoAspect()->Aspect(), anEdges);
      }
    }
    else if (isMesh)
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
      StdPrs_WFShape::Add(thePrs, theShapes, aDrawer);
      blackenGroups(thePrs, aFirstNew);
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
    Handle(Graphic3d_ArrayOfSegments) aSegments;
    Handle(Graphic3d_ArrayOfTriangles) aHeads;
    MeshPrsBuilder::CreateVec3Field(aSegments, aHeads, myshape, aVectors);
    if (isDrawable(aSegments))
    {
      addGroup(thePrs, myDrawer->ArrowAspect()->Aspect(), aSegments);
    }
    if (isDrawable(aHeads))
    {
      addGroup(thePrs, myDrawer->ShadingAspect()->Aspect(), aHeads);
    }
  }
}

void CafShapePrs::computeShadedPrs(Handle(Graphic3d_Group)& theOpenOrClosedGroup,
                                   Handle(Graphic3d_Group)& theVolumeGroup,
                                   Handle(Graphic3d_Group)& theEdgeGroup,
                                   MeshPrsBuilder::PrsProperties& theProps,
                                   const Handle(Prs3d_Presentation)& thePrs,
                                   int theMode,
                                   const TopoDS_Shape& theShape,
                                   const Handle(Prs3d_Drawer)& theDrawer,
                                   bool theIsClosed,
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
    aTriangles = StdPrs_ShadedShape::FillTriangles(theShape);
  }

  const auto openOrClosedGroup = [&]() -> const Handle(Graphic3d_Group)&
  {
    if (theOpenOrClosedGroup.IsNull())
    {
      theOpenOrClosedGroup = thePrs->NewGroup();
      theOpenOrClosedGroup->SetClosed(theIsClosed
        || (dataSource == OcctPrsDataSource_Mesh && theDefStyle.isClosed && theMode != DisplayMode_Shrink));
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
    const Handle(Graphic3d_ArrayOfSegments) anEdges = isMesh
      ? MeshPrsBuilder::CreateMeshEdges(theShape)
      : StdPrs_ShadedShape::FillFaceBoundaries(theShape, GeomAbs_C1);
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

  if (isMesh && theDefStyle.toDrawMeshEdges(nbTriangles, theDefStyle.meshEdgesLimit))
  {
    const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(theShape);
    if (isDrawable(anEdges))
    {
      addGroup(thePrs, new Graphic3d_AspectLine3d(Quantity_NOC_YELLOW, Aspect_TOL_SOLID, 1.0), anEdges);
    }
  }
}

void CafShapePrs::checkNodalAttributes(int& theNbColors, int& theNbTexCoords, const TopoDS_Shape& theShape) const
{
  for (TopExp_Explorer aFaceIt(theShape, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
  {
    TopLoc_Location aLoc;
    const Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(
      BRep_Tool::Triangulation(TopoDS::Face(aFaceIt.Current()), aLoc));
    if (aMesh.IsNull())
    {
      continue;
    }
    if (theNbTexCoords == -1 && aMesh->HasTexCoords())
    {
      theNbTexCoords = 1;
      return;
    }
    if (theNbColors == -1 && aMesh->HasColors())
    {
      theNbColors = 1;
      return;
    }
  }
}

void CafShapePrs::ComputeSelection(const Handle(SelectMgr_Selection)& theSelection, const Standard_Integer theMode)
{
  if (theMode != CafSelMode_Owner && theMode != CafSelMode_Geometry)
  {
    AIS_Shape::ComputeSelection(theSelection, theMode);
    return;
  }
  for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anIter(owners); anIter.More(); anIter.Next())
  {
    const Handle(CafShapeOwner)& anOwner = anIter.Value();
    if (anOwner->shape.IsNull())
    {
      continue;
    }
    if (theMode == CafSelMode_Owner)
    {
      theSelection->Add(new CafShapeEmptySensitive(anOwner));
    }
    else if (dataSource == OcctPrsDataSource_Shape)
    {
      StdSelect_BRepSelectionTool::ComputeSensitive(anOwner->shape, anOwner, theSelection,
                                                    StdPrs_ToolTriangulatedShape::GetDeflection(anOwner->shape, myDrawer),
                                                    myDrawer->DeviationAngle(), 9, 500.0, false);
    }
    else
    {
      for (TopExp_Explorer aFaceIt(anOwner->shape, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
      {
        addMeshSensitives(theSelection, anOwner, TopoDS::Face(aFaceIt.Current()));
      }
    }
  }

  // Big sets build their hierarchy now rather than on the first pick.
  for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(theSelection->Entities());
       anIter.More(); anIter.Next())
  {
    const Handle(Select3D_SensitiveSet) aSet = Handle(Select3D_SensitiveSet)::DownCast(anIter.Value()->BaseSensitive());
    if (!aSet.IsNull() && aSet->Size() >= 100000)
    {
      aSet->BVH();
    }
  }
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

void CafShapePrs::UpdateEntitySelectability()
{
  const Handle(SelectMgr_Selection)& aSelection = Selection(GlobalSelectionMode());
  if (aSelection.IsNull())
  {
    return;
  }
  for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(aSelection->Entities());
       anIter.More(); anIter.Next())
  {
    const Handle(SelectMgr_SensitiveEntity)& anEntity = anIter.Value();
    const Handle(CafShapeOwner) anOwner = Handle(CafShapeOwner)::DownCast(anEntity->BaseSensitive()->OwnerId());
    if (anOwner.IsNull())
    {
      continue;
    }
    if (isShown(*anOwner))
    {
      anEntity->SetActiveForSelection();
    }
    else
    {
      anEntity->ResetSelectionActiveStatus();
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

void CafShapePrs::HilightSelected(const Handle(PrsMgr_PresentationManager)& thePrsMgr,
                                  const SelectMgr_SequenceOfOwner&)
{
  bool isChanged = false;
  for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anIter(owners); anIter.More(); anIter.Next())
  {
    CafShapeOwner& anOwner = *anIter.Value();
    const bool isSelected = anOwner.IsSelected();
    if (isSelected != anOwner.isSelectionDrawn)
    {
      isChanged = isChanged || isShown(anOwner) || anOwner.isSelectionDrawn;
      anOwner.isSelectionDrawn = isSelected;
    }
  }

  const Handle(Prs3d_Presentation) aSelPrs = GetSelectPresentation(thePrsMgr);
  const AIS_InteractiveContext* aCtx = InteractiveContext();
  const Handle(Prs3d_Drawer) aStyle = aCtx != nullptr ? aCtx->HighlightStyle(Prs3d_TypeOfHighlight_Selected)
                                                      : Handle(Prs3d_Drawer)(myDrawer);
  aSelPrs->SetMutable(true);
  aSelPrs->SetClipPlanes(myClipPlanes);
  aSelPrs->SetZLayer(aStyle->ZLayer() != Graphic3d_ZLayerId_UNKNOWN ? aStyle->ZLayer() : ZLayer());
  aSelPrs->SetTransformation(TransformationGeom());

  if (isChanged || aSelPrs->NumberOfGroups() == 0)
  {
    aSelPrs->Clear();
    BRep_Builder aBuilder;
    TopoDS_Compound aSelected;
    aBuilder.MakeCompound(aSelected);
    for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anIter(owners); anIter.More(); anIter.Next())
    {
      const CafShapeOwner& anOwner = *anIter.Value();
      if (!anOwner.shape.IsNull() && isShown(anOwner) && anOwner.IsSelected())
      {
        aBuilder.Add(aSelected, anOwner.shape);
      }
    }
    if (dataSource != OcctPrsDataSource_Shape)
    {
      MeshPrsBuilder::PrsProperties aProps;
      aProps.NbColors = 0;
      aProps.ShrinkFactor = 1.0f;
      aProps.IsSmooth = true;
      const Handle(Graphic3d_AspectFillArea3d)& aFill = aStyle->ShadingAspect()->Aspect();
      const Handle(Graphic3d_ArrayOfTriangles) aTriangles = MeshPrsBuilder::CreateShadedMesh(aSelected, aProps);
      if (isDrawable(aTriangles))
      {
        addGroup(aSelPrs, aFill, aTriangles);
      }
      // A volume mesh without surface elements would show no highlight otherwise.
      if (dataSource == OcctPrsDataSource_VolumeMesh)
      {
        const Handle(Graphic3d_ArrayOfTriangles) aVolume = MeshPrsBuilder::CreateShadedVolumeMesh(aSelected, aProps);
        if (isDrawable(aVolume))
        {
          addGroup(aSelPrs, aFill, aVolume);
        }
      }
      const Handle(Graphic3d_ArrayOfSegments) aBoundaries = MeshPrsBuilder::CreateFaceBoundaries(aSelected);
      if (isDrawable(aBoundaries))
      {
        addGroup(aSelPrs, aStyle->LineAspect()->Aspect(), aBoundaries);
      }
    }
    else
    {
      StdPrs_ShadedShape::Add(aSelPrs, aSelected, withoutMeshing(aStyle), StdPrs_Volume_Autodetection);
      const Handle(Graphic3d_ArrayOfSegments) aBoundaries = StdPrs_ShadedShape::FillFaceBoundaries(aSelected, GeomAbs_C1);
      if (isDrawable(aBoundaries))
      {
        addGroup(aSelPrs, aStyle->LineAspect()->Aspect(), aBoundaries);
      }
    }
  }

  if (aSelPrs->NumberOfGroups() > 0)
  {
    aSelPrs->Display();
  }
  else
  {
    aSelPrs->Erase();
  }
}

void CafShapePrs::ClearSelected()
{
  AIS_ColoredShape::ClearSelected();
  bool isChanged = false;
  for (AIS_DataMapOfShapeDrawer::Iterator anIter(myShapeColors); anIter.More(); anIter.Next())
  {
    const Handle(CafShapeDrawer) aDrawer = Handle(CafShapeDrawer)::DownCast(anIter.Value());
    if (!aDrawer.IsNull() && aDrawer->isDrawnSelected)
    {
      aDrawer->isDrawnSelected = false;
      aDrawer->Update();
      isChanged = true;
    }
  }
  if (isChanged)
  {
    SynchronizeAspects();
  }
}

void CafShapePrs::SetContext(const Handle(AIS_InteractiveContext)& theCtx)
{
  if (theCtx.IsNull())
  {
    for (const Handle(Prs3d_Presentation)& aPrs : {mySelectionPrs, myHilightPrs})
    {
      if (aPrs.IsNull())
      {
        continue;
      }
      if (aPrs->NumberOfGroups() > 0)
      {
        aPrs->Clear();
      }
      aPrs->Erase();
    }
  }
  AIS_ColoredShape::SetContext(theCtx);
}

void CafShapePrs::computeDynHighlighting(const Handle(Prs3d_Presentation)& thePrs,
                                         const Handle(Prs3d_Drawer)& theStyle,
                                         const CafShapeOwner& theOwner,
                                         int theMode)
{
  if (dynHilightDrawer.IsNull())
  {
    // A shallow copy of the first hover style: it shares the style's line
    // aspects (one object for lines, wires and boundaries in a highlight style).
    dynHilightDrawer = new Prs3d_Drawer(*theStyle);
    dynHilightDrawer->LineAspect()->SetWidth(1.0);
    dynHilightDrawer->SetAutoTriangulation(false);
  }
  if (theOwner.shape.IsNull())
  {
    return;
  }

  const bool isMesh = dataSource != OcctPrsDataSource_Shape;
  if (theMode >= DisplayMode_Shading && theMode <= DisplayMode_WireframeHLR
   && theOwner.shape.ShapeType() <= TopAbs_FACE)
  {
    if (!isMesh && theMode != DisplayMode_Shrink)
    {
      StdPrs_ShadedShape::Add(thePrs, theOwner.shape, withoutMeshing(theStyle), StdPrs_Volume_Autodetection);
      return;
    }
    MeshPrsBuilder::PrsProperties aProps;
    aProps.ShrinkFactor = theMode == DisplayMode_Shrink ? 0.8f : -1.0f;
    aProps.IsSmooth = true;
    const Handle(Graphic3d_AspectFillArea3d)& aFill = theStyle->ShadingAspect()->Aspect();
    const Handle(Graphic3d_ArrayOfTriangles) aTriangles = MeshPrsBuilder::CreateShadedMesh(theOwner.shape, aProps);
    if (isDrawable(aTriangles))
    {
      addGroup(thePrs, aFill, aTriangles);
    }
    if (dataSource == OcctPrsDataSource_VolumeMesh)
    {
      const Handle(Graphic3d_ArrayOfTriangles) aVolume = MeshPrsBuilder::CreateShadedVolumeMesh(theOwner.shape, aProps);
      if (isDrawable(aVolume))
      {
        addGroup(thePrs, aFill, aVolume);
      }
    }
    return;
  }

  if (theMode == DisplayMode_MeshWireframe || isMesh)
  {
    const Handle(Graphic3d_ArrayOfSegments) anEdges = MeshPrsBuilder::CreateMeshEdges(theOwner.shape);
    if (isDrawable(anEdges))
    {
      addGroup(thePrs, dynHilightDrawer->LineAspect()->Aspect(), anEdges);
    }
  }
  else
  {
    StdPrs_WFShape::Add(thePrs, theOwner.shape, dynHilightDrawer);
  }
}
