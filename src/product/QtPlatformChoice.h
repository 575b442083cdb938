#ifndef VMX_PRODUCT_QTPLATFORMCHOICE_H
#define VMX_PRODUCT_QTPLATFORMCHOICE_H

#include <QByteArray>
#include <QProcessEnvironment>

//! The Qt platform plug-in the viewer asks for. The viewer draws through
//! GLX, which only the X11 platform ("xcb") provides; Qt itself picks Wayland
//! in a Wayland session (XDG_SESSION_TYPE), where a Wayland session runs X11
//! programs through XWayland. So: the user's own QT_QPA_PLATFORM as it is,
//! else "xcb" (an empty value counts as none, as Qt reads it).
QByteArray ChooseQtPlatform(const QProcessEnvironment& theEnvironment);

#endif
