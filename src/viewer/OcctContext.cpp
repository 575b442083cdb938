#include "viewer/OcctContext.h"
#include "viewer/CafShapePrsWalk.h"

#include "document/CadDocument.h"
#include "meshprs/MemoryHeadroom.h"
#include "meshprs/OutOfMemoryError.h"

#include <AIS_ConnectedInteractive.hxx>
#include <AIS_Selection.hxx>
#include <Graphic3d_CView.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <SelectMgr_SequenceOfOwner.hxx>
#include <Standard_ProgramError.hxx>
#include <StdSelect_ViewerSelector3d.hxx>

#include <algorithm>
#include <cmath>
#include <exception>

IMPLEMENT_STANDARD_RTTIEXT(OcctContext, AIS_InteractiveContext)

namespace
{
  bool isShown(const CafShapeOwner& theOwner) { return !theOwner.label.IsNull() && theOwner.label->Style.IsVisible(); }
}

OcctContext::OcctContext(const Handle(V3d_Viewer)& theViewer, const Handle(Prs3d_Drawer)& theDefaultDrawer)
: AIS_InteractiveContext(theViewer),
  myIsTopLayerImmediate(theViewer->ZLayerSettings(Graphic3d_ZLayerId_Top).IsImmediate())
{
  SetDefaultDrawer(theDefaultDrawer);
}

OcctContext::~OcctContext() = default;

void OcctContext::PendingUpdateAdd(const Handle(AIS_InteractiveObject)& theObject, int theFlags)
{
  if (theObject.IsNull())
  {
    return;
  }
  // Owners add entries from inside Display/Erase/Remove during a pass: OR in
  // place, never rebind an existing key.
  if (int* aFlags = myPendingUpdates.ChangeSeek(theObject))
  {
    *aFlags |= theFlags;
  }
  else
  {
    myPendingUpdates.Bind(theObject, theFlags);
  }
}

void OcctContext::PendingUpdatePerform()
{
  const Handle(OcctContext) aKeepAlive(this);
  const SelectMgr_SequenceOfOwner anEmptyOwners;
  // The pass runs on a table of its own: entries added meanwhile go to the
  // member and wait for the next pass.
  PendingMap aTable;
  aTable.Exchange(myPendingUpdates);
  BuiltList aBuilt;
  for (PendingMap::Iterator anIter(aTable); anIter.More(); anIter.Next())
  {
    // One object that memory does not suffice for is left out; the others
    // are still shown, and the user is told which one is missing.
    const size_t aBytesBefore = MemoryHeadroom::BuiltOnThisThread();
    try
    {
      pendingUpdateOne(anIter.Key(), anIter.Value(), anEmptyOwners);
    }
    catch (...)
    {
      if (!OutOfMemoryError::Is(std::current_exception()))
      {
        throw;
      }
      dropUnbuilt(anIter.Key());
      continue;
    }
    const size_t aBytes = MemoryHeadroom::BuiltOnThisThread() - aBytesBefore;
    if (aBytes > 0)
    {
      aBuilt.emplace_back(anIter.Key(), aBytes);
    }
  }
  keepDriverRoom(aBuilt);
}

void OcctContext::keepDriverRoom(BuiltList& theBuilt)
{
  // Each array was checked alone when it was made; the driver copies them
  // all at the next frame and still needs its own working room after that.
  size_t aPending = 0;
  for (const auto& anEntry : theBuilt)
  {
    aPending += anEntry.second;
  }
  if (aPending == 0 || MemoryHeadroom::IsAvailable(aPending + MemoryHeadroom::THE_DRIVER_RESERVE))
  {
    return;
  }
  // The biggest go first: the fewest parts are missing from the scene.
  std::stable_sort(theBuilt.begin(), theBuilt.end(),
                   [](const auto& theA, const auto& theB) { return theA.second > theB.second; });
  for (const auto& anEntry : theBuilt)
  {
    dropUnbuilt(anEntry.first);
    aPending -= anEntry.second;
    if (aPending == 0 || MemoryHeadroom::IsAvailable(aPending + MemoryHeadroom::THE_DRIVER_RESERVE))
    {
      return;
    }
  }
}

void OcctContext::pendingUpdateOne(const Handle(AIS_InteractiveObject)& theObject, const int theFlags,
                                   const SelectMgr_SequenceOfOwner& theEmptyOwners)
{
  const Handle(CafShapePrs) aShapePrs = AsShapePrs(theObject);

  if ((theFlags & OcctUpdateFlags_GroupVisibility) != 0 && !aShapePrs.IsNull() && myObjects.IsBound(theObject))
  {
    int aNbShown = 0;
    bool isChanged = false;
    for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anOwnerIt(aShapePrs->Owners()); anOwnerIt.More();
         anOwnerIt.Next())
    {
      const bool isOwnerShown = isShown(*anOwnerIt.Value());
      aNbShown += isOwnerShown ? 1 : 0;
      isChanged = isChanged || isOwnerShown != anOwnerIt.Value()->isShownAtDispatch;
    }
    if (aNbShown == 0)
    {
      Erase(aShapePrs, false);
    }
    else if (isChanged)
    {
      aShapePrs->SetToDispatchStyles();
      aShapePrs->SetToUpdate();
      Display(aShapePrs, false);
      aShapePrs->UpdateEntitySelectability();
      MainSelector()->RebuildObjectsTree(false);
    }
    else if (aShapePrs->DisplayStatus() != PrsMgr_DisplayStatus_Displayed)
    {
      Display(aShapePrs, false);
      aShapePrs->UpdateEntitySelectability();
    }
  }

  if ((theFlags & OcctUpdateFlags_Display) != 0)
  {
    Display(theObject, false);
    if (!aShapePrs.IsNull())
    {
      aShapePrs->UpdateEntitySelectability();
    }
  }
  else
  {
    if ((theFlags & OcctUpdateFlags_RecomputePrs) != 0)
    {
      RecomputePrsOnly(theObject, false, false);
    }
    if ((theFlags & OcctUpdateFlags_RecomputeSelection) != 0)
    {
      RecomputeSelectionOnly(theObject);
      // A recomputed selection is active as a whole: hidden parts would
      // become pickable again.
      if (!aShapePrs.IsNull())
      {
        aShapePrs->UpdateEntitySelectability();
      }
    }
  }

  if ((theFlags & OcctUpdateFlags_UpdateHighlight) != 0)
  {
    theObject->HilightSelected(myMainPM, theEmptyOwners);
  }
}

void OcctContext::dropUnbuilt(const Handle(AIS_InteractiveObject)& theObject)
{
  // Told first: removing the object gives its memory back, telling needs some.
  try
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString("Not enough memory to display ") + DisplayName(theObject),
                                      Message_Fail);
  }
  catch (...)
  {
    // the object still goes
  }
  try
  {
    myPendingUpdates.UnBind(theObject);
    // What was built of it goes with it: half a presentation must not reach
    // the graphic driver, and its memory is what the rest of the scene needs.
    if (myObjects.IsBound(theObject))
    {
      Remove(theObject, false);
    }
  }
  catch (...)
  {
    // not even that much memory: the next pass finds the object again
  }
}

TCollection_AsciiString OcctContext::DisplayName(const Handle(AIS_InteractiveObject)& theObject)
{
  const Handle(CafShapePrs) aShapePrs = ShapePrsShownBy(theObject);
  if (aShapePrs.IsNull())
  {
    return "a part of the scene";
  }
  // The parts as the assembly tree names them; a long list would bury the message.
  constexpr int THE_MAX_NAMED = 3;
  TCollection_AsciiString aNames;
  int aNbNamed = 0;
  int aNbParts = 0;
  for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anOwnerIt(aShapePrs->Owners()); anOwnerIt.More();
       anOwnerIt.Next(), ++aNbParts)
  {
    const Handle(CafLabel)& aLabel = anOwnerIt.Value()->label;
    const TCollection_AsciiString aName =
      aLabel.IsNull() ? TCollection_AsciiString() : CadDocument::ReadNameAttribute(aLabel->Label);
    if (aNbNamed < THE_MAX_NAMED && !aName.IsEmpty())
    {
      aNames += TCollection_AsciiString(aNbNamed > 0 ? ", " : "") + aName;
      ++aNbNamed;
    }
  }
  if (aNbNamed == 0)
  {
    return aNbParts == 1 ? TCollection_AsciiString("a part") : TCollection_AsciiString(aNbParts) + " parts";
  }
  if (aNbParts > aNbNamed)
  {
    aNames += TCollection_AsciiString(" and ") + (aNbParts - aNbNamed) + " more";
  }
  return aNames;
}

void OcctContext::EntityDisplay(const Handle(SelectMgr_EntityOwner)& theOwner)
{
  const Handle(CafShapeOwner) anOwner = Handle(CafShapeOwner)::DownCast(theOwner);
  if (!anOwner.IsNull())
  {
    entityDisplay(anOwner);
  }
}

void OcctContext::EntityRemove(const Handle(SelectMgr_EntityOwner)& theOwner)
{
  const Handle(CafShapeOwner) anOwner = Handle(CafShapeOwner)::DownCast(theOwner);
  if (anOwner.IsNull() || !anOwner->HasSelectable())
  {
    return;
  }
  if (ShapePrsOf(anOwner).IsNull())
  {
    // Reported by entityRemove; nothing may change before.
    entityRemove(anOwner);
    return;
  }
  if (anOwner->IsSelected())
  {
    AddOrRemoveSelected(anOwner, false);
  }
  entityRemove(anOwner);
}

void OcctContext::SetEntityVisibility(const Handle(SelectMgr_EntityOwner)& theOwner, bool theIsVisible)
{
  const Handle(CafShapeOwner) anOwner = Handle(CafShapeOwner)::DownCast(theOwner);
  if (!anOwner.IsNull())
  {
    setEntityVisibility(anOwner, theIsVisible);
  }
}

bool OcctContext::isSameStyleKey(const CafShapeOwner& theOwner, const CafShapePrs& thePrs)
{
  if (theOwner.label.IsNull())
  {
    return false;
  }
  const CafShapeStyle& anOwnerStyle = theOwner.label->Style;
  const CafShapeStyle& aPrsStyle = thePrs.PrsStyle();
  return anOwnerStyle.GetColorSurf().IsEqual(aPrsStyle.GetColorSurf())
         && std::abs(anOwnerStyle.GetColorSurfRGBA().Alpha() - aPrsStyle.GetColorSurfRGBA().Alpha())
              <= Quantity_Color::Epsilon()
         && anOwnerStyle.GetColorCurv().IsEqual(aPrsStyle.GetColorCurv())
         && theOwner.label->DataSource == thePrs.DataSource() && theOwner.IsMutable() == bool(thePrs.IsMutable())
         && anOwnerStyle.material.Name() == aPrsStyle.material.Name()
         && anOwnerStyle.material.IsEqual(aPrsStyle.material);
}

void OcctContext::entityDisplay(const Handle(CafShapeOwner)& theOwner)
{
  if (theOwner->label.IsNull())
  {
    return;
  }
  const bool wasSelected = theOwner->IsSelected();
  if (theOwner->HasSelectable())
  {
    const Handle(CafShapePrs) aCurrent = ShapePrsOf(theOwner);
    if (!aCurrent.IsNull() && isSameStyleKey(*theOwner, *aCurrent))
    {
      return;
    }
    EntityRemove(theOwner);
  }

  Handle(CafShapePrs) aPrs =
    new CafShapePrs(theOwner->label->Style, theOwner->label->DataSource, CafShapePrs::CafSelMode_Geometry);
  if (theOwner->IsMutable())
  {
    aPrs->SetMutable(true);
  }
  aPrs->AddEntity(theOwner);
  setContextToObject(aPrs);

  int aDispMode = 0, aHiMode = -1, aSelMode = -1;
  GetDefModes(aPrs, aDispMode, aHiMode, aSelMode);
  setObjectStatus(aPrs, PrsMgr_DisplayStatus_Erased, aDispMode, aSelMode);
  PendingUpdateAdd(aPrs, OcctUpdateFlags_Display);
  if (wasSelected)
  {
    SetSelectedState(theOwner, true);
  }
}

void OcctContext::entityRemove(const Handle(CafShapeOwner)& theOwner)
{
  if (theOwner.IsNull() || !theOwner->HasSelectable())
  {
    return;
  }
  const Handle(CafShapePrs) aPrs = ShapePrsOf(theOwner);
  if (aPrs.IsNull())
  {
    Message::SendFail("Internal error! Wrong selectable within OcctContext::entityRemove()");
    return;
  }
  if (!aPrs->RemoveEntity(theOwner))
  {
    return;
  }
  if (aPrs->Owners().Length() != 0)
  {
    PendingUpdateAdd(aPrs, OcctUpdateFlags_RecomputePrs | OcctUpdateFlags_UpdateHighlight
                             | OcctUpdateFlags_RecomputeSelection);
  }
  else
  {
    PendingUpdateRemove(aPrs);
    Remove(aPrs, false);
  }
}

void OcctContext::setEntityVisibility(const Handle(CafShapeOwner)& theOwner, bool theIsVisible)
{
  if (theOwner->label.IsNull() || theOwner->label->Style.IsVisible() == theIsVisible)
  {
    return;
  }
  theOwner->label->Style.SetVisibility(theIsVisible);
  const Handle(CafShapePrs) aPrs = ShapePrsOf(theOwner);
  if (!aPrs.IsNull())
  {
    PendingUpdateAdd(aPrs, OcctUpdateFlags_GroupVisibility);
  }
}

bool OcctContext::SetSelectedState(const Handle(SelectMgr_EntityOwner)& theOwner, bool theIsSelected)
{
  if (theOwner.IsNull() || !theOwner->HasSelectable())
  {
    return false;
  }
  if (mySelection->IsSelected(theOwner) == theIsSelected)
  {
    return false;
  }
  if (theOwner->IsAutoHilight())
  {
    AddOrRemoveSelected(theOwner, false);
    return true;
  }
  if (theIsSelected)
  {
    const AIS_SelectStatus aStatus = mySelection->AddSelect(theOwner);
    theOwner->SetSelected(true);
    return aStatus == AIS_SS_Added;
  }
  const AIS_SelectStatus aStatus = mySelection->Select(theOwner);
  theOwner->SetSelected(false);
  return aStatus == AIS_SS_Removed;
}

void OcctContext::ClearDetected() { AIS_InteractiveContext::ClearDetected(false); }

void OcctContext::ClearDocument()
{
  ClearSelected(false);
  RemoveAll(false);
  myPendingUpdates.Clear(true);
  myMainVwr->Invalidate();
}

void OcctContext::MoveTo(const Handle(V3d_View)& theView, int theX, int theY)
{
  const Handle(SelectMgr_EntityOwner) aLastPicked = myLastPicked;
  AIS_InteractiveContext::MoveTo(theX, theY, theView, false);
  if (aLastPicked != myLastPicked && !myIsTopLayerImmediate)
  {
    theView->Invalidate();
  }
}

Handle(AIS_InteractiveObject) OcctContext::GetLastPicked() const
{
  if (myLastPicked.IsNull())
  {
    return Handle(AIS_InteractiveObject)();
  }
  return Handle(AIS_InteractiveObject)::DownCast(myLastPicked->Selectable());
}

Bnd_Box OcctContext::BndBoxSelected() const
{
  Bnd_Box aBox;
  for (AIS_NListOfEntityOwner::Iterator anIter(mySelection->Objects()); anIter.More(); anIter.Next())
  {
    const Handle(SelectMgr_EntityOwner)& anOwner = anIter.Value();
    const Handle(SelectMgr_SelectableObject) aSelectable = anOwner->Selectable();
    if (aSelectable.IsNull() || aSelectable->IsInfinite())
    {
      continue;
    }
    if (const CafShapeOwner* aPart = dynamic_cast<const CafShapeOwner*>(anOwner.get()))
    {
      aBox.Add(aPart->box);
    }
    else
    {
      Bnd_Box anObjectBox;
      aSelectable->BoundingBox(anObjectBox);
      aBox.Add(anObjectBox);
    }
  }
  return aBox;
}

void OcctContext::FitAllAuto(const Handle(OcctView)& theView, int theTopMarginPx, bool theToFitSelected)
{
  const Bnd_Box aBox = theToFitSelected ? BndBoxSelected() : Bnd_Box();
  if (aBox.IsVoid())
  {
    theView->FitAll(0.01, false);
  }
  else
  {
    const double aDiagonal = aBox.CornerMin().Distance(aBox.CornerMax());
    const Handle(Graphic3d_Camera)& aCamera = theView->Camera();
    Handle(Graphic3d_Camera) aFitted = new Graphic3d_Camera(aCamera);
    Handle(Graphic3d_Camera) anUnchanged = new Graphic3d_Camera(aCamera);
    theView->FitMinMax(aFitted, aBox, 0.01, 0.0, true);
    const double anEps = aDiagonal * 1e-6;
    const bool isSame = aFitted->Center().Distance(aCamera->Center()) <= anEps
                        && std::abs(aFitted->Scale() - aCamera->Scale()) < anEps
                        && std::abs(aFitted->Distance() - aCamera->Distance()) < anEps;
    aCamera->Copy(isSame ? anUnchanged : aFitted);
  }

  if (theView->Window().IsNull())
  {
    return;
  }
  int aWidth = 0, aHeight = 0;
  theView->Window()->Size(aWidth, aHeight);
  // A minimised window, or a band as tall as the window, leaves nothing to
  // fit into: the scale below would divide by zero.
  if (aHeight <= theTopMarginPx || aHeight <= 0)
  {
    return;
  }
  const double aRatio = double(aHeight - theTopMarginPx) / double(aHeight);
  theView->WindowFit(0, int(-(double(theTopMarginPx) / aRatio)), aWidth,
                     int(double(aHeight - theTopMarginPx) / aRatio));
}

gp_Pnt OcctContext::GravityPoint(const Handle(V3d_View)& theView) const
{
  gp_XYZ aSum(0.0, 0.0, 0.0);
  int aNbPoints = 0;
  const Handle(Graphic3d_Camera)& aCamera = theView->Camera();
  const auto addCorners = [&](const Bnd_Box& theBox, bool theToCheckVisible)
  {
    if (theBox.IsVoid())
    {
      return;
    }
    const gp_Pnt aMin = theBox.CornerMin(), aMax = theBox.CornerMax();
    for (int aCorner = 0; aCorner < 8; ++aCorner)
    {
      const gp_Pnt aPnt((aCorner & 1) ? aMax.X() : aMin.X(), (aCorner & 2) ? aMax.Y() : aMin.Y(),
                        (aCorner & 4) ? aMax.Z() : aMin.Z());
      if (theToCheckVisible)
      {
        const gp_Pnt aProjected = aCamera->Project(aPnt);
        if (std::abs(aProjected.X()) > 1.0 || std::abs(aProjected.Y()) > 1.0)
        {
          continue;
        }
      }
      aSum += aPnt.XYZ();
      ++aNbPoints;
    }
  };
  const auto addOwner = [&](const Handle(SelectMgr_EntityOwner)& theOwner)
  {
    const Handle(AIS_InteractiveObject) anObject = theOwner.IsNull()
                                                     ? Handle(AIS_InteractiveObject)()
                                                     : Handle(AIS_InteractiveObject)::DownCast(theOwner->Selectable());
    if (anObject.IsNull() || !anObject->TransformPersistence().IsNull())
    {
      return;
    }
    Bnd_Box aBox;
    if (const CafShapeOwner* aPart = dynamic_cast<const CafShapeOwner*>(theOwner.get()))
    {
      aBox = aPart->box;
    }
    else
    {
      anObject->BoundingBox(aBox);
    }
    addCorners(aBox, true);
  };

  addOwner(myLastPicked);
  for (AIS_NListOfEntityOwner::Iterator anIter(mySelection->Objects()); anIter.More(); anIter.Next())
  {
    addOwner(anIter.Value());
  }
  if (aNbPoints < 3)
  {
    addCorners(theView->View()->MinMaxValues(false), false);
  }
  return aNbPoints > 0 ? gp_Pnt(aSum / double(aNbPoints)) : gp_Pnt(0.0, 0.0, 0.0);
}

bool OcctContext::SelectedPoint(gp_Pnt& thePoint, gp_Vec& theDirection, const Handle(SelectMgr_EntityOwner)& theOwner)
{
  for (int aRank = 1; aRank <= MainSelector()->NbPicked(); ++aRank)
  {
    if (MainSelector()->Picked(aRank) != theOwner)
    {
      continue;
    }
    thePoint = MainSelector()->PickedPoint(aRank);
    const SelectMgr_SelectingVolumeManager& aMgr = MainSelector()->GetManager();
    theDirection = gp_Vec(aMgr.GetNearPickedPnt(), aMgr.GetFarPickedPnt());
    return true;
  }
  return false;
}

bool OcctContext::UpdateTextureMaps()
{
  bool hasShapePrs = false;
  ForEachShapePrsObject(AllObjects(*this),
                        [&](const Handle(AIS_InteractiveObject)&, const Handle(CafShapePrs)& thePrs)
                        {
                          thePrs->UpdateTextureMap();
                          hasShapePrs = true;
                        });
  return hasShapePrs;
}
