#ifndef VMX_SERVICES_OCCTSIGNALS_H
#define VMX_SERVICES_OCCTSIGNALS_H

//! OCCT's signal handlers (OSD::SetSignal) turn faults inside OCCT into OCCT
//! exceptions. On Linux they are installed for the whole process, SIGINT
//! among them, where OCCT only sets a flag that nothing here reads: Ctrl+C in
//! the terminal would stop ending the program once a task or command has run.
namespace OcctSignals
{
  //! OSD::SetSignal(false), floating-point exceptions masked, keeping the
  //! SIGINT handler the process had before.
  void Install();
}

#endif
