#ifndef VMX_TESTS_VIEWER_GLTESTWINDOW_H
#define VMX_TESTS_VIEWER_GLTESTWINDOW_H

#include <array>
#include <cstdint>
#include <vector>

//! A mapped X window with a compatibility-profile GLX context (RGBA 8, depth
//! 24, stencil 8, double-buffered) current on the calling thread: what the
//! Qt Quick window hands the viewer, without Qt. No X11 types here.
class GlTestWindow
{
public:
  //! Opens the display named by DISPLAY; throws std::runtime_error when no
  //! display, visual, window or context can be had.
  GlTestWindow(int theWidth, int theHeight);
  ~GlTestWindow();

  GlTestWindow(const GlTestWindow&) = delete;
  GlTestWindow& operator=(const GlTestWindow&) = delete;

  //! The X window id, as the native handle the viewer takes.
  void* NativeHandle() const;

  //! The X display connection (Display*) and the GLX context, for a peer
  //! OCCT view drawn on this window.
  void* NativeDisplay() const;
  void* NativeContext() const;

  void MakeCurrent();
  //! No context current on this thread.
  void DoneCurrent();

  //! RGB of the back buffer at (theX, theY), origin at the lower left, after glFinish.
  std::array<std::uint8_t, 3> BackPixel(int theX, int theY) const;

  //! RGB of a block of the back buffer, rows from the bottom, after glFinish.
  std::vector<std::array<std::uint8_t, 3>> BackPixels(int theX, int theY, int theWidth, int theHeight) const;

private:
  struct Impl;
  Impl* myImpl;
};

#endif
