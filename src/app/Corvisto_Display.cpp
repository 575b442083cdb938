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

OcctDisplayMode Corvisto::DisplayModeOfId(const QString& theId) { return DisplayState::ModeOfId(theId); }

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
  // Shapes are meshed by the import with the document's parameters, never by a presentation.
  defaultStyle->SetAutoTriangulation(false);
  myCommands.RunDisplayMode(StartupDisplayMode());
  // The page's values, stored or default, so that page and view agree.
  myOptionWiring.applyToNewContext();
}

void Corvisto::setNavigationMode(int theMode)
{
  if (theMode < PointerInput::UiNavigateMode_Orbit || theMode > PointerInput::UiNavigateMode_FirstPersonWalk)
  {
    return;
  }
  QMutexLocker aLocker(&myMutex);
  if (theMode == navigation.navigationMode)
  {
    return;
  }
  navigation.navigationMode = theMode;
  // A drag begun in one mode means something else in the other.
  viewInput.guiBuffer.toStartRotation = false;
  viewInput.guiBuffer.toRotate = false;
  invalidateView();
}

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

void Corvisto::UpdateDisplayModes(int theMode)
{
  {
    QMutexLocker aLocker(&myMutex);
    if (!myDisplay.Request(theMode))
    {
      return;
    }
    const int aMethod = myDisplay.RenderMethodOfCurrent();
    if (aMethod >= 0)
    {
      applyRenderMethod(aMethod);
    }
  }
  // The new style rebuilds the presentations: a selection would point into the old ones.
  clearSelection();
  updateWindow();
}

void Corvisto::setRayTracingMode(int theMode)
{
  QMutexLocker aLocker(&myMutex);
  const int aMethod = myDisplay.SetRayTracingMode(theMode);
  if (aMethod >= 0)
  {
    applyRenderMethod(aMethod);
  }
}

void Corvisto::applyRenderMethod(int theMethod)
{
  if (theMethod < 0 || theMethod > 2)
  {
    return;
  }
  QMutexLocker aLocker(&myMutex);
  const int anOld = renderSettings.raytraceMode;
  editRenderSettings([theMethod](OcctRenderSettings& theSettings) { theSettings.raytraceMode = theMethod; });
  myCommands.Run(CommandTable::OwnId_AdjustMaterial);
  if (view.IsNull())
  {
    return;
  }
  const int aMaterial = defaultStyle->materialIndex;
  const bool isTransparent = aMaterial == Graphic3d_NameOfMaterial_Water || aMaterial == Graphic3d_NameOfMaterial_Glass
                             || aMaterial == Graphic3d_NameOfMaterial_Diamond
                             || aMaterial == Graphic3d_NameOfMaterial_UserDefined;
  if ((anOld == 0) != (theMethod == 0) && isTransparent && !myDocument.IsNull()
      && (myDocument->HasMeshSummary() || myDocument->HasShapes()))
  {
    mySection.cappingRefreshPending = true;
  }
  const Graphic3d_RenderingParams& aParams = view->RenderingParams();
  const Graphic3d_RenderingMode aMethod = theMethod != 0 ? Graphic3d_RM_RAYTRACING : Graphic3d_RM_RASTERIZATION;
  if (aParams.Method != aMethod || bool(aParams.IsGlobalIlluminationEnabled) != (theMethod == 2))
  {
    invalidateView();
  }
}

void Corvisto::updateDisplayModeMask()
{
  int aMask = 0;
  if (!myDocument.IsNull())
  {
    aMask |= myDocument->MeshSummaryFlag(0) ? 2 : 0;
    aMask |= myDocument->MeshSummaryFlag(1) ? 4 : 0;
  }
  displayModeMask = aMask;
}

void Corvisto::setMinorBarShift(int theIndex, int theShift)
{
  if (theIndex != 0 && theIndex != 1)
  {
    Message::DefaultMessenger()->Send("Internal Error. Wrong index", Message_Fail);
    return;
  }
  QMutexLocker aLocker(&myMutex);
  myDisplay.SetBarShift(theIndex, theShift);
  const int anOffset = myDisplay.BarOffset();
  if (anOffset != trihedron->offsetX)
  {
    trihedron->offsetX = anOffset;
    invalidateView();
  }
}

void Corvisto::saveDisplayMode()
{
  if (myPersistentSettings == nullptr)
  {
    return;
  }
  myPersistentSettings->setValue(PersistentSettings::Storage_Local, "displayMode2", DisplayModeId(myDisplay.Startup()));
  myPersistentSettings->sync();
}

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
