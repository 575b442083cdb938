#include "app/CorvistoHosts.h"

#include "app/Corvisto.h"
#include "services/ScaleController.h"

#include <QQuickWindow>

void CorvistoHosts::RequestFrame() { myCtrl.updateWindow(); }

bool CorvistoHosts::HasInputWindow() const { return myCtrl.window() != nullptr; }

TreeModel* CorvistoHosts::HostTree() const { return myCtrl.myTreeModel; }

const opencascade::handle<CadDocument>& CorvistoHosts::HostDocument() const { return myCtrl.myDocument; }

PersistentSettings* CorvistoHosts::HostSettings() const { return myCtrl.myPersistentSettings; }

void CorvistoHosts::InvalidateView() { myCtrl.invalidateView(); }

void CorvistoHosts::AdjustMaterial() { myCtrl.myCommands.Run(CommandTable::OwnId_AdjustMaterial); }

void CorvistoHosts::ClearSelection() { myCtrl.clearSelection(); }

OcctViewer& CorvistoHosts::InputViewer() { return myCtrl; }

QRecursiveMutex& CorvistoHosts::InputMutex() { return myCtrl.myMutex; }

const OptionState& CorvistoHosts::InputOptions() const { return myCtrl.myOptionSwitches; }

bool CorvistoHosts::IsPointerBlocked() const { return myCtrl.IsPointerBlocked(); }

double CorvistoHosts::ViewPixelRatio() const { return myCtrl.myWindow.ViewPixelRatio(); }

double CorvistoHosts::ThresholdScale() const { return myCtrl.myWindow.ThresholdScale(); }

double CorvistoHosts::WheelScale() const
{
  return myCtrl.myScaleController != nullptr ? myCtrl.myScaleController->scaleRatio() : 1.0;
}

void CorvistoHosts::WheelZoom(double theX, double theY, double theDelta) { myCtrl.UpdateZoom(theX, theY, theDelta); }

void CorvistoHosts::GrabMouse(QQuickItem* theTarget) { theTarget->grabMouse(); }

void CorvistoHosts::ReleaseMouseGrab() { myCtrl.myWindow.ReleaseMouseGrab(); }

bool CorvistoHosts::CursorPlace(QRect& theWindow, QPoint& theCursor) const
{
  return myCtrl.myWindow.CursorPlace(theWindow, theCursor);
}

void CorvistoHosts::MoveCursor(const QPoint& thePosition) { myCtrl.myWindow.MoveCursor(thePosition); }

const opencascade::handle<ClipPlanePrs>& CorvistoHosts::SectionPlane() const
{
  return myCtrl.mySection.State().planePrs;
}

void CorvistoHosts::FlipSectionPlane(bool theToClearDetected) { myCtrl.mySection.Flip(theToClearDetected); }

Bnd_Box CorvistoHosts::SectionBox() const { return myCtrl.mySection.SceneBox(); }

void CorvistoHosts::MoveSectionPlane(double thePosition) { myCtrl.setClipPlanePosition(thePosition); }

void CorvistoHosts::ClickedOnEmptySpace() { emit myCtrl.clickInViewer(); }

void CorvistoHosts::FitSelection() { myCtrl.myCommands.RunNavigation(OcctVKey_NavFitSelected); }

void CorvistoHosts::PublishSelection(bool theIsAdded, bool theIsArea)
{
  myCtrl.publishViewSelection(theIsAdded, theIsArea);
}

bool CorvistoHosts::UpdateMeasureHover()
{
  return myCtrl.myMeasure->isActive() && myCtrl.myMeasure->updateHoverPoint();
}

void CorvistoHosts::RemoveMeasureHover()
{
  if (myCtrl.myMeasure->isActive())
  {
    myCtrl.myMeasure->removeHoverPoint();
  }
}

void CorvistoHosts::SectionPlaneHovered(bool theIsHovered) { emit myCtrl.clipPlaneContainsMouse(theIsHovered); }

void CorvistoHosts::SetCursorHidden(bool theToHide) { myCtrl.setToHideCursor(theToHide); }

bool CorvistoHosts::IsHostSceneReady() const { return myCtrl.IsSceneReady(); }

void CorvistoHosts::RepublishTree() { myCtrl.publishTreeItemModel(); }

void CorvistoHosts::RunKeyCommand(int theCmdId) { myCtrl.cadRunCommand(Corvisto::CmdId(theCmdId)); }

void CorvistoHosts::HeldKeysChanged() { CommandTable::SendHeldKeyNames(&myCtrl); }

void CorvistoHosts::RunDisplayMode(int theMode) { myCtrl.myCommands.RunDisplayMode(theMode); }

void CorvistoHosts::RequestCappingRefresh() { myCtrl.mySection.RequestCappingRefresh(); }
