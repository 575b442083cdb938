#ifndef VMX_APP_CORVISTO_H
#define VMX_APP_CORVISTO_H

#include "app/CmdBase.h"
#include "document/CadDocument.h"
#include "services/BackgroundTask.h"
#include "services/ProgressIndicator.h"
#include "services/TaskManager.h"
#include "viewer/OcctDisplayMode.h"
#include "viewer/OcctViewer.h"

#include <Graphic3d_NameOfMaterial.hxx>
#include <OSD_Timer.hxx>
#include <Quantity_ColorRGBA.hxx>

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QMetaObject>
#include <QQuickItem>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <array>
#include <memory>

class PersistentSettings;
class QQuickWindow;
class ScaleController;
class TaskbarProgress;
class TreeModel;

//! The controller item: the one object through which the QML user interface
//! drives the system. It is a Qt Quick item of the main window, the OCCT
//! viewer of that window (drawing from Qt Quick's render thread), and the
//! owner of the document, the background task worker and the commands.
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
    CmdId_NB = 20
  };
  Q_ENUM(CmdId)

  //! Display styles, by the values of OcctDisplayMode that the shape
  //! presentation uses (checked at compile time). DisplayMode_NB also means
  //! "none waiting".
  enum DisplayMode
  {
    DisplayMode_Wireframe = 0,
    DisplayMode_MeshWireframe = 1,
    DisplayMode_Shading = 2,
    DisplayMode_SmoothShading = 3,
    DisplayMode_EdgeShading = 4,
    DisplayMode_Shrink = 5,
    DisplayMode_WireframeHLR = 6,
    DisplayMode_NB = 7
  };
  Q_ENUM(DisplayMode)

  //! Origin of a pointer event.
  enum MouseSource
  {
    MouseSource_Emulated = 0,
    MouseSource_PreciseDevice = 1
  };
  Q_ENUM(MouseSource)

  //! Pointer gestures.
  enum MouseGesture
  {
    MouseGesture_None = 0,
    MouseGesture_Rotate = 1,
    MouseGesture_RotateIdle = 2,
    MouseGesture_RotateRawInput = 3,
    MouseGesture_Zoom = 4,
    MouseGesture_Pan = 5,
    MouseGesture_Selection_Picking = 6,
    MouseGesture_Selection_RubberBand = 7,
    MouseGesture_Selection_Polygon = 8
  };
  Q_ENUM(MouseGesture)

  //! Navigation modes of the view.
  enum UiNavigateMode
  {
    UiNavigateMode_Orbit = 0,
    UiNavigateMode_FirstPersonFlight = 1,
    UiNavigateMode_FirstPersonWalk = 2
  };
  Q_ENUM(UiNavigateMode)

  //! Reports of the shape-properties panel.
  enum ShapeProperties
  {
    ShapeProperties_BasicValidation = 0,
    ShapeProperties_BasicComputed = 1,
    ShapeProperties_Statistics = 2,
    ShapeProperties_Materials = 3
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

public: //! @name used by commands and the product item

  //! The controller mutex (recursive).
  QRecursiveMutex& Mutex() { return myMutex; }

  const opencascade::handle<CadDocument>& Document() const { return myDocument; }

  TaskManager& Tasks() { return *myTaskManager; }

  //! Application arguments without the recognised switches.
  const QStringList& Arguments() const { return myArguments; }

  //! The taskbar progress; null until the item has a window.
  TaskbarProgress* TaskbarButton() const { return myTaskbar; }

  //! Materials offered by the material choice, in menu order.
  const std::array<Graphic3d_NameOfMaterial, THE_NB_MATERIALS>& MaterialList() const { return myMaterials; }

  //! Memory limit in MiB of each task's progress indicator; -1: none.
  int MemoryLimit() const { return myMemoryLimitMiB; }

  //! Empties the scene; with theToNewDocument the document starts a new,
  //! empty OCAF document (the CadDocument object itself stays). Takes the
  //! controller mutex.
  void clearScene(bool theToNewDocument);

  //! A progress indicator with the controller's memory limit whose percents
  //! arrive, queued, as progressUpdated().
  opencascade::handle<ProgressIndicator> createProgressIndicator();

  //! Marks the view for a full redraw and asks the window for a frame;
  //! nothing before the view exists.
  void invalidateView();

  //! Asks the window for a frame.
  void updateWindow();

  //! "RGB(r, g, b) [name]" when opaque, else "RGBA(r, g, b, a) [name]",
  //! with channels 0 to 255 in sRGB and the nearest named colour.
  static QString formatColor(const Quantity_ColorRGBA& theColor);

  //! Connects theTask's finished() to theSlot of this controller and keeps
  //! the connection, so that the destructor can cut it before the worker
  //! aborts the tasks still queued. GUI thread; a null task is ignored.
  template<typename Slot>
  void connectTaskFinished(const BackgroundTaskPtr& theTask, Slot theSlot)
  {
    if (theTask.isNull())
    {
      return;
    }
    pruneTaskConnections();
    myTaskConnections.append(connect(theTask.data(), &BackgroundTask::finished, this, theSlot));
  }

  //! The object published under theName in the root context of this item's
  //! QML engine, when it is a T; null without engine, without the property
  //! or for another type.
  template<class T>
  T* findContextObject(const char* theName) const
  {
    return qobject_cast<T*>(contextObject(theName));
  }

  //! Root-context objects published by the application.
  PersistentSettings* findPersistentSettings() const;
  ScaleController*    findScaleController() const;
  TreeModel*          findTreeModel() const;

  //! Takes the recognised switches (any case) out of theArgs and sets the
  //! matching flags of theViewer; other elements stay in order. Returns true
  //! when "--cout" was among them.
  static bool takeSwitches(QStringList& theArgs, OcctViewer& theViewer);

  //! Points the texture folder at theAppDir/resources when it exists and
  //! empties the OCCT resource variables, so that OCCT's built-in defaults
  //! are used rather than whatever the environment names.
  static void initEnvironment(const QString& theAppDir, OcctViewer& theViewer);

  //! Moves the colour-scale mapping of theStyle to [theFrom, theTo] (mirrored
  //! when theIsInversed). False, and nothing changed, for a range outside
  //! 0 <= theFrom <= theTo <= 1, a style without mapping, or a change below
  //! a texel of the colour-scale texture.
  static bool applyColorScaleRange(OcctDefaultStyle& theStyle, double theFrom, double theTo, bool theIsInversed);

  //! Raw input arrives through QML handlers here; nothing is filtered.
  bool nativeEventFilter(const QByteArray& theEventType, void* theMessage, long* theResult) override;

signals:
  void openGLInfoChanged();
  //! Whole percent of the running task.
  void progressUpdated(int theProgress);

private slots:
  void onWindowChanged(QQuickWindow* theWin);

private:
  //! The root-context property theName as an object; null when missing.
  QObject* contextObject(const char* theName) const;

  //! Display unit factor from the document unit, and the unit's text.
  static void displayUnits(double& theFactor, QString& theUnitText);

  //! Forgets connections whose task is gone.
  void pruneTaskConnections();

protected:
  QRecursiveMutex myMutex;

  ScaleController* myScaleController = nullptr; //!< not owned; found once the item has a window
  TreeModel*       myTreeModel       = nullptr; //!< not owned; found once the item has a window

  QStringList       myPendingFiles;             //!< request waiting while the worker is busy
  bool              myPendingToAdd = false;
  BackgroundTaskPtr myPendingTask;              //!< handed to the worker by the next frame

  bool myToDumpToClipboard = false;
  bool myToDumpForPrint    = false;
  bool myToPrintStats      = false;

  OSD_Timer myStartupTimer;
  double    myStartupSecondsBefore = 0.0;
  bool      myIsFirstFrame         = true;
  bool      myWasActiveOnce        = false;

  bool myIsNotOverlapped = true;
  bool myIsSceneReady    = true;
  bool myToSkipIncUpdate = false;

  std::array<opencascade::handle<CmdBase>, CmdId_NB> myCommands;

  TaskbarProgress* myTaskbar = nullptr; //!< child object; created with the first window

  opencascade::handle<CadDocument> myDocument;
  QStringList                      myArguments;
  std::unique_ptr<TaskManager>     myTaskManager;
  QList<QMetaObject::Connection>   myTaskConnections;

  bool myIsEmptySelection    = true;
  bool myIsModelPartSelected = false;
  std::array<bool, 4> myShapePropsUpToDate {};
  std::array<Graphic3d_NameOfMaterial, THE_NB_MATERIALS> myMaterials;

  QString     myClipNormalName;
  QString     myClipFlipName = "OFF";
  int         myClipFlipDirection = 1;
  double      myClipPosition = 0.0;
  DisplayMode myCurrentDisplayMode = DisplayMode_SmoothShading;
  DisplayMode myStartupDisplayMode = DisplayMode_SmoothShading;
  DisplayMode myPendingDisplayMode = DisplayMode_NB;

  int myMemoryLimitMiB = -1; //!< nothing sets another value
};

#endif
