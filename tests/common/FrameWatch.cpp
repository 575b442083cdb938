#include "common/FrameWatch.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>

FrameWatch::FrameWatch(QQuickWindow* theWindow)
: myWindow(theWindow)
{
  myFrameCounter = QObject::connect(
    theWindow, &QQuickWindow::afterRendering, this, [this] { myNbFrames.fetchAndAddOrdered(1); }, Qt::DirectConnection);
  theWindow->installEventFilter(this);
}

FrameWatch::~FrameWatch()
{
  QObject::disconnect(myFrameCounter);
  if (myWindow != nullptr)
  {
    myWindow->removeEventFilter(this);
  }
}

bool FrameWatch::eventFilter(QObject* theObject, QEvent* theEvent)
{
  if (theObject == myWindow && theEvent->type() == QEvent::UpdateRequest)
  {
    ++myNbRequests;
  }
  return false;
}

bool FrameWatch::Settle(int theQuietMs, int theLimitMs)
{
  // Passes of the event loop in a quiet spell: timers and posted events had
  // their turn, so a frame asked for would have come.
  const int THE_MIN_PASSES = 20;
  int aSeen = Activity();
  int aNbPasses = 0;
  QElapsedTimer aQuiet;
  aQuiet.start();
  return TaskTestSupport::SpinUntilUnderLoad(
    [&]
    {
      if (Activity() != aSeen)
      {
        aSeen = Activity();
        aNbPasses = 0;
        aQuiet.restart();
        return false;
      }
      ++aNbPasses;
      return aNbPasses >= THE_MIN_PASSES && aQuiet.elapsed() >= TestWaits::LoadMs(theQuietMs);
    },
    theLimitMs);
}

void FrameWatch::DeliverRequestsMadeSoFar()
{
  // Qt delivers an update request after a precise timer of at most 5 ms
  // (QT_QPA_UPDATE_IDLE_TIME); timers fire in the order they fall due.
  bool isDue = false;
  QTimer aSentinel;
  aSentinel.setTimerType(Qt::PreciseTimer);
  aSentinel.setSingleShot(true);
  QObject::connect(&aSentinel, &QTimer::timeout, [&isDue] { isDue = true; });
  const int THE_DELAY_MS = std::max(20, qEnvironmentVariableIntValue("QT_QPA_UPDATE_IDLE_TIME") + 15);
  aSentinel.start(THE_DELAY_MS);
  while (!isDue)
  {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}
