#ifndef VMX_TESTS_APP_VIEWERSCENE_H
#define VMX_TESTS_APP_VIEWERSCENE_H

#include "models/TreeModel.h"

#include <QByteArray>
#include <QQmlApplicationEngine>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class Corvisto;
class QQuickWindow;
class QString;

namespace AppTest
{
  //! The scene of most drawing tests: a window of theWidth x theHeight
  //! holding only a Corvisto named "viewer" that fills it, hidden when
  //! theIsVisible is false.
  QByteArray ViewerOnlyScene(int theWidth = 480, int theHeight = 360, bool theIsVisible = true);

  //! Loads theScene, a QML Window holding a Corvisto named "viewer" (the
  //! type is registered as OCCT 1.0 Corvisto on first use), into theEngine
  //! and gives the viewer theTree when there is one. A missing window or
  //! viewer fails the running test (check HasFatalFailure()).
  void LoadViewerScene(QQmlApplicationEngine& theEngine, const char* theScene, TreeModel* theTree,
                       QQuickWindow*& theWindow, Corvisto*& theViewer);

  //! Waits until theWindow is exposed and theViewer has made its OCCT
  //! viewer; fails the running test otherwise.
  void WaitForViewer(QQuickWindow* theWindow, Corvisto* theViewer);

  //! Opens thePath in theViewer, waits for the import's end and draws the
  //! frame that applies its pending updates; fails the running test otherwise.
  void OpenAndWait(QQuickWindow* theWindow, Corvisto* theViewer, const QString& thePath);

  //! How a drawing test loads its scene; the defaults are those of
  //! ViewerSceneTest::LoadScene(theScene).
  struct SceneOptions
  {
    //! QSG_RENDER_LOOP ("basic", "threaded") set before the application is
    //! made; null leaves the environment as it is.
    const char* renderLoop = nullptr;
    //! A tree of the test's own (myTree); else myTree stays null.
    bool toMakeTree = true;
    //! The tree goes to the viewer (setGlobalObjects).
    bool toGiveTreeToViewer = true;
    //! The tree is published in the engine's root context under this name; null: not.
    const char* treeContextName = nullptr;
    //! Waits until the window is exposed (a hidden window never is; a test
    //! that waits for the viewer itself does so after the load).
    bool toWaitExposed = true;
    //! Runs once the application and the tree exist, before the engine is made.
    std::function<void()> beforeLoad;
  };

  //! A drawing test over one viewer scene: the X display check, the drawing
  //! application and its arguments, the test's tree, the engine and the
  //! window with its viewer. The engine goes before the tree after the test.
  class ViewerSceneTest : public ::testing::Test
  {
  protected:
    //! Loads theScene (see LoadViewerScene) on the drawing application with
    //! a tree given to the viewer and waits until its window is exposed;
    //! fails the running test otherwise.
    void LoadScene(const char* theScene);
    //! The same, as theOptions say.
    void LoadScene(const char* theScene, const SceneOptions& theOptions);

    void TearDown() override
    {
      myEngine.reset();
      myTree.reset();
    }

    std::unique_ptr<TreeModel> myTree;
    std::unique_ptr<QQmlApplicationEngine> myEngine;
    QQuickWindow* myWindow = nullptr;
    Corvisto* myViewer = nullptr;
  };
}

#endif
