// The controller's render hooks and frame entries; the work is FrameDriver's.
#include "app/Corvisto.h"

NCollection_Vec2<int> Corvisto::deviceSize(const QSize& theSize, double theRatio)
{
  return FrameDriver::DeviceSize(theSize, theRatio);
}

void Corvisto::SetExplodePosition(double thePosition) { myDisplay.SetExplodePosition(thePosition); }

void Corvisto::SetViewerIsOverlapped(bool theIsOverlapped) { myFrame.SetOverlapped(theIsOverlapped); }

void Corvisto::SkipIncUpdate(bool theIsSkip) { myFrame.State().toSkipIncUpdate = theIsSkip; }

void Corvisto::beforeSync() { myFrame.BeforeSync(); }

void Corvisto::beforeRender() { myFrame.BeforeRender(); }

void Corvisto::afterRender() { myFrame.AfterRender(); }

void Corvisto::onReleaseGlResources() { myFrame.ReleaseGl(); }

void Corvisto::finishFrame() { myFrame.FinishFrame(); }

int Corvisto::OrientationIndex(const opencascade::handle<Graphic3d_Camera>& theCamera)
{
  return FrameDriver::OrientationIndex(theCamera);
}

void Corvisto::setViewOrientationIndex(int theIndex) { myFrame.SetOrientationIndex(theIndex); }
