// The controller's render hooks and frame entries; the work is FrameDriver's.
#include "app/Corvisto.h"

void Corvisto::SetExplodePosition(double thePosition) { myDisplay.SetExplodePosition(thePosition); }

void Corvisto::SetViewerIsOverlapped(bool theIsOverlapped) { myFrame.SetOverlapped(theIsOverlapped); }

void Corvisto::SkipIncUpdate(bool theIsSkip) { myFrame.State().toSkipIncUpdate = theIsSkip; }

void Corvisto::beforeSync() { myFrame.BeforeSync(); }

void Corvisto::beforeRender() { myFrame.BeforeRender(); }

void Corvisto::afterRender() { myFrame.AfterRender(); }

void Corvisto::onReleaseGlResources() { myFrame.ReleaseGl(); }

void Corvisto::setViewOrientationIndex(int theIndex) { myFrame.SetOrientationIndex(theIndex); }
