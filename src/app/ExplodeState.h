#ifndef VMX_APP_EXPLODESTATE_H
#define VMX_APP_EXPLODESTATE_H

#include "viewer/ExplodeTool.h"

//! The exploded view and the factor last given to it, so that section
//! changes can apply it again. Guarded by the controller mutex.
class ExplodeState
{
public:
  explicit ExplodeState(OcctViewer* theViewer)
  : tool(theViewer)
  {
  }

public:
  ExplodeTool tool;
  double position = 0.0; //!< last factor
};

#endif
