#include "viewer/ExplodeTool.h"
#include "viewer/CafShapePrsWalk.h"

#include "viewer/OcctViewer.h"

#include <AIS_ListOfInteractive.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Graphic3d_CView.hxx>
#include <Graphic3d_SequenceOfHClipPlane.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace
{
  //! Factors below this put the parts back.
  const double THE_RESET_FACTOR = 0.001;

  //! Centre of a closed box with finite corners; false for a void, open or
  //! non-finite box (a mesh with NaN nodes gives one).
  bool boxCentre(const Bnd_Box& theBox, gp_Pnt& theCentre)
  {
    if (theBox.IsVoid() || theBox.IsOpen())
    {
      return false;
    }
    const gp_Pnt aMin = theBox.CornerMin();
    const gp_Pnt aMax = theBox.CornerMax();
    const gp_XYZ aSum = aMin.XYZ() + aMax.XYZ();
    if (!std::isfinite(aSum.X()) || !std::isfinite(aSum.Y()) || !std::isfinite(aSum.Z()))
    {
      return false;
    }
    theCentre = gp_Pnt(aSum * 0.5);
    return true;
  }
}

ExplodeTool::ExplodeTool(OcctViewer* theViewer)
: myViewer(theViewer)
{
}

Handle(Graphic3d_ClipPlane) ExplodeTool::sectionPlane() const
{
  if (myViewer == nullptr || myViewer->clipPlanes.IsNull() || myViewer->clipPlanes->IsEmpty())
  {
    return Handle(Graphic3d_ClipPlane)();
  }
  return myViewer->clipPlanes->First();
}

void ExplodeTool::apply(const Handle(OcctView)& theView, const Handle(AIS_InteractiveContext)& theContext,
                        double theFactor)
{
  if (theView.IsNull() || theContext.IsNull() || !std::isfinite(theFactor))
  {
    return;
  }

  // Vectors of parts that left the scene (a new model was opened) must not
  // keep them alive nor keep the new parts from being exploded.
  dropUndisplayed(theContext);
  if (!myIsComputed && theFactor > 0.0)
  {
    computeVectors(theView, theContext);
  }

  theContext->ClearDetected(false);
  theContext->ClearSelected(false);

  const Handle(Graphic3d_ClipPlane) aSection = sectionPlane();
  ForEachShownShapePrs(*theContext,
                       [&](const Handle(CafShapePrs)& thePrs)
                       {
                         const gp_Vec* aVector = myVectors.Seek(thePrs);
                         if (aVector == nullptr)
                         {
                           return;
                         }
                         const gp_Vec anOffset = *aVector * theFactor;
                         gp_Trsf aTrsf;
                         aTrsf.SetTranslation(anOffset);
                         theContext->SetLocation(thePrs, TopLoc_Location(aTrsf));
                         updateSectionCopy(thePrs, aSection, anOffset);
                       });

  if (myIsComputed && theFactor < THE_RESET_FACTOR)
  {
    reset(theContext);
  }
}

void ExplodeTool::computeVectors(const Handle(OcctView)& theView, const Handle(AIS_InteractiveContext)& theContext)
{
  if (myIsComputed)
  {
    return;
  }

  gp_Pnt aSceneCentre;
  if (!boxCentre(theView->View()->MinMaxValues(false), aSceneCentre))
  {
    return;
  }

  ForEachShownShapePrs(*theContext,
                       [&](const Handle(CafShapePrs)& thePrs)
                       {
                         Bnd_Box aPartBox;
                         BRepBndLib::Add(thePrs->Shape(), aPartBox, true);
                         gp_Pnt aPartCentre(0.0, 0.0, 0.0);
                         boxCentre(aPartBox, aPartCentre);
                         // The part's section copy is made by apply, which runs right after.
                         myVectors.Bind(thePrs, 3.0 * gp_Vec(aSceneCentre, aPartCentre));
                       });
  myIsComputed = true;
}

void ExplodeTool::updateSectionCopy(const Handle(CafShapePrs)& thePrs, const Handle(Graphic3d_ClipPlane)& theSection,
                                    const gp_Vec& theOffset)
{
  if (theSection.IsNull())
  {
    return;
  }
  const Handle(Graphic3d_SequenceOfHClipPlane)& anOwn = thePrs->ClipPlanes();
  Handle(Graphic3d_ClipPlane) aCopy;
  if (!anOwn.IsNull() && !anOwn->IsEmpty())
  {
    aCopy = anOwn->First();
  }
  if (aCopy.IsNull())
  {
    if (!theSection->IsOn())
    {
      return;
    }
    aCopy = theSection->Clone();
    Handle(Graphic3d_SequenceOfHClipPlane) aPlanes = new Graphic3d_SequenceOfHClipPlane();
    aPlanes->Append(aCopy);
    aPlanes->SetOverrideGlobal(true);
    thePrs->SetClipPlanes(aPlanes);
  }

  gp_Pln aPlane = theSection->ToPlane();
  aPlane.SetLocation(aPlane.Location().Translated(theOffset));
  aCopy->SetEquation(aPlane);
  // The section may have been switched or its capping changed since the copy
  // was made: the copy follows, or a part would stay cut with the section off.
  aCopy->SetOn(theSection->IsOn());
  aCopy->SetCapping(theSection->IsCapping());
}

void ExplodeTool::restorePart(const Handle(AIS_InteractiveContext)& theContext, const Handle(CafShapePrs)& thePrs)
{
  theContext->ResetLocation(thePrs);
  thePrs->SetClipPlanes(Handle(Graphic3d_SequenceOfHClipPlane)());
}

void ExplodeTool::dropUndisplayed(const Handle(AIS_InteractiveContext)& theContext)
{
  if (!myIsComputed)
  {
    return;
  }
  NCollection_List<Handle(CafShapePrs)> aGone;
  for (VectorMap::Iterator anIter(myVectors); anIter.More(); anIter.Next())
  {
    if (!theContext->IsDisplayed(anIter.Key()))
    {
      aGone.Append(anIter.Key());
    }
  }
  for (NCollection_List<Handle(CafShapePrs)>::Iterator anIter(aGone); anIter.More(); anIter.Next())
  {
    restorePart(theContext, anIter.Value());
    myVectors.UnBind(anIter.Value());
  }
  if (myVectors.IsEmpty())
  {
    myIsComputed = false;
  }
}

void ExplodeTool::reset(const Handle(AIS_InteractiveContext)& theContext)
{
  for (VectorMap::Iterator anIter(myVectors); anIter.More(); anIter.Next())
  {
    restorePart(theContext, anIter.Key());
  }
  myVectors.Clear();
  myIsComputed = false;
}
