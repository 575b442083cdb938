#ifndef VMX_PRODUCT_KISOVIEWER_H
#define VMX_PRODUCT_KISOVIEWER_H

#include "app/Corvisto.h"
// OCCT's Handle(T) macro would swallow the connection's Handle() accessor.
#pragma push_macro("Handle")
#undef Handle
#include "navigation/Navigation3D.h"
#pragma pop_macro("Handle")
#include "product/FileAssociation.h"
#include "product/UpdateCheck.h"

#include <AIS_Point.hxx>
#include <Bnd_Box.hxx>
#include <Graphic3d_Camera.hxx>
#include <Image_PixMap.hxx>
#include <gp_Trsf.hxx>

#include <QPoint>
#include <QSettings>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtMessageHandler>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class QTimer;

//! Camera requests of the navigation library, applied by the next frame.
struct NavigationFrame
{
  bool HasMatrix = false; //!< one-shot: camera transform
  gp_Trsf Matrix;
  bool HasScale = false; //!< one-shot: camera scale
  double Scale = 0.0;
  bool HasCenter = false; //!< one-shot: camera centre (target)
  gp_Pnt Center;
  bool HasFov = false; //!< one-shot: vertical field of view, degrees
  double FovDegrees = 45.0;
  bool PivotVisible = false;  //!< level
  bool ClearDetected = false; //!< one-shot
};

//! What the library's threads may read: copies made by the frame, never the
//! live camera (its const getters fill caches).
struct NavigationSnapshot
{
  bool IsValid = false;
  opencascade::handle<Graphic3d_Camera> Camera; //!< a copy
  Bnd_Box ViewBox;                              //!< displayed structures, without auxiliary ones
  gp_Pnt RotationCenter;
  bool IsPivotShown = false;
  int WindowWidth = 0;  //!< device pixels
  int WindowHeight = 0; //!< device pixels
  double DevicePixelRatio = 1.0;
};

//! Requests written by the library's threads and the copies they read.
struct NavigationState
{
  NavigationFrame Pending;     //!< written by setters; under Lock
  NavigationFrame Applied;     //!< committed, taken by the frame; under Lock
  NavigationSnapshot Snapshot; //!< refreshed by the frame; under Lock
  std::mutex Lock;             //!< a leaf: never held while calling the library or OCCT drawing

  //! Moves the pending one-shot requests into the applied frame. Lock held.
  void commitFrame();
};

//! The viewer item of the product's main window: the controller with the
//! product's own wheel zoom for perspective cameras, the graphical quality
//! chosen by the frame rate while the view is navigated, pointer handling
//! that stands aside while the 3D mouse moves the camera, the open-file
//! dialog and the sample model shown at start.
//!
//! Threads: the GUI thread calls the QML interface, the slots and the FPS
//! timer; the render thread runs the camera step; the 3D-mouse client
//! reports from threads of its own. The flags they share are atomics.
class KisoViewer : public Corvisto, public Vmr::Orbitrax::Navigation3D::CNavigation3D
{
  Q_OBJECT
  // QML reads the controller's enumerations under this type's name too.
  CORVISTO_QML_ENUMS

public:
  //! Interval of the FPS timer in milliseconds.
  static constexpr int THE_FPS_INTERVAL_MS = 500;

  //! Value of the option "QualityOptions" that leaves the quality to the frame rate.
  static constexpr int THE_QUALITY_AUTO = 0;

  //! Scale limits of the perspective wheel zoom.
  static constexpr double THE_MIN_SCALE = 0.05;
  static constexpr double THE_MAX_SCALE = 5000.0;

public:
  //! Builds the controller, the pivot marker and the FPS timer, and makes
  //! the import of the sample model the pending task.
  KisoViewer();

  //! Stands the render hooks down and waits for a frame still being drawn
  //! before any member goes.
  ~KisoViewer() override;

public: //! @name QML interface
  //! The product's version text, "0.7.1".
  Q_INVOKABLE QString getKisoVersion() const { return UpdateCheck::getKisoVersion(); }

  //! Whether each start asks the update server (About's check box).
  Q_PROPERTY(bool toCheckUpdate READ toCheckForUpdate NOTIFY checkForUpdateChanged)
  Q_INVOKABLE bool toCheckForUpdate() const { return myUpdateCheck->toCheckForUpdate(); }
  Q_INVOKABLE void setCheckForUpdate(bool theToCheck) { myUpdateCheck->setCheckForUpdate(theToCheck); }
  //! The last answer as a text; theToContactServer sends a manual request
  //! first, answered later by updateServerAnswer().
  Q_INVOKABLE QString getUpdatedVersionMessage(bool theToContactServer = false)
  {
    return myUpdateCheck->getUpdatedVersionMessage(theToContactServer);
  }

  //! The program's own path, once the window is up: the file association
  //! asks its question now if the option is off. GUI thread.
  void setApplicationPath(const QString& thePath);
  //! Whether a model was named on the command line (the kind of the start's
  //! update request). GUI thread.
  void setModelOnCommandLine(bool theIsModel) { myUpdateCheck->setModelOnCommandLine(theIsModel); }
  //! Makes the program the default for the model types, or removes only
  //! its own entries. GUI thread.
  void associateFileTypes(bool theToAssociate) { myAssociation->associateFileTypes(theToAssociate); }

  //! Asks for a model file with the product's filters and opens it; a
  //! cancelled dialog changes nothing.
  Q_INVOKABLE void showImportDialog();

  // While the 3D mouse moves the camera the pointer is blocked
  // (IsPointerBlocked()): the controller drops presses, moves and double
  // clicks, and these overrides keep only the product's own bookkeeping.

  //! Sets *middle button held* for a middle press; reaches the controller
  //! unless the 3D mouse is moving.
  void mouseButtonPressed(const QPoint& thePoint, int theButtons, int theModifiers, PointerInput::MouseSource theSource,
                          const QString& theMainAction) override;
  //! Always reaches the controller, with the model navigation active while
  //! the 3D mouse moves (the caller's flag is not used).
  void mouseButtonReleased(const QPoint& thePoint, int theButtons, int theModifiers,
                           PointerInput::MouseSource theSource, const QString& theMainAction,
                           bool theIsModelNavigationActive = false) override;
  //! Keeps the pointer position and whether it moved with the middle button
  //! held; reaches the controller unless the 3D mouse is moving.
  void mousePositionChanged(const QPoint& thePoint, int theButtons, int theModifiers,
                            PointerInput::MouseSource theSource, const QString& theMainAction,
                            QQuickItem* theTarget) override;
  //! The wheel: a positive delta zooms out. Orthographic cameras take the
  //! controller's zoom step with the negated delta; perspective ones change
  //! their scale here, within THE_MIN_SCALE to THE_MAX_SCALE. Nothing while
  //! the 3D mouse moves, without a view or for a value that is not finite.
  void UpdateZoom(double theX, double theY, double theDelta) override;

signals:
  void redrawFlyout();
  void activateStyle();
  void activateOrientation();
  void activateSection();
  void activateExplode();
  void activateMaterials();
  void activateMeasure();
  void activateMassProps();
  void activateOptions();
  void activateAbout();
  //! The device's Quit: the window closes as its own close button does, so
  //! that nothing waiting for the settings file is dropped unasked.
  void activateQuit();
  //! Emitted by the camera step (render thread); starts the FPS timer.
  void startFPSTimer();
  //! Emitted by the camera step (render thread); stops the FPS timer.
  void stopFPSTimer();
  void importAnimationFinished();
  //! An import ended without an open file.
  void importAborted();
  //! The task running at an abort has not ended a while later: it may never
  //! end (a library reader looping on hostile data) while the program runs.
  void taskUnresponsive();
  void updateServerAnswer();
  void checkForUpdateChanged();

public slots:
  //! After the controller's importFinished(): a model is loaded when a file
  //! is open, else importAborted().
  void onImportFinished();
  //! Every THE_FPS_INTERVAL_MS while the view is navigated: smooths the
  //! frame rate and applies the quality level it calls for.
  void onFPSTimerUpdate();
  //! A product option changed: applied through the product's option
  //! command; "QualityOptions" is also kept for the render thread (an
  //! integer 0 to 4, other values keep the copy). "toAssociateFileTypes"
  //! belongs to the file association. GUI thread.
  void onOptionChanged(QString theOptionId, QVariant theValue);
  void onUpdateServerReply(QNetworkReply* theReply) { myUpdateCheck->onUpdateServerReply(theReply); }
  void onServerTimeoutTimerUpdate() { myUpdateCheck->onServerTimeoutTimerUpdate(); }
  //! The item got a window: follows the product page published as
  //! "OptionModelvmx" (one connection however often the window changes) and
  //! applies every option it holds, in its order. Without the page nothing
  //! happens. GUI thread.
  void onWindowChanged(QQuickWindow* theWindow);

public: //! @name 3D-mouse connection
  using KlResult = Vmr::Orbitrax::Navigation3D::KlResult;

  //! Opens the connection to the navigation library and hands it the
  //! command set "Default" with its images; false (logged) when the
  //! library is missing or refuses. GUI thread.
  bool startNavigation();
  //! Closes the connection when it is open. GUI thread.
  void stopNavigation();
  //! Runs startNavigation(); the native handle itself is not needed.
  bool setWindowHandle(quintptr theHandle);

  //! Folder under which the command images are named to the library: the
  //! program's own folder.
  static std::string CommandImageFolder();

  //! A device command picked on the 3D mouse: the answer is decided on the
  //! calling thread (0, or 0xFFFFFFFF for an empty, unknown or, without a
  //! model, a non-menu id); the action runs on the GUI thread, queued in
  //! call order when the caller is another thread.
  KlResult SetActiveCommand(std::string theCommandId) override;

  //! The answer and the GUI-thread action for a command id, without running it.
  KlResult CommandAction(const std::string& theCommandId, bool theIsModelLoaded, std::function<void()>& theAction);

  //! Accessors of the navigation library (its threads). The camera
  //! accessors answer from the snapshot of the last frame and
  //! 0x80040078 while the view is not ready (no model, the middle button
  //! held without the 3D mouse moving, nothing displayed). Setters check
  //! their values (a throw answers 0x80040005) and only queue requests.
  KlResult GetCameraMatrix(KinelibMatrix& theMatrix) override;
  KlResult GetCameraTarget(KinelibPoint& thePoint) override;
  KlResult SetCameraTarget(const KinelibPoint& thePoint) override;
  KlResult GetPointerPosition(KinelibPoint& thePoint) override;
  KlResult GetViewExtents(KinelibBox& theBox) override;
  KlResult GetViewFOV(double& theRadians) override;
  KlResult GetViewFrustum(KinelibFrustum& theFrustum) override;
  KlResult GetIsViewPerspective(bool& theIsPerspective) override;
  KlResult SetCameraMatrix(const KinelibMatrix& theMatrix) override;
  KlResult SetViewExtents(const KinelibBox& theBox) override;
  KlResult SetViewFOV(double theRadians) override;
  KlResult SetViewFrustum(const KinelibFrustum& theFrustum) override;
  KlResult GetModelExtents(KinelibBox& theBox) override;
  KlResult GetSelectionExtents(KinelibBox& theBox) override;
  KlResult GetSelectionTransform(KinelibMatrix& theMatrix) override;
  KlResult GetIsSelectionEmpty(bool& theIsEmpty) override;
  KlResult SetSelectionTransform(const KinelibMatrix& theMatrix) override;
  KlResult GetPivotPosition(KinelibPoint& thePoint) override;
  KlResult IsUserPivot(bool& theIsUser) override;
  KlResult SetPivotPosition(const KinelibPoint& thePoint) override;
  KlResult GetPivotVisible(bool& theIsVisible) override;
  KlResult SetPivotVisible(bool theIsVisible) override;
  KlResult GetHitLookAt(KinelibPoint& thePoint) override;
  KlResult SetHitAperture(double theAperture) override;
  KlResult SetHitDirection(const KinelibVector& theDirection) override;
  KlResult SetHitLookFrom(const KinelibPoint& thePoint) override;
  KlResult SetHitSelectionOnly(bool theIsSelectionOnly) override;
  KlResult OnSettingsChanged(int32_t theChange) override;
  KlResult SetKeyPress(int32_t theKey) override;
  KlResult SetKeyRelease(int32_t theKey) override;
  KlResult SetTransaction(int32_t theTransaction) override;
  //! "motion": false is always accepted and clears *3D mouse moving*, so a
  //! model closed mid-motion leaves the ordinary mouse working; true needs
  //! the camera.
  KlResult SetMotionFlag(bool theIsMoving) override;

  //! Copy of the requests the next frame would apply (tests).
  NavigationFrame appliedNavigationFrame();

  //! Recomputes the rotation centre and writes it as "pivot.position": the
  //! centre of the selection, else of the displayed model when theToForce
  //! or when the model lies inside the view, else the point picked at the
  //! window centre (the hit behind an active section plane). Nothing while
  //! the 3D mouse moves. Takes the controller mutex for the view, not for
  //! the write (GUI thread, or the render thread, which already holds it).
  void updatePivot(bool theToForce);

private:
  //! The view-ready rule on the snapshot. Lock held.
  bool isNavigationReady() const;
  //! The applied frame holds a camera transform, a scale and a centre.
  bool hasWholeCameraPending();
  //! Applies committed requests and refreshes the snapshot. Render thread,
  //! controller mutex held.
  void navigationCameraStep();
  //! Copies camera, displayed box, window and pivot for the library's
  //! threads. Controller mutex held (render thread, or GUI callers that
  //! change the scene or the pivot).
  void refreshNavigationSnapshot();
  //! The point picked at the window centre into theCenter, the hit behind
  //! it when the first lies on an active section plane; unchanged when
  //! nothing is hit. Controller mutex held, view and context exist.
  void pickPivotAtViewCentre(gp_Pnt& theCenter);
  //! Writes a property from the GUI or render thread; a refused write or a
  //! closed connection is dropped.
  void writeProperty(const char* theName, const KinelibValue& theValue);

  NavigationState myNavigation; //!< see NavigationState for its lock

public: //! @name state shared with the render thread and the 3D-mouse client
  //! The 3D-mouse client reports that it is moving the camera (any thread).
  void set3dMouseMoving(bool theIsMoving) { myIs3dMouseMoving.store(theIsMoving); }
  bool is3dMouseMoving() const { return myIs3dMouseMoving.load(); }

protected:
  //! The pointer is blocked while the 3D mouse moves the camera: the one
  //! switch every pointer event consults.
  bool IsPointerBlocked() const override { return myIs3dMouseMoving.load(); }

public:
  //! A model is open and the 3D mouse may navigate it.
  bool isModelLoaded() const { return myIsModelLoaded.load(); }
  bool isMiddleButtonHeld() const { return myIsMiddleButtonHeld.load(); }
  bool isMovedWhileHeld() const { return myIsMovedWhileHeld.load(); }
  //! Pointer position of the last move, item pixels.
  QPoint lastPointerPosition() const;

  //! The render thread's copy of "QualityOptions".
  int qualityOption() const { return myQualityOption.load(); }
  //! Whether the camera step has the FPS timer running (atomic mirror of the timer).
  bool isFpsTimerActive() const { return myIsFpsTimerActive.load(); }
  uint32_t frameCount() const { return myFrameCount.load(); }
  //! GUI thread.
  double averageFrameRate() const { return myAverageFrameRate; }
  int qualityLevel() const { return myQualityLevel; }
  QTimer* fpsTimer() const { return myFpsTimer; }

  //! Image marker of the rotation centre; not displayed by the item itself.
  const opencascade::handle<AIS_Point>& pivotMarker() const { return myPivotMarker; }
  bool isPivotMarkerShown() const { return myIsPivotMarkerShown; }

  //! The product's own settings: INI file "Velmora/VmxViewer.ini" in the
  //! user's configuration folder.
  QSettings& productSettings() { return myProductSettings; }

public: //! @name rules and resources, usable alone
  //! The camera step: the FPS timer rule while a model is loaded, the
  //! controller's camera step, then the frame counted for the frame rate.
  //! Render thread, controller mutex held.
  void viewerCameraActions() override;

  //! Smoothed frame rate after theFrames frames in one timer interval.
  static double NextAverageFrameRate(uint32_t theFrames, double thePrevious);

  //! Quality level for a frame rate: 4 above 50, 3 above 30, 2 above 15, else 1.
  static int QualityLevelOf(double theAverage);

  //! The perspective wheel step's new scale into theNewScale: a positive
  //! delta enlarges the scale, any other shrinks it, by a part of the
  //! distance between theScale and theHeight (the view height at the far
  //! plane) that grows with theDistance (eye to rotation centre) up to 0.3;
  //! kept within THE_MIN_SCALE to THE_MAX_SCALE. False when the scale is
  //! already beyond the limit the step goes to.
  static bool PerspectiveZoomScale(double theScale, double theDelta, double theHeight, double theDistance,
                                   double& theNewScale);

  //! What the open-file dialog's choice hands to the import: the local path
  //! of a local file, else the whole URL text (which the import reports).
  static QString ImportPathOfUrl(const QUrl& theUrl);

  //! The sample model next to the executable.
  static QString SampleModelPath();

  //! The pixels of an image file as BGRA rows from the top, whatever the
  //! file's own pixel format; null when it cannot be read.
  static opencascade::handle<Image_PixMap> LoadMarkerImage(const QString& thePath);

  //! Writes one line per Qt message to standard error: the message alone
  //! for debug, "<Kind>: message (file:line, function)" for the others.
  static void MessageHandler(QtMsgType theType, const QMessageLogContext& theContext, const QString& theMessage);

  //! Makes MessageHandler the process's Qt message handler.
  static void InstallMessageHandler();

protected:
  //! Applies a graphical quality level (1 to 4) chosen by the frame rate.
  //! GUI thread. Sets the preset's values on the visualization page,
  //! which applies them.
  virtual void applyGraphicalQuality(int theLevel);

private slots:
  //! The FPS timer was started by the camera step: navigation starts at
  //! the lowest level, applied at once. GUI thread.
  void onFpsTimerStarted();

private:
  //! The perspective zoom step; controller mutex held, a view exists.
  void zoomPerspective(double theDelta);

  //! Starts or stops the FPS timer by the navigation state (render thread).
  void fpsTimerRule();

  //! Counts a frame drawn while navigating (render thread).
  void countFrame();

protected:
  std::atomic<bool> myIsMiddleButtonHeld{false}; //!< atomic; GUI thread writes
  std::atomic<bool> myIsMovedWhileHeld{false};   //!< atomic; GUI thread sets, render thread clears
  std::atomic<uint64_t> myLastPointer{0};        //!< atomic; x and y packed; GUI thread writes
  std::atomic<bool> myIs3dMouseMoving{false};    //!< atomic; the 3D-mouse client writes
  QTimer* myFpsTimer = nullptr;                  //!< child; GUI thread only
  std::atomic<bool> myIsFpsTimerActive{false};   //!< atomic; render thread writes
  std::atomic<uint32_t> myFrameCount{0};         //!< atomic; render thread counts, GUI thread resets
  double myAverageFrameRate = 60.0;              //!< GUI thread only
  int myQualityLevel = 1;                        //!< GUI thread only
  std::atomic<int> myQualityOption{4};           //!< atomic; GUI thread writes, render thread reads
  std::atomic<bool> myIsModelLoaded{false};      //!< atomic; GUI thread writes
  opencascade::handle<AIS_Point> myPivotMarker;  //!< made by the constructor; controller mutex
  bool myIsPivotMarkerShown = false;             //!< render thread, controller mutex
  QSettings myProductSettings;                   //!< GUI thread only
  UpdateCheck* myUpdateCheck = nullptr;          //!< child; GUI thread only
  FileAssociation* myAssociation = nullptr;      //!< child; GUI thread only
};

#endif
