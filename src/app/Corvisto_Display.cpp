// The controller's display entries; the work is ViewDisplay's.
#include "app/Corvisto.h"

void Corvisto::createAisContext()
{
  OcctViewer::createAisContext();
  myDisplay.InitContext();
  // The page's values, stored or default, so that page and view agree.
  myOptionWiring.applyToNewContext();
}

void Corvisto::setNavigationMode(int theMode) { myDisplay.SetNavigationMode(theMode); }

double Corvisto::walkSpeed() const { return double(viewInput.walkSpeed.load()); }

void Corvisto::UpdateDisplayModes(int theMode) { myDisplay.RequestStyle(theMode); }

void Corvisto::setRayTracingMode(int theMode) { myDisplay.SetRayTracingMode(theMode); }

void Corvisto::applyRenderMethod(int theMethod) { myDisplay.ApplyRenderMethod(theMethod); }

void Corvisto::updateDisplayModeMask() { myDisplay.UpdateModeMask(); }

void Corvisto::setMinorBarShift(int theIndex, int theShift) { myDisplay.SetMinorBarShift(theIndex, theShift); }

void Corvisto::saveDisplayMode() { myDisplay.SaveStyle(); }
