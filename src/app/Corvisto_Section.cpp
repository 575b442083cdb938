// The controller's section-plane entries; the work is SectionController's.
#include "app/Corvisto.h"

double Corvisto::setClipPlaneNormal(const QString& theName, int theDirection, bool theIsClearDetected)
{
  return mySection.SetNormal(theName, theDirection, theIsClearDetected);
}

void Corvisto::setClipPlanePosition(double thePosition) { mySection.SetPosition(thePosition); }

QString Corvisto::clipPlaneNormal() const { return mySection.NormalName(); }

void Corvisto::SetClipPlaneCapping(bool theIsOn) { mySection.SetCapping(theIsOn); }

bool Corvisto::isClipPlaneCappingOn() const { return mySection.IsCappingOn(); }

void Corvisto::SetClipPlaneHideModel(bool theToHide) { mySection.SetHideModel(theToHide); }

void Corvisto::showClipHelpers(bool theToShow) { mySection.ShowHelpers(theToShow); }

void Corvisto::viewerUpdatePresentations()
{
  mySection.RefreshCapping();
  OcctViewer::viewerUpdatePresentations();
}
