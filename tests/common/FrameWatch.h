#ifndef VMX_TESTS_COMMON_FRAMEWATCH_H
#define VMX_TESTS_COMMON_FRAMEWATCH_H

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

//! Counts, from its making to its end, the frames a Qt Quick window draws
//! and the update requests (QWindow::requestUpdate, which QQuickWindow::update
//! makes) delivered to it. GUI thread; frames are counted on any thread.
class FrameWatch : public QObject
{
public:
  explicit FrameWatch(QQuickWindow* theWindow);
  ~FrameWatch() override;

  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

  int Frames() const { return myNbFrames.loadAcquire(); }
  int UpdateRequests() const { return myNbRequests; }
  //! Frames and update requests together: any sign of drawing.
  int Activity() const { return Frames() + UpdateRequests(); }

  //! Processes events until the window has drawn nothing and been asked for
  //! nothing for TestWaits::LoadMs(theQuietMs), the event loop having run
  //! many times meanwhile (a process that got no processor saw nothing);
  //! false when that does not happen within a load-scaled theLimitMs.
  bool Settle(int theQuietMs = 300, int theLimitMs = 15000);

  //! Processes events until every update request made before the call has
  //! reached the window: a precise timer started now falls due after the
  //! platform's own (at most a few milliseconds), whatever the load.
  static void DeliverRequestsMadeSoFar();

protected:
  bool eventFilter(QObject* theObject, QEvent* theEvent) override;

private:
  QPointer<QQuickWindow> myWindow;
  QMetaObject::Connection myFrameCounter;
  QAtomicInt myNbFrames{0};
  int myNbRequests = 0;
};

#endif
