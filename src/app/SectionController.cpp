#include "app/SectionController.h"

#include "models/OptionIds.h"
#include "services/PersistentSettings.h"
#include "viewer/CafShapePrsWalk.h"
#include "viewer/OcctClipPlane.h"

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

SectionController::SectionController(OcctViewer& theViewer, QRecursiveMutex& theMutex, SectionControllerHost& theHost)
: myViewer(theViewer),
  myMutex(theMutex),
  myHost(theHost)
{
  // The section plane is the first and only clip plane; the section-plane
  // operations move, orient and switch it, never remove it.
  myViewer.clipPlanes->Clear();
  myViewer.clipPlanes->Append(OcctCreateSectionPlane());
}

Bnd_Box SectionController::SceneBox() const
{
  Bnd_Box aBox;
  if (myViewer.context.IsNull())
  {
    return aBox;
  }
  AIS_ListOfInteractive anObjects;
  myViewer.context->DisplayedObjects(anObjects);
  for (AIS_ListOfInteractive::Iterator anIter(anObjects); anIter.More(); anIter.Next())
  {
    const opencascade::handle<AIS_InteractiveObject>& anObject = anIter.Value();
    // Screen markers (walk marker, pivot, rubber band) sit at the origin in
    // world terms: they would pull the box there.
    if (anObject == myState.planePrs || !anObject->TransformPersistence().IsNull() || anObject->IsInfinite())
    {
      continue;
    }
    Bnd_Box anObjectBox;
    anObject->BoundingBox(anObjectBox);
    aBox.Add(anObjectBox);
  }
  return aBox;
}

void SectionController::updatePrs(const gp_Pln& thePlane, bool theToKeepHidden, bool theToClearDetected, bool theIsOn)
{
  const opencascade::handle<ClipPlanePrs>& aPrs = myState.planePrs;
  aPrs->SetTransparency(0.9);
  QColor aColor = THE_PLANE_COLOR;
  if (PersistentSettings* aSettings = myHost.HostSettings())
  {
    const QColor aStored =
      aSettings->value(PersistentSettings::Storage_Local, OptionIds::ClippingPlaneColor, THE_PLANE_COLOR)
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

  if (myViewer.context.IsNull())
  {
    return;
  }
  if (myViewer.context->IsDisplayed(aPrs))
  {
    myViewer.context->Redisplay(aPrs, false);
    myViewer.context->RecomputeSelectionOnly(aPrs);
  }
  else if (!theToKeepHidden)
  {
    myViewer.context->Display(aPrs, 1, 0, false);
  }
  myViewer.context->ClearSelected(false);
  if (theToClearDetected)
  {
    myViewer.context->ClearDetected();
  }
}

double SectionController::SetNormal(const QString& theName, int theDirection, bool theIsClearDetected)
{
  QMutexLocker aLocker(&myMutex);
  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = myViewer.clipPlanes->First();
  myState.normalName = theName;
  const gp_Dir aNormal = normalOf(theName, theDirection);
  const gp_Pln anOldPlane = aPlane->ToPlane();
  const bool wasOn = aPlane->IsOn();
  myState.flipName = theName;
  myState.flipDirection = theDirection;

  if (theName == QLatin1String("OFF"))
  {
    aPlane->SetOn(false);
    if (!myViewer.context.IsNull() && myViewer.context->IsDisplayed(myState.planePrs))
    {
      myViewer.context->Erase(myState.planePrs, false);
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
        myState.position = -myState.position;
      }
      const gp_Pln aNew(anOldPlane.Location(), aNormal);
      aPlane->SetOn(true);
      aPlane->SetEquation(aNew);
      updatePrs(aNew, false, theIsClearDetected, true);
    }
    else
    {
      const gp_Pln aNew(centreOf(SceneBox()), aNormal);
      aPlane->SetOn(true);
      aPlane->SetEquation(aNew);
      updatePrs(aNew, false, false, true);
      myState.position = 0.0;
    }
  }

  if (wasOn != aPlane->IsOn() && aPlane->IsCapping())
  {
    if (aPlane->IsOn() || myViewer.defaultStyle->isCappingOnly)
    {
      aPlane->SetCappingMaterial(myViewer.defaultStyle->material);
    }
    if (myViewer.defaultStyle->isCappingOnly)
    {
      myState.cappingRefreshPending = true;
    }
  }
  myHost.InvalidateView();
  return myState.position;
}

void SectionController::SetPosition(double thePosition)
{
  if (!std::isfinite(thePosition))
  {
    return;
  }
  QMutexLocker aLocker(&myMutex);
  myState.position = std::max(-1.0, std::min(1.0, thePosition));

  const Bnd_Box aBox = SceneBox();
  gp_XYZ aMin(0.0, 0.0, 0.0), aMax(0.0, 0.0, 0.0);
  if (!aBox.IsVoid())
  {
    aMin = aBox.CornerMin().XYZ();
    aMax = aBox.CornerMax().XYZ();
  }
  const gp_XYZ aSize = aMax - aMin;
  myState.planePrs->SetSize(std::max(aSize.X(), std::max(aSize.Y(), aSize.Z())));

  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = myViewer.clipPlanes->First();
  const gp_Pln anOld = aPlane->ToPlane();
  const gp_XYZ aNormal = anOld.Axis().Direction().XYZ();
  const gp_XYZ anAbs(std::abs(aNormal.X()), std::abs(aNormal.Y()), std::abs(aNormal.Z()));
  const double anExtent = anAbs.Dot(aSize);
  const gp_XYZ aLocation = (aMin + aMax) * 0.5 + anAbs * (myState.position * anExtent / 2.0);
  gp_Pln aNew(anOld);
  aNew.SetLocation(gp_Pnt(aLocation));
  aPlane->SetEquation(aNew);
  updatePrs(aNew, true, true, aPlane->IsOn());
  myHost.InvalidateView();
}

QString SectionController::NormalName() const
{
  QMutexLocker aLocker(&myMutex);
  return myState.normalName;
}

void SectionController::SetCapping(bool theIsOn)
{
  QMutexLocker aLocker(&myMutex);
  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = myViewer.clipPlanes->First();
  if (aPlane->IsCapping() == theIsOn)
  {
    return;
  }
  aPlane->SetCapping(theIsOn);
  myHost.AdjustMaterial();
  aPlane->SetCappingMaterial(myViewer.defaultStyle->material);
  if (myViewer.defaultStyle->isCappingOnly && aPlane->IsOn())
  {
    myState.cappingRefreshPending = true;
  }
  myHost.InvalidateView();
}

bool SectionController::IsCappingOn() const
{
  QMutexLocker aLocker(&myMutex);
  return myViewer.clipPlanes->First()->IsCapping();
}

void SectionController::SetHideModel(bool theToHide)
{
  QMutexLocker aLocker(&myMutex);
  if (myViewer.defaultStyle->isCappingOnly == theToHide)
  {
    return;
  }
  myViewer.defaultStyle->isCappingOnly = theToHide;
  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = myViewer.clipPlanes->First();
  if (aPlane->IsOn() && aPlane->IsCapping())
  {
    myHost.AdjustMaterial();
    myState.cappingRefreshPending = true;
    myHost.InvalidateView();
  }
}

void SectionController::ShowHelpers(bool theToShow)
{
  QMutexLocker aLocker(&myMutex);
  if (!myViewer.context.IsNull())
  {
    if (theToShow)
    {
      myViewer.context->Display(myState.planePrs, 1, 0, false);
    }
    else
    {
      myViewer.context->Erase(myState.planePrs, false);
    }
  }
  myHost.InvalidateView();
}

void SectionController::RefreshCapping()
{
  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = myViewer.clipPlanes->First();
  const bool isCapping = aPlane->IsCapping() && aPlane->IsOn();
  // Walking the document for shapes costs: only when the state changed.
  const opencascade::handle<CadDocument>& aDocument = myHost.HostDocument();
  if (isCapping != myViewer.lastCappingState && !aDocument.IsNull()
      && (aDocument->HasMeshSummary() || aDocument->HasShapes()))
  {
    myState.cappingRefreshPending = true;
  }
  myViewer.lastCappingState = isCapping;

  if (myState.cappingRefreshPending && !myViewer.context.IsNull())
  {
    myViewer.defaultStyle->isClosed = isCapping;
    for (Graphic3d_SequenceOfHClipPlane::Iterator aPlaneIter(*myViewer.clipPlanes); aPlaneIter.More();
         aPlaneIter.Next())
    {
      aPlaneIter.Value()->SetCappingMaterial(myViewer.defaultStyle->material);
    }
    ForEachShapePrsObject(
      AllObjects(*myViewer.context),
      [&](const opencascade::handle<AIS_InteractiveObject>&, const opencascade::handle<CafShapePrs>& aPrs)
      {
        aPrs->UpdateClosed();
        aPrs->UpdateMaterial();
        if (aPrs->DataSource() != OcctPrsDataSource_Shape)
        {
          // Mesh groups keep copies of the drawers' aspects: a material
          // made transparent (hidden model) reaches them only when rebuilt.
          myViewer.context->PendingUpdateAdd(aPrs, OcctUpdateFlags_RecomputePrs);
        }
      });
    if (!myViewer.view.IsNull())
    {
      myViewer.view->Invalidate();
    }
    myState.cappingRefreshPending = false;
  }
}

void SectionController::Flip(bool theToClearDetected)
{
  SetNormal(myState.normalName, -myState.flipDirection, theToClearDetected);
}
