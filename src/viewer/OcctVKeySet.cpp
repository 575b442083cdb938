#include "viewer/OcctVKeySet.h"

#include <algorithm>

int OcctVKeySet::modifierBit(OcctVKey theKey)
{
  switch (theKey)
  {
  case OcctVKey_Shift:
    return OcctVKeyFlags_SHIFT;
  case OcctVKey_Control:
    return OcctVKeyFlags_CTRL;
  case OcctVKey_Alt:
    return OcctVKeyFlags_ALT;
  case OcctVKey_Menu:
    return OcctVKeyFlags_MENU;
  case OcctVKey_Meta:
    return OcctVKeyFlags_META;
  default:
    return 0;
  }
}

void OcctVKeySet::KeyDown(OcctVKey theKey, double theTime)
{
  if (!isValid(theKey))
  {
    return;
  }
  Standard_Mutex::Sentry aLock(myMutex);
  Slot& aSlot = mySlots[theKey];
  if (aSlot.State != KeyState_Held)
  {
    aSlot.State = KeyState_Held;
    aSlot.PressTime = theTime;
  }
  myModifiers |= modifierBit(theKey);
}

void OcctVKeySet::KeyUp(OcctVKey theKey, double theTime)
{
  if (!isValid(theKey))
  {
    return;
  }
  Standard_Mutex::Sentry aLock(myMutex);
  Slot& aSlot = mySlots[theKey];
  if (aSlot.State == KeyState_Held)
  {
    aSlot.State = KeyState_Released;
    aSlot.ReleaseTime = theTime;
  }
  myModifiers &= ~modifierBit(theKey);
}

bool OcctVKeySet::HoldDuration(OcctVKey theKey, double theNow, double& theDuration)
{
  theDuration = 0.0;
  if (!isValid(theKey))
  {
    return false;
  }
  Standard_Mutex::Sentry aLock(myMutex);
  Slot& aSlot = mySlots[theKey];
  switch (aSlot.State)
  {
  case KeyState_Held:
  {
    // A press stamped after the caller read its clock is not a negative hold.
    theDuration = std::max(0.0, theNow - aSlot.PressTime);
    return true;
  }
  case KeyState_Released:
  {
    theDuration = std::max(0.0, aSlot.ReleaseTime - aSlot.PressTime);
    aSlot.State = KeyState_Free;
    return true;
  }
  default:
  {
    return false;
  }
  }
}

int OcctVKeySet::Modifiers() const
{
  Standard_Mutex::Sentry aLock(myMutex);
  return myModifiers;
}

void OcctVKeySet::Reset()
{
  Standard_Mutex::Sentry aLock(myMutex);
  for (Slot& aSlot : mySlots)
  {
    aSlot = Slot();
  }
  myModifiers = 0;
}

bool OcctVKeySet::IsHeld(OcctVKey theKey) const
{
  if (!isValid(theKey))
  {
    return false;
  }
  Standard_Mutex::Sentry aLock(myMutex);
  return mySlots[theKey].State == KeyState_Held;
}
