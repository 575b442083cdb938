// Input handlers on the GUI thread: a hover move (mousePositionChanged with
// no button) and a burst of 1 000 wheel events at one pixel (UpdateZoom).
// Each only records a request and asks the window for a frame. Peer in the
// same run: QQuickWindow::update() alone, the one call every handler makes,
// on a shown window under X (run it with DISPLAY set, e.g. under xvfb-run).
// Fails (exit code 1) when a handler call takes more than 2 times the peer's
// (best of 9 alternating rounds each), or when the burst leaves more than one zoom step.

#include "app/Corvisto.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace
{
  const int THE_NB_CALLS = 200000;
  const int THE_BURST = 1000;
  const int THE_NB_ROUNDS = 9;
  const double THE_MAX_PEER_RATIO = 2.0;

  //! Best seconds per call of theWork and of thePeer, run theCalls times per
  //! round; their rounds alternate, so that a busy machine slows both alike.
  void bestPerCall(int theCalls, const std::function<void(int)>& theWork, const std::function<void(int)>& thePeer,
                   double& theWorkSeconds, double& thePeerSeconds)
  {
    theWorkSeconds = thePeerSeconds = 1e100;
    for (int aRound = 0; aRound < THE_NB_ROUNDS; ++aRound)
    {
      for (double* aBest : {&thePeerSeconds, &theWorkSeconds})
      {
        const std::function<void(int)>& aWork = aBest == &theWorkSeconds ? theWork : thePeer;
        const auto aStart = std::chrono::steady_clock::now();
        for (int aCall = 0; aCall < theCalls; ++aCall)
        {
          aWork(aCall);
        }
        const double aSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
        *aBest = std::min(*aBest, aSeconds / double(theCalls));
      }
    }
  }

  bool report(const char* theName, double theSeconds, double thePeer)
  {
    const double aRatio = theSeconds / thePeer;
    std::printf("%-28s %8.1f ns/call  %5.2f x peer\n", theName, theSeconds * 1.0e9, aRatio);
    return aRatio <= THE_MAX_PEER_RATIO;
  }
}

int main(int argc, char** argv)
{
  // A shown window on X, as the program's: update() then schedules a frame
  // (on a hidden window it returns at once, which compares nothing). The
  // event loop does not run during a measurement, so no frame takes the
  // requests away.
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
  {
    std::printf("needs an X display: run under xvfb-run\nFAILED\n");
    return 1;
  }
  QGuiApplication anApp(argc, argv);
  QQuickWindow aWindow;
  aWindow.resize(640, 480);
  Corvisto aCtrl;
  aCtrl.setParentItem(aWindow.contentItem());
  aWindow.show();
  for (int anIter = 0; anIter < 50 && !aWindow.isExposed(); ++anIter)
  {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (!aWindow.isExposed())
  {
    std::printf("the window was not shown\nFAILED\n");
    return 1;
  }
  OcctViewInputBuffer& aGui = aCtrl.viewInput.guiBuffer;

  const auto aPeerWork = [&](int) { aWindow.update(); };
  double aPeer = 0.0, aHover = 0.0;
  bestPerCall(
    THE_NB_CALLS,
    [&](int theCall)
    {
      aCtrl.mousePositionChanged(QPoint(100 + theCall % 50, 80 + theCall % 30), 0, 0,
                                 PointerInput::MouseSource_PreciseDevice, QString(), nullptr);
    },
    aPeerWork, aHover, aPeer);

  // Bursts of wheel events at one pixel; the frame's hand-over empties the
  // queue between bursts (here, by hand, in the peer too).
  size_t aMaxSteps = 0;
  double aPeerBurst = 0.0, aWheel = 0.0;
  bestPerCall(
    THE_NB_CALLS,
    [&](int theCall)
    {
      if (theCall % THE_BURST == 0)
      {
        aMaxSteps = std::max(aMaxSteps, aGui.zoomSteps.size());
        aGui.zoomSteps.clear();
      }
      aCtrl.UpdateZoom(320.0, 240.0, 1.0);
    },
    [&](int theCall)
    {
      if (theCall % THE_BURST == 0)
      {
        aGui.zoomSteps.clear();
      }
      aWindow.update();
    },
    aWheel, aPeerBurst);
  aMaxSteps = std::max(aMaxSteps, aGui.zoomSteps.size());

  std::printf("%-28s %8.1f ns/call\n", "peer QQuickWindow::update", aPeer * 1.0e9);
  bool isOk = report("hover mousePositionChanged", aHover, aPeer);
  isOk = report("wheel UpdateZoom burst", aWheel, aPeerBurst) && isOk;
  std::printf("zoom steps left by a burst of %d: %zu\n", THE_BURST, aMaxSteps);
  if (aMaxSteps != 1)
  {
    isOk = false;
  }
  std::printf(isOk ? "OK\n" : "FAILED\n");
  return isOk ? 0 : 1;
}
