#ifndef VMX_PRODUCT_VIEWERSTARTUP_H
#define VMX_PRODUCT_VIEWERSTARTUP_H

#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <exception>
#include <functional>

class Corvisto;
class FilePropertiesModel;
class LangController;
class MsgPrinterConnector;
class OptionListModel;
class PersistentSettings;
class QQmlApplicationEngine;
class QQmlContext;
class ScaleController;
class Standard_Failure;
class StorageData;
class TreeModel;
class TreeModelProxy;
class TreeSelectionModel;
class WindowRect;

//! Start-up and shut-down of the viewer: builds the application object, the
//! QML engine and every object the user interface reaches through the root
//! context, loads the main window, runs the event loop and tears it all down
//! again. `main` is a thin call of Run().
class ViewerStartup
{
public:
  //! What a caller may change about a run. The defaults are the program's.
  struct Options
  {
    //! The main QML file.
    QUrl mainQml{QStringLiteral("qrc:///main_vmx.qml")};

    //! Shows the critical-error box with the given text and waits for the
    //! user; null shows a modal QMessageBox.
    std::function<void(const QString& theText)> showCriticalBox;

    //! Called inside the guarded span right before the main QML file is
    //! loaded, with every root-context property set; may add its own.
    std::function<void(QQmlApplicationEngine& theEngine)> prepareEngine;
  };

  //! The objects the user interface reaches through the root context; none
  //! is owned, every one must outlive the engine's scene.
  struct ContextObjects
  {
    StorageData* Storage = nullptr;
    ScaleController* Scale = nullptr;
    PersistentSettings* Settings = nullptr;
    WindowRect* Placement = nullptr;
    TreeModel* Tree = nullptr;
    MsgPrinterConnector* Printer = nullptr;
    LangController* Lang = nullptr;
    TreeModelProxy* TreeProxy = nullptr;
    TreeSelectionModel* TreeSelection = nullptr;
    FilePropertiesModel* FileProps = nullptr;
    OptionListModel* MainOptions = nullptr;
    OptionListModel* VisOptions = nullptr;
    OptionListModel* ImportExportOptions = nullptr;
    //! The product's settings page ("OptionModelvmx").
    OptionListModel* ProductOptions = nullptr;
  };

  //! Publishes every root-context property of the user interface (the names
  //! of QmlContextNames): the objects and the product and library version
  //! texts. Throws std::invalid_argument when an object is missing, so that
  //! no window is ever loaded with half of them.
  static void PublishContext(QQmlContext& theContext, const ContextObjects& theObjects);

  //! Registers the QML types of the user interface, with Viewer as the
  //! product's viewer item ("KisoViewer"). Only the first call in a process
  //! registers anything: it decides the viewer type.
  template <class Viewer = Corvisto> static void RegisterTypes()
  {
    registerTypes([]() { qmlRegisterType<Viewer>("_Velmora", 1, 0, "KisoViewer"); });
  }

  //! Runs the program: the event loop's result when it ran, 1 when start-up
  //! failed (a critical error is reported first).
  static int Run(int& theArgc, char** theArgv, const Options& theOptions);

  //! Runs the program with the default options.
  static int Run(int& theArgc, char** theArgv);

  //! Whether the address space has the room a start needs
  //! (StartupWatch::THE_START_ROOM); when it has not, the critical error of
  //! memory running out is written to standard error first.
  static bool CheckRoomToStart();

  //! Text of the critical error for an OCCT exception: its message.
  static QString ExceptionText(const Standard_Failure& theFailure);

  //! Text of the critical error for a standard exception: "<type> : <what>",
  //! with the type name demangled.
  static QString ExceptionText(const std::exception& theException);

  //! The whole message written to the log for a critical error.
  static QString CriticalLogText(const QString& theError);

  //! Text of the critical-error box.
  static QString CriticalBoxText(const QString& theError, const QString& theLogPath);

  //! The main window's first rectangle when none was stored: 1000 x 600
  //! scaled, within the available area, centred on the whole screen and
  //! offset by the available area's origin.
  static QRect DefaultWindowRect(const QRect& theAvailable, const QSize& theScreenSize, double theScaleRatio);

  //! Absolute path of the running executable, whatever its length; empty
  //! when the system does not tell.
  static QString ExecutablePath();

private:
  //! The types other than the viewer item, then theRegisterViewer; once.
  static void registerTypes(void (*theRegisterViewer)());
};

#endif
