#ifndef VMX_TESTS_COMMON_MAINWINDOWKIT_H
#define VMX_TESTS_COMMON_MAINWINDOWKIT_H

#include "app/Corvisto.h"
#include "common/QmlWarningGuard.h"
#include "models/FilePropertiesModel.h"
#include "models/OptionListModel.h"
#include "models/TreeModel.h"
#include "models/TreeModelProxy.h"
#include "models/TreeSelectionModel.h"
#include "services/LangController.h"
#include "services/MsgPrinter.h"
#include "services/PersistentSettings.h"
#include "services/ScaleController.h"
#include "services/StorageData.h"
#include "services/WindowRect.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>

// The main window as start-up loads it: every object start-up publishes is
// published through the same function (ViewerStartup::PublishContext), with
// settings in a private folder. The product's option page is a page without
// rows unless the test has set its own in the root context before Load(). The QML types must be registered once per
// process before (ViewerStartup::RegisterTypes, with the viewer type of the
// caller's choice), and the application object must exist.
//
// Every QML warning, from loading to the end of the scene, fails the running
// test (QmlWarningGuard), unless taken through Warnings().
class MainWindowKit
{
public:
  //! Objects with the values of a first start: placement at (0, 0, 1000 x 600),
  //! scale as constructed, an empty tree, empty settings and the option
  //! pages read from them.
  MainWindowKit();

  //! The scene goes before the objects it reaches.
  ~MainWindowKit();

  MainWindowKit(const MainWindowKit&) = delete;
  MainWindowKit& operator=(const MainWindowKit&) = delete;

  StorageData& Storage() { return myStorage; }
  ScaleController& Scale() { return myScale; }
  PersistentSettings& Settings() { return *mySettings; }
  WindowRect& Placement() { return myPlacement; }
  TreeModel& Tree() { return myTree; }
  MsgPrinterConnector& Printer() { return myPrinter; }
  LangController& Lang() { return *myLang; }
  TreeModelProxy& TreeProxy() { return myTreeProxy; }
  FilePropertiesModel& FileProperties() { return myFileProps; }
  OptionListModel& MainOptions() { return *myMainOptions; }
  OptionListModel& VisOptions() { return *myVisOptions; }
  OptionListModel& ImportExportOptions() { return *myImportExportOptions; }
  //! The product page published by Load(): the test's own or the stand-in.
  OptionListModel& ProductOptions() { return *myProductOptionsShown; }
  QmlWarningGuard& Warnings() { return myWarnings; }
  QQmlApplicationEngine& Engine() { return *myEngine; }

  //! Publishes the objects and loads theUrl; an empty text on success, else
  //! what went wrong.
  QString Load(const QUrl& theUrl = QUrl(QStringLiteral("qrc:///main_vmx.qml")));

  //! The root item, the main window and the viewer item; null before Load().
  QQuickItem* Root() const { return myRoot; }
  QQuickWindow* Window() const { return myWindow; }
  template <class Viewer = Corvisto> Viewer* ViewerItem() const
  {
    return myWindow != nullptr ? myWindow->findChild<Viewer*>(QStringLiteral("kisoviewer")) : nullptr;
  }

  //! Evaluates a JavaScript expression in the root item's scope; an error
  //! fails the running test.
  QVariant Eval(const QString& theExpression);

private:
  // Declared first, gone last: the scene's destruction is watched too.
  QmlWarningGuard myWarnings;
  QString mySettingsDir;
  StorageData myStorage;
  ScaleController myScale;
  std::unique_ptr<PersistentSettings> mySettings;
  WindowRect myPlacement;
  TreeModel myTree;
  MsgPrinterConnector myPrinter;
  std::unique_ptr<LangController> myLang;
  TreeModelProxy myTreeProxy;
  TreeSelectionModel myTreeSelection;
  FilePropertiesModel myFileProps;
  // Children of the settings as at start-up; gone before them.
  std::unique_ptr<OptionListModel> myMainOptions;
  std::unique_ptr<OptionListModel> myVisOptions;
  std::unique_ptr<OptionListModel> myImportExportOptions;
  std::unique_ptr<OptionListModel> myProductOptions;
  OptionListModel* myProductOptionsShown = nullptr;
  std::unique_ptr<QQmlApplicationEngine> myEngine;
  QQuickItem* myRoot = nullptr;
  QQuickWindow* myWindow = nullptr;
};

#endif
