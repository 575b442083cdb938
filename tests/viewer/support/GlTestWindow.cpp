#include "GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

struct GlTestWindow::Impl
{
  Display* Disp = nullptr;
  Window Win = 0;
  Colormap Cmap = 0;
  GLXContext Ctx = nullptr;
};

GlTestWindow::GlTestWindow(int theWidth, int theHeight)
: myImpl(new Impl())
{
  Impl& d = *myImpl;
  // A busy X server refuses a connection now and then: retry for about a
  // second before calling the display missing.
  d.Disp = XOpenDisplay(nullptr);
  for (int anAttempt = 0; d.Disp == nullptr && anAttempt < 50 && std::getenv("DISPLAY") != nullptr; ++anAttempt)
  {
    usleep(20000);
    d.Disp = XOpenDisplay(nullptr);
  }
  if (d.Disp == nullptr)
  {
    delete myImpl;
    throw std::runtime_error("GlTestWindow: cannot open the X display (run under xvfb-run)");
  }

  int anAttribs[] = {GLX_RGBA,
                     GLX_DOUBLEBUFFER,
                     GLX_RED_SIZE,
                     8,
                     GLX_GREEN_SIZE,
                     8,
                     GLX_BLUE_SIZE,
                     8,
                     GLX_DEPTH_SIZE,
                     24,
                     GLX_STENCIL_SIZE,
                     8,
                     0};
  XVisualInfo* aVis = glXChooseVisual(d.Disp, DefaultScreen(d.Disp), anAttribs);
  if (aVis == nullptr)
  {
    XCloseDisplay(d.Disp);
    delete myImpl;
    throw std::runtime_error("GlTestWindow: no RGBA visual with depth 24 and stencil 8");
  }

  const Window aRoot = RootWindow(d.Disp, aVis->screen);
  d.Cmap = XCreateColormap(d.Disp, aRoot, aVis->visual, AllocNone);
  XSetWindowAttributes aWinAttr = {};
  aWinAttr.colormap = d.Cmap;
  aWinAttr.border_pixel = 0;
  aWinAttr.event_mask = StructureNotifyMask;
  d.Win = XCreateWindow(d.Disp, aRoot, 0, 0, (unsigned)theWidth, (unsigned)theHeight, 0, aVis->depth, InputOutput,
                        aVis->visual, CWColormap | CWBorderPixel | CWEventMask, &aWinAttr);
  d.Ctx = glXCreateContext(d.Disp, aVis, nullptr, True);
  XFree(aVis);
  if (d.Ctx == nullptr)
  {
    XDestroyWindow(d.Disp, d.Win);
    XFreeColormap(d.Disp, d.Cmap);
    XCloseDisplay(d.Disp);
    delete myImpl;
    throw std::runtime_error("GlTestWindow: glXCreateContext failed");
  }

  // The back buffer is read only once the window is shown.
  XMapWindow(d.Disp, d.Win);
  for (XEvent anEvent;;)
  {
    XNextEvent(d.Disp, &anEvent);
    if (anEvent.type == MapNotify && anEvent.xmap.window == d.Win)
    {
      break;
    }
  }
  MakeCurrent();
}

GlTestWindow::~GlTestWindow()
{
  Impl& d = *myImpl;
  glXMakeCurrent(d.Disp, 0, nullptr);
  glXDestroyContext(d.Disp, d.Ctx);
  XDestroyWindow(d.Disp, d.Win);
  XFreeColormap(d.Disp, d.Cmap);
  XCloseDisplay(d.Disp);
  delete myImpl;
}

void* GlTestWindow::NativeHandle() const { return reinterpret_cast<void*>(myImpl->Win); }

void* GlTestWindow::NativeDisplay() const { return myImpl->Disp; }

void* GlTestWindow::NativeContext() const { return myImpl->Ctx; }

void GlTestWindow::MakeCurrent() { glXMakeCurrent(myImpl->Disp, myImpl->Win, myImpl->Ctx); }

void GlTestWindow::DoneCurrent() { glXMakeCurrent(myImpl->Disp, 0, nullptr); }

std::array<std::uint8_t, 3> GlTestWindow::BackPixel(int theX, int theY) const
{
  return BackPixels(theX, theY, 1, 1).front();
}

std::vector<std::array<std::uint8_t, 3>> GlTestWindow::BackPixels(int theX, int theY, int theWidth, int theHeight) const
{
  glFinish();
  glReadBuffer(GL_BACK);
  GLint aPrevAlign = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &aPrevAlign);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::array<std::uint8_t, 3>> aPixels(size_t(theWidth) * size_t(theHeight));
  glReadPixels(theX, theY, theWidth, theHeight, GL_RGB, GL_UNSIGNED_BYTE, aPixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, aPrevAlign);
  return aPixels;
}
