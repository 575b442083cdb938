#ifndef VMX_APP_CMDSHOWHIDE_H
#define VMX_APP_CMDSHOWHIDE_H

#include "app/CmdBase.h"

#include <AIS_InteractiveObject.hxx>
#include <TCollection_AsciiString.hxx>

#include <vector>

class CafShapeOwner;

//! Shows and hides the parts selected in the assembly tree, in the view and
//! in the tree's hidden flags. A part matches a selected item when its id
//! starts with the item's id, so an assembly item takes all its descendants.
//! GUI thread: the tree model is read and changed outside the controller
//! mutex, the interactive context inside it.
class CmdShowHide : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdShowHide, CmdBase)
public:
  enum ShowAction
  {
    ShowAction_Hide = 0,
    ShowAction_Show = 1,
    //! Shows the selection when any of it is hidden, hides it otherwise.
    ShowAction_ShowOrHide = 2,
    //! Shows the selection and hides everything else but the section plane.
    ShowAction_ShowOnly = 3,
    //! Shows every hidden part; the view's selection follows the tree's.
    ShowAction_ShowErased = 4
  };

  //! theController may be null: the command then gives 1.
  CmdShowHide(Corvisto* theController, ShowAction theAction);

  ShowAction Action() const { return myShowAction; }

  //! Index in theIds of the first id that theEntityId starts with; -1 when
  //! none (also for a null entity id).
  static int MatchingItem(const std::vector<TCollection_AsciiString>& theIds,
                          const opencascade::handle<TCollection_HAsciiString>& theEntityId);

  //! The id an interactive object other than a shape presentation carries as
  //! its owner; null when its owner is of another kind.
  static opencascade::handle<TCollection_HAsciiString>
  ObjectId(const opencascade::handle<AIS_InteractiveObject>& theObject);

protected:
  //! 1 for an empty tree selection (show-erased excepted), without a
  //! controller, tree model or context; else 0.
  CmdResult perform() override;

private:
  //! Actions 0, 1 and 2.
  CmdResult showOrHide();
  //! Action 3.
  CmdResult showOnly();
  //! Action 4.
  CmdResult showErased();

  //! Show pass (theToShow) or hide pass over every object of the context;
  //! theMarks gets true at the position of each item that matched a change.
  //! Returns the number of entities changed. Controller mutex held.
  int changePass(const std::vector<TCollection_AsciiString>& theIds, bool theToShow, std::vector<bool>& theMarks);

private:
  ShowAction myShowAction;
};

DEFINE_STANDARD_HANDLE(CmdShowHide, CmdBase)

#endif
