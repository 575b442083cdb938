// Frames of the viewer item with a model while the 3D-mouse connection is
// open and the library commits nothing, against the same frames without a
// connection, in one run: an open connection costs each frame one
// "frame.time" write, which must not wait for anything. Rounds of both
// alternate, so that a busy machine slows both alike. Needs an X display
// (run under xvfb-run). Fails (exit code 1) when the connected frames take
// more than 1.05 times the others.

#include "product/KisoViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace
{
  const int THE_NB_FRAMES = 500;
  const int THE_NB_ROUNDS = 25;
  const double THE_MAX_RATIO = 1.05;

  //! Draws theFrames frames, each asked for once the previous one was shown;
  //! false when a frame never comes.
  bool drawFrames(QQuickWindow& theWindow, int theFrames)
  {
    QEventLoop aLoop;
    int aLeft = theFrames;
    const QMetaObject::Connection aConnection = QObject::connect(&theWindow, &QQuickWindow::frameSwapped,
                                                                 [&]
                                                                 {
                                                                   if (--aLeft <= 0)
                                                                     aLoop.quit();
                                                                   else
                                                                     theWindow.update();
                                                                 });
    QTimer::singleShot(60000, &aLoop, [&] { aLoop.exit(1); });
    theWindow.update();
    const bool isDone = aLoop.exec() == 0;
    QObject::disconnect(aConnection);
    return isDone;
  }
}

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
  {
    std::printf("needs an X display: run under xvfb-run\nFAILED\n");
    return 1;
  }
  // Frames drawn on this thread, one after the other.
  qputenv("QSG_RENDER_LOOP", "basic");
  QApplication anApp(argc, argv);
  QQuickWindow aWindow;
  aWindow.resize(640, 480);
  KisoViewer* aViewer = new KisoViewer(); // opens the sample at the first frame
  aViewer->setParentItem(aWindow.contentItem());
  aViewer->setSize(QSizeF(640, 480));
  aWindow.show();

  QElapsedTimer aWait;
  aWait.start();
  while (!aViewer->isModelLoaded() && aWait.elapsed() < 60000)
  {
    aWindow.update();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (!aViewer->isModelLoaded())
  {
    std::printf("the sample model was not opened\nFAILED\n");
    return 1;
  }
  // Warm-up, both ways.
  if (!aViewer->startNavigation() || !drawFrames(aWindow, 50))
  {
    std::printf("the connection cannot be opened\nFAILED\n");
    return 1;
  }
  aViewer->stopNavigation();
  drawFrames(aWindow, 50);

  const int aPerRound = THE_NB_FRAMES / THE_NB_ROUNDS;
  double aConnected = 0.0, aAlone = 0.0;
  for (int aRound = 0; aRound < THE_NB_ROUNDS; ++aRound)
  {
    for (bool isConnected : {aRound % 2 == 0, aRound % 2 != 0})
    {
      if (isConnected)
        aViewer->startNavigation();
      else
        aViewer->stopNavigation();
      const auto aStart = std::chrono::steady_clock::now();
      if (!drawFrames(aWindow, aPerRound))
      {
        std::printf("a frame never came\nFAILED\n");
        return 1;
      }
      const double aSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
      (isConnected ? aConnected : aAlone) += aSeconds;
    }
  }
  aViewer->stopNavigation();

  const double aRatio = aConnected / aAlone;
  std::printf("%d frames without connection   %8.3f ms/frame\n", THE_NB_FRAMES, aAlone * 1e3 / THE_NB_FRAMES);
  std::printf("%d frames, connection open     %8.3f ms/frame  %5.3f x peer (target <= %.2f)\n", THE_NB_FRAMES,
              aConnected * 1e3 / THE_NB_FRAMES, aRatio, THE_MAX_RATIO);
  const bool isOk = aRatio <= THE_MAX_RATIO;
  std::printf(isOk ? "OK\n" : "FAILED\n");
  delete aViewer;
  return isOk ? 0 : 1;
}
