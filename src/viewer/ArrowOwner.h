#ifndef VMX_VIEWER_ARROWOWNER_H
#define VMX_VIEWER_ARROWOWNER_H

#include <SelectMgr_EntityOwner.hxx>

//! Selection owner of the section plane's black arrow. It carries nothing of
//! its own: its run-time type tells a click on the arrow (flip the section)
//! from a click on the plane (drag it).
class ArrowOwner : public SelectMgr_EntityOwner
{
  DEFINE_STANDARD_RTTIEXT(ArrowOwner, SelectMgr_EntityOwner)
public:
  ArrowOwner(const opencascade::handle<SelectMgr_SelectableObject>& theSelObj, int thePriority)
  : SelectMgr_EntityOwner(theSelObj, thePriority)
  {
  }

  ~ArrowOwner() override;
};

DEFINE_STANDARD_HANDLE(ArrowOwner, SelectMgr_EntityOwner)

#endif
