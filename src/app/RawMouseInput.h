#ifndef VMX_APP_RAWMOUSEINPUT_H
#define VMX_APP_RAWMOUSEINPUT_H

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>

class QWindow;

//! Unaccelerated relative mouse motion from the X server (XInput2 raw
//! motion), for mouse-look that the pointer's screen edges do not stop.
//! The events arrive through Qt's own X connection and so reach the
//! application's native event filter ("xcb_generic_event_t"); this class
//! asks the server for them and reads them. It is the only place that
//! knows the xcb structures. Built without xcb-xinput, or on another
//! platform plug-in, registration fails and mouse-look stays on pointer moves.
//!
//! GUI thread only.
class RawMouseInput
{
public:
  //! One relative motion report: the physical device and its deltas.
  struct Motion
  {
    int device = -1;
    double dx = 0.0;
    double dy = 0.0;
  };

  //! The native event type that carries X events.
  static QByteArray EventType() { return QByteArrayLiteral("xcb_generic_event_t"); }

  //! Asks for raw motion of every master pointer on the root window of the
  //! window's screen. Qt's own selection (all devices) is left as it is.
  //! False when not on X11, without XInput 2 or when the server refuses;
  //! theError then holds a code for the log.
  bool RegisterWindow(QWindow* theWindow, QString& theError);

  bool IsRegistered() const { return myIsRegistered; }

  //! A relative raw motion report of a pointer whose first two valuators
  //! are relative; false for every other or short event, which is left untouched.
  bool Read(const void* theEvent, Motion& theMotion);

  //! The motion of a raw motion event of the extension theOpcode, in xcb's
  //! memory layout, whose valuators 0 and 1 hold the deltas (either may be
  //! absent). False for other events, for events shorter than they claim
  //! and for a report that moves along neither axis.
  static bool Parse(const void* theEvent, uint8_t theOpcode, Motion& theMotion);

  //! Whether a device's first two valuators are relative; asked once per
  //! device. Unknown devices are taken as relative.
  bool IsRelative(int theDevice);

private:
  void* myConnection = nullptr; //!< Qt's xcb connection, not owned
  uint8_t myOpcode = 0;         //!< the XInput extension's major opcode
  bool myIsRegistered = false;
  std::map<int, bool> myIsRelative; //!< valuator mode by device, asked once
};

#endif
