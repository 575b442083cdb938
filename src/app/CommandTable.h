#ifndef VMX_APP_COMMANDTABLE_H
#define VMX_APP_COMMANDTABLE_H

#include "app/CmdBase.h"
#include "viewer/OcctDisplayMode.h"
#include "viewer/OcctVKey.h"

#include <NCollection_DataMap.hxx>
#include <NCollection_Vec2.hxx>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class Corvisto;

//! The controller's commands, indexed by command id, and what each key runs:
//! a navigation action or a command. Filled by the controller's construction and
//! unchanged afterwards: read without a lock from any thread. The table
//! makes its commands itself (Fill()), so that the controller needs none of
//! the command classes: it runs them by id and reaches the few results it
//! reads (the shape reports, the view's image) through the table.
class CommandTable
{
public:
  //! Number of commands QML may run; the controller's command ids 0 to
  //! THE_NB_COMMANDS - 1 index the table.
  static constexpr int THE_NB_COMMANDS = 20;

  //! Commands the controller runs on its own, numbered after the ids QML may
  //! run (cadRunCommand refuses them as out of range).
  enum OwnId
  {
    OwnId_DisplayMode = THE_NB_COMMANDS, //!< plus the display mode, one per mode and one for DisplayMode_NB
    OwnId_AdjustMaterial = OwnId_DisplayMode + DisplayMode_NB + 1, //!< default material after a style change
    OwnId_PrintViewerStats,                                        //!< frame statistics to the log
    OwnId_UpdateViewerScale,                                       //!< display scale of the window's screen
    OwnId_VolumeReport,                                            //!< computed properties for the volume box
    OwnId_NB                                                       //!< size of the whole table
  };

  //! What a key row runs apart from the commands of the table.
  enum KeyCommand
  {
    KeyCommand_None = -1,                 //!< a navigation row: its action names the command
    KeyCommand_ClearSelection = OwnId_NB, //!< the controller clears the selection itself
  };

  //! When a key row applies, beyond its key and modifiers.
  enum KeyWhen
  {
    KeyWhen_Always = 0,
    KeyWhen_Selected = 0x1,     //!< only while the tree has a selection
    KeyWhen_AnyModifiers = 0x2, //!< whatever modifiers are held
  };

  //! One key binding. A navigation row holds its action while the key is
  //! down and runs the action's navigation command on the press; a command
  //! row runs its command once on the press (never on an auto-repeat) and
  //! goes before the navigation rows.
  struct KeyBinding
  {
    unsigned int Key; //!< OcctVKey code ORed with OcctVKeyFlags
    OcctVKey Action;  //!< navigation action; OcctVKey_UNKNOWN on a command row
    int Command;      //!< a command id (Corvisto::CmdId) or a KeyCommand
    int When;         //!< KeyWhen flags
  };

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
  //! Every key binding, command rows first (the first that applies wins).
  static const std::vector<KeyBinding>& KeyTable();

  //! The OcctVKey code of a Qt key (Cyrillic capitals by their place on the
  //! Russian layout); OcctVKey_UNKNOWN for other keys.
  static OcctVKey KeyFromQt(int theQtKey);

  //! Fills the key bindings; no command yet.
  CommandTable();

  //! Makes the command of each command id, in id order, for theController
  //! (not owned; it outlives the table). Called once, by its construction.
  void Fill(Corvisto* theController);

  //! The navigation rows of the key table, by key.
  const KeyBindingMap& KeyBindings() const { return myKeyBindings; }

  //! The command row that theCode with theModifiers (OcctVKeyFlags) runs;
  //! null when none applies.
  static const KeyBinding* KeyCommandRow(OcctVKey theCode, int theModifiers, bool theHasSelection);

  //! The action bound to theKey (an OcctVKey code ORed with OcctVKeyFlags);
  //! OcctVKey_UNKNOWN when none.
  OcctVKey KeyAction(unsigned int theKey) const;

  //! The command of theId (a command id or an OwnId); null outside the table
  //! or when none is set.
  opencascade::handle<CmdBase> Command(int theId) const
  {
    return theId >= 0 && theId < OwnId_NB ? myCommands[size_t(theId)] : opencascade::handle<CmdBase>();
  }

  //! Puts theCommand at theId; ignored outside the table.
  void SetCommand(int theId, const opencascade::handle<CmdBase>& theCommand)
  {
    if (theId >= 0 && theId < OwnId_NB)
    {
      myCommands[size_t(theId)] = theCommand;
    }
  }

  //! Runs the command of theId; false when there is none or it failed.
  bool Run(int theId) const;

  //! Runs the command QML asked for (a command id, 0 to THE_NB_COMMANDS - 1);
  //! true exactly when it ended with result 0. An id outside that range is
  //! the caller's error, reported at Fail; a missing command at Trace.
  bool RunQmlCommand(int theCmdId) const;

  //! Runs the command that switches to theMode (a DisplayMode); a value
  //! outside the modes runs the one of DisplayMode_NB, which only refreshes
  //! the display-mode mask.
  bool RunDisplayMode(int theMode) const
  {
    return Run(OwnId_DisplayMode + (theMode >= 0 && theMode < DisplayMode_NB ? theMode : int(DisplayMode_NB)));
  }

  //! The navigation command of theAction, one per action bound to a key and
  //! one fitting the selection (apart from the command ids QML runs); null
  //! for any other action.
  opencascade::handle<CmdBase> NavigationCommand(OcctVKey theAction) const;

  //! Puts theCommand in place of the navigation command of theAction.
  void SetNavigationCommand(OcctVKey theAction, const opencascade::handle<CmdBase>& theCommand)
  {
    myNavCommands.Bind(int(theAction), theCommand);
  }

  //! Runs the navigation command of theAction; false when there is none or
  //! it failed.
  bool RunNavigation(OcctVKey theAction) const;

  //! Tells QML which navigation keys are held; see CmdNavigationAction::sendKeyNames.
  static void SendHeldKeyNames(Corvisto* theController);

  //! Shape reports (the command ids of the shape properties, by section 0 to 3).
  //! All marked out of date: the selection changed.
  void InvalidateShapeReports() const;
  //! The report of theSection has a result for the current selection, or
  //! computes one when read; false outside the sections.
  bool HasShapeReportResult(int theSection) const;
  //! The (name, value) rows of theSection; empty outside the sections.
  QStringList ShapeReport(int theSection) const;
  //! Whether the report of theSection follows the selection after each frame.
  void SetShapeReportToUpdate(int theSection, bool theToUpdate) const;
  //! Brings an out-of-date report of theSection that follows the selection
  //! up to date; true when it changed what QML shows (new rows, or rows
  //! that are gone).
  bool RefreshShapeReport(int theSection) const;
  //! Computes the properties of the selection and gives the text of the
  //! volume row; null when there is none.
  QString ComputeVolumeText() const;

  //! The view's image as the screenshot command takes it; see CmdSaveScreenshot::dumpView.
  static QImage DumpView(Corvisto* theController, NCollection_Vec2<int>& theSize);

private:
  std::array<opencascade::handle<CmdBase>, OwnId_NB> myCommands;
  KeyBindingMap myKeyBindings;
  //! A navigation command per action bound to a key, and fit-selected; filled with the table.
  NCollection_DataMap<int, opencascade::handle<CmdBase>> myNavCommands;
};

#endif
