#ifndef VMX_TESTS_APP_VIEWERSCENE_H
#define VMX_TESTS_APP_VIEWERSCENE_H

class Corvisto;
class QQmlApplicationEngine;
class QQuickWindow;
class TreeModel;

namespace AppTest
{
  //! Loads theScene, a QML Window holding a Corvisto named "viewer" (the
  //! type is registered as OCCT 1.0 Corvisto on first use), into theEngine
  //! and gives the viewer theTree when there is one. A missing window or
  //! viewer fails the running test (check HasFatalFailure()).
  void LoadViewerScene(QQmlApplicationEngine& theEngine, const char* theScene, TreeModel* theTree,
                       QQuickWindow*& theWindow, Corvisto*& theViewer);
}

#endif
