// Everything that talks to GL or GLX directly. X11 headers stay in this one
// file: their None/Bool/Status macros clash with OCCT and Qt names.
#include "viewer/OcctViewer.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OpenGl_Context.hxx>
#include <OpenGl_GlCore20.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <GL/gl.h>
#include <GL/glx.h>

namespace
{
  const GLenum THE_GL_FRAMEBUFFER_SRGB = 0x8DB9; // GL 3.0, absent from the GL 1.x header
}

namespace
{
  //! Name of a GL error code.
  TCollection_AsciiString glErrorName(GLenum theCode)
  {
    switch (theCode)
    {
    case GL_NO_ERROR:
      return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
      return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
      return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    case 0x0506:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    }
    return TCollection_AsciiString("GL ERROR #") + TCollection_AsciiString(int(theCode));
  }
}

bool OcctViewer::currentGlxContext(void*& theDisplay, void*& theContext)
{
  theDisplay = glXGetCurrentDisplay();
  theContext = glXGetCurrentContext();
  return theDisplay != nullptr && theContext != nullptr;
}

bool OcctViewer::currentGlHasStereo()
{
  GLboolean isStereo = GL_FALSE;
  glGetBooleanv(GL_STEREO, &isStereo);
  return isStereo == GL_TRUE;
}

void OcctViewer::viewerResetGlErrors()
{
  if (viewer.IsNull())
  {
    return;
  }
  // A lost context repeats its error forever: stop at the first repeat.
  GLenum aPrev = GL_NO_ERROR;
  for (GLenum anErr = glGetError(); anErr != GL_NO_ERROR && anErr != aPrev; anErr = glGetError())
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString("Unhandled ") + glErrorName(anErr), Message_Trace);
    aPrev = anErr;
  }
}

void OcctViewer::viewerResetGlState()
{
  if (viewer.IsNull())
  {
    return;
  }
  const Handle(OpenGl_GraphicDriver) aDriver = Handle(OpenGl_GraphicDriver)::DownCast(viewer->Driver());
  const Handle(OpenGl_Context) aCtx = aDriver.IsNull() ? Handle(OpenGl_Context)() : aDriver->GetSharedContext();
  if (!aCtx.IsNull() && aCtx->core20fwd != nullptr)
  {
    aCtx->core20fwd->glUseProgram(0);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
  if (!aCtx.IsNull() && aCtx->core11ffp != nullptr)
  {
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
  }
}

void OcctViewer::viewerRestoreGlState()
{
  if (viewer.IsNull())
  {
    return;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // OCCT leaves sRGB writes on: the caller's own content drawn after the
  // view (Qt Quick's items) would come out washed out.
  glDisable(THE_GL_FRAMEBUFFER_SRGB);
}

void OcctViewer::viewerClearGl()
{
  if (viewer.IsNull())
  {
    return;
  }
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
