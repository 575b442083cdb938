#include "app/Corvisto.h"

#include "models/OptionIds.h"
#include "services/PersistentSettings.h"
#include "viewer/CafShapePrsWalk.h"

#include <AIS_ListOfInteractive.hxx>
#include <Geom_Plane.hxx>
#include <Prs3d_PlaneAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <QColor>
#include <QMutexLocker>

#include <cmath>

namespace
{
  //! Screen colour of the plane quad when the settings hold none.
  const QColor THE_PLANE_COLOR(0, 170, 230);

  //! Normal of a name: +X for "DX" and any unknown name, reversed unless theDirection is 1.
  gp_Dir normalOf(const QString& theName, int theDirection)
  {
    gp_Dir aNormal(1.0, 0.0, 0.0);
    if (theName == QLatin1String("DY"))
    {
      aNormal = gp_Dir(0.0, 1.0, 0.0);
    }
    else if (theName == QLatin1String("DZ"))
    {
      aNormal = gp_Dir(0.0, 0.0, 1.0);
    }
    return theDirection == 1 ? aNormal : aNormal.Reversed();
  }

  gp_Pnt centreOf(const Bnd_Box& theBox)
  {
    return theBox.IsVoid() ? gp_Pnt(0.0, 0.0, 0.0)
                           : gp_Pnt((theBox.CornerMin().XYZ() + theBox.CornerMax().XYZ()) * 0.5);
  }
}

Bnd_Box Corvisto::sectionSceneBox() const
{
  Bnd_Box aBox;
  if (context.IsNull())
  {
    return aBox;
  }
  AIS_ListOfInteractive anObjects;
  context->DisplayedObjects(anObjects);
  for (AIS_ListOfInteractive::Iterator anIter(anObjects); anIter.More(); anIter.Next())
  {
    const opencascade::handle<AIS_InteractiveObject>& anObject = anIter.Value();
    // Screen markers (walk marker, pivot, rubber band) sit at the origin in
    // world terms: they would pull the box there.
    if (anObject == mySection.planePrs || !anObject->TransformPersistence().IsNull() || anObject->IsInfinite())
    {
      continue;
    }
    Bnd_Box anObjectBox;
    anObject->BoundingBox(anObjectBox);
    aBox.Add(anObjectBox);
  }
  return aBox;
}

void Corvisto::updateSectionPrs(const gp_Pln& thePlane, bool theToKeepHidden, bool theToClearDetected, bool theIsOn)
{
  const opencascade::handle<ClipPlanePrs>& aPrs = mySection.planePrs;
  aPrs->SetTransparency(0.9);
  QColor aColor = THE_PLANE_COLOR;
  if (myPersistentSettings != nullptr)
  {
    const QColor aStored =
      myPersistentSettings->value(PersistentSettings::Storage_Local, OptionIds::ClippingPlaneColor, THE_PLANE_COLOR)
        .value<QColor>();
    aColor = aStored.isValid() ? aStored : THE_PLANE_COLOR;
  }
  const Quantity_Color aPlaneColor(aColor.redF(), aColor.greenF(), aColor.blueF(), Quantity_TOC_sRGB);
  if (aPrs->Attributes()->ShadingAspect().IsNull())
  {
    aPrs->Attributes()->SetShadingAspect(new Prs3d_ShadingAspect());
  }
  aPrs->Attributes()->ShadingAspect()->SetColor(aPlaneColor);
  aPrs->SetComponent(new Geom_Plane(thePlane));
  aPrs->SetPlaneOn(theIsOn);

  if (context.IsNull())
  {
    return;
  }
  if (context->IsDisplayed(aPrs))
  {
    context->Redisplay(aPrs, false);
    context->RecomputeSelectionOnly(aPrs);
  }
  else if (!theToKeepHidden)
  {
    context->Display(aPrs, 1, 0, false);
  }
  context->ClearSelected(false);
  if (theToClearDetected)
  {
    context->ClearDetected();
  }
}

double Corvisto::setClipPlaneNormal(const QString& theName, int theDirection, bool theIsClearDetected)
{
  QMutexLocker aLocker(&myMutex);
  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = clipPlanes->First();
  mySection.normalName = theName;
  const gp_Dir aNormal = normalOf(theName, theDirection);
  const gp_Pln anOldPlane = aPlane->ToPlane();
  const bool wasOn = aPlane->IsOn();
  mySection.flipName = theName;
  mySection.flipDirection = theDirection;

  if (theName == QLatin1String("OFF"))
  {
    aPlane->SetOn(false);
    if (!context.IsNull() && context->IsDisplayed(mySection.planePrs))
    {
      context->Erase(mySection.planePrs, false);
    }
  }
  else
  {
    const double anAngle = anOldPlane.Axis().Direction().Angle(aNormal);
    const bool isParallel = anAngle <= 1e-12 || M_PI - anAngle <= 1e-12;
    if (wasOn && isParallel)
    {
      if (M_PI - anAngle <= 1e-12)
      {
        mySection.position = -mySection.position;
      }
      const gp_Pln aNew(anOldPlane.Location(), aNormal);
      aPlane->SetOn(true);
      aPlane->SetEquation(aNew);
      updateSectionPrs(aNew, false, theIsClearDetected, true);
    }
    else
    {
      const gp_Pln aNew(centreOf(sectionSceneBox()), aNormal);
      aPlane->SetOn(true);
      aPlane->SetEquation(aNew);
      updateSectionPrs(aNew, false, false, true);
      mySection.position = 0.0;
    }
  }

  if (wasOn != aPlane->IsOn() && aPlane->IsCapping())
  {
    if (aPlane->IsOn() || defaultStyle->isCappingOnly)
    {
      aPlane->SetCappingMaterial(defaultStyle->material);
    }
    if (defaultStyle->isCappingOnly)
    {
      mySection.cappingRefreshPending = true;
    }
  }
  invalidateView();
  return mySection.position;
}

void Corvisto::setClipPlanePosition(double thePosition)
{
  if (!std::isfinite(thePosition))
  {
    return;
  }
  QMutexLocker aLocker(&myMutex);
  mySection.position = std::max(-1.0, std::min(1.0, thePosition));

  const Bnd_Box aBox = sectionSceneBox();
  gp_XYZ aMin(0.0, 0.0, 0.0), aMax(0.0, 0.0, 0.0);
  if (!aBox.IsVoid())
  {
    aMin = aBox.CornerMin().XYZ();
    aMax = aBox.CornerMax().XYZ();
  }
  const gp_XYZ aSize = aMax - aMin;
  mySection.planePrs->SetSize(std::max(aSize.X(), std::max(aSize.Y(), aSize.Z())));

  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = clipPlanes->First();
  const gp_Pln anOld = aPlane->ToPlane();
  const gp_XYZ aNormal = anOld.Axis().Direction().XYZ();
  const gp_XYZ anAbs(std::abs(aNormal.X()), std::abs(aNormal.Y()), std::abs(aNormal.Z()));
  const double anExtent = anAbs.Dot(aSize);
  const gp_XYZ aLocation = (aMin + aMax) * 0.5 + anAbs * (mySection.position * anExtent / 2.0);
  gp_Pln aNew(anOld);
  aNew.SetLocation(gp_Pnt(aLocation));
  aPlane->SetEquation(aNew);
  updateSectionPrs(aNew, true, true, aPlane->IsOn());
  invalidateView();
}

QString Corvisto::clipPlaneNormal() const
{
  QMutexLocker aLocker(&myMutex);
  return mySection.normalName;
}

void Corvisto::SetClipPlaneCapping(bool theIsOn)
{
  QMutexLocker aLocker(&myMutex);
  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = clipPlanes->First();
  if (aPlane->IsCapping() == theIsOn)
  {
    return;
  }
  aPlane->SetCapping(theIsOn);
  myCommands.Run(CommandTable::OwnId_AdjustMaterial);
  aPlane->SetCappingMaterial(defaultStyle->material);
  if (defaultStyle->isCappingOnly && aPlane->IsOn())
  {
    mySection.cappingRefreshPending = true;
  }
  invalidateView();
}

bool Corvisto::isClipPlaneCappingOn() const
{
  QMutexLocker aLocker(&myMutex);
  return clipPlanes->First()->IsCapping();
}

void Corvisto::SetClipPlaneHideModel(bool theToHide)
{
  QMutexLocker aLocker(&myMutex);
  if (defaultStyle->isCappingOnly == theToHide)
  {
    return;
  }
  defaultStyle->isCappingOnly = theToHide;
  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = clipPlanes->First();
  if (aPlane->IsOn() && aPlane->IsCapping())
  {
    myCommands.Run(CommandTable::OwnId_AdjustMaterial);
    mySection.cappingRefreshPending = true;
    invalidateView();
  }
}

void Corvisto::showClipHelpers(bool theToShow)
{
  QMutexLocker aLocker(&myMutex);
  if (!context.IsNull())
  {
    if (theToShow)
    {
      context->Display(mySection.planePrs, 1, 0, false);
    }
    else
    {
      context->Erase(mySection.planePrs, false);
    }
  }
  invalidateView();
}

void Corvisto::viewerUpdatePresentations()
{
  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = clipPlanes->First();
  const bool isCapping = aPlane->IsCapping() && aPlane->IsOn();
  // Walking the document for shapes costs: only when the state changed.
  if (isCapping != lastCappingState && !myDocument.IsNull()
      && (myDocument->HasMeshSummary() || myDocument->HasShapes()))
  {
    mySection.cappingRefreshPending = true;
  }
  lastCappingState = isCapping;

  if (mySection.cappingRefreshPending && !context.IsNull())
  {
    defaultStyle->isClosed = isCapping;
    for (Graphic3d_SequenceOfHClipPlane::Iterator aPlaneIter(*clipPlanes); aPlaneIter.More(); aPlaneIter.Next())
    {
      aPlaneIter.Value()->SetCappingMaterial(defaultStyle->material);
    }
    ForEachShapePrsObject(
      AllObjects(*context),
      [&](const opencascade::handle<AIS_InteractiveObject>&, const opencascade::handle<CafShapePrs>& aPrs)
      {
        aPrs->UpdateClosed();
        aPrs->UpdateMaterial();
        if (aPrs->DataSource() != OcctPrsDataSource_Shape)
        {
          // Mesh groups keep copies of the drawers' aspects: a material
          // made transparent (hidden model) reaches them only when rebuilt.
          context->PendingUpdateAdd(aPrs, OcctUpdateFlags_RecomputePrs);
        }
      });
    if (!view.IsNull())
    {
      view->Invalidate();
    }
    mySection.cappingRefreshPending = false;
  }
  OcctViewer::viewerUpdatePresentations();
}
