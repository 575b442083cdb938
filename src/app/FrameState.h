#ifndef VMX_APP_FRAMESTATE_H
#define VMX_APP_FRAMESTATE_H

#include <OSD_Timer.hxx>

#include <atomic>

//! What the render hooks need to know about the window and the start-up.
class FrameState
{
public:
  //! Start-up timer: started by the product (GUI thread) before the first
  //! frame, stopped by the first frame after the first activation (render
  //! thread, controller mutex held).
  OSD_Timer startupTimer;
  double startupSecondsBefore = 0.0; //!< seconds spent before the timer started
  bool isFirstFrame = true;          //!< render thread, controller mutex held
  bool wasActiveOnce = false;        //!< GUI thread, controller mutex held
  bool isModelNamed = false;         //!< a command-line model was requested; as above

  //! Written by QML on the GUI thread; read by the render hooks without a
  //! lock (the synchronisation step runs while the GUI thread waits).
  bool isNotOverlapped = true;
  bool toSkipIncUpdate = false; //!< read by the redraw step
  //! Written by QML on the GUI thread, read by the render thread's hooks.
  std::atomic<int> mainMenuHeight{0};
  //! Standard orientation of the camera (0 Top ... 7 Iso2, -1 none): written
  //! by the render thread after each redraw, read by QML on the GUI thread.
  std::atomic<int> viewOrientationIndex{-1};
};

//! What the redraw step finds at the end of a frame.
struct RedrawInput
{
  bool isInvalidated = false; //!< the view asks for a full redraw
  bool isContinuous = false;  //!< continuous redraw option
  bool isCameraMoved = false; //!< the camera step or an animation moved the camera
  bool toSkipInc = false;     //!< incremental updates suspended
  bool isPathTracing = false; //!< ray tracing with global illumination
  int counter = 1;            //!< path-tracing frames accumulated so far
  int minFrames = 1;          //!< accumulated at least per update
  int maxFrames = 100;        //!< accumulation stops here
};

//! What the redraw step does about it.
struct RedrawPlan
{
  int nbRedraws = 0;           //!< full redraws; none means an immediate-layer redraw
  bool toRequestFrame = false; //!< ask the window for another frame
  int counter = 1;             //!< path-tracing counter afterwards
};

//! The redraw decision: a full redraw when the view is invalidated, or when
//! continuous redraw or a camera move disagree with it (unless incremental
//! updates are skipped); path tracing then accumulates up to the minimum and
//! one frame more per update until the maximum, asking for frames meanwhile.
inline RedrawPlan PlanRedraw(const RedrawInput& theIn)
{
  RedrawPlan aPlan;
  aPlan.counter = theIn.counter;
  const bool isMoving = theIn.isContinuous || theIn.isCameraMoved;
  if (theIn.isInvalidated || (!theIn.toSkipInc && isMoving))
  {
    aPlan.nbRedraws = 1;
    aPlan.counter = 1;
  }
  if (theIn.isPathTracing && !theIn.toSkipInc)
  {
    for (; aPlan.counter < theIn.minFrames; ++aPlan.counter)
    {
      ++aPlan.nbRedraws;
    }
    if (aPlan.counter < theIn.maxFrames)
    {
      ++aPlan.nbRedraws;
      ++aPlan.counter;
      aPlan.toRequestFrame = aPlan.counter < theIn.maxFrames;
    }
  }
  if (!theIn.toSkipInc && isMoving)
  {
    aPlan.toRequestFrame = true;
  }
  return aPlan;
}

#endif
