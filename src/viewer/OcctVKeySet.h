#ifndef VMX_VIEWER_OCCTVKEYSET_H
#define VMX_VIEWER_OCCTVKEYSET_H

#include "viewer/OcctVKey.h"

#include <Standard_Mutex.hxx>

//! States of the navigation keys with press and release times, written by the
//! GUI thread and read by the render thread's camera step. Every operation
//! takes the set's own mutex. Codes outside 0 to 102 are ignored.
class OcctVKeySet
{
public:
  //! All slots free, no modifier.
  OcctVKeySet() = default;

  OcctVKeySet(const OcctVKeySet&) = delete;
  OcctVKeySet& operator=(const OcctVKeySet&) = delete;

  //! Marks the key held since theTime unless it is held already (auto-repeat
  //! keeps the first press); modifier keys also set their bit.
  void KeyDown(OcctVKey theKey, double theTime);

  //! Marks a held key released at theTime; modifier keys clear their bit.
  void KeyUp(OcctVKey theKey, double theTime);

  //! How long the key has been held: until theNow while held, from press to
  //! release once released (and the slot becomes free, so a tap counts
  //! once). False with 0 for a free slot. Never negative.
  bool HoldDuration(OcctVKey theKey, double theNow, double& theDuration);

  //! Mask of OcctVKeyFlags of the modifiers held.
  int Modifiers() const;

  //! Every slot free with zero times, no modifier (the window lost the keys).
  void Reset();

  //! The key is held now.
  bool IsHeld(OcctVKey theKey) const;

private:
  enum KeyState
  {
    KeyState_Free = 0,
    KeyState_Held = 1,
    KeyState_Released = 2
  };

  struct Slot
  {
    double PressTime = 0.0;
    double ReleaseTime = 0.0;
    int State = KeyState_Free;
  };

  static bool isValid(OcctVKey theKey) { return unsigned(theKey) < unsigned(OcctVKey_NB); }
  //! Modifier bit of a key, 0 for other keys.
  static int modifierBit(OcctVKey theKey);

private:
  Slot mySlots[OcctVKey_NB];
  mutable Standard_Mutex myMutex;
  int myModifiers = 0;
};

#endif
