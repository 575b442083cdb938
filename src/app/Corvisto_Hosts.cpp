// The controller as its parts see it: each part's host interface, one short
// reach into the controller per entry.
#include "app/Corvisto.h"

#include "models/OptionIds.h"
#include "services/ScaleController.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

void Corvisto::RequestFrame() { updateWindow(); }

bool Corvisto::HasInputWindow() const { return window() != nullptr; }

TreeModel* Corvisto::HostTree() const { return myTreeModel; }

const opencascade::handle<CadDocument>& Corvisto::HostDocument() const { return myDocument; }

PersistentSettings* Corvisto::HostSettings() const { return myPersistentSettings; }

void Corvisto::InvalidateView() { invalidateView(); }

void Corvisto::AdjustMaterial() { myCommands.Run(CommandTable::OwnId_AdjustMaterial); }

void Corvisto::ClearSelection() { clearSelection(); }

bool Corvisto::IsHostSceneReady() const { return myImport.isSceneReady; }

opencascade::handle<ProgressIndicator> Corvisto::NewProgressIndicator(int theMemoryLimitMiB)
{
  return createProgressIndicator(theMemoryLimitMiB);
}

void Corvisto::FlushExchangeOptions() { myOptionWiring.flushPendingExchangeOptions(); }

// PointerInputHost

OcctViewer& Corvisto::InputViewer() { return *this; }

QRecursiveMutex& Corvisto::InputMutex() { return myMutex; }

const OptionState& Corvisto::InputOptions() const { return myOptionSwitches; }

double Corvisto::ViewPixelRatio() const { return myWindow.ViewPixelRatio(); }

double Corvisto::ThresholdScale() const { return myWindow.ThresholdScale(); }

double Corvisto::WheelScale() const { return myScaleController != nullptr ? myScaleController->scaleRatio() : 1.0; }

void Corvisto::WheelZoom(double theX, double theY, double theDelta) { UpdateZoom(theX, theY, theDelta); }

void Corvisto::GrabMouse(QQuickItem* theTarget) { theTarget->grabMouse(); }

void Corvisto::ReleaseMouseGrab() { myWindow.ReleaseMouseGrab(); }

bool Corvisto::CursorPlace(QRect& theWindow, QPoint& theCursor) const
{
  return myWindow.CursorPlace(theWindow, theCursor);
}

void Corvisto::MoveCursor(const QPoint& thePosition) { myWindow.MoveCursor(thePosition); }

const opencascade::handle<ClipPlanePrs>& Corvisto::SectionPlane() const { return mySection.State().planePrs; }

void Corvisto::FlipSectionPlane(bool theToClearDetected) { mySection.Flip(theToClearDetected); }

Bnd_Box Corvisto::SectionBox() const { return mySection.SceneBox(); }

void Corvisto::MoveSectionPlane(double thePosition) { mySection.SetPosition(thePosition); }

void Corvisto::ClickedOnEmptySpace() { emit clickInViewer(); }

void Corvisto::FitSelection() { myCommands.RunNavigation(OcctVKey_NavFitSelected); }

void Corvisto::PublishSelection(bool theIsAdded, bool theIsArea) { publishViewSelection(theIsAdded, theIsArea); }

bool Corvisto::UpdateMeasureHover() { return myMeasure->isActive() && myMeasure->updateHoverPoint(); }

void Corvisto::RemoveMeasureHover()
{
  if (myMeasure->isActive())
  {
    myMeasure->removeHoverPoint();
  }
}

void Corvisto::SectionPlaneHovered(bool theIsHovered) { emit clipPlaneContainsMouse(theIsHovered); }

void Corvisto::SetCursorHidden(bool theToHide) { myWindow.SetCursorHidden(theToHide); }

// SceneSelectionHost

void Corvisto::RepublishTree() { publishTreeItemModel(); }

// KeyInputHost

void Corvisto::RunKeyCommand(int theCmdId) { cadRunCommand(CmdId(theCmdId)); }

void Corvisto::HeldKeysChanged() { CommandTable::SendHeldKeyNames(this); }

// ViewDisplayHost

void Corvisto::RunDisplayMode(int theMode) { myCommands.RunDisplayMode(theMode); }

void Corvisto::RequestCappingRefresh() { mySection.RequestCappingRefresh(); }

// FrameDriverHost

bool Corvisto::CurrentWindow(FrameWindow& theWindow) const
{
  QQuickWindow* aWindow = window();
  if (aWindow == nullptr)
  {
    return false;
  }
  theWindow.nativeHandle = reinterpret_cast<void*>(aWindow->winId());
  theWindow.position = aWindow->geometry().topLeft();
  theWindow.size = aWindow->size();
  theWindow.pixelRatio = aWindow->effectiveDevicePixelRatio();
  return true;
}

void Corvisto::SyncViewer(void* theNativeHandle, const NCollection_Vec2<int>& thePosition,
                          const NCollection_Vec2<int>& theSize)
{
  syncViewer(theNativeHandle, thePosition, theSize);
}

bool Corvisto::HasGlxContext() const
{
  void* aGlxDisplay = nullptr;
  void* aGlxContext = nullptr;
  return currentGlxContext(aGlxDisplay, aGlxContext);
}

void Corvisto::ResetWindowGlState()
{
  if (QQuickWindow* aWindow = window())
  {
    aWindow->resetOpenGLState();
  }
}

void Corvisto::AdaptToViewer()
{
  myOptionWiring.queueCapsAdaptation();
  applyRenderMethod(renderSettings.raytraceMode);
}

void Corvisto::GlInfoChanged() { emit openGLInfoChanged(); }

void Corvisto::ViewerUnavailable(const QString& theReason) { emit viewerUnavailable(theReason); }

void Corvisto::OrientationChanged() { emit viewOrientationChanged(); }

bool Corvisto::IsExclusiveTaskRunning() const { return myTaskManager->HasExclusiveTask(); }

bool Corvisto::HasWaitingImport() const { return !myImport.pendingFiles.isEmpty(); }

void Corvisto::IssueWaitingImport() { myImport.ReissueWaiting(); }

void Corvisto::HandOverImport() { myImport.HandOver(); }

void Corvisto::ProcessTouchInput() { myPointerInput.processTouchInput(); }

void Corvisto::ProcessViewInput() { myPointerInput.processViewInput(); }

void Corvisto::DumpRequestedFrame() { myCapture.DumpRequestedFrame(); }

void Corvisto::PrintViewerStats() { myCommands.Run(CommandTable::OwnId_PrintViewerStats); }

void Corvisto::RefreshShapeReports() { mySelection.RefreshShapeReports(); }

void Corvisto::ApplyPendingStyle() { myDisplay.ApplyPendingStyle(); }

void Corvisto::FollowApplicationState()
{
  if (QGuiApplication* anApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
  {
    connect(anApp, &QGuiApplication::applicationStateChanged, this, &Corvisto::onAppStateChanged);
  }
}

QString Corvisto::TakeModelArgument()
{
  if (myArguments.size() < 2)
  {
    return QString();
  }
  const QString aModelPath = myArguments.at(1);
  myArguments.clear(); // taken once
  return aModelPath;
}

void Corvisto::RequestModelArgument(const QString& theModelPath, QMutexLocker& theLocker)
{
  myImport.RequestModelArgument(theModelPath, theLocker);
}

void Corvisto::ShowWelcome() { emit showWelcomeDialog(); }

void Corvisto::SaveDisplayStyle() { saveDisplayMode(); }

void Corvisto::HoldPointerForWalk(bool theToHold)
{
  QQuickWindow* aWindow = window();
  if (aWindow == nullptr)
  {
    return;
  }
  QGuiApplication::setOverrideCursor(QCursor(theToHold ? Qt::BlankCursor : Qt::ArrowCursor));
  aWindow->setMouseGrabEnabled(theToHold);
}

// ImportHandOverHost

TaskManager& Corvisto::HostTasks() { return *myTaskManager; }

QThread* Corvisto::HostThread() const { return thread(); }

void Corvisto::WatchImportTask(const BackgroundTaskPtr& theTask)
{
  connectTaskFinished(theTask, &Corvisto::onFileImportFinished);
}

void Corvisto::ImportStarted(const QString& theFirstPath)
{
  emit objectsSelected(QModelIndexList());
  emit importExportProcessStarted(true, QStringLiteral("Import"), theFirstPath);
}

void Corvisto::ImportEnded()
{
  emit openedFileChanged();
  emit importFinished();
}

void Corvisto::ShowFileProperties(const opencascade::handle<CadDocument::SharedMetadataMap>& theMetadata)
{
  if (FilePropertiesModel* aProps = myFileProperties.data())
  {
    aProps->setPropertyMap(theMetadata);
  }
}

void Corvisto::RequestViewerStats() { myFrame.RequestStats(); }

void Corvisto::FitSectionToScene() { mySection.SetPosition(mySection.State().position); }

void Corvisto::SwitchSectionOff() { mySection.SetNormal(QStringLiteral("OFF"), 0, true); }

void Corvisto::SetNavigationOption(int theMode)
{
  if (OptionListModel* aPage = visOptionsModel())
  {
    aPage->setOptionValue(QLatin1String(OptionIds::NavigateMode), theMode);
  }
}

void Corvisto::ResetDisplayStyle() { myDisplay.ResetToStartup(); }

void Corvisto::ResetTree() { mySelection.ResetTree(); }

void Corvisto::ColorScaleCleared() { emit propertyTypeChanged(QString(), 0.0, 1.0, false, 0.0, 1.0); }

// MassPropertiesHost

void Corvisto::RunMassPropertiesTask(const BackgroundTaskPtr& theTask)
{
  connectTaskFinished(theTask, &Corvisto::onMassPropertiesFinished);
  myTaskManager->AddTask(theTask);
}

void Corvisto::MassPropertiesComputed(const QStringList& theValues) { emit massPropertiesComputed(theValues); }

QString Corvisto::SelectionVolumeText() const { return myCommands.ComputeVolumeText(); }

// WindowLinkHost

QQuickWindow* Corvisto::HostWindow() const { return window(); }

void Corvisto::FollowRawInput(QQuickWindow* theWindow)
{
  QCoreApplication::instance()->installNativeEventFilter(this);
  myPointerInput.registerRawInput(theWindow);
}

void Corvisto::ConnectWindow(QQuickWindow* theOldWindow, QQuickWindow* theWindow)
{
  if (theOldWindow != nullptr)
  {
    disconnect(theOldWindow, nullptr, this, nullptr);
  }
  connect(theWindow, &QQuickWindow::beforeSynchronizing, this, &Corvisto::beforeSync, Qt::DirectConnection);
  connect(theWindow, &QQuickWindow::beforeRendering, this, &Corvisto::beforeRender, Qt::DirectConnection);
  connect(theWindow, &QQuickWindow::afterRendering, this, &Corvisto::afterRender, Qt::QueuedConnection);
  connect(theWindow, &QQuickWindow::sceneGraphInvalidated, this, &Corvisto::onReleaseGlResources, Qt::DirectConnection);
  // The close event is only declared in Qt's headers (no pointer-to-member
  // connection compiles with it): by name, to a slot that takes none.
  connect(theWindow, SIGNAL(closing(QQuickCloseEvent*)), this, SLOT(saveDisplayMode()), Qt::DirectConnection);
  connect(theWindow, &QWindow::screenChanged, this, &Corvisto::onScreenChanged);
}

void Corvisto::ReadStoredStyle() { myDisplay.ReadStoredStyle(false); }

void Corvisto::UpdateViewerScale() { myCommands.Run(CommandTable::OwnId_UpdateViewerScale); }

QObject* Corvisto::TaskbarOwner() { return this; }

void Corvisto::CursorHiddenChanged() { emit hideCursorChanged(); }
