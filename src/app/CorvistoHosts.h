#ifndef VMX_APP_CORVISTOHOSTS_H
#define VMX_APP_CORVISTOHOSTS_H

#include "app/KeyInput.h"
#include "app/PointerInput.h"
#include "app/SceneSelection.h"
#include "app/SectionController.h"
#include "app/ViewDisplay.h"

class Corvisto;

//! The controller as its parts see it: one object implements the host
//! interface of each part that has one (pointer input, selection, section
//! plane, keys, display), each entry a one-line reach into the controller.
//! An entry that two hosts name (RequestFrame(), HostDocument(), ...)
//! serves both. A part's tests give it a fake of its own host instead.
//!
//! Threads: each entry runs on the thread its interface names.
class CorvistoHosts final : public PointerInputHost,
                            public SceneSelectionHost,
                            public SectionControllerHost,
                            public KeyInputHost,
                            public ViewDisplayHost
{
public:
  explicit CorvistoHosts(Corvisto& theController)
  : myCtrl(theController)
  {
  }

  CorvistoHosts(const CorvistoHosts&) = delete;
  CorvistoHosts& operator=(const CorvistoHosts&) = delete;

  // Shared by several hosts.
  void RequestFrame() override;
  bool HasInputWindow() const override;
  TreeModel* HostTree() const override;
  const opencascade::handle<CadDocument>& HostDocument() const override;
  PersistentSettings* HostSettings() const override;
  void InvalidateView() override;
  void AdjustMaterial() override;
  void ClearSelection() override;

  // PointerInputHost
  OcctViewer& InputViewer() override;
  QRecursiveMutex& InputMutex() override;
  const OptionState& InputOptions() const override;
  bool IsPointerBlocked() const override;
  double ViewPixelRatio() const override;
  double ThresholdScale() const override;
  double WheelScale() const override;
  void WheelZoom(double theX, double theY, double theDelta) override;
  void GrabMouse(QQuickItem* theTarget) override;
  void ReleaseMouseGrab() override;
  bool CursorPlace(QRect& theWindow, QPoint& theCursor) const override;
  void MoveCursor(const QPoint& thePosition) override;
  const opencascade::handle<ClipPlanePrs>& SectionPlane() const override;
  void FlipSectionPlane(bool theToClearDetected) override;
  Bnd_Box SectionBox() const override;
  void MoveSectionPlane(double thePosition) override;
  void ClickedOnEmptySpace() override;
  void FitSelection() override;
  void PublishSelection(bool theIsAdded, bool theIsArea) override;
  bool UpdateMeasureHover() override;
  void RemoveMeasureHover() override;
  void SectionPlaneHovered(bool theIsHovered) override;
  void SetCursorHidden(bool theToHide) override;

  // SceneSelectionHost
  bool IsHostSceneReady() const override;
  void RepublishTree() override;

  // KeyInputHost
  void RunKeyCommand(int theCmdId) override;
  void HeldKeysChanged() override;

  // ViewDisplayHost
  void RunDisplayMode(int theMode) override;
  void RequestCappingRefresh() override;

private:
  Corvisto& myCtrl; //!< the controller holding this object
};

#endif
