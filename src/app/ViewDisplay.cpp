#include "app/ViewDisplay.h"

#include "app/PointerInput.h"
#include "services/PersistentSettings.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QMutexLocker>

#include <cmath>

namespace
{
  //! Settings key of the start-up style.
  const char THE_STYLE_KEY[] = "displayMode2";
}

ViewDisplay::ViewDisplay(OcctViewer& theViewer, QRecursiveMutex& theMutex, ViewDisplayHost& theHost)
: myViewer(theViewer),
  myMutex(theMutex),
  myHost(theHost),
  myExplode(&theViewer)
{
}

void ViewDisplay::RequestStyle(int theMode)
{
  {
    QMutexLocker aLocker(&myMutex);
    if (!myState.Request(theMode))
    {
      return;
    }
    const int aMethod = myState.RenderMethodOfCurrent();
    if (aMethod >= 0)
    {
      ApplyRenderMethod(aMethod);
    }
  }
  // The new style rebuilds the presentations: a selection would point into the old ones.
  myHost.ClearSelection();
  myHost.RequestFrame();
}

void ViewDisplay::ApplyPendingStyle()
{
  // A style asked for before the frame: applied once, after it.
  const OcctDisplayMode aMode = myState.TakePending();
  if (aMode != DisplayMode_NB)
  {
    myHost.RunDisplayMode(aMode);
  }
}

void ViewDisplay::ReadStoredStyle(bool theToShow)
{
  PersistentSettings* aSettings = myHost.HostSettings();
  if (!myViewer.view.IsNull() || aSettings == nullptr)
  {
    return;
  }
  const OcctDisplayMode aStored =
    DisplayState::ModeOfId(aSettings->value(PersistentSettings::Storage_Local, THE_STYLE_KEY, QString()).toString());
  myState.SetStored(aStored, theToShow);
}

void ViewDisplay::SaveStyle()
{
  PersistentSettings* aSettings = myHost.HostSettings();
  if (aSettings == nullptr)
  {
    return;
  }
  aSettings->setValue(PersistentSettings::Storage_Local, THE_STYLE_KEY, DisplayState::ModeId(myState.Startup()));
  aSettings->sync();
}

void ViewDisplay::InitContext()
{
  // Shapes are meshed by the import with the document's parameters, never by a presentation.
  myViewer.defaultStyle->SetAutoTriangulation(false);
  myHost.RunDisplayMode(myState.Startup());
}

void ViewDisplay::SetRayTracingMode(int theMode)
{
  QMutexLocker aLocker(&myMutex);
  const int aMethod = myState.SetRayTracingMode(theMode);
  if (aMethod >= 0)
  {
    ApplyRenderMethod(aMethod);
  }
}

void ViewDisplay::ApplyRenderMethod(int theMethod)
{
  if (theMethod < 0 || theMethod > 2)
  {
    return;
  }
  QMutexLocker aLocker(&myMutex);
  const int anOld = myViewer.renderSettings.raytraceMode;
  EditRenderSettings([theMethod](OcctRenderSettings& theSettings) { theSettings.raytraceMode = theMethod; });
  myHost.AdjustMaterial();
  if (myViewer.view.IsNull())
  {
    return;
  }
  const int aMaterial = myViewer.defaultStyle->materialIndex;
  const bool isTransparent = aMaterial == Graphic3d_NameOfMaterial_Water || aMaterial == Graphic3d_NameOfMaterial_Glass
                             || aMaterial == Graphic3d_NameOfMaterial_Diamond
                             || aMaterial == Graphic3d_NameOfMaterial_UserDefined;
  const opencascade::handle<CadDocument>& aDocument = myHost.HostDocument();
  if ((anOld == 0) != (theMethod == 0) && isTransparent && !aDocument.IsNull()
      && (aDocument->HasMeshSummary() || aDocument->HasShapes()))
  {
    myHost.RequestCappingRefresh();
  }
  const Graphic3d_RenderingParams& aParams = myViewer.view->RenderingParams();
  const Graphic3d_RenderingMode aMethod = theMethod != 0 ? Graphic3d_RM_RAYTRACING : Graphic3d_RM_RASTERIZATION;
  if (aParams.Method != aMethod || bool(aParams.IsGlobalIlluminationEnabled) != (theMethod == 2))
  {
    myHost.InvalidateView();
  }
}

int ViewDisplay::ApplyRenderSettings(const OcctRenderSettings& theSettings)
{
  int aChanges = OcctRenderChange_None;
  {
    QMutexLocker aLocker(&myMutex);
    aChanges = myViewer.setRenderSettings(theSettings);
  }
  if (aChanges != OcctRenderChange_None)
  {
    myHost.RequestFrame();
  }
  return aChanges;
}

int ViewDisplay::EditRenderSettings(const std::function<void(OcctRenderSettings&)>& theEdit)
{
  QMutexLocker aLocker(&myMutex);
  OcctRenderSettings aSettings = myViewer.renderSettings;
  theEdit(aSettings);
  return ApplyRenderSettings(aSettings);
}

void ViewDisplay::UpdateModeMask()
{
  int aMask = 0;
  const opencascade::handle<CadDocument>& aDocument = myHost.HostDocument();
  if (!aDocument.IsNull())
  {
    aMask |= aDocument->MeshSummaryFlag(0) ? 2 : 0;
    aMask |= aDocument->MeshSummaryFlag(1) ? 4 : 0;
  }
  myViewer.displayModeMask = aMask;
}

void ViewDisplay::SetNavigationMode(int theMode)
{
  if (theMode < PointerInput::UiNavigateMode_Orbit || theMode > PointerInput::UiNavigateMode_FirstPersonWalk)
  {
    return;
  }
  QMutexLocker aLocker(&myMutex);
  if (theMode == myViewer.navigation.navigationMode)
  {
    return;
  }
  myViewer.navigation.navigationMode = theMode;
  // A drag begun in one mode means something else in the other.
  myViewer.viewInput.guiBuffer.toStartRotation = false;
  myViewer.viewInput.guiBuffer.toRotate = false;
  myHost.InvalidateView();
}

void ViewDisplay::SetMinorBarShift(int theIndex, int theShift)
{
  if (theIndex != 0 && theIndex != 1)
  {
    Message::DefaultMessenger()->Send("Internal Error. Wrong index", Message_Fail);
    return;
  }
  QMutexLocker aLocker(&myMutex);
  myState.SetBarShift(theIndex, theShift);
  const int anOffset = myState.BarOffset();
  if (anOffset != myViewer.trihedron->offsetX)
  {
    myViewer.trihedron->offsetX = anOffset;
    myHost.InvalidateView();
  }
}

void ViewDisplay::SetColorScaleRange(double theFrom, double theTo, bool theIsInversed)
{
  QMutexLocker aLocker(&myMutex);
  // Node properties shown through a colour scale come with the document's
  // nodal property list.
  const opencascade::handle<CadDocument>& aDocument = myHost.HostDocument();
  if (aDocument.IsNull() || aDocument->NodalPropertyList().IsEmpty()
      || !myViewer.defaultStyle->SetColorScaleRange(theFrom, theTo, theIsInversed))
  {
    return;
  }

  if (!myViewer.context.IsNull())
  {
    myViewer.context->UpdateTextureMaps();
  }
  myHost.InvalidateView();
}

void ViewDisplay::SetExplodePosition(double thePosition)
{
  if (!std::isfinite(thePosition))
  {
    return;
  }
  QMutexLocker aLocker(&myMutex);
  myExplode.position = thePosition;
  myExplode.tool.apply(myViewer.view, myViewer.context, thePosition);
  myHost.InvalidateView();
}
