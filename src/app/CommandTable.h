#ifndef VMX_APP_COMMANDTABLE_H
#define VMX_APP_COMMANDTABLE_H

#include "app/CmdBase.h"
#include "viewer/OcctVKey.h"

#include <NCollection_DataMap.hxx>

#include <array>

class Corvisto;

//! The controller's commands, indexed by command id, and the navigation
//! action bound to each key. Filled by the controller's construction and
//! unchanged afterwards: read without a lock from any thread. The table
//! makes its commands itself (Fill()), so that the controller needs none of
//! the command classes.
class CommandTable
{
public:
  //! Number of commands; the controller's command ids 0 to THE_NB_COMMANDS - 1 index the table.
  static constexpr int THE_NB_COMMANDS = 20;

  //! Hasher of key values (an OcctVKey code ORed with OcctVKeyFlags): the
  //! value without its sign bit.
  struct UnsignedIntHasher
  {
    static int HashCode(unsigned int theKey, int theUpperBound)
    {
      return int((theKey & 0x7fffffffu) % unsigned(theUpperBound)) + 1;
    }
    static bool IsEqual(unsigned int theKey1, unsigned int theKey2) { return theKey1 == theKey2; }
  };

  //! Navigation action bound to each key with its modifiers.
  typedef NCollection_DataMap<unsigned int, OcctVKey, UnsignedIntHasher> KeyBindingMap;

public:
  //! Fills the key bindings; no command yet.
  CommandTable();

  //! Makes the command of each command id, in id order, for theController
  //! (not owned; it outlives the table). Called once, by its construction.
  void Fill(Corvisto* theController);

  //! The key bindings.
  const KeyBindingMap& KeyBindings() const { return myKeyBindings; }

  //! The action bound to theKey (an OcctVKey code ORed with OcctVKeyFlags);
  //! OcctVKey_UNKNOWN when none.
  OcctVKey KeyAction(unsigned int theKey) const;

  //! The command of theId; null outside the table or when none is set.
  opencascade::handle<CmdBase> Command(int theId) const
  {
    return theId >= 0 && theId < THE_NB_COMMANDS ? myCommands[size_t(theId)] : opencascade::handle<CmdBase>();
  }

  //! Puts theCommand at theId; ignored outside the table.
  void SetCommand(int theId, const opencascade::handle<CmdBase>& theCommand)
  {
    if (theId >= 0 && theId < THE_NB_COMMANDS)
    {
      myCommands[size_t(theId)] = theCommand;
    }
  }

private:
  std::array<opencascade::handle<CmdBase>, THE_NB_COMMANDS> myCommands;
  KeyBindingMap myKeyBindings;
};

#endif
