#ifndef VMX_TESTS_APP_VIEWERSCENE_H
#define VMX_TESTS_APP_VIEWERSCENE_H

class Corvisto;
class QQmlApplicationEngine;
class QQuickWindow;
class QString;
class TreeModel;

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
}

#endif
