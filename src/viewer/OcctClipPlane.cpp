#include "viewer/OcctClipPlane.h"

#include <gp.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

Handle(Graphic3d_ClipPlane) OcctCreateSectionPlane()
{
  Handle(Graphic3d_ClipPlane) aPlane = new Graphic3d_ClipPlane(gp_Pln(gp_Ax3(gp::ZOX())));
  aPlane->SetCapping(true);
  aPlane->SetOn(false);
  return aPlane;
}
