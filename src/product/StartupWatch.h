#ifndef VMX_PRODUCT_STARTUPWATCH_H
#define VMX_PRODUCT_STARTUPWATCH_H

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <exception>

//! A start that cannot get memory ends at once with its critical error and
//! exit code 1, instead of hanging without a window.
//!
//! Under an address-space limit Qt's own start-up fails where nothing of
//! ours returns: a thread that cannot be created leaves Qt waiting for it
//! for ever (D-Bus, the QML loader), and a driver that cannot be loaded
//! ends in Qt's fatal error (an abort). Qt reports both through its message
//! handler before it waits or aborts, so the watch, chained to the handler,
//! ends the process there; so it does when a library's thread ends in
//! std::terminate (TBB cannot start its next worker). It watches between
//! the start and the main window's first frame, and while the critical-error
//! box is up (it needs threads too).
namespace StartupWatch
{
  //! Address space a start needs beyond what is mapped once the viewer's
  //! libraries are loaded. Here (8 processors, llvmpipe) a start peaked
  //! about 740 MiB above that, and none with less than 660 MiB reached its
  //! window; machines with fewer processors need less. Below this the
  //! program says so before it tries.
  constexpr size_t THE_START_ROOM = size_t(512) << 20;

  //! Whether the address space has THE_START_ROOM left.
  bool HasRoomToStart();

  //! Chains the watch to the Qt message handler installed now, and watches.
  //! Once per process.
  void Install();

  //! Turns the watch on or off: off once the main window has drawn, on
  //! again while the critical-error box is shown.
  void SetWatching(bool theIsWatching);

  //! The critical error a Qt message means while the program starts, or an
  //! empty text when it means none: a thread that could not be created is
  //! memory running out ("std::bad_alloc"), Qt's fatal error is its own text.
  QString StartFailure(QtMsgType theType, const QString& theMessage);

  //! The critical error of an exception that reached std::terminate while
  //! the program starts (theError null when there was none): memory running
  //! out, a thread included, is "std::bad_alloc"; others their own text.
  QString TerminateFailure(const std::exception_ptr& theError);
}

#endif
