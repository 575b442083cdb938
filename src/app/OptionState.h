#ifndef VMX_APP_OPTIONSTATE_H
#define VMX_APP_OPTIONSTATE_H

#include <atomic>

//! Controller switches written by the options and read later by the GUI or
//! the render thread (the input reads the gains and switches at each event
//! or touch evaluation). Each is a single word: atomic, no lock.
struct OptionState
{
  std::atomic<bool> toUseRawMouseInput{true};  //!< mouse-look in walk mode from raw motion when registered
  std::atomic<double> walkMouseFactor{1.0};    //!< walk-mode rotation gain ("mouseAccel" / 100)
  std::atomic<double> orbitFactor{1.0};        //!< rotation gain of the other modes ("orbitAccel" / 100)
  std::atomic<bool> isZRotation{false};        //!< two-finger twist allowed ("zRotation")
  std::atomic<int> meshQuality{2};             //!< mesh quality level, 0 (coarse) to 4 (fine)
  std::atomic<int> mesherMinSizeLevel{6};      //!< mesher minimum-size level; 6: 1e-7
};

#endif
