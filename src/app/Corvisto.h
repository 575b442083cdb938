#ifndef VMX_APP_CORVISTO_H
#define VMX_APP_CORVISTO_H

#include "app/CommandTable.h"
#include "app/CorvistoHosts.h"
#include "app/FrameCapture.h"
#include "app/FrameDriver.h"
#include "app/ImportHandOver.h"
#include "app/KeyInput.h"
#include "app/MailRequests.h"
#include "app/MassProperties.h"
#include "app/MeasureController.h"
#include "app/OptionState.h"
#include "app/OptionWiring.h"
#include "app/PointerInput.h"
#include "app/SceneSelection.h"
#include "app/SectionController.h"
#include "app/TaskLinks.h"
#include "app/ViewDisplay.h"
#include "app/WindowLink.h"
#include "document/CadDocument.h"
#include "models/FilePropertiesModel.h"
#include "models/OptionListModel.h"
#include "services/BackgroundTask.h"
#include "services/LangController.h"
#include "services/ProgressIndicator.h"
#include "services/TaskManager.h"
#include "viewer/OcctDisplayMode.h"
#include "viewer/OcctViewer.h"

#include <Quantity_ColorRGBA.hxx>

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QModelIndexList>
#include <QPointer>
#include <QQuickItem>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class PersistentSettings;
class QPrinter;
class QQuickWindow;
class QScreen;
class ScaleController;
class TaskbarProgress;
class TreeModel;

//! The controller item: the one object through which the QML user interface
//! drives the system. It is a Qt Quick item of the main window, the OCCT
//! viewer of that window (drawing from Qt Quick's render thread), and the
//! owner of the document, the background task worker and the commands.
//! This header is its QML surface: each entry forwards in one line to the
//! small part that owns its subject, held by value below, where the entry
//! is documented.
//!
//! Threads: the GUI thread calls the QML interface and the slots; the render
//! thread enters through the window's render hooks; the task worker only
//! through the tasks it runs. The controller mutex guards the document, the
//! interactive context, the viewer settings and the pending import. Lock
//! order: the controller mutex before the task manager's.
class Corvisto : public QQuickItem, public QAbstractNativeEventFilter, public OcctViewer
{
  Q_OBJECT
  Q_PROPERTY(QString openGLInfo READ getOpenGLInfo NOTIFY openGLInfoChanged)
  Q_PROPERTY(QString openedFile READ openedFile NOTIFY openedFileChanged)
  Q_PROPERTY(int mainMenuHeight READ mainMenuHeight WRITE setMainMenuHeight)
  Q_PROPERTY(bool isEmptySelection READ isEmptySelection NOTIFY isEmptySelectionChanged)
  Q_PROPERTY(bool isModelPartSelected READ isModelPartSelected NOTIFY isModelPartSelectionChanged)
  Q_PROPERTY(int selectedMaterial READ getSelectedMaterial WRITE setSelectedMaterial NOTIFY shapePropertiesChanged)
  Q_PROPERTY(
    int viewOrientationIndex READ viewOrientationIndex WRITE setViewOrientationIndex NOTIFY viewOrientationChanged)
  Q_PROPERTY(bool toHideCursor READ toHideCursor WRITE setToHideCursor NOTIFY hideCursorChanged)
  Q_PROPERTY(MeasureController* measure READ measure CONSTANT)
  Q_PROPERTY(bool toShowAdvanced READ toShowAdvancedOptions NOTIFY showAdvancedChanged)

public:
  //! Commands of the command table; 0 to 19 index the table.
  enum CmdId
  {
    CmdId_UNKNOWN = -1,
    CmdId_CmdShowHide_Hide = 0,
    CmdId_CmdShowHide_Show = 1,
    CmdId_CmdShowHide_ShowOnly = 2,
    CmdId_CmdShowHide_ShowErased = 3,
    CmdId_CmdShowHide_ShowOrHide = 4,
    CmdId_CmdDelete = 5,
    CmdId_CmdNavigationAction_FitAll = 6,
    CmdId_CmdNavigationAction_FitSelected = 7,
    CmdId_CmdNavigationAction_Top = 8,
    CmdId_CmdNavigationAction_Left = 9,
    CmdId_CmdNavigationAction_Right = 10,
    CmdId_CmdNavigationAction_Bottom = 11,
    CmdId_CmdNavigationAction_Front = 12,
    CmdId_CmdNavigationAction_Back = 13,
    CmdId_CmdNavigationAction_Isometric1 = 14,
    CmdId_CmdNavigationAction_Isometric2 = 15,
    CmdId_CmdShapeProperties_BasicValidation = 16,
    CmdId_CmdShapeProperties_BasicComputed = 17,
    CmdId_CmdShapeProperties_Statistics = 18,
    CmdId_CmdShapeProperties_Materials = 19,
    CmdId_NB = CommandTable::THE_NB_COMMANDS
  };
  Q_ENUM(CmdId)

  //! The enumerations declared where they are used first, which QML reads
  //! under this type's name all the same ("Corvisto.DisplayMode_Shading"):
  //! the display styles (OcctDisplayMode, viewer) and the pointer input's
  //! sources, gestures and navigation modes (PointerInput). QML looks for
  //! them only in the meta-object of the type it was given: a subclass
  //! registered for QML names them too, with this line.
#define CORVISTO_QML_ENUMS                                                                                             \
  Q_ENUMS(OcctDisplayModes::OcctDisplayMode PointerInput::MouseSource PointerInput::MouseGesture                       \
            PointerInput::UiNavigateMode)
  CORVISTO_QML_ENUMS

  //! Reports of the shape-properties panel (the sections of CmdShapeProperties).
  enum ShapeProperties
  {
    ShapeProperties_BasicValidation = 0, //!< validation properties stored in the document
    ShapeProperties_BasicComputed = 1,   //!< centroid, area, volume, inertia of the exact geometry
    ShapeProperties_Statistics = 2,      //!< topology, tolerances, meshes, bounding box
    ShapeProperties_Materials = 3        //!< colours and textures
  };
  Q_ENUM(ShapeProperties)

  //! Number of entries of the material choice.
  static constexpr int THE_NB_MATERIALS = SceneSelection::THE_NB_MATERIALS;

public:
  //! Builds the document and starts the task worker; takes the OpenGL and
  //! console switches out of the application's arguments.
  Corvisto();

  //! Stops the task worker (queued tasks end aborted, the running one is
  //! asked to stop and joined) before the document goes. No task notice
  //! reaches the controller while it is being destroyed.
  ~Corvisto() override;

public: //! @name QML: information and value texts (ValueTexts)
  Q_INVOKABLE QString FormatLength(double theLength) const;
  Q_INVOKABLE QString FormatArea(double theArea) const;
  Q_INVOKABLE QString FormatVolume(double theVolume) const;
  Q_INVOKABLE static QString FormatFloat(double theValue);
  Q_INVOKABLE QString FormatXYZ(double theX, double theY, double theZ) const;
  Q_INVOKABLE QString GetBuildDate() const;
  //! Processor architecture the program was built for ("x86_64").
  Q_INVOKABLE QString GetArchString() const;
  Q_INVOKABLE QString GetOcctVersion() const;
  //! OpenGL information collected when the viewer was created; empty before.
  Q_INVOKABLE QString getOpenGLInfo() const;
  //! Kept for the main window; has no effect on this platform.
  Q_INVOKABLE void SetKeepScreenOn(bool theToKeepOn);
  //! Opens the URL with the desktop's handler; the result is not reported.
  Q_INVOKABLE void openUrl(const QUrl& theUrl);

public: //! @name QML: opening files (ImportHandOver)
  Q_INVOKABLE bool onFileListImport(const QStringList& theFilePaths, const QString& theFileType = QString(),
                                    bool theToAdd = false);
  //! onFileListImport() for one file.
  Q_INVOKABLE bool OnFileImport(const QString& theFilePath, const QString& theFileType = QString(),
                                bool theToAdd = false);
  //! Aborts every task: the queued ones at once, the running one at its next poll.
  Q_INVOKABLE void OnProgressAbort();
  Q_INVOKABLE QString FileExtentionType(const QString& theFilePath) const;
  Q_INVOKABLE QString FileContentType(const QString& theFilePath) const;
  Q_INVOKABLE QString FileUnknownType() const;
  Q_INVOKABLE QString openedFile() const;
  Q_INVOKABLE QString openedFileFormat() const;
  //! Empties the scene and starts a new document, through an import of nothing.
  Q_INVOKABLE void closeStudy();
  Q_INVOKABLE void showImportDialog();

public: //! @name QML: scene commands (CommandTable::RunQmlCommand)
  //! GUI thread: the commands change the tree model (another thread marshals its call here).
  Q_INVOKABLE bool cadRunCommand(Corvisto::CmdId theCmdId);

public: //! @name QML: frames (FrameDriver), display styles and navigation mode (ViewDisplay)
  //! Height in item units of the window's band drawn over the top of the
  //! view: fitting leaves it free so that no model is hidden under it.
  int mainMenuHeight() const { return myFrame.State().mainMenuHeight.load(); }
  void setMainMenuHeight(int theHeight) { myFrame.State().mainMenuHeight.store(theHeight < 0 ? 0 : theHeight); }
  Q_INVOKABLE void SetViewerIsOverlapped(bool theIsOverlapped);
  //! Whether the redraw step may skip incremental updates.
  Q_INVOKABLE void SkipIncUpdate(bool theIsSkip);
  //! Standard orientation of the camera: 0 Top, 1 Left, 2 Right, 3 Bottom,
  //! 4 Front, 5 Back, 6 Isometric1, 7 Isometric2, -1 none.
  int viewOrientationIndex() const { return myFrame.State().viewOrientationIndex.load(); }
  void setViewOrientationIndex(int theIndex);

  Q_INVOKABLE void setNavigationMode(int theMode);
  Q_INVOKABLE double walkSpeed() const;
  Q_INVOKABLE void UpdateDisplayModes(int theMode);
  Q_INVOKABLE OcctDisplayModes::OcctDisplayMode CurrentDisplayMode() const { return myDisplay.State().Current(); }
  Q_INVOKABLE void setMinorBarShift(int theIndex, int theShift);
  Q_INVOKABLE void SetColorscaleRange(double theFrom, double theTo, bool theIsInversed);
  Q_INVOKABLE void SetExplodePosition(double thePosition);

public: //! @name QML: selection, context menu and shape properties (SceneSelection)
  Q_INVOKABLE bool isEmptySelection() const { return mySelection.IsEmpty(); }
  Q_INVOKABLE bool isModelPartSelected() const { return mySelection.IsModelPartSelected(); }
  Q_INVOKABLE void onParentSelection();
  Q_INVOKABLE void clearSelection();
  //! Fits the view to the selection (its navigation command).
  Q_INVOKABLE void fitSelected();
  Q_INVOKABLE QStringList getSelectedTreeItemPath() const;
  Q_INVOKABLE void filterItems(const QModelIndexList& theIndexes);
  Q_INVOKABLE QList<int> actionsForContextMenu();
  Q_INVOKABLE int getSelectedMaterial();
  Q_INVOKABLE void setSelectedMaterial(int theIndex);
  Q_INVOKABLE bool hasShapeProperties(int theSection) const;
  Q_INVOKABLE QStringList getShapeProperties(int theSection) const;
  Q_INVOKABLE void setUpdateShapeProperties(int theSection, bool theToUpdate);

public: //! @name QML: measuring (MeasureController)
  //! The measuring of picked points, edges and faces; a child object.
  MeasureController* measure() const { return myMeasure; }
  //! Forwards to the measuring; any integer is taken as a type (outside 0 to 4: none).
  Q_INVOKABLE void initMeasure(int theMode);
  Q_INVOKABLE void stopMeasure();
  Q_INVOKABLE QString selectToMeasure(int theMode);

public: //! @name QML: section plane (SectionController)
  Q_INVOKABLE double setClipPlaneNormal(const QString& theName, int theDirection, bool theIsClearDetected = false);
  Q_INVOKABLE void setClipPlanePosition(double thePosition);
  Q_INVOKABLE QString clipPlaneNormal() const;
  Q_INVOKABLE void SetClipPlaneCapping(bool theIsOn);
  Q_INVOKABLE bool isClipPlaneCappingOn() const;
  Q_INVOKABLE void SetClipPlaneHideModel(bool theToHide);
  Q_INVOKABLE void showClipHelpers(bool theToShow);

public: //! @name QML: pointer and touch (PointerInput), keys (KeyInput), cursor and taskbar (WindowLink)
  // Virtual: the product's item stands the pointer aside while its 3D mouse
  // moves the camera, and zooms perspective views its own way.
  Q_INVOKABLE virtual void mouseButtonPressed(const QPoint& thePoint, int theButtons, int theModifiers,
                                              PointerInput::MouseSource theSource, const QString& theMainAction);
  Q_INVOKABLE virtual void mouseButtonReleased(const QPoint& thePoint, int theButtons, int theModifiers,
                                               PointerInput::MouseSource theSource, const QString& theMainAction,
                                               bool theIsModelNavigationActive = false);
  Q_INVOKABLE virtual void mousePositionChanged(const QPoint& thePoint, int theButtons, int theModifiers,
                                                PointerInput::MouseSource theSource, const QString& theMainAction,
                                                QQuickItem* theTarget);
  Q_INVOKABLE virtual void mouseButtonDoubleClicked(const QPoint& thePoint, int theButtons, int theModifiers,
                                                    PointerInput::MouseSource theSource, const QString& theMainAction);
  Q_INVOKABLE virtual void UpdateZoom(double theX, double theY, double theDelta);
  Q_INVOKABLE void wheelTurned(double theX, double theY, const QPoint& theAngleDelta, int theModifiers);
  Q_INVOKABLE void AddTouchPoint(int theId, double theX, double theY, bool theClearBefore = false);
  Q_INVOKABLE void UpdateTouchPoint(int theId, double theX, double theY);
  Q_INVOKABLE void RemoveTouchPoint(int theId, bool theClearSelectPnts = false);
  Q_INVOKABLE void DrawRubberBand(double theAtX, double theAtY, double theToX, double theToY);
  Q_INVOKABLE void AddPntForPolySelection(double theX, double theY);
  Q_INVOKABLE void selectInViewer(const QPoint& thePoint, bool theToAdd);

  Q_INVOKABLE bool navigationKeyPressed(int theKey, int theModifiers, uint theNativeScanCode, bool theIsAutoRepeat);
  Q_INVOKABLE bool navigationKeyReleased(int theKey, int theModifiers, uint theNativeScanCode, bool theIsAutoRepeat);
  Q_INVOKABLE void navigationKeyPressRelease(int theKey);

  bool toHideCursor() const { return myWindow.IsCursorHidden(); }
  void setToHideCursor(bool theToHide);
  Q_INVOKABLE void SetTaskBarProgress(int thePogress);

  //! Gesture of the current drag (GUI thread).
  PointerInput::MouseGesture ActiveGesture() const { return myPointerInput.ActiveGesture(); }

public: //! @name QML: mass properties (MassProperties), printing and the clipboard (FrameCapture)
  Q_INVOKABLE void getMassProperties();
  Q_INVOKABLE void copyTextToClipboard(const QString& theText);
  Q_INVOKABLE void showProperties();
  Q_INVOKABLE void printViewer();
  Q_INVOKABLE void OnPrintImage(const QImage& theImage);
  //! Captures the next drawn frame for the clipboard; asks for no frame.
  Q_INVOKABLE void makeScreenShot();
  Q_INVOKABLE void OnCopyToClipboard(const QImage& theImage);
  //! The fifth call within 2 s of the first reveals the advanced options (OptionWiring).
  Q_INVOKABLE void unhideAdvancedOptions();
  Q_INVOKABLE bool toShowAdvancedOptions() const { return myOptionWiring.isAdvancedShown(); }
  //! Hands the file to the desktop's e-mail client (MailRequests::Send); the
  //! tool reports failures at Fail. GUI thread.
  Q_INVOKABLE void sendEMail(QString theAttachedFile);

signals:
  //! A left press on empty space.
  void clickInViewer();
  //! Whether the hovered objects include the section plane (render thread, queued to QML).
  void clipPlaneContainsMouse(bool theContains);
  void hideCursorChanged();
  void openGLInfoChanged();
  //! A shape-properties report was computed again, or materials changed.
  void shapePropertiesChanged();
  void openedFileChanged();
  //! An import (theIsProcImport) or export started for theFilePath.
  void importExportProcessStarted(bool theIsProcImport, QString theProcTypeName, QString theFilePath);
  //! Whole percent of the running task.
  void progressUpdated(int theProgress);
  void importFinished();
  void objectsSelected(QModelIndexList theList);
  void isEmptySelectionChanged(bool theIsEmpty);
  void isModelPartSelectionChanged(bool theIsSelected);
  void showWelcomeDialog();
  //! The node property shown through the colour scale ("" for none) and its range.
  void propertyTypeChanged(QString theType, double theMin, double theMax, bool theIsInversed, double theCSRangeFrom,
                           double theCSRangeTo);
  //! The navigation keys held now, as a short text ("" when none).
  void pressedKeysChanged(QString theText);
  //! The window gives no OpenGL context through GLX: nothing can ever be
  //! drawn. Sent once, from the render thread.
  void viewerUnavailable(QString theReason);
  //! Emitted from the render thread when the standard orientation changed.
  void viewOrientationChanged();
  void showAdvancedChanged();
  //! The seven mass-property values in report order ("None" where missing).
  void massPropertiesComputed(QStringList theResult);
  //! The captured frame for the clipboard and for printing (render thread).
  void copyToClipboard(QImage theImage);
  void printImage(QImage theImage);

public slots:
  //! Render thread, while the GUI thread waits (FrameDriver::BeforeSync).
  void beforeSync();
  //! Render thread: hands a pending import over and draws (FrameDriver::BeforeRender).
  void beforeRender();
  //! GUI thread, queued after each frame.
  void afterRender();
  //! Applies the tree's selected items to the view (SceneSelection::ApplyTreeItems).
  void onTreeItemsSelected();
  //! Paints the stored print image at the page's origin, unscaled.
  void onPaintRequested(QPrinter* thePrinter);

public: //! @name used by commands (src/app/Cmd*.cpp, the product's CmdApplyOption_vmx)
  // A command works on the viewer's own members that its purpose needs
  // (context, view, viewer, viewInput, navigation, renderSettings, ...) and
  // reaches the rest of the controller only through the operations of this
  // section and the entries named here: of the QML interface, the value
  // texts (FormatLength(), FormatArea(), FormatVolume(), FormatXYZ(),
  // FormatFloat()), clearSelection(), setNavigationMode(),
  // SetClipPlaneCapping() and the pressedKeysChanged() signal; of the Qt
  // Quick item, window() and its QML engine (qmlEngine()). A command that
  // needs more adds a named operation here.

  //! The controller mutex (recursive).
  QRecursiveMutex& Mutex() { return myMutex; }

  const opencascade::handle<CadDocument>& Document() const { return myDocument; }

  TaskManager& Tasks() { return *myTaskManager; }

  //! False from the hand-over of an import until its end is handled.
  bool IsSceneReady() const { return myImport.isSceneReady; }

  //! Objects given by start-up (not owned; null before): the tree, the
  //! screen scale and the options model of the main window
  //! ("mainOptionsModel" in QML). GUI thread.
  TreeModel* treeModel() const { return myTreeModel; }
  ScaleController* scaleController() const { return myScaleController; }
  QObject* mainOptionsModel() const { return myMainOptionsModel.data(); }

  //! Sets the QML root context's "TreeItemModel" to the tree model again, so
  //! that bindings on it re-evaluate. GUI thread.
  void publishTreeItemModel();

  //! Marks the view for a full redraw and asks the window for a frame;
  //! nothing before the view exists.
  void invalidateView();

  //! The display styles the document offers, into displayModeMask.
  void updateDisplayModeMask();

  //! Scale name of the window's screen ("@100" to "@300"), for the images
  //! drawn into view dumps on the render thread. Controller mutex.
  const QString& screenScaleName() const { return myScreenScaleName; }
  void setScreenScaleName(const QString& theName) { myScreenScaleName = theName; }

  //! "RGB(r, g, b) [name]" when opaque, else "RGBA(r, g, b, a) [name]",
  //! with channels 0 to 255 in sRGB and the nearest named colour.
  static QString formatColor(const Quantity_ColorRGBA& theColor);

  //! Asks the window for a frame.
  void updateWindow();

  //! Copies the render settings under the controller mutex, lets theEdit
  //! change the copy and applies it (applyRenderSettings()).
  int editRenderSettings(const std::function<void(OcctRenderSettings&)>& theEdit);

  //! Ray-tracing option: 0 rasterisation, 1 ray tracing, 2 path tracing;
  //! applied unless the shown style is a wireframe.
  void setRayTracingMode(int theMode);

  //! The switches the options write; single words read by the GUI and render threads.
  OptionState& OptionSwitches() { return myOptionSwitches; }
  const OptionState& OptionSwitches() const { return myOptionSwitches; }

  //! The visualization page and the language service (see setOptionModels()),
  //! the settings store and the file page's model (not owned; null before
  //! start-up gives them). GUI thread.
  OptionListModel* visOptionsModel() const { return myOptionWiring.visModel(); }
  LangController* langController() const { return myOptionWiring.langController(); }
  PersistentSettings* persistentSettings() const { return myPersistentSettings; }
  FilePropertiesModel* filePropertiesModel() const { return myFileProperties.data(); }

public: //! @name used by the product item, the options and the tests
  //! Hasher and map of the key bindings (kept under these names for callers).
  typedef CommandTable::UnsignedIntHasher UnsignedIntHasher;
  typedef CommandTable::KeyBindingMap KeyBindingMap;
  //! Application arguments without the recognised switches.
  const QStringList& Arguments() const { return myArguments; }
  //! The taskbar progress; null until the item has a window.
  TaskbarProgress* TaskbarButton() const { return myWindow.Taskbar(); }
  //! The commands and the key bindings (filled by construction, unchanged afterwards).
  const CommandTable& Commands() const { return myCommands; }
  CommandTable& ChangeCommands() { return myCommands; }
  const KeyBindingMap& KeyBindings() const { return myCommands.KeyBindings(); }
  OcctVKey KeyAction(unsigned int theKey) const { return myCommands.KeyAction(theKey); }
  //! The section plane's state and own presentation.
  const SectionState& Section() const { return mySection.State(); }
  const opencascade::handle<ClipPlanePrs>& SectionPlanePrs() const { return mySection.State().planePrs; }
  //! The exploded view and the factor last given to it.
  const ExplodeTool& Explode() const { return myDisplay.Explode().tool; }
  double ExplodePosition() const { return myDisplay.Explode().position; }
  //! The imports: files of the last successful one, the request waiting for
  //! the running task's end, the task the next frame hands to the worker.
  const QVector<ImportFileInfo>& OpenedFiles() const { return myImport.openedFiles; }
  const QStringList& PendingFiles() const { return myImport.pendingFiles; }
  const BackgroundTaskPtr& PendingTask() const { return myImport.pendingTask; }
  //! The start-up timer and the model named on the command line (FrameDriver). Called once, by main.
  void initStartupTimer(double theSecondsBefore);
  //! Empties the scene (ImportHandOver); takes the controller mutex.
  void clearScene(bool theToNewDocument);
  //! Render settings under the controller mutex (ViewDisplay); the OcctRenderChange flags.
  int applyRenderSettings(const OcctRenderSettings& theSettings);
  //! A progress indicator watching theMemoryLimitMiB (0 or less: no limit)
  //! whose percents arrive, queued, as progressUpdated().
  opencascade::handle<ProgressIndicator> createProgressIndicator(int theMemoryLimitMiB = -1);
  //! Publishes the context's selection to QML as tree indexes (render
  //! thread, controller mutex held; SceneSelection::Publish).
  void publishViewSelection(bool theIsAdded, bool theIsArea);
  //! The selection flags from a list of tree indexes. GUI thread.
  void updateSelectionState(const QModelIndexList& theIndexes);

  //! Connects theTask's finished() to theSlot of this controller and keeps
  //! the connection, so that the destructor can cut it before the worker
  //! aborts the tasks still queued. GUI thread; a null task is ignored.
  template <typename Slot> void connectTaskFinished(const BackgroundTaskPtr& theTask, Slot theSlot)
  {
    myTaskLinks.ConnectFinished(theTask, this, theSlot);
  }

  //! Hands over the objects start-up publishes to QML (not owned; they
  //! outlive the item). Start-up always gives all three: a missing one is
  //! reported as an internal error. GUI thread, before the event loop runs.
  void setGlobalObjects(ScaleController* theScale, TreeModel* theTree, PersistentSettings* theSettings);
  //! Gives the options model of the main window (see mainOptionsModel()).
  void setMainOptionsModel(QObject* theModel) { myMainOptionsModel = theModel; }
  //! The file page's model, refreshed from the document at each import end
  //! (not owned). GUI thread.
  void setFilePropertiesModel(FilePropertiesModel* theModel) { myFileProperties = theModel; }

  //! Hands over the three option pages and the language service, connects
  //! and applies them (OptionWiring::setModels). GUI thread, before the first frame.
  void setOptionModels(OptionListModel* theMain, OptionListModel* theVis, OptionListModel* theImportExport,
                       LangController* theLang);
  //! Import/export option changes held while a task runs (GUI thread): the
  //! readers use OCCT's unsynchronised parameter store on the worker.
  int PendingExchangeOptions() const { return myOptionWiring.pendingExchangeOptions(); }

  //! Raw mouse motion in walk mode (see RawMouseInput); never consumes an event.
  bool nativeEventFilter(const QByteArray& theEventType, void* theMessage, long* theResult) override;
  //! The base's context, then the display's (ViewDisplay::InitContext) and the options' steps.
  void createAisContext() override;
  //! The section plane's capping step (SectionController::RefreshCapping), then the base step.
  void viewerUpdatePresentations() override;
  //! The end of a drawn frame (FrameDriver::FinishFrame). Render thread, controller mutex held.
  void finishFrame();

  //! The ray-tracing option (setRayTracingMode()).
  int rayTracingMode() const { return myDisplay.State().RayTracingMode(); }
  //! Makes theMethod (0, 1 or 2; others ignored) the viewer's render method.
  void applyRenderMethod(int theMethod);
  OcctDisplayMode StartupDisplayMode() const { return myDisplay.State().Startup(); }
  OcctDisplayMode PendingDisplayMode() const { return myDisplay.State().Pending(); }
  //! Asks the next drawn frame to report the viewer statistics (any thread).
  void requestViewerStats() { myFrame.RequestStats(); }
  //! The e-mail tools whose requests have not ended yet, oldest first.
  const QList<MailTool*>& MailTools() const { return myMail.Tools(); }
  //! The last mass properties for the clipboard, and the captures (GUI thread).
  const QString& MassPropertiesText() const { return myMass.Text(); }
  FrameCapture& Capture() { return myCapture; }

public slots:
  void onGeneralOptionChanged(QString theOptionId, QVariant theValue);
  void onVisOptionChanged(QString theOptionId, QVariant theValue);
  //! Written at once while no task runs, else when the running task ends.
  void onExchangeOptionChanged(QString theOptionId, QVariant theValue);

private slots:
  void onWindowChanged(QQuickWindow* theWin);
  void onReleaseGlResources();
  void onAppStateChanged(Qt::ApplicationState theState);
  void onFileImportFinished(BackgroundTaskPtr theTask, TaskStatus theStatus);
  void onMassPropertiesFinished(BackgroundTaskPtr theTask, TaskStatus theStatus);
  //! Writes the start-up display mode under "displayMode2" and syncs the stores.
  void saveDisplayMode();
  //! The window moved to another screen: the scale follows it.
  void onScreenChanged(QScreen* theScreen);
  //! A mail tool's request ended: the tool leaves the list and is deleted later.
  void onMailToolFinished();

private:
  //! Visualization options adapted to what the GL context offers: queued
  //! from the render thread, which captured the capabilities (OptionWiring::
  //! queueCapsAdaptation; options must not be set from there). GUI thread.
  Q_INVOKABLE void adaptOptionsToCaps(int theMaxMsaa, int theRaytraceCaps, bool theHasAdaptiveSampling, bool theIsGl33);

  OptionWiring myOptionWiring{*this}; //!< the option pages' side of the controller, see OptionWiring
  OptionState myOptionSwitches;       //!< atomics, see OptionState

protected:
  // Parts that reach back into the controller (as OptionWiring does).
  friend class CorvistoHosts;
  friend class FrameDriver;
  friend class ImportHandOver;
  friend class MassProperties;
  friend class WindowLink;

protected:
  //! Guards the document, the context, the viewer settings and every part
  //! below unless its own note says otherwise. Taken before the task manager's.
  mutable QRecursiveMutex myMutex;

  ScaleController* myScaleController = nullptr;       //!< not owned; given by start-up (GUI thread)
  TreeModel* myTreeModel = nullptr;                   //!< not owned; given by start-up (GUI thread)
  PersistentSettings* myPersistentSettings = nullptr; //!< not owned; given by start-up (GUI thread)
  QPointer<FilePropertiesModel> myFileProperties;     //!< not owned; given by start-up (GUI thread)
  QPointer<QObject> myMainOptionsModel;               //!< not owned; given by start-up (GUI thread)

  ImportHandOver myImport{*this}; //!< open files, waiting request, pending task and their hand-over
  FrameDriver myFrame{*this};     //!< the render hooks, start-up timing and what QML tells the hooks
  CommandTable myCommands;        //!< commands and key bindings; unchanged after construction

  QPointer<QQuickWindow> myHookedWindow; //!< window whose render hooks are connected (GUI thread)
  WindowLink myWindow{*this};            //!< format, hooks, taskbar, pixel ratios and cursor of the window

  opencascade::handle<CadDocument> myDocument;
  QStringList myArguments; //!< GUI thread
  std::unique_ptr<TaskManager> myTaskManager;
  TaskLinks myTaskLinks; //!< the tasks' finished() connections and progress indicators

  CorvistoHosts myHosts{*this}; //!< the host of each part below that has one

  MeasureController* myMeasure = nullptr; //!< child object made by construction; its own notes on threads
  //! Pointer, wheel and touch input (see PointerInput; its gains and switches
  //! are the options' myOptionSwitches). GUI thread (synchronisation step reads it).
  PointerInput myPointerInput{myHosts};

  //! Presses, moves and double clicks of the pointer are dropped while this
  //! holds: the one switch for another device moving the camera (the
  //! product's 3D mouse). The controller alone never blocks the pointer.
  virtual bool IsPointerBlocked() const { return false; }

private:
  //! Asks the X server for raw mouse motion on the window's screen.
  void registerRawInput(QWindow* theWindow) { myPointerInput.registerRawInput(theWindow); }

  // The parts constructed after myCommands, which they hold. GUI thread but
  // where their own notes say otherwise.
  SceneSelection mySelection{*this, myMutex, myCommands, myHosts}; //!< selection, flags, material, shape reports
  SectionController mySection{*this, myMutex, myHosts};            //!< the section plane, the viewer's one clip plane
  KeyInput myKeys{viewInput, myCommands, myHosts};                 //!< the navigation keys
  ViewDisplay myDisplay{*this, myMutex, myHosts}; //!< styles, render method and settings, navigation mode, explode
  MailRequests myMail;                            //!< GUI thread only
  MassProperties myMass{*this};                   //!< the last mass properties and their task
  FrameCapture myCapture{*this};                  //!< captures: GUI thread sets, render thread takes; see FrameCapture
  QString myScreenScaleName = QStringLiteral("@100"); //!< GUI thread writes; controller mutex
};

#endif
