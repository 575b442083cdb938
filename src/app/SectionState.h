#ifndef VMX_APP_SECTIONSTATE_H
#define VMX_APP_SECTIONSTATE_H

#include "viewer/ClipPlanePrs.h"

#include <QString>

//! The section plane as the user interface shows it: its own presentation
//! and the normal, flip and position last chosen. The plane itself is the
//! viewer's first clip plane.
//!
//! Guarded by the controller mutex; written on the GUI thread.
class SectionState
{
public:
  //! Its own empty plane sequence keeps the section from cutting it away.
  SectionState()
  : planePrs(new ClipPlanePrs())
  {
  }

public:
  opencascade::handle<ClipPlanePrs> planePrs; //!< the plane's own presentation
  QString normalName;                         //!< name of the chosen normal; empty before a choice
  QString flipName = QStringLiteral("OFF");   //!< name of the flip state
  int flipDirection = 1;                      //!< 1 or -1
  double position = 0.0;                      //!< position along the normal, -1 to 1
  //! The presentations re-evaluate capping at the next presentation update.
  bool cappingRefreshPending = false;
};

#endif
