#include "app/Corvisto.h"

#include "app/CmdAdjustMaterial.h"
#include "app/CmdApplyOption.h"
#include "app/CmdDisplayMode.h"
#include "services/PersistentSettings.h"

#include <Graphic3d_Camera.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QMutexLocker>
#include <QQuickWindow>

#include <array>
#include <climits>
#include <cstdint>

namespace
{
  //! Ids of the display modes 0 to 6 under "displayMode2".
  const std::array<const char*, 7> THE_MODE_IDS = {{"wireframe_id", "meshwireframe_id", "shaded_id", "smoothshaded_id",
                                                    "edgeshaded_id", "shrink_id", "display_mode_id"}};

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

  bool isWireframe(int theMode)
  {
    return theMode == Corvisto::DisplayMode_Wireframe || theMode == Corvisto::DisplayMode_WireframeHLR;
  }
}

QString Corvisto::DisplayModeId(int theMode)
{
  return theMode >= 0 && theMode < int(THE_MODE_IDS.size()) ? QString::fromLatin1(THE_MODE_IDS[size_t(theMode)])
                                                            : QString();
}

Corvisto::DisplayMode Corvisto::DisplayModeOfId(const QString& theId)
{
  for (size_t anIndex = 0; anIndex < THE_MODE_IDS.size(); ++anIndex)
  {
    if (theId == QLatin1String(THE_MODE_IDS[anIndex]))
    {
      return DisplayMode(anIndex);
    }
  }
  return DisplayMode_NB;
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
  // Shapes are meshed by the import with the document's parameters, never by a presentation.
  defaultStyle->SetAutoTriangulation(false);
  opencascade::handle<CmdDisplayMode>(new CmdDisplayMode(this, myStartupDisplayMode))->Perform();
  // The page's values, stored or default, so that page and view agree; the
  // GUI thread waits while the render thread synchronises.
  CmdApplyOption::setMeshQuality(this);
  if (const OptionListModel* aVis = visOptionsModel())
  {
    CmdApplyOption::SetSelectionColor(this, aVis->getOptionValue(QStringLiteral("faceColor")), true);
    CmdApplyOption::SetSelectionColor(this, aVis->getOptionValue(QStringLiteral("edgeColor")), false);
  }
}

void Corvisto::setNavigationMode(int theMode)
{
  if (theMode < UiNavigateMode_Orbit || theMode > UiNavigateMode_FirstPersonWalk)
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
  if (theMode < DisplayMode_Wireframe || theMode >= DisplayMode_NB)
  {
    return;
  }
  {
    QMutexLocker aLocker(&myMutex);
    // The style chosen is the one stored for the next start and the next model.
    myStartupDisplayMode = DisplayMode(theMode);
    myPendingDisplayMode = DisplayMode(theMode);
    myCurrentDisplayMode = DisplayMode(theMode);
    if (myRayTracingMode != 0)
    {
      // Wireframes are not ray traced: rasterised until a shaded style comes back.
      applyRenderMethod(isWireframe(theMode) ? 0 : myRayTracingMode);
    }
  }
  // The new style rebuilds the presentations: a selection would point into the old ones.
  clearSelection();
  updateWindow();
}

void Corvisto::setRayTracingMode(int theMode)
{
  QMutexLocker aLocker(&myMutex);
  myRayTracingMode = theMode;
  // The style shown now decides, not the one stored for the next start.
  if (!isWireframe(myCurrentDisplayMode))
  {
    applyRenderMethod(theMode);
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
  renderSettings.raytraceMode = theMethod;
  opencascade::handle<CmdAdjustMaterial>(new CmdAdjustMaterial(this))->Perform();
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
  myMinorBarShifts[size_t(theIndex)] = theShift;
  const int64_t aSum = int64_t(myMinorBarShifts[0]) + int64_t(myMinorBarShifts[1]);
  const int anOffset = int(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, aSum)));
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
  myPersistentSettings->setValue(PersistentSettings::Storage_Local, "displayMode2",
                                 DisplayModeId(myStartupDisplayMode));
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
