#include "common/MainWindowKit.h"

#include "common/TestFolders.h"
#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"
#include "product/ViewerStartup.h"
#include "services/QmlContextNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <exception>

MainWindowKit::MainWindowKit()
{
  // An empty "<application>.ini" in the folder makes the settings portable:
  // they live in that file alone.
  mySettingsDir = TestFolders::NewFolder("settings");
  QFile aPortable(mySettingsDir + "/viewer.ini");
  if (!aPortable.open(QIODevice::WriteOnly))
  {
    ADD_FAILURE() << "cannot create " << aPortable.fileName().toStdString();
  }
  aPortable.close();
  mySettings = std::make_unique<PersistentSettings>("Velmora", "viewer", mySettingsDir);
  myPlacement.setStartRect(QRect(0, 0, 1000, 600));
  // The shipped translations, without a stored choice: the window starts in
  // the source language whatever the test machine's locale.
  myLang = std::make_unique<LangController>(
    nullptr, LangController::scanFolder(QCoreApplication::applicationDirPath() + "/resources/translations"));
  myTreeProxy.setSourceModel(&myTree);
  myTreeSelection.setModel(&myTreeProxy);
  myMainOptions = std::make_unique<OptionListModelGeneral>(mySettings.get(), myLang.get());
  myVisOptions = std::make_unique<OptionListModelVisualization>(mySettings.get());
  myImportExportOptions = std::make_unique<OptionListModelImportExport>(mySettings.get());
  // A page without rows: the window runs over it as over the product's, and
  // no option of the product changes what the test sees.
  myProductOptions = std::make_unique<OptionListModel>();
  myProductOptionsShown = myProductOptions.get();
  myEngine = std::make_unique<QQmlApplicationEngine>();
}

MainWindowKit::~MainWindowKit()
{
  myRoot = nullptr;
  myWindow = nullptr;
  myEngine.reset();
}

QString MainWindowKit::Load(const QUrl& theUrl)
{
  ViewerStartup::ContextObjects anObjects;
  anObjects.Storage = &myStorage;
  anObjects.Scale = &myScale;
  anObjects.Settings = mySettings.get();
  anObjects.Placement = &myPlacement;
  anObjects.Tree = &myTree;
  anObjects.Printer = &myPrinter;
  anObjects.Lang = myLang.get();
  anObjects.TreeProxy = &myTreeProxy;
  anObjects.TreeSelection = &myTreeSelection;
  anObjects.FileProps = &myFileProps;
  anObjects.MainOptions = myMainOptions.get();
  anObjects.VisOptions = myVisOptions.get();
  anObjects.ImportExportOptions = myImportExportOptions.get();
  // A test that checks the product page sets its own before loading.
  const QVariant aGivenPage = myEngine->rootContext()->contextProperty(QmlContextNames::ProductOptions);
  if (OptionListModel* aPage = qobject_cast<OptionListModel*>(aGivenPage.value<QObject*>()))
  {
    myProductOptionsShown = aPage;
  }
  anObjects.ProductOptions = myProductOptionsShown;
  try
  {
    ViewerStartup::PublishContext(*myEngine->rootContext(), anObjects);
  }
  catch (const std::exception& theError)
  {
    return QString::fromUtf8(theError.what());
  }
  myEngine->load(theUrl);
  if (myEngine->rootObjects().isEmpty())
  {
    return "nothing loaded from " + theUrl.toString();
  }
  myRoot = qobject_cast<QQuickItem*>(myEngine->rootObjects().first());
  if (myRoot == nullptr)
  {
    return "the root object is not an item";
  }
  myWindow = myRoot->findChild<QQuickWindow*>(QStringLiteral("rootWindow"));
  if (myWindow == nullptr)
  {
    return "no main window";
  }
  // As start-up does once the window is loaded.
  if (Corvisto* aViewer = myWindow->findChild<Corvisto*>(QStringLiteral("kisoviewer")))
  {
    aViewer->setGlobalObjects(&myScale, &myTree, mySettings.get());
    aViewer->setFilePropertiesModel(&myFileProps);
    aViewer->setOptionModels(myMainOptions.get(), myVisOptions.get(), myImportExportOptions.get(), myLang.get());
  }
  return QString();
}

QVariant MainWindowKit::Eval(const QString& theExpression)
{
  if (myRoot == nullptr)
  {
    ADD_FAILURE() << theExpression.toStdString() << ": nothing loaded";
    return QVariant();
  }
  QQmlExpression anExpr(qmlContext(myRoot), myRoot, theExpression);
  const QVariant aValue = anExpr.evaluate();
  if (anExpr.hasError())
  {
    ADD_FAILURE() << theExpression.toStdString() << ": " << anExpr.error().toString().toStdString();
  }
  return aValue;
}
