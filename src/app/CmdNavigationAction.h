#ifndef VMX_APP_CMDNAVIGATIONACTION_H
#define VMX_APP_CMDNAVIGATIONACTION_H

#include "app/CmdBase.h"
#include "viewer/OcctVKey.h"

#include <QCoreApplication>
#include <QString>

//! One navigation action of the viewer, named by its OcctVKey code:
//! - 70 fit all, 71 fit the selection, 76 to 83 the standard views: the
//!   camera glides to the fitted view over the viewer's animation duration
//!   (the frames advance the animation), leaving the tool bar band free;
//! - 72 full screen on or off (result 1 without a window);
//! - 73 performance counters on or off through the option "toShowOsdPerf"
//!   of the published "mainOptionsModel" (result 1 when it is missing);
//! - 98 / 99 thrust up / down by 0.1, in perspective only, kept within
//!   [-1000, 1000]; 100 stops it;
//! - 101 / 102 movement speed doubled / halved, kept within [1e-5, 10].
//! Any other code gives 1 and does nothing. Every action that succeeds,
//! except 72, ends with sendKeyNames(). GUI thread.
class CmdNavigationAction : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdNavigationAction, CmdBase)
  Q_DECLARE_TR_FUNCTIONS(CmdNavigationAction)
public:
  //! theController may be null: every action then fails.
  CmdNavigationAction(Corvisto* theController, OcctVKey theAction);

  OcctVKey Action() const { return myAction; }

  //! The held navigation keys as text, translated in this class's context,
  //! one line per kind of motion ("Move ahead, left\nYaw clockwise"), then
  //! the movement speed while a speed key is held and any thrust; "" when
  //! nothing is held.
  static QString keyNames(Corvisto* theController);

  //! Emits keyNames() through the controller's pressedKeysChanged().
  static void sendKeyNames(Corvisto* theController);

protected:
  CmdResult perform() override;

private:
  //! Codes 70, 71, 76 to 83.
  CmdResult animatedFit();
  //! Code 72.
  CmdResult toggleFullScreen();
  //! Code 73.
  CmdResult togglePerformanceCounters();
  //! Codes 98 and 99: theStep added to the thrust.
  void stepThrust(float theStep);
  //! Codes 101 and 102: the movement speed times theFactor.
  void scaleSpeed(float theFactor);

private:
  OcctVKey myAction;
};

DEFINE_STANDARD_HANDLE(CmdNavigationAction, CmdBase)

#endif
