#ifndef VMX_APP_OPTIONSTATE_H
#define VMX_APP_OPTIONSTATE_H

#include <atomic>

//! Controller switches written by the options and read later by the GUI or
//! the render thread. Each is a single word: atomic, no lock.
struct OptionState
{
  std::atomic<bool> toUseRawMouseInput{false}; //!< stored only; raw input stays off here
  std::atomic<double> walkMouseFactor{1.0};    //!< walk-mode mouse factor ("mouseAccel" / 100)
  std::atomic<double> orbitFactor{1.0};        //!< orbit factor ("orbitAccel" / 100)
  std::atomic<bool> isZRotation{false};        //!< z-rotation switch
  std::atomic<int> meshQuality{2};             //!< mesh quality level, 0 (coarse) to 4 (fine)
  std::atomic<int> mesherMinSizeLevel{6};      //!< mesher minimum-size level; 6: 1e-7
};

#endif
