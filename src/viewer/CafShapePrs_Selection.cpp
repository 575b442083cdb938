#include "viewer/CafShapePrs.h"

#include "mesh/MeshData_VolumeData.h"
#include "meshprs/MeshSensitive.h"
#include "viewer/CafShapeDrawer.h"
#include "viewer/CafShapeEmptySensitive.h"
#include "viewer/CafShapePrsTools.h"
#include "viewer/MeshAdaptorSensitive.h"
#include "viewer/OcctHighlightStyle.h"
#include "viewer/OcctShadedShape.h"

#include <AIS_InteractiveContext.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <Select3D_SensitiveTriangulation.hxx>
#include <SelectMgr_Selection.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <StdPrs_WFShape.hxx>
#include <StdSelect_BRepSelectionTool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

// Picking and highlighting of CafShapePrs: the sensitives of its owners, the
// selection highlight and the hover highlight.

using namespace CafShapePrsTools;

namespace
{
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
  void addMeshSensitives(const Handle(SelectMgr_Selection)& theSelection, const Handle(CafShapeOwner)& theOwner,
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
        theSelection->Add(
          new MeshAdaptorSensitive<MeshData_AdaptorVolumeData<MeshData_VolumeData::Pyramid>>(theOwner, aLocated, aLoc));
      }
      if (!aVolume->Prisms.IsEmpty())
      {
        theSelection->Add(
          new MeshAdaptorSensitive<MeshData_AdaptorVolumeData<MeshData_VolumeData::Prism>>(theOwner, aLocated, aLoc));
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

Handle(SelectMgr_EntityOwner) CafShapePrs::GlobalSelOwner() const { return Handle(SelectMgr_EntityOwner)(); }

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
      StdSelect_BRepSelectionTool::ComputeSensitive(
        anOwner->shape, anOwner, theSelection, StdPrs_ToolTriangulatedShape::GetDeflection(anOwner->shape, myDrawer),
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

  // Big sets build their hierarchy now rather than on the first pick; mesh
  // sets may leave it to MeshBvhQueue, after the model is first drawn.
  for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(theSelection->Entities()); anIter.More();
       anIter.Next())
  {
    const Handle(Select3D_SensitiveSet) aSet = Handle(Select3D_SensitiveSet)::DownCast(anIter.Value()->BaseSensitive());
    if (!aSet.IsNull() && aSet->Size() >= 100000)
    {
      aSet->BVH();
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
  for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(aSelection->Entities()); anIter.More();
       anIter.Next())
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

void CafShapePrs::HilightSelected(const Handle(PrsMgr_PresentationManager)& thePrsMgr, const SelectMgr_SequenceOfOwner&)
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
  const Handle(Prs3d_Drawer) aStyle =
    aCtx != nullptr ? aCtx->HighlightStyle(Prs3d_TypeOfHighlight_Selected) : Handle(Prs3d_Drawer)(myDrawer);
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
      OcctShadedShape::Add(aSelPrs, aSelected, withoutMeshing(aStyle));
      const Handle(Graphic3d_ArrayOfSegments) aBoundaries =
        StdPrs_ShadedShape::FillFaceBoundaries(aSelected, GeomAbs_C1);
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

void CafShapePrs::computeDynHighlighting(const Handle(Prs3d_Presentation)& thePrs, const Handle(Prs3d_Drawer)& theStyle,
                                         const CafShapeOwner& theOwner, int theMode)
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
      OcctShadedShape::Add(thePrs, theOwner.shape, withoutMeshing(theStyle));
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
