#ifndef VMX_TESTS_APP_VIEWERSCENE_H
#define VMX_TESTS_APP_VIEWERSCENE_H

#include "models/TreeModel.h"

#include <QQmlApplicationEngine>

#include <gtest/gtest.h>

#include <memory>

class Corvisto;
class QQuickWindow;
class QString;

namespace AppTest
{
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

  //! A drawing test over one viewer scene with a tree of its own; the
  //! engine goes before the tree after the test.
  class ViewerSceneTest : public ::testing::Test
  {
  protected:
    //! Loads theScene (see LoadViewerScene) on the drawing application and
    //! waits until its window is exposed; fails the running test otherwise.
    void LoadScene(const char* theScene);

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
