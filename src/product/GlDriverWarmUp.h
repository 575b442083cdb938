#ifndef VMX_PRODUCT_GLDRIVERWARMUP_H
#define VMX_PRODUCT_GLDRIVERWARMUP_H

#include <string>
#include <thread>

//! Loads the system's OpenGL driver on a thread of its own while the program
//! starts. The driver is a big library (a software rasteriser brings a whole
//! compiler along) that Qt would otherwise load on the GUI thread in the
//! middle of making the main window, which the first picture waits for.
//!
//! The thread opens a connection of its own to the X display, asks GLX for
//! the display's extensions (which loads and starts the driver), keeps every
//! library that this loaded for the rest of the process and closes the
//! connection again: Qt's own connection then finds the driver loaded.
class GlDriverWarmUp
{
public:
  //! Whether the warm-up serves the run: the display is named and Qt will
  //! draw through GLX on it (the X11 platform, the GLX integration). The
  //! arguments are DISPLAY, QT_QPA_PLATFORM and QT_XCB_GL_INTEGRATION, null
  //! when unset.
  static bool IsWanted(const char* theDisplay, const char* thePlatform, const char* theGlIntegration);

  //! Starts the thread for the named display; nothing when theDisplay is empty.
  explicit GlDriverWarmUp(const std::string& theDisplay);

  //! Waits for the thread.
  ~GlDriverWarmUp();

  //! Waits for the thread; whether the driver was loaded.
  bool Wait();

  GlDriverWarmUp(const GlDriverWarmUp&) = delete;
  GlDriverWarmUp& operator=(const GlDriverWarmUp&) = delete;

private:
  std::thread myThread;
  bool myIsLoaded = false; //!< written by the thread, read after joining it
};

#endif
