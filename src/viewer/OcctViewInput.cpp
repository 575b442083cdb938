#include "viewer/OcctViewInput.h"

void OcctViewInputBuffer::ResetRequests()
{
  toMoveTo = false;
  selectionKind = 0;
  toAddToSelection = false;
  toCommitSelection = false;
  zoomSteps.clear();
  toPan = false;
  toStartRotation = false;
  toRotate = false;
  toRotateZ = false;
}

void OcctViewInput::Flush()
{
  isCameraMoved = false;
  OcctViewInputBuffer& aGui = guiBuffer;
  OcctViewInputBuffer& aFrame = frameBuffer;

  if (aGui.toMoveTo)
  {
    aFrame.toMoveTo = true;
    aFrame.moveToPoint = aGui.moveToPoint;
    aGui.toMoveTo = false;
  }
  if (aGui.selectionKind != 0 || aGui.toAddToSelection)
  {
    aFrame.selectionKind = aGui.selectionKind;
    aFrame.toAddToSelection = aGui.toAddToSelection;
    aFrame.selectionPoints = aGui.selectionPoints;
    aGui.selectionKind = 0;
    aGui.toAddToSelection = false;
  }
  if (aGui.toCommitSelection)
  {
    aFrame.toCommitSelection = true;
    aFrame.selectionPoints = aGui.selectionPoints;
    aGui.toCommitSelection = false;
    aGui.selectionPoints.clear();
  }
  if (aGui.toFitAll)
  {
    aFrame.toFitAll = true;
    aFrame.fitToSelection = aGui.fitToSelection;
    aGui.toFitAll = false;
    aGui.fitToSelection = false;
  }
  if (aGui.toSetViewPreset)
  {
    aFrame.toSetViewPreset = true;
    aFrame.viewPresetKey = aGui.viewPresetKey;
    aGui.toSetViewPreset = false;
  }
  aFrame.zoomSteps.swap(aGui.zoomSteps);
  aGui.zoomSteps.clear();
  if (aGui.toPan)
  {
    aFrame.toPan = true;
    aFrame.panDelta = aGui.panDelta;
    aGui.toPan = false;
    aGui.panDelta = Graphic3d_Vec2i(0, 0);
  }
  if (aGui.toStartRotation)
  {
    aFrame.toStartRotation = true;
    aFrame.rotationStart = aGui.rotationStart;
    aGui.toStartRotation = false;
  }
  if (aGui.toRotate)
  {
    aFrame.toRotate = true;
    aFrame.rotationTarget = aGui.rotationTarget;
    aGui.toRotate = false;
  }
  if (aGui.toRotateZ)
  {
    aFrame.toRotateZ = true;
    aFrame.zRotationPoint = aGui.zRotationPoint;
    aFrame.zRotationAngle = aGui.zRotationAngle;
    aGui.toRotateZ = false;
    aGui.zRotationAngle = 0.0;
  }
}
