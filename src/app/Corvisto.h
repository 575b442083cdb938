#ifndef VMX_APP_CORVISTO_H
#define VMX_APP_CORVISTO_H

#include "app/CaptureRequests.h"
#include "app/CommandTable.h"
#include "app/DisplayState.h"
#include "app/ExplodeState.h"
#include "app/FrameState.h"
#include "app/ImportRequests.h"
#include "app/MailRequests.h"
#include "app/MeasureController.h"
#include "app/OptionState.h"
#include "app/OptionWiring.h"
#include "app/PointerInput.h"
#include "app/SectionState.h"
#include "app/SelectionState.h"
#include "document/CadDocument.h"
#include "models/FilePropertiesModel.h"
#include "models/OptionListModel.h"
#include "services/BackgroundTask.h"
#include "services/LangController.h"
#include "services/ProgressIndicator.h"
#include "services/TaskManager.h"
#include "viewer/OcctDisplayMode.h"
#include "viewer/OcctViewer.h"

#include <Bnd_Box.hxx>
#include <Graphic3d_NameOfMaterial.hxx>
#include <NCollection_Vec2.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Pln.hxx>

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QModelIndexList>
#include <QPair>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QRecursiveMutex>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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
//! Its state lives in small parts held by value (import requests, section,
//! selection, commands, explode, frame, display, capture, mail, options,
//! pointer input); each entry below forwards to one. The header is longer
//! than our usual limit because it is the whole QML surface, one documented
//! entry per invokable, grouped by concern; the logic lives in the parts.
//!
//! Threads: the GUI thread calls the QML interface and the slots; the render
//! thread enters through the window's render hooks; the task worker only
//! through the tasks it runs. The controller mutex guards the document, the
//! interactive context, the viewer settings and the pending import. Lock
//! order: the controller mutex before the task manager's.
class Corvisto : public QQuickItem, public QAbstractNativeEventFilter, public OcctViewer, private PointerInputHost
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
  static constexpr int THE_NB_MATERIALS = 22;

public:
  //! Builds the document and starts the task worker; takes the OpenGL and
  //! console switches out of the application's arguments.
  Corvisto();

  //! Stops the task worker (queued tasks end aborted, the running one is
  //! asked to stop and joined) before the document goes. No task notice
  //! reaches the controller while it is being destroyed.
  ~Corvisto() override;

public: //! @name QML: information and value texts
  //! Length in the display unit: "2.54 cm".
  Q_INVOKABLE QString FormatLength(double theLength) const;
  //! Area in the display unit: "1 cm²".
  Q_INVOKABLE QString FormatArea(double theArea) const;
  //! Volume in the display unit: "1 cm³".
  Q_INVOKABLE QString FormatVolume(double theVolume) const;

  //! Build date as "yyyy-MM-dd".
  Q_INVOKABLE QString GetBuildDate() const;
  //! Processor architecture the program was built for ("x86_64").
  Q_INVOKABLE QString GetArchString() const;
  //! Version of the OCCT build the program runs on.
  Q_INVOKABLE QString GetOcctVersion() const;
  //! OpenGL information collected when the viewer was created; empty before.
  Q_INVOKABLE QString getOpenGLInfo() const;

  //! Height in item units of the window's band drawn over the top of the
  //! view: fitting leaves it free so that no model is hidden under it.
  int mainMenuHeight() const { return myFrame.mainMenuHeight.load(); }
  void setMainMenuHeight(int theHeight) { myFrame.mainMenuHeight.store(theHeight < 0 ? 0 : theHeight); }

  //! Kept for the main window; has no effect on this platform.
  Q_INVOKABLE void SetKeepScreenOn(bool theToKeepOn);

  //! Taskbar progress: negative hides it, another value shows it (0 to
  //! 100). Nothing before the item has a window.
  Q_INVOKABLE void SetTaskBarProgress(int thePogress);

  //! Opens the URL with the desktop's handler; the result is not reported.
  Q_INVOKABLE void openUrl(const QUrl& theUrl);

  //! Moves the colour-scale range of node properties shown through a colour
  //! scale; ignored unless 0 <= theFrom <= theTo <= 1.
  Q_INVOKABLE void SetColorscaleRange(double theFrom, double theTo, bool theIsInversed);

  //! Moves every displayed part along its explode vector scaled by
  //! thePosition (below 0.001: everything back in place). Not finite: ignored.
  Q_INVOKABLE void SetExplodePosition(double thePosition);

public: //! @name QML: opening files
  //! Requests an import of theFilePaths (local paths or "file:" URLs);
  //! theFileType is a format name, empty for detection; theToAdd keeps the
  //! current scene. True when the import became the pending task; false for
  //! an empty list, an unknown type, the unchanged file that is open already,
  //! and while a task runs (it is aborted and the request waits for its end).
  Q_INVOKABLE bool onFileListImport(const QStringList& theFilePaths, const QString& theFileType = QString(),
                                    bool theToAdd = false);

  //! onFileListImport() for one file.
  Q_INVOKABLE bool OnFileImport(const QString& theFilePath, const QString& theFileType = QString(),
                                bool theToAdd = false);

  //! Aborts every task: the queued ones at once, the running one at its next poll.
  Q_INVOKABLE void OnProgressAbort();

  //! Format name of a file by its extension; "UNKNOWN" when none fits.
  Q_INVOKABLE QString FileExtentionType(const QString& theFilePath) const;
  //! Format name of a file by its first bytes; "UNKNOWN" for a missing file.
  Q_INVOKABLE QString FileContentType(const QString& theFilePath) const;
  //! "UNKNOWN".
  Q_INVOKABLE QString FileUnknownType() const;

  //! Absolute path of the first opened file; empty when none is open.
  Q_INVOKABLE QString openedFile() const;
  //! Format name of the first opened file; "UNKNOWN" when none is open.
  Q_INVOKABLE QString openedFileFormat() const;

  //! Empties the scene and starts a new document, through an import of nothing.
  Q_INVOKABLE void closeStudy();

public: //! @name QML: scene commands
  //! Runs the command of the table at theCmdId (0 to 19); true exactly when
  //! it ended with result 0. An identifier outside the table is the caller's
  //! error: it is reported at Fail and gives false. GUI thread: the commands
  //! change the tree model (another thread marshals its call here).
  Q_INVOKABLE bool cadRunCommand(Corvisto::CmdId theCmdId);

public: //! @name QML: rendering
  //! An opaque page covers the whole view: the scene is neither synchronised nor drawn.
  Q_INVOKABLE void SetViewerIsOverlapped(bool theIsOverlapped);

  //! Whether the redraw step may skip incremental updates.
  Q_INVOKABLE void SkipIncUpdate(bool theIsSkip);

public: //! @name QML: selection, context menu and shape properties
  //! No model part is selected (annotations and saved views are not parts).
  Q_INVOKABLE bool isEmptySelection() const { return mySelection.isEmpty; }
  //! At least one model part is selected.
  Q_INVOKABLE bool isModelPartSelected() const { return mySelection.isModelPartSelected; }

  //! Selects the parents of the selected tree items, in the view and in the
  //! tree (objectsSelected()).
  Q_INVOKABLE void onParentSelection();
  //! Empties the view's selection and publishes an empty list.
  Q_INVOKABLE void clearSelection();
  //! Fits the view to the selection (navigation action 71).
  Q_INVOKABLE void fitSelected();
  //! Names from the top-level item down to the one selected item, each
  //! name's lines joined by a blank; empty unless exactly one item is selected.
  Q_INVOKABLE QStringList getSelectedTreeItemPath() const;
  //! Shows only the given tree items (with their subtrees); the section
  //! plane stays. Nothing without a document.
  Q_INVOKABLE void filterItems(const QModelIndexList& theIndexes);
  //! Show/hide actions (CmdId values) that apply to the tree's selection.
  Q_INVOKABLE QList<int> actionsForContextMenu();
  //! Index in MaterialList() of the selected shape presentations' material:
  //! -2 when none is selected, -1 when they differ, 0 for the document's own.
  Q_INVOKABLE int getSelectedMaterial();
  //! Sets that material on the selected shape presentations; 0 restores the
  //! document's materials; outside 0 to 21 nothing changes.
  Q_INVOKABLE void setSelectedMaterial(int theIndex);

  //! A report of the section exists (the validation report always does).
  Q_INVOKABLE bool hasShapeProperties(int theSection) const;
  //! The report's (name, value) rows; empty for an unknown section.
  Q_INVOKABLE QStringList getShapeProperties(int theSection) const;
  //! Whether the report follows the selection after each frame.
  Q_INVOKABLE void setUpdateShapeProperties(int theSection, bool theToUpdate);

  //! A number in the 'g' format with 6 significant digits.
  Q_INVOKABLE static QString FormatFloat(double theValue);
  //! Three lengths in the display unit, separated by ", ".
  Q_INVOKABLE QString FormatXYZ(double theX, double theY, double theZ) const;

public: //! @name QML: measuring (MeasureController)
  //! The measuring of picked points, edges and faces; a child object.
  MeasureController* measure() const { return myMeasure; }
  //! Forwards to the measuring; any integer is taken as a type (outside 0 to 4: none).
  Q_INVOKABLE void initMeasure(int theMode);
  Q_INVOKABLE void stopMeasure();
  Q_INVOKABLE QString selectToMeasure(int theMode);

private:
  MeasureController* myMeasure = nullptr; //!< child object made by construction; its own notes on threads

public: //! @name QML: section plane (Corvisto_Section.cpp)
  //! Orients the section plane along +X ("DX"; any unknown name too), +Y
  //! ("DY") or +Z ("DZ"), reversed unless theDirection is 1, or switches it
  //! off ("OFF"). A plane already along that axis flips in place; another
  //! goes through the centre of the scene. Returns the position, -1 to 1.
  Q_INVOKABLE double setClipPlaneNormal(const QString& theName, int theDirection, bool theIsClearDetected = false);
  //! Moves the plane across the scene box: -1 one end, 1 the other; kept
  //! within -1 to 1; not finite: ignored.
  Q_INVOKABLE void setClipPlanePosition(double thePosition);
  //! The name last given to setClipPlaneNormal(); empty before.
  Q_INVOKABLE QString clipPlaneNormal() const;
  Q_INVOKABLE void SetClipPlaneCapping(bool theIsOn);
  Q_INVOKABLE bool isClipPlaneCappingOn() const;
  //! Only the cap of a capped section is to be seen.
  Q_INVOKABLE void SetClipPlaneHideModel(bool theToHide);
  //! Shows or hides the plane's own presentation.
  Q_INVOKABLE void showClipHelpers(bool theToShow);

public: //! @name QML: navigation mode and display styles (Corvisto_Display.cpp)
  //! A UiNavigateMode; other values are ignored. A change drops a pending
  //! mouse rotation.
  Q_INVOKABLE void setNavigationMode(int theMode);
  Q_INVOKABLE double walkSpeed() const;

  //! Standard orientation of the camera: 0 Top, 1 Left, 2 Right, 3 Bottom,
  //! 4 Front, 5 Back, 6 Isometric1, 7 Isometric2, -1 none.
  int viewOrientationIndex() const { return myFrame.viewOrientationIndex.load(); }
  void setViewOrientationIndex(int theIndex);

  //! Requests a display style (a DisplayMode, 0 to 6; others are ignored),
  //! applied after the next frame.
  Q_INVOKABLE void UpdateDisplayModes(int theMode);
  Q_INVOKABLE OcctDisplayModes::OcctDisplayMode CurrentDisplayMode() const { return myDisplay.Current(); }

  //! Moves the view trihedron by the sum of two shifts (index 0 or 1).
  Q_INVOKABLE void setMinorBarShift(int theIndex, int theShift);

public: //! @name QML: pointer, touch and keys (Corvisto_Input.cpp)
  // The pointer, wheel and touch entries forward to myPointerInput (PointerInput).

  //! A button state update: picks (left, right), grabs or flips the section
  //! plane (left), chooses the drag gesture (middle rotates, Shift+middle pans
  //! in orbit mode). Points are item pixels.
  Q_INVOKABLE virtual void mouseButtonPressed(const QPoint& thePoint, int theButtons, int theModifiers,
                                              PointerInput::MouseSource theSource, const QString& theMainAction);
  //! The button update with the buttons still held; ends a plane drag and
  //! re-detects at the point unless a model navigation is active.
  Q_INVOKABLE virtual void mouseButtonReleased(const QPoint& thePoint, int theButtons, int theModifiers,
                                               PointerInput::MouseSource theSource, const QString& theMainAction,
                                               bool theIsModelNavigationActive = false);
  //! Drags, mouse-look and the hover request.
  Q_INVOKABLE virtual void mousePositionChanged(const QPoint& thePoint, int theButtons, int theModifiers,
                                                PointerInput::MouseSource theSource, const QString& theMainAction,
                                                QQuickItem* theTarget);
  //! Flips the section plane when it was hovered, else fits the selection.
  Q_INVOKABLE virtual void mouseButtonDoubleClicked(const QPoint& thePoint, int theButtons, int theModifiers,
                                                    PointerInput::MouseSource theSource, const QString& theMainAction);
  //! Queues a zoom step at (x, y), about the centre when either is negative;
  //! steps at one point merge until the next frame. Non-finite: ignored.
  Q_INVOKABLE virtual void UpdateZoom(double theX, double theY, double theDelta);
  //! A wheel turn over the view (item pixels, Qt's angle delta and modifiers):
  //! Control twists, Shift alone does nothing, else it zooms (UpdateZoom).
  Q_INVOKABLE void wheelTurned(double theX, double theY, const QPoint& theAngleDelta, int theModifiers);

  Q_INVOKABLE void AddTouchPoint(int theId, double theX, double theY, bool theClearBefore = false);
  Q_INVOKABLE void UpdateTouchPoint(int theId, double theX, double theY);
  //! Id -1 removes all; with theClearSelectPnts the last removal commits a
  //! band or polygon selection.
  Q_INVOKABLE void RemoveTouchPoint(int theId, bool theClearSelectPnts = false);
  //! Shows the rubber band from one corner to the other (item pixels).
  Q_INVOKABLE void DrawRubberBand(double theAtX, double theAtY, double theToX, double theToY);
  Q_INVOKABLE void AddPntForPolySelection(double theX, double theY);
  //! Queues a pick at the point; theToAdd adds to the selection.
  Q_INVOKABLE void selectInViewer(const QPoint& thePoint, bool theToAdd);

  //! Key press: false without a window or for a key that is not a
  //! navigation key, else true.
  Q_INVOKABLE bool navigationKeyPressed(int theKey, int theModifiers, uint theNativeScanCode, bool theIsAutoRepeat);
  Q_INVOKABLE bool navigationKeyReleased(int theKey, int theModifiers, uint theNativeScanCode, bool theIsAutoRepeat);
  //! A press immediately followed by its release (buttons acting as keys).
  Q_INVOKABLE void navigationKeyPressRelease(int theKey);

  bool toHideCursor() const { return myToHideCursor.load(); }
  void setToHideCursor(bool theToHide);

  //! The OcctVKey code of a Qt key (Cyrillic capitals by their place on the
  //! Russian layout); OcctVKey_UNKNOWN for other keys.
  static OcctVKey KeyFromQt(int theQtKey);

  //! Synchronisation step (GUI thread waiting): moves the GUI requests to
  //! the frame buffer and evaluates the touch gestures.
  void processTouchInput();
  //! Rendering step, controller mutex held: hover, picking and the band.
  void processViewInput();

  //! Gesture of the current drag (GUI thread).
  PointerInput::MouseGesture ActiveGesture() const { return myPointerInput.ActiveGesture(); }

signals:
  //! A left press on empty space.
  void clickInViewer();
  //! Whether the hovered objects include the section plane (render thread, queued to QML).
  void clipPlaneContainsMouse(bool theContains);
  void hideCursorChanged();

signals:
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

public slots:
  //! Render thread, while the GUI thread waits: follows the window, creates
  //! the OCCT viewer at the first frame, moves the view input. Nothing
  //! thrown inside leaves it (see renderFailed()).
  void beforeSync();
  //! Render thread: hands a pending import over and draws the OCCT frame
  //! under the QML content (only a cleared view while an import runs).
  //! Nothing thrown inside leaves it (see renderFailed()).
  void beforeRender();
  //! GUI thread, queued after each frame.
  void afterRender();
  //! Applies the tree's selected items to the view (parts below an assembly
  //! item included). Nothing while the scene is being filled.
  void onTreeItemsSelected();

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
  TaskbarProgress* TaskbarButton() const { return myTaskbar; }

  //! The commands and the key bindings.
  const CommandTable& Commands() const { return myCommands; }
  CommandTable& ChangeCommands() { return myCommands; }

  //! The key bindings; filled by construction, unchanged afterwards.
  const KeyBindingMap& KeyBindings() const { return myCommands.KeyBindings(); }

  //! The action bound to theKey (an OcctVKey code ORed with OcctVKeyFlags);
  //! OcctVKey_UNKNOWN when none.
  OcctVKey KeyAction(unsigned int theKey) const { return myCommands.KeyAction(theKey); }

  //! The section plane's own presentation.
  const opencascade::handle<ClipPlanePrs>& SectionPlanePrs() const { return mySection.planePrs; }

  //! The exploded view and the factor last given to it.
  const ExplodeTool& Explode() const { return myExplode.tool; }
  double ExplodePosition() const { return myExplode.position; }

  //! Records of the files of the last successful import, in its order.
  const QVector<ImportFileInfo>& OpenedFiles() const { return myImport.openedFiles; }

  //! The request waiting for the running task's end; empty when none.
  const QStringList& PendingFiles() const { return myImport.pendingFiles; }

  //! The task the next frame hands to the worker; null when none.
  const BackgroundTaskPtr& PendingTask() const { return myImport.pendingTask; }

  //! Keeps the seconds spent before this call, starts the start-up timer,
  //! follows the application's state from now on and requests the model
  //! named on the command line, active or not. Called once, by main.
  void initStartupTimer(double theSecondsBefore);

  //! Empties the scene; with theToNewDocument the document starts a new,
  //! empty OCAF document (the CadDocument object itself stays). Takes the
  //! controller mutex.
  void clearScene(bool theToNewDocument);

  //! Replaces the viewer's render settings under the controller mutex and
  //! asks the window for a frame when anything changed. Returns the
  //! OcctRenderChange flags of OcctViewer::setRenderSettings().
  int applyRenderSettings(const OcctRenderSettings& theSettings);

  //! A progress indicator with the controller's memory limit whose percents
  //! arrive, queued, as progressUpdated().
  opencascade::handle<ProgressIndicator> createProgressIndicator();

  //! Publishes the context's selection to QML as tree indexes. Render
  //! thread, under the controller mutex: only the ids are collected here;
  //! they become indexes on the GUI thread when the notice arrives, so that
  //! a tree reset or pruned in between gives no stale index.
  //! theIsAdded: the pick added to the selection (selected hidden items
  //! stay); theIsArea: a rubber-band or polygon selection (shape parts only).
  void publishViewSelection(bool theIsAdded, bool theIsArea);

  //! The selection flags from a list of tree indexes, with their change
  //! signals; every shape-properties report becomes out of date. GUI thread.
  void updateSelectionState(const QModelIndexList& theIndexes);

  //! Marks every shape-properties report out of date. GUI thread.
  void invalidateShapeProperties();

  //! Window size in device pixels: each side times theRatio, rounded.
  static NCollection_Vec2<int> deviceSize(const QSize& theSize, double theRatio);

  //! Connects theTask's finished() to theSlot of this controller and keeps
  //! the connection, so that the destructor can cut it before the worker
  //! aborts the tasks still queued. GUI thread; a null task is ignored.
  template <typename Slot> void connectTaskFinished(const BackgroundTaskPtr& theTask, Slot theSlot)
  {
    if (theTask.isNull())
    {
      return;
    }
    pruneTaskConnections();
    myTaskConnections.append(connect(theTask.data(), &BackgroundTask::finished, this, theSlot));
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

  //! @name option pages (OptionWiring)
  //! Hands over the three option pages and the language service (not owned;
  //! they outlive the item), connects each page's optionChanged() to its
  //! slot and applies every current option: import/export, then general,
  //! then visualization. A missing page is reported as
  //! "Internal Error. Global properties are not set!" and nothing is
  //! connected or applied. GUI thread, before the first frame.
  void setOptionModels(OptionListModel* theMain, OptionListModel* theVis, OptionListModel* theImportExport,
                       LangController* theLang);
  OptionListModel* importExportOptionsModel() const { return myOptionWiring.importExportModel(); }
  //! Import/export option changes held while a task runs (GUI thread): the
  //! readers use OCCT's unsynchronised parameter store on the worker.
  int PendingExchangeOptions() const { return myOptionWiring.pendingExchangeOptions(); }

public slots:
  void onGeneralOptionChanged(QString theOptionId, QVariant theValue);
  void onVisOptionChanged(QString theOptionId, QVariant theValue);
  //! Written at once while no task runs, else when the running task ends.
  void onExchangeOptionChanged(QString theOptionId, QVariant theValue);

private:
  //! Writes the import/export changes held back during a task. GUI thread.
  void flushPendingExchangeOptions();
  //! Visualization options adapted to what the GL context offers: queued
  //! from the render thread, which captured the capabilities. GUI thread.
  Q_INVOKABLE void adaptOptionsToCaps(int theMaxMsaa, int theRaytraceCaps, bool theHasAdaptiveSampling, bool theIsGl33);
  //! Render thread, once per new viewer: captures the capabilities and
  //! queues adaptOptionsToCaps(); options must not be set from here.
  void queueCapsAdaptation();

  OptionWiring myOptionWiring{*this}; //!< the option pages' side of the controller, see OptionWiring
  OptionState myOptionSwitches;       //!< atomics, see OptionState

public:
  //! Raw mouse motion in walk mode (see RawMouseInput); never consumes an event.
  bool nativeEventFilter(const QByteArray& theEventType, void* theMessage, long* theResult) override;

  //! The base's context without automatic triangulation, shown in the
  //! start-up display mode.
  void createAisContext() override;

  //! Capping re-evaluated when the plane's capping state changed, then the base step.
  void viewerUpdatePresentations() override;

  //! The end of a drawn frame: pending presentation updates, the camera
  //! animation, the clip planes, then a full or an immediate-layer redraw
  //! as PlanRedraw() decides, and the orientation index. Render thread,
  //! controller mutex held.
  void finishFrame();

  //! The ray-tracing option (setRayTracingMode()).
  int rayTracingMode() const { return myDisplay.RayTracingMode(); }

  //! Makes theMethod (0, 1 or 2; others ignored) the viewer's render method.
  void applyRenderMethod(int theMethod);

  OcctDisplayMode StartupDisplayMode() const { return myDisplay.Startup(); }
  OcctDisplayMode PendingDisplayMode() const { return myDisplay.Pending(); }

  //! The section state (plane presentation, names, position).
  const SectionState& Section() const { return mySection; }

  //! Display-mode id stored under "displayMode2" ("smoothshaded_id"); empty
  //! outside 0 to 6. DisplayMode_NB for an unknown id.
  static QString DisplayModeId(int theMode);
  static OcctDisplayMode DisplayModeOfId(const QString& theId);

  //! Index of the standard orientation of theCamera (0 Top ... 7 Iso2), -1 none.
  static int OrientationIndex(const opencascade::handle<Graphic3d_Camera>& theCamera);

private slots:
  void onWindowChanged(QQuickWindow* theWin);
  void onReleaseGlResources();
  void onAppStateChanged(Qt::ApplicationState theState);
  void onFileImportFinished(BackgroundTaskPtr theTask, TaskStatus theStatus);
  //! Writes the start-up display mode under "displayMode2" and syncs the stores.
  void saveDisplayMode();

private:
  //! The model path of the command line, taken once; empty when none.
  QString takeModelArgument();
  //! Opens theModelPath now, or at the first frame when the viewer does not
  //! exist yet. theLocker holds the controller mutex; it may be released.
  void requestModelArgument(const QString& theModelPath, QMutexLocker& theLocker);
  //! A new import task of theLocalPaths with this controller's document,
  //! style, context and tree; its progress reaches progressUpdated().
  BackgroundTaskPtr createImportTask(const QStringList& theLocalPaths, int theFormat);

  //! Gives the tree model a new empty root and the selection state its empty
  //! values. On the item's own thread at once, from another thread queued:
  //! views read the tree on the GUI thread.
  void resetTreeAndSelection();

  //! The selection state of an empty selection, with the change signals.
  void resetSelectionState();

  //! Selects in the view every shown part below the items; no signal.
  void applyTreeSelection(const QModelIndexList& theIndexes);

  //! The indexes of the ids at delivery, then objectsSelected() and the flags.
  void deliverViewSelection(const std::vector<opencascade::handle<TCollection_HAsciiString>>& theIds);

  //! Texturing or per-node colours needed by the scene, for the ray tracer.
  void updateSceneNeeds();

  //! The work of beforeSync() and beforeRender().
  void syncFrame();
  void renderFrame();

  //! After a render hook failed: the failure goes to the messenger at Fail
  //! ("Rendering failed: <text>"); a viewer left without its view is dropped
  //! so that the next frame makes it again; the frame's one-shot requests
  //! go, and the GL state is handed back to Qt Quick.
  void renderFailed(const TCollection_AsciiString& theText);

protected:
  //! The frame's hand-over: the scene is cleared (a new document unless the
  //! import adds to the scene) and the pending task goes to the worker; the
  //! scene is not ready to draw until the task's end is handled.
  void handOverPendingTask();

  //! Issues the request that waited for the end of a task, with its own add
  //! flag. True when it became the pending task or waits again behind a busy
  //! worker; false when none waited or it was refused. Called by the end of
  //! every task, without the controller mutex held by the caller: the new
  //! import announces itself.
  bool reissuePendingRequest();

  //! Display unit factor from the document unit, and the unit's text.
  static void displayUnits(double& theFactor, QString& theUnitText);

  //! Forgets connections whose task is gone.
  void pruneTaskConnections();

  //! Box of the displayed objects but the section presentation and objects
  //! with transform persistence (screen markers); void when none.
  Bnd_Box sectionSceneBox() const;

  //! Gives the section presentation theEquation's plane and shows it
  //! (unless theToKeepHidden); clears the selection (and the detection).
  void updateSectionPrs(const gp_Pln& thePlane, bool theToKeepHidden, bool theToClearDetected, bool theIsOn);

  //! Tracks the camera's standard orientation after a redraw.
  void updateOrientationIndex();

protected:
  //! Guards the document, the context, the viewer settings and every part
  //! below unless its own note says otherwise. Taken before the task manager's.
  mutable QRecursiveMutex myMutex;

  ScaleController* myScaleController = nullptr;       //!< not owned; given by start-up (GUI thread)
  TreeModel* myTreeModel = nullptr;                   //!< not owned; given by start-up (GUI thread)
  PersistentSettings* myPersistentSettings = nullptr; //!< not owned; given by start-up (GUI thread)
  QPointer<FilePropertiesModel> myFileProperties;     //!< not owned; given by start-up (GUI thread)
  std::atomic<bool> myIsUnavailableSent{false};       //!< render thread writes; viewerUnavailable sent
  QPointer<QObject> myMainOptionsModel;               //!< not owned; given by start-up (GUI thread)

  ImportRequests myImport;    //!< open files, waiting request, pending task
  FrameState myFrame;         //!< start-up timing and what QML tells the render hooks
  CommandTable myCommands;    //!< commands and key bindings; unchanged after construction
  SelectionState mySelection; //!< GUI thread only
  SectionState mySection;     //!< section plane as the user interface shows it
  ExplodeState myExplode;     //!< exploded view and its factor

  TaskbarProgress* myTaskbar = nullptr;  //!< child object; created with the first window (GUI thread)
  QPointer<QQuickWindow> myHookedWindow; //!< window whose render hooks are connected (GUI thread)

  opencascade::handle<CadDocument> myDocument;
  QStringList myArguments; //!< GUI thread
  std::unique_ptr<TaskManager> myTaskManager;
  QList<QMetaObject::Connection> myTaskConnections; //!< GUI thread

  std::array<Graphic3d_NameOfMaterial, THE_NB_MATERIALS> myMaterials; //!< constant

  //! Display styles shown now, at start-up and waiting to be applied, the
  //! ray-tracing option and the minor bars' shifts (GUI thread, controller mutex).
  DisplayState myDisplay;

  int myMemoryLimitMiB = -1; //!< nothing sets another value

  // Pointer, wheel and touch input: gestures, touch points, raw mouse
  // motion and the cursor kept inside the window (see PointerInput).
  // The gains, the raw-input switch and the twist switch are the options'
  // (myOptionSwitches), read where the input needs them.
  PointerInput myPointerInput{*this};      //!< GUI thread (synchronisation step reads it)
  std::atomic<bool> myToHideCursor{false}; //!< atomic; written by the render thread

  //! Presses, moves and double clicks of the pointer are dropped while this
  //! holds: the one switch for another device moving the camera (the
  //! product's 3D mouse). The controller alone never blocks the pointer.
  bool IsPointerBlocked() const override { return false; }

private:
  //! Asks the X server for raw mouse motion on the window's screen.
  void registerRawInput(QWindow* theWindow) { myPointerInput.registerRawInput(theWindow); }
  //! Re-binds the held keys after the modifier mask changed; true when a new action was pressed.
  bool rebindHeldKeys(int theOldMask, int theNewMask, double theTime);

  // PointerInputHost: what the pointer input reaches of the controller (Corvisto_Input.cpp).
  OcctViewer& InputViewer() override { return *this; }
  QRecursiveMutex& InputMutex() override { return myMutex; }
  const OptionState& InputOptions() const override { return myOptionSwitches; }
  bool HasInputWindow() const override;
  double ViewPixelRatio() const override;
  double ThresholdScale() const override;
  void RequestFrame() override { updateWindow(); }
  double WheelScale() const override;
  void WheelZoom(double theX, double theY, double theDelta) override { UpdateZoom(theX, theY, theDelta); }
  void GrabMouse(QQuickItem* theTarget) override;
  void ReleaseMouseGrab() override;
  bool CursorPlace(QRect& theWindow, QPoint& theCursor) const override;
  void MoveCursor(const QPoint& thePosition) override;
  const opencascade::handle<ClipPlanePrs>& SectionPlane() const override { return mySection.planePrs; }
  void FlipSectionPlane(bool theToClearDetected) override;
  Bnd_Box SectionBox() const override { return sectionSceneBox(); }
  void MoveSectionPlane(double thePosition) override { setClipPlanePosition(thePosition); }
  void ClickedOnEmptySpace() override { emit clickInViewer(); }
  void FitSelection() override;
  void PublishSelection(bool theIsAdded, bool theIsArea) override { publishViewSelection(theIsAdded, theIsArea); }
  bool UpdateMeasureHover() override;
  void RemoveMeasureHover() override;
  void SectionPlaneHovered(bool theIsHovered) override { emit clipPlaneContainsMouse(theIsHovered); }
  void SetCursorHidden(bool theToHide) override { setToHideCursor(theToHide); }

  // Viewer output: the statistics report.
public:
  //! Asks the next drawn frame to report the viewer statistics (any thread).
  void requestViewerStats() { myToPrintStats.store(true); }

private slots:
  //! The window moved to another screen: the scale follows it.
  void onScreenChanged(QScreen* theScreen);

  // E-mail: one MailTool per request, kept until it reports.
public:
  //! Hands theAttachedFile to the desktop's e-mail client as the attachment
  //! of a new message; never waits for the client. Failures are reported at
  //! Fail by the tool. GUI thread.
  Q_INVOKABLE void sendEMail(QString theAttachedFile);
  //! The tools whose requests have not ended yet, oldest first.
  const QList<MailTool*>& MailTools() const { return myMail.Tools(); }

private slots:
  //! A tool's request ended: the tool leaves the list and is deleted later.
  void onMailToolFinished();

private:
  MailRequests myMail; //!< GUI thread only

private:
  //! Set by the end of an import, taken by the next drawn frame; atomic.
  std::atomic<bool> myToPrintStats{false};
  QString myScreenScaleName = QStringLiteral("@100"); //!< GUI thread writes; controller mutex

  // Mass properties, printing and the clipboard (Corvisto_Properties.cpp).
  Q_PROPERTY(bool toShowAdvanced READ toShowAdvancedOptions NOTIFY showAdvancedChanged)
public:
  //! Starts the mass-properties task on the tree's selection (else the
  //! first top-level item); massPropertiesComputed() brings the result.
  Q_INVOKABLE void getMassProperties();
  //! Puts the text, each line's HTML made plain, followed by the last mass
  //! properties on the clipboard.
  Q_INVOKABLE void copyTextToClipboard(const QString& theText);
  //! An information box with the volume of the selection.
  Q_INVOKABLE void showProperties();
  //! Captures the next frame at page size on white, then previews it for printing.
  Q_INVOKABLE void printViewer();
  //! The print preview of theImage (modal). GUI thread.
  Q_INVOKABLE void OnPrintImage(const QImage& theImage);
  //! Captures the next drawn frame for the clipboard; asks for no frame.
  Q_INVOKABLE void makeScreenShot();
  //! Puts theImage on the clipboard as PNG.
  Q_INVOKABLE void OnCopyToClipboard(const QImage& theImage);
  //! The fifth call within 2 s of the first reveals the advanced options.
  Q_INVOKABLE void unhideAdvancedOptions();
  Q_INVOKABLE bool toShowAdvancedOptions() const { return myToShowAdvanced; }
  //! A file dialog, then the import of the chosen file.
  Q_INVOKABLE void showImportDialog();

  //! Lines of the last mass properties for the clipboard; GUI thread.
  const QString& MassPropertiesText() const { return myMassPropertiesText; }
  //! Device-pixel rectangle of the default printer's landscape page.
  const QRectF& PrintPageRect() { return myCapture.PageRect(); }
  //! The capture requests the next drawn frame takes.
  bool IsClipboardDumpRequested() const { return myCapture.IsClipboardRequested(); }
  bool IsPrintDumpRequested() const { return myCapture.IsPrintRequested(); }
  //! The image the last print preview paints.
  const QImage& PrintImage() const { return myCapture.Image(); }

  //! The reveal clicks counted after one more click, given the count before
  //! and the seconds since the count restarted; 1 restarts the count.
  static int NextRevealCount(int theCount, double theSecondsSinceRestart);

  //! Titles of the mass-property keys, in report order.
  static const std::array<std::pair<const char*, const char*>, 7>& MassPropertyKeys();

signals:
  void showAdvancedChanged();
  //! The seven mass-property values in report order ("None" where missing).
  void massPropertiesComputed(QStringList theResult);
  //! The captured frame for the clipboard and for printing (render thread).
  void copyToClipboard(QImage theImage);
  void printImage(QImage theImage);

public slots:
  //! Paints the stored image at the page's origin, unscaled.
  void onPaintRequested(QPrinter* thePrinter);

private slots:
  void onMassPropertiesFinished(BackgroundTaskPtr theTask, TaskStatus theStatus);

private:
  //! Construction: the print connection and the page of the default printer.
  void initPrinting();
  //! The rendering step's capture: trihedron and statistics off, white
  //! background, the view dumped at page or view size. Render thread,
  //! controller mutex held.
  void dumpRequestedFrame();

  QString myMassPropertiesText; //!< GUI thread only
  //! Clipboard and print captures (GUI thread sets, render thread takes),
  //! the printer's page (constant after construction) and the preview's
  //! image (GUI thread only).
  CaptureRequests myCapture;
  int myRevealClicks = 0;        //!< GUI thread only
  OSD_Timer myRevealTimer;       //!< GUI thread only
  bool myToShowAdvanced = false; //!< GUI thread only
};

#endif
