#include "app/KeyInput.h"

#include "models/TreeModel.h"

KeyInput::KeyInput(OcctViewInput& theInput, const CommandTable& theCommands, KeyInputHost& theHost)
: myInput(theInput),
  myCommands(theCommands),
  myHost(theHost)
{
}

bool KeyInput::rebindHeldKeys(int theOldMask, int theNewMask, double theTime)
{
  bool isPressed = false;
  for (int aCode = 0; aCode <= OcctVKey_Delete; ++aCode)
  {
    if (!myInput.keys.IsHeld(OcctVKey(aCode)))
    {
      continue;
    }
    const OcctVKey anOld = myCommands.KeyAction(unsigned(aCode | theOldMask));
    const OcctVKey aNew = myCommands.KeyAction(unsigned(aCode | theNewMask));
    if (anOld == aNew)
    {
      continue;
    }
    if (anOld != OcctVKey_UNKNOWN)
    {
      myInput.keys.KeyUp(anOld, theTime);
    }
    if (aNew != OcctVKey_UNKNOWN)
    {
      myInput.keys.KeyDown(aNew, theTime);
      isPressed = true;
    }
  }
  return isPressed;
}

bool KeyInput::Pressed(int theKey, bool theIsAutoRepeat)
{
  if (!myHost.HasInputWindow())
  {
    return false;
  }
  const OcctVKey aCode = CommandTable::KeyFromQt(theKey);
  if (aCode == OcctVKey_UNKNOWN)
  {
    return false;
  }
  const double aTime = myInput.Time();
  const int anOldMask = myInput.keys.Modifiers();
  if (!theIsAutoRepeat)
  {
    myInput.keys.KeyDown(aCode, aTime);
  }
  const int aMask = myInput.keys.Modifiers();
  if (aCode >= OcctVKey_Shift)
  {
    if (aMask != anOldMask && rebindHeldKeys(anOldMask, aMask, aTime))
    {
      myHost.RequestFrame();
    }
    return true;
  }

  const TreeModel* aTree = myHost.HostTree();
  if (!theIsAutoRepeat && aTree != nullptr)
  {
    const CommandTable::KeyBinding* aRow = CommandTable::KeyCommandRow(aCode, aMask, aTree->hasSelectedTreeItems());
    if (aRow != nullptr)
    {
      if (aRow->Command == CommandTable::KeyCommand_ClearSelection)
      {
        myHost.ClearSelection();
      }
      else
      {
        myHost.RunKeyCommand(aRow->Command);
      }
      myHost.RequestFrame();
      return true;
    }
  }

  const OcctVKey anAction = myCommands.KeyAction(unsigned(aCode | aMask));
  if (anAction != OcctVKey_UNKNOWN && !theIsAutoRepeat)
  {
    myInput.keys.KeyDown(anAction, aTime);
    myCommands.RunNavigation(anAction);
  }
  myHost.RequestFrame();
  return true;
}

bool KeyInput::Released(int theKey, bool theIsAutoRepeat)
{
  if (!myHost.HasInputWindow())
  {
    return false;
  }
  const OcctVKey aCode = CommandTable::KeyFromQt(theKey);
  if (aCode == OcctVKey_UNKNOWN)
  {
    return false;
  }
  if (theIsAutoRepeat)
  {
    return true;
  }
  const double aTime = myInput.Time();
  const int anOldMask = myInput.keys.Modifiers();
  myInput.keys.KeyUp(aCode, aTime);
  if (aCode < OcctVKey_Shift)
  {
    const OcctVKey anAction = myCommands.KeyAction(unsigned(aCode | anOldMask));
    if (anAction != OcctVKey_UNKNOWN)
    {
      myInput.keys.KeyUp(anAction, aTime);
    }
  }
  const int aMask = myInput.keys.Modifiers();
  if (aMask != anOldMask && rebindHeldKeys(anOldMask, aMask, aTime))
  {
    myHost.RequestFrame();
  }
  myHost.HeldKeysChanged();
  return true;
}

void KeyInput::PressRelease(int theKey)
{
  Pressed(theKey, false);
  Released(theKey, false);
}
