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
  double    startupSecondsBefore = 0.0; //!< seconds spent before the timer started
  bool      isFirstFrame  = true;       //!< render thread, controller mutex held
  bool      wasActiveOnce = false;      //!< GUI thread, controller mutex held

  //! Written by QML on the GUI thread; read by the render hooks without a
  //! lock (the synchronisation step runs while the GUI thread waits).
  bool isNotOverlapped = true;
  bool toSkipIncUpdate = false; //!< written by QML; nothing reads it yet
  //! Written by QML on the GUI thread, read by the render thread's hooks.
  std::atomic<int> mainMenuHeight { 0 };
};

#endif
