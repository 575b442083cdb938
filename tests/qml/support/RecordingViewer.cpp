#include "RecordingViewer.h"

#include "common/TestWaits.h"
#include "product/ViewerStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>

QList<RecordedCall>& recordedCalls()
{
  static QList<RecordedCall> THE_CALLS;
  return THE_CALLS;
}

QList<RecordedCall> callsNamed(const QString& theName)
{
  QList<RecordedCall> aResult;
  for (const RecordedCall& aCall : recordedCalls())
  {
    if (aCall.name == theName)
    {
      aResult.append(aCall);
    }
  }
  return aResult;
}

QApplication& qmlTestApp()
{
  static QApplication* THE_APP = []()
  {
    qputenv("QSG_RENDER_LOOP", "basic");
    static int THE_ARGC = 1;
    static char THE_ARG0[] = "qml_gl_tests";
    static char* THE_ARGV[] = {THE_ARG0, nullptr};
    // Without a display this aborts: the test fails loudly.
    QApplication* anApp = new QApplication(THE_ARGC, THE_ARGV);
    ViewerStartup::RegisterTypes<RecordingViewer>();
    return anApp;
  }();
  return *THE_APP;
}

QQuickItem* findItem(QQuickItem* theItem, const QString& theName)
{
  if (theItem == nullptr || theItem->objectName() == theName)
  {
    return theItem;
  }
  for (QQuickItem* aChild : theItem->childItems())
  {
    if (QQuickItem* aFound = findItem(aChild, theName))
    {
      return aFound;
    }
  }
  return nullptr;
}

bool spinUntil(const std::function<bool()>& theCondition, int theTimeoutMs)
{
  QElapsedTimer aTimer;
  aTimer.start();
  // The limit stretches with the load per processor, read once the plain
  // limit has passed: a loaded machine draws and answers that much later.
  while (!theCondition()
         && (aTimer.elapsed() < theTimeoutMs
             || double(aTimer.elapsed()) < theTimeoutMs * (1.0 + TestWaits::LoadPerProcessor())))
  {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return theCondition();
}
