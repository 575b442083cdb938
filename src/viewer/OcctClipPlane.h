#ifndef VMX_VIEWER_OCCTCLIPPLANE_H
#define VMX_VIEWER_OCCTCLIPPLANE_H

#include <Graphic3d_ClipPlane.hxx>

//! The section plane that the viewer keeps first in its clip-plane sequence:
//! the plane y = 0 with its normal along +Y, capping on, the plane off.
opencascade::handle<Graphic3d_ClipPlane> OcctCreateSectionPlane();

#endif
