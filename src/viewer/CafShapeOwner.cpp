#include "viewer/CafShapeOwner.h"

#include "mesh/MeshData_VolumeData.h"
#include "viewer/CafShapePrs.h"
#include "viewer/CafShapePrsWalk.h"
#include "viewer/OcctContext.h"

#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <PrsMgr_PresentationManager.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>

IMPLEMENT_STANDARD_RTTIEXT(CafShapeOwner, SelectMgr_EntityOwner)

CafShapeOwner::CafShapeOwner(const Handle(CafLabel)& theLabel, const TopoDS_Shape& theShape, int thePriority)
: SelectMgr_EntityOwner(thePriority),
  label(theLabel),
  hasMeshProperties(!theLabel.IsNull() && theLabel->Style.hasMeshProperties)
{
  if (theShape.IsNull())
  {
    return;
  }
  // Mirrored instances exist in real files: no check of the location's form.
  shape = theShape.Located(theLabel.IsNull() ? TopLoc_Location() : theLabel->Location, false);
  CafShapeStats aStats;
  Statistics(aStats);
  nbTriangles = aStats.NbTriangles;
  MeshData_Data::AddBoundingBox(box, shape);
}

CafShapeOwner::~CafShapeOwner() = default;

int CafShapeOwner::PriorityOf(TopAbs_ShapeEnum theType)
{
  switch (theType)
  {
  case TopAbs_SHELL:
    return 5;
  case TopAbs_FACE:
    return 6;
  case TopAbs_WIRE:
    return 7;
  case TopAbs_EDGE:
    return 8;
  case TopAbs_VERTEX:
    return 9;
  default:
    return 4;
  }
}

Handle(CafShapeOwner) CafShapeOwner::Create(const Handle(CafLabel)& theLabel, const TopoDS_Shape& theShape)
{
  if (theShape.IsNull())
  {
    return Handle(CafShapeOwner)();
  }
  return new CafShapeOwner(theLabel, theShape, PriorityOf(theShape.ShapeType()));
}

void CafShapeOwner::Statistics(CafShapeStats& theStats) const
{
  theStats = CafShapeStats();
  if (shape.IsNull())
  {
    return;
  }
  for (TopExp_Explorer aFaceIt(shape, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
  {
    TopLoc_Location aLoc;
    const Handle(Poly_Triangulation)& aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIt.Current()), aLoc);
    if (aTris.IsNull())
    {
      continue;
    }
    ++theStats.NbFaces;
    theStats.MaxDeflection = std::max(theStats.MaxDeflection, aTris->Deflection());
    if (const MeshData_VolumeData* aVolume = dynamic_cast<const MeshData_VolumeData*>(aTris.get()))
    {
      theStats.NbTriangles += 4 * aVolume->Tetrahedra.Length() + 6 * aVolume->Pyramids.Length()
                              + 8 * aVolume->Prisms.Length() + 12 * aVolume->Hexahedra.Length();
    }
    if (const MeshData_Data* aMesh = dynamic_cast<const MeshData_Data*>(aTris.get()))
    {
      int aNbTris = 0, aNbQuads = 0;
      aMesh->NbElements(aNbTris, aNbQuads);
      theStats.NbTriangles += aNbTris + 2 * aNbQuads;
    }
    else
    {
      theStats.NbTriangles += aTris->NbTriangles();
    }
  }
}

bool CafShapeOwner::requestHighlightUpdate()
{
  const Handle(CafShapePrs) aPrs = ShapePrsOf(*this);
  const Handle(OcctContext) aCtx =
    aPrs.IsNull() ? Handle(OcctContext)() : Handle(OcctContext)::DownCast(aPrs->GetContext());
  if (aCtx.IsNull())
  {
    return false;
  }
  aCtx->PendingUpdateAdd(aPrs, OcctUpdateFlags_UpdateHighlight);
  return true;
}

void CafShapeOwner::HilightWithColor(const Handle(PrsMgr_PresentationManager)& thePrsMgr,
                                     const Handle(Prs3d_Drawer)& theStyle, const Standard_Integer)
{
  if (thePrsMgr->IsImmediateModeOn())
  {
    hilightDynamic(thePrsMgr, theStyle);
    return;
  }
  if (!requestHighlightUpdate())
  {
    Message::SendFail("Internal Error within CafShapeOwner::HilightWithColor()!");
  }
}

void CafShapeOwner::Unhilight(const Handle(PrsMgr_PresentationManager)&, const Standard_Integer)
{
  if (!requestHighlightUpdate())
  {
    Message::SendFail("Internal Error within CafShapeOwner::Unhilight()!");
  }
}

void CafShapeOwner::hilightDynamic(const Handle(PrsMgr_PresentationManager)& thePrsMgr,
                                   const Handle(Prs3d_Drawer)& theStyle)
{
  const Handle(CafShapePrs) aPrs = ShapePrsOf(*this);
  if (aPrs.IsNull())
  {
    Message::SendFail("Internal Error within CafShapeOwner::HilightWithColor()!");
    return;
  }
  const Graphic3d_ZLayerId aLayer =
    theStyle->ZLayer() != Graphic3d_ZLayerId_UNKNOWN ? theStyle->ZLayer() : Graphic3d_ZLayerId_Top;
  int aMode = theStyle->DisplayMode();
  if (aMode < 0 || aMode > 7)
  {
    const AIS_InteractiveContext* aCtx = aPrs->InteractiveContext();
    aMode = aPrs->HasDisplayMode() ? aPrs->DisplayMode() : (aCtx != nullptr ? aCtx->DisplayMode() : 0);
  }

  const Handle(Prs3d_Presentation) aHover = aPrs->GetHilightPresentation(thePrsMgr);
  aHover->Clear();
  aHover->SetClipPlanes(aPrs->ClipPlanes());
  if (aHover->GetZLayer() != aLayer)
  {
    aHover->SetZLayer(aLayer);
  }
  aHover->SetTransformation(aPrs->TransformationGeom());
  aPrs->computeDynHighlighting(aHover, theStyle, *this, aMode);
  thePrsMgr->AddToImmediateList(aHover);
}
