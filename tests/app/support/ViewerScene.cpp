#include "ViewerScene.h"
#include "AppTestEnvironment.h"

#include "app/Corvisto.h"
#include "common/TestWaits.h"
#include "models/TreeModel.h"

#include <QByteArray>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace AppTest
{
  QByteArray ViewerOnlyScene(int theWidth, int theHeight, bool theIsVisible)
  {
    return QByteArray("import QtQuick 2.12\n"
                      "import QtQuick.Window 2.12\n"
                      "import OCCT 1.0\n"
                      "Window {\n"
                      "  width: ")
           + QByteArray::number(theWidth) + "; height: " + QByteArray::number(theHeight)
           + "; visible: " + (theIsVisible ? "true" : "false")
           + "\n"
             "  Corvisto { objectName: \"viewer\"; anchors.fill: parent }\n"
             "}\n";
  }

  void LoadViewerScene(QQmlApplicationEngine& theEngine, const char* theScene, TreeModel* theTree,
                       QQuickWindow*& theWindow, Corvisto*& theViewer)
  {
    static const int THE_TYPE = qmlRegisterType<Corvisto>("OCCT", 1, 0, "Corvisto");
    (void)THE_TYPE;
    theWindow = nullptr;
    theViewer = nullptr;
    theEngine.loadData(QByteArray(theScene));
    ASSERT_EQ(theEngine.rootObjects().size(), 1);
    theWindow = qobject_cast<QQuickWindow*>(theEngine.rootObjects().first());
    ASSERT_NE(theWindow, nullptr);
    theViewer = theWindow->findChild<Corvisto*>("viewer");
    ASSERT_NE(theViewer, nullptr);
    if (theTree != nullptr)
    {
      // Only the tree matters to the drawing tests: the notice about the
      // other start-up objects is not looked at.
      theViewer->setGlobalObjects(nullptr, theTree, nullptr);
    }
  }

  void WaitForViewer(QQuickWindow* theWindow, Corvisto* theViewer)
  {
    QSignalSpy aGlInfo(theViewer, &Corvisto::openGLInfoChanged);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(theWindow, TestWaits::Ms(10000)));
    ASSERT_TRUE(aGlInfo.count() > 0 || aGlInfo.wait(TestWaits::Ms(10000))) << "the OCCT viewer was never created";
  }

  void OpenAndWait(QQuickWindow* theWindow, Corvisto* theViewer, const QString& thePath)
  {
    QSignalSpy aFinished(theViewer, &Corvisto::importFinished);
    ASSERT_TRUE(theViewer->onFileListImport({thePath}));
    ASSERT_TRUE(aFinished.wait(TestWaits::Ms(60000)));
    theWindow->grabWindow(); // the frame that applies the import's pending updates
  }

  void ViewerSceneTest::LoadScene(const char* theScene) { LoadScene(theScene, SceneOptions()); }

  void ViewerSceneTest::LoadScene(const char* theScene, const SceneOptions& theOptions)
  {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
    if (theOptions.renderLoop != nullptr)
    {
      // Read by Qt when the process's first window is made.
      qputenv("QSG_RENDER_LOOP", theOptions.renderLoop);
    }
    GlApp();
    SetArguments({"app_gl_tests"});
    if (theOptions.toMakeTree)
    {
      myTree.reset(new TreeModel());
    }
    if (theOptions.beforeLoad)
    {
      theOptions.beforeLoad();
    }
    myEngine.reset(new QQmlApplicationEngine());
    if (theOptions.treeContextName != nullptr)
    {
      myEngine->rootContext()->setContextProperty(theOptions.treeContextName, myTree.get());
    }
    LoadViewerScene(*myEngine, theScene, theOptions.toGiveTreeToViewer ? myTree.get() : nullptr, myWindow, myViewer);
    ASSERT_FALSE(HasFatalFailure());
    if (theOptions.toWaitExposed)
    {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow, TestWaits::Ms(10000)));
    }
  }
}
