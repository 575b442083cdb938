#ifndef VMX_APP_OPTIONSTATE_H
#define VMX_APP_OPTIONSTATE_H

#include <atomic>

//! Controller switches written by the options and read later by the GUI or
//! the render thread (the input reads the gains and switches at each event
//! or touch evaluation). Each is a single word: atomic, no lock.
struct OptionState
{
  std::atomic<bool> toUseRawMouseInput{true}; //!< mouse-look in walk mode from raw motion when registered
  std::atomic<double> walkMouseFactor{1.0};   //!< walk-mode rotation gain (OptionIds::MouseAccel / 100)
  std::atomic<double> orbitFactor{1.0};       //!< rotation gain of the other modes (OptionIds::OrbitAccel / 100)
  std::atomic<bool> isZRotation{false};       //!< two-finger twist allowed (OptionIds::ZRotation)
  std::atomic<int> meshQuality{2};            //!< mesh quality level, 0 (coarse) to 4 (fine)
  std::atomic<int> mesherMinSizeLevel{6};     //!< mesher minimum-size level; 6: 1e-7
  //! Choices of OptionIds::AntialiasingMode the GL context gives ("Off" included);
  //! 0 until the context's limits are known.
  std::atomic<int> msaaChoices{0};
  //! Anti-aliasing a quality preset asked for before the limits were known,
  //! given the best the context has once they are; -1 for none.
  std::atomic<int> presetAntialiasing{-1};
};

#endif
