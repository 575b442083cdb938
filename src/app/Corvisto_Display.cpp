#include "app/Corvisto.h"

#include "services/PersistentSettings.h"

#include <Graphic3d_Camera.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QMutexLocker>
#include <QQuickWindow>

#include <array>

namespace
{
  //! Presets in the order of the orientation index: Top, Left, Right, Bottom,
  //! Front, Back, Isometric1, Isometric2.
  const std::array<OcctVKey, 8> THE_PRESETS = {{OcctVKey_ViewTop, OcctVKey_ViewLeft, OcctVKey_ViewRight,
                                                OcctVKey_ViewBottom, OcctVKey_ViewFront, OcctVKey_ViewBack,
                                                OcctVKey_ViewIso1, OcctVKey_ViewIso2}};

  struct PresetDirs
  {
    gp_XYZ Dir;
    gp_XYZ Up;
  };

  //! The eight preset cameras' view and up directions, made once per process.
  const std::array<PresetDirs, 8>& presetTable()
  {
    static const std::array<PresetDirs, 8> THE_TABLE = []
    {
      std::array<PresetDirs, 8> aTable;
      for (size_t anIndex = 0; anIndex < THE_PRESETS.size(); ++anIndex)
      {
        opencascade::handle<Graphic3d_Camera> aCamera = new Graphic3d_Camera();
        OcctViewer::setViewOrientation(aCamera, THE_PRESETS[anIndex]);
        aTable[anIndex].Dir = aCamera->Direction().XYZ();
        aTable[anIndex].Up = aCamera->Up().XYZ();
      }
      return aTable;
    }();
    return THE_TABLE;
  }
}

QString Corvisto::DisplayModeId(int theMode) { return DisplayState::ModeId(theMode); }

Corvisto::DisplayMode Corvisto::DisplayModeOfId(const QString& theId)
{
  return DisplayMode(DisplayState::ModeOfId(theId));
}

int Corvisto::OrientationIndex(const opencascade::handle<Graphic3d_Camera>& theCamera)
{
  if (theCamera.IsNull())
  {
    return -1;
  }
  const gp_XYZ aDir = theCamera->Direction().XYZ();
  const gp_XYZ anUp = theCamera->Up().XYZ();
  const std::array<PresetDirs, 8>& aTable = presetTable();
  for (size_t anIndex = 0; anIndex < aTable.size(); ++anIndex)
  {
    if (aDir.IsEqual(aTable[anIndex].Dir, 0.01) && anUp.IsEqual(aTable[anIndex].Up, 0.01))
    {
      return int(anIndex);
    }
  }
  return -1;
}

void Corvisto::createAisContext()
{
  OcctViewer::createAisContext();
  myDisplay.InitContext();
  // The page's values, stored or default, so that page and view agree.
  myOptionWiring.applyToNewContext();
}

void Corvisto::setNavigationMode(int theMode) { myDisplay.SetNavigationMode(theMode); }

double Corvisto::walkSpeed() const { return double(viewInput.walkSpeed.load()); }

void Corvisto::setViewOrientationIndex(int theIndex)
{
  if (myFrame.viewOrientationIndex.exchange(theIndex) != theIndex)
  {
    emit viewOrientationChanged();
  }
}

void Corvisto::updateOrientationIndex()
{
  if (!view.IsNull())
  {
    setViewOrientationIndex(OrientationIndex(view->Camera()));
  }
}

void Corvisto::UpdateDisplayModes(int theMode) { myDisplay.RequestStyle(theMode); }

void Corvisto::setRayTracingMode(int theMode) { myDisplay.SetRayTracingMode(theMode); }

void Corvisto::applyRenderMethod(int theMethod) { myDisplay.ApplyRenderMethod(theMethod); }

void Corvisto::updateDisplayModeMask() { myDisplay.UpdateModeMask(); }

void Corvisto::setMinorBarShift(int theIndex, int theShift) { myDisplay.SetMinorBarShift(theIndex, theShift); }

void Corvisto::saveDisplayMode() { myDisplay.SaveStyle(); }

void Corvisto::finishFrame()
{
  if (!context.IsNull())
  {
    context->PendingUpdatePerform();
  }
  const bool isAnimating = !currentAnimation.IsNull() && !currentAnimation->IsStopped();
  if (isAnimating)
  {
    // Once per frame, right before the redraw.
    currentAnimation->UpdateTimer();
    viewInput.isCameraMoved = true;
  }
  if (view->ClipPlanes() != clipPlanes)
  {
    view->SetClipPlanes(clipPlanes);
  }

  RedrawInput anInput;
  anInput.isInvalidated = view->IsInvalidated();
  anInput.isContinuous = redraw.isContinuous;
  anInput.isCameraMoved = viewInput.isCameraMoved;
  anInput.toSkipInc = myFrame.toSkipIncUpdate;
  const Graphic3d_RenderingParams& aParams = view->RenderingParams();
  anInput.isPathTracing = aParams.Method == Graphic3d_RM_RAYTRACING && aParams.IsGlobalIlluminationEnabled;
  anInput.counter = redraw.pathTracingCount;
  anInput.minFrames = redraw.pathTracingMin;
  anInput.maxFrames = redraw.pathTracingMax;
  const RedrawPlan aPlan = PlanRedraw(anInput);

  for (int aRedraw = 0; aRedraw < aPlan.nbRedraws; ++aRedraw)
  {
    view->Redraw();
  }
  redraw.pathTracingCount = aPlan.counter;
  if (aPlan.nbRedraws > 0)
  {
    updateOrientationIndex();
  }
  else
  {
    // Nothing changed: the scene comes back from OCCT's own buffers.
    view->RedrawImmediate();
  }
  if (aPlan.toRequestFrame || (isAnimating && !currentAnimation->IsStopped()))
  {
    updateWindow();
  }
}
