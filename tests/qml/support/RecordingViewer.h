#pragma once

#include "app/Corvisto.h"
#include "models/TreeModel.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class QApplication;
class QQuickItem;

//! One call of a window into the recording viewer.
struct RecordedCall
{
  QString name;
  QVariantList args;
};

//! Every call recorded since the last clear, in order.
QList<RecordedCall>& recordedCalls();

//! The recorded calls of one name, in order.
QList<RecordedCall> callsNamed(const QString& theName);

//! The controller with the window's calls recorded; it declares the viewer
//! signals of the product item that the window listens to.
class RecordingViewer : public Corvisto
{
  Q_OBJECT
  // Registered as the product's viewer: QML reads the controller's enumerations under its name.
  CORVISTO_QML_ENUMS
public:
  //! Whether import requests go on to the controller after being recorded.
  static bool& ToImport()
  {
    static bool THE_TO_IMPORT = false;
    return THE_TO_IMPORT;
  }

  Q_INVOKABLE bool onFileListImport(const QStringList& thePaths, const QString& theType, bool theToAdd)
  {
    record("onFileListImport", {thePaths, theType, theToAdd});
    return ToImport() ? Corvisto::onFileListImport(thePaths, theType, theToAdd) : true;
  }
  Q_INVOKABLE void mouseButtonPressed(QPoint thePoint, int theButtons, int theModifiers,
                                      PointerInput::MouseSource theFlags, QString theMainAction)
  {
    record("mouseButtonPressed", {thePoint, theButtons, theModifiers, int(theFlags), theMainAction});
  }
  Q_INVOKABLE void mouseButtonReleased(QPoint thePoint, int theButtons, int theModifiers,
                                       PointerInput::MouseSource theFlags, QString theMainAction)
  {
    record("mouseButtonReleased", {thePoint, theButtons, theModifiers, int(theFlags), theMainAction});
  }
  Q_INVOKABLE void mousePositionChanged(QPoint thePoint, int theButtons, int theModifiers,
                                        PointerInput::MouseSource theFlags, QString theMainAction, QQuickItem*)
  {
    record("mousePositionChanged", {thePoint, theButtons, theModifiers, int(theFlags), theMainAction});
  }
  Q_INVOKABLE void mouseButtonDoubleClicked(QPoint thePoint, int theButtons, int theModifiers,
                                            PointerInput::MouseSource theFlags, QString theMainAction)
  {
    record("mouseButtonDoubleClicked", {thePoint, theButtons, theModifiers, int(theFlags), theMainAction});
  }
  Q_INVOKABLE void UpdateZoom(double theX, double theY, double theDelta)
  {
    record("UpdateZoom", {theX, theY, theDelta});
  }
  Q_INVOKABLE void wheelTurned(double theX, double theY, const QPoint& theAngleDelta, int theModifiers)
  {
    record("wheelTurned", {theX, theY, theAngleDelta, theModifiers});
    // The controller makes its zoom step of it, recorded as UpdateZoom.
    Corvisto::wheelTurned(theX, theY, theAngleDelta, theModifiers);
  }
  Q_INVOKABLE void AddTouchPoint(int theId, double theX, double theY, bool theClearBefore = false)
  {
    record("AddTouchPoint", {theId, theX, theY, theClearBefore});
  }
  Q_INVOKABLE void RemoveTouchPoint(int theId, bool theClearSelectPnts = false)
  {
    record("RemoveTouchPoint", {theId, theClearSelectPnts});
  }
  Q_INVOKABLE void UpdateTouchPoint(int theId, double theX, double theY)
  {
    record("UpdateTouchPoint", {theId, theX, theY});
  }
  Q_INVOKABLE void DrawRubberBand(double theAtX, double theAtY, double theToX, double theToY)
  {
    record("DrawRubberBand", {theAtX, theAtY, theToX, theToY});
  }
  Q_INVOKABLE void AddPntForPolySelection(double theX, double theY) { record("AddPntForPolySelection", {theX, theY}); }
  Q_INVOKABLE void selectInViewer(QPoint thePos, bool theToAdd) { record("selectInViewer", {thePos, theToAdd}); }
  Q_INVOKABLE bool navigationKeyReleased(int theKey, int theModifiers, uint theNativeScanCode, bool theIsAutoRepeat)
  {
    record("navigationKeyReleased", {theKey, theModifiers, theNativeScanCode, theIsAutoRepeat});
    return false;
  }
  Q_INVOKABLE void navigationKeyPressRelease(int theKey) { record("navigationKeyPressRelease", {theKey}); }
  Q_INVOKABLE void OnProgressAbort() { record("OnProgressAbort", {}); }
  Q_INVOKABLE void showImportDialog() { record("showImportDialog", {}); }
  Q_INVOKABLE void printViewer() { record("printViewer", {}); }
  //! Selected items of the tree model as the controller reads them; -1 without a model.
  int treeSelectionCount() const
  {
    return treeModel() == nullptr ? -1
                                  : (treeModel()->hasSelectedTreeItems() ? treeModel()->selectedItems().size() : 0);
  }

  //! Records how many tree items the tree model held as selected when asked:
  //! a caller that runs before the model has taken a new selection sees the old one.
  Q_INVOKABLE void onTreeItemsSelected() { record("onTreeItemsSelected", {treeSelectionCount()}); }
  Q_INVOKABLE void clearSelection() { record("clearSelection", {}); }

  // Assembly panel and side menu.
  Q_INVOKABLE void fitSelected() { record("fitSelected", {}); }
  Q_INVOKABLE void closeStudy() { record("closeStudy", {}); }
  Q_INVOKABLE void makeScreenShot() { record("makeScreenShot", {}); }

  // ---- dialogs: context menu, mass properties, about window ----
  Q_PROPERTY(bool toCheckUpdate READ toCheckForUpdate CONSTANT)

  //! What actionsForContextMenu() offers.
  static QList<int>& ContextActions()
  {
    static QList<int> THE_ACTIONS;
    return THE_ACTIONS;
  }
  //! What toCheckForUpdate() answers.
  static bool& CheckForUpdate()
  {
    static bool THE_CHECK = false;
    return THE_CHECK;
  }
  Q_INVOKABLE QList<int> actionsForContextMenu()
  {
    record("actionsForContextMenu", {});
    return ContextActions();
  }
  Q_INVOKABLE bool cadRunCommand(Corvisto::CmdId theCmdId)
  {
    record("cadRunCommand", {int(theCmdId)});
    return true;
  }
  Q_INVOKABLE void getMassProperties() { record("getMassProperties", {treeSelectionCount()}); }
  Q_INVOKABLE void copyTextToClipboard(const QString& theText) { record("copyTextToClipboard", {theText}); }
  Q_INVOKABLE QString getKisoVersion() { return QStringLiteral("0.7.1"); }
  Q_INVOKABLE bool toCheckForUpdate() const { return CheckForUpdate(); }
  Q_INVOKABLE void setCheckForUpdate(bool theCheck) { record("setCheckForUpdate", {theCheck}); }
  Q_INVOKABLE QString getUpdatedVersionMessage(bool theContactServer)
  {
    record("getUpdatedVersionMessage", {theContactServer});
    return theContactServer ? QStringLiteral("Contacting the server, please wait...")
                            : QStringLiteral("Software is up-to-date");
  }

  // ---- tool bar and tool panels ----
  // What the panels read is set by the test; what they call is recorded.
  Q_PROPERTY(int selectedMaterial READ recordedMaterial WRITE setRecordedMaterial NOTIFY shapePropertiesChanged)
  static int& DisplayMode()
  {
    static int THE_MODE = DisplayMode_SmoothShading;
    return THE_MODE;
  }
  static QString& ClipNormal()
  {
    static QString THE_NORMAL = "OFF";
    return THE_NORMAL;
  }
  Q_INVOKABLE int CurrentDisplayMode() const { return DisplayMode(); }
  Q_INVOKABLE void UpdateDisplayModes(int theMode) { record("UpdateDisplayModes", {theMode}); }
  Q_INVOKABLE QString clipPlaneNormal() const { return ClipNormal(); }
  Q_INVOKABLE double setClipPlaneNormal(const QString& theName, int theDirection)
  {
    record("setClipPlaneNormal", {theName, theDirection});
    return 0.0;
  }
  Q_INVOKABLE void setClipPlanePosition(double thePosition) { record("setClipPlanePosition", {thePosition}); }
  Q_INVOKABLE void showClipHelpers(bool theToShow) { record("showClipHelpers", {theToShow}); }
  Q_INVOKABLE void SetExplodePosition(double thePosition) { record("SetExplodePosition", {thePosition}); }
  int recordedMaterial() const { return myRecordedMaterial; }
  void setRecordedMaterial(int theIndex)
  {
    record("selectedMaterial", {theIndex});
    myRecordedMaterial = theIndex;
    emit shapePropertiesChanged();
  }

signals:
  void importAborted();
  void importAnimationFinished();
  void clickInViewer();
  void massPropertiesComputed(const QStringList& theResult);
  void updateServerAnswer();

private:
  int myRecordedMaterial = -2; //!< GUI thread only

  static void record(const char* theName, const QVariantList& theArgs)
  {
    recordedCalls().append(RecordedCall{QString::fromLatin1(theName), theArgs});
  }
};

//! The application of the QML window tests (basic render loop), with the
//! recording viewer registered under the product's type names.
QApplication& qmlTestApp();

//! The item of the given object name in the item tree below theItem.
QQuickItem* findItem(QQuickItem* theItem, const QString& theName);

//! Processes events until theCondition holds or the time is out (longer on a
//! loaded machine); whether it holds.
bool spinUntil(const std::function<bool()>& theCondition, int theTimeoutMs = 3000);
