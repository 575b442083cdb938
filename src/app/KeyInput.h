#ifndef VMX_APP_KEYINPUT_H
#define VMX_APP_KEYINPUT_H

#include "app/CommandTable.h"
#include "viewer/OcctViewInput.h"

class TreeModel;

//! What the key input needs of the controller that holds it. The controller
//! implements it; a test gives a fake, so that keys run without a window.
//! GUI thread.
class KeyInputHost
{
public:
  virtual ~KeyInputHost() = default;

  //! The item has a window: keys count only then.
  virtual bool HasInputWindow() const = 0;
  //! The assembly tree start-up gave; null before. Without it no command row runs.
  virtual TreeModel* HostTree() const = 0;
  //! Empties the selection (the clear-selection key row).
  virtual void ClearSelection() = 0;
  //! Runs the command of a command row (a command id of the controller).
  virtual void RunKeyCommand(int theCmdId) = 0;
  //! Asks the window for a frame.
  virtual void RequestFrame() = 0;
  //! The navigation keys held changed: QML shows their names.
  virtual void HeldKeysChanged() = 0;
};

//! The navigation keys of the view: each press or release of a Qt key goes
//! to the held keys of the view input, which the camera step reads, and runs
//! the row of the command table's key table that the key with its modifiers
//! names. Part of the controller, which forwards its QML key entries here.
//!
//! Threads: GUI thread; the held keys have their own lock (OcctVKeySet).
class KeyInput
{
public:
  //! theInput holds the keys; theCommands the key table and the navigation
  //! commands. Neither is owned.
  KeyInput(OcctViewInput& theInput, const CommandTable& theCommands, KeyInputHost& theHost);

  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  //! Key press: false without a window or for a key that is not a
  //! navigation key, else true.
  bool Pressed(int theKey, bool theIsAutoRepeat);
  //! Key release; the same answer.
  bool Released(int theKey, bool theIsAutoRepeat);
  //! A press immediately followed by its release (buttons acting as keys).
  void PressRelease(int theKey);

private:
  //! Re-binds the held keys after the modifier mask changed; true when a new action was pressed.
  bool rebindHeldKeys(int theOldMask, int theNewMask, double theTime);

private:
  OcctViewInput& myInput;         //!< the held keys and the input clock
  const CommandTable& myCommands; //!< unchanged after construction
  KeyInputHost& myHost;           //!< the controller
};

#endif
