#include "product/ViewerStartup.h"

#include "app/Corvisto.h"
#include "import/ModelReaders.h"
#include "meshprs/MeshBvhQueue.h"
#include "models/FileFormatModel.h"
#include "models/FilePropertiesModel.h"
#include "models/OptionIds.h"
#include "models/OptionIdsQml.h"
#include "models/OptionListModel.h"
#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"
#include "models/TreeModel.h"
#include "models/TreeModelProxy.h"
#include "models/TreeSelectionModel.h"
#include "product/DragEnterRepair.h"
#include "product/KisoApplicationQt.h"
#include "product/KisoViewer.h"
#include "product/OptionListModel_vmx.h"
#include "product/SignalQuitter.h"
#include "product/StartupWatch.h"
#include "services/LangController.h"
#include "services/MsgPrinter.h"
#include "services/OcctSignals.h"
#include "services/PersistentSettings.h"
#include "services/QmlContextNames.h"
#include "services/ScaleController.h"
#include "services/StorageData.h"
#include "services/TaskManager.h"
#include "services/WindowRect.h"
#include "viewer/OcctFontCatalog.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Timer.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_AsciiString.hxx>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QModelIndexList>
#include <QPushButton>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <cxxabi.h>
#include <unistd.h>

#ifndef VMX_FREETYPE_VERSION
#define VMX_FREETYPE_VERSION "unknown"
#endif
#ifndef VMX_FREEIMAGE_VERSION
#define VMX_FREEIMAGE_VERSION "unknown"
#endif

namespace
{
  const char* const THE_LOADING_FAILS = "QML Engine script loading fails";

  //! QWindow::Visibility values stored under "windowVisibility".
  const int THE_MAXIMIZED = 4;
  const int THE_FULLSCREEN = 5;

  //! Without an application object no box can be shown: standard error.
  void reportEarly(const QString& theError)
  {
    std::fprintf(stderr, "%s\n", ViewerStartup::CriticalLogText(theError).toUtf8().constData());
    std::fflush(stderr);
  }

  void showCriticalMessageBox(const QString& theText)
  {
    QMessageBox aBox(QMessageBox::Critical, QStringLiteral("Critical error"), theText, QMessageBox::Ok);
    aBox.setDefaultButton(static_cast<QPushButton*>(nullptr));
    aBox.exec();
  }

  //! Logs the critical error (the log is kept whatever the user chose) and
  //! shows the box.
  void reportCritical(const QString& theError, const Handle(MsgPrinter)& thePrinter,
                      const ViewerStartup::Options& theOptions)
  {
    if (!thePrinter.IsNull())
    {
      thePrinter->SetToWriteLogFile(true);
    }
    Message::DefaultMessenger()->Send(
      TCollection_AsciiString(ViewerStartup::CriticalLogText(theError).toUtf8().constData()), Message_Fail);

    const QString aText = ViewerStartup::CriticalBoxText(theError, QString::fromStdString(StorageData::logFilePath()));
    // Nobody could see or close a box on a platform without a screen: the
    // log and the console have the text.
    const QString aPlatform = QGuiApplication::platformName();
    // The box starts threads of Qt's (D-Bus): one that cannot start would
    // leave the box, and the program, waiting for ever.
    StartupWatch::SetWatching(true);
    if (theOptions.showCriticalBox)
    {
      theOptions.showCriticalBox(aText);
    }
    else if (aPlatform != QLatin1String("offscreen") && aPlatform != QLatin1String("minimal"))
    {
      showCriticalMessageBox(aText);
    }
    StartupWatch::SetWatching(false);
  }

  //! Ends the process while a task worker still runs: what the orderly end
  //! would keep is kept (the settings saved, the critical error logged, the
  //! log removed unless it is to be kept), the rest goes with the process.
  [[noreturn]] void endWithoutWorkers(PersistentSettings& theSettings, const Handle(MsgPrinter)& thePrinter,
                                      const QString& theCritical, int theExitCode)
  {
    theSettings.sync();
    const Handle(Message_Messenger)& aMessenger = Message::DefaultMessenger();
    if (!theCritical.isEmpty())
    {
      thePrinter->SetToWriteLogFile(true);
      aMessenger->Send(TCollection_AsciiString(ViewerStartup::CriticalLogText(theCritical).toUtf8().constData()),
                       Message_Fail);
    }
    aMessenger->Send("The program ends without waiting for the task", Message_Warning);
    // Every line is flushed as it is written; the printer stays, the
    // worker may still write to it.
    if (!thePrinter->ToWriteLogFile() && &thePrinter->GetStream() != &std::cout)
    {
      QFile::remove(QString::fromStdString(thePrinter->FilePath()));
    }
    std::fflush(nullptr);
    ::_exit(theExitCode);
  }

  //! The stored rectangle of the main window, or an invalid one.
  QRect storedWindowRect(const PersistentSettings& theSettings)
  {
    const QVariant aValue = theSettings.value(PersistentSettings::Storage_Local, "windowPosition", QVariant());
    if (aValue.type() != QVariant::Rect)
    {
      return QRect();
    }
    return aValue.toRect();
  }

  //! The main window's start rectangle: the stored one, else the default
  //! on the primary screen; brought onto a screen either way.
  QRect startWindowRect(const PersistentSettings& theSettings, ScaleController& theScale)
  {
    QRect aRect = storedWindowRect(theSettings);
    if (!aRect.isValid())
    {
      aRect = QRect(0, 0, 1000, 600);
      if (QScreen* aScreen = QGuiApplication::primaryScreen())
      {
        theScale.updateScale(aScreen);
        aRect = ViewerStartup::DefaultWindowRect(aScreen->availableGeometry(), aScreen->size(), theScale.scaleRatio());
      }
    }
    return theScale.AdjustedWindowPosition(aRect);
  }

  //! Shows the transparent frame window and the main window (in its stored
  //! state: normal, maximized or full screen); either may be null.
  void showWindows(QQuickWindow* theAeroWindow, QQuickWindow* theMainWindow, int theVisibility)
  {
    if (theAeroWindow != nullptr)
    {
      // A visible window without a transient parent keeps the event loop
      // alive: closing the main window must end the program.
      if (theMainWindow != nullptr && theAeroWindow->transientParent() == nullptr)
      {
        theAeroWindow->setTransientParent(theMainWindow);
      }
      // The basic render loop draws every window with one GL context, made
      // for the first window it draws: a window of another pixel format
      // (this transparent one asks for alpha) leaves the main window black.
      if (theMainWindow != nullptr)
      {
        theAeroWindow->setFormat(theMainWindow->requestedFormat());
      }
      theAeroWindow->setVisible(true);
    }
    if (theMainWindow != nullptr)
    {
      if (theVisibility == THE_MAXIMIZED)
      {
        theMainWindow->setWindowState(Qt::WindowMaximized);
      }
      else if (theVisibility == THE_FULLSCREEN)
      {
        theMainWindow->setWindowState(Qt::WindowFullScreen);
      }
      theMainWindow->installEventFilter(new DragEnterRepair(theMainWindow));
      // The picking hierarchies of big meshes are built once the model has
      // reached the screen, not before its first frame (render thread).
      MeshBvhQueue::SetDeferring(true);
      QObject::connect(theMainWindow, &QQuickWindow::frameSwapped, []() { MeshBvhQueue::Release(); });
      // Started once the window has drawn: from then on a thread that
      // cannot start is the business of whoever starts it.
      QObject::connect(theMainWindow, &QQuickWindow::frameSwapped, []() { StartupWatch::SetWatching(false); });
      theMainWindow->setVisible(true);
      // Keyboard input goes to the new window, with or without a window
      // manager to hand it over.
      theMainWindow->requestActivate();
    }
  }

  //! The guarded part of start-up and the event loop; returns the loop's
  //! result, or 1 with theCritical set.
  int runGuarded(KisoApplicationQt& theApp, QQmlApplicationEngine& theEngine,
                 const ViewerStartup::ContextObjects& theObjects, OSD_Timer& theStartupTimer,
                 const SignalQuitter& theQuitter, const ViewerStartup::Options& theOptions, QString& theCritical)
  {
    try
    {
      // The viewer draws through GLX, which only the X11 platform has.
      if (QGuiApplication::platformName() != QLatin1String("xcb"))
      {
        theCritical = QString("OpenGL through GLX is not available on the Qt platform '%1'; "
                              "the viewer needs X11 (QT_QPA_PLATFORM=xcb)")
                        .arg(QGuiApplication::platformName());
        return 1;
      }
      ViewerStartup::RegisterTypes<KisoViewer>();

      const int aVisibility =
        theObjects.Settings->value(PersistentSettings::Storage_Local, "windowVisibility", 2).toInt();
      theObjects.Placement->setStartRect(startWindowRect(*theObjects.Settings, *theObjects.Scale));
      ViewerStartup::PublishContext(*theEngine.rootContext(), theObjects);

      if (theOptions.prepareEngine)
      {
        theOptions.prepareEngine(theEngine);
      }
      theEngine.load(theOptions.mainQml);

      const QList<QObject*> aRoots = theEngine.rootObjects();
      QQuickItem* aRootItem = aRoots.isEmpty() ? nullptr : qobject_cast<QQuickItem*>(aRoots.first());
      QQuickWindow* anAeroWindow = aRootItem != nullptr ? aRootItem->findChild<QQuickWindow*>("aeroWindow") : nullptr;
      QQuickWindow* aMainWindow = aRootItem != nullptr ? aRootItem->findChild<QQuickWindow*>("rootWindow") : nullptr;
      showWindows(anAeroWindow, aMainWindow, aVisibility);
      KisoViewer* aViewer = aMainWindow != nullptr ? aMainWindow->findChild<KisoViewer*>("kisoviewer") : nullptr;
      if (aRootItem == nullptr || anAeroWindow == nullptr || aMainWindow == nullptr || aViewer == nullptr)
      {
        theCritical = QString::fromLatin1(THE_LOADING_FAILS);
        return 1;
      }

      aViewer->setGlobalObjects(theObjects.Scale, theObjects.Tree, theObjects.Settings);
      aViewer->setFilePropertiesModel(theObjects.FileProps);
      aViewer->setOptionModels(theObjects.MainOptions, theObjects.VisOptions, theObjects.ImportExportOptions,
                               theObjects.Lang);
      theApp.setViewer(aViewer);
      theApp.setWindows(aMainWindow, anAeroWindow);
      // Asks about the file association when the option is off; the box
      // waits for its answer beside the running program.
      aViewer->setApplicationPath(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
      aViewer->setModelOnCommandLine(QCoreApplication::arguments().size() == 2);
      // The 3D mouse: a missing library or device only leaves it unused.
      aViewer->setWindowHandle(quintptr(aMainWindow->winId()));

      theStartupTimer.Stop();
      aViewer->initStartupTimer(theStartupTimer.ElapsedTime());

      // Without a GLX context nothing would ever be drawn: end with the
      // critical error instead of an empty window.
      // Shared: a late notice may still be delivered by the critical box's loop.
      const auto anUnavailable = std::make_shared<QString>();
      QObject::connect(
        aViewer, &Corvisto::viewerUnavailable, &theApp,
        [anUnavailable](const QString& theReason)
        {
          *anUnavailable = theReason;
          QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);

      if (theQuitter.isQuitRequested())
      {
        // Asked while starting: Qt drops a quit made outside its loop.
        QTimer::singleShot(0, &theApp, &QCoreApplication::quit);
      }
      const int anExitCode = theApp.exec();
      aViewer->stopNavigation();
      theApp.setViewer(nullptr);
      if (!anUnavailable->isEmpty())
      {
        theCritical = *anUnavailable;
        return 1;
      }
      return anExitCode;
    }
    catch (const Standard_Failure& theFailure)
    {
      theCritical = ViewerStartup::ExceptionText(theFailure);
    }
    catch (const std::exception& theException)
    {
      theCritical = ViewerStartup::ExceptionText(theException);
    }
    catch (...)
    {
      theCritical = QStringLiteral("Unknown exception");
    }
    return 1;
  }

  // One piece on purpose: the objects made here live in its frame, and the
  // order in which they go at the end matters (the scene first, the
  // application last); split, they would need a holder of their own.
  int runViewer(int& theArgc, char** theArgv, const ViewerStartup::Options& theOptions)
  {
    // First, before the application object: a polite kill or Ctrl+C at any
    // point from here on ends the program through its event loop, with the
    // settings saved (the starter holds the signals back until now).
    auto aQuitter = std::make_unique<SignalQuitter>();

    // Faults inside OCCT arrive as OCCT exceptions; floating-point traps stay off.
    OcctSignals::Install();

    // JT files are read by our own reader, for every way of opening a file.
    ModelReaders::Register();

    OSD_Timer aStartupTimer;
    aStartupTimer.Start();

    // Made while Qt and the window start, ready for the first frame's labels.
    OcctFontCatalog::Start();

    // Plug-ins deployed beside the program are found too; Qt's own paths stay.
    const QString anAppDir = QFileInfo(ViewerStartup::ExecutablePath()).absolutePath();
    if (!anAppDir.isEmpty())
    {
      QCoreApplication::addLibraryPath(anAppDir + "/QtPlugins");
    }

    auto aStorage = std::make_unique<StorageData>();
    auto aScale = std::make_unique<ScaleController>();
    auto aPlacement = std::make_unique<WindowRect>();

    auto anApp = std::make_unique<KisoApplicationQt>(theArgc, theArgv);
    aQuitter->Listen();
    QCoreApplication::setOrganizationName("Velmora");
    // Qt's default keeps argv[0]'s own name; the settings file follows the program.
    QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).baseName());

    // Read by QML and the viewer to the last: declared before the engine, they
    // go after the scene, however the function ends.
    std::unique_ptr<PersistentSettings> aSettingsOwner;
    std::unique_ptr<TreeModel> aTreeOwner;
    std::unique_ptr<TreeModelProxy> aTreeProxyOwner;
    std::unique_ptr<TreeSelectionModel> aTreeSelectionOwner;

    auto anEngine = std::make_unique<QQmlApplicationEngine>();
    anEngine->setBaseUrl(QUrl("file:///"));
    if (!anAppDir.isEmpty())
    {
      anEngine->addImportPath(anAppDir + "/qml");
    }

    aSettingsOwner =
      std::make_unique<PersistentSettings>(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    PersistentSettings* aSettings = aSettingsOwner.get();

    // Chosen before anything is loaded: every text comes up in its language.
    auto aLang = std::make_unique<LangController>(aSettings);

    aTreeOwner = std::make_unique<TreeModel>();
    aTreeProxyOwner = std::make_unique<TreeModelProxy>();
    aTreeSelectionOwner = std::make_unique<TreeSelectionModel>(aTreeProxyOwner.get());
    TreeModel* aTreeModel = aTreeOwner.get();
    TreeModelProxy* aTreeProxy = aTreeProxyOwner.get();
    aTreeProxy->setSourceModel(aTreeModel);
    TreeSelectionModel* aTreeSelection = aTreeSelectionOwner.get();

    // Outlives the scene, which reads it to the last.
    auto aFileProps = std::make_unique<FilePropertiesModel>();

    Handle(MsgPrinter) aPrinter = new MsgPrinter();
    Message::DefaultMessenger()->AddPrinter(aPrinter);
    MsgPrinter::SetVerbose(
      aSettings->value(PersistentSettings::Storage_Roaming, OptionIds::IsVerboseOutput, false).toBool());
    aPrinter->SetToWriteLogFile(
      aSettings->value(PersistentSettings::Storage_Roaming, OptionIds::ToWriteLogFile, false).toBool());

    // The option pages, children of the settings; each reads its stored
    // values now, before any QML, after the printer, which logs a stored
    // value that is out of range.
    OptionListModel* aMainOptions = new OptionListModelGeneral(aSettings, aLang.get());
    OptionListModel* aVisOptions = new OptionListModelVisualization(aSettings);
    OptionListModel* anImportExportOptions = new OptionListModelImportExport(aSettings);

    ViewerStartup::ContextObjects anObjects;
    anObjects.Storage = aStorage.get();
    anObjects.Scale = aScale.get();
    anObjects.Settings = aSettings;
    anObjects.Placement = aPlacement.get();
    anObjects.Tree = aTreeModel;
    anObjects.Printer = aPrinter->Connector();
    anObjects.Lang = aLang.get();
    anObjects.TreeProxy = aTreeProxy;
    anObjects.TreeSelection = aTreeSelection;
    anObjects.FileProps = aFileProps.get();
    anObjects.MainOptions = aMainOptions;
    anObjects.VisOptions = aVisOptions;
    anObjects.ImportExportOptions = anImportExportOptions;
    // The product's page, over the same store and likewise its child.
    anObjects.ProductOptions = new OptionListModel_vmx(aSettings);

    QString aCritical;
    const int anExitCode = runGuarded(*anApp, *anEngine, anObjects, aStartupTimer, *aQuitter, theOptions, aCritical);

    // The scene goes first: the viewer item stops and joins its task worker,
    // which may still send messages, and QML bindings still read the objects
    // published above until the scene is gone. A worker that does not end
    // (a library reader looping on hostile data) cannot be joined, nor can
    // anything it uses be destroyed: the process ends there instead.
    TaskManager::SetUnresponsiveHandler([&]() { endWithoutWorkers(*aSettings, aPrinter, aCritical, anExitCode); });
    anEngine.reset();
    TaskManager::SetUnresponsiveHandler(nullptr);
    aFileProps.reset();

    if (!aCritical.isEmpty())
    {
      reportCritical(aCritical, aPrinter, theOptions);
    }

    Message::DefaultMessenger()->ChangePrinters().Clear();
    aPrinter.Nullify();

    aLang.reset();
    aTreeSelectionOwner.reset();
    aTreeProxyOwner.reset();
    aTreeOwner.reset();
    aSettingsOwner.reset();
    aQuitter.reset();
    anApp.reset();
    aPlacement.reset();
    aScale.reset();
    aStorage.reset();
    return anExitCode;
  }
}

void ViewerStartup::registerTypes(void (*theRegisterViewer)())
{
  // A second registration of a name would not replace the first one: QML
  // keeps resolving the name to the type registered first.
  static std::once_flag THE_ONCE;
  std::call_once(THE_ONCE,
                 [theRegisterViewer]()
                 {
                   // The view's selection reaches the tree queued, as a QModelIndexList
                   // signal argument: the typedef name must be known before any delivery
                   // (the QML engine registers it too, but only once an engine exists).
                   qRegisterMetaType<QModelIndexList>("QModelIndexList");
                   qmlRegisterType<Corvisto>("OCCT", 1, 0, "Corvisto");
                   qmlRegisterType<FilePropertiesModel>("OCCT", 1, 0, "FilePropertiesModel");
                   qmlRegisterType<PersistentSettings>("OCCT", 1, 0, "PersistentSettings");
                   qmlRegisterType<OptionListModel>("OCCT", 1, 0, "OptionListModel");
                   qmlRegisterType<ScaleController>("OCCT", 1, 0, "ScaleController");
                   qmlRegisterAnonymousType<LangController>("OCCT", 1);
                   qmlRegisterType<FileFormatModel>("OCCT", 1, 0, "FileFormatModel");
                   qmlRegisterSingletonType<OptionIdsQml>(
                     "OCCT", 1, 0, "OptionIds", [](QQmlEngine*, QJSEngine*) -> QObject* { return new OptionIdsQml(); });
                   qmlRegisterType<OptionListModel_vmx>("_Velmora", 1, 0, "OptionListModel_vmx");
                   qmlRegisterUncreatableType<MeasureController>("OCCT", 1, 0, "MeasureController",
                                                                 "To be used as a property of the Corvisto");
                   theRegisterViewer();
                 });
}

void ViewerStartup::PublishContext(QQmlContext& theContext, const ContextObjects& theObjects)
{
  const std::pair<const char*, QObject*> anObjects[] = {
    {QmlContextNames::StorageData, theObjects.Storage},
    {QmlContextNames::ScaleController, theObjects.Scale},
    {QmlContextNames::PersistentSettings, theObjects.Settings},
    {QmlContextNames::RootWindowPlacement, theObjects.Placement},
    {QmlContextNames::MessagePrinter, theObjects.Printer},
    {QmlContextNames::TreeModel, theObjects.Tree},
    {QmlContextNames::TreeItemModel, theObjects.Tree},
    {QmlContextNames::TreeModelProxy, theObjects.TreeProxy},
    {QmlContextNames::TreeSelectionModel, theObjects.TreeSelection},
    {QmlContextNames::LangController, theObjects.Lang},
    {QmlContextNames::FileProperties, theObjects.FileProps},
    {QmlContextNames::MainOptions, theObjects.MainOptions},
    {QmlContextNames::VisOptions, theObjects.VisOptions},
    {QmlContextNames::ImportExportOptions, theObjects.ImportExportOptions},
    {QmlContextNames::ProductOptions, theObjects.ProductOptions}};
  for (const auto& anObject : anObjects)
  {
    if (anObject.second == nullptr)
    {
      throw std::invalid_argument(std::string("no object to publish as ") + anObject.first);
    }
  }
  for (const auto& anObject : anObjects)
  {
    theContext.setContextProperty(QString::fromLatin1(anObject.first), anObject.second);
  }
  theContext.setContextProperty(QmlContextNames::ProductName, QStringLiteral("\"Velmora -DViewer\""));
  theContext.setContextProperty(QmlContextNames::VersionOfQt, QString::fromLatin1(qVersion()));
  theContext.setContextProperty(QmlContextNames::VersionOfFreeType, QStringLiteral(VMX_FREETYPE_VERSION));
  theContext.setContextProperty(QmlContextNames::VersionOfRPly, QStringLiteral("RPly 1.1.4"));
  theContext.setContextProperty(QmlContextNames::VersionOfFreeImage, QStringLiteral(VMX_FREEIMAGE_VERSION));
  theContext.setContextProperty(QmlContextNames::VersionOfBullet, QStringLiteral("2.86"));
}

int ViewerStartup::Run(int& theArgc, char** theArgv) { return Run(theArgc, theArgv, Options()); }

bool ViewerStartup::CheckRoomToStart()
{
  if (StartupWatch::HasRoomToStart())
  {
    return true;
  }
  reportEarly(ExceptionText(std::bad_alloc()));
  return false;
}

int ViewerStartup::Run(int& theArgc, char** theArgv, const Options& theOptions)
{
  try
  {
    return runViewer(theArgc, theArgv, theOptions);
  }
  catch (const Standard_Failure& theFailure)
  {
    reportEarly(ExceptionText(theFailure));
  }
  catch (const std::exception& theException)
  {
    reportEarly(ExceptionText(theException));
  }
  catch (...)
  {
    reportEarly(QStringLiteral("Unknown exception"));
  }
  return 1;
}

QString ViewerStartup::ExceptionText(const Standard_Failure& theFailure)
{
  const char* aMessage = theFailure.GetMessageString();
  if (aMessage == nullptr || *aMessage == '\0')
  {
    // An empty text would tell the user nothing: name the failure at least.
    return QString::fromLatin1(theFailure.DynamicType()->Name());
  }
  return QString::fromUtf8(aMessage);
}

QString ViewerStartup::ExceptionText(const std::exception& theException)
{
  const char* aMangled = typeid(theException).name();
  int aStatus = 0;
  char* aDemangled = abi::__cxa_demangle(aMangled, nullptr, nullptr, &aStatus);
  const QString aType = QString::fromLatin1(aStatus == 0 && aDemangled != nullptr ? aDemangled : aMangled);
  std::free(aDemangled);
  return QString("%1 : %2").arg(aType, QString::fromUtf8(theException.what()));
}

QString ViewerStartup::CriticalLogText(const QString& theError)
{
  return QStringLiteral("Application will exit. Critical error occurred: ") + theError;
}

QString ViewerStartup::CriticalBoxText(const QString& theError, const QString& theLogPath)
{
  return QCoreApplication::translate("Velmora Viewer",
                                     "Velmora Viewer detected an unrecoverable error and now will exit")
         + ".\n" + QCoreApplication::translate("Velmora Viewer", "Try to start the application again") + ".\n\n"
         + QCoreApplication::translate("Velmora Viewer", "See log file %1 for details").arg(theLogPath) + ".\n["
         + theError + "]";
}

QRect ViewerStartup::DefaultWindowRect(const QRect& theAvailable, const QSize& theScreenSize, double theScaleRatio)
{
  const int aWidth = std::min(theAvailable.width(), int(1000.0 * theScaleRatio));
  const int aHeight = std::min(theAvailable.height(), int(600.0 * theScaleRatio));
  return QRect(theAvailable.left() + (theScreenSize.width() - aWidth) / 2,
               theAvailable.top() + (theScreenSize.height() - aHeight) / 2, aWidth, aHeight);
}

QString ViewerStartup::ExecutablePath()
{
  // readlink() neither terminates the text nor tells its length when the
  // buffer is too small: a full buffer means "try a larger one".
  std::vector<char> aBuffer(261);
  for (;;)
  {
    const ssize_t aLength = ::readlink("/proc/self/exe", aBuffer.data(), aBuffer.size());
    if (aLength < 0)
    {
      return QString();
    }
    if (size_t(aLength) < aBuffer.size())
    {
      return QFile::decodeName(QByteArray(aBuffer.data(), int(aLength)));
    }
    aBuffer.resize(aBuffer.size() + 260);
  }
}
