#ifndef VMX_VIEWER_CAFSHAPEPRSWALK_H
#define VMX_VIEWER_CAFSHAPEPRSWALK_H

#include "viewer/CafShapePrs.h"

#include <AIS_ConnectedInteractive.hxx>
#include <AIS_InteractiveContext.hxx>
#include <AIS_ListOfInteractive.hxx>
#include <SelectMgr_EntityOwner.hxx>

#include <utility>

// The one way through the shape presentations of a scene and their parts:
// which object is a shape presentation, and which presentation holds a part.
// The walks run over a list taken before the first call, so that the functor
// may display, erase or move what it is given; it must not run them on
// another thread than the context's owner (the caller holds the controller
// mutex where there is one).

//! The shape presentation that holds theOwner; null for an owner of another
//! presentation or one without any.
inline Handle(CafShapePrs) ShapePrsOf(const SelectMgr_EntityOwner& theOwner)
{
  return Handle(CafShapePrs)::DownCast(theOwner.Selectable());
}

//! ShapePrsOf() of a handle; null for a null owner.
inline Handle(CafShapePrs) ShapePrsOf(const Handle(SelectMgr_EntityOwner)& theOwner)
{
  return theOwner.IsNull() ? Handle(CafShapePrs)() : ShapePrsOf(*theOwner);
}

//! theObject when it is a shape presentation, else null (a connected copy
//! of one is no shape presentation).
inline Handle(CafShapePrs) AsShapePrs(const Handle(AIS_InteractiveObject)& theObject)
{
  return Handle(CafShapePrs)::DownCast(theObject);
}

//! The shape presentation theObject shows: theObject itself, or the one a
//! connected copy of it is connected to; null for any other object.
inline Handle(CafShapePrs) ShapePrsShownBy(const Handle(AIS_InteractiveObject)& theObject)
{
  if (const Handle(CafShapePrs) aPrs = AsShapePrs(theObject))
  {
    return aPrs;
  }
  if (const Handle(AIS_ConnectedInteractive) aConnected = Handle(AIS_ConnectedInteractive)::DownCast(theObject))
  {
    return AsShapePrs(aConnected->ConnectedTo());
  }
  return Handle(CafShapePrs)();
}

//! Calls theFunctor(const Handle(AIS_InteractiveObject)&, const Handle(CafShapePrs)&)
//! for each object of theObjects that shows a shape presentation (see
//! ShapePrsShownBy()), with that presentation, in list order; for the
//! updates that go to the object itself, a connected copy included.
template <typename Functor> void ForEachShapePrsObject(const AIS_ListOfInteractive& theObjects, Functor&& theFunctor)
{
  for (AIS_ListOfInteractive::Iterator anObjIter(theObjects); anObjIter.More(); anObjIter.Next())
  {
    const Handle(CafShapePrs) aPrs = ShapePrsShownBy(anObjIter.Value());
    if (!aPrs.IsNull())
    {
      theFunctor(anObjIter.Value(), aPrs);
    }
  }
}

//! Calls theFunctor(const Handle(CafShapePrs)&) for each shape presentation
//! of theObjects, in list order; other objects are skipped.
template <typename Functor> void ForEachShapePrs(const AIS_ListOfInteractive& theObjects, Functor&& theFunctor)
{
  for (AIS_ListOfInteractive::Iterator anObjIter(theObjects); anObjIter.More(); anObjIter.Next())
  {
    const Handle(CafShapePrs) aPrs = AsShapePrs(anObjIter.Value());
    if (!aPrs.IsNull())
    {
      theFunctor(aPrs);
    }
  }
}

//! Calls theFunctor(const Handle(CafShapePrs)&, const Handle(CafShapeOwner)&)
//! for each part of each shape presentation of theObjects, presentation by
//! presentation in list order, parts in the presentation's order.
template <typename Functor> void ForEachShapePrsOwner(const AIS_ListOfInteractive& theObjects, Functor&& theFunctor)
{
  ForEachShapePrs(theObjects,
                  [&theFunctor](const Handle(CafShapePrs)& thePrs)
                  {
                    for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anOwnerIter(thePrs->Owners());
                         anOwnerIter.More(); anOwnerIter.Next())
                    {
                      theFunctor(thePrs, anOwnerIter.Value());
                    }
                  });
}

//! The objects theContext displays (erased ones left out).
inline AIS_ListOfInteractive ShownObjects(const AIS_InteractiveContext& theContext)
{
  AIS_ListOfInteractive anObjects;
  theContext.DisplayedObjects(anObjects);
  return anObjects;
}

//! Every object of theContext, displayed or erased.
inline AIS_ListOfInteractive AllObjects(const AIS_InteractiveContext& theContext)
{
  AIS_ListOfInteractive anObjects;
  theContext.ObjectsInside(anObjects, AIS_KindOfInteractive_None, -1);
  return anObjects;
}

//! ForEachShapePrs() over the shape presentations theContext displays.
template <typename Functor> void ForEachShownShapePrs(const AIS_InteractiveContext& theContext, Functor&& theFunctor)
{
  ForEachShapePrs(ShownObjects(theContext), std::forward<Functor>(theFunctor));
}

//! ForEachShapePrsOwner() over the shape presentations theContext displays.
template <typename Functor>
void ForEachShownShapePrsOwner(const AIS_InteractiveContext& theContext, Functor&& theFunctor)
{
  ForEachShapePrsOwner(ShownObjects(theContext), std::forward<Functor>(theFunctor));
}

#endif
